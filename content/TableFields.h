#pragma once
// What every reader of a tuning table or model file asks of an entry's fields, with one wording
// for each complaint. A reader names where it is in its own way: `Derived` has
// `[[noreturn]] void Fail(const std::string& field, const std::string& problem) const`.
#include <nlohmann/json.hpp>

#include <string>

namespace lw::content {

// A bound as a complaint shows it: 0.5 or 12, not 0.500000.
inline std::string ShortNumber(double d) {
    std::string s = std::to_string(d);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

template <typename Derived>
class TableFields {
public:
    explicit TableFields(const nlohmann::json& entry) : e_(entry) {}

    const nlohmann::json& Field(const char* field) const {
        if (!e_.contains(field)) Complain(field, "missing");
        return e_.at(field);
    }

    double Number(const char* field, const nlohmann::json& v, double lo, double hi) const {
        if (!v.is_number()) Complain(field, "not a number");
        const double d = v.get<double>();
        if (!(d >= lo && d <= hi)) Complain(field, "outside " + ShortNumber(lo) + " to " + ShortNumber(hi));
        return d;
    }
    double Number(const char* field, double lo, double hi) const { return Number(field, Field(field), lo, hi); }

    bool Flag(const char* field) const {
        const nlohmann::json& v = Field(field);
        if (!v.is_boolean()) Complain(field, "not true or false");
        return v.get<bool>();
    }

    std::string Text(const char* field) const {
        const nlohmann::json& v = Field(field);
        if (!v.is_string() || v.get<std::string>().empty()) Complain(field, "not a name");
        return v.get<std::string>();
    }

protected:
    const nlohmann::json& e_;

private:
    [[noreturn]] void Complain(const char* field, const std::string& problem) const {
        static_cast<const Derived&>(*this).Fail(field, problem);
    }
};

}  // namespace lw::content
