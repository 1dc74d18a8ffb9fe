/*
 * Checks whether a JSON contract has the expected shape and strips open answers and per-scan
 * fields from it. The question table's dotted paths are turned once into a tree of fields, which
 * the check and the stripping of open answers both walk recursively. Members the tree does not
 * know pass the check and stay in place. For scan input, open answers go first, then the per-scan
 * fields that are not inside a list.
 */
#include "beoordeling/contractvorm.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "scan_engine_qs/vragentabel.hpp"
#include "util/strikte_json.hpp"

namespace velmo_quickscan {

using nlohmann::json;

namespace {

// The kinds ending in OfNull accept null as a value; for the plain ones a null fails the check and
// is removed when stripping.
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

// A member of the contract with its kind; an object's or a list's members in `leden`.
struct Veld {
    std::string naam;
    Soort soort;
    std::vector<Veld> leden{};
};

// Null is accepted for text and yes/no fields only if the table's unanswered value is itself null.
// A Datum with null there becomes TekstOfNull; with another value, or none, it becomes Tekst.
// Chips ignore this and stay a list.
Soort soort_van(const scan_engine_qs::Contractveld& veld) {
    using scan_engine_qs::Veldsoort;
    const bool neemt_null = veld.onbeantwoord && veld.onbeantwoord->is_null();
    switch (veld.soort) {
        case Veldsoort::Tekst:
        case Veldsoort::Keuze:
        case Veldsoort::Datum:
            return neemt_null ? Soort::TekstOfNull : Soort::Tekst;
        case Veldsoort::JaNee:
            return neemt_null ? Soort::JaNeeOfNull : Soort::JaNee;
        case Veldsoort::Chips:
            return Soort::Teksten;
        case Veldsoort::Null:
            return Soort::Null;
    }
    return Soort::Null;
}

// The member `naam` of `ouder`, added as `soort` when it is not there yet.
Veld& lid(Veld& ouder, std::string_view naam, Soort soort) {
    const auto gevonden =
        std::ranges::find_if(ouder.leden, [&](const Veld& veld) { return veld.naam == naam; });
    if (gevonden != ouder.leden.end()) {
        // The first kind given to a name wins and `soort` is ignored, so all fields of one list
        // end up under the same Records member.
        return *gevonden;
    }
    // Growing the vector can move the siblings, so a reference to one of them must not be used
    // after another is added to the same parent.
    return ouder.leden.emplace_back(std::string{naam}, soort);
}

// The member at a dotted path; the steps before the last are objects.
Veld& op_pad(Veld& ouder, std::string_view pad, Soort soort) {
    // For "a.b.c" the loop finds or adds the objects a and b, and the last step adds c with the
    // given kind. A path without a dot skips the loop.
    Veld* huidig = &ouder;
    for (auto punt = pad.find('.'); punt != std::string_view::npos; punt = pad.find('.')) {
        huidig = &lid(*huidig, pad.substr(0, punt), Soort::Object);
        pad.remove_prefix(punt + 1);
    }
    return lid(*huidig, pad, soort);
}

// Every field the question table describes, in its place; empty when the built-in table
// cannot be read, which its own test reports.
Veld lees_contract_velden() {
    Veld contract{"", Soort::Object};
    const auto& velden = scan_engine_qs::contractvelden();
    if (!velden) {
        // With no fields in the tree, the check accepts any object and stripping removes nothing.
        return contract;
    }
    for (const auto& veld : *velden) {
        // For a field in a list, `reeks` is the path of the list and `veld` the path inside one
        // record: "x.y" with "z" gives object x, list y and member z in each record.
        auto& ouder = veld.reeks ? op_pad(contract, *veld.reeks, Soort::Records) : contract;
        op_pad(ouder, veld.veld, soort_van(veld));
    }
    return contract;
}

const std::vector<Veld>& contract_velden() {
    // Built on the first call, which the language makes safe across threads; later calls return
    // the same tree.
    static const auto contract = lees_contract_velden();
    return contract.leden;
}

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

// Looks one level deep: members of objects and records are left to controleer_leden. An empty
// array passes both list kinds, and one wrong element fails the whole list.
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
            return waarde.is_array() &&
                   std::ranges::all_of(waarde, [](const json& e) { return e.is_string(); });
        case Soort::Object:
            return waarde.is_object();
        case Soort::Records:
            return waarde.is_array() &&
                   std::ranges::all_of(waarde, [](const json& e) { return e.is_object(); });
    }
    return false;
}

// Stops at the first mismatch, in tree order, and reports its full path.
std::expected<void, std::string> controleer_leden(const json& object, std::string_view pad,
                                                  const std::vector<Veld>& velden) {
    for (const auto& veld : velden) {
        const auto gevonden = object.find(veld.naam);
        if (gevonden == object.end()) {
            // A missing member is no error; only the kind of what is present is checked.
            continue;
        }
        const auto plaats = util::json_pad(pad, veld.naam);
        // Must come before the descent: it ensures the value is an object or an array of objects,
        // which the recursive lookups rely on.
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

bool neemt_null(Soort soort) {
    return soort == Soort::TekstOfNull || soort == Soort::JaNeeOfNull || soort == Soort::Null;
}

// Unlike the check, this also copes with values of the wrong kind, which it skips and leaves as
// they are.
void laat_leden_weg(json& object, const std::vector<Veld>& velden) {
    if (!object.is_object()) {
        return;
    }
    for (const auto& veld : velden) {
        const auto gevonden = object.find(veld.naam);
        if (gevonden == object.end()) {
            continue;
        }
        // Also covers null objects and lists. With a as Tekst and b as TekstOfNull, {"a": null,
        // "b": null} becomes {"b": null}. The loop runs over the tree, so erasing does not disturb
        // it.
        if (gevonden->is_null() && !neemt_null(veld.soort)) {
            object.erase(gevonden);
        } else if (veld.soort == Soort::Object) {
            laat_leden_weg(*gevonden, veld.leden);
        } else if (veld.soort == Soort::Records && gevonden->is_array()) {
            for (auto& record : *gevonden) {
                laat_leden_weg(record, veld.leden);
            }
        }
    }
}

// Removes the member at a dotted path whose steps are objects; anything else stays.
void wis_op_pad(json& object, std::string_view pad) {
    json* huidig = &object;
    for (auto punt = pad.find('.'); punt != std::string_view::npos; punt = pad.find('.')) {
        // A step that is not an object counts as not found, so the function returns without a
        // change.
        const auto stap = huidig->is_object() ? huidig->find(pad.substr(0, punt)) : huidig->end();
        if (stap == huidig->end()) {
            return;
        }
        huidig = &*stap;
        pad.remove_prefix(punt + 1);
    }
    if (huidig->is_object()) {
        // Erasing an absent key does nothing. "a.b" turns {"a": {"b": 1, "c": 2}} into {"a": {"c":
        // 2}}; an object left empty stays.
        huidig->erase(std::string{pad});
    }
}

}  // namespace

void laat_open_antwoorden_weg(json& contract) {
    laat_leden_weg(contract, contract_velden());
}

// Works on its own copy, so the caller's contract keeps its open answers and per-scan fields.
json scaninvoer_van(json contract) {
    laat_open_antwoorden_weg(contract);
    if (const auto& velden = scan_engine_qs::contractvelden(); velden) {
        for (const auto& veld : *velden) {
            // Per-scan fields inside a list stay, because wis_op_pad only follows objects and
            // cannot step into records.
            if (veld.per_scan && !veld.reeks) {
                wis_op_pad(contract, veld.veld);
            }
        }
    }
    return contract;
}

std::expected<void, std::string> controleer_contractvorm(const json& contract,
                                                         std::string_view naam) {
    // The walk looks members up by name, so the root must be an object first. `naam` starts the
    // path in each message.
    if (!contract.is_object()) {
        return std::unexpected(std::string{naam} + ": verwacht object, gevonden " +
                               std::string{util::soortnaam(contract)});
    }
    return controleer_leden(contract, naam, contract_velden());
}

}  // namespace velmo_quickscan
