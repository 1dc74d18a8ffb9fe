#include "velmo_quickscan/commands/scan_command.hpp"

#include <exception>
#include <memory>

#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/engine.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/aandachtspunten_bepalen.hpp"
#include "velmo_quickscan/commands/argumenten.hpp"
#include "velmo_quickscan/commands/beoordeling_command.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/json_vorm.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace velmo_quickscan {

namespace {

// Turns whatever aborted the job into its answer.
std::unexpected<CommandFout> taak_onderbroken(const std::exception_ptr& fout) {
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

nlohmann::ordered_json score_samenvatting(const risk_scorer::RisicoScore& score) {
    nlohmann::ordered_json samenvatting;
    samenvatting["compliance_percentage"] = score.compliance_percentage;
    samenvatting["score_klasse"] = risk_scorer::tekst(score.score_klasse);
    samenvatting["hoog"] = score.hoog;
    samenvatting["midden"] = score.midden;
    samenvatting["laag"] = score.laag;
    return samenvatting;
}

// Every scored result with its texts. The engine has read the ruleset already; should it have
// changed since, the results stand without their texts.
nlohmann::ordered_json resultaten_json(
    const std::vector<scan_engine_qs::RegelResultaat>& resultaten,
    const std::filesystem::path& ruleset_pad,
    const std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel) {
    const auto ruleset = scan_engine_qs::laad_ruleset(ruleset_pad);
    const auto toelichtingen =
        toelichtingen_van(ruleset ? *ruleset : scan_engine_qs::Ruleset{},
                          oordeel ? oordeel->punten : std::vector<scan_engine_qs::Aandachtspunt>{});
    auto uit = nlohmann::ordered_json::array();
    for (const auto& resultaat : resultaten) {
        const auto tekst = toelichtingen.find(resultaat.rule_id);
        uit.push_back(
            naar_json(resultaat, tekst == toelichtingen.end() ? Bevindingtekst{} : tekst->second));
    }
    return uit;
}

// The score, every result, the attention points (or null and why not) and the checked
// documents.
nlohmann::ordered_json antwoord_van(
    const risk_scorer::RisicoScore& score, nlohmann::ordered_json resultaten,
    const std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>& oordeel,
    const std::vector<scan_engine_qs::DocumentcontroleResultaat>& documentcontroles) {
    nlohmann::ordered_json antwoord;
    antwoord["scorer_uitvoer"] = score_samenvatting(score);
    antwoord["resultaten"] = std::move(resultaten);
    if (oordeel) {
        antwoord["aandachtspunten"] = aandachtspunten_json(oordeel->punten);
    } else {
        antwoord["aandachtspunten"] = nullptr;
        antwoord["aandachtspunten_fout"] = oordeel.error();
    }
    antwoord["documentcontroles"] = documentcontroles_json(documentcontroles);
    return antwoord;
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
        return std::unexpected(argumentfout(
            "invoer", scan_command_naam,
            std::string("'invoercontract' is geen JSON-object maar ") + contract->type_name()));
    }
    if (is_te_diep(*contract)) {
        return std::unexpected(argumentfout(
            "invoer", scan_command_naam,
            "'invoercontract' is dieper genest dan " + std::to_string(max_nesting) + " niveaus"));
    }
    return ScanCommandInvoer{*contract};
}

void stop_scan(ScanSessie& sessie) {
    sessie.stop_verzocht.store(true);
}

CommandUitkomst<nlohmann::ordered_json> voer_scan_uit_command(AppHandle& app, ScanSessie& sessie,
                                                              ScanCommandInvoer invoer) {
    const Meetpunt scan_start = std::chrono::steady_clock::now();
    sessie.reset();

    scan_engine_qs::EngineInvoer engine_invoer;
    // The session outlives the scan, so the engine reads its stop request itself, also while it
    // hashes a document.
    engine_invoer.stop_vlag =
        std::shared_ptr<std::atomic<bool>>(std::shared_ptr<void>{}, &sessie.stop_verzocht);
    // A page that misses an event is no reason to abandon the scan.
    engine_invoer.voortgang = [&app](std::uint64_t verwerkt, std::uint64_t totaal) {
        (void)app.emit(voortgang_event,
                       nlohmann::ordered_json{{"verwerkt", verwerkt}, {"totaal", totaal}});
    };

    const auto resource_dir = app.resource_dir();
    if (!resource_dir) {
        return command_fout(CommandFoutSoort::ResourceMapOntbreekt, resource_dir.error());
    }
    nlohmann::json contract_kopie = invoer.invoercontract;
    const auto ruleset_pad = *resource_dir / velmo::configuratie::ruleset_bestand;
    engine_invoer.ruleset_pad = ruleset_pad;
    engine_invoer.parameters_pad = *resource_dir / velmo::configuratie::parameters_bestand;
    engine_invoer.scan_modus =
        scan_engine_qs::scan_modus_van(scan_engine_qs::lees_contract_velden(invoer.invoercontract));
    engine_invoer.invoercontract = std::move(invoer.invoercontract);

    scan_engine_qs::ScanUitkomst<scan_engine_qs::EngineUitvoer> uitkomst;
    try {
        uitkomst = scan_engine_qs::voer_scan_uit(std::move(engine_invoer));
    } catch (...) {
        return taak_onderbroken(std::current_exception());
    }
    if (sessie.stop_verzocht.load()) {
        return command_fout(CommandFoutSoort::ScanGeannuleerd);
    }
    if (!uitkomst) {
        return command_fout(CommandFoutSoort::ScanMislukt,
                            scan_engine_qs::tekstvorm(uitkomst.error()));
    }

    // A points file that cannot be used leaves the rules' score standing.
    auto oordeel = beoordeel_geinstalleerde_aandachtspunten(*resource_dir, contract_kopie);
    auto resultaten = met_getelde_punten(std::move(uitkomst->resultaten), oordeel);
    auto scorer_uitvoer = risk_scorer::bereken_score(resultaten);
    const Meetpunt scoring_eind = std::chrono::steady_clock::now();
    auto antwoord =
        antwoord_van(scorer_uitvoer.risico_score, resultaten_json(resultaten, ruleset_pad, oordeel),
                     oordeel, uitkomst->documentcontroles);
    antwoord.update(leg_scan_vast(
        sessie, contract_kopie,
        maak_resultaat(
            util::schrijf_rfc3339_utc(util::moment_van(std::chrono::system_clock::now())),
            scorer_uitvoer, uitkomst->documentcontroles,
            oordeel ? std::optional{oordeel->punten} : std::nullopt),
        resultaten));

    sessie.sla_resultaten_op(
        {std::move(resultaten), std::move(uitkomst->documentcontroles),
         oordeel ? std::move(oordeel->punten) : std::vector<scan_engine_qs::Aandachtspunt>{}},
        std::move(scorer_uitvoer));
    sessie.sla_benchmark_op(scan_start, uitkomst->evaluatie_start, uitkomst->evaluatie_eind,
                            scoring_eind, std::move(contract_kopie));
    return antwoord;
}

void start_scan_taak(util::TaakPool& pool, AppHandle& app, ScanSessie& sessie,
                     ScanCommandInvoer invoer, ScanAfhandeling klaar) {
    pool.voeg_toe([&app, &sessie, invoer = std::move(invoer), klaar = std::move(klaar)]() mutable {
        CommandUitkomst<nlohmann::ordered_json> antwoord;
        try {
            antwoord = voer_scan_uit_command(app, sessie, std::move(invoer));
        } catch (...) {
            antwoord = taak_onderbroken(std::current_exception());
        }
        klaar(std::move(antwoord));
    });
}

}  // namespace velmo_quickscan
