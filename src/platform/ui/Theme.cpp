/*
 * Keeps one program-wide theme in a function-local static, built on first use.
 */
#include "platform/ui/Theme.h"

namespace lw {

namespace {
Theme& Stored() {
    static Theme theme;
    return theme;
}
}  // namespace

void Theme::Set(const Theme& theme) { Stored() = theme; }
const Theme& Theme::Current() { return Stored(); }

}  // namespace lw
