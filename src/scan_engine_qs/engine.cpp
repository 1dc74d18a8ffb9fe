/*
 * Runs one scan: it loads the rules and parameters, drops the rules that do not belong to the scan
 * mode, and evaluates the rest in order. A rule with a required document type goes to the document
 * checks, any other to the check evaluator. Both give one result per rule, followed by a progress
 * call. After the loop the remaining documents are checked and tested for age, and a metrics line
 * goes to stderr. The first error or a raised stop flag ends the scan without partial output.
 */
#include "scan_engine_qs/engine.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#include "scan_engine_qs/documentactualiteit.hpp"
#include "scan_engine_qs/evaluator.hpp"
#include "scan_engine_qs/invoercontract.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "scan_engine_qs/toepasselijkheid.hpp"
#include "util/moment.hpp"

namespace scan_engine_qs {

namespace {

bool geldt_in(ScanModusFilter filter, ScanModus modus) {
    // The extended mode runs every rule; the quick scan leaves out just the rules marked for the
    // extended mode alone.
    return modus == ScanModus::QuickScanMetDocumentcontrole ||
           filter != ScanModusFilter::QuickScanMetDocumentcontroleAlleen;
}

RegelResultaat resultaat_van(const Regel& regel, RegelStatus status,
                             std::vector<std::string> betrokken_systemen = {},
                             std::string oorzaak_veld = {}) {
    return {regel.titel,
            regel.rule_id,
            regel.artikel,
            status,
            regel.risico_niveau,
            regel.boete_categorie,
            std::move(betrokken_systemen),
            std::move(oorzaak_veld)};
}

// The document checks of one run. The quick scan checks the document of each document rule.
// The extended scan keeps every listed document as evidence: each is checked once, in list
// order, whether a rule asks for its type or not; a rule's status comes from the first listed
// document of its type, and a rule whose type is not listed adds an entry of its own.
class Documentcontroles {
  public:
    Documentcontroles(ScanModus modus, const nlohmann::json& invoercontract,
                      const std::atomic<bool>* stop_vlag)
        : alle_documenten_{modus == ScanModus::QuickScanMetDocumentcontrole},
          stop_vlag_{stop_vlag} {
        if (alle_documenten_) {
            records_ = lees_contract_velden(invoercontract).documenten;
            // Kept the same length as records_: slot i holds the outcome of record i, and stays
            // empty until that record has been checked.
            per_record_.resize(records_.size());
        }
    }

    ScanUitkomst<RegelStatus> voor_regel(const Regel& regel, const nlohmann::json& invoercontract) {
        // The rule must have a document type; the caller tests this before calling.
        const auto& type = *regel.vereist_document_type;
        if (!alle_documenten_) {
            const auto document = zoek_document(invoercontract, type);
            return bewaar_los(
                controleer(document.bestandspad, document.bestandsnaam, regel.rule_id, type));
        }
        const auto record = std::ranges::find(records_, type, &DocumentRecord::document_type);
        if (record == records_.end()) {
            // An empty path makes the check return Verkeerd, so an unlisted type needs no separate
            // handling.
            return bewaar_los(controleer("", "", regel.rule_id, type));
        }
        auto& bewaard = per_record_[static_cast<std::size_t>(record - records_.begin())];
        // Checked on first use only, which avoids hashing the same file again. The entry keeps the
        // rule id of the first rule that asked.
        if (!bewaard) {
            auto controle =
                controleer(record->bestandspad, record->bestandsnaam, regel.rule_id, type);
            if (!controle) {
                return std::unexpected(std::move(controle.error()));
            }
            bewaard = std::move(*controle);
        }
        // A second rule for the same type shares the first one's entry.
        return bewaard->status;
    }

    // Checks the listed documents no rule asked for and gives all entries.
    ScanUitkomst<std::vector<DocumentcontroleResultaat>> sluit_af() && {
        std::vector<DocumentcontroleResultaat> alle;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (!per_record_[i]) {
                const auto& record = records_[i];
                auto controle =
                    controleer(record.bestandspad, record.bestandsnaam, "", record.document_type);
                if (!controle) {
                    return std::unexpected(std::move(controle.error()));
                }
                per_record_[i] = std::move(*controle);
            }
            alle.push_back(std::move(*per_record_[i]));
        }
        // Separate entries come after the listed documents, in the order of their rules.
        std::ranges::move(los_, std::back_inserter(alle));
        return alle;
    }

  private:
    ScanUitkomst<DocumentcontroleResultaat> controleer(const std::string& pad,
                                                       const std::string& bestandsnaam,
                                                       const std::string& rule_id,
                                                       const std::string& type) const {
        // The type is added here because the check itself works on a path and does not receive it.
        auto controle = controleer_document(pad, bestandsnaam, rule_id, stop_vlag_);
        if (controle) {
            controle->document_type = type;
        }
        return controle;
    }

    // Stores the entry and gives back its status; an error passes through and stores nothing.
    ScanUitkomst<RegelStatus> bewaar_los(ScanUitkomst<DocumentcontroleResultaat> controle) {
        if (!controle) {
            return std::unexpected(std::move(controle.error()));
        }
        los_.push_back(std::move(*controle));
        return los_.back().status;
    }

    bool alle_documenten_;
    const std::atomic<bool>* stop_vlag_;
    std::vector<DocumentRecord> records_;
    std::vector<std::optional<DocumentcontroleResultaat>> per_record_;
    // Entries of their own: every document rule of the quick scan, and in the extended scan
    // the rules whose type is not listed.
    std::vector<DocumentcontroleResultaat> los_;
};

// Seconds with exactly three decimals, rounded half up.
std::string seconden_tekst(std::chrono::nanoseconds duur) {
    // Adding half a millisecond before the whole division does the rounding: 2,004,500,000 ns
    // becomes 2005 ms. The duration must not be negative.
    const auto milliseconden = (duur.count() + 500'000) / 1'000'000;
    auto decimalen = std::to_string(milliseconden % 1000);
    // Restores the zeros that to_string drops: 2005 ms leaves "5", padded to "005", so the text is
    // "2.005" and not "2.5".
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
    // Done before anything reads the contract, so that field rules and document checks work on the
    // same adapted version.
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
    // Filtering comes before the total is taken, so progress runs up to the number of rules that
    // are really evaluated.
    std::erase_if(van_toepassing, [&](const Regel& regel) {
        return !geldt_in(regel.scan_modus, invoer.scan_modus);
    });
    const auto totaal = static_cast<std::uint64_t>(van_toepassing.size());
    // The duration in the metrics line starts here, after filtering, and is thus measured from a
    // slightly later point than evaluatie_start.
    const auto metrieken_start = std::chrono::steady_clock::now();
    std::uint64_t veldregels = 0;
    std::uint64_t documentregels = 0;

    // Holds a plain pointer to the stop flag; invoer owns the flag and outlives this object.
    // Without a flag the pointer is null and the document checks cannot be stopped.
    Documentcontroles documenten{invoer.scan_modus, invoer.invoercontract, invoer.stop_vlag.get()};
    std::uint64_t verwerkt = 0;
    for (const Regel& regel : van_toepassing) {
        // Looked at before each rule; during the hashing of a document the check watches the same
        // flag itself.
        if (invoer.stop_vlag && invoer.stop_vlag->load(std::memory_order_relaxed)) {
            return std::unexpected(ScanFout{ScanFout::Soort::Geannuleerd, {}});
        }
        if (!regel.vereist_document_type) {
            auto uitkomst =
                evalueer_check_met_systemen(regel.check, invoer.invoercontract, *parameters);
            if (!uitkomst) {
                return std::unexpected(uitkomst.error());
            }
            uitvoer.resultaten.push_back(resultaat_van(
                regel, uitkomst->waar ? RegelStatus::Goed : regel.status_bij_falen,
                std::move(uitkomst->betrokken_systemen), std::move(uitkomst->oorzaak_veld)));
            ++veldregels;
        } else {
            const auto status = documenten.voor_regel(regel, invoer.invoercontract);
            if (!status) {
                return std::unexpected(status.error());
            }
            // A document rule takes the status of the document check as it is; status_bij_falen
            // plays no part.
            uitvoer.resultaten.push_back(resultaat_van(regel, *status));
            ++documentregels;
        }
        ++verwerkt;
        // The callback is optional. It reports 1 up to the total, and the last call comes before
        // the documents no rule asked for are checked.
        if (invoer.voortgang) {
            invoer.voortgang(verwerkt, totaal);
        }
    }
    auto documentcontroles = std::move(documenten).sluit_af();
    if (!documentcontroles) {
        return std::unexpected(std::move(documentcontroles.error()));
    }
    // The age test reads the finished list, so it also covers documents that no rule asked for.
    uitvoer.documentcontroles = std::move(*documentcontroles);
    // Age is a matter of calendar time and needs the system clock; the durations use the steady
    // clock, which does not jump when the time is adjusted.
    uitvoer.aandachtspunten = verouderde_documenten(
        uitvoer.documentcontroles, *parameters, util::moment_van(std::chrono::system_clock::now()));

    uitvoer.evaluatie_eind = std::chrono::steady_clock::now();
    const auto regel = metriekregel(uitvoer.evaluatie_eind - metrieken_start, totaal, veldregels,
                                    documentregels, invoer.scan_modus);
    // One write, so the line is not interleaved with other output.
    std::fwrite(regel.data(), 1, regel.size(), stderr);
    std::fflush(stderr);
    return uitvoer;
}

}  // namespace scan_engine_qs
