/*
 * Turns a game's inputs into lines of JSON text and such lines back into inputs. The writing side
 * goes Open, WriteHeader, Write for each input, then End; all lines pass through Line, and the
 * first failure is kept in failure_, which stops the lines after it. The reading side loads the
 * text and walks it line by line, checking version, ranges and frame order, and gives up at the
 * first line it cannot accept. HeaderLine and EventLine are mirrored by ParseHeader and
 * ParseEvent, so a member renamed or added in one must follow in the other.
 */
#include "Replay.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

#include "TableFile.h"

namespace lw::app {

using nlohmann::json;

// ParseRecording compares this as exact text, so any change to the string turns away the
// recordings made before it.
const char* GameVersion() { return LANEWEAVER_VERSION; }

namespace {

// The header's member of this name holds the version, and finding it as a string is how
// ParseRecording knows a recording from other JSON.
constexpr const char* kMagic = "laneweaver_replay";
constexpr size_t kLongestText = 1 << 16;  // bytes of one typed text, far above any field's limit

bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length of its sequence: 0xC3 shifted right by 5 is 6,
        // so two bytes. A continuation byte with no lead, such as 0x80, fits no pattern and gives
        // 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Checked before the loop below reads on, so a sequence cut off by the end of the string
        // is refused without reading past it.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned, because a plain char may be negative from 0x80 up, and the shift would then index
    // before the digits.
    for (unsigned char c : s) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

// Takes only what Hex writes: an even count of lowercase digits, with no digits giving an empty
// text. On a bad digit it returns false with the bytes before it already in out, so the result
// counts only when it returns true.
bool FromHex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The first digit is the high half: "c3" gives 12 * 16 + 3 = 195, the byte 0xC3.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Text as it was typed: bytes that are not UTF-8 (a device may send anything) go as hex, since
// JSON holds only Unicode.
json TextValue(const std::string& s) {
    if (ValidUtf8(s)) return s;
    return json{{"hex", Hex(s)}};
}

// The inverse of TextValue. An object passes only when "hex" is its sole member, so nothing
// unexpected beside it is dropped in silence.
bool ReadText(const json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
        return true;
    }
    if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string())
        return FromHex(v["hex"].get<std::string>(), out);
    return false;
}

// ParseHeader demands each of these members, so one left out here makes every new recording
// unreadable. The ride's mode goes under the name "ride".
json OptionsJson(const RideOptions& o) {
    return json{{"menus", o.menus},   {"ride", o.mode},        {"mission", o.mission},        {"night", o.night},   {"two_way", o.twoWay},
                {"bike", o.bike},     {"arrows", o.arrows},    {"seconds", o.seconds}, {"autopilot", o.autopilot},
                {"runs", o.runs},     {"resumes", o.resumes},  {"monkey", o.monkey}};
}

}  // namespace

std::string HeaderLine(const ReplayHeader& h) {
    json store = json::array();
    for (const PreferenceStore::Entry& e : h.store) {
        json entry{{"key", TextValue(e.key)}};
        // An entry carries "int" or "text", never both; which one is there tells ParseHeader the
        // type to restore.
        if (e.isInt) entry["int"] = e.intValue;
        else entry["text"] = TextValue(e.text);
        store.push_back(std::move(entry));
    }
    json j{{kMagic, h.version}, {"seed", h.seed}, {"options", OptionsJson(h.options)}, {"store", std::move(store)}};
    return j.dump();
}

std::string EventLine(const TapeEvent& e) {
    using K = TapeEvent::Kind;
    // Every event has its frame and kind; the rest depends on the kind, since the general fields
    // a, b, c, i, j and s mean different things from one kind to the next. A Tick is complete with
    // these two.
    json j{{"f", e.frame}, {"e", TapeKindName(e.kind)}};
    switch (e.kind) {
        case K::FrameTime: j["s"] = e.a; break;
        case K::Tick: break;
        case K::Key:
            j["key"] = TapeKeyName(e.i);
            j["down"] = e.on;
            break;
        case K::Axis:
            j["axis"] = TextValue(e.s);
            j["value"] = e.a;
            break;
        case K::Tilt: j["g"] = {e.a, e.b, e.c}; break;
        case K::Screen:
            j["w"] = e.i;
            j["h"] = e.j;
            break;
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            j["id"] = e.i;
            j["x"] = e.a;
            j["y"] = e.b;
            break;
        case K::Text: j["text"] = TextValue(e.s); break;
        case K::Backspace:
        case K::EndEdit:
        case K::FocusClick: break;
        case K::FocusMove: j["step"] = e.i; break;
        case K::FocusField:
        case K::Press:
        case K::Release:
        case K::Click:
            j["name"] = TextValue(e.s);
            // Tells apart several buttons or fields that share a name; the name alone would not
            // say which one was meant.
            j["n"] = e.i;
            break;
        case K::Drive:
            j["drive"] = e.on;
            // With the drive off there is nothing more to say, and ParseEvent likewise asks for
            // nothing more.
            if (e.on) {
                j["touch"] = {e.a, e.b, e.c};
                // Both flags travel packed in e.i, the brake as 1 and the shift as 2, so 3 is
                // both. The line spells them out and ParseEvent packs them again.
                j["brake"] = (e.i & 1) != 0;
                j["shift"] = (e.i & 2) != 0;
            }
            break;
    }
    return j.dump();
}

ReplayWriter::~ReplayWriter() {
    // A game that stops without its end line (a fault on the way out) leaves a recording cut short.
    if (fd_ >= 0) ::close(fd_);
}

bool ReplayWriter::Open(const std::string& path, std::string& error, const Refuse& refuse) {
    // Never through a link left under the name; O_NONBLOCK: a pipe put there is refused, not
    // waited on. Emptied only once it is known to be a regular file the game may write.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write the recording \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // The checks look at the open descriptor, not at the path again, so the file judged is the
    // very one that will be written, even if the name has been given to another meanwhile.
    struct stat info{};
    std::string refusal;
    if (::fstat(fd, &info) != 0) refusal = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) refusal = "it is not a regular file";
    else if (refuse) refusal = refuse(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino));
    // Truncation waits until here, and O_TRUNC is absent from the open above, because either one
    // sooner would empty a file that refuse is about to turn down.
    if (refusal.empty() && ::ftruncate(fd, 0) != 0) refusal = std::strerror(errno);
    if (!refusal.empty()) {
        ::close(fd);
        error = "cannot write the recording \"" + path + "\": " + refusal;
        return false;
    }
    // The members change only once every check has passed, so a failed Open leaves the writer as
    // it was. Clearing failure_ lets Line write again after an earlier recording failed.
    fd_ = fd;
    path_ = path;
    bytesKept_ = 0;
    lastFrameKept_ = 0;
    failure_.clear();
    return true;
}

void ReplayWriter::Fail(const char* what, int error) {
    // A failure_ that is not empty makes Line refuse from here on, so nothing is written after the
    // cut. The error number comes as an argument because the calls made here may change errno.
    failure_ = std::string(what) + ": " + std::strerror(error);
    // Whatever part of a line reached the file goes again; should even that fail, the line is
    // still cut and unreadable, never taken for a whole one.
    if (fd_ >= 0) (void)::ftruncate(fd_, static_cast<off_t>(bytesKept_));
}

// Returns true only when the whole line with its newline was taken by the system. Without an open
// file, or after a failure, it does nothing and returns false.
bool ReplayWriter::Line(const std::string& text) {
    if (fd_ < 0 || !failure_.empty()) return false;
    std::string line = text;
    line.push_back('\n');
    // One write a line (a few a second), straight to the system: a game that dies leaves all its
    // input on the disk.
    const char* bytes = line.data();
    size_t left = line.size();
    while (left > 0) {
        // The system may take fewer bytes than it is given: if 80 of 120 go, the pointer moves on
        // by 80 and the next round offers the other 40.
        const ssize_t wrote = ::write(fd_, bytes, left);
        // A signal arrived before anything was written; that is no failure, so the same bytes are
        // tried again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk rather than
            // with a stale reason.
            Fail("cannot write to it", wrote < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += wrote;
        left -= static_cast<size_t>(wrote);
    }
    // Counted only when the line is complete, so this is always a place where Fail can cut. With
    // 500 bytes kept and 80 of a 120-byte line written, the file goes back to 500.
    bytesKept_ += line.size();
    return true;
}

// Must come before the first Write, since the reader takes the first line that is not blank for
// the header. A failure is not returned here; it shows in Failure.
void ReplayWriter::WriteHeader(const ReplayHeader& header) { Line(HeaderLine(header)); }

void ReplayWriter::Write(const TapeEvent& event) {
    // The frame moves on only with a line written whole, so LastFrameKept never names an input
    // that was cut off.
    if (Line(EventLine(event))) lastFrameKept_ = event.frame;
}

bool ReplayWriter::End(uint64_t frames, const std::vector<std::string>& missed) {
    // With no file open there is nothing to finish; the answer is then whether an earlier failure
    // is on record, so a second End repeats the result of the first.
    if (fd_ < 0) return failure_.empty();
    json list = json::array();
    for (const std::string& m : missed) list.push_back(TextValue(m));
    // Line moves bytesKept_ past the end line, so the count from before it is what allows Fail to
    // cut that line off again.
    const uint64_t before = bytesKept_;
    if (Line(json{{"end", frames}, {"missed", std::move(list)}}.dump()) && ::fsync(fd_) != 0) {
        // The end line may not be on the disk: without it the file is a game cut short.
        bytesKept_ = before;
        Fail("cannot put it on the disk", errno);
    }
    // Closes after a failure too. errno is saved at once, before building a message can change it,
    // and fd_ is reset so that the destructor does not close the descriptor a second time.
    const int closed = ::close(fd_);
    const int closeError = errno;
    fd_ = -1;
    // An earlier failure is the cause worth reporting, so a failed close does not replace it.
    if (closed != 0 && failure_.empty()) failure_ = std::string("cannot close it: ") + std::strerror(closeError);
    return failure_.empty();
}

namespace {

// Holds references to the caller's name and message, so it must not outlive them. Fail returns
// false so that a parser can set the message and give up in one statement.
struct LineReader {
    const std::string& name;
    size_t line = 0;
    std::string& error;
    bool Fail(const std::string& what) {
        error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }
};

// A frame number, no later than the longest game's last frame.
bool GetFrame(const json& j, const char* key, uint64_t& out) {
    // JSON numbers without sign or fraction are read as unsigned, so -1 and 3.0 are refused here.
    // A number beyond the limit has already been stored in out when false is returned.
    if (!j.contains(key) || !j[key].is_number_unsigned()) return false;
    out = j[key].get<uint64_t>();
    return out <= kLongestGameFrames;
}

bool GetInt(const json& j, const char* key, int lo, int hi, int& out) {
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
    // Read in 64 bits so that the range is checked before narrowing: 4294967297 is refused instead
    // of becoming 1.
    const auto v = j[key].get<int64_t>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool GetFinite(const json& j, const char* key, double& out) {
    // Whole numbers are accepted as well as fractions. Like GetFrame, this may have stored a value
    // in out even when it returns false.
    if (!j.contains(key) || !j[key].is_number()) return false;
    out = j[key].get<double>();
    // Floats the game keeps in single precision must fit one.
    return std::isfinite(out) && std::fabs(out) <= std::numeric_limits<float>::max();
}

bool GetBool(const json& j, const char* key, bool& out) {
    if (!j.contains(key) || !j[key].is_boolean()) return false;
    out = j[key].get<bool>();
    return true;
}

bool ParseHeader(const json& j, LineReader& r, ReplayHeader& h) {
    // Missing options become a null value, which the is_object test below refuses with a message
    // of its own.
    json o = j.value("options", json());
    RideOptions& opt = h.options;
    double seconds = 0;
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return r.Fail("the header has no seed");
    h.seed = j["seed"].get<uint64_t>();
    if (!o.is_object()) return r.Fail("the header has no options");
    if (!GetBool(o, "menus", opt.menus) || !GetBool(o, "night", opt.night) || !GetBool(o, "two_way", opt.twoWay) ||
        !GetBool(o, "arrows", opt.arrows) || !GetBool(o, "autopilot", opt.autopilot) ||
        !GetBool(o, "monkey", opt.monkey))
        return r.Fail("the header's options lack a flag (menus, night, two_way, arrows, autopilot, monkey)");
    static const char* const kRides[] = {"free", "mission", "race", "wheels"};
    if (!o.contains("ride") || !o["ride"].is_string() ||
        std::find(std::begin(kRides), std::end(kRides), o["ride"].get<std::string>()) == std::end(kRides))
        return r.Fail("the header's ride is none of free, mission, race and wheels");
    opt.mode = o["ride"].get<std::string>();
    // A mission number and the mission ride must come together: "mission" with 4 passes and "free"
    // with -1 passes, while "race" with 2 or "mission" with -1 is refused.
    if (!GetInt(o, "mission", -1, std::numeric_limits<int>::max(), opt.mission) || (opt.mode == "mission") != (opt.mission >= 0))
        return r.Fail("the header's mission does not go with its ride");
    if (!GetInt(o, "bike", 1, 20, opt.bike)) return r.Fail("the header's bike is not 1 to 20");
    if (!GetInt(o, "runs", 1, 100000, opt.runs) || !GetInt(o, "resumes", 0, 100000, opt.resumes))
        return r.Fail("the header's runs or resumes are out of range");
    if (!GetFinite(o, "seconds", seconds) || seconds < 0 || seconds > kLongestGameSeconds)
        return r.Fail("the header's seconds are not a time the game can run");
    opt.seconds = seconds;
    if (!j.contains("store") || !j["store"].is_array()) return r.Fail("the header has no store");
    for (const json& e : j["store"]) {
        PreferenceStore::Entry entry;
        if (!e.is_object() || !e.contains("key") || !ReadText(e["key"], entry.key))
            return r.Fail("a stored value in the header has no key");
        // The presence of "int" settles the type: if its value is bad the header is refused,
        // without falling back on "text".
        if (e.contains("int")) {
            if (!GetInt(e, "int", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), entry.intValue))
                return r.Fail("the stored value \"" + entry.key + "\" is not an integer");
            entry.isInt = true;
        } else if (!e.contains("text") || !ReadText(e["text"], entry.text)) {
            return r.Fail("the stored value \"" + entry.key + "\" is neither an integer nor a text");
        }
        h.store.push_back(std::move(entry));
    }
    return true;
}

// Checks everything before the game sees it: frame first, then kind, then the members that kind
// needs. Members it does not know are ignored. After false, e may be partly filled and must not be
// used.
bool ParseEvent(const json& j, LineReader& r, TapeEvent& e) {
    using K = TapeEvent::Kind;
    if (!GetFrame(j, "f", e.frame))
        return r.Fail("no frame number (\"f\") from 0 to " + std::to_string(kLongestGameFrames) +
                      ", the longest game's last");
    if (!j.contains("e") || !j["e"].is_string() || !TapeKindFromName(j["e"].get<std::string>(), e.kind))
        return r.Fail("no known input (\"e\")");
    const std::string kind = TapeKindName(e.kind);
    // Returns the false of Fail, so each case can leave with a message that begins with its kind's
    // name.
    auto bad = [&](const char* what) { return r.Fail(kind + " needs " + what); };
    switch (e.kind) {
        case K::FrameTime:
            // A frame of no time or of a day is no frame the game ran.
            if (!GetFinite(j, "s", e.a) || e.a <= 0 || e.a > 60) return bad("\"s\", seconds above 0");
            break;
        case K::Tick: break;
        case K::Key: {
            if (!j.contains("key") || !j["key"].is_string() || !TapeKeyFromName(j["key"].get<std::string>(), e.i))
                return bad("a known \"key\"");
            if (!GetBool(j, "down", e.on)) return bad("\"down\", true or false");
            break;
        }
        case K::Axis:
            // The length is that of the decoded name, from 1 to 64 bytes; an axis without a name
            // is refused.
            if (!j.contains("axis") || !ReadText(j["axis"], e.s) || e.s.empty() || e.s.size() > 64)
                return bad("an \"axis\" name");
            if (!GetFinite(j, "value", e.a)) return bad("a finite \"value\"");
            break;
        case K::Tilt: {
            if (!j.contains("g") || !j["g"].is_array() || j["g"].size() != 3) return bad("\"g\", three numbers");
            double g[3];
            for (size_t k = 0; k < 3; ++k) {
                if (!j["g"][k].is_number()) return bad("\"g\", three numbers");
                g[k] = j["g"][k].get<double>();
                if (!std::isfinite(g[k]) || std::fabs(g[k]) > 1000) return bad("\"g\", three finite numbers");
            }
            e.a = g[0];
            e.b = g[1];
            e.c = g[2];
            break;
        }
        case K::Screen:
            if (!GetInt(j, "w", 1, 65536, e.i) || !GetInt(j, "h", 1, 65536, e.j)) return bad("\"w\" and \"h\" in pixels");
            break;
        case K::PointerDown:
        case K::PointerMove:
        case K::PointerUp:
            if (!GetInt(j, "id", 0, std::numeric_limits<int>::max(), e.i)) return bad("a pointer \"id\"");
            if (!GetFinite(j, "x", e.a) || !GetFinite(j, "y", e.b)) return bad("finite \"x\" and \"y\"");
            break;
        case K::Text:
            // The limit applies after decoding, so 65536 bytes sent as hex pass although they take
            // up 131072 digits in the line.
            if (!j.contains("text") || !ReadText(j["text"], e.s) || e.s.size() > kLongestText) return bad("a \"text\"");
            break;
        case K::Backspace:
        case K::EndEdit:
        case K::FocusClick: break;
        case K::FocusMove:
            if (!GetInt(j, "step", -1000, 1000, e.i)) return bad("a \"step\"");
            break;
        case K::FocusField:
        case K::Press:
        case K::Release:
        case K::Click:
            if (!j.contains("name") || !ReadText(j["name"], e.s) || e.s.size() > 256) return bad("a \"name\"");
            if (!GetInt(j, "n", 0, 1 << 20, e.i)) return bad("\"n\", which of that name");
            break;
        case K::Drive: {
            if (!GetBool(j, "drive", e.on)) return bad("\"drive\", true or false");
            // Matches EventLine, which writes neither touch nor flags when the drive is off.
            if (!e.on) break;
            if (!j.contains("touch") || !j["touch"].is_array() || j["touch"].size() != 3) return bad("\"touch\", three numbers");
            double t[3];
            for (size_t k = 0; k < 3; ++k) {
                if (!j["touch"][k].is_number()) return bad("\"touch\", three numbers");
                t[k] = j["touch"][k].get<double>();
                if (!std::isfinite(t[k]) || std::fabs(t[k]) > 1) return bad("\"touch\", three numbers from -1 to 1");
            }
            e.a = t[0];
            e.b = t[1];
            e.c = t[2];
            bool brake = false, shift = false;
            if (!GetBool(j, "brake", brake) || !GetBool(j, "shift", shift)) return bad("\"brake\" and \"shift\"");
            // Packs the flags the way EventLine unpacks them: shift without brake gives 2.
            e.i = (brake ? 1 : 0) | (shift ? 2 : 0);
            break;
        }
    }
    return true;
}

}  // namespace

ReadOutcome ParseRecording(const std::string& name, const std::string& text, Recording& out, std::string& error) {
    // Starts from an empty recording, so nothing from an earlier read remains. On failure out may
    // still hold the lines read before the bad one.
    out = Recording();
    LineReader r{name, 0, error};
    std::istringstream in(text);
    std::string line;
    bool header = false;
    uint64_t lastFrame = 0;
    while (std::getline(in, line)) {
        // Blank lines are skipped but counted, so the number in a message matches the one an
        // editor shows.
        ++r.line;
        if (line.empty()) continue;
        // Asked before parsing, so even unreadable text after the end line gets this message. The
        // comma runs Fail for its message, drops its false and returns the outcome.
        if (out.ended) return r.Fail("nothing may follow the end line"), ReadOutcome::Malformed;
        // With exceptions off, bad JSON comes back as a discarded value. Lines that are no object
        // are refused too, since the lookups below need one.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return r.Fail("not a JSON object"), ReadOutcome::Malformed;
        if (!header) {
            if (!j.contains(kMagic) || !j[kMagic].is_string())
                return r.Fail("not a laneweaver recording (its first line names no version)"), ReadOutcome::Malformed;
            out.header.version = j[kMagic].get<std::string>();
            // Compared before the rest of the header is read, because another version may shape it
            // differently; the player then hears of the version and not of a malformed line.
            if (out.header.version != GameVersion()) {
                error = name + " was recorded by laneweaver " + out.header.version + "; this is laneweaver " +
                        GameVersion() + ", which plays only its own recordings";
                return ReadOutcome::OtherVersion;
            }
            if (!ParseHeader(j, r, out.header)) return ReadOutcome::Malformed;
            header = true;
            continue;
        }
        // Event lines have no member called "end", so its presence alone marks the end line. The
        // frame count may equal the last input's frame but not fall below it.
        if (j.contains("end")) {
            if (!GetFrame(j, "end", out.endFrame) || out.endFrame < lastFrame)
                return r.Fail("the end line needs \"end\", the frames run, no fewer than its inputs name and no "
                              "more than the longest game's " + std::to_string(kLongestGameFrames)),
                       ReadOutcome::Malformed;
            if (j.contains("missed")) {
                if (!j["missed"].is_array()) return r.Fail("\"missed\" is not a list"), ReadOutcome::Malformed;
                for (const json& m : j["missed"]) {
                    std::string s;
                    if (!ReadText(m, s)) return r.Fail("\"missed\" holds something other than text"), ReadOutcome::Malformed;
                    out.missed.push_back(std::move(s));
                }
            }
            out.ended = true;
            continue;
        }
        TapeEvent e;
        if (!ParseEvent(j, r, e)) return ReadOutcome::Malformed;
        // Equal frames are fine, since several inputs can come before the same frame: 10, 10, 12
        // passes, while 10 followed by 9 is refused.
        if (e.frame < lastFrame)
            return r.Fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame)),
                   ReadOutcome::Malformed;
        lastFrame = e.frame;
        out.events.push_back(std::move(e));
    }
    // Reached when the text is empty or holds only blank lines, so there is no line number to
    // give.
    if (!header) {
        error = name + ": empty, not a laneweaver recording";
        return ReadOutcome::Malformed;
    }
    // A game that died got no further than a second of frames past its last line (a tick comes
    // every second): played that far, the replay meets whatever stopped it.
    // Both bounded: lastFrame by the longest game, the tick by a second of frames.
    if (!out.ended) out.endFrame = lastFrame + InputTape::kTickFrames;
    return ReadOutcome::Ok;
}

ReadOutcome ReadRecording(const std::string& path, Recording& out, std::string& error) {
    std::string text, why;
    // The size limit bounds the memory used, as the whole text is held while it is parsed. A file
    // that cannot be read is told apart from one with bad contents by the outcome.
    if (!content::ReadFileUpTo(path, kLargestRecordingBytes, text, why)) {
        error = "\"" + path + "\" is not a recording one can read: " + why;
        return ReadOutcome::Unreadable;
    }
    return ParseRecording(path, text, out, error);
}

}  // namespace lw::app
