#pragma once
// Buttons are named after the handler they call, with the argument after a colon where the
// handler takes one ("Challengeclicked:3", "Twowayclicked:true"); scripts and tests press them by
// these names. This is every name the two scenes give a button.
#include <string>
#include <string_view>
#include <vector>

namespace lw::content {

inline std::string ButtonName(std::string_view handler, int argument) {
    return std::string(handler) + ":" + std::to_string(argument);
}
inline std::string ButtonName(std::string_view handler, bool argument) {
    return std::string(handler) + (argument ? ":true" : ":false");
}

const std::vector<std::string>& KnownButtonNames();
bool IsKnownButtonName(std::string_view name);

}  // namespace lw::content
