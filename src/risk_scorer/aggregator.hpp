#pragma once

#include <span>
#include <string>
#include <vector>

#include "scan_engine_qs/types.hpp"

namespace risk_scorer {

// Articles with at least one finding, byte-wise sorted, each once.
std::vector<std::string> verzamel_bevonden_artikelen(
    std::span<const scan_engine_qs::RegelResultaat> resultaten);

}  // namespace risk_scorer
