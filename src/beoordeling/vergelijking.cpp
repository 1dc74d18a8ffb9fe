/*
 * Compares two scans by the rule ids of their findings and gives the outcome as JSON. `vergelijk`
 * reduces each result to sorted, unique ids and takes the difference both ways; `naar_json` writes
 * that record out. Only ids count, so a finding that stays but concerns other systems is in
 * neither list.
 */
#include "beoordeling/vergelijking.hpp"

#include <algorithm>
#include <iterator>

namespace velmo_quickscan {

using nlohmann::ordered_json;

namespace {

// `unique` drops only neighbouring duplicates, so the sort has to come first: b, a, b becomes a,
// b, b and then a, b.
std::vector<std::string> gesorteerd_uniek(std::vector<std::string> ids) {
    std::ranges::sort(ids);
    const auto dubbel = std::ranges::unique(ids);
    ids.erase(dubbel.begin(), dubbel.end());
    return ids;
}

// Both lists must be sorted, as `set_difference` walks them side by side. It also counts
// duplicates: an id twice in `ids` and once in `weg` would stay.
std::vector<std::string> zonder(const std::vector<std::string>& ids,
                                const std::vector<std::string>& weg) {
    std::vector<std::string> uit;
    std::ranges::set_difference(ids, weg, std::back_inserter(uit));
    return uit;
}

ordered_json uitslag_json(const Scanuitslag& uitslag) {
    return {{"datum", uitslag.datum},
            {"compliance_percentage", uitslag.compliance_percentage},
            {"conformiteit_tekst", risk_scorer::conformiteit_tekst(uitslag.compliance_percentage)},
            {"score_klasse", tekst(uitslag.score_klasse)}};
}

}  // namespace

Vergelijking vergelijk(const std::optional<BeoordelingResultaat>& vorige,
                       const BeoordelingResultaat& huidige) {
    Vergelijking vergelijking{std::nullopt, huidige.uitslag, {}, {}};
    if (vorige) {
        vergelijking.vorige = vorige->uitslag;
        const auto toen = gesorteerd_uniek(bevinding_ids(*vorige));
        const auto nu = gesorteerd_uniek(bevinding_ids(huidige));
        // With a, b then and b, c now, a is resolved and c is new.
        vergelijking.opgelost = zonder(toen, nu);
        vergelijking.nieuw = zonder(nu, toen);
    }
    return vergelijking;
}

ordered_json naar_json(const Vergelijking& vergelijking) {
    return {{"vorige",
             vergelijking.vorige ? uitslag_json(*vergelijking.vorige) : ordered_json(nullptr)},
            {"huidige", uitslag_json(vergelijking.huidige)},
            {"opgelost", vergelijking.opgelost},
            {"nieuw", vergelijking.nieuw}};
}

}  // namespace velmo_quickscan
