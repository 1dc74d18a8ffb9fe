/*
 * Appends one JSON line with the phase durations and counts of a scan to a log.
 * schrijf_benchmark_log reads the scan's moments and contract from the session's slots, gets the
 * report's moments from its caller and turns pairs of them into milliseconds. A session that lacks
 * one of the five slot values gives no line and counts as success.
 */
#include "velmo_quickscan/commands/benchmark_log.hpp"

#include <cstdint>
#include <optional>
#include <system_error>

#include "scan_engine_qs/invoercontract.hpp"
#include "util/bestand.hpp"
#include "util/moment.hpp"
#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

namespace {

// Whole milliseconds from `van` to `tot`, truncated, never negative.
std::int64_t milliseconden(Meetpunt van, Meetpunt tot) {
    // Equal or reversed moments give 0; a span of 1.9 ms gives 1.
    if (tot <= van) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(tot - van).count();
}

// Folds two kinds of absence, a slot that gave no reading and a slot that holds no value, into one
// empty optional.
template <class T>
std::optional<T> aanwezig(const Slot<T>& slot) {
    auto lezing = slot.lees();
    return lezing ? std::move(*lezing) : std::nullopt;
}

}  // namespace

std::filesystem::path benchmark_log_pad() {
    return std::filesystem::path("/home") / velmo::configuratie::benchmark_account /
           "benchmark_testdata" / "benchmark_log.jsonl";
}

std::expected<void, std::string> schrijf_benchmark_log(const ScanSessie& sessie,
                                                       Meetpunt rapport_start,
                                                       Meetpunt rapport_eind,
                                                       const std::filesystem::path& log_pad) {
    const auto scan_start = aanwezig(sessie.scan_start);
    const auto evaluatie_start = aanwezig(sessie.evaluatie_start);
    const auto evaluatie_eind = aanwezig(sessie.evaluatie_eind);
    const auto scoring_eind = aanwezig(sessie.scoring_eind);
    const auto contract = aanwezig(sessie.invoercontract);
    if (!scan_start || !evaluatie_start || !evaluatie_eind || !scoring_eind || !contract) {
        return {};
    }

    auto velden = scan_engine_qs::lees_contract_velden(*contract);

    // nlohmann::json keeps its keys in byte order, which is the order the line needs.
    nlohmann::json regel;
    regel["aantal_dataopslag_items"] = velden.aantal_dataopslag_items;
    regel["aantal_documenten"] = velden.documenten.size();
    regel["fase_pdf_generatie_ms"] = milliseconden(rapport_start, rapport_eind);
    regel["fase_regelset_evaluatie_ms"] = milliseconden(*evaluatie_start, *evaluatie_eind);
    regel["fase_risicoscoring_ms"] = milliseconden(*evaluatie_eind, *scoring_eind);
    regel["fase_ruleset_laden_ms"] = milliseconden(*scan_start, *evaluatie_start);
    regel["scan_modus"] = std::move(velden.scan_modus);
    regel["tijdstip"] = util::schrijf_rfc3339_lokaal(std::chrono::system_clock::now());
    // Runs from the scan's start to the report's end, so time between scoring and the report
    // counts here but in none of the four phases; they need not add up to this total.
    regel["totaal_scan_ms"] = milliseconden(*scan_start, rapport_eind);

    // Whether the folder could be made shows in the open that follows.
    std::error_code genegeerd;
    std::filesystem::create_directories(log_pad.parent_path(), genegeerd);

    // Indent -1 keeps the record on one line. With the replace handler invalid UTF-8 becomes
    // U+FFFD, where the default handler would throw.
    return util::voeg_regel_toe(
        log_pad, regel.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace velmo_quickscan
