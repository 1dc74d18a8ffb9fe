#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/types.hpp"

namespace risk_scorer {

enum class ScoreKlasse : std::uint8_t { Groen, Oranje, Rood };

// "Groen", "Oranje" or "Rood": the class as it is shown and passed on.
std::string_view tekst(ScoreKlasse klasse);

// The compliance percentage as every screen and report shows it: one decimal, a half rounded
// away from zero, a decimal comma and a space before the sign ("81,3 %" for 81.25).
std::string conformiteit_tekst(double compliance_percentage);

struct BoeteRisico {
    std::string categorie1_omschrijving;
    std::string categorie2_omschrijving;
    std::uint64_t aantal_categorie1 = 0;
    std::uint64_t aantal_categorie2 = 0;

    bool operator==(const BoeteRisico&) const = default;
};

struct RisicoScore {
    BoeteRisico boete_risico;
    std::vector<std::string> bevonden_artikelen;
    double compliance_percentage = 100.0;
    std::uint64_t laag = 0;
    std::uint64_t midden = 0;
    std::uint64_t hoog = 0;
    ScoreKlasse score_klasse = ScoreKlasse::Groen;

    bool operator==(const RisicoScore&) const = default;
};

struct ScorerUitvoer {
    RisicoScore risico_score;
    std::vector<scan_engine_qs::RegelResultaat> resultaten;

    bool operator==(const ScorerUitvoer&) const = default;
};

}  // namespace risk_scorer
