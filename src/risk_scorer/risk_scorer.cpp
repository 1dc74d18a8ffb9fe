/*
 * Turns a list of rule results into a risk score: the fine risk, the articles found, the share of
 * rules met, counts per risk level and one colour class. The list comes in by value, is read by
 * each calculation and moves into the output last, so nothing may use it after that. The class
 * needs both the percentage and the count of high findings, so it follows the counting loop.
 */
#include "risk_scorer/risk_scorer.hpp"

#include <span>
#include <utility>

#include "risk_scorer/aggregator.hpp"
#include "risk_scorer/boete.hpp"

namespace risk_scorer {
namespace {

using scan_engine_qs::RegelStatus;
using scan_engine_qs::RisicoNiveau;

double compliance_percentage(std::span<const scan_engine_qs::RegelResultaat> resultaten) {
    if (resultaten.empty()) {
        // Without rules nothing is breached, so an empty list gives 100 and ends up as Groen.
        return 100.0;
    }
    std::uint64_t goed = 0;
    for (const auto& resultaat : resultaten) {
        if (resultaat.status == RegelStatus::Goed) {
            ++goed;
        }
    }
    // Divide first, then scale: 29/50 must come out just below 58, as shown elsewhere.
    return static_cast<double>(goed) / static_cast<double>(resultaten.size()) * 100.0;
}

ScoreKlasse klasse_voor(double percentage, std::uint64_t hoog) {
    // One high finding outweighs any percentage. The limits belong to the better class: exactly 60
    // is Oranje, exactly 80 is Groen.
    if (hoog > 0 || percentage < 60.0) {
        return ScoreKlasse::Rood;
    }
    if (percentage < 80.0) {
        return ScoreKlasse::Oranje;
    }
    return ScoreKlasse::Groen;
}

}  // namespace

ScorerUitvoer bereken_score(std::vector<scan_engine_qs::RegelResultaat> resultaten) {
    RisicoScore score{
        .boete_risico = bereken_boete_risico(resultaten),
        .bevonden_artikelen = verzamel_bevonden_artikelen(resultaten),
        .compliance_percentage = compliance_percentage(resultaten),
    };
    for (const auto& resultaat : resultaten) {
        if (resultaat.status == RegelStatus::Goed) {
            continue;
        }
        switch (resultaat.risico_niveau) {
            case RisicoNiveau::Laag:
                ++score.laag;
                break;
            case RisicoNiveau::Midden:
                ++score.midden;
                break;
            // Any level other than Laag or Midden counts as high and so forces Rood.
            default:
                ++score.hoog;
                break;
        }
    }
    score.score_klasse = klasse_voor(score.compliance_percentage, score.hoog);
    return ScorerUitvoer{.risico_score = std::move(score), .resultaten = std::move(resultaten)};
}

}  // namespace risk_scorer
