/*
 * Turns the ruleset and the parameters from JSON text into typed records, or into one ScanFout
 * that tells what is wrong. Both take the same path through lees_document: a UTF-8 check, a strict
 * JSON parse, then a reader that walks the document and stops at the first fault. The readers hand
 * down the path of the object they are in, so that a message can point at the field. A ruleset
 * gets a second pass, in which regelfout tests the rules' links and the form of their checks. The
 * functions that take a file path only add the reading of the file.
 */
#include <array>
#include <limits>
#include <utility>

#include "scan_engine_qs/check_taal.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "util/bestand.hpp"
#include "util/gelezen.hpp"
#include "util/json_velden.hpp"
#include "util/strikte_json.hpp"
#include "util/utf8.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

// Reading errors are plain texts here; the public functions give them their ScanFout kind.
template <class T>
using Gelezen = std::expected<T, std::string>;

// The root has an empty path, which would leave a message without a place, so it gets a name here.
std::string plaats(std::string_view pad) {
    return pad.empty() ? std::string{"hoofdobject"} : std::string{pad};
}

std::unexpected<std::string> verkeerde_soort(std::string_view pad, std::string_view verwacht,
                                             const json& gevonden) {
    return std::unexpected(plaats(pad) + ": verwacht " + std::string{verwacht} + ", gevonden " +
                           std::string{util::soortnaam(gevonden)});
}

// Only presence is tested: a key that holds null counts as found. The pointer leads into the
// object, so it is valid no longer than the document is.
Gelezen<const json*> verplicht(const json& object, std::string_view pad, std::string_view sleutel) {
    const auto gevonden = object.find(sleutel);
    if (gevonden == object.end()) {
        return std::unexpected(plaats(pad) + ": verplichte sleutel \"" + std::string{sleutel} +
                               "\" ontbreekt");
    }
    return &*gevonden;
}

// The error for a missing key passes through unchanged; a value that is there but is no object
// gets the message about its kind.
Gelezen<const json*> verplicht_object(const json& object, std::string_view pad,
                                      std::string_view sleutel) {
    const auto waarde = verplicht(object, pad, sleutel);
    if (waarde && !(*waarde)->is_object()) {
        return verkeerde_soort(util::json_pad(pad, sleutel), "een object", **waarde);
    }
    return waarde;
}

Gelezen<std::string> tekst_veld(const json& object, std::string_view pad,
                                std::string_view sleutel) {
    const auto waarde = verplicht(object, pad, sleutel);
    if (!waarde) {
        return std::unexpected(waarde.error());
    }
    if (!(*waarde)->is_string()) {
        return verkeerde_soort(util::json_pad(pad, sleutel), "tekst", **waarde);
    }
    return (*waarde)->get<std::string>();
}

// Absent and null both mean "not given".
Gelezen<std::optional<std::string>> optionele_tekst(const json& object, std::string_view pad,
                                                    std::string_view sleutel) {
    const auto gevonden = object.find(sleutel);
    if (gevonden == object.end() || gevonden->is_null()) {
        return std::nullopt;
    }
    if (!gevonden->is_string()) {
        return verkeerde_soort(util::json_pad(pad, sleutel), "tekst of null", *gevonden);
    }
    return gevonden->get<std::string>();
}

// Only the exact lower-case spelling of a value is accepted.
template <class E, std::size_t N>
Gelezen<E> keuze_veld(const json& object, std::string_view pad, std::string_view sleutel,
                      const std::array<E, N>& waarden) {
    const auto gelezen = tekst_veld(object, pad, sleutel);
    if (!gelezen) {
        return std::unexpected(gelezen.error());
    }
    if (const auto waarde = util::waarde_met_tekst(*gelezen, waarden)) {
        return *waarde;
    }
    // The message lists the accepted values in array order, for status_bij_falen as "goed",
    // "deels", "verkeerd".
    std::string toegestaan;
    for (const auto waarde : waarden) {
        toegestaan += (toegestaan.empty() ? "\"" : ", \"") + std::string{tekst(waarde)} + "\"";
    }
    return std::unexpected(util::json_pad(pad, sleutel) + ": onbekende waarde \"" + *gelezen +
                           "\" (toegestaan: " + toegestaan + ")");
}

// These lists decide what a ruleset may contain: an enumerator left out here is refused on
// loading. Their order is also the order in the error message.
constexpr std::array alle_statussen{RegelStatus::Goed, RegelStatus::Deels, RegelStatus::Verkeerd};
constexpr std::array alle_niveaus{RisicoNiveau::Laag, RisicoNiveau::Midden, RisicoNiveau::Hoog};
constexpr std::array alle_categorieen{BoeteCategorie::Categorie1, BoeteCategorie::Categorie2};
constexpr std::array alle_filters{ScanModusFilter::QuickScan,
                                  ScanModusFilter::QuickScanMetDocumentcontroleAlleen,
                                  ScanModusFilter::QuickScanEnQuickScanMetDocumentcontrole};

using util::neem;

Gelezen<Regel> lees_regel(const json& o, const std::string& pad) {
    if (!o.is_object()) {
        return verkeerde_soort(pad, "een object", o);
    }
    Regel r;
    std::string fout;
    // The && chain stops at the first field that fails, so fout holds the message of that field
    // and the later ones are not read.
    const bool gelukt =
        neem(tekst_veld(o, pad, "rule_id"), r.rule_id, fout) &&
        neem(tekst_veld(o, pad, "artikel"), r.artikel, fout) &&
        neem(tekst_veld(o, pad, "titel"), r.titel, fout) &&
        neem(tekst_veld(o, pad, "check"), r.check, fout) &&
        neem(keuze_veld(o, pad, "scan_modus", alle_filters), r.scan_modus, fout) &&
        neem(keuze_veld(o, pad, "risico_niveau", alle_niveaus), r.risico_niveau, fout) &&
        neem(keuze_veld(o, pad, "boete_categorie", alle_categorieen), r.boete_categorie, fout) &&
        neem(keuze_veld(o, pad, "status_bij_falen", alle_statussen), r.status_bij_falen, fout) &&
        neem(optionele_tekst(o, pad, "gekoppeld_veld"), r.gekoppeld_veld, fout) &&
        neem(optionele_tekst(o, pad, "vereist_document_type"), r.vereist_document_type, fout) &&
        neem(optionele_tekst(o, pad, "parameter_ref"), r.parameter_ref, fout);
    if (!gelukt) {
        return std::unexpected(std::move(fout));
    }
    // These two texts are not required: without them the rule still loads, with empty texts in
    // their place.
    r.toelichting = util::json_tekst(&o, "toelichting").value_or("");
    r.aanbeveling = util::json_tekst(&o, "aanbeveling").value_or("");
    return r;
}

// Reads _meta before the rules, so a fault there is reported first. An empty regels list is
// accepted and gives a ruleset without rules.
Gelezen<Ruleset> lees_ruleset_json(const json& wortel) {
    if (!wortel.is_object()) {
        return verkeerde_soort("", "een object", wortel);
    }
    const auto meta = verplicht_object(wortel, "", "_meta");
    if (!meta) {
        return std::unexpected(meta.error());
    }
    Ruleset ruleset;
    std::string fout;
    const bool gelukt =
        neem(tekst_veld(**meta, "_meta", "ruleset_versie"), ruleset.meta.ruleset_versie, fout) &&
        neem(tekst_veld(**meta, "_meta", "gekoppeld_datamodel"), ruleset.meta.gekoppeld_datamodel,
             fout) &&
        neem(tekst_veld(**meta, "_meta", "gekoppelde_parameters"),
             ruleset.meta.gekoppelde_parameters, fout);
    if (!gelukt) {
        return std::unexpected(std::move(fout));
    }
    const auto regels = verplicht(wortel, "", "regels");
    if (!regels) {
        return std::unexpected(regels.error());
    }
    if (!(*regels)->is_array()) {
        return verkeerde_soort("regels", "een lijst", **regels);
    }
    for (const auto& waarde : **regels) {
        // The number of rules read so far is the index of the current one, since a failure ends
        // the loop. A fault in the third rule is thus reported at index 2.
        auto regel = lees_regel(waarde, util::json_pad("regels", ruleset.regels.size()));
        if (!regel) {
            return std::unexpected(std::move(regel.error()));
        }
        ruleset.regels.push_back(std::move(*regel));
    }
    return ruleset;
}

// The number sits one level down, in the entry's "waarde"; other members of the entry are not
// looked at.
Gelezen<ParameterEntry> lees_entry(const json& ouder, std::string_view ouder_pad,
                                   std::string_view sleutel) {
    const auto pad = util::json_pad(ouder_pad, sleutel);
    const auto entry = verplicht_object(ouder, ouder_pad, sleutel);
    if (!entry) {
        return std::unexpected(entry.error());
    }
    const auto waarde = verplicht(**entry, pad, "waarde");
    if (!waarde) {
        return std::unexpected(waarde.error());
    }
    // Only an integer written without fraction or exponent, 0 to 2^32 - 1.
    const json& w = **waarde;
    // The JSON library keeps integers from zero up as unsigned, so -1 and 12.0 fail the first
    // test, while 4294967296 passes it and fails the second. Comparing in 64 bits before the cast
    // keeps a large number from wrapping around to a small one.
    if (!w.is_number_unsigned() ||
        w.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        // A number is quoted in the message itself, any other value only by its kind.
        const auto gevonden = w.is_number() ? w.dump() : std::string{util::soortnaam(w)};
        return std::unexpected(util::json_pad(pad, "waarde") +
                               ": verwacht een geheel getal van 0 tot en met 4294967295, "
                               "gevonden " +
                               gevonden);
    }
    return ParameterEntry{static_cast<std::uint32_t>(w.get<std::uint64_t>())};
}

Gelezen<Parameters> lees_parameters_json(const json& wortel) {
    if (!wortel.is_object()) {
        return verkeerde_soort("", "een object", wortel);
    }
    const std::string pad = "parameters";
    const auto waarden = verplicht_object(wortel, "", pad);
    if (!waarden) {
        return std::unexpected(waarden.error());
    }
    ParameterEntry maanden;
    ParameterEntry dagen;
    std::string fout;
    if (!(neem(lees_entry(**waarden, pad, "verwerkingsregister_actualiteit_maanden"), maanden,
               fout) &&
          neem(lees_entry(**waarden, pad, "ruleset_actualiteit_dagen"), dagen, fout))) {
        return std::unexpected(std::move(fout));
    }
    // The values fill the struct by position, so their order here must follow that of its members.
    return Parameters{{maanden.waarde, dagen.waarde}};
}

std::string utf8_fout(std::size_t byte) {
    return "geen geldige UTF-8-tekst (byte " + std::to_string(byte) + ")";
}

// Reads the text as UTF-8 JSON, then as the record; every failure gets the one error kind.
template <class T>
ScanUitkomst<T> lees_document(std::string_view tekst, ScanFout::Soort soort,
                              Gelezen<T> (*als_record)(const json&)) {
    // Tested before parsing, so that bad encoding is reported with its byte position and not as a
    // fault in the JSON.
    if (const auto fout = util::utf8::eerste_ongeldige_byte(tekst)) {
        return std::unexpected(ScanFout{soort, utf8_fout(*fout)});
    }
    auto document = util::lees_strikte_json(tekst);
    if (!document) {
        return std::unexpected(ScanFout{soort, std::move(document.error())});
    }
    auto record = als_record(*document);
    if (!record) {
        return std::unexpected(ScanFout{soort, std::move(record.error())});
    }
    return std::move(*record);
}

constexpr std::string_view koppelfout =
    "heeft geen geldig koppelveld: precies één van gekoppeld_veld of vereist_document_type is "
    "vereist";

// The load-time test only looks for the markers of one of the accepted forms.
bool heeft_bekende_vorm(std::string_view check) {
    // Trimmed first, so that white space around the check does not hide its opening or closing
    // marker.
    const auto t = util::utf8::trim(check);
    using namespace check_taal;
    // A check that opens with voor_elk is judged by the presence of kop_einde alone; it does not
    // fall back on the operators below.
    if (t.starts_with(voor_elk)) {
        return t.contains(kop_einde);
    }
    return t.contains(en) || t.contains(gelijk) || t.contains(ongelijk) ||
           (t.contains(in_lijst) && t.ends_with(lijst_einde));
}

// Gives the first fault in rule order, or nothing. Within one rule the link is tested before the
// form of the check.
std::optional<ScanFout> regelfout(const Ruleset& ruleset) {
    for (const auto& regel : ruleset.regels) {
        // Equal means that both links are given or that neither is, and both cases are refused.
        // After loading, each rule therefore has exactly one of the two.
        if (regel.gekoppeld_veld.has_value() == regel.vereist_document_type.has_value()) {
            return ScanFout{ScanFout::Soort::RulesetLaadfout,
                            "Regel " + regel.rule_id + " " + std::string{koppelfout}};
        }
        // Only a rule linked to a field has its check tested; for a rule linked to a document type
        // the text passes as it is.
        if (regel.gekoppeld_veld && !heeft_bekende_vorm(regel.check)) {
            return ScanFout{ScanFout::Soort::OngekendeSyntax, regel.rule_id + ": " + regel.check};
        }
    }
    return std::nullopt;
}

}  // namespace

// The structure of the whole ruleset comes before the test of the rules. With a wrong link in the
// first rule and a missing titel in the fifth, the error is about the fifth.
ScanUitkomst<Ruleset> ruleset_uit_tekst(std::string_view tekst) {
    auto ruleset = lees_document(tekst, ScanFout::Soort::RulesetLaadfout, lees_ruleset_json);
    if (ruleset) {
        if (auto fout = regelfout(*ruleset)) {
            return std::unexpected(std::move(*fout));
        }
    }
    return ruleset;
}

ScanUitkomst<ParameterWaarden> parameters_uit_tekst(std::string_view tekst) {
    const auto gelezen =
        lees_document(tekst, ScanFout::Soort::ParametersLaadfout, lees_parameters_json);
    if (!gelezen) {
        return std::unexpected(gelezen.error());
    }
    return gelezen->parameters;
}

// Gives the file's text unparsed, for callers that need the text itself. Its errors are plain
// texts without a ScanFout kind.
std::expected<std::string, std::string> lees_ruleset_tekst(const std::filesystem::path& pad) {
    auto tekst = util::lees_bestand(pad);
    if (tekst) {
        if (const auto fout = util::utf8::eerste_ongeldige_byte(*tekst)) {
            return std::unexpected(utf8_fout(*fout));
        }
    }
    return tekst;
}

ScanUitkomst<Ruleset> laad_ruleset(const std::filesystem::path& pad) {
    const auto tekst = lees_ruleset_tekst(pad);
    if (!tekst) {
        // The plain error gets its kind here, so that an unreadable file and malformed JSON reach
        // the caller as the same sort of fault.
        return std::unexpected(ScanFout{ScanFout::Soort::RulesetLaadfout, tekst.error()});
    }
    return ruleset_uit_tekst(*tekst);
}

// Needs no encoding test of its own: parameters_uit_tekst goes through lees_document, which begins
// with one.
ScanUitkomst<ParameterWaarden> laad_parameters(const std::filesystem::path& pad) {
    const auto tekst = util::lees_bestand(pad);
    if (!tekst) {
        return std::unexpected(ScanFout{ScanFout::Soort::ParametersLaadfout, tekst.error()});
    }
    return parameters_uit_tekst(*tekst);
}

}  // namespace scan_engine_qs
