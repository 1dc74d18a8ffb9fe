#include "scan_engine_qs/engine.hpp"

#include <cstdio>
#include <vector>

#include "scan_engine_qs/toepasselijkheid.hpp"
#include "scan_engine_qs/evaluator.hpp"
#include "scan_engine_qs/loader.hpp"

namespace scan_engine_qs {

namespace {

bool geldt_in(ScanModusFilter filter, ScanModus modus) {
    return modus == ScanModus::QuickScanMetDocumentcontrole ||
           filter != ScanModusFilter::QuickScanMetDocumentcontroleAlleen;
}

RegelResultaat resultaat_van(const Regel& regel, RegelStatus status) {
    return {regel.titel, regel.rule_id,       regel.artikel,
            status,      regel.risico_niveau, regel.boete_categorie};
}

// Seconds with exactly three decimals, rounded half up.
std::string seconden_tekst(std::chrono::nanoseconds duur) {
    const auto milliseconden = (duur.count() + 500'000) / 1'000'000;
    auto decimalen = std::to_string(milliseconden % 1000);
    decimalen.insert(0, 3 - decimalen.size(), '0');
    return std::to_string(milliseconden / 1000) + "." + decimalen;
}

}  // namespace

std::string metriekregel(std::chrono::nanoseconds duur, std::uint64_t totaal,
                         std::uint64_t veldregels, std::uint64_t documentregels, ScanModus modus) {
    return "[SCAN-METRICS] doorlooptijd_seconden=" + seconden_tekst(duur) +
           " totaal_regels=" + std::to_string(totaal) +
           " veldregels=" + std::to_string(veldregels) +
           " documentregels=" + std::to_string(documentregels) +
           " scan_modus=" + std::string{tekst(modus)} + "\n";
}

ScanUitkomst<EngineUitvoer> voer_scan_uit(EngineInvoer invoer) {
    invoer.invoercontract = als_van_toepassing(std::move(invoer.invoercontract));
    auto ruleset = laad_ruleset(invoer.ruleset_pad);
    if (!ruleset) {
        return std::unexpected(std::move(ruleset.error()));
    }
    const auto parameters = laad_parameters(invoer.parameters_pad);
    if (!parameters) {
        return std::unexpected(parameters.error());
    }

    EngineUitvoer uitvoer;
    uitvoer.evaluatie_start = std::chrono::steady_clock::now();
    auto& van_toepassing = ruleset->regels;
    std::erase_if(van_toepassing, [&](const Regel& regel) {
        return !geldt_in(regel.scan_modus, invoer.scan_modus);
    });
    const auto totaal = static_cast<std::uint64_t>(van_toepassing.size());
    const auto metrieken_start = std::chrono::steady_clock::now();
    std::uint64_t veldregels = 0;
    std::uint64_t documentregels = 0;

    std::uint64_t verwerkt = 0;
    for (const Regel& regel : van_toepassing) {
        if (invoer.stop_vlag && invoer.stop_vlag->load(std::memory_order_relaxed)) {
            return std::unexpected(ScanFout{ScanFout::Soort::Geannuleerd, {}});
        }
        if (!regel.vereist_document_type) {
            const auto waar = evalueer_check(regel.check, invoer.invoercontract, *parameters);
            if (!waar) {
                return std::unexpected(waar.error());
            }
            uitvoer.resultaten.push_back(
                resultaat_van(regel, *waar ? RegelStatus::Goed : regel.status_bij_falen));
            ++veldregels;
        } else {
            const auto document =
                zoek_document(invoer.invoercontract, *regel.vereist_document_type);
            auto controle =
                controleer_document(document.bestandspad, document.bestandsnaam, regel.rule_id);
            if (!controle) {
                return std::unexpected(std::move(controle.error()));
            }
            controle->document_type = *regel.vereist_document_type;
            uitvoer.resultaten.push_back(resultaat_van(regel, controle->status));
            uitvoer.documentcontroles.push_back(std::move(*controle));
            ++documentregels;
        }
        ++verwerkt;
        if (invoer.voortgang) {
            invoer.voortgang(verwerkt, totaal);
        }
    }

    uitvoer.evaluatie_eind = std::chrono::steady_clock::now();
    const auto regel = metriekregel(uitvoer.evaluatie_eind - metrieken_start, totaal, veldregels,
                                    documentregels, invoer.scan_modus);
    // One write, so the line is not interleaved with other output.
    std::fwrite(regel.data(), 1, regel.size(), stderr);
    std::fflush(stderr);
    return uitvoer;
}

}  // namespace scan_engine_qs
