#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <expected>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"
#include "risk_scorer/types.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"
#include "scan_engine_qs/types.hpp"

namespace velmo_quickscan {

// A point on the steady clock for measuring durations; a calendar moment is util::Moment.
using Meetpunt = std::chrono::steady_clock::time_point;

// A slot whose lock was abandoned by an exception: its content can no longer be trusted.
struct SlotMislukt {
    bool operator==(const SlotMislukt&) const = default;
};

// One lock-protected value that may be absent. An exception that leaves `wijzig` or `lees`
// while the lock is held marks the slot failed for good; writers then skip it and readers
// are told.
template <class T>
class Slot {
  public:
    // Runs `werk` on the stored value under the lock, unless the slot has failed.
    template <class F>
    void wijzig(F&& werk) {
        Bewaker bewaker(*this);
        if (!mislukt_) {
            std::forward<F>(werk)(waarde_);
        }
    }

    // A copy taken under the lock.
    std::expected<std::optional<T>, SlotMislukt> lees() const {
        Bewaker bewaker(*this);
        if (mislukt_) {
            return std::unexpected(SlotMislukt{});
        }
        return waarde_;
    }

    void zet(std::optional<T> nieuw) {
        wijzig([&](std::optional<T>& waarde) { waarde = std::move(nieuw); });
    }

  private:
    class Bewaker {
      public:
        explicit Bewaker(const Slot& slot)
            : slot_(slot), slot_lock_(slot.mutex_), bij_start_(std::uncaught_exceptions()) {}
        ~Bewaker() {
            if (std::uncaught_exceptions() > bij_start_) {
                slot_.mislukt_ = true;
            }
        }
        Bewaker(const Bewaker&) = delete;
        Bewaker& operator=(const Bewaker&) = delete;

      private:
        const Slot& slot_;
        std::lock_guard<std::mutex> slot_lock_;
        int bij_start_;
    };

    mutable std::mutex mutex_;
    mutable bool mislukt_ = false;
    std::optional<T> waarde_;
};

// What a report needs of one scan besides its score, kept together so it is written under one
// lock: the rule results, the document checks (evidence of an extended scan) and the attention
// points that applied (empty when they could not be determined).
struct ScanResultaten {
    std::vector<scan_engine_qs::RegelResultaat> regels;
    std::vector<scan_engine_qs::DocumentcontroleResultaat> documentcontroles;
    std::vector<scan_engine_qs::Aandachtspunt> aandachtspunten;

    bool operator==(const ScanResultaten&) const = default;
};

// The assessment in the window and the file it was opened from or saved to, if any; kept under
// one lock so a scan never records into the file of another assessment.
struct HuidigeBeoordeling {
    Beoordeling beoordeling;
    std::optional<std::filesystem::path> pad;

    bool operator==(const HuidigeBeoordeling&) const = default;
};

// The state kept between command calls: the last successful scan, its timings and contract,
// the last report written, the assessment and the stop request. Nine independent locks; no code
// path holds two at once.
struct ScanSessie {
    Slot<ScanResultaten> resultaten;
    Slot<risk_scorer::ScorerUitvoer> scorer_uitvoer;
    Slot<Meetpunt> scan_start;
    Slot<Meetpunt> evaluatie_start;
    Slot<Meetpunt> evaluatie_eind;
    Slot<Meetpunt> scoring_eind;
    Slot<nlohmann::json> invoercontract;
    // Written by the report command; the only file open_rapport opens. A new scan keeps it.
    Slot<std::filesystem::path> laatste_rapport;
    // Outlives scans: reset() leaves it, a new assessment clears it.
    Slot<HuidigeBeoordeling> beoordeling;
    std::atomic<bool> stop_verzocht{false};

    // Clears the scan and the stop request.
    void reset();
    void sla_resultaten_op(ScanResultaten nieuwe_resultaten,
                           risk_scorer::ScorerUitvoer nieuwe_scorer_uitvoer);
    void sla_benchmark_op(Meetpunt nieuwe_scan_start, Meetpunt nieuwe_evaluatie_start,
                          Meetpunt nieuwe_evaluatie_eind, Meetpunt nieuwe_scoring_eind,
                          nlohmann::json nieuw_invoercontract);
};

}  // namespace velmo_quickscan
