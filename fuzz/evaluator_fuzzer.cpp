// Input: the check text up to the first line feed, then the JSON document it is checked against.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "scan_engine_qs/evaluator.hpp"
#include "util/moment.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view invoer{reinterpret_cast<const char*>(data), size};
    const auto regeleinde = invoer.find('\n');
    const auto check = invoer.substr(0, regeleinde);
    const auto document_tekst =
        regeleinde == std::string_view::npos ? std::string_view{} : invoer.substr(regeleinde + 1);

    const auto document = nlohmann::json::parse(document_tekst, nullptr, false);
    const scan_engine_qs::ParameterWaarden parameters{12, 365};
    const auto uitkomst = scan_engine_qs::evalueer_check(check, document, parameters);
    if (!uitkomst) {
        (void)scan_engine_qs::tekstvorm(uitkomst.error());
    }
    // Dates are only reached through a valid window; read the check text as one as well.
    if (const auto moment = util::lees_rfc3339(check)) {
        (void)util::schrijf_rfc3339_utc(*moment);
        (void)util::maanden_eerder(*moment, static_cast<std::uint32_t>(size * 977));
    }
    return 0;
}
