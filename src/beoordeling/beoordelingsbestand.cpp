/*
 * Converts an assessment to ordered JSON, saves it and moves replaced scan results into its
 * history. Both public write functions take a lock on the path, keep it until they return and
 * share one internal writer that checks, serialises and replaces the file. A change is a read, an
 * edit and a write under that single lock. The newest scan is kept in full in `resultaat`; the one
 * it replaces is reduced to its outcome and rule ids.
 */
#include "beoordeling/beoordelingsbestand.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "beoordeling/json_vorm.hpp"
#include "beoordeling_inhoud.hpp"
#include "util/bestand.hpp"

namespace velmo_quickscan {

using nlohmann::ordered_json;
using scan_engine_qs::Aandachtspunt;
using scan_engine_qs::DocumentcontroleResultaat;

namespace {

// Used for the result and for history entries, so both hold these keys in the same order;
// ordered_json keeps insertion order.
void schrijf_uitslag(ordered_json& doel, const Scanuitslag& uitslag) {
    doel["datum"] = uitslag.datum;
    doel["compliance_percentage"] = uitslag.compliance_percentage;
    doel["score_klasse"] = tekst(uitslag.score_klasse);
    doel["hoog"] = uitslag.hoog;
    doel["midden"] = uitslag.midden;
    doel["laag"] = uitslag.laag;
}

ordered_json resultaat_json(const BeoordelingResultaat& resultaat) {
    auto uit = ordered_json::object();
    schrijf_uitslag(uit, resultaat.uitslag);
    auto bevindingen = ordered_json::array();
    for (const auto& bevinding : resultaat.bevindingen) {
        bevindingen.push_back(ordered_json{{"rule_id", bevinding.rule_id},
                                           {"betrokken_systemen", bevinding.betrokken_systemen}});
    }
    uit["bevindingen"] = std::move(bevindingen);
    // Without a value the key is still written, as null, whereas `regels` and `gescand` below are
    // left out altogether.
    uit["aandachtspunten"] = resultaat.aandachtspunten
                                 ? aandachtspunten_json(*resultaat.aandachtspunten)
                                 : ordered_json(nullptr);
    uit["documentcontroles"] = documentcontroles_json(resultaat.documentcontroles);
    if (resultaat.regels) {
        auto regels = ordered_json::array();
        for (const auto& regel : *resultaat.regels) {
            // `oorzaak_veld` is set after the conversion, so this value stands whatever the
            // conversion wrote.
            auto vorm = naar_json(regel);
            vorm["oorzaak_veld"] = regel.oorzaak_veld;
            regels.push_back(std::move(vorm));
        }
        uit["regels"] = std::move(regels);
    }
    if (resultaat.gescand) {
        uit["gescand"] = {{"invoercontract", ordered_json(resultaat.gescand->invoercontract)},
                          {"ruleset_versie", resultaat.gescand->ruleset_versie}};
    }
    return uit;
}

}  // namespace

ordered_json naar_json(const Beoordeling& beoordeling) {
    auto uit = ordered_json::object();
    uit["formaat"] = beoordeling_formaat;
    uit["formaatversie"] = beoordeling_formaatversie;
    uit["invoercontract"] = ordered_json(beoordeling.invoercontract);
    if (beoordeling.paginastatus) {
        uit["paginastatus"] = ordered_json(*beoordeling.paginastatus);
    }
    uit["resultaat"] =
        beoordeling.resultaat ? resultaat_json(*beoordeling.resultaat) : ordered_json(nullptr);
    auto geschiedenis = ordered_json::array();
    for (const auto& scan : beoordeling.geschiedenis) {
        auto regel = ordered_json::object();
        schrijf_uitslag(regel, scan.uitslag);
        // Here `bevindingen` is a plain list of rule ids, while under `resultaat` the same key
        // holds objects that also name the systems involved.
        regel["bevindingen"] = scan.bevindingen;
        geschiedenis.push_back(std::move(regel));
    }
    uit["geschiedenis"] = std::move(geschiedenis);
    return uit;
}

namespace {

// The caller must already hold the lock on `pad`. Each check runs before the replacement, so a
// refusal leaves an existing file untouched.
std::expected<void, std::string> schrijf_zonder_slot(const std::filesystem::path& pad,
                                                     const Beoordeling& beoordeling) {
    // Never write what could not be read back.
    if (auto inhoud = controleer_inhoud(beoordeling.invoercontract, beoordeling.paginastatus);
        !inhoud) {
        return std::unexpected(pad.string() + ": niet opgeslagen, " + inhoud.error());
    }
    // With `replace`, invalid UTF-8 becomes a replacement character; the default handler would
    // throw past the error return.
    const auto tekst =
        naar_json(beoordeling).dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
    // Counts bytes, final newline included, and a text of exactly the limit passes. The shift by
    // 20 turns bytes into whole MiB: 3145728 gives 3.
    if (tekst.size() > beoordeling_max_grootte) {
        return std::unexpected(pad.string() + ": niet opgeslagen, groter dan " +
                               std::to_string(beoordeling_max_grootte >> 20) +
                               " MiB, de grens van een beoordelingsbestand");
    }
    return util::vervang_bestand(pad, tekst);
}

// Every scan's outcome and findings, the result last.
std::vector<EerdereScan> alle_scans(const Beoordeling& beoordeling) {
    auto scans = beoordeling.geschiedenis;
    if (beoordeling.resultaat) {
        scans.push_back({beoordeling.resultaat->uitslag, bevinding_ids(*beoordeling.resultaat)});
    }
    return scans;
}

}  // namespace

std::expected<void, std::string> schrijf_beoordelingsbestand(const std::filesystem::path& pad,
                                                             const Beoordeling& beoordeling) {
    const auto slot = util::Wijzigslot::neem(pad);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    return schrijf_zonder_slot(pad, beoordeling);
}

std::expected<Beoordeling, std::string> wijzig_beoordelingsbestand(
    const std::filesystem::path& pad, const Beoordelingswijziging& wijzig) {
    // Taken before the file is read, so no other holder of this lock can write between the read
    // and the write below.
    const auto slot = util::Wijzigslot::neem(pad);
    if (!slot) {
        return std::unexpected(slot.error());
    }
    // The overload with an error code does not throw. A missing file is no error here, only a
    // lookup that fails.
    std::error_code fout;
    const bool bestaat = std::filesystem::exists(pad, fout);
    if (fout) {
        return std::unexpected(pad.string() + ": " + fout.message());
    }
    // Only a missing file starts from an empty assessment. A file that exists but cannot be read
    // ends in an error, so it is not overwritten with an empty one.
    auto beoordeling = bestaat ? lees_beoordelingsbestand(pad) : Beoordeling{};
    if (!beoordeling) {
        return std::unexpected(std::move(beoordeling.error()));
    }
    // `wijzig` edits the copy in memory; when it reports an error, nothing is written.
    if (auto gewijzigd = wijzig(*beoordeling); !gewijzigd) {
        return std::unexpected(pad.string() + ": " + gewijzigd.error());
    }
    if (auto geschreven = schrijf_zonder_slot(pad, *beoordeling); !geschreven) {
        return std::unexpected(std::move(geschreven.error()));
    }
    return beoordeling;
}

// Position does not matter: a scan that was the result in `eerder` may be in the history of `nu`,
// as after voeg_resultaat_toe. An `eerder` without scans gives true, and equal scans in it can all
// match a single one in `nu`.
bool bevat_scans_van(const Beoordeling& nu, const Beoordeling& eerder) {
    const auto aanwezig = alle_scans(nu);
    return std::ranges::all_of(alle_scans(eerder), [&](const EerdereScan& scan) {
        return std::ranges::find(aanwezig, scan) != aanwezig.end();
    });
}

BeoordelingResultaat maak_resultaat(std::string datum, const risk_scorer::ScorerUitvoer& score,
                                    std::vector<DocumentcontroleResultaat> documentcontroles,
                                    std::optional<std::vector<Aandachtspunt>> aandachtspunten) {
    const auto& risico = score.risico_score;
    BeoordelingResultaat resultaat{
        .uitslag = {std::move(datum), risico.compliance_percentage, risico.score_klasse,
                    risico.hoog, risico.midden, risico.laag},
        .bevindingen = {},
        .aandachtspunten = std::move(aandachtspunten),
        .documentcontroles = std::move(documentcontroles),
        .regels = score.resultaten,
        .gescand = std::nullopt};
    // Every status other than Goed becomes a finding, in rule order. With three rules of which the
    // second is Goed, `bevindingen` gets the first and third while `regels` keeps all three.
    for (const auto& regel : score.resultaten) {
        if (regel.status != scan_engine_qs::RegelStatus::Goed) {
            resultaat.bevindingen.push_back({regel.rule_id, regel.betrokken_systemen});
        }
    }
    return resultaat;
}

std::vector<std::string> bevinding_ids(const BeoordelingResultaat& resultaat) {
    std::vector<std::string> ids;
    ids.reserve(resultaat.bevindingen.size());
    for (const auto& bevinding : resultaat.bevindingen) {
        ids.push_back(bevinding.rule_id);
    }
    return ids;
}

// The old result must be archived before it is overwritten. Adding A, B and C to an empty
// assessment leaves A and B in the history and C as the result.
void voeg_resultaat_toe(Beoordeling& beoordeling, BeoordelingResultaat resultaat) {
    if (beoordeling.resultaat) {
        beoordeling.geschiedenis.push_back(
            {beoordeling.resultaat->uitslag, bevinding_ids(*beoordeling.resultaat)});
    }
    beoordeling.resultaat = std::move(resultaat);
}

// Without `gescand` on both sides the answer is false, and maak_resultaat leaves it empty, so it
// has to be filled in before a repeat can be recognised.
bool herhaalt_scan(const BeoordelingResultaat& vorige, const BeoordelingResultaat& nieuw) {
    if (!vorige.gescand || !nieuw.gescand) {
        return false;
    }
    // Compared as the file keeps them, so a result read back from the file compares equal.
    auto zonder_moment = vorige;
    // Giving the copy the new date takes the date out of the comparison: equal scans on different
    // days count as a repeat, but one changed rule does not.
    zonder_moment.uitslag.datum = nieuw.uitslag.datum;
    return resultaat_json(zonder_moment) == resultaat_json(nieuw);
}

}  // namespace velmo_quickscan
