/*
 * Fills and empties the slots of one scan session: reset clears them for a new run, and the two
 * store methods put in the results and, separately, the measured times with their input contract.
 * Each slot is set by its own call, so a group is not replaced in a single step.
 */
#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

void ScanSessie::reset() {
    // Without this, a stop requested during an earlier scan would still stand for the next one.
    stop_verzocht.store(false);
    resultaten.zet(std::nullopt);
    scorer_uitvoer.zet(std::nullopt);
    scan_start.zet(std::nullopt);
    evaluatie_start.zet(std::nullopt);
    evaluatie_eind.zet(std::nullopt);
    scoring_eind.zet(std::nullopt);
    invoercontract.zet(std::nullopt);
}

void ScanSessie::sla_resultaten_op(ScanResultaten nieuwe_resultaten,
                                   risk_scorer::ScorerUitvoer nieuwe_scorer_uitvoer) {
    resultaten.zet(std::move(nieuwe_resultaten));
    scorer_uitvoer.zet(std::move(nieuwe_scorer_uitvoer));
}

void ScanSessie::sla_benchmark_op(Meetpunt nieuwe_scan_start, Meetpunt nieuwe_evaluatie_start,
                                  Meetpunt nieuwe_evaluatie_eind, Meetpunt nieuwe_scoring_eind,
                                  nlohmann::json nieuw_invoercontract) {
    scan_start.zet(nieuwe_scan_start);
    evaluatie_start.zet(nieuwe_evaluatie_start);
    evaluatie_eind.zet(nieuwe_evaluatie_eind);
    scoring_eind.zet(nieuwe_scoring_eind);
    invoercontract.zet(std::move(nieuw_invoercontract));
}

}  // namespace velmo_quickscan
