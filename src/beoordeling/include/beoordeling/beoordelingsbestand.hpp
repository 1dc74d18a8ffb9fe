#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "risk_scorer/types.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/document_check.hpp"

// The assessment file: one JSON document with the contract as the scan receives it, the page's
// own state, the latest result and every earlier scan. Saved by the window and by the CLI.
namespace velmo_quickscan {

inline constexpr std::string_view beoordeling_formaat = "velmo-quickscan-beoordeling";
// 2: a result may keep every rule's result (`regels`) and what its scan judged (`gescand`);
// files of version 1 read as before.
inline constexpr std::uint64_t beoordeling_formaatversie = 2;
// Far deeper than anything the program writes; keeps reading and writing off deep recursion.
inline constexpr std::size_t beoordeling_max_diepte = 64;
// Far above an assessment with years of scans; keeps the window's memory and the page's strings
// small. Larger files are neither read nor written.
inline constexpr std::uintmax_t beoordeling_max_grootte = std::uintmax_t{16} << 20;

// What a scan came to, as kept for every scan.
struct Scanuitslag {
    std::string datum;  // RFC 3339, UTC
    double compliance_percentage = 100.0;
    risk_scorer::ScoreKlasse score_klasse = risk_scorer::ScoreKlasse::Groen;
    std::uint64_t hoog = 0;
    std::uint64_t midden = 0;
    std::uint64_t laag = 0;

    bool operator==(const Scanuitslag&) const = default;
};

// A result that is not "goed", with the systems it concerns.
struct Bevinding {
    std::string rule_id;
    std::vector<std::string> betrokken_systemen;

    bool operator==(const Bevinding&) const = default;
};

// What a scan judged: its contract as `scaninvoer_van` gives it and the ruleset's version.
struct GescandeInvoer {
    nlohmann::json invoercontract;
    std::string ruleset_versie;

    bool operator==(const GescandeInvoer&) const = default;
};

struct BeoordelingResultaat {
    Scanuitslag uitslag;
    std::vector<Bevinding> bevindingen;
    // Nothing when they could not be determined at the time of the scan.
    std::optional<std::vector<scan_engine_qs::Aandachtspunt>> aandachtspunten;
    std::vector<scan_engine_qs::DocumentcontroleResultaat> documentcontroles;
    // Every rule's result as scored (the findings above among them), so the result can be shown
    // again; nothing in files written before they were kept.
    std::optional<std::vector<scan_engine_qs::RegelResultaat>> regels{};
    // Kept by the window's scans; nothing for the CLI's and for files written before.
    std::optional<GescandeInvoer> gescand{};

    bool operator==(const BeoordelingResultaat&) const = default;
};

// An earlier scan in the history: its outcome and the ids of its findings.
struct EerdereScan {
    Scanuitslag uitslag;
    std::vector<std::string> bevindingen;

    bool operator==(const EerdereScan&) const = default;
};

struct Beoordeling {
    nlohmann::json invoercontract = nlohmann::json::object();
    // Owned by the page and kept as it is; always an object when present.
    std::optional<nlohmann::json> paginastatus;
    std::optional<BeoordelingResultaat> resultaat;
    std::vector<EerdereScan> geschiedenis;  // oldest first

    bool operator==(const Beoordeling&) const = default;
};

// A JSON object that says it is an assessment file (it may still be damaged or too new).
bool is_beoordeling(const nlohmann::json& document);

// Reads and checks a whole assessment. The error is a sentence for the user: "geen
// beoordelingsbestand van Velmo Quickscan", "gemaakt met een nieuwere versie (formaatversie N)"
// or "beschadigd: " and the place and kind of the damage.
std::expected<Beoordeling, std::string> lees_beoordeling(std::string_view tekst);
std::expected<Beoordeling, std::string> beoordeling_uit_json(const nlohmann::json& document);

// The file at `pad`; errors as above, after the path and ": ".
std::expected<Beoordeling, std::string> lees_beoordelingsbestand(const std::filesystem::path& pad);

// The file's JSON form, keys in their fixed order.
nlohmann::ordered_json naar_json(const Beoordeling& beoordeling);

// Replaces the file as one step (util::vervang_bestand), taking turns with other writers
// (util::Wijzigslot); the error names the path.
std::expected<void, std::string> schrijf_beoordelingsbestand(const std::filesystem::path& pad,
                                                             const Beoordeling& beoordeling);

// Changes the file by reading, changing and replacing it while holding util::Wijzigslot, so a
// scan another writer saved meanwhile is never lost. `wijzig` gets the file as it is now (a
// missing file as a new assessment); its error leaves the file as it was. Gives what was
// written; errors name the path.
using Beoordelingswijziging = std::function<std::expected<void, std::string>(Beoordeling&)>;
std::expected<Beoordeling, std::string> wijzig_beoordelingsbestand(
    const std::filesystem::path& pad, const Beoordelingswijziging& wijzig);

// True when `nu` holds every scan of `eerder` (its result and history): the file only gained
// scans since `eerder` was read or written.
bool bevat_scans_van(const Beoordeling& nu, const Beoordeling& eerder);

// The result of a scored scan at moment `datum`; findings are the results not "goed", in order,
// and every rule's result is kept.
BeoordelingResultaat maak_resultaat(
    std::string datum, const risk_scorer::ScorerUitvoer& score,
    std::vector<scan_engine_qs::DocumentcontroleResultaat> documentcontroles,
    std::optional<std::vector<scan_engine_qs::Aandachtspunt>> aandachtspunten);

// The rule ids of the result's findings, in their order.
std::vector<std::string> bevinding_ids(const BeoordelingResultaat& resultaat);

// A new scan replaces the result; the previous one moves to the end of the history.
void voeg_resultaat_toe(Beoordeling& beoordeling, BeoordelingResultaat resultaat);

// True when `nieuw` judged what `vorige` judged (the same answers, scan mode, documents and
// ruleset version, both known) and came to the same but for its moment: a scan of unchanged
// answers, no step in the history. The outcome counts too, as rules on dates and on how current
// a document is may judge the same answers differently later.
bool herhaalt_scan(const BeoordelingResultaat& vorige, const BeoordelingResultaat& nieuw);

}  // namespace velmo_quickscan
