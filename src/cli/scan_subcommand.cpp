/*
 * Runs the scan subcommand and defines the steps it is built from: reading options and INVOER into
 * engine input, judging attention points and running the engine. Dossier options are taken out
 * first, because lees_opties refuses names it does not know. The attention points are judged while
 * the contract is still at hand, then join the engine's results for the score. Failures are
 * printed to standard error and travel on as an exit status. The JSON result reaches standard
 * output after any dossier work has succeeded.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "cli/dossier.hpp"
#include "cli/eigen_opties.hpp"
#include "cli/invoer.hpp"
#include "cli/json_uitvoer.hpp"
#include "cli/scan_uitvoering.hpp"
#include "cli/subcommands.hpp"
#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/engine.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/aandachtspunten_bepalen.hpp"
#include "velmo_quickscan/json_vorm.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace cli {

namespace {

// An empty optional means that the option was not given, which is also how a repeated option is
// noticed.
struct ScanOpties {
    std::optional<std::filesystem::path> ruleset;
    std::optional<std::filesystem::path> parameters;
    std::optional<scan_engine_qs::ScanModus> modus;
    std::string invoer;
};

std::unexpected<std::string> fout(std::string bericht) {
    return std::unexpected(std::move(bericht));
}

std::expected<scan_engine_qs::ScanModus, std::string> lees_modus(std::string_view tekst) {
    // Compares with the codes the contract itself uses, so the command line and the contract share
    // one spelling. A new mode has to be added to this list, and to the message below, before it
    // can be chosen here.
    for (const auto modus : {scan_engine_qs::ScanModus::QuickScan,
                             scan_engine_qs::ScanModus::QuickScanMetDocumentcontrole}) {
        if (tekst == scan_engine_qs::contract_code(modus)) {
            return modus;
        }
    }
    return fout("onbekende modus: " + std::string{tekst} +
                " (quick_scan of quick_scan_met_documentcontrole)");
}

std::expected<ScanOpties, std::string> lees_opties(Argumenten argumenten) {
    ScanOpties opties;
    // Optional rather than an empty string, so that an empty argument still counts as a given
    // INVOER and a second one is refused.
    std::optional<std::string_view> invoer;
    bool alleen_operanden = false;
    for (std::size_t i = 0; i < argumenten.size(); ++i) {
        const auto argument = argumenten[i];
        // A lone "-" does not start with "--", so it is taken as INVOER.
        const bool is_optie = !alleen_operanden && argument.starts_with("--");
        if (!is_optie) {
            if (invoer) {
                return fout("meer dan één INVOER opgegeven");
            }
            invoer = argument;
            continue;
        }
        if (argument == "--") {
            // From here on arguments are operands: in `-- --in.json` the second one is INVOER, not
            // an unknown option.
            alleen_operanden = true;
            continue;
        }
        if (std::ranges::find(scan_opties_met_waarde, argument) ==
            std::end(scan_opties_met_waarde)) {
            return fout("onbekende optie: " + std::string{argument});
        }
        // Must come before the `++i` below, which would otherwise read past the end of the
        // arguments.
        if (i + 1 == argumenten.size()) {
            return fout("optie " + std::string{argument} + " mist een waarde");
        }
        // The next argument is the value whatever it looks like: `--modus --ruleset` fails on the
        // unknown mode "--ruleset" and does not start a new option.
        const auto waarde = argumenten[++i];
        if (argument == "--modus") {
            if (opties.modus) {
                return fout("optie --modus staat er twee keer");
            }
            const auto modus = lees_modus(waarde);
            if (!modus) {
                return std::unexpected(modus.error());
            }
            opties.modus = *modus;
            continue;
        }
        auto& pad = argument == "--ruleset" ? opties.ruleset : opties.parameters;
        if (pad) {
            return fout("optie " + std::string{argument} + " staat er twee keer");
        }
        pad = std::filesystem::path{waarde};
    }
    if (!invoer) {
        return fout("INVOER ontbreekt (een pad, of - voor standaardinvoer)");
    }
    opties.invoer = *invoer;
    return opties;
}

int meld(std::string_view subcommand, int status, const std::string& bericht) {
    std::cerr << "velmo_quickscan_cli " << subcommand << ": " << bericht << '\n';
    return status;
}

}  // namespace

std::expected<scan_engine_qs::EngineInvoer, int> bereid_scan_voor(std::string_view subcommand,
                                                                  std::string_view gebruik,
                                                                  Argumenten argumenten) {
    // Prints the message and wraps the status as the error, so each refusal below is a single
    // return.
    const auto weiger = [&](int status, const std::string& bericht) {
        return std::unexpected(meld(subcommand, status, bericht));
    };
    auto opties = lees_opties(argumenten);
    if (!opties) {
        return weiger(gebruiksfout,
                      opties.error() + "\ngebruik: velmo_quickscan_cli " + std::string{gebruik});
    }
    auto contract = lees_contract(opties->invoer);
    if (contract) {
        contract = contract_uit_invoer(std::move(*contract), opties->invoer);
    }
    if (!contract) {
        return weiger(gebruiksfout, contract.error());
    }
    // Only look for the installed files when one of them is needed.
    if (!opties->ruleset || !opties->parameters) {
        const auto map = velmo_quickscan::vind_resource_dir();
        if (!map) {
            return weiger(gebruiksfout, "geïnstalleerde regelset niet gevonden: " + map.error());
        }
        // A path given by the user wins and the installed file fills just the gap: with `--ruleset
        // r.json` alone, the ruleset stays r.json and the parameters come from the data directory.
        // After this block both paths are set, which the dereferences in the return rely on.
        opties->ruleset = opties->ruleset.value_or(*map / velmo::configuratie::ruleset_bestand);
        opties->parameters =
            opties->parameters.value_or(*map / velmo::configuratie::parameters_bestand);
    }
    // --modus goes before the mode derived from the contract. The contract's fields are read in
    // either case, since value_or evaluates its argument, and this has to happen before the
    // contract is moved out below.
    const auto modus = opties->modus.value_or(
        scan_engine_qs::scan_modus_van(scan_engine_qs::lees_contract_velden(*contract)));
    return scan_engine_qs::EngineInvoer{
        *opties->ruleset, *opties->parameters, std::move(*contract), {}, {}, modus};
}

// A data directory that cannot be found becomes the error of the outcome, so the caller can go on
// without points.
AandachtspuntenUitkomst aandachtspunten_voor(const nlohmann::json& contract) {
    const auto map = velmo_quickscan::vind_resource_dir();
    if (!map) {
        return std::unexpected(map.error());
    }
    return velmo_quickscan::beoordeel_geinstalleerde_aandachtspunten(*map, contract);
}

// Reports why there are no points without failing the command: the status that meld returns is
// ignored. Line breaks in the reason become spaces to keep the message on one line.
void meld_als_onbepaald(std::string_view subcommand, const AandachtspuntenUitkomst& punten) {
    if (punten) {
        return;
    }
    auto reden = punten.error();
    std::ranges::replace(reden, '\n', ' ');
    meld(subcommand, gelukt, "aandachtspunten niet bepaald: " + reden);
}

// Prints the engine's error itself; a caller that gets a status back has nothing left to report.
std::expected<scan_engine_qs::EngineUitvoer, int> draai_scan(scan_engine_qs::EngineInvoer invoer) {
    auto uitvoer = scan_engine_qs::voer_scan_uit(std::move(invoer));
    if (!uitvoer) {
        std::cerr << scan_engine_qs::tekstvorm(uitvoer.error()) << '\n';
        return std::unexpected(scan_mislukt);
    }
    return std::move(*uitvoer);
}

namespace {

constexpr std::string_view scan_gebruik =
    "scan [--ruleset PAD] [--parameters PAD] [--modus quick_scan|quick_scan_met_documentcontrole] "
    "[--vorige DOSSIER.json] [--bewaar DOSSIER.json] INVOER";

}  // namespace

int scan_subcommand(Argumenten argumenten) {
    const auto eigen = neem_eigen_opties(argumenten, dossier_opties);
    if (!eigen) {
        return meld("scan", gebruiksfout,
                    eigen.error() + "\ngebruik: velmo_quickscan_cli " + std::string{scan_gebruik});
    }
    auto invoer = bereid_scan_voor("scan", scan_gebruik, eigen->scan_argumenten);
    if (!invoer) {
        return invoer.error();
    }
    // Opened before the engine runs, so a dossier that cannot be used is refused without a scan.
    // It reads the contract, which is still in place here.
    auto dossiers = open_dossiers(*eigen, invoer->invoercontract);
    if (!dossiers) {
        return meld("scan", gebruiksfout, dossiers.error());
    }
    // Taken once, before the scan, and used for the result that goes into the dossier.
    const auto datum =
        util::schrijf_rfc3339_utc(util::moment_van(std::chrono::system_clock::now()));
    // Worked out before the contract goes to the engine, which takes it over; shown only after
    // a successful scan.
    auto oordeel = aandachtspunten_voor(invoer->invoercontract);
    auto uitvoer = draai_scan(std::move(*invoer));
    if (!uitvoer) {
        return uitvoer.error();
    }
    // Has to come before the score: met_getelde_punten is given `oordeel`, and would otherwise not
    // see the points the engine itself found.
    velmo_quickscan::voeg_scanpunten_toe(oordeel, std::move(uitvoer->aandachtspunten));
    const auto score = risk_scorer::bereken_score(
        velmo_quickscan::met_getelde_punten(std::move(uitvoer->resultaten), oordeel));
    // The rule results come from the score, because those in `uitvoer` were moved away to compute
    // it.
    auto json = scan_uitvoer(score.resultaten, uitvoer->documentcontroles, score.risico_score);
    meld_als_onbepaald("scan", oordeel);
    // null says that the points could not be determined, which differs from a list that happens to
    // be empty.
    json["aandachtspunten"] = oordeel ? velmo_quickscan::aandachtspunten_json(oordeel->punten)
                                      : nlohmann::ordered_json(nullptr);
    if (dossiers->nodig()) {
        // Saved before anything is printed: a scan that could not be kept shows no result.
        auto punten = oordeel ? std::optional{oordeel->punten} : std::nullopt;
        // The document checks can be moved here because scan_uitvoer has already put them in the
        // JSON.
        auto afgerond = rond_dossiers_af(
            *dossiers,
            velmo_quickscan::maak_resultaat(datum, score, std::move(uitvoer->documentcontroles),
                                            std::move(punten)),
            json);
        if (!afgerond) {
            return meld("scan", scan_mislukt, afgerond.error());
        }
    }
    // Non-ASCII text is printed as it is, with two spaces of indentation. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default would throw and lose the whole result.
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // Flushing here brings a write error, such as a full disk, to light while the exit status can
    // still report it.
    if (!std::cout.flush()) {
        return meld("scan", scan_mislukt, "standaarduitvoer kan niet worden geschreven");
    }
    return gelukt;
}

}  // namespace cli
