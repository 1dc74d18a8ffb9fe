/*
 * Checks a contract's JSON against constant tables that give the kind of each known member, and
 * strips nulls that stand for open answers. Both public functions walk the same tables from
 * contract_velden down, recursing into objects and lists of objects. Stripping has to come before
 * checking, because the check refuses a null where the kind does not allow one. Members that are
 * absent or not in the tables pass the check, so it judges the kinds of what is there, not
 * completeness.
 */
#include "velmo_quickscan/contractvorm.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "util/strikte_json.hpp"

namespace velmo_quickscan {

using nlohmann::json;

namespace {

// A new kind needs a case in both soortnaam and past, and a place in neemt_null if null is a valid
// value for it.
enum class Soort : std::uint8_t {
    Tekst,
    TekstOfNull,
    JaNee,
    JaNeeOfNull,
    Null,
    Teksten,
    Object,   // members as listed in `leden`
    Records,  // a list of objects, each with the members in `leden`
};

// One row of a table. `leden` only views another table, so that table must have static storage and
// be declared earlier; it stays empty for kinds without members of their own.
struct Veld {
    std::string_view naam;
    Soort soort;
    std::span<const Veld> leden{};
};

constexpr Veld metadata[] = {
    {"scan_id", Soort::Tekst},
    {"product", Soort::Tekst},
    {"scan_modus", Soort::Tekst},
    {"datum_tijd", Soort::Tekst},
};

constexpr Veld document[] = {
    {"document_type", Soort::Tekst},
    {"bestandsnaam", Soort::Tekst},
    {"bestandspad", Soort::Tekst},
};

// geschatte_doorlooptijd may be absent or null; a value of any other kind is refused.
constexpr Veld scan_configuratie[] = {
    {"scan_modus", Soort::Tekst},
    {"geschatte_doorlooptijd", Soort::Null},
    {"deep_dive_documenten", Soort::Records, document},
};

constexpr Veld organisatie[] = {
    {"organisatie_naam", Soort::Tekst},   {"kvk_nummer", Soort::Tekst},
    {"sbi_code", Soort::Tekst},           {"sbi_code_handmatig_omschrijving", Soort::TekstOfNull},
    {"aantal_medewerkers", Soort::Tekst}, {"verwerkingen_buiten_eer", Soort::JaNee},
};

constexpr Veld systeem[] = {
    {"systeem_naam", Soort::Tekst},
    {"locatie_land", Soort::Tekst},
    {"opslagtype", Soort::Tekst},
    {"cloud_provider", Soort::Tekst},
    {"verwerker_naam", Soort::Tekst},
    {"verwerkersovereenkomst_aanwezig", Soort::JaNeeOfNull},
    {"categorie_gegevens", Soort::Teksten},
    {"bewaartermijn", Soort::Tekst},
    {"encryptie_at_rest", Soort::JaNeeOfNull},
    {"encryptie_in_transit", Soort::JaNeeOfNull},
    {"verwerkingsgrondslag", Soort::Tekst},
    {"toestemming_aantoonbaar", Soort::JaNeeOfNull},
};

constexpr Veld toegangsrechten[] = {
    {"rbac_geimplementeerd", Soort::JaNee},
    {"least_privilege_toegepast", Soort::JaNee},
    {"mfa_verplicht", Soort::JaNee},
    {"toegangslog_aanwezig", Soort::JaNeeOfNull},
    {"periodieke_toegangsreview", Soort::Tekst},
};

constexpr Veld organisatorisch[] = {
    {"dpo_aangesteld", Soort::JaNee},
    {"verwerkingsregister_aanwezig", Soort::JaNee},
    {"verwerkingsregister_laatst_bijgewerkt", Soort::TekstOfNull},
    {"privacybeleid_aanwezig", Soort::JaNee},
    {"datalekprocedure_aanwezig", Soort::JaNee},
    {"dpia_uitgevoerd_indien_nodig", Soort::TekstOfNull},
    {"leverancier_beveiligingsbeoordeling", Soort::JaNee},
    {"verwijderprocedure_aanwezig", Soort::JaNeeOfNull},
    {"verwijderprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"inzageprocedure_aanwezig", Soort::JaNeeOfNull},
    {"inzageprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"rectificatieprocedure_aanwezig", Soort::JaNeeOfNull},
    {"rectificatieprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"beperkingsprocedure_aanwezig", Soort::JaNeeOfNull},
    {"beperkingsprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"kennisgevingsplicht_nagekomen", Soort::JaNeeOfNull},
    {"overdraagbaarheidsprocedure_aanwezig", Soort::JaNee},
    {"overdraagbaarheidsprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"bezwaarprocedure_aanwezig", Soort::JaNee},
    {"bezwaarprocedure_gedocumenteerd", Soort::JaNeeOfNull},
    {"geautomatiseerde_besluitvorming_van_toepassing", Soort::JaNee},
    {"geautomatiseerde_besluitvorming_procedure_aanwezig", Soort::JaNeeOfNull},
    {"geautomatiseerde_besluitvorming_gedocumenteerd", Soort::JaNeeOfNull},
};

// The root table, where both walks start. A member that is not reachable from here is neither
// checked nor stripped of null.
constexpr Veld contract_velden[] = {
    {"metadata", Soort::Object, metadata},
    {"scan_configuratie", Soort::Object, scan_configuratie},
    {"organisatie", Soort::Object, organisatie},
    {"dataopslag", Soort::Records, systeem},
    {"toegangsrechten", Soort::Object, toegangsrechten},
    {"organisatorisch", Soort::Object, organisatorisch},
    {"rapport_opslag_locatie", Soort::Tekst},
    {"rapport_bestandsnaam", Soort::Tekst},
};

// The wording for the "verwacht" half of the error message; the "gevonden" half comes from
// util::soortnaam, which is given the JSON value itself.
std::string_view soortnaam(Soort soort) {
    switch (soort) {
        case Soort::Tekst:
            return "tekst";
        case Soort::TekstOfNull:
            return "tekst of null";
        case Soort::JaNee:
            return "ja/nee-waarde";
        case Soort::JaNeeOfNull:
            return "ja/nee-waarde of null";
        case Soort::Null:
            return "null";
        case Soort::Teksten:
            return "lijst van teksten";
        case Soort::Object:
            return "object";
        case Soort::Records:
            return "lijst van objecten";
    }
    return "";
}

// Looks at the value itself and, for lists, at the kind of each element; the members inside
// objects are left to controleer_leden.
bool past(const json& waarde, Soort soort) {
    switch (soort) {
        case Soort::Tekst:
            return waarde.is_string();
        case Soort::TekstOfNull:
            return waarde.is_string() || waarde.is_null();
        case Soort::JaNee:
            return waarde.is_boolean();
        case Soort::JaNeeOfNull:
            return waarde.is_boolean() || waarde.is_null();
        case Soort::Null:
            return waarde.is_null();
        case Soort::Teksten:
            // An empty list passes, here and for Records, since all_of holds when there are no
            // elements.
            return waarde.is_array() &&
                   std::ranges::all_of(waarde, [](const json& e) { return e.is_string(); });
        case Soort::Object:
            return waarde.is_object();
        case Soort::Records:
            return waarde.is_array() &&
                   std::ranges::all_of(waarde, [](const json& e) { return e.is_object(); });
    }
    // Reached only with a value outside the enum, which then counts as a mismatch.
    return false;
}

// Stops at the first mismatch and returns its message with the full path. `object` must already be
// known to be an object; the callers check that before each descent.
std::expected<void, std::string> controleer_leden(const json& object, std::string_view pad,
                                                  std::span<const Veld> velden) {
    // Driven by the table, so with several mismatches the one reported is the first in table
    // order, not in the order of the JSON text.
    for (const auto& veld : velden) {
        const auto gevonden = object.find(veld.naam);
        if (gevonden == object.end()) {
            continue;
        }
        const auto plaats = util::json_pad(pad, veld.naam);
        // Must precede the descent below: it establishes that an Object is an object and that each
        // element of Records is one.
        if (!past(*gevonden, veld.soort)) {
            return std::unexpected(plaats + ": verwacht " + std::string{soortnaam(veld.soort)} +
                                   ", gevonden " + std::string{util::soortnaam(*gevonden)});
        }
        if (veld.soort == Soort::Object) {
            if (auto binnen = controleer_leden(*gevonden, plaats, veld.leden); !binnen) {
                return binnen;
            }
        }
        if (veld.soort == Soort::Records) {
            // The index becomes part of the path, so the message points at the one record that is
            // wrong.
            for (std::size_t i = 0; i < gevonden->size(); ++i) {
                if (auto binnen =
                        controleer_leden((*gevonden)[i], util::json_pad(plaats, i), veld.leden);
                    !binnen) {
                    return binnen;
                }
            }
        }
    }
    return {};
}

// Has to agree with past: a kind that accepts null there but is missing here would lose its null
// answers before the check.
bool neemt_null(Soort soort) {
    return soort == Soort::TekstOfNull || soort == Soort::JaNeeOfNull || soort == Soort::Null;
}

// Works on JSON whose kinds may still be wrong, so it skips what does not fit and leaves it for
// controleer_leden to refuse.
void laat_leden_weg(json& object, std::span<const Veld> velden) {
    if (!object.is_object()) {
        return;
    }
    for (const auto& veld : velden) {
        const auto gevonden = object.find(veld.naam);
        if (gevonden == object.end()) {
            continue;
        }
        // In organisatie a null kvk_nummer is removed, but a null sbi_code_handmatig_omschrijving
        // stays, as its kind is TekstOfNull. A null object or list goes as a whole.
        if (gevonden->is_null() && !neemt_null(veld.soort)) {
            // The loop runs over the table and not over the object, so erasing does not disturb
            // it.
            object.erase(gevonden);
        } else if (veld.soort == Soort::Object) {
            laat_leden_weg(*gevonden, veld.leden);
        } else if (veld.soort == Soort::Records && gevonden->is_array()) {
            // Null elements of the list itself are not removed, only null members inside its
            // records; past still refuses such an element.
            for (auto& record : *gevonden) {
                laat_leden_weg(record, veld.leden);
            }
        }
    }
}

}  // namespace

// Changes the contract in place. An object whose members were all removed remains as an empty
// object.
void laat_open_antwoorden_weg(json& contract) {
    laat_leden_weg(contract, contract_velden);
}

std::expected<void, std::string> controleer_contractvorm(const json& contract,
                                                         std::string_view naam) {
    // Without this test a text or list would seem to have no members at all, and would pass as a
    // contract with everything absent.
    if (!contract.is_object()) {
        return std::unexpected(std::string{naam} + ": verwacht object, gevonden " +
                               std::string{util::soortnaam(contract)});
    }
    // `naam` is the start of every path in the messages, so they tell which input was wrong.
    return controleer_leden(contract, naam, contract_velden);
}

}  // namespace velmo_quickscan
