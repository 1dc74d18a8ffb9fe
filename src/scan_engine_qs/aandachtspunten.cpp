/*
 * Reads a set of attention points from strict JSON and judges an input contract against it.
 * Loading goes from file to text to JSON to definitions and stops at the first error, which
 * travels up as a text that gains the name of the point on its way. Judging walks the definitions
 * in order and gives two lists: the points whose condition holds, and rule results for the
 * definitions that count in the score. Conditions are held through shared pointers to const, so
 * copies of a definition use the same tree.
 */
#include "scan_engine_qs/aandachtspunten.hpp"

#include <algorithm>
#include <array>
#include <ranges>
#include <set>
#include <utility>

#include "scan_engine_qs/voorwaarde.hpp"
#include "util/bestand.hpp"
#include "util/gelezen.hpp"
#include "util/strikte_json.hpp"
#include "util/utf8.hpp"

namespace scan_engine_qs {

using nlohmann::json;
using util::json_pad;

namespace {

template <class T>
using Gelezen = std::expected<T, std::string>;

// Refuses every key of the object that is not in the list.
Gelezen<void> alleen_bekende_sleutels(const json& object, std::string_view pad,
                                      std::initializer_list<std::string_view> bekend) {
    // A misspelt optional key would otherwise be ignored without notice, and the point would
    // quietly behave as if it were absent.
    for (const auto& [sleutel, waarde] : object.items()) {
        if (std::ranges::find(bekend, sleutel) == bekend.end()) {
            return fout_bij(pad, "onbekende sleutel \"" + sleutel + "\"");
        }
    }
    return {};
}

// Reads a required, non-empty text. A missing key is reported at the object's path, a wrong or
// empty value at the path of the key itself.
Gelezen<std::string> tekst(const json& object, std::string_view pad, std::string_view sleutel) {
    const auto gevonden = object.find(sleutel);
    const auto waar = json_pad(pad, sleutel);
    if (gevonden == object.end()) {
        return fout_bij(pad, "verplichte sleutel \"" + std::string{sleutel} + "\" ontbreekt");
    }
    if (!gevonden->is_string()) {
        return verkeerde_soort(waar, "tekst", *gevonden);
    }
    // The type test above must come first, since get_ref throws on a value that is not a text.
    if (gevonden->get_ref<const std::string&>().empty()) {
        return fout_bij(waar, "lege tekst");
    }
    return gevonden->get<std::string>();
}

// One of the enumeration's values by its lower-case text.
template <class E, std::size_t N>
Gelezen<E> keuze(const json& object, std::string_view pad, std::string_view sleutel,
                 const std::array<E, N>& waarden) {
    // Only the values the caller lists are accepted, so a caller can shut out an existing
    // enumeration value by leaving it out; it is then refused as unknown.
    auto gelezen = tekst(object, pad, sleutel);
    if (!gelezen) {
        return std::unexpected(std::move(gelezen.error()));
    }
    if (const auto waarde = util::waarde_met_tekst(*gelezen, waarden)) {
        return *waarde;
    }
    return fout_bij(json_pad(pad, sleutel), "onbekende waarde \"" + *gelezen + "\"");
}

Gelezen<std::shared_ptr<const Voorwaarde>> gedeelde_voorwaarde(const json& waarde,
                                                               const std::string& pad) {
    auto voorwaarde = lees_voorwaarde(waarde, pad);
    if (!voorwaarde) {
        return std::unexpected(std::move(voorwaarde.error()));
    }
    return std::make_shared<const Voorwaarde>(std::move(*voorwaarde));
}

// Reads how a point counts in the score. The risk level and fine category are required, the status
// and the applicability condition optional; without a status the one a new Telling starts with
// stays.
Gelezen<Telling> lees_telling(const json& object) {
    const std::string pad = "telt_mee";
    if (!object.is_object()) {
        return verkeerde_soort(pad, "een object", object);
    }
    if (auto bekend = alleen_bekende_sleutels(
            object, pad, {"risico_niveau", "boete_categorie", "status", "van_toepassing"});
        !bekend) {
        return std::unexpected(std::move(bekend.error()));
    }
    Telling telling;
    auto niveau = keuze(object, pad, "risico_niveau",
                        std::array{RisicoNiveau::Laag, RisicoNiveau::Midden, RisicoNiveau::Hoog});
    if (!niveau) {
        return std::unexpected(std::move(niveau.error()));
    }
    telling.risico_niveau = *niveau;
    auto categorie = keuze(object, pad, "boete_categorie",
                           std::array{BoeteCategorie::Categorie1, BoeteCategorie::Categorie2});
    if (!categorie) {
        return std::unexpected(std::move(categorie.error()));
    }
    telling.boete_categorie = *categorie;
    if (object.contains("status")) {
        // A breach is a finding: "goed" would hide it.
        auto status =
            keuze(object, pad, "status", std::array{RegelStatus::Deels, RegelStatus::Verkeerd});
        if (!status) {
            return std::unexpected(std::move(status.error()));
        }
        telling.status = *status;
    }
    // Whether this condition is present matters later: only a point that has one can also yield a
    // Goed result when its own condition does not hold.
    if (object.contains("van_toepassing")) {
        auto van_toepassing =
            gedeelde_voorwaarde(object.at("van_toepassing"), json_pad(pad, "van_toepassing"));
        if (!van_toepassing) {
            return std::unexpected(std::move(van_toepassing.error()));
        }
        telling.van_toepassing = std::move(*van_toepassing);
    }
    return telling;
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

// The fields a condition tests, in order; a test inside "enig_item" names the list's field.
void geteste_velden(const Voorwaarde& voorwaarde, const std::string& voorvoegsel,
                    std::vector<const Voorwaarde*>& tests, std::vector<std::string>& velden) {
    switch (voorwaarde.soort) {
        case Voorwaarde::Soort::EnigItem:
            for (const auto& deel : voorwaarde.delen) {
                // The list itself is not recorded as a test, only what is tested within its items.
                geteste_velden(deel, voorvoegsel + voorwaarde.veld + ".", tests, velden);
            }
            return;
        case Voorwaarde::Soort::GelijkAan:
        case Voorwaarde::Soort::In:
        case Voorwaarde::Soort::Bevat:
            tests.push_back(&voorwaarde);
            velden.push_back(voorvoegsel + voorwaarde.veld);
            return;
        default:
            // The other kinds add no name of their own, so their parts keep the same prefix and
            // the order in which they were written.
            for (const auto& deel : voorwaarde.delen) {
                geteste_velden(deel, voorvoegsel, tests, velden);
            }
    }
}

// A "Nee" is what a breach usually turns on; otherwise the condition names the facts that
// make the point relevant first and the answer at fault last.
std::optional<std::string> gekoppeld_veld_van(const Voorwaarde& voorwaarde) {
    std::vector<const Voorwaarde*> tests;
    std::vector<std::string> velden;
    geteste_velden(voorwaarde, "", tests, velden);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (tests[i]->soort == Voorwaarde::Soort::GelijkAan && tests[i]->waarden.size() == 1 &&
            tests[i]->waarden.front() == json(false)) {
            return velden[i];
        }
    }
    if (velden.empty()) {
        return std::nullopt;
    }
    return velden.back();
}

// Builds one definition from its JSON object. Errors use paths relative to the point, hence the
// empty path here; lees_set puts the point's name in front.
Gelezen<AandachtspuntDefinitie> lees_punt(const json& punt) {
    if (!punt.is_object()) {
        return verkeerde_soort("", "een object", punt);
    }
    if (auto bekend = alleen_bekende_sleutels(
            punt, "",
            {"id", "artikel", "titel", "toelichting", "aanbeveling", "voorwaarde", "telt_mee"});
        !bekend) {
        return std::unexpected(std::move(bekend.error()));
    }
    AandachtspuntDefinitie definitie;
    auto& p = definitie.punt;
    // Each key is paired with the member it fills, so all five texts get the same check and the
    // first bad one ends the reading.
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
        return fout_bij("", "verplichte sleutel \"voorwaarde\" ontbreekt");
    }
    auto voorwaarde = gedeelde_voorwaarde(punt.at("voorwaarde"), "voorwaarde");
    if (!voorwaarde) {
        return std::unexpected(std::move(voorwaarde.error()));
    }
    definitie.voorwaarde = std::move(*voorwaarde);
    // Reads the condition through its new owner, as the local pointer was moved from one line
    // earlier.
    p.gekoppeld_veld = gekoppeld_veld_van(*definitie.voorwaarde);
    if (punt.contains("telt_mee")) {
        auto telling = lees_telling(punt.at("telt_mee"));
        if (!telling) {
            return std::unexpected(std::move(telling.error()));
        }
        // The level is copied to the point before the telling moves away. A point without telt_mee
        // keeps no telling and never produces a rule result.
        p.risico_niveau = telling->risico_niveau;
        definitie.telling = std::move(*telling);
    }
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
    // The version must be a non-empty text, but its value is not kept in the set.
    if (auto versie = tekst(wortel, "hoofdobject", "versie"); !versie) {
        return std::unexpected(std::move(versie.error()));
    }
    const auto punten = wortel.find("aandachtspunten");
    if (punten == wortel.end()) {
        return fout_bij("hoofdobject", "verplichte sleutel \"aandachtspunten\" ontbreekt");
    }
    if (!punten->is_array()) {
        return verkeerde_soort("aandachtspunten", "een lijst", *punten);
    }
    AandachtspuntenSet set;
    // An id becomes the rule_id of a result, so two points with the same id could not be told
    // apart. The second one makes the whole set fail.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < punten->size(); ++i) {
        const auto& punt = (*punten)[i];
        auto definitie = lees_punt(punt);
        if (!definitie) {
            return fout_bij(puntnaam(punt, i), definitie.error());
        }
        // insert reports false in second when the id was already there. This has to happen before
        // the definition is moved into the set.
        if (!ids.insert(definitie->punt.id).second) {
            return fout_bij(puntnaam(punt, i), "id komt al eerder voor");
        }
        set.definities.push_back(std::move(*definitie));
    }
    return set;
}

// The systems whose own answers raise the point: those that meet a test on every system that
// makes the condition hold, where it has one.
std::vector<std::string> betrokken_systemen(const Voorwaarde& voorwaarde, const json& contract) {
    std::vector<std::string> namen;
    const auto per_systeem = geldende_enig_items(voorwaarde, contract, "dataopslag");
    const auto* systemen = opzoeken(contract, "dataopslag");
    // Without a per-system test that holds, no system can be singled out and the list stays empty,
    // even though the point itself may be raised.
    if (per_systeem.empty() || systemen == nullptr || !systemen->is_array()) {
        return namen;
    }
    // Names follow the order of the contract. any_of lists a system once however many of the tests
    // it meets, and a system without a text as its name is skipped.
    for (const auto& systeem : *systemen) {
        const auto* naam = opzoeken(systeem, "systeem_naam");
        if (naam != nullptr && naam->is_string() &&
            std::ranges::any_of(per_systeem,
                                [&](const Voorwaarde* deel) { return geldt(*deel, systeem); })) {
            namen.push_back(naam->get<std::string>());
        }
    }
    return namen;
}

// The definition must have a telling, which is dereferenced without a test here; both calls below
// check it first. The status is passed in because the same definition gives Goed or its failing
// status depending on the contract.
RegelResultaat resultaat_van(const AandachtspuntDefinitie& definitie, RegelStatus status,
                             std::vector<std::string> systemen) {
    const auto& punt = definitie.punt;
    return RegelResultaat{.titel = punt.titel,
                          .rule_id = punt.id,
                          .artikel = punt.artikel,
                          .status = status,
                          .risico_niveau = definitie.telling->risico_niveau,
                          .boete_categorie = definitie.telling->boete_categorie,
                          .betrokken_systemen = std::move(systemen)};
}

}  // namespace

std::expected<AandachtspuntenSet, std::string> aandachtspunten_uit_tekst(std::string_view tekst) {
    // Checked before parsing, so that bad encoding is reported by its byte position rather than as
    // a JSON error.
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

// Each definition ends in one of four ways. Its applicability condition fails: nothing is
// reported. Its condition holds: a point, plus a failing result when it has a telling. It does not
// hold but the definition was applicable by an explicit condition: a Goed result. Otherwise:
// nothing, so a point without such a condition can lower the compliance percentage but not raise
// it.
AandachtspuntenOordeel beoordeel_aandachtspunten(const AandachtspuntenSet& set,
                                                 const json& contract) {
    AandachtspuntenOordeel oordeel;
    for (const auto& definitie : set.definities) {
        const auto& telling = definitie.telling;
        if (telling && telling->van_toepassing && !geldt(*telling->van_toepassing, contract)) {
            continue;
        }
        const bool gevonden = geldt(*definitie.voorwaarde, contract);
        if (gevonden) {
            // The set is const and can be judged again for another contract, so the systems are
            // filled in on a copy.
            auto punt = definitie.punt;
            punt.betrokken_systemen = betrokken_systemen(*definitie.voorwaarde, contract);
            if (telling) {
                oordeel.resultaten.push_back(
                    resultaat_van(definitie, telling->status, punt.betrokken_systemen));
            }
            oordeel.punten.push_back(std::move(punt));
        } else if (telling && telling->van_toepassing) {
            oordeel.resultaten.push_back(resultaat_van(definitie, RegelStatus::Goed, {}));
        }
    }
    return oordeel;
}

}  // namespace scan_engine_qs
