/*
 * Parses JSON conditions into a tree of Voorwaarde nodes and evaluates such a tree against a
 * contract. The parser refuses what it does not know and names the place, so evaluation has no
 * error path: it relies on the shapes the parser builds, such as one part under "niet" and one
 * value under "gelijk_aan". geldt reads fields from a single object, geldt_in_record from a list's
 * record with the contract behind it. For a condition that holds, geldende_enig_items finds the
 * item conditions that apply to a given list.
 */
#include "scan_engine_qs/voorwaarde.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <utility>

#include "util/strikte_json.hpp"

namespace scan_engine_qs {

using nlohmann::json;
using util::json_pad;

// An empty path drops the prefix and leaves the bare problem.
std::unexpected<std::string> fout_bij(std::string_view pad, std::string_view probleem) {
    return std::unexpected(pad.empty() ? std::string{probleem}
                                       : std::string{pad} + ": " + std::string{probleem});
}

std::unexpected<std::string> verkeerde_soort(std::string_view pad, std::string_view verwacht,
                                             const json& gevonden) {
    return fout_bij(pad, "verwacht " + std::string{verwacht} + ", gevonden " +
                             std::string{util::soortnaam(gevonden)});
}

namespace {

template <class T>
using Gelezen = std::expected<T, std::string>;

// Deeper nesting is no sensible condition and would only cost stack.
constexpr int maximale_diepte = 32;

// Numbers, lists and objects are refused here, so an operand is compared as text, as a boolean or
// as null.
Gelezen<json> vergelijkwaarde(const json& waarde, std::string_view pad) {
    if (!waarde.is_string() && !waarde.is_boolean() && !waarde.is_null()) {
        return verkeerde_soort(pad, "tekst, ja/nee-waarde of null", waarde);
    }
    return waarde;
}

Gelezen<std::string> veldpad(const json& waarde, std::string_view pad) {
    if (!waarde.is_string()) {
        return verkeerde_soort(pad, "tekst", waarde);
    }
    const auto& tekst = waarde.get_ref<const std::string&>();
    // zoek splits at every dot, so a stray one would make it look for an empty key: "a.b" passes,
    // "a..b" and ".a" do not.
    if (tekst.empty() || tekst.starts_with('.') || tekst.ends_with('.') || tekst.contains("..")) {
        return fout_bij(pad, "ongeldig veldpad \"" + tekst + "\"");
    }
    return tekst;
}

// Declared ahead because the calls go round: lees calls the two helpers, and both call lees for
// the conditions nested inside.
Gelezen<Voorwaarde> lees(const json& waarde, const std::string& pad, int diepte);

Gelezen<std::vector<Voorwaarde>> lees_delen(const json& lijst, const std::string& pad, int diepte) {
    if (!lijst.is_array()) {
        return verkeerde_soort(pad, "een lijst", lijst);
    }
    // An empty "alle" would hold for every contract and an empty "een_van" for none, so neither is
    // accepted.
    if (lijst.empty()) {
        return fout_bij(pad, "lege lijst");
    }
    std::vector<Voorwaarde> delen;
    for (const auto& deel : lijst) {
        // The number of parts read so far is the index of the current one, since a failure returns
        // at once.
        auto gelezen = lees(deel, json_pad(pad, delen.size()), diepte + 1);
        if (!gelezen) {
            return std::unexpected(std::move(gelezen.error()));
        }
        delen.push_back(std::move(*gelezen));
    }
    return delen;
}

constexpr std::array<std::pair<std::string_view, Voorwaarde::Soort>, 3> samenstellingen{{
    {"alle", Voorwaarde::Soort::Alle},
    {"een_van", Voorwaarde::Soort::EenVan},
    {"niet", Voorwaarde::Soort::Niet},
}};
constexpr std::array<std::pair<std::string_view, Voorwaarde::Soort>, 4> veldtoetsen{{
    {"gelijk_aan", Voorwaarde::Soort::GelijkAan},
    {"in", Voorwaarde::Soort::In},
    {"bevat", Voorwaarde::Soort::Bevat},
    {"enig_item", Voorwaarde::Soort::EnigItem},
}};

// A field test: "veld" and exactly one of the four operators.
Gelezen<Voorwaarde> lees_veldtoets(const json& object, const std::string& pad, int diepte) {
    Voorwaarde voorwaarde;
    auto veld = veldpad(object.at("veld"), json_pad(pad, "veld"));
    if (!veld) {
        return std::unexpected(std::move(veld.error()));
    }
    voorwaarde.veld = std::move(*veld);
    const json* operand = nullptr;
    std::string operand_pad;
    for (const auto& [sleutel, waarde] : object.items()) {
        if (sleutel == "veld") {
            continue;
        }
        const auto bekend =
            std::ranges::find(veldtoetsen, sleutel, &decltype(veldtoetsen)::value_type::first);
        if (bekend == veldtoetsen.end()) {
            return fout_bij(pad, "onbekende operator \"" + sleutel + "\" bij veld");
        }
        // An earlier key has already set the operand, so this is a second operator. A test with
        // both "in" and "bevat" is refused instead of silently losing one of them.
        if (operand != nullptr) {
            return fout_bij(pad, "meer dan één operator bij veld");
        }
        voorwaarde.soort = bekend->second;
        operand = &waarde;
        operand_pad = json_pad(pad, sleutel);
    }
    if (operand == nullptr) {
        return fout_bij(pad, "operator ontbreekt bij veld (gelijk_aan, in, bevat of enig_item)");
    }
    // Here the node gets its shape: "in" fills waarden with one or more values, "enig_item" puts
    // one condition in delen, and "gelijk_aan" and "bevat" put exactly one value in waarden.
    // geldt_binnen calls front() on the strength of this.
    switch (voorwaarde.soort) {
        case Voorwaarde::Soort::In: {
            if (!operand->is_array()) {
                return verkeerde_soort(operand_pad, "een lijst", *operand);
            }
            if (operand->empty()) {
                return fout_bij(operand_pad, "lege lijst");
            }
            for (std::size_t i = 0; i < operand->size(); ++i) {
                auto item = vergelijkwaarde((*operand)[i], json_pad(operand_pad, i));
                if (!item) {
                    return std::unexpected(std::move(item.error()));
                }
                voorwaarde.waarden.push_back(std::move(*item));
            }
            return voorwaarde;
        }
        // The operand is a whole condition, one level deeper, whose fields are looked up in the
        // items of the list.
        case Voorwaarde::Soort::EnigItem: {
            auto deel = lees(*operand, operand_pad, diepte + 1);
            if (!deel) {
                return std::unexpected(std::move(deel.error()));
            }
            voorwaarde.delen.push_back(std::move(*deel));
            return voorwaarde;
        }
        default: {
            auto item = vergelijkwaarde(*operand, operand_pad);
            if (!item) {
                return std::unexpected(std::move(item.error()));
            }
            voorwaarde.waarden.push_back(std::move(*item));
            return voorwaarde;
        }
    }
}

Gelezen<Voorwaarde> lees(const json& waarde, const std::string& pad, int diepte) {
    // The outermost condition has depth 0, so depth 32 is still read and 33 is refused. Since
    // evaluation recurses over the same tree, this bounds its stack too.
    if (diepte > maximale_diepte) {
        return fout_bij(pad, "voorwaarde te diep genest (meer dan " +
                                 std::to_string(maximale_diepte) + " niveaus)");
    }
    if (!waarde.is_object()) {
        return verkeerde_soort(pad, "een object", waarde);
    }
    // Comes before the size test, because a field test has two keys and the composed conditions
    // below have one.
    if (waarde.contains("veld")) {
        return lees_veldtoets(waarde, pad, diepte);
    }
    if (waarde.size() != 1) {
        return fout_bij(pad, waarde.empty() ? "lege voorwaarde"
                                            : "precies één operator verwacht (alle, een_van, niet "
                                              "of veld met een toets)");
    }
    const auto eerste = waarde.begin();
    const auto& sleutel = eerste.key();
    const auto& operand = eerste.value();
    const auto bekend =
        std::ranges::find(samenstellingen, sleutel, &decltype(samenstellingen)::value_type::first);
    if (bekend == samenstellingen.end()) {
        return fout_bij(pad, "onbekende operator \"" + sleutel + "\"");
    }
    Voorwaarde voorwaarde;
    voorwaarde.soort = bekend->second;
    const auto operand_pad = json_pad(pad, sleutel);
    // Unlike "alle" and "een_van", this operator takes a single condition and not a list.
    if (voorwaarde.soort == Voorwaarde::Soort::Niet) {
        auto deel = lees(operand, operand_pad, diepte + 1);
        if (!deel) {
            return std::unexpected(std::move(deel.error()));
        }
        voorwaarde.delen.push_back(std::move(*deel));
        return voorwaarde;
    }
    // The depth goes in unraised, since lees_delen adds the level for its parts itself.
    auto delen = lees_delen(operand, operand_pad, diepte);
    if (!delen) {
        return std::unexpected(std::move(delen.error()));
    }
    voorwaarde.delen = std::move(*delen);
    return voorwaarde;
}

}  // namespace

std::expected<Voorwaarde, std::string> lees_voorwaarde(const json& waarde, const std::string& pad) {
    return lees(waarde, pad, 0);
}

namespace {

// J is json or const json, so that one walk serves both overloads of opzoeken. Only objects are
// entered: a path that meets a list or a text halfway gives a null pointer. A field that holds
// JSON null is found, and gives a pointer to that null.
template <class J>
J* zoek(J& wortel, std::string_view pad) {
    J* huidig = &wortel;
    for (const auto deel : std::views::split(pad, '.')) {
        if (!huidig->is_object()) {
            return nullptr;
        }
        const auto gevonden = huidig->find(std::string_view{deel.begin(), deel.end()});
        if (gevonden == huidig->end()) {
            return nullptr;
        }
        huidig = &*gevonden;
    }
    return huidig;
}

}  // namespace

const json* opzoeken(const json& wortel, std::string_view pad) {
    return zoek(wortel, pad);
}

json* opzoeken(json& wortel, std::string_view pad) {
    return zoek(wortel, pad);
}

namespace {

// `buiten`, when given, is the whole contract around the record `wortel`: a field the record
// lacks is read there.
bool geldt_binnen(const Voorwaarde& voorwaarde, const json& wortel, const json* buiten) {
    using enum Voorwaarde::Soort;
    // The parts get the same root and the same fallback, so a field test deep inside a composed
    // condition still reaches the contract.
    const auto geldt_hier = [&](const Voorwaarde& deel) {
        return geldt_binnen(deel, wortel, buiten);
    };
    switch (voorwaarde.soort) {
        case Alle:
            return std::ranges::all_of(voorwaarde.delen, geldt_hier);
        case EenVan:
            return std::ranges::any_of(voorwaarde.delen, geldt_hier);
        case Niet:
            return !geldt_hier(voorwaarde.delen.front());
        default:
            break;
    }
    // A missing field reads as null, so "gelijk_aan" with null holds for an absent field as well
    // as for one that is null.
    static const json afwezig = nullptr;
    const auto* gevonden = opzoeken(wortel, voorwaarde.veld);
    // The contract is read only when the record lacks the field. A null in the record counts as
    // found and hides a value at the same path in the contract.
    if (gevonden == nullptr && buiten != nullptr) {
        gevonden = opzoeken(*buiten, voorwaarde.veld);
    }
    const json& waarde = gevonden != nullptr ? *gevonden : afwezig;
    switch (voorwaarde.soort) {
        case GelijkAan:
            return waarde == voorwaarde.waarden.front();
        case In:
            return std::ranges::find(voorwaarde.waarden, waarde) != voorwaarde.waarden.end();
        // Holds when the list has an equal element. A missing field or a single text is no list
        // and gives false.
        case Bevat:
            return waarde.is_array() &&
                   std::ranges::find(waarde, voorwaarde.waarden.front()) != waarde.end();
        default:
            // Each item becomes the root, without a fallback: a field the item lacks reads as
            // null, even when the contract has it. An empty list gives false.
            return waarde.is_array() && std::ranges::any_of(waarde, [&](const json& item) {
                       return geldt_binnen(voorwaarde.delen.front(), item, nullptr);
                   });
    }
}

}  // namespace

bool geldt(const Voorwaarde& voorwaarde, const json& wortel) {
    return geldt_binnen(voorwaarde, wortel, nullptr);
}

bool geldt_in_record(const Voorwaarde& voorwaarde, const json& record, const json& contract) {
    return geldt_binnen(voorwaarde, record, &contract);
}

namespace {

// Expects a condition that holds for the root and does not test that itself. What stands under
// "niet" is not entered, so an item condition there is not collected.
void verzamel_enig_items(const Voorwaarde& voorwaarde, const json& wortel, std::string_view veld,
                         std::vector<const Voorwaarde*>& delen) {
    using enum Voorwaarde::Soort;
    switch (voorwaarde.soort) {
        case EnigItem:
            if (voorwaarde.veld == veld) {
                delen.push_back(&voorwaarde.delen.front());
            }
            return;
        case Alle:
        case EenVan:
            for (const auto& deel : voorwaarde.delen) {
                // Every part of a holding "alle" holds; of an "een_van" only some.
                if (voorwaarde.soort == Alle || geldt(deel, wortel)) {
                    verzamel_enig_items(deel, wortel, veld, delen);
                }
            }
            return;
        default:
            return;
    }
}

}  // namespace

// The pointers lead into voorwaarde, which must outlive the result and stay unchanged. Take an
// "een_van" of two "enig_item" tests on the same list of which only the second holds: the result
// is one pointer, to the second test's inner condition. When no test on veld applies, the result
// is empty.
std::vector<const Voorwaarde*> geldende_enig_items(const Voorwaarde& voorwaarde, const json& wortel,
                                                   std::string_view veld) {
    std::vector<const Voorwaarde*> delen;
    verzamel_enig_items(voorwaarde, wortel, veld, delen);
    return delen;
}

}  // namespace scan_engine_qs
