#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"

// Progress between two scans of one assessment.
namespace velmo_quickscan {

struct Vergelijking {
    std::optional<Scanuitslag> vorige;  // nothing when there was no earlier result
    Scanuitslag huidige;
    std::vector<std::string> opgelost;  // findings then, not now; sorted, each once
    std::vector<std::string> nieuw;     // findings now, not then; sorted, each once

    bool operator==(const Vergelijking&) const = default;
};

// Without an earlier result nothing counts as resolved or new.
Vergelijking vergelijk(const std::optional<BeoordelingResultaat>& vorige,
                       const BeoordelingResultaat& huidige);

// {"vorige": {"datum", "compliance_percentage", "conformiteit_tekst", "score_klasse"} or null,
//  "huidige": {...},
//  "opgelost": [...], "nieuw": [...]}
nlohmann::ordered_json naar_json(const Vergelijking& vergelijking);

}  // namespace velmo_quickscan
