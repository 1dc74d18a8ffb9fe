#include "risk_scorer/aggregator.hpp"

#include <algorithm>

namespace risk_scorer {

std::vector<std::string> verzamel_bevonden_artikelen(
    std::span<const scan_engine_qs::RegelResultaat> resultaten) {
    std::vector<std::string> artikelen;
    for (const auto& resultaat : resultaten) {
        if (resultaat.status != scan_engine_qs::RegelStatus::Goed) {
            artikelen.push_back(resultaat.artikel);
        }
    }
    // std::string compares by char_traits<char>, which compares as unsigned bytes. Equal texts
    // are alike, so a plain sort does (and spares clang libstdc++'s deprecated temporary buffer).
    std::ranges::sort(artikelen);
    const auto dubbel = std::ranges::unique(artikelen);
    artikelen.erase(dubbel.begin(), dubbel.end());
    return artikelen;
}

}  // namespace risk_scorer
