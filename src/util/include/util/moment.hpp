#pragma once

#include <date/date.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Instants over the whole calendar range of the date library (years -32767 to 32767),
// which nanosecond time points cannot hold: whole seconds plus the nanoseconds within.
namespace util {

struct Moment {
    date::sys_seconds seconden;
    std::chrono::nanoseconds fractie{0};  // 0 to 999'999'999

    auto operator<=>(const Moment&) const = default;
};

Moment moment_van(std::chrono::system_clock::time_point tijdstip);

// An RFC 3339 date-time with time of day and offset ("2025-01-15T09:30:00+01:00",
// "...Z", up to nine fraction digits, lower-case t and z too); nothing when it is anything else.
std::optional<Moment> lees_rfc3339(std::string_view tekst);

// The wall-clock time in the zone `utc_offset` east of UTC, then the offset's whole minutes as
// "+HH:MM" or "-HH:MM", with 0, 3, 6 or 9 fraction digits: the fewest that show all of it.
std::string schrijf_rfc3339(Moment moment, std::chrono::seconds utc_offset);

// UTC with "+00:00".
std::string schrijf_rfc3339_utc(Moment moment);

// The machine's local time with the offset in force at that instant.
std::string schrijf_rfc3339_lokaal(std::chrono::system_clock::time_point tijdstip);

// The same day of month and time of day the given number of calendar months earlier,
// clamped to the last day of a shorter month; nothing outside the library's years.
std::optional<Moment> maanden_eerder(Moment moment, std::uint32_t maanden);

}  // namespace util
