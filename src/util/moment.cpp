/*
 * Converts between system clock time, RFC 3339 text and Moment, whose fractie counts forward from
 * seconden. Reading checks the shape first, then lets the date library parse a rebuilt string and
 * checks the ranges of the fields, giving nothing as soon as a step fails. The UTC and local
 * writers both end in schrijf_rfc3339 and differ in the offset they pass. maanden_eerder changes
 * the date and carries time of day and fraction over.
 */
#include "util/moment.hpp"

#include <ctime>
#include <regex>
#include <sstream>

namespace util {

using namespace std::chrono;

Moment moment_van(system_clock::time_point tijdstip) {
    // Rounding down keeps the fraction from going negative before 1970: -0.25 s becomes second -1
    // plus 750'000'000 ns.
    const auto seconden = floor<seconds>(tijdstip);
    return {seconden, duration_cast<nanoseconds>(tijdstip - seconden)};
}

std::optional<Moment> lees_rfc3339(std::string_view tekst) {
    // The date library reads the fields but is lenient about their shape ("+1:00", "25-1-5",
    // a lone "."), so the shape is checked first.
    static const std::regex vorm{
        R"(^(\d{4}-\d{2}-\d{2})[Tt](\d{2}:\d{2}:\d{2})(\.\d+)?(?:[Zz]|([+-])(\d{2}):(\d{2}))$)"};
    std::match_results<std::string_view::const_iterator> delen;
    if (!std::regex_match(tekst.begin(), tekst.end(), delen, vorm)) {
        return std::nullopt;
    }
    const bool met_offset = delen[4].matched;
    if (met_offset && (std::stoi(delen[5].str()) > 23 || std::stoi(delen[6].str()) > 59)) {
        return std::nullopt;
    }
    // Digits beyond nanoseconds cannot be kept; they are dropped.
    const auto fractie = delen[3].str().substr(0, 10);
    const auto offset =
        met_offset ? delen[4].str() + delen[5].str() + ":" + delen[6].str() : std::string{"+00:00"};
    std::istringstream invoer{delen[1].str() + "T" + delen[2].str() + fractie + offset};

    date::fields<nanoseconds> velden;
    minutes verschuiving{0};
    date::from_stream(invoer, "%FT%T%Ez", velden, static_cast<std::string*>(nullptr),
                      &verschuiving);
    const auto& tijd = velden.tod;
    // The library lets 24:00 and minute or second 60 through; leap seconds are not kept either.
    if (invoer.fail() || !velden.ymd.ok() || !velden.has_tod || tijd.hours() > 23h ||
        tijd.minutes() > 59min || tijd.seconds() > 59s) {
        return std::nullopt;
    }
    // The fields hold local time, so the offset is subtracted to reach UTC: 09:30:00+01:00 becomes
    // 08:30:00.
    const auto seconden =
        date::sys_days{velden.ymd} + tijd.hours() + tijd.minutes() + tijd.seconds() - verschuiving;
    return Moment{seconden, tijd.subseconds()};
}

std::string schrijf_rfc3339(Moment moment, seconds utc_offset) {
    // Nine digits, then drop whole groups of three trailing zeros.
    auto fractie = std::to_string(moment.fractie.count());
    // Padding restores leading zeros: 5'000'000 ns becomes "005000000" and ends as "005", while 0
    // loses all three groups. A fractie outside its range could exceed nine characters and make
    // the subtraction wrap.
    fractie.insert(0, 9 - fractie.size(), '0');
    while (!fractie.empty() && fractie.ends_with("000")) {
        fractie.resize(fractie.size() - 3);
    }
    // The cast cuts toward zero, so 1172 s prints as +00:19, while the clock time below shifts by
    // the full 1172 s.
    const auto minuten = duration_cast<minutes>(utc_offset).count();
    const auto absoluut = minuten < 0 ? -minuten : minuten;
    const auto twee_cijfers = [](long long waarde) {
        return std::string(waarde < 10 ? "0" : "") + std::to_string(waarde);
    };
    return date::format("%FT%T", moment.seconden + utc_offset) +
           (fractie.empty() ? "" : "." + fractie) + (minuten < 0 ? '-' : '+') +
           twee_cijfers(absoluut / 60) + ':' + twee_cijfers(absoluut % 60);
}

std::string schrijf_rfc3339_utc(Moment moment) {
    return schrijf_rfc3339(moment, seconds{0});
}

std::string schrijf_rfc3339_lokaal(system_clock::time_point tijdstip) {
    const std::time_t seconden = system_clock::to_time_t(tijdstip);
    std::tm lokaal{};
    // When the local time cannot be determined, the instant is written in UTC.
    const long offset = localtime_r(&seconden, &lokaal) != nullptr ? lokaal.tm_gmtoff : 0;
    return schrijf_rfc3339(moment_van(tijdstip), seconds{offset});
}

std::optional<Moment> maanden_eerder(Moment moment, std::uint32_t maanden) {
    const auto dag = floor<date::days>(moment.seconden);
    const date::year_month_day datum{dag};
    // Whole months since year 0, in 64 bits: the count alone may exceed the library's range.
    const std::int64_t maandnummer = std::int64_t{static_cast<int>(datum.year())} * 12 +
                                     static_cast<unsigned>(datum.month()) - 1 - maanden;
    // Division must round down for years before 0: month number -1 gives (-1 - 11) / 12 = year -1,
    // and then -1 + 12 + 1 = month 12.
    const auto jaar = maandnummer >= 0 ? maandnummer / 12 : (maandnummer - 11) / 12;
    const auto maand = static_cast<unsigned>(maandnummer - jaar * 12 + 1);
    if (jaar < static_cast<int>(date::year::min()) || jaar > static_cast<int>(date::year::max())) {
        return std::nullopt;
    }
    date::year_month_day vroeger{date::year{static_cast<int>(jaar)}, date::month{maand},
                                 datum.day()};
    // 31 March less one month gives 31 February, which does not exist and becomes the last day of
    // February.
    if (!vroeger.ok()) {
        vroeger = vroeger.year() / vroeger.month() / date::last;
    }
    return Moment{date::sys_days{vroeger} + (moment.seconden - dag), moment.fractie};
}

}  // namespace util
