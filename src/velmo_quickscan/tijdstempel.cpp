#include "velmo_quickscan/tijdstempel.hpp"

#include <ctime>

#include "scan_engine_qs/moment.hpp"

namespace velmo_quickscan {

std::string rfc3339_met_offset(std::chrono::system_clock::time_point moment,
                               std::chrono::seconds utc_offset) {
    // The wall-clock reading in that zone is UTC shifted by the offset; only the suffix differs.
    std::string tekst =
        scan_engine_qs::schrijf_rfc3339_utc(scan_engine_qs::moment_van(moment + utc_offset));
    tekst.resize(tekst.size() - std::string_view("+00:00").size());

    const auto minuten = std::chrono::duration_cast<std::chrono::minutes>(utc_offset).count();
    const auto absoluut = minuten < 0 ? -minuten : minuten;
    const auto twee_cijfers = [](long long waarde) {
        return std::string(waarde < 10 ? "0" : "") + std::to_string(waarde);
    };
    tekst += minuten < 0 ? '-' : '+';
    tekst += twee_cijfers(absoluut / 60) + ':' + twee_cijfers(absoluut % 60);
    return tekst;
}

std::string rfc3339_lokaal(std::chrono::system_clock::time_point moment) {
    const std::time_t seconden = std::chrono::system_clock::to_time_t(moment);
    std::tm lokaal{};
    const long offset = localtime_r(&seconden, &lokaal) != nullptr ? lokaal.tm_gmtoff : 0;
    return rfc3339_met_offset(moment, std::chrono::seconds{offset});
}

}  // namespace velmo_quickscan
