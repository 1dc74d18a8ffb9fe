#pragma once

#include <string>
#include <string_view>

// Dates as a Dutch reader writes them (the percentage: risk_scorer::conformiteit_tekst).
namespace report_generator {

// An RFC 3339 moment in the machine's local time: "16 december 2026, 01:46". A text that is no
// such moment comes back unchanged.
std::string datum_nl(std::string_view rfc3339);

}  // namespace report_generator
