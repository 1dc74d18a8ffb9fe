/*
 * Runs a compliance scan from page arguments to JSON answer and keeps the outcome in a session
 * shared with the page. The arguments are validated first, then a pool task resets the session,
 * runs the assessment, builds the answer and stores results and timings. A stop request travels
 * through an atomic flag in that same session, which the engine reads while it works. A kept
 * result can be turned into an answer again without scanning, through the same builder as a fresh
 * one.
 */
#include "velmo_quickscan/commands/scan_command.hpp"

#include <exception>
#include <memory>

#include "beoordeling/contractvorm.hpp"
#include "beoordeling/json_vorm.hpp"
#include "beoordeling/oordeel.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/argumenten.hpp"
#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace velmo_quickscan {

namespace {

// Turns whatever aborted the job into its answer.
std::unexpected<CommandFout> taak_onderbroken(const std::exception_ptr& fout) {
    // The pointer must hold an exception, since rethrowing a null one is undefined; both callers
    // pass std::current_exception() from inside a catch block. The text is copied out because e is
    // only valid within its handler.
    std::string beschrijving;
    try {
        std::rethrow_exception(fout);
    } catch (const std::exception& e) {
        beschrijving = e.what();
    } catch (...) {
        beschrijving = "onbekende fout";
    }
    return command_fout(CommandFoutSoort::ScanTaakOnderbroken, std::move(beschrijving));
}

nlohmann::ordered_json score_samenvatting(const Scanuitslag& uitslag) {
    nlohmann::ordered_json samenvatting;
    samenvatting["compliance_percentage"] = uitslag.compliance_percentage;
    // Text and number come from the same percentage, so they cannot disagree in one answer.
    samenvatting["conformiteit_tekst"] =
        risk_scorer::conformiteit_tekst(uitslag.compliance_percentage);
    samenvatting["score_klasse"] = risk_scorer::tekst(uitslag.score_klasse);
    samenvatting["hoog"] = uitslag.hoog;
    samenvatting["midden"] = uitslag.midden;
    samenvatting["laag"] = uitslag.laag;
    return samenvatting;
}

// Every scored result with its texts.
nlohmann::ordered_json resultaten_json(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const scan_engine_qs::Ruleset& ruleset,
    const std::vector<scan_engine_qs::Aandachtspunt>& punten) {
    // Built once for the whole list and then looked up by rule_id for each result.
    const auto toelichtingen = toelichtingen_van(ruleset, punten);
    auto uit = nlohmann::ordered_json::array();
    for (const auto& resultaat : resultaten) {
        // A rule without a text still gets its entry, with an empty Bevindingtekst, so an
        // unreadable ruleset never shortens the list of results.
        const auto tekst = toelichtingen.find(resultaat.rule_id);
        uit.push_back(
            naar_json(resultaat, tekst == toelichtingen.end() ? Bevindingtekst{} : tekst->second));
    }
    return uit;
}

// The score, every rule's result with the ruleset's texts, the attention points (or null and
// `punten_fout`) and the checked documents.
nlohmann::ordered_json antwoord_van(const BeoordelingResultaat& resultaat,
                                    const scan_engine_qs::Ruleset& ruleset,
                                    std::string_view punten_fout) {
    // Missing points count as an empty list here, which is enough for finding texts; that they
    // were missing is still reported further down.
    const auto punten =
        resultaat.aandachtspunten.value_or(std::vector<scan_engine_qs::Aandachtspunt>{});
    nlohmann::ordered_json antwoord;
    antwoord["scorer_uitvoer"] = score_samenvatting(resultaat.uitslag);
    antwoord["resultaten"] = resultaten_json(
        resultaat.regels.value_or(std::vector<scan_engine_qs::RegelResultaat>{}), ruleset, punten);
    // The page can tell two cases apart: an empty array means the points were determined and there
    // were none, null means they were not determined and comes with a reason.
    if (resultaat.aandachtspunten) {
        antwoord["aandachtspunten"] = aandachtspunten_json(punten);
    } else {
        antwoord["aandachtspunten"] = nullptr;
        antwoord["aandachtspunten_fout"] = punten_fout;
    }
    antwoord["documentcontroles"] = documentcontroles_json(resultaat.documentcontroles);
    return antwoord;
}

// The installed ruleset, or none when it cannot be read: results then stand without texts.
scan_engine_qs::Ruleset ruleset_of_leeg(const std::filesystem::path& ruleset_pad) {
    auto ruleset = scan_engine_qs::laad_ruleset(ruleset_pad);
    return ruleset ? std::move(*ruleset) : scan_engine_qs::Ruleset{};
}

}  // namespace

CommandUitkomst<ScanCommandInvoer> lees_scan_command_invoer(const nlohmann::json& argumenten) {
    auto invoer = neem_invoer(argumenten, scan_command_naam);
    if (!invoer) {
        return std::unexpected(std::move(invoer.error()));
    }
    const auto contract = (*invoer)->find("invoercontract");
    if (contract == (*invoer)->end()) {
        return std::unexpected(
            argumentfout("invoer", scan_command_naam, "sleutel 'invoercontract' ontbreekt"));
    }
    // Only an object can hold the fields the rules ask for; anything else would score as
    // if every field were missing.
    if (!contract->is_object()) {
        // The JSON type is named in the message, so an input of [] is reported as "array".
        return std::unexpected(argumentfout(
            "invoer", scan_command_naam,
            std::string("'invoercontract' is geen JSON-object maar ") + contract->type_name()));
    }
    // Checked before the contract is copied, because copying nested JSON recurses once per level
    // and very deep input could exhaust the stack.
    if (is_te_diep(*contract)) {
        return std::unexpected(argumentfout(
            "invoer", scan_command_naam,
            "'invoercontract' is dieper genest dan " + std::to_string(max_nesting) + " niveaus"));
    }
    // Copies the contract, as the arguments are const and stay with the caller.
    return ScanCommandInvoer{*contract};
}

OordeelInvoer oordeel_invoer_van(const std::filesystem::path& resource_dir,
                                 nlohmann::json invoercontract) {
    OordeelInvoer invoer;
    invoer.scan.ruleset_pad = resource_dir / velmo::configuratie::ruleset_bestand;
    invoer.scan.parameters_pad = resource_dir / velmo::configuratie::parameters_bestand;
    // The scan mode is derived from the contract's own fields, so it has to be read before the
    // contract is moved away below.
    invoer.scan.scan_modus =
        scan_engine_qs::scan_modus_van(scan_engine_qs::lees_contract_velden(invoercontract));
    invoer.scan.invoercontract = std::move(invoercontract);
    invoer.aandachtspunten_pad = resource_dir / velmo::configuratie::aandachtspunten_bestand;
    return invoer;
}

// Only raises the flag and returns; the running scan ends once the engine, or the check after the
// assessment, sees it.
void stop_scan(ScanSessie& sessie) {
    sessie.stop_verzocht.store(true);
}

CommandUitkomst<nlohmann::ordered_json> voer_scan_uit_command(AppHandle& app, ScanSessie& sessie,
                                                              ScanCommandInvoer invoer) {
    const Meetpunt scan_start = std::chrono::steady_clock::now();
    // Comes before every step that can fail, so the session is also reset when this scan fails or
    // is stopped.
    sessie.reset();

    const auto resource_dir = app.resource_dir();
    if (!resource_dir) {
        return command_fout(CommandFoutSoort::ResourceMapOntbreekt, resource_dir.error());
    }
    // The original is moved into the engine's input on the next statement, while the contract is
    // still needed afterwards for the scanned input, the session and the benchmark.
    nlohmann::json contract_kopie = invoer.invoercontract;
    auto oordeel_invoer = oordeel_invoer_van(*resource_dir, std::move(invoer.invoercontract));
    const auto ruleset_pad = oordeel_invoer.scan.ruleset_pad;
    // The session outlives the scan, so the engine reads its stop request itself, also while it
    // hashes a document.
    oordeel_invoer.scan.stop_vlag =
        std::shared_ptr<std::atomic<bool>>(std::shared_ptr<void>{}, &sessie.stop_verzocht);
    // A page that misses an event is no reason to abandon the scan.
    oordeel_invoer.scan.voortgang = [&app](std::uint64_t verwerkt, std::uint64_t totaal) {
        (void)app.emit(voortgang_event,
                       nlohmann::ordered_json{{"verwerkt", verwerkt}, {"totaal", totaal}});
    };

    scan_engine_qs::ScanUitkomst<ScanOordeel> oordeel;
    try {
        oordeel = beoordeel(std::move(oordeel_invoer));
    } catch (...) {
        return taak_onderbroken(std::current_exception());
    }
    // Tested before the engine's own error: a stopped scan may come back as a failure or as a
    // finished result, and both must be answered as cancelled.
    if (sessie.stop_verzocht.load()) {
        return command_fout(CommandFoutSoort::ScanGeannuleerd);
    }
    if (!oordeel) {
        return command_fout(CommandFoutSoort::ScanMislukt,
                            scan_engine_qs::tekstvorm(oordeel.error()));
    }
    // Taken before the ruleset is read again, so the measured time leaves out building the answer.
    const Meetpunt scoring_eind = std::chrono::steady_clock::now();

    // The engine has read the ruleset already; should it have changed since, the results stand
    // without their texts and the scan is not known to judge what an earlier one did.
    const auto ruleset = scan_engine_qs::laad_ruleset(ruleset_pad);
    auto punten =
        oordeel->aandachtspunten ? std::optional{*oordeel->aandachtspunten} : std::nullopt;
    auto resultaat = maak_resultaat(
        util::schrijf_rfc3339_utc(util::moment_van(std::chrono::system_clock::now())),
        oordeel->score, oordeel->documentcontroles, punten);
    if (ruleset) {
        resultaat.gescand =
            GescandeInvoer{scaninvoer_van(contract_kopie), ruleset->meta.ruleset_versie};
    }
    // Must be built before resultaat is moved into the session below. The reason text is only used
    // when the points are missing.
    auto antwoord = antwoord_van(resultaat, ruleset ? *ruleset : scan_engine_qs::Ruleset{},
                                 oordeel->aandachtspunten ? "" : oordeel->aandachtspunten.error());
    antwoord.update(
        leg_scan_vast(sessie, contract_kopie, std::move(resultaat), oordeel->score.resultaten));

    // A separate copy, because the same call also moves the whole score, which holds this list
    // too; moving both from one object would leave one of them without results.
    auto resultaten = oordeel->score.resultaten;
    sessie.sla_resultaten_op(
        {std::move(resultaten), std::move(oordeel->documentcontroles),
         std::move(punten).value_or(std::vector<scan_engine_qs::Aandachtspunt>{})},
        std::move(oordeel->score));
    sessie.sla_benchmark_op(scan_start, oordeel->evaluatie_start, oordeel->evaluatie_eind,
                            scoring_eind, std::move(contract_kopie));
    return antwoord;
}

// Gives JSON null when the session cannot be read, holds no assessment, or holds one without a
// result or without its rule results.
nlohmann::ordered_json bewaard_resultaat(const AppHandle& app, const ScanSessie& sessie) {
    const auto huidige = sessie.beoordeling.lees();
    if (!huidige || !*huidige || !(*huidige)->beoordeling.resultaat ||
        !(*huidige)->beoordeling.resultaat->regels) {
        return nullptr;
    }
    const auto& resultaat = *(*huidige)->beoordeling.resultaat;
    const auto resource_dir = app.resource_dir();
    // A missing resource directory or unreadable ruleset costs only the texts; the stored scores
    // are still shown.
    auto antwoord = antwoord_van(
        resultaat,
        resource_dir ? ruleset_of_leeg(*resource_dir / velmo::configuratie::ruleset_bestand)
                     : scan_engine_qs::Ruleset{},
        "bij deze scan niet bepaald");
    antwoord["datum"] = resultaat.uitslag.datum;
    return antwoord;
}

// The task keeps references to app and sessie, so both must outlive it; the input and the callback
// are moved in, which is why the lambda is mutable.
void start_scan_taak(util::TaakPool& pool, AppHandle& app, ScanSessie& sessie,
                     ScanCommandInvoer invoer, ScanAfhandeling klaar) {
    pool.voeg_toe([&app, &sessie, invoer = std::move(invoer), klaar = std::move(klaar)]() mutable {
        CommandUitkomst<nlohmann::ordered_json> antwoord;
        try {
            antwoord = voer_scan_uit_command(app, sessie, std::move(invoer));
        } catch (...) {
            // Catches what is thrown outside the assessment's own try block, such as while
            // building the answer, so klaar is still called.
            antwoord = taak_onderbroken(std::current_exception());
        }
        // Outside the try, so an exception from klaar itself is not mistaken for a failed scan.
        klaar(std::move(antwoord));
    });
}

}  // namespace velmo_quickscan
