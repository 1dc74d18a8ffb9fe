/*
 * Writes time points as RFC 3339 text; the local variant looks up the offset and leaves the
 * writing to the other.
 */
#include "velmo_quickscan/tijdstempel.hpp"

#include <ctime>

#include "scan_engine_qs/moment.hpp"

namespace velmo_quickscan {

std::string rfc3339_met_offset(std::chrono::system_clock::time_point moment,
                               std::chrono::seconds utc_offset) {
    return scan_engine_qs::schrijf_rfc3339(scan_engine_qs::moment_van(moment), utc_offset);
}

std::string rfc3339_lokaal(std::chrono::system_clock::time_point moment) {
    const std::time_t seconden = std::chrono::system_clock::to_time_t(moment);
    std::tm lokaal{};
    // tm_gmtoff counts seconds east of UTC, so 7200 stands for +02:00. If the conversion fails,
    // offset 0 writes the time as UTC.
    const long offset = localtime_r(&seconden, &lokaal) != nullptr ? lokaal.tm_gmtoff : 0;
    return rfc3339_met_offset(moment, std::chrono::seconds{offset});
}

}  // namespace velmo_quickscan
