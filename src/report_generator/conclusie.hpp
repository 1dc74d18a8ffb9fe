#pragma once

#include <string>
#include <vector>

#include "report_generator/types.hpp"

namespace report_generator {

// Two or three sentences for the summary page: the class in words, the findings per risk level
// and the articles to take on first (those of the highest risk among the actions), and what is
// in order. `acties` are the results that need action, highest risk first.
std::string conclusie(const RapportInvoer& invoer, const std::vector<RegelResultaat>& acties);

}  // namespace report_generator
