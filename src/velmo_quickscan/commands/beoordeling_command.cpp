/*
 * Saves, opens and resets the assessment on screen and records scan results in it. The session's
 * beoordeling slot holds the current assessment with the path of its file, if it has one; that
 * path decides between updating the file, asking for a name and working in memory. Saving runs
 * from bewaar_beoordeling through an optional file choice to schrijf_naar, and leg_scan_vast adds
 * a finished scan. Both update an assessment's own file through werk_eigen_bestand_bij, which
 * merges with what is on disk, and then take the merged content back into the session.
 */
#include "velmo_quickscan/commands/beoordeling_command.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "beoordeling/contractvorm.hpp"
#include "beoordeling/vergelijking.hpp"
#include "util/json_velden.hpp"
#include "util/utf8.hpp"
#include "velmo_quickscan/commands/argumenten.hpp"

namespace velmo_quickscan {

namespace {

// Tells two absences apart: no reading from the slot is a lock error, while an empty slot gives a
// fresh assessment without a path.
CommandUitkomst<HuidigeBeoordeling> lees_huidige(const ScanSessie& sessie) {
    auto huidige = sessie.beoordeling.lees();
    if (!huidige) {
        return command_fout(CommandFoutSoort::BeoordelingVergrendeling);
    }
    return std::move(*huidige).value_or(HuidigeBeoordeling{});
}

// Writes into the assessment's own file as it is now, holding its lock: scans another program
// added since stay, under the contract and page state on screen, and `wijzig` goes on top. A
// file that lacks scans the screen holds was replaced by someone else and is left alone.
std::expected<Beoordeling, std::string> werk_eigen_bestand_bij(
    const std::filesystem::path& pad, const Beoordeling& op_scherm,
    const std::function<void(Beoordeling&)>& wijzig = [](Beoordeling&) {}) {
    return wijzig_beoordelingsbestand(
        pad, [&](Beoordeling& in_bestand) -> std::expected<void, std::string> {
            // A file with neither result nor history has no scans to lose, so it takes over those
            // on screen instead of being refused for lacking them.
            const bool zonder_scans = !in_bestand.resultaat && in_bestand.geschiedenis.empty();
            if (zonder_scans) {
                in_bestand.resultaat = op_scherm.resultaat;
                in_bestand.geschiedenis = op_scherm.geschiedenis;
            } else if (!bevat_scans_van(in_bestand, op_scherm)) {
                return std::unexpected(std::string{
                    "intussen door een ander programma vervangen, er ontbreken scans van deze "
                    "beoordeling; kies Opslaan als… om je werk in een ander bestand te bewaren"});
            }
            in_bestand.invoercontract = op_scherm.invoercontract;
            // Without page state on screen, the state already in the file is kept.
            if (op_scherm.paginastatus) {
                in_bestand.paginastatus = op_scherm.paginastatus;
            }
            // Runs last, on the merged content, so a new scan is weighed against the file's own
            // latest result and its contract is not overwritten by the one on screen.
            wijzig(in_bestand);
            return {};
        });
}

// Works on its own value of the current assessment and puts it into the session after the write
// has succeeded. A failed save therefore leaves the session with its old contents and path.
CommandUitkomst<void> schrijf_naar(ScanSessie& sessie, const std::filesystem::path& pad,
                                   PaginaBeoordeling invoer) {
    auto huidige = lees_huidige(sessie);
    if (!huidige) {
        return std::unexpected(huidige.error());
    }
    // Must be settled before pad is assigned below, or the comparison would be true for a newly
    // chosen file too. An assessment without a path compares unequal.
    const bool eigen_bestand = huidige->pad == pad;
    // A file chosen anew keeps the result and history of the assessment on screen; one the
    // user chose to replace is replaced.
    huidige->beoordeling.paginastatus = std::move(invoer.paginastatus);
    huidige->beoordeling.invoercontract = std::move(invoer.invoercontract);
    huidige->pad = pad;
    if (eigen_bestand) {
        auto bijgewerkt = werk_eigen_bestand_bij(pad, huidige->beoordeling);
        if (!bijgewerkt) {
            return command_fout(CommandFoutSoort::BeoordelingOpslaan, bijgewerkt.error());
        }
        // The merged version can hold scans that another program added, so the screen's copy is
        // replaced by it.
        huidige->beoordeling = std::move(*bijgewerkt);
    } else if (auto geschreven = schrijf_beoordelingsbestand(pad, huidige->beoordeling);
               !geschreven) {
        return command_fout(CommandFoutSoort::BeoordelingOpslaan, geschreven.error());
    }
    sessie.beoordeling.zet(std::move(*huidige));
    return {};
}

// Each finding the comparison names, by its article and title: from this scan's results, else
// from the points the earlier result raised (a counting point that no longer applies).
nlohmann::ordered_json namen_van(const Vergelijking& vergelijking,
                                 const std::vector<scan_engine_qs::RegelResultaat>& regels,
                                 const BeoordelingResultaat& vorige) {
    auto namen = nlohmann::ordered_json::object();
    const auto punten =
        vorige.aandachtspunten.value_or(std::vector<scan_engine_qs::Aandachtspunt>{});
    for (const auto* ids : {&vergelijking.opgelost, &vergelijking.nieuw}) {
        for (const auto& id : *ids) {
            // An id found in neither list keeps these empty texts, so a reader finds both keys for
            // each id. The reference is used before the next insertion, which may move the
            // elements of an ordered_json object.
            auto& naam = namen[id] = {{"artikel", ""}, {"titel", ""}};
            if (const auto regel =
                    std::ranges::find(regels, id, &scan_engine_qs::RegelResultaat::rule_id);
                regel != regels.end()) {
                naam = {{"artikel", regel->artikel}, {"titel", regel->titel}};
            } else if (const auto punt =
                           std::ranges::find(punten, id, &scan_engine_qs::Aandachtspunt::id);
                       punt != punten.end()) {
                naam = {{"artikel", punt->artikel}, {"titel", punt->titel}};
            }
        }
    }
    return namen;
}

// Gives the file name without its folder.
nlohmann::ordered_json naam_van(const std::filesystem::path& pad) {
    return nlohmann::ordered_json{{"naam", pad.filename().string()}};
}

}  // namespace

// Takes both objects from the page's input or fails with an error that names the offending one.
// The contract is checked in the form in which it is handed on, after the open answers have been
// left out.
CommandUitkomst<PaginaBeoordeling> lees_pagina_beoordeling(const nlohmann::json& argumenten,
                                                           std::string_view command) {
    auto invoer = neem_invoer(argumenten, command);
    if (!invoer) {
        return std::unexpected(std::move(invoer.error()));
    }
    PaginaBeoordeling gelezen;
    for (auto [naam, doel] : {std::pair{"paginastatus", &gelezen.paginastatus},
                              std::pair{"invoercontract", &gelezen.invoercontract}}) {
        const auto waarde = (*invoer)->find(naam);
        if (waarde == (*invoer)->end() || !waarde->is_object()) {
            return std::unexpected(argumentfout(naam, command, "geen object"));
        }
        // Tested before the copy below, since copying nested JSON recurses once per level and a
        // very deep document could exhaust the stack.
        if (is_te_diep(*waarde)) {
            return std::unexpected(argumentfout(naam, command, "te diep genest"));
        }
        *doel = *waarde;
    }
    laat_open_antwoorden_weg(gelezen.invoercontract);
    if (auto vorm = controleer_contractvorm(gelezen.invoercontract, "invoercontract"); !vorm) {
        return std::unexpected(argumentfout("invoercontract", command, vorm.error()));
    }
    return gelezen;
}

// Builds a file name from the kind, the organisation's name and the extension: "Beoordeling", "
// A/B " and ".json" give "Beoordeling A_B.json". Without a usable name the result is
// "Beoordeling.json", with no space left behind.
std::string voorgestelde_naam(const nlohmann::json& invoercontract, std::string_view soort,
                              std::string_view extensie) {
    const auto naam =
        util::json_tekst(util::json_lid(&invoercontract, "organisatie"), "organisatie_naam")
            .value_or("");
    // Control characters and the folder separator cannot stand in a name; a name longer than
    // the file system allows is cut on a character boundary.
    std::u32string veilig;
    for (const char32_t teken : util::utf8::decode(util::utf8::trim(naam))) {
        veilig.push_back(teken < 0x20 || teken == 0x7F || teken == U'/' ? U'_' : teken);
    }
    const auto tekst = util::utf8::encode(veilig.substr(0, 100));
    return std::string{soort} + (tekst.empty() ? "" : " " + tekst) + std::string{extensie};
}

// Answers through beantwoord on each path: the file name after a save, null when the user cancels,
// an error otherwise. The file choice may come later, so the session must outlive the callback
// given to kiezer.
void bewaar_beoordeling(ScanSessie& sessie, const BestandKiezer& kiezer, PaginaBeoordeling invoer,
                        bool opslaan_als, BeoordelingAntwoord beantwoord) {
    auto huidige = lees_huidige(sessie);
    if (!huidige) {
        beantwoord(std::unexpected(huidige.error()));
        return;
    }
    // Named before the state moves into the writer.
    const auto voorstel = voorgestelde_naam(invoer.invoercontract, "Beoordeling", ".json");
    // Good for one call, since the call moves the page's input out of the closure. schrijf_naar
    // reads the session again at that moment, so it works on the assessment as it is when the path
    // is known.
    auto schrijf = [&sessie, beantwoord,
                    invoer = std::move(invoer)](const std::filesystem::path& pad) mutable {
        auto geschreven = schrijf_naar(sessie, pad, std::move(invoer));
        beantwoord(geschreven ? CommandUitkomst<nlohmann::ordered_json>{naam_van(pad)}
                              : std::unexpected(std::move(geschreven.error())));
    };
    if (huidige->pad && !opslaan_als) {
        schrijf(*huidige->pad);
        return;
    }
    // Tested after the direct save above, which needs no file choice and so works without a
    // kiezer.
    if (!kiezer) {
        beantwoord(command_fout(CommandFoutSoort::BeoordelingOpslaan, "geen bestandskeuze"));
        return;
    }
    kiezer(Keuzesoort::BewaarBestand, voorstel,
           [schrijf = std::move(schrijf),
            beantwoord](std::optional<std::filesystem::path> pad) mutable {
               if (pad) {
                   schrijf(*pad);
               } else {
                   beantwoord(nlohmann::ordered_json(nullptr));
               }
           });
}

// Reads the chosen file completely before touching the session, so a cancelled choice or an
// unreadable file leaves the current assessment in place. The session must outlive the callback.
void open_beoordeling(ScanSessie& sessie, const BestandKiezer& kiezer,
                      BeoordelingAntwoord beantwoord) {
    if (!kiezer) {
        beantwoord(command_fout(CommandFoutSoort::BeoordelingOpenen, "geen bestandskeuze"));
        return;
    }
    kiezer(Keuzesoort::OpenBeoordeling, "",
           [&sessie, beantwoord](std::optional<std::filesystem::path> pad) {
               if (!pad) {
                   beantwoord(nlohmann::ordered_json(nullptr));
                   return;
               }
               auto gelezen = lees_beoordelingsbestand(*pad);
               if (!gelezen) {
                   beantwoord(command_fout(CommandFoutSoort::BeoordelingOpenen, gelezen.error()));
                   return;
               }
               // The answer is built first, because the assessment is moved into the session
               // below.
               auto antwoord = naam_van(*pad);
               antwoord.update(paginaweergave(*gelezen));
               // The last scan was of another assessment: no report of it from here on.
               sessie.reset();
               sessie.beoordeling.zet(HuidigeBeoordeling{std::move(*gelezen), *pad});
               beantwoord(std::move(antwoord));
           });
}

// Gives the page what it needs to show an assessment: the saved page state or else the contract,
// plus whether a result exists. open_beoordeling merges these keys into its answer next to the
// file name.
nlohmann::ordered_json paginaweergave(const Beoordeling& beoordeling) {
    // The contract repeats the page's answers: it goes only where there is no page state.
    auto weergave = beoordeling.paginastatus
                        ? nlohmann::ordered_json{{"paginastatus", *beoordeling.paginastatus}}
                        : nlohmann::ordered_json{{"invoercontract", beoordeling.invoercontract}};
    weergave["heeft_resultaat"] = beoordeling.resultaat.has_value();
    return weergave;
}

void nieuwe_beoordeling(ScanSessie& sessie) {
    sessie.reset();
    // With an empty slot the next save starts from an assessment without a path and so asks for a
    // file.
    sessie.beoordeling.zet(std::nullopt);
}

// Records a finished scan and returns extra fields for the scan's answer: a comparison if there
// was an earlier result, and the file name or an error if the assessment has a file. A failed
// write does not fail the scan.
nlohmann::ordered_json leg_scan_vast(ScanSessie& sessie, const nlohmann::json& invoercontract,
                                     BeoordelingResultaat resultaat,
                                     const std::vector<scan_engine_qs::RegelResultaat>& regels) {
    auto extra = nlohmann::ordered_json::object();
    sessie.beoordeling.wijzig([&](std::optional<HuidigeBeoordeling>& huidige) {
        if (!huidige) {
            huidige.emplace();
        }
        auto& beoordeling = huidige->beoordeling;
        // The comparison has to come before neem_scan_op, which replaces the earlier result that
        // it reads.
        if (beoordeling.resultaat) {
            const auto vergelijking = vergelijk(beoordeling.resultaat, resultaat);
            extra["vergelijking"] = naar_json(vergelijking);
            extra["vergelijking"]["namen"] =
                namen_van(vergelijking, regels, *beoordeling.resultaat);
        }
        auto contract = invoercontract;
        laat_open_antwoorden_weg(contract);
        // A scan of unchanged answers takes the last one's place: rescanning to change the
        // report's folder is no step in the history.
        const auto neem_scan_op = [&](Beoordeling& doel) {
            doel.invoercontract = contract;
            if (doel.resultaat && herhaalt_scan(*doel.resultaat, resultaat)) {
                doel.resultaat = resultaat;
            } else {
                voeg_resultaat_toe(doel, resultaat);
            }
        };
        if (!huidige->pad) {
            neem_scan_op(beoordeling);
            return;
        }
        // A file that could not be opened again is not written.
        const auto vorm = controleer_contractvorm(contract, "invoercontract");
        // A contract of the wrong form takes the same route as a failed write: its error ends up
        // in beoordeling_fout.
        auto geschreven = vorm ? werk_eigen_bestand_bij(*huidige->pad, beoordeling, neem_scan_op)
                               : std::unexpected(vorm.error());
        if (geschreven) {
            beoordeling = std::move(*geschreven);
            extra["beoordeling_bestand"] = huidige->pad->filename().string();
        } else {
            // The scan is still kept in memory, so the screen shows it and a later save can write
            // it.
            neem_scan_op(beoordeling);
            extra["beoordeling_fout"] = geschreven.error();
        }
    });
    return extra;
}

}  // namespace velmo_quickscan
