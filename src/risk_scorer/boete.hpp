#pragma once

#include <span>

#include "risk_scorer/types.hpp"
#include "scan_engine_qs/types.hpp"

namespace risk_scorer {

// Findings per fine category, with both fixed category descriptions always filled in.
BoeteRisico bereken_boete_risico(std::span<const scan_engine_qs::RegelResultaat> resultaten);

}  // namespace risk_scorer
