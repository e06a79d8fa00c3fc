// libFuzzer target: the recording reader (--replay). A recording is read whole or refused with a
// message; nothing in it may crash the reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw::app;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Recording recording;
    std::string error;
    const ReadOutcome outcome = ParseRecording("fuzz.replay", text, recording, error);
    if (outcome != ReadOutcome::Ok && error.empty()) std::abort();  // a refusal always says why
    return 0;
}
