#pragma once

#include <string_view>

namespace report_generator {

// The reading order of article references: GDPR articles by number ("Art. 5" before "Art. 13"
// before "Art. 35"), then references to other laws ("Art. 46 UAVG", "Art. 7:454 BW") by
// number, then texts without a number. Equal places compare as bytes; a strict weak order.
bool artikel_eerder(std::string_view a, std::string_view b);

}  // namespace report_generator
