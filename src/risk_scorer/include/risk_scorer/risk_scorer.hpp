#pragma once

#include <vector>

#include "risk_scorer/types.hpp"

namespace risk_scorer {

// Takes the result list over; cannot fail.
ScorerUitvoer bereken_score(std::vector<scan_engine_qs::RegelResultaat> resultaten);

}  // namespace risk_scorer
