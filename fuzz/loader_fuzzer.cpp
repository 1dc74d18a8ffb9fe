// Input: the bytes of a ruleset or parameter file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan_engine_qs/ruleset.hpp"

// Gives the same bytes to the ruleset reader and the parameter reader, whichever they resemble,
// and also turns each refusal into text so that the error wording is exercised as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tekst{reinterpret_cast<const char*>(data), size};
    if (const auto ruleset = scan_engine_qs::ruleset_uit_tekst(tekst); !ruleset) {
        (void)scan_engine_qs::tekstvorm(ruleset.error());
    }
    if (const auto parameters = scan_engine_qs::parameters_uit_tekst(tekst); !parameters) {
        (void)scan_engine_qs::tekstvorm(parameters.error());
    }
    return 0;
}
