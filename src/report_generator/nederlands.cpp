/*
 * Formats a timestamp for Dutch readers by parsing it, converting it to local time and looking up
 * the month name; if parsing or conversion fails, the input text is returned.
 */
#include "report_generator/nederlands.hpp"

#include <array>
#include <cstdio>
#include <ctime>

#include "util/moment.hpp"

namespace report_generator {

std::string datum_nl(std::string_view rfc3339) {
    static constexpr std::array<const char*, 12> maanden{
        "januari", "februari", "maart",     "april",   "mei",      "juni",
        "juli",    "augustus", "september", "oktober", "november", "december"};
    const auto moment = util::lees_rfc3339(rfc3339);
    if (!moment) return std::string(rfc3339);
    const std::time_t seconden = moment->seconden.time_since_epoch().count();
    std::tm lokaal{};
    if (localtime_r(&seconden, &lokaal) == nullptr) return std::string(rfc3339);
    char uit[64];
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as "december 2026".
    std::snprintf(uit, sizeof uit, "%d %s %d, %02d:%02d", lokaal.tm_mday,
                  maanden.at(static_cast<std::size_t>(lokaal.tm_mon)), lokaal.tm_year + 1900,
                  lokaal.tm_hour, lokaal.tm_min);
    return uit;
}

}  // namespace report_generator
