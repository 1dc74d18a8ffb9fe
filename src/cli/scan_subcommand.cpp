#include <algorithm>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli/invoer.hpp"
#include "cli/json_uitvoer.hpp"
#include "cli/scan_uitvoering.hpp"
#include "cli/subcommandos.hpp"
#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/engine.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/aandachtspunten_bepalen.hpp"
#include "velmo_quickscan/json_vorm.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace cli {

namespace {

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
    std::optional<std::string_view> invoer;
    bool alleen_operanden = false;
    for (std::size_t i = 0; i < argumenten.size(); ++i) {
        const auto argument = argumenten[i];
        const bool is_optie = !alleen_operanden && argument.starts_with("--");
        if (!is_optie) {
            if (invoer) {
                return fout("meer dan één INVOER opgegeven");
            }
            invoer = argument;
            continue;
        }
        if (argument == "--") {
            alleen_operanden = true;
            continue;
        }
        if (argument != "--ruleset" && argument != "--parameters" && argument != "--modus") {
            return fout("onbekende optie: " + std::string{argument});
        }
        if (i + 1 == argumenten.size()) {
            return fout("optie " + std::string{argument} + " mist een waarde");
        }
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

int meld(std::string_view subcommando, int status, const std::string& bericht) {
    std::cerr << "velmo_quickscan_cli " << subcommando << ": " << bericht << '\n';
    return status;
}

}  // namespace

std::expected<scan_engine_qs::EngineInvoer, int> bereid_scan_voor(std::string_view subcommando,
                                                                  std::string_view gebruik,
                                                                  Argumenten argumenten) {
    const auto weiger = [&](int status, const std::string& bericht) {
        return std::unexpected(meld(subcommando, status, bericht));
    };
    auto opties = lees_opties(argumenten);
    if (!opties) {
        return weiger(gebruiksfout,
                      opties.error() + "\ngebruik: velmo_quickscan_cli " + std::string{gebruik});
    }
    auto contract = lees_contract(opties->invoer);
    if (!contract) {
        return weiger(gebruiksfout, contract.error());
    }
    // Only look for the installed files when one of them is needed.
    if (!opties->ruleset || !opties->parameters) {
        const auto map = velmo_quickscan::vind_resource_dir();
        if (!map) {
            return weiger(gebruiksfout, "geïnstalleerde regelset niet gevonden: " + map.error());
        }
        opties->ruleset = opties->ruleset.value_or(*map / velmo::configuratie::ruleset_bestand);
        opties->parameters =
            opties->parameters.value_or(*map / velmo::configuratie::parameters_bestand);
    }
    const auto modus = opties->modus.value_or(
        scan_engine_qs::scan_modus_van(scan_engine_qs::lees_contract_velden(*contract)));
    return scan_engine_qs::EngineInvoer{
        *opties->ruleset, *opties->parameters, std::move(*contract), {}, {}, modus};
}

AandachtspuntenUitkomst aandachtspunten_voor(const nlohmann::json& contract) {
    const auto map = velmo_quickscan::vind_resource_dir();
    if (!map) {
        return std::unexpected(map.error());
    }
    return velmo_quickscan::bepaal_geinstalleerde_aandachtspunten(*map, contract);
}

std::optional<std::vector<scan_engine_qs::Aandachtspunt>> aandachtspunten_of_melding(
    std::string_view subcommando, AandachtspuntenUitkomst punten) {
    if (punten) {
        return std::move(*punten);
    }
    auto reden = std::move(punten.error());
    std::ranges::replace(reden, '\n', ' ');
    meld(subcommando, gelukt, "aandachtspunten niet bepaald: " + reden);
    return std::nullopt;
}

std::expected<scan_engine_qs::EngineUitvoer, int> draai_scan(scan_engine_qs::EngineInvoer invoer) {
    auto uitvoer = scan_engine_qs::voer_scan_uit(std::move(invoer));
    if (!uitvoer) {
        std::cerr << scan_engine_qs::tekstvorm(uitvoer.error()) << '\n';
        return std::unexpected(scan_mislukt);
    }
    return std::move(*uitvoer);
}

int scan_subcommando(Argumenten argumenten) {
    auto invoer = bereid_scan_voor("scan",
                                   "scan [--ruleset PAD] [--parameters PAD] "
                                   "[--modus quick_scan|quick_scan_met_documentcontrole] INVOER",
                                   argumenten);
    if (!invoer) {
        return invoer.error();
    }
    // Worked out before the contract goes to the engine, which takes it over; shown only after
    // a successful scan.
    auto aandachtspunten = aandachtspunten_voor(invoer->invoercontract);
    auto uitvoer = draai_scan(std::move(*invoer));
    if (!uitvoer) {
        return uitvoer.error();
    }
    const auto score = risk_scorer::bereken_score(std::move(uitvoer->resultaten));
    auto json = scan_uitvoer(score.resultaten, uitvoer->documentcontroles, score.risico_score);
    const auto punten = aandachtspunten_of_melding("scan", std::move(aandachtspunten));
    json["aandachtspunten"] =
        punten ? velmo_quickscan::aandachtspunten_json(*punten) : nlohmann::ordered_json(nullptr);
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    if (!std::cout.flush()) {
        return meld("scan", scan_mislukt, "standaarduitvoer kan niet worden geschreven");
    }
    return gelukt;
}

}  // namespace cli
