/*
 * Turns the JSON text embedded in the program into a list of contract fields, and looks up display
 * labels in the same text. Reading goes in one pass: each entry is checked and converted, its
 * accordion's condition is merged into its own, and the result joins one list. That list is built
 * once and shared by every caller, while the label lookups keep their own parsed copy of the
 * table. A faulty table therefore gives callers of the field list an error, whereas a label lookup
 * falls back to the code it was given.
 */
#include "scan_engine_qs/vragentabel.hpp"

#include <string_view>
#include <utility>

#include "scan_engine_qs/vragentabel_tekst.hpp"
#include "util/strikte_json.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

// Matches exactly, including case. "null" here is a name written as a string in the table, not a
// JSON null.
std::optional<Veldsoort> veldsoort(std::string_view naam) {
    constexpr std::pair<std::string_view, Veldsoort> soorten[] = {
        {"tekst", Veldsoort::Tekst}, {"keuze", Veldsoort::Keuze}, {"janee", Veldsoort::JaNee},
        {"chips", Veldsoort::Chips}, {"datum", Veldsoort::Datum}, {"null", Veldsoort::Null},
    };
    for (const auto& [tekst, soort] : soorten) {
        if (tekst == naam) {
            return soort;
        }
    }
    return std::nullopt;
}

// `waar` names the entry and starts each error message; `vraag` records which list the entry came
// from. The condition is copied as raw JSON here and not parsed.
std::expected<Contractveld, std::string> lees_veld(const json& ingang, const std::string& waar,
                                                   bool vraag) {
    if (!ingang.is_object() || !ingang.contains("veld") || !ingang["veld"].is_string()) {
        return std::unexpected(waar + ": \"veld\" ontbreekt");
    }
    // A missing "soort" matches no name either, so it is refused like an unknown one.
    const auto soort = veldsoort(ingang.value("soort", std::string{}));
    if (!soort) {
        return std::unexpected(waar + ": onbekende \"soort\"");
    }
    Contractveld veld{.reeks = std::nullopt,
                      .veld = ingang["veld"].get<std::string>(),
                      .soort = *soort,
                      .vraag = vraag,
                      .per_scan = ingang.value("per_scan", false),
                      .onbeantwoord = std::nullopt,
                      .toon = nullptr,
                      .label = ingang.value("label", std::string{}),
                      .opties = {}};
    // A "reeks" that is not a string, such as null, counts as absent.
    if (const auto reeks = ingang.find("reeks"); reeks != ingang.end() && reeks->is_string()) {
        veld.reeks = reeks->get<std::string>();
    }
    // Looked up with find, so an explicit null in the table is stored as a value and stays
    // distinct from a key that is absent.
    if (const auto leeg = ingang.find("onbeantwoord"); leeg != ingang.end()) {
        veld.onbeantwoord = *leeg;
    }
    // Absent and null come to the same thing here: no condition of its own.
    if (const auto toon = ingang.find("toon"); toon != ingang.end()) {
        veld.toon = *toon;
    }
    // An option is [code, label in the control, label in the overview]; the last is optional.
    if (const auto opties = ingang.find("opties"); opties != ingang.end() && opties->is_array()) {
        // Taking the last element covers both forms: ["a", "b", "c"] gives ("a", "c") and ["a",
        // "b"] gives ("a", "b"). The minimum of two keeps the code from serving as its own label.
        for (const auto& optie : *opties) {
            if (!optie.is_array() || optie.size() < 2 || !optie[0].is_string() ||
                !optie.back().is_string()) {
                return std::unexpected(waar + ": onleesbare optie");
            }
            veld.opties.emplace_back(optie[0].get<std::string>(), optie.back().get<std::string>());
        }
    }
    return veld;
}

// A question inside an accordion with a condition is asked only when that condition holds too.
json toon_met_accordeon(const json& document, const json& ingang, json toon) {
    const auto naam = ingang.find("accordeon");
    if (naam == ingang.end() || !naam->is_string()) {
        return toon;
    }
    // An unknown accordion name, or a table without accordions, yields an empty object, so the
    // question keeps its own condition unchanged.
    const auto accordeon = document.value("accordeons", json::object())
                               .value(naam->get<std::string>(), json::object());
    if (!accordeon.is_object() || !accordeon.contains("toon")) {
        return toon;
    }
    // With accordion condition A and question condition B the result is {"alle": [A, B]}; without
    // B it is simply A.
    return toon.is_null() ? accordeon["toon"]
                          : json{{"alle", {accordeon["toon"], std::move(toon)}}};
}

// The first faulty entry ends the reading with its error, so callers get the complete list or none
// of it. Questions come first, then the fields without a question, each in table order.
std::expected<std::vector<Contractveld>, std::string> lees_velden() {
    const auto document = util::lees_strikte_json(vragentabel_tekst);
    if (!document) {
        return std::unexpected(document.error());
    }
    std::vector<Contractveld> velden;
    for (const auto* lijst : {"vragen", "velden_zonder_vraag"}) {
        const auto ingangen = document->find(lijst);
        if (ingangen == document->end() || !ingangen->is_array()) {
            return std::unexpected("vragentabel: lijst \"" + std::string{lijst} + "\" ontbreekt");
        }
        const bool vraag = std::string_view{lijst} == "vragen";
        for (const auto& ingang : *ingangen) {
            const auto waar = vraag ? "vraag " + ingang.value("id", std::string{"?"})
                                    : "veld " + ingang.value("veld", std::string{"?"});
            auto veld = lees_veld(ingang, waar, vraag);
            if (!veld) {
                return std::unexpected(std::move(veld.error()));
            }
            // Merged here because the accordions sit at the top level of the document, which
            // lees_veld does not get.
            veld->toon = toon_met_accordeon(*document, ingang, std::move(veld->toon));
            velden.push_back(std::move(*veld));
        }
    }
    return velden;
}

// The label of `code` in a list of [code, label] pairs of the table, or the code itself.
std::string label_uit(std::string_view lijst, std::string_view code) {
    // Parsed on the first lookup and kept for the rest of the run; both label functions share it.
    static const auto document = util::lees_strikte_json(vragentabel_tekst);
    if (!document) {
        return std::string{code};
    }
    const auto paren = document->find(lijst);
    if (paren != document->end() && paren->is_array()) {
        for (const auto& paar : *paren) {
            // Entries of another shape are skipped, and with duplicate codes the first pair wins.
            if (paar.is_array() && paar.size() == 2 && paar[0].is_string() && paar[1].is_string() &&
                paar[0].get_ref<const std::string&>() == code) {
                return paar[1].get<std::string>();
            }
        }
    }
    return std::string{code};
}

}  // namespace

std::string statuswoord(std::string_view status) {
    return label_uit("statussen", status);
}

std::string documenttype_label(std::string_view code) {
    return label_uit("documenttypes", code);
}

// The reference stays valid until the program ends. A failed read is kept as well, so later calls
// return the same error without trying again.
const std::expected<std::vector<Contractveld>, std::string>& contractvelden() {
    static const auto gelezen = lees_velden();
    return gelezen;
}

}  // namespace scan_engine_qs
