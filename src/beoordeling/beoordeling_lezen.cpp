// Reading and checking an assessment file.
#include <array>
#include <span>
#include <utility>

#include "beoordeling/beoordelingsbestand.hpp"
#include "beoordeling/contractvorm.hpp"
#include "beoordeling_inhoud.hpp"
#include "util/bestand.hpp"
#include "util/gelezen.hpp"
#include "util/moment.hpp"
#include "util/strikte_json.hpp"

namespace velmo_quickscan {

using nlohmann::json;
using scan_engine_qs::Aandachtspunt;
using scan_engine_qs::DocumentcontroleResultaat;

namespace {

// Each reader returns its value or an error text that already names the place in the file, so the
// readers above it can pass the error on unchanged.
template <class T>
using Gelezen = std::expected<T, std::string>;

// For input that does not identify itself as an assessment. It does not say "beschadigd", since
// nothing shows that the file ever was one.
const std::string geen_beoordeling = "geen beoordelingsbestand van Velmo Quickscan";

// Gives damage reports one form: schade("formaatversie", "ontbreekt") yields "beschadigd:
// formaatversie: ontbreekt".
std::unexpected<std::string> schade(std::string_view pad, std::string_view wat) {
    return std::unexpected("beschadigd: " + std::string{pad} + ": " + std::string{wat});
}

// Reports the kind of value found and not the value itself, so a large object or list does not end
// up in the message.
std::unexpected<std::string> verkeerde_soort(std::string_view pad, std::string_view verwacht,
                                             const json& gevonden) {
    return schade(pad, "verwacht " + std::string{verwacht} + ", gevonden " +
                           std::string{util::soortnaam(gevonden)});
}

using util::neem;

using Sleutels = std::span<const std::string_view>;

// An object holding every key of `verplicht`, perhaps those of `optioneel`, and nothing else.
Gelezen<void> controleer_sleutels(const json& object, std::string_view pad, Sleutels verplicht,
                                  Sleutels optioneel = {}) {
    // Comes first because the readers that follow look up keys without asking again whether the
    // value is an object.
    if (!object.is_object()) {
        return verkeerde_soort(pad, "object", object);
    }
    // An unknown key is an error and not something to skip: the structs filled here have no place
    // for it, so it would be lost without notice. This loop runs before the one for missing keys,
    // so a misspelt "datm" is reported as an unknown field and not as a missing "datum".
    for (const auto& [sleutel, waarde] : object.items()) {
        if (std::ranges::find(verplicht, sleutel) == verplicht.end() &&
            std::ranges::find(optioneel, sleutel) == optioneel.end()) {
            return schade(util::json_pad(pad, sleutel), "onbekend veld");
        }
    }
    for (const auto sleutel : verplicht) {
        if (!object.contains(sleutel)) {
            return schade(util::json_pad(pad, sleutel), "ontbreekt");
        }
    }
    return {};
}

// Only after controleer_sleutels has seen the key.
const json& lid(const json& object, std::string_view sleutel) {
    // For a missing key find returns end(), which must not be dereferenced. Optional keys are
    // therefore tested with contains before they are read.
    return *object.find(sleutel);
}

// Takes a value and its path, the signature lijst_veld asks of an element reader, so it serves
// single fields and lists of texts alike.
Gelezen<std::string> lees_tekst(const json& waarde, std::string_view pad) {
    if (!waarde.is_string()) {
        return verkeerde_soort(pad, "tekst", waarde);
    }
    return waarde.get<std::string>();
}

Gelezen<std::string> tekst_veld(const json& object, std::string_view pad,
                                std::string_view sleutel) {
    return lees_tekst(lid(object, sleutel), util::json_pad(pad, sleutel));
}

// Reads a list by calling `lees` on each element with that element's own path. The first element
// that fails ends the reading and its error becomes the result, so a partly read list is never
// returned. An empty list is valid and gives an empty vector.
template <class T, class Lezer>
Gelezen<std::vector<T>> lijst_veld(const json& object, std::string_view pad,
                                   std::string_view sleutel, Lezer lees) {
    const auto& waarde = lid(object, sleutel);
    const auto plaats = util::json_pad(pad, sleutel);
    if (!waarde.is_array()) {
        return verkeerde_soort(plaats, "lijst", waarde);
    }
    std::vector<T> uit;
    for (std::size_t i = 0; i < waarde.size(); ++i) {
        // The index becomes part of the path, so the error points at the element and not just at
        // the list.
        auto element = lees(waarde[i], util::json_pad(plaats, i));
        if (!element) {
            return std::unexpected(std::move(element.error()));
        }
        uit.push_back(std::move(*element));
    }
    return uit;
}

Gelezen<std::vector<std::string>> teksten_veld(const json& object, std::string_view pad,
                                               std::string_view sleutel) {
    return lijst_veld<std::string>(object, pad, sleutel, lees_tekst);
}

Gelezen<std::uint64_t> aantal_veld(const json& object, std::string_view pad,
                                   std::string_view sleutel) {
    const auto& waarde = lid(object, sleutel);
    // In parsed text nlohmann::json marks only whole numbers without a minus sign as unsigned: 3
    // passes, while -1 and 3.0 are refused. A number too large for 64 bits is stored as floating
    // point and so is refused too, instead of wrapping around.
    if (!waarde.is_number_unsigned()) {
        return verkeerde_soort(util::json_pad(pad, sleutel), "geheel getal vanaf 0", waarde);
    }
    return waarde.get<std::uint64_t>();
}

Gelezen<double> percentage_veld(const json& object, std::string_view pad,
                                std::string_view sleutel) {
    const auto& waarde = lid(object, sleutel);
    const auto plaats = util::json_pad(pad, sleutel);
    // Accepts whole numbers as well as fractions, so 62 and 62.5 are both read.
    if (!waarde.is_number()) {
        return verkeerde_soort(plaats, "getal", waarde);
    }
    const auto percentage = waarde.get<double>();
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. The bounds 0 and 100 themselves pass.
    if (!(percentage >= 0.0 && percentage <= 100.0)) {
        return schade(plaats, "geen percentage van 0 tot 100");
    }
    return percentage;
}

Gelezen<std::string> datum_veld(const json& object, std::string_view pad,
                                std::string_view sleutel) {
    auto datum = tekst_veld(object, pad, sleutel);
    // The parsed moment serves only as a check; the text is kept as it stands, so its offset and
    // spelling survive being written again. If the field was no text at all, this test is skipped
    // and tekst_veld's own error is returned.
    if (datum && !util::lees_rfc3339(*datum)) {
        return schade(util::json_pad(pad, sleutel), "geen RFC 3339-datum \"" + *datum + "\"");
    }
    return datum;
}

// keuze_veld recognises nothing outside the list it is given. A value added to one of these enums
// must be added to its list too, or files that hold it are refused.
constexpr std::array alle_klassen{risk_scorer::ScoreKlasse::Groen, risk_scorer::ScoreKlasse::Oranje,
                                  risk_scorer::ScoreKlasse::Rood};
constexpr std::array alle_statussen{scan_engine_qs::RegelStatus::Goed,
                                    scan_engine_qs::RegelStatus::Deels,
                                    scan_engine_qs::RegelStatus::Verkeerd};

// Only the exact spelling the program writes.
template <class E, std::size_t N>
Gelezen<E> keuze_veld(const json& object, std::string_view pad, std::string_view sleutel,
                      const std::array<E, N>& waarden) {
    const auto gelezen = tekst_veld(object, pad, sleutel);
    if (!gelezen) {
        return std::unexpected(gelezen.error());
    }
    // Tries the text of each listed value against the text read. No match is an error, with no
    // fallback to a default.
    if (const auto waarde = util::waarde_met_tekst(*gelezen, waarden)) {
        return *waarde;
    }
    return schade(util::json_pad(pad, sleutel), "onbekende waarde \"" + *gelezen + "\"");
}

// All of these must be present. Only "aandachtspunten" may also be null, which lees_resultaat
// handles.
constexpr std::string_view resultaat_sleutels[] = {
    "datum",       "compliance_percentage", "score_klasse",     "hoog", "midden", "laag",
    "bevindingen", "aandachtspunten",       "documentcontroles"};
// Each may be absent on its own, whatever version number the file gives; lees_resultaat then
// leaves the matching field at its default.
constexpr std::string_view resultaat_sleutels_sinds_2[] = {"regels", "gescand"};
// "bevindingen" has another shape here than in a full result: a list of plain texts, not of
// objects with their systems.
constexpr std::string_view eerdere_scan_sleutels[] = {
    "datum", "compliance_percentage", "score_klasse", "hoog", "midden", "laag", "bevindingen"};

// Reads the six fields that a full result and an earlier scan have in common. It does not check
// keys itself, as the two have different key lists: the caller must have run controleer_sleutels
// on the object.
Gelezen<Scanuitslag> lees_uitslag(const json& o, std::string_view pad) {
    Scanuitslag u;
    std::string fout;
    // The && chain stops at the first field that fails, so later fields are not read and the error
    // returned is the one for that first field. The other readers use the same pattern.
    const bool gelukt =
        neem(datum_veld(o, pad, "datum"), u.datum, fout) &&
        neem(percentage_veld(o, pad, "compliance_percentage"), u.compliance_percentage, fout) &&
        neem(keuze_veld(o, pad, "score_klasse", alle_klassen), u.score_klasse, fout) &&
        neem(aantal_veld(o, pad, "hoog"), u.hoog, fout) &&
        neem(aantal_veld(o, pad, "midden"), u.midden, fout) &&
        neem(aantal_veld(o, pad, "laag"), u.laag, fout);
    if (!gelukt) {
        return std::unexpected(std::move(fout));
    }
    return u;
}

// Refuses a finding with any key beyond these two, so lid can be used for both without further
// tests.
Gelezen<Bevinding> lees_bevinding(const json& o, std::string_view pad) {
    constexpr std::string_view sleutels[] = {"rule_id", "betrokken_systemen"};
    if (auto vorm = controleer_sleutels(o, pad, sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    Bevinding b;
    std::string fout;
    if (!(neem(tekst_veld(o, pad, "rule_id"), b.rule_id, fout) &&
          neem(teksten_veld(o, pad, "betrokken_systemen"), b.betrokken_systemen, fout))) {
        return std::unexpected(std::move(fout));
    }
    return b;
}

// Fills the record's text fields, keys as in json_vorm, once controleer_sleutels has passed.
template <class T, std::size_t N>
Gelezen<void> lees_tekstvelden(
    const json& o, std::string_view pad,
    const std::array<std::pair<std::string_view, std::string T::*>, N>& velden, T& record) {
    std::string fout;
    // Each table pairs a key with a pointer to a member, which lets one loop fill different
    // structs. On an error the fields already read stay filled, so the caller must drop the
    // record, as the callers here do.
    for (const auto& [sleutel, veld] : velden) {
        if (!neem(tekst_veld(o, pad, sleutel), record.*veld, fout)) {
            return std::unexpected(std::move(fout));
        }
    }
    return {};
}

// Holds only the plain texts; lees_punt reads the other three keys itself. A key added here must
// be added to punt_sleutels too, because lid relies on the key having been checked.
constexpr std::array<std::pair<std::string_view, std::string Aandachtspunt::*>, 5> punt_velden{{
    {"id", &Aandachtspunt::id},
    {"artikel", &Aandachtspunt::artikel},
    {"titel", &Aandachtspunt::titel},
    {"toelichting", &Aandachtspunt::toelichting},
    {"aanbeveling", &Aandachtspunt::aanbeveling},
}};
constexpr std::string_view punt_sleutels[] = {
    "id",          "artikel",  "titel",         "toelichting",
    "aanbeveling", "telt_mee", "risico_niveau", "betrokken_systemen"};
// Used both for attention points and for rule results.
constexpr std::array alle_niveaus{scan_engine_qs::RisicoNiveau::Laag,
                                  scan_engine_qs::RisicoNiveau::Midden,
                                  scan_engine_qs::RisicoNiveau::Hoog};

// Everything here is taken as plain text: "gewijzigd_op" is not checked as a date, unlike "datum"
// in a result. The seventh key, "status", is a choice from a fixed list and is read in
// lees_controle.
constexpr std::array<std::pair<std::string_view, std::string DocumentcontroleResultaat::*>, 6>
    controle_velden{{
        {"document_type", &DocumentcontroleResultaat::document_type},
        {"bestandsnaam", &DocumentcontroleResultaat::bestandsnaam},
        {"bestandspad", &DocumentcontroleResultaat::bestandspad},
        {"gewijzigd_op", &DocumentcontroleResultaat::gewijzigd_op},
        {"sha256", &DocumentcontroleResultaat::sha256},
        {"rule_id", &DocumentcontroleResultaat::rule_id},
    }};
constexpr std::string_view controle_sleutels[] = {
    "document_type", "bestandsnaam", "bestandspad", "gewijzigd_op", "sha256", "rule_id", "status"};

// Checks the keys first, then fills the texts from the table, and ends with the fields that depend
// on each other or need a reader of their own.
Gelezen<Aandachtspunt> lees_punt(const json& o, std::string_view pad) {
    Aandachtspunt punt;
    if (auto vorm = controleer_sleutels(o, pad, punt_sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    if (auto velden = lees_tekstvelden(o, pad, punt_velden, punt); !velden) {
        return std::unexpected(std::move(velden.error()));
    }
    // A point that counts carries its level; an informative one carries null.
    const auto& telt_mee = o.at("telt_mee");
    if (!telt_mee.is_boolean()) {
        return schade(util::json_pad(pad, "telt_mee"), "verwacht ja/nee-waarde");
    }
    // The point keeps no separate copy of this flag; it only decides how the level is read. The
    // two keys must agree: true with null fails in keuze_veld because null is no text, and false
    // with "hoog" fails in the branch below.
    if (telt_mee.get<bool>()) {
        auto niveau = keuze_veld(o, pad, "risico_niveau", alle_niveaus);
        if (!niveau) {
            return std::unexpected(std::move(niveau.error()));
        }
        punt.risico_niveau = *niveau;
    } else if (!o.at("risico_niveau").is_null()) {
        return schade(util::json_pad(pad, "risico_niveau"),
                      "verwacht null bij een punt dat niet telt");
    }
    std::string fout;
    if (!neem(teksten_veld(o, pad, "betrokken_systemen"), punt.betrokken_systemen, fout)) {
        return std::unexpected(std::move(fout));
    }
    return punt;
}

// As with punt_velden, each key here must also stand in regel_sleutels; the remaining four keys
// are read one by one in lees_regel.
constexpr std::array<std::pair<std::string_view, std::string scan_engine_qs::RegelResultaat::*>, 4>
    regel_velden{{
        {"titel", &scan_engine_qs::RegelResultaat::titel},
        {"rule_id", &scan_engine_qs::RegelResultaat::rule_id},
        {"artikel", &scan_engine_qs::RegelResultaat::artikel},
        {"oorzaak_veld", &scan_engine_qs::RegelResultaat::oorzaak_veld},
    }};
// A kept rule result is the rule result's JSON form (json_vorm) plus `oorzaak_veld`; the reader
// must know its keys as data. SchrijvenEnTerugLezenGeeftHetzelfdeInDeVasteVolgorde pins the
// written keys, and the round trip there fails if this list drifts from them.
constexpr std::string_view regel_sleutels[] = {"titel",
                                               "rule_id",
                                               "artikel",
                                               "status",
                                               "risico_niveau",
                                               "boete_categorie",
                                               "betrokken_systemen",
                                               "oorzaak_veld"};
constexpr std::array alle_boetes{scan_engine_qs::BoeteCategorie::Categorie1,
                                 scan_engine_qs::BoeteCategorie::Categorie2};

Gelezen<scan_engine_qs::RegelResultaat> lees_regel(const json& o, std::string_view pad) {
    scan_engine_qs::RegelResultaat regel;
    if (auto vorm = controleer_sleutels(o, pad, regel_sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    if (auto velden = lees_tekstvelden(o, pad, regel_velden, regel); !velden) {
        return std::unexpected(std::move(velden.error()));
    }
    std::string fout;
    // The three choices accept only listed spellings, so an unknown status or level fails the
    // whole file instead of being replaced by some default.
    if (!(neem(keuze_veld(o, pad, "status", alle_statussen), regel.status, fout) &&
          neem(keuze_veld(o, pad, "risico_niveau", alle_niveaus), regel.risico_niveau, fout) &&
          neem(keuze_veld(o, pad, "boete_categorie", alle_boetes), regel.boete_categorie, fout) &&
          neem(teksten_veld(o, pad, "betrokken_systemen"), regel.betrokken_systemen, fout))) {
        return std::unexpected(std::move(fout));
    }
    return regel;
}

Gelezen<DocumentcontroleResultaat> lees_controle(const json& o, std::string_view pad) {
    DocumentcontroleResultaat controle;
    if (auto vorm = controleer_sleutels(o, pad, controle_sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    if (auto velden = lees_tekstvelden(o, pad, controle_velden, controle); !velden) {
        return std::unexpected(std::move(velden.error()));
    }
    std::string fout;
    if (!neem(keuze_veld(o, pad, "status", alle_statussen), controle.status, fout)) {
        return std::unexpected(std::move(fout));
    }
    return controle;
}

// Reads the contract as it was scanned, together with the ruleset version. This contract has to
// meet the same form as the one being edited, since both go through controleer_contractvorm.
Gelezen<GescandeInvoer> lees_gescand(const json& o, std::string_view pad) {
    constexpr std::string_view sleutels[] = {"invoercontract", "ruleset_versie"};
    if (auto vorm = controleer_sleutels(o, pad, sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    const auto& contract = lid(o, "invoercontract");
    const auto contract_pad = util::json_pad(pad, "invoercontract");
    if (!contract.is_object()) {
        return verkeerde_soort(contract_pad, "object", contract);
    }
    // The error from the form check lacks the "beschadigd: " that schade puts in front, so it is
    // added here. The path handed over makes the message point inside this contract and not at the
    // one at the top of the file.
    if (auto vorm = controleer_contractvorm(contract, contract_pad); !vorm) {
        return std::unexpected("beschadigd: " + vorm.error());
    }
    // Copied only after the checks have passed; the version is filled in just below.
    GescandeInvoer gescand{contract, {}};
    std::string fout;
    if (!neem(tekst_veld(o, pad, "ruleset_versie"), gescand.ruleset_versie, fout)) {
        return std::unexpected(std::move(fout));
    }
    return gescand;
}

Gelezen<std::optional<BeoordelingResultaat>> lees_resultaat(const json& o, std::string_view pad) {
    // A null result is valid and means an assessment without one. It comes back as a successful
    // read holding nullopt, which callers must keep apart from an error.
    if (o.is_null()) {
        return std::nullopt;
    }
    if (auto vorm = controleer_sleutels(o, pad, resultaat_sleutels, resultaat_sleutels_sinds_2);
        !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    BeoordelingResultaat r;
    std::string fout;
    bool gelukt =
        neem(lees_uitslag(o, pad), r.uitslag, fout) &&
        neem(lijst_veld<Bevinding>(o, pad, "bevindingen", lees_bevinding), r.bevindingen, fout) &&
        neem(lijst_veld<DocumentcontroleResultaat>(o, pad, "documentcontroles", lees_controle),
             r.documentcontroles, fout);
    // null leaves the field at its default, whereas [] stores a list with nothing in it. Testing
    // gelukt first, here and in the two steps below, keeps the first error as the one reported.
    if (gelukt && !lid(o, "aandachtspunten").is_null()) {
        gelukt = neem(lijst_veld<Aandachtspunt>(o, pad, "aandachtspunten", lees_punt),
                      r.aandachtspunten, fout);
    }
    // Asked with contains because the key is optional; lijst_veld would otherwise look up a key
    // that may not be there.
    if (gelukt && o.contains("regels")) {
        gelukt = neem(lijst_veld<scan_engine_qs::RegelResultaat>(o, pad, "regels", lees_regel),
                      r.regels, fout);
    }
    if (gelukt && o.contains("gescand")) {
        gelukt =
            neem(lees_gescand(lid(o, "gescand"), util::json_pad(pad, "gescand")), r.gescand, fout);
    }
    if (!gelukt) {
        return std::unexpected(std::move(fout));
    }
    return r;
}

// An earlier scan keeps the figures but not the details: the same six fields as a full result,
// plus its findings as texts.
Gelezen<EerdereScan> lees_eerdere_scan(const json& o, std::string_view pad) {
    if (auto vorm = controleer_sleutels(o, pad, eerdere_scan_sleutels); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    EerdereScan scan;
    std::string fout;
    if (!(neem(lees_uitslag(o, pad), scan.uitslag, fout) &&
          neem(teksten_veld(o, pad, "bevindingen"), scan.bevindingen, fout))) {
        return std::unexpected(std::move(fout));
    }
    return scan;
}

// Without recursion, so no depth of input can exhaust the stack.
bool hooguit_genest(const json& waarde, std::size_t max_diepte) {
    // The list of values still to visit takes the place of the call stack. The value itself counts
    // as level 1, so {"a": [1]} is two levels deep: the object is 1, the list is 2, and the number
    // inside adds nothing.
    std::vector<std::pair<const json*, std::size_t>> open{{&waarde, 1}};
    while (!open.empty()) {
        // Copied out of the list, not referenced: pop_back and the additions below would leave a
        // reference dangling.
        const auto [huidig, diepte] = open.back();
        open.pop_back();
        if (!huidig->is_structured()) {
            continue;
        }
        // Tested before the children are added, so nothing below a level that is too deep is ever
        // visited.
        if (diepte > max_diepte) {
            return false;
        }
        for (const auto& kind : *huidig) {
            open.emplace_back(&kind, diepte + 1);
        }
    }
    return true;
}

Gelezen<void> controleer_versie(const json& document) {
    const auto versie = document.find("formaatversie");
    if (versie == document.end()) {
        return schade("formaatversie", "ontbreekt");
    }
    // Version 0 is refused along with negative numbers, fractions and other kinds. The message
    // shows a number as it stands, such as -1, and names only the kind of anything else.
    if (!versie->is_number_unsigned() || versie->get<std::uint64_t>() == 0) {
        return schade(
            "formaatversie",
            "verwacht geheel getal vanaf 1, gevonden " +
                (versie->is_number() ? versie->dump() : std::string{util::soortnaam(*versie)}));
    }
    // Lower numbers pass and are read by the same code. A higher one is not called damaged,
    // because the file may be sound and simply beyond what this reader knows.
    if (versie->get<std::uint64_t>() > beoordeling_formaatversie) {
        return std::unexpected("gemaakt met een nieuwere versie (formaatversie " + versie->dump() +
                               ")");
    }
    return {};
}

}  // namespace

std::expected<void, std::string> controleer_inhoud(const json& invoercontract,
                                                   const std::optional<json>& paginastatus) {
    // Both sit one level below the file's top.
    const auto max = beoordeling_max_diepte - 1;
    if (!hooguit_genest(invoercontract, max)) {
        return schade("invoercontract", "dieper genest dan " + std::to_string(max) + " niveaus");
    }
    // Page state may be absent. A bare number or text passes this depth test, having no levels,
    // and is stopped by the object test that follows.
    if (paginastatus && !hooguit_genest(*paginastatus, max)) {
        return schade("paginastatus", "dieper genest dan " + std::to_string(max) + " niveaus");
    }
    if (paginastatus && !paginastatus->is_object()) {
        return verkeerde_soort("paginastatus", "object", *paginastatus);
    }
    if (auto vorm = controleer_contractvorm(invoercontract, "invoercontract"); !vorm) {
        return std::unexpected("beschadigd: " + vorm.error());
    }
    return {};
}

// Looks only at the format name; version, other keys and contents are left to
// beoordeling_uit_json, so true does not mean that the document can be read.
bool is_beoordeling(const json& document) {
    if (!document.is_object()) {
        return false;
    }
    const auto formaat = document.find("formaat");
    // The order protects the last test: get_ref throws on a value that is no text.
    return formaat != document.end() && formaat->is_string() &&
           formaat->get_ref<const std::string&>() == beoordeling_formaat;
}

std::expected<Beoordeling, std::string> beoordeling_uit_json(const json& document) {
    if (!is_beoordeling(document)) {
        return std::unexpected(geen_beoordeling);
    }
    // Must come before the key check. A file from a newer version may hold keys unknown here and
    // would otherwise be reported as damaged instead of as newer.
    if (auto versie = controleer_versie(document); !versie) {
        return std::unexpected(std::move(versie.error()));
    }
    constexpr std::string_view verplicht[] = {"formaat", "formaatversie", "invoercontract",
                                              "resultaat", "geschiedenis"};
    constexpr std::string_view optioneel[] = {"paginastatus"};
    // The empty path stands for the top of the file, so errors about these keys have no parent to
    // name.
    if (auto vorm = controleer_sleutels(document, "", verplicht, optioneel); !vorm) {
        return std::unexpected(std::move(vorm.error()));
    }
    // Before anything is copied: the caller's reader may have allowed deeper documents.
    if (!hooguit_genest(document, beoordeling_max_diepte)) {
        return std::unexpected("beschadigd: dieper genest dan " +
                               std::to_string(beoordeling_max_diepte) + " niveaus");
    }
    Beoordeling b;
    b.invoercontract = lid(document, "invoercontract");
    if (document.contains("paginastatus")) {
        b.paginastatus = lid(document, "paginastatus");
    }
    // The depth limits inside already hold here, because the whole document has just passed one
    // level more. What this call adds is that page state is an object and that the contract has
    // the right form.
    if (auto inhoud = controleer_inhoud(b.invoercontract, b.paginastatus); !inhoud) {
        return std::unexpected(std::move(inhoud.error()));
    }
    std::string fout;
    // The result is read before the history, so when both are damaged the error concerns the
    // result.
    if (!(neem(lees_resultaat(lid(document, "resultaat"), "resultaat"), b.resultaat, fout) &&
          neem(lijst_veld<EerdereScan>(document, "", "geschiedenis", lees_eerdere_scan),
               b.geschiedenis, fout))) {
        return std::unexpected(std::move(fout));
    }
    return b;
}

std::expected<Beoordeling, std::string> lees_beoordeling(std::string_view tekst) {
    // The limit goes to the parser too, so text nested too deeply is refused during reading,
    // before a document exists.
    auto document = util::lees_strikte_json(tekst, beoordeling_max_diepte);
    if (!document) {
        // A damaged assessment still names its format; anything else is some other file.
        if (tekst.find(beoordeling_formaat) != std::string_view::npos) {
            return std::unexpected("beschadigd: " + document.error());
        }
        return std::unexpected(geen_beoordeling);
    }
    return beoordeling_uit_json(*document);
}

std::expected<Beoordeling, std::string> lees_beoordelingsbestand(const std::filesystem::path& pad) {
    // The size limit applies before any parsing. An error from reading the file is passed on as it
    // is; only errors about the contents get the path put in front, below, since lees_beoordeling
    // sees text and does not know which file it came from.
    const auto tekst = util::lees_bestand(pad, beoordeling_max_grootte);
    if (!tekst) {
        return std::unexpected(tekst.error());
    }
    auto beoordeling = lees_beoordeling(*tekst);
    if (!beoordeling) {
        return std::unexpected(pad.string() + ": " + beoordeling.error());
    }
    return beoordeling;
}

}  // namespace velmo_quickscan
