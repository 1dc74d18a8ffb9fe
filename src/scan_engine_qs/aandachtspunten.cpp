#include "scan_engine_qs/aandachtspunten.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <set>
#include <utility>

#include "util/bestand.hpp"
#include "util/strikte_json.hpp"
#include "util/utf8.hpp"

namespace scan_engine_qs {

using nlohmann::json;
using util::json_pad;

// A node of a condition: a combination of other conditions or a test on one field.
struct Voorwaarde {
    enum class Soort { Alle, EenVan, Niet, GelijkAan, In, Bevat, EnigItem };

    Soort soort{};
    std::string veld;
    std::vector<json> waarden;
    std::vector<Voorwaarde> delen;
};

namespace {

template <class T>
using Gelezen = std::expected<T, std::string>;

// Deeper nesting is no sensible condition and would only cost stack.
constexpr int maximale_diepte = 32;

// A problem at a place inside the file; the empty place is the point itself.
std::unexpected<std::string> fout(std::string_view pad, std::string_view probleem) {
    return std::unexpected(pad.empty() ? std::string{probleem}
                                       : std::string{pad} + ": " + std::string{probleem});
}

std::unexpected<std::string> verkeerde_soort(std::string_view pad, std::string_view verwacht,
                                             const json& gevonden) {
    return fout(pad, "verwacht " + std::string{verwacht} + ", gevonden " +
                         std::string{util::soortnaam(gevonden)});
}

// Refuses every key of the object that is not in the list.
Gelezen<void> alleen_bekende_sleutels(const json& object, std::string_view pad,
                                      std::initializer_list<std::string_view> bekend) {
    for (const auto& [sleutel, waarde] : object.items()) {
        if (std::ranges::find(bekend, sleutel) == bekend.end()) {
            return fout(pad, "onbekende sleutel \"" + sleutel + "\"");
        }
    }
    return {};
}

Gelezen<std::string> tekst(const json& object, std::string_view pad, std::string_view sleutel) {
    const auto gevonden = object.find(sleutel);
    const auto waar = json_pad(pad, sleutel);
    if (gevonden == object.end()) {
        return fout(pad, "verplichte sleutel \"" + std::string{sleutel} + "\" ontbreekt");
    }
    if (!gevonden->is_string()) {
        return verkeerde_soort(waar, "tekst", *gevonden);
    }
    if (gevonden->get_ref<const std::string&>().empty()) {
        return fout(waar, "lege tekst");
    }
    return gevonden->get<std::string>();
}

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
    if (tekst.empty() || tekst.starts_with('.') || tekst.ends_with('.') || tekst.contains("..")) {
        return fout(pad, "ongeldig veldpad \"" + tekst + "\"");
    }
    return tekst;
}

Gelezen<Voorwaarde> lees_voorwaarde(const json& waarde, const std::string& pad, int diepte);

Gelezen<std::vector<Voorwaarde>> lees_delen(const json& lijst, const std::string& pad, int diepte) {
    if (!lijst.is_array()) {
        return verkeerde_soort(pad, "een lijst", lijst);
    }
    if (lijst.empty()) {
        return fout(pad, "lege lijst");
    }
    std::vector<Voorwaarde> delen;
    for (const auto& deel : lijst) {
        auto gelezen = lees_voorwaarde(deel, json_pad(pad, delen.size()), diepte + 1);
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
            return fout(pad, "onbekende operator \"" + sleutel + "\" bij veld");
        }
        if (operand != nullptr) {
            return fout(pad, "meer dan één operator bij veld");
        }
        voorwaarde.soort = bekend->second;
        operand = &waarde;
        operand_pad = json_pad(pad, sleutel);
    }
    if (operand == nullptr) {
        return fout(pad, "operator ontbreekt bij veld (gelijk_aan, in, bevat of enig_item)");
    }
    switch (voorwaarde.soort) {
        case Voorwaarde::Soort::In: {
            if (!operand->is_array()) {
                return verkeerde_soort(operand_pad, "een lijst", *operand);
            }
            if (operand->empty()) {
                return fout(operand_pad, "lege lijst");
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
        case Voorwaarde::Soort::EnigItem: {
            auto deel = lees_voorwaarde(*operand, operand_pad, diepte + 1);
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

Gelezen<Voorwaarde> lees_voorwaarde(const json& waarde, const std::string& pad, int diepte) {
    if (diepte > maximale_diepte) {
        return fout(pad, "voorwaarde te diep genest (meer dan " + std::to_string(maximale_diepte) +
                             " niveaus)");
    }
    if (!waarde.is_object()) {
        return verkeerde_soort(pad, "een object", waarde);
    }
    if (waarde.contains("veld")) {
        return lees_veldtoets(waarde, pad, diepte);
    }
    if (waarde.size() != 1) {
        return fout(pad, waarde.empty() ? "lege voorwaarde"
                                        : "precies één operator verwacht (alle, een_van, niet "
                                          "of veld met een toets)");
    }
    const auto eerste = waarde.begin();
    const auto& sleutel = eerste.key();
    const auto& operand = eerste.value();
    const auto bekend =
        std::ranges::find(samenstellingen, sleutel, &decltype(samenstellingen)::value_type::first);
    if (bekend == samenstellingen.end()) {
        return fout(pad, "onbekende operator \"" + sleutel + "\"");
    }
    Voorwaarde voorwaarde;
    voorwaarde.soort = bekend->second;
    const auto operand_pad = json_pad(pad, sleutel);
    if (voorwaarde.soort == Voorwaarde::Soort::Niet) {
        auto deel = lees_voorwaarde(operand, operand_pad, diepte + 1);
        if (!deel) {
            return std::unexpected(std::move(deel.error()));
        }
        voorwaarde.delen.push_back(std::move(*deel));
        return voorwaarde;
    }
    auto delen = lees_delen(operand, operand_pad, diepte);
    if (!delen) {
        return std::unexpected(std::move(delen.error()));
    }
    voorwaarde.delen = std::move(*delen);
    return voorwaarde;
}

// Names a point in errors by its id once that can be read, else by its place in the list.
std::string puntnaam(const json& punt, std::size_t index) {
    auto naam = json_pad("aandachtspunten", index);
    if (punt.is_object()) {
        const auto id = punt.find("id");
        if (id != punt.end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
            return naam + " (id " + id->get<std::string>() + ")";
        }
    }
    return naam;
}

Gelezen<AandachtspuntDefinitie> lees_punt(const json& punt) {
    if (!punt.is_object()) {
        return verkeerde_soort("", "een object", punt);
    }
    if (auto bekend = alleen_bekende_sleutels(
            punt, "", {"id", "artikel", "titel", "toelichting", "aanbeveling", "voorwaarde"});
        !bekend) {
        return std::unexpected(std::move(bekend.error()));
    }
    AandachtspuntDefinitie definitie;
    auto& p = definitie.punt;
    for (auto [sleutel, doel] : std::initializer_list<std::pair<std::string_view, std::string*>>{
             {"id", &p.id},
             {"artikel", &p.artikel},
             {"titel", &p.titel},
             {"toelichting", &p.toelichting},
             {"aanbeveling", &p.aanbeveling}}) {
        auto gelezen = tekst(punt, "", sleutel);
        if (!gelezen) {
            return std::unexpected(std::move(gelezen.error()));
        }
        *doel = std::move(*gelezen);
    }
    if (!punt.contains("voorwaarde")) {
        return fout("", "verplichte sleutel \"voorwaarde\" ontbreekt");
    }
    auto voorwaarde = lees_voorwaarde(punt.at("voorwaarde"), "voorwaarde", 0);
    if (!voorwaarde) {
        return std::unexpected(std::move(voorwaarde.error()));
    }
    definitie.voorwaarde = std::make_shared<const Voorwaarde>(std::move(*voorwaarde));
    return definitie;
}

Gelezen<AandachtspuntenSet> lees_set(const json& wortel) {
    if (!wortel.is_object()) {
        return verkeerde_soort("hoofdobject", "een object", wortel);
    }
    if (auto bekend = alleen_bekende_sleutels(wortel, "hoofdobject", {"versie", "aandachtspunten"});
        !bekend) {
        return std::unexpected(std::move(bekend.error()));
    }
    if (auto versie = tekst(wortel, "hoofdobject", "versie"); !versie) {
        return std::unexpected(std::move(versie.error()));
    }
    const auto punten = wortel.find("aandachtspunten");
    if (punten == wortel.end()) {
        return fout("hoofdobject", "verplichte sleutel \"aandachtspunten\" ontbreekt");
    }
    if (!punten->is_array()) {
        return verkeerde_soort("aandachtspunten", "een lijst", *punten);
    }
    AandachtspuntenSet set;
    std::set<std::string> ids;
    for (std::size_t i = 0; i < punten->size(); ++i) {
        const auto& punt = (*punten)[i];
        auto definitie = lees_punt(punt);
        if (!definitie) {
            return fout(puntnaam(punt, i), definitie.error());
        }
        if (!ids.insert(definitie->punt.id).second) {
            return fout(puntnaam(punt, i), "id komt al eerder voor");
        }
        set.definities.push_back(std::move(*definitie));
    }
    return set;
}

// The value at a dotted path without copying it (a contract may be nested arbitrarily deep);
// nullptr where the path leads nowhere.
const json* opzoeken(const json& wortel, std::string_view pad) {
    const json* huidig = &wortel;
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

bool geldt(const Voorwaarde& voorwaarde, const json& wortel) {
    using enum Voorwaarde::Soort;
    const auto geldt_hier = [&wortel](const Voorwaarde& deel) { return geldt(deel, wortel); };
    switch (voorwaarde.soort) {
        case Alle:
            return std::ranges::all_of(voorwaarde.delen, geldt_hier);
        case EenVan:
            return std::ranges::any_of(voorwaarde.delen, geldt_hier);
        case Niet:
            return !geldt(voorwaarde.delen.front(), wortel);
        default:
            break;
    }
    static const json afwezig = nullptr;
    const auto* gevonden = opzoeken(wortel, voorwaarde.veld);
    const json& waarde = gevonden != nullptr ? *gevonden : afwezig;
    switch (voorwaarde.soort) {
        case GelijkAan:
            return waarde == voorwaarde.waarden.front();
        case In:
            return std::ranges::find(voorwaarde.waarden, waarde) != voorwaarde.waarden.end();
        case Bevat:
            return waarde.is_array() &&
                   std::ranges::find(waarde, voorwaarde.waarden.front()) != waarde.end();
        default:
            return waarde.is_array() && std::ranges::any_of(waarde, [&](const json& item) {
                       return geldt(voorwaarde.delen.front(), item);
                   });
    }
}

}  // namespace

std::expected<AandachtspuntenSet, std::string> aandachtspunten_uit_tekst(std::string_view tekst) {
    if (const auto ongeldig = util::utf8::eerste_ongeldige_byte(tekst)) {
        return std::unexpected("geen geldige UTF-8-tekst (byte " + std::to_string(*ongeldig) + ")");
    }
    const auto document = util::lees_strikte_json(tekst);
    if (!document) {
        return std::unexpected(document.error());
    }
    return lees_set(*document);
}

std::expected<AandachtspuntenSet, std::string> laad_aandachtspunten(
    const std::filesystem::path& pad) {
    const auto tekst = util::lees_bestand(pad);
    if (!tekst) {
        return std::unexpected(tekst.error());
    }
    return aandachtspunten_uit_tekst(*tekst);
}

std::vector<Aandachtspunt> bepaal_aandachtspunten(const AandachtspuntenSet& set,
                                                  const json& invoercontract) {
    std::vector<Aandachtspunt> punten;
    for (const auto& definitie : set.definities) {
        if (geldt(*definitie.voorwaarde, invoercontract)) {
            punten.push_back(definitie.punt);
        }
    }
    return punten;
}

}  // namespace scan_engine_qs
