#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/eigen_opties.hpp"
#include "cli/scan_uitvoering.hpp"
#include "cli/subcommands.hpp"
#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "util/bestand.hpp"
#include "velmo_quickscan/aandachtspunten_bepalen.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace cli {

namespace {

constexpr std::string_view gebruik =
    "rapport [--ruleset PAD] [--parameters PAD] "
    "[--modus quick_scan|quick_scan_met_documentcontrole] --pdf UIT.pdf INVOER";

struct Gesplitst {
    std::string pdf;
    std::vector<std::string_view> scan_argumenten;
};

std::expected<Gesplitst, std::string> neem_pdf_optie(Argumenten argumenten) {
    constexpr std::string_view pdf_optie[] = {"--pdf"};
    auto opties = neem_eigen_opties(argumenten, pdf_optie);
    if (!opties) {
        return std::unexpected(std::move(opties.error()));
    }
    const auto pdf = opties->waarden.find("--pdf");
    if (pdf == opties->waarden.end()) {
        return std::unexpected("optie --pdf ontbreekt");
    }
    // Before the scan: a path that can name no file costs no scan.
    if (auto bruikbaar = util::controleer_bestandspad(pdf->second); !bruikbaar) {
        return std::unexpected("--pdf: " + bruikbaar.error());
    }
    return Gesplitst{std::string{pdf->second}, std::move(opties->scan_argumenten)};
}

// The report would replace a file the scan reads (INVOER, an option's file, the ruleset or the
// parameters) or one of the installed files. The name of that file, if so.
std::optional<std::string> eigen_invoer(const Gesplitst& gesplitst,
                                        const scan_engine_qs::EngineInvoer& scan) {
    std::vector<std::filesystem::path> invoer{scan.ruleset_pad, scan.parameters_pad};
    invoer.insert(invoer.end(), gesplitst.scan_argumenten.begin(), gesplitst.scan_argumenten.end());
    if (const auto map = velmo_quickscan::vind_resource_dir()) {
        std::ranges::copy(velmo_quickscan::programmabestanden(*map), std::back_inserter(invoer));
    }
    for (const auto& pad : invoer) {
        std::error_code fout;
        if (std::filesystem::equivalent(gesplitst.pdf, pad, fout)) return pad.string();
    }
    return std::nullopt;
}

}  // namespace

int rapport_subcommand(Argumenten argumenten) {
    auto gesplitst = neem_pdf_optie(argumenten);
    if (!gesplitst) {
        std::cerr << "velmo_quickscan_cli rapport: " << gesplitst.error()
                  << "\ngebruik: velmo_quickscan_cli " << gebruik << '\n';
        return gebruiksfout;
    }
    auto scan_invoer = bereid_scan_voor("rapport", gebruik, gesplitst->scan_argumenten);
    if (!scan_invoer) {
        return scan_invoer.error();
    }
    if (const auto invoerbestand = eigen_invoer(*gesplitst, *scan_invoer)) {
        std::cerr << "velmo_quickscan_cli rapport: --pdf zou invoerbestand " << *invoerbestand
                  << " overschrijven\n";
        return gebruiksfout;
    }
    // Read, like the attention points, before the engine takes the contract over.
    auto velden = scan_engine_qs::lees_contract_velden(scan_invoer->invoercontract);
    const velmo_quickscan::RapportCommandInvoer invoer{
        .organisatie_naam = std::move(velden.organisatie_naam),
        .kvk_nummer = std::move(velden.kvk_nummer),
        .rapport_pad = gesplitst->pdf,
        .scan_id = std::move(velden.scan_id),
        .scan_modus = std::string(scan_engine_qs::contract_code(scan_invoer->scan_modus)),
    };
    const auto ruleset = scan_invoer->ruleset_pad;
    const nlohmann::json contract = scan_invoer->invoercontract;
    const auto resource_dir = velmo_quickscan::vind_resource_dir();
    const auto sectoren = resource_dir ? velmo_quickscan::sectoren_of_melding(*resource_dir)
                                       : velmo_quickscan::Sectoren{};
    auto oordeel = aandachtspunten_voor(scan_invoer->invoercontract);
    auto uitvoer = draai_scan(std::move(*scan_invoer));
    if (!uitvoer) {
        return uitvoer.error();
    }

    auto regels = velmo_quickscan::met_getelde_punten(std::move(uitvoer->resultaten), oordeel);
    auto score = risk_scorer::bereken_score(regels);
    meld_als_onbepaald("rapport", oordeel);
    velmo_quickscan::ScanResultaten resultaten{
        std::move(regels), std::move(uitvoer->documentcontroles),
        oordeel ? std::move(oordeel->punten) : std::vector<scan_engine_qs::Aandachtspunt>{}};
    // Scripts rely on the exact name, so an existing file is replaced.
    const auto gemaakt = velmo_quickscan::maak_rapport(
        invoer, std::move(resultaten), std::move(score), ruleset, contract, sectoren,
        velmo_quickscan::BestaandBestand::Vervangen);
    if (!gemaakt) {
        std::cerr << velmo_quickscan::tekstvorm(gemaakt.error()) << '\n';
        return rapport_mislukt;
    }
    std::cout << invoer.rapport_pad << '\n';
    return std::cout.flush() ? gelukt : rapport_mislukt;
}

}  // namespace cli
