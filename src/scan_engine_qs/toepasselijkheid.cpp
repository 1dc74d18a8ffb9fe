/*
 * Sets an answer back to its unanswered value when the condition for showing its question does not
 * hold. The conditional questions come from contractvelden and are parsed once into a table,
 * through which als_van_toepassing runs a contract. It cannot report an unreadable table itself;
 * controleer_vragentabel does that.
 */
#include "scan_engine_qs/toepasselijkheid.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "scan_engine_qs/voorwaarde.hpp"
#include "scan_engine_qs/vragentabel.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

// A question that is shown only under a condition.
struct VoorwaardelijkeVraag {
    std::optional<std::string> reeks;  // the list whose every record asks it, or none
    std::string veld;                  // dotted path, relative to the record in a list
    json onbeantwoord;
    Voorwaarde toon;
};

using Tabel = std::vector<VoorwaardelijkeVraag>;

std::expected<Tabel, std::string> lees_tabel() {
    const auto& velden = contractvelden();
    if (!velden) {
        return std::unexpected(velden.error());
    }
    Tabel tabel;
    for (const auto& veld : *velden) {
        if (veld.toon.is_null()) {
            continue;
        }
        const auto waar = "vraag " + veld.veld;
        // Without this value a hidden answer could not be reset, so one such entry refuses the
        // whole table. An explicit JSON null does count as a value.
        if (!veld.onbeantwoord) {
            return std::unexpected(waar + ": \"onbeantwoord\" is verplicht");
        }
        auto toon = lees_voorwaarde(veld.toon, waar + ".toon");
        if (!toon) {
            return std::unexpected(std::move(toon.error()));
        }
        tabel.push_back({.reeks = veld.reeks,
                         .veld = veld.veld,
                         .onbeantwoord = *veld.onbeantwoord,
                         .toon = std::move(*toon)});
    }
    return tabel;
}

// The first call reads the table; its outcome, an error included, is kept until the program ends.
const std::expected<Tabel, std::string>& tabel() {
    static const auto gelezen = lees_tabel();
    return gelezen;
}

// A field that the contract lacks is not added.
void maak_onbeantwoord(json& wortel, const VoorwaardelijkeVraag& vraag) {
    if (auto* veld = opzoeken(wortel, vraag.veld); veld != nullptr && !geldt(vraag.toon, wortel)) {
        *veld = vraag.onbeantwoord;
    }
}

// The condition looks in the record first, and in the contract for a field the record lacks.
void maak_onbeantwoord_in_record(json& record, const json& contract,
                                 const VoorwaardelijkeVraag& vraag) {
    if (auto* veld = opzoeken(record, vraag.veld);
        veld != nullptr && !geldt_in_record(vraag.toon, record, contract)) {
        *veld = vraag.onbeantwoord;
    }
}

}  // namespace

json als_van_toepassing(json contract) {
    const auto& vragen = tabel();
    if (!vragen) {
        // With an unreadable table the contract goes back unchanged.
        return contract;
    }
    // In table order: a follow-up reads its parent as already settled.
    for (const auto& vraag : *vragen) {
        // Say a follow-up is asked when its parent is "ja", and the parent itself is hidden: the
        // parent is reset first, the follow-up then reads the reset value and is reset too.
        if (!vraag.reeks) {
            maak_onbeantwoord(contract, vraag);
            continue;
        }
        auto* lijst = opzoeken(contract, *vraag.reeks);
        if (lijst == nullptr || !lijst->is_array()) {
            continue;
        }
        for (auto& record : *lijst) {
            if (record.is_object()) {
                maak_onbeantwoord_in_record(record, contract, vraag);
            }
        }
    }
    return contract;
}

std::expected<void, std::string> controleer_vragentabel() {
    if (const auto& vragen = tabel(); !vragen) {
        return std::unexpected(vragen.error());
    }
    return {};
}

}  // namespace scan_engine_qs
