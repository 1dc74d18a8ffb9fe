#include "scan_engine_qs/toepasselijkheid.hpp"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "scan_engine_qs/voorwaarde.hpp"
#include "scan_engine_qs/vragentabel_tekst.hpp"
#include "util/strikte_json.hpp"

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
    const auto document = util::lees_strikte_json(vragentabel_tekst);
    if (!document) {
        return std::unexpected(document.error());
    }
    const auto vragen = document->find("vragen");
    if (vragen == document->end() || !vragen->is_array()) {
        return std::unexpected("vragentabel: lijst \"vragen\" ontbreekt");
    }
    Tabel tabel;
    for (const auto& vraag : *vragen) {
        if (!vraag.is_object() || !vraag.contains("toon")) {
            continue;
        }
        const auto id = vraag.value("id", std::string{"?"});
        const auto waar = "vraag " + id;
        if (!vraag.contains("veld") || !vraag["veld"].is_string() ||
            !vraag.contains("onbeantwoord")) {
            return std::unexpected(waar + ": \"veld\" en \"onbeantwoord\" zijn verplicht");
        }
        auto toon = lees_voorwaarde(vraag["toon"], waar + ".toon");
        if (!toon) {
            return std::unexpected(std::move(toon.error()));
        }
        VoorwaardelijkeVraag gelezen{.reeks = std::nullopt,
                                     .veld = vraag["veld"].get<std::string>(),
                                     .onbeantwoord = vraag["onbeantwoord"],
                                     .toon = std::move(*toon)};
        if (const auto reeks = vraag.find("reeks"); reeks != vraag.end() && reeks->is_string()) {
            gelezen.reeks = reeks->get<std::string>();
        }
        tabel.push_back(std::move(gelezen));
    }
    return tabel;
}

const std::expected<Tabel, std::string>& tabel() {
    static const auto gelezen = lees_tabel();
    return gelezen;
}

void maak_onbeantwoord(json& wortel, const VoorwaardelijkeVraag& vraag) {
    if (geldt(vraag.toon, wortel)) {
        return;
    }
    if (auto* veld = opzoeken(wortel, vraag.veld)) {
        *veld = vraag.onbeantwoord;
    }
}

}  // namespace

json als_van_toepassing(json contract) {
    const auto& vragen = tabel();
    if (!vragen) {
        return contract;
    }
    // In table order: a follow-up reads its parent as already settled.
    for (const auto& vraag : *vragen) {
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
                maak_onbeantwoord(record, vraag);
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
