#pragma once

#include <string_view>

#include "report_generator/types.hpp"

namespace report_generator {

// 0 for "hoog", 1 for "midden", 2 for "laag", 3 for any other text.
int risico_rang(std::string_view risico_niveau);

// Selects and orders the findings of one report; the input is left as it is.
Rapport bouw_rapport(const RapportInvoer& invoer);

}  // namespace report_generator
