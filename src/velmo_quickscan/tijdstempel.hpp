#pragma once

#include <chrono>
#include <string>

namespace velmo_quickscan {

// RFC 3339 in the time zone `utc_offset` east of UTC, written as "+HH:MM" or "-HH:MM", with
// 0, 3, 6 or 9 fraction digits as the engine writes its UTC times.
std::string rfc3339_met_offset(std::chrono::system_clock::time_point moment,
                               std::chrono::seconds utc_offset);

// The same in the machine's local time, with the offset in force at that moment.
std::string rfc3339_lokaal(std::chrono::system_clock::time_point moment);

}  // namespace velmo_quickscan
