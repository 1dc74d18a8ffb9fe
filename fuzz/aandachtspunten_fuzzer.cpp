// Input: the bytes of an attention-point file; whatever loads is also evaluated, against the
// input read as a contract, so conditions meet arbitrary shapes of data.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "scan_engine_qs/aandachtspunten.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tekst{reinterpret_cast<const char*>(data), size};
    const auto set = scan_engine_qs::aandachtspunten_uit_tekst(tekst);
    if (set) {
        const auto contract = nlohmann::json::parse(tekst, nullptr, false);
        (void)scan_engine_qs::beoordeel_aandachtspunten(*set, contract);
    }
    return 0;
}
