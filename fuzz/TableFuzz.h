#pragma once
// Shared by the tuning-table fuzz targets: a table either loads whole and within its limits or is
// refused with a TableError. Anything else (another exception, a crash, a sanitizer report, a
// loaded table outside its limits) is a fault libFuzzer keeps.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TableFile.h"

namespace lw::fuzz {

// Stops the run with an abort, which libFuzzer records with the input that caused it.
inline void Require(bool holds) {
    if (!holds) std::abort();
}

// `parse` reads the text as the table `file`; `check` looks over what it loaded.
template <typename Parse, typename Check>
int RunTable(const uint8_t* data, size_t size, const std::string& file, Parse&& parse, Check&& check) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        check(parse(text));
    } catch (const content::TableError& error) {
        // The message always names the file it came from.
        Require(std::string(error.what()).rfind(file + ": ", 0) == 0);
    }
    return 0;
}

}  // namespace lw::fuzz
