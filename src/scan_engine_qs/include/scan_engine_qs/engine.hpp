#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/types.hpp"

namespace scan_engine_qs {

using Voortgang = std::function<void(std::uint64_t verwerkt, std::uint64_t totaal)>;

struct EngineInvoer {
    std::filesystem::path ruleset_pad;
    std::filesystem::path parameters_pad;
    nlohmann::json invoercontract;
    Voortgang voortgang;
    std::shared_ptr<std::atomic<bool>> stop_vlag;
    ScanModus scan_modus{ScanModus::QuickScan};
};

struct EngineUitvoer {
    std::vector<RegelResultaat> resultaten;
    std::vector<DocumentcontroleResultaat> documentcontroles;
    // The checked documents that are no longer current (informative).
    std::vector<Aandachtspunt> aandachtspunten;
    std::chrono::steady_clock::time_point evaluatie_start;
    std::chrono::steady_clock::time_point evaluatie_eind;
};

// "[SCAN-METRICS] doorlooptijd_seconden=0.042 totaal_regels=... scan_modus=QuickScan\n".
std::string metriekregel(std::chrono::nanoseconds duur, std::uint64_t totaal,
                         std::uint64_t veldregels, std::uint64_t documentregels, ScanModus modus);

// Runs one whole scan on the calling thread; writes the metrics line to stderr on success.
ScanUitkomst<EngineUitvoer> voer_scan_uit(EngineInvoer invoer);

}  // namespace scan_engine_qs
