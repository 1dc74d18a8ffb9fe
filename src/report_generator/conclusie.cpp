/*
 * Builds the Dutch conclusion by joining sentences chosen from the score class and the findings.
 * conclusie always starts with the class sentence, then returns early when no rules were checked
 * or no actions exist. Only otherwise does it call bevindingenzin, which takes the counts from
 * invoer and the articles to name from acties through eerst_aanpakken and opsomming.
 */
#include "report_generator/conclusie.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "report_generator/artikelvolgorde.hpp"
#include "report_generator/builder.hpp"
#include "risk_scorer/types.hpp"
#include "util/sorteren.hpp"

namespace report_generator {

namespace {

constexpr std::size_t max_genoemde_artikelen = 3;

std::string klassezin(const RapportInvoer& invoer) {
    const std::string score =
        "conformiteit " + risk_scorer::conformiteit_tekst(invoer.compliance_percentage);
    if (invoer.score_klasse == "Groen") {
        return "De organisatie valt in klasse Groen (" + score +
               "): de omgang met persoonsgegevens is grotendeels op orde.";
    }
    if (invoer.score_klasse == "Oranje") {
        return "De organisatie valt in klasse Oranje (" + score +
               "): een deel is op orde, maar er zijn duidelijke verbeterpunten.";
    }
    if (invoer.score_klasse == "Rood") {
        return "De organisatie valt in klasse Rood (" + score +
               "): belangrijke onderdelen zijn niet op orde.";
    }
    // Any other class text, including a different capitalisation, gets a sentence with the
    // percentage alone and no judgement.
    return "De organisatie heeft een conformiteit van " +
           risk_scorer::conformiteit_tekst(invoer.compliance_percentage) + ".";
}

// "a", "a en b", "a, b en c".
std::string opsomming(const std::vector<std::string>& delen) {
    std::string uit;
    for (std::size_t i = 0; i < delen.size(); ++i) {
        if (i > 0) uit += i + 1 == delen.size() ? " en " : ", ";
        uit += delen[i];
    }
    return uit;
}

// The distinct articles of the actions of the highest risk present, in article order.
std::vector<std::string> eerst_aanpakken(const std::vector<RegelResultaat>& acties) {
    std::vector<std::string> artikelen;
    for (const auto& actie : acties) {
        // Stopping at the first different rank works only because acties comes highest risk first;
        // in an unsorted list, later actions of the same risk would be missed. front() is safe
        // here, as the loop body never runs on an empty list.
        if (risico_rang(actie.risico_niveau) != risico_rang(acties.front().risico_niveau)) break;
        if (std::ranges::find(artikelen, actie.artikel) == artikelen.end())
            artikelen.push_back(actie.artikel);
    }
    // Sort before cutting: with four distinct articles, the one dropped is the last in article
    // order, not the last one met in acties.
    util::sorteer_stabiel(artikelen, artikel_eerder);
    if (artikelen.size() > max_genoemde_artikelen) artikelen.resize(max_genoemde_artikelen);
    return artikelen;
}

// Needs a non-empty acties, or the sentence would name no article after "pak eerst"; conclusie
// checks this first.
std::string bevindingenzin(const RapportInvoer& invoer, const std::vector<RegelResultaat>& acties) {
    const std::uint64_t totaal = invoer.hoog + invoer.midden + invoer.laag;
    const std::string aantal =
        std::to_string(totaal) + (totaal == 1 ? " bevinding" : " bevindingen");
    return "De scan vond " + aantal + " (" + std::to_string(invoer.hoog) + " met hoog, " +
           std::to_string(invoer.midden) + " met midden en " + std::to_string(invoer.laag) +
           " met laag risico); pak eerst " + opsomming(eerst_aanpakken(acties)) + " aan.";
}

}  // namespace

std::string conclusie(const RapportInvoer& invoer, const std::vector<RegelResultaat>& acties) {
    const auto regels = invoer.resultaten.size();
    const auto goed = static_cast<std::size_t>(
        std::ranges::count(invoer.resultaten, std::string_view("goed"), &RegelResultaat::status));
    std::string tekst = klassezin(invoer) + " ";
    // This test precedes the one on acties, since with no results the next branch would report
    // that all 0 rules are in order.
    if (regels == 0) return tekst + "Er zijn geen regels gecontroleerd.";
    if (acties.empty()) {
        return tekst + "Alle " + std::to_string(regels) +
               " gecontroleerde regels zijn op orde; er zijn geen bevindingen.";
    }
    return tekst + bevindingenzin(invoer, acties) + " " + std::to_string(goed) + " van de " +
           std::to_string(regels) + " gecontroleerde regels " + (goed == 1 ? "is" : "zijn") +
           " op orde.";
}

}  // namespace report_generator
