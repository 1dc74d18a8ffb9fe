/*
 * Runs the scan and writes its outcome as a PDF report. The target path is taken out of the
 * arguments first, the remaining arguments prepare the scan, and the target is then compared with
 * the files that scan reads. Data the report needs from the scan input is copied before draai_scan
 * takes that input over. The report's path goes to standard output once the report is made.
 */
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "eigen_opties.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "scan_uitvoering.hpp"
#include "subcommands.hpp"
#include "util/bestand.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/resource_dir.hpp"

namespace cli {

namespace {

// The report would replace a file the scan reads (INVOER, an option's file, the ruleset, the
// parameters, the points or a listed document) or land among the program's own data. Why, if so.
std::optional<std::string> eigen_invoer(const Doelbestand& doel,
                                        const velmo_quickscan::OordeelInvoer& oordeel) {
    auto gelezen = velmo_quickscan::gelezen_bestanden(oordeel);
    // The remaining arguments go in as candidate paths, option names and values alike, so INVOER
    // and option files are covered without parsing them again.
    gelezen.insert(gelezen.end(), doel.scan_argumenten.begin(), doel.scan_argumenten.end());
    return weigering_doelbestand("--pdf", doel.pad, gelezen);
}

}  // namespace

int rapport_subcommand(Argumenten argumenten) {
    auto doel = neem_doelbestand(argumenten, "--pdf");
    if (!doel) {
        std::cerr << "velmo_quickscan_cli rapport: " << doel.error()
                  << "\ngebruik: velmo_quickscan_cli " << rapport_gebruik << '\n';
        return gebruiksfout;
    }
    auto scan_invoer = bereid_scan_voor("rapport", rapport_gebruik, doel->scan_argumenten);
    if (!scan_invoer) {
        return scan_invoer.error();
    }
    // Needs the prepared input to know which files are read, yet comes before the engine runs, so
    // a refused target costs no scan.
    if (const auto weigering = eigen_invoer(*doel, *scan_invoer)) {
        std::cerr << "velmo_quickscan_cli rapport: " << *weigering << '\n';
        return gebruiksfout;
    }
    // Read before the engine takes the contract over.
    auto velden = scan_engine_qs::lees_contract_velden(scan_invoer->scan.invoercontract);
    const velmo_quickscan::RapportCommandInvoer invoer{
        .organisatie_naam = std::move(velden.organisatie_naam),
        .kvk_nummer = std::move(velden.kvk_nummer),
        .rapport_pad = doel->pad,
        .scan_id = std::move(velden.scan_id),
        .scan_modus = std::string(scan_engine_qs::contract_code(scan_invoer->scan.scan_modus)),
    };
    // Copies, not references: scan_invoer is moved into draai_scan below, and the report still
    // needs both afterwards.
    const auto ruleset = scan_invoer->scan.ruleset_pad;
    const nlohmann::json contract = scan_invoer->scan.invoercontract;
    const auto resource_dir = velmo_quickscan::vind_resource_dir();
    // Without a data directory the report goes on with an empty sector set; this lookup does not
    // fail the command.
    const auto sectoren = resource_dir ? velmo_quickscan::sectoren_of_melding(*resource_dir)
                                       : velmo_quickscan::Sectoren{};
    auto oordeel = draai_scan("rapport", std::move(*scan_invoer));
    if (!oordeel) {
        return oordeel.error();
    }
    // A copy, because the whole score, its results included, is moved into maak_rapport as well.
    auto regels = oordeel->score.resultaten;
    velmo_quickscan::ScanResultaten resultaten{
        std::move(regels), std::move(oordeel->documentcontroles),
        std::move(oordeel->aandachtspunten).value_or(std::vector<scan_engine_qs::Aandachtspunt>{})};
    // Scripts rely on the exact name, so an existing file is replaced.
    const auto gemaakt = velmo_quickscan::maak_rapport(
        invoer, std::move(resultaten), std::move(oordeel->score), ruleset, contract, sectoren,
        velmo_quickscan::BestaandBestand::Vervangen);
    if (!gemaakt) {
        std::cerr << velmo_quickscan::tekstvorm(gemaakt.error()) << '\n';
        return rapport_mislukt;
    }
    std::cout << invoer.rapport_pad << '\n';
    // A path that cannot be printed counts as failure, even though the PDF has been made by then.
    return std::cout.flush() ? gelukt : rapport_mislukt;
}

}  // namespace cli
