#pragma once

#include <optional>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"
#include "report_generator/types.hpp"

namespace velmo_quickscan {

// The report's progress section for an assessment: its result against the scan before it, and
// every earlier scan. Nothing without a result or an earlier scan. A finding's article and title
// come from the report's `regels`.
std::optional<report_generator::Voortgang> rapport_voortgang(
    const Beoordeling& beoordeling, const std::vector<report_generator::RegelResultaat>& regels);

}  // namespace velmo_quickscan
