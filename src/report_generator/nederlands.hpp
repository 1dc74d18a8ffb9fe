#pragma once

#include <string>
#include <string_view>

// Numbers and dates as a Dutch reader writes them.
namespace report_generator {

// "74,1 %": one decimal with a decimal comma.
std::string procent_nl(double waarde);

// An RFC 3339 moment in the machine's local time: "16 december 2026, 01:46". A text that is no
// such moment comes back unchanged.
std::string datum_nl(std::string_view rfc3339);

}  // namespace report_generator
