/*
 * Turns a contract's JSON answers into sheets of records, one row per system. stel_register_op
 * first gets the question table's entries through vragen(), then reads the answers shared by all
 * rows into Organisatie, and lets two sheet builders fill the cells with small functions. Labels
 * come from the table, and so do the follow-up rules: the values in a question's show condition
 * tell which answers mean special data, a processor or a transfer. A missing answer never stops
 * the work; only a question table that fails its checks gives an error.
 */
#include "verwerkingsregister/register.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "scan_engine_qs/vragentabel.hpp"
#include "util/json_velden.hpp"
#include "util/utf8.hpp"

namespace verwerkingsregister {

using nlohmann::json;
using scan_engine_qs::Contractveld;

namespace {

// The answers of an organisation that is both to "for whom is this system": a system of its own
// goes on the controller's sheet, one held for a client on the processor's.
constexpr std::string_view eigen_systeem = "eigen";
constexpr std::string_view systeem_voor_klant = "opdracht";

// The questions the register reads, each found once in the question table: their labels and
// the labels of their options are the table's.
struct Vragen {
    // The organisation's questions, such as this one, have a dotted path as `veld` and are read
    // with antwoord(); those of a system have a plain key that is looked up in the system's own
    // object.
    const Contractveld* rol;
    // Decides per system on which sheet it goes; its options must include the two codes above.
    const Contractveld* verwerkingsrol;
    const Contractveld* dpo;
    const Contractveld* locatie_land;
    const Contractveld* opslagtype;
    const Contractveld* cloud_provider;
    const Contractveld* verwerker_naam;
    // Read for its answer and also for its show condition, which lists the storage types that
    // involve a processor.
    const Contractveld* verwerkersovereenkomst;
    const Contractveld* categorie_gegevens;
    const Contractveld* soorten_betrokkenen;
    // Its show condition tells which categories of data are special ones.
    const Contractveld* uitzondering_art9;
    const Contractveld* bewaartermijn;
    const Contractveld* encryptie_at_rest;
    const Contractveld* encryptie_in_transit;
    // Its show condition tells which countries lie outside the EEA.
    const Contractveld* doorgifte_waarborg;
    const Contractveld* verwerkingsgrondslag;
    const Contractveld* verwerkingsdoelen;
    // Its show condition tells which purposes need a description in the user's own words.
    const Contractveld* verwerkingsdoelen_anders;
    const Contractveld* ontvangers;
    std::array<const Contractveld*, 4> toegangsmaatregelen;  // yes/no: a measure when yes
    // Kept apart from the measures above because its answer is a choice from options, not a yes or
    // no.
    const Contractveld* toegangsreview;
};

// Looks up every question once and checks the table before a pointer is used. The pointers go into
// the question table itself, so that table must stay in place for as long as the result of
// vragen() is in use.
std::expected<Vragen, std::string> zoek_vragen() {
    const auto& velden = scan_engine_qs::contractvelden();
    if (!velden) {
        return std::unexpected(velden.error());
    }
    // Holds the name of a missing question. The lookups go on after a miss, so with several
    // missing it names the last one looked up.
    std::string ontbreekt;
    auto vind = [&](std::string_view veld, bool per_systeem) -> const Contractveld* {
        const auto gevonden = std::ranges::find_if(*velden, [&](const Contractveld& kandidaat) {
            // The name alone is not enough: a question of a repeated series has `reeks`, one about
            // the organisation has not, and only the wanted kind may match.
            return kandidaat.veld == veld && kandidaat.reeks.has_value() == per_systeem;
        });
        if (gevonden == velden->end()) {
            ontbreekt = veld;
            return nullptr;
        }
        return &*gevonden;
    };
    auto systeem = [&](std::string_view veld) { return vind(veld, true); };
    auto organisatie = [&](std::string_view veld) { return vind(veld, false); };
    Vragen vragen{
        .rol = organisatie("organisatie.rol"),
        .verwerkingsrol = systeem("verwerkingsrol"),
        .dpo = organisatie("organisatorisch.dpo_aangesteld"),
        .locatie_land = systeem("locatie_land"),
        .opslagtype = systeem("opslagtype"),
        .cloud_provider = systeem("cloud_provider"),
        .verwerker_naam = systeem("verwerker_naam"),
        .verwerkersovereenkomst = systeem("verwerkersovereenkomst_aanwezig"),
        .categorie_gegevens = systeem("categorie_gegevens"),
        .soorten_betrokkenen = systeem("soorten_betrokkenen"),
        .uitzondering_art9 = systeem("uitzondering_art9"),
        .bewaartermijn = systeem("bewaartermijn"),
        .encryptie_at_rest = systeem("encryptie_at_rest"),
        .encryptie_in_transit = systeem("encryptie_in_transit"),
        .doorgifte_waarborg = systeem("doorgifte_waarborg"),
        .verwerkingsgrondslag = systeem("verwerkingsgrondslag"),
        .verwerkingsdoelen = systeem("verwerkingsdoelen"),
        .verwerkingsdoelen_anders = systeem("verwerkingsdoelen_anders"),
        .ontvangers = systeem("ontvangers"),
        .toegangsmaatregelen = {organisatie("toegangsrechten.rbac_geimplementeerd"),
                                organisatie("toegangsrechten.least_privilege_toegepast"),
                                organisatie("toegangsrechten.mfa_verplicht"),
                                organisatie("toegangsrechten.toegangslog_aanwezig")},
        .toegangsreview = organisatie("toegangsrechten.periodieke_toegangsreview"),
    };
    // Must come before the options check below, which dereferences verwerkingsrol, and before the
    // pointers are handed out: past this point none of them is null.
    if (!ontbreekt.empty()) {
        return std::unexpected("vragentabel: vraag naar \"" + ontbreekt + "\" ontbreekt");
    }
    // stel_register_op compares answers with these two codes. If the table renamed one, no answer
    // would equal it any more and systems would land on a sheet they should be kept off, so a
    // mismatch is an error here.
    for (const auto code : {eigen_systeem, systeem_voor_klant}) {
        const auto& opties = vragen.verwerkingsrol->opties;
        if (std::ranges::find(opties, code, &std::pair<std::string, std::string>::first) ==
            opties.end()) {
            return std::unexpected("vragentabel: verwerkingsrol biedt \"" + std::string{code} +
                                   "\" niet");
        }
    }
    return vragen;
}

const std::expected<Vragen, std::string>& vragen() {
    // Built on the first call and kept for the rest of the run, a failure included: a later call
    // does not try again.
    static const auto gevonden = zoek_vragen();
    return gevonden;
}

// The values a show condition tests `veld` against (`in`, `gelijk_aan` or `bevat`), at any
// depth: the answers that make the table ask a follow-up question.
void waarden_in_toon(const json& toon, std::string_view veld, std::vector<std::string>& waarden) {
    if (toon.is_array()) {
        for (const auto& deel : toon) {
            waarden_in_toon(deel, veld, waarden);
        }
        return;
    }
    if (!toon.is_object()) {
        return;
    }
    // A condition without a `veld` text compares unequal here, yet its members are still searched
    // below. As an example, {"veld": "a", "in": ["x", "y"]} yields x and y when asked for "a" and
    // nothing when asked for "b".
    if (util::json_tekst(&toon, "veld") == veld) {
        for (const auto* sleutel : {"in", "gelijk_aan", "bevat"}) {
            const auto* waarde = util::json_lid(&toon, sleutel);
            if (waarde && waarde->is_string()) {
                waarden.push_back(waarde->get<std::string>());
            }
            if (waarde && waarde->is_array()) {
                for (const auto& enkel : *waarde) {
                    if (enkel.is_string()) {
                        waarden.push_back(enkel.get<std::string>());
                    }
                }
            }
        }
    }
    // Goes into every nested object and array, whatever its key, so conditions combined at any
    // level are found. Walking through the `in` list again adds nothing, since bare strings are
    // neither array nor object. The same value may be collected twice, which is harmless because
    // callers only test for presence.
    for (const auto& [sleutel, deel] : toon.items()) {
        if (deel.is_structured()) {
            waarden_in_toon(deel, veld, waarden);
        }
    }
}

// Starts the walk at the show condition of `vraag`. The result is empty when that condition does
// not test `veld`, and then no answer counts as a trigger.
std::vector<std::string> waarden_in_toon(const Contractveld& vraag, std::string_view veld) {
    std::vector<std::string> waarden;
    waarden_in_toon(vraag.toon, veld, waarden);
    return waarden;
}

Cel gegeven(std::string tekst) {
    return Cel{.tekst = std::move(tekst), .in_te_vullen = false};
}
// The cell for an answer that is wholly absent. Cells that are partly known are built by hand with
// the same text inside and the same mark.
Cel open() {
    return Cel{.tekst = std::string{nog_invullen}, .in_te_vullen = true};
}

// A text answer that says something; blank is unanswered.
std::optional<std::string> tekst_van(const json& object, std::string_view sleutel) {
    auto tekst = util::json_tekst(&object, sleutel);
    if (!tekst || util::utf8::trim(*tekst).empty()) {
        return std::nullopt;
    }
    // The trimmed text is returned, so codes with stray spaces around them still match the table's
    // options.
    return std::string{util::utf8::trim(*tekst)};
}

// The overview's label of an option; a code the table does not offer stays as it was given.
std::string label_van(const Contractveld& vraag, std::string_view code) {
    const auto optie =
        std::ranges::find(vraag.opties, code, &std::pair<std::string, std::string>::first);
    return optie == vraag.opties.end() ? std::string{code} : optie->second;
}

// Reads a multiple-choice answer. A missing member or one that is not a list gives no codes, and
// entries that are not strings are skipped.
std::vector<std::string> codes_van(const json& object, std::string_view sleutel) {
    std::vector<std::string> codes;
    if (const auto* lijst = util::json_lid(&object, sleutel); lijst && lijst->is_array()) {
        for (const auto& code : *lijst) {
            if (code.is_string()) {
                codes.push_back(code.get<std::string>());
            }
        }
    }
    return codes;
}

std::string samen(const std::vector<std::string>& delen, std::string_view tussen = ", ") {
    std::string tekst;
    for (const auto& deel : delen) {
        // Tests the text so far, not the position: {"a", "b"} becomes "a, b", and an empty first
        // part leaves no separator at the front.
        if (!tekst.empty()) {
            tekst += tussen;
        }
        tekst += deel;
    }
    return tekst;
}

// Cell for a single choice of one system. It looks `veld` up as a plain key, so it does not suit
// the organisation's dotted questions.
Cel keuze(const json& systeem, const Contractveld& vraag) {
    const auto code = tekst_van(systeem, vraag.veld);
    return code ? gegeven(label_van(vraag, *code)) : open();
}

// Cell for a multiple choice: the labels in the order the answer gives them, or open when no code
// could be read.
Cel keuzes(const json& systeem, const Contractveld& vraag) {
    std::vector<std::string> labels;
    for (const auto& code : codes_van(systeem, vraag.veld)) {
        labels.push_back(label_van(vraag, code));
    }
    return labels.empty() ? open() : gegeven(samen(labels));
}

// Keeps "not answered" apart from "no": only a JSON boolean counts, so the text "true" reads as
// unanswered.
std::optional<bool> ja_nee(const json& object, std::string_view sleutel) {
    const auto* waarde = util::json_lid(&object, sleutel);
    return waarde && waarde->is_boolean() ? std::optional{waarde->get<bool>()} : std::nullopt;
}

// The answer to a question of the organisation, at its dotted path; null when absent.
const json& antwoord(const json& contract, const Contractveld& vraag) {
    static const json geen;
    const json* plek = &contract;
    std::string_view rest = vraag.veld;
    // Ends early when a step finds nothing; otherwise the break below ends it after the last name.
    while (plek) {
        const auto punt = rest.find('.');
        plek = util::json_lid(plek, rest.substr(0, punt));
        if (punt == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(punt + 1);
    }
    return plek ? *plek : geen;
}

// Gives callers an object in every case, so that reading from a missing or malformed part simply
// finds no answers. The empty one is static because a reference to it is returned.
const json& lid_of_leeg(const json& object, std::string_view sleutel) {
    static const json leeg = json::object();
    const auto* lid = util::json_lid(&object, sleutel);
    return lid && lid->is_object() ? *lid : leeg;
}

// The answers of the organisation that every record repeats.
struct Organisatie {
    // Name and KvK number in one cell, used in the column of the party the sheet is about.
    Cel naam_kvk;
    // Either the statement that there is none, or a marked cell asking for the details.
    Cel functionaris;
    // Labels only, added after each system's own encryption measures.
    std::vector<std::string> toegangsmaatregelen;
};

Organisatie organisatie_van(const json& contract, const Vragen& vragen) {
    const auto& organisatie = lid_of_leeg(contract, "organisatie");
    const auto naam = tekst_van(organisatie, "organisatie_naam");
    const auto kvk = tekst_van(organisatie, "kvk_nummer");
    Organisatie gelezen;
    // A known name is kept even if the number is missing: "X" with 123 gives "X (KvK 123)",
    // without it "X (KvK nog invullen)", marked. A number without a name leaves the whole cell
    // open.
    if (naam && kvk) {
        gelezen.naam_kvk = gegeven(*naam + " (KvK " + *kvk + ")");
    } else if (naam) {
        gelezen.naam_kvk =
            Cel{.tekst = *naam + " (KvK " + std::string{nog_invullen} + ")", .in_te_vullen = true};
    } else {
        gelezen.naam_kvk = open();
    }
    // Without a DPO there is no contact to name; with one, the answers hold no contact details.
    const auto& dpo = antwoord(contract, *vragen.dpo);
    gelezen.functionaris =
        dpo == false ? gegeven("Geen functionaris gegevensbescherming aangesteld")
                     : Cel{.tekst = "Naam en contactgegevens: " + std::string{nog_invullen},
                           .in_te_vullen = true};
    for (const auto* maatregel : vragen.toegangsmaatregelen) {
        // Both "no" and no answer add nothing, so a measure is listed only when it was confirmed.
        if (antwoord(contract, *maatregel) == true) {
            gelezen.toegangsmaatregelen.push_back(maatregel->label);
        }
    }
    // A review that never happens is no measure.
    if (const auto& review = antwoord(contract, *vragen.toegangsreview);
        review.is_string() && !review.get<std::string>().empty() && review != "nooit") {
        gelezen.toegangsmaatregelen.push_back(
            vragen.toegangsreview->label + ": " +
            label_van(*vragen.toegangsreview, review.get<std::string>()));
    }
    return gelezen;
}

// Purposes as labels, except that a purpose needing its own description is replaced by that
// description.
Cel doelen(const json& systeem, const Vragen& vragen) {
    std::vector<std::string> labels;
    // Once set it stays set: a single missing description marks the whole cell, although the other
    // purposes in it are complete.
    bool open_deel = false;
    // The purposes that make the table ask for a description of their own.
    const auto anders =
        waarden_in_toon(*vragen.verwerkingsdoelen_anders, vragen.verwerkingsdoelen->veld);
    for (const auto& code : codes_van(systeem, vragen.verwerkingsdoelen->veld)) {
        if (std::ranges::find(anders, code) != anders.end()) {
            const auto omschrijving = tekst_van(systeem, vragen.verwerkingsdoelen_anders->veld);
            open_deel = open_deel || !omschrijving;
            // With a description, only that text appears. Without one the label stays, followed by
            // ": nog invullen", so the reader sees which purpose lacks its text.
            labels.push_back(omschrijving.value_or(label_van(*vragen.verwerkingsdoelen, code) +
                                                   ": " + std::string{nog_invullen}));
        } else {
            labels.push_back(label_van(*vragen.verwerkingsdoelen, code));
        }
    }
    if (labels.empty()) {
        return open();
    }
    return Cel{.tekst = samen(labels), .in_te_vullen = open_deel};
}

// Special categories (those that make the table ask for the exception) and the exception.
Cel bijzondere_gegevens(const json& systeem, const Vragen& vragen) {
    const auto bijzonder =
        waarden_in_toon(*vragen.uitzondering_art9, vragen.categorie_gegevens->veld);
    std::vector<std::string> labels;
    for (const auto& code : codes_van(systeem, vragen.categorie_gegevens->veld)) {
        if (std::ranges::find(bijzonder, code) != bijzonder.end()) {
            labels.push_back(label_van(*vragen.categorie_gegevens, code));
        }
    }
    if (labels.empty()) {
        return gegeven("Geen");
    }
    const auto uitzondering = tekst_van(systeem, vragen.uitzondering_art9->veld);
    // The categories are known at this point, so just the exception can be open, as in "A, B;
    // uitzondering: nog invullen" with the mark set.
    return Cel{.tekst = samen(labels) + "; uitzondering: " +
                        (uitzondering ? label_van(*vragen.uitzondering_art9, *uitzondering)
                                      : std::string{nog_invullen}),
               .in_te_vullen = !uitzondering};
}

// Works in three steps: find a name, decide what a missing name means, then add the state of the
// agreement. It serves both sheets, as the processor on one and the sub-processor on the other.
Cel verwerker(const json& systeem, const Vragen& vragen) {
    auto naam = tekst_van(systeem, vragen.verwerker_naam->veld);
    // A name the user typed goes before the cloud provider's label, which is used only when there
    // is none.
    if (!naam) {
        if (const auto provider = tekst_van(systeem, vragen.cloud_provider->veld)) {
            naam = label_van(*vragen.cloud_provider, *provider);
        }
    }
    // The storage types that make the table ask for a processor agreement have a processor.
    const auto met_verwerker =
        waarden_in_toon(*vragen.verwerkersovereenkomst, vragen.opslagtype->veld);
    const auto opslagtype = tekst_van(systeem, vragen.opslagtype->veld);
    if (!naam) {
        const bool heeft_verwerker =
            opslagtype && std::ranges::find(met_verwerker, *opslagtype) != met_verwerker.end();
        // Without a name, a storage type that calls for an agreement shows that a processor exists
        // and has yet to be named, hence the open cell.
        return heeft_verwerker ? open() : gegeven("Geen");
    }
    const auto overeenkomst = ja_nee(systeem, vragen.verwerkersovereenkomst->veld);
    // The name is worth keeping when the agreement question is unanswered, so the cell is marked
    // rather than emptied. An explicit "no" is a complete answer and is written without a mark.
    if (!overeenkomst) {
        return Cel{.tekst = *naam + "; verwerkersovereenkomst: " + std::string{nog_invullen},
                   .in_te_vullen = true};
    }
    return gegeven(*naam + (*overeenkomst ? "; verwerkersovereenkomst aanwezig"
                                          : "; geen verwerkersovereenkomst"));
}

Cel opslag(const json& systeem, const Vragen& vragen) {
    const auto land = tekst_van(systeem, vragen.locatie_land->veld);
    const auto soort = tekst_van(systeem, vragen.opslagtype->veld);
    if (!land || !soort) {
        // Either half may be missing and the known one is still shown: a type without a country
        // reads as its label followed by ", nog invullen".
        return Cel{
            .tekst = (soort ? label_van(*vragen.opslagtype, *soort) : std::string{nog_invullen}) +
                     ", " +
                     (land ? label_van(*vragen.locatie_land, *land) : std::string{nog_invullen}),
            .in_te_vullen = true};
    }
    return gegeven(label_van(*vragen.opslagtype, *soort) + ", " +
                   label_van(*vragen.locatie_land, *land));
}

// A transfer outside the EEA: the countries that make the table ask for a safeguard.
Cel doorgifte(const json& systeem, const Vragen& vragen) {
    const auto buiten_eer = waarden_in_toon(*vragen.doorgifte_waarborg, vragen.locatie_land->veld);
    const auto land = tekst_van(systeem, vragen.locatie_land->veld);
    // Has to precede the lookup: an unknown country must not read as one inside the EEA.
    if (!land) {
        return open();
    }
    // The table's condition holds the codes of the countries, so the code is compared here and the
    // label is used only for the text.
    if (std::ranges::find(buiten_eer, *land) == buiten_eer.end()) {
        return gegeven("Geen doorgifte buiten de EER");
    }
    const auto waarborg = tekst_van(systeem, vragen.doorgifte_waarborg->veld);
    // The country is always shown; the mark depends on the safeguard alone.
    return Cel{.tekst = label_van(*vragen.locatie_land, *land) + "; waarborg: " +
                        (waarborg ? label_van(*vragen.doorgifte_waarborg, *waarborg)
                                  : std::string{nog_invullen}),
               .in_te_vullen = !waarborg};
}

// Joins what is known of this system with what holds for the whole organisation. The order is
// fixed: encryption first, then the access measures.
Cel beveiliging(const json& systeem, const Vragen& vragen, const Organisatie& organisatie) {
    std::vector<std::string> maatregelen;
    for (const auto* versleuteling : {vragen.encryptie_at_rest, vragen.encryptie_in_transit}) {
        // An optional compared with true, so neither "no" nor an unanswered question lists the
        // measure.
        if (ja_nee(systeem, versleuteling->veld) == true) {
            maatregelen.push_back(versleuteling->label);
        }
    }
    maatregelen.insert(maatregelen.end(), organisatie.toegangsmaatregelen.begin(),
                       organisatie.toegangsmaatregelen.end());
    // No confirmed measure at all leaves the cell open rather than stating that there are none.
    return maatregelen.empty() ? open() : gegeven(samen(maatregelen, "; "));
}

// Free text, so it is copied without looking up a label.
Cel ontvangers(const json& systeem, const Vragen& vragen) {
    const auto tekst = tekst_van(systeem, vragen.ontvangers->veld);
    return tekst ? gegeven(*tekst) : open();
}

Cel systeemnaam(const json& systeem) {
    const auto naam = tekst_van(systeem, "systeem_naam");
    return naam ? gegeven(*naam) : open();
}

Registerblad verantwoordelijke(const std::vector<json>& systemen, const Vragen& vragen,
                               const Organisatie& organisatie) {
    // The title doubles as the sheet name, for which Excel allows 31 characters; this one has 28.
    Registerblad blad{
        .soort = Bladsoort::Verantwoordelijke,
        .titel = "Verwerkingen (art. 30 lid 1)",
        .omschrijving = "De verwerkingen waarvoor je organisatie verwerkingsverantwoordelijke is.",
        .kolommen = {{"Verwerking (systeem)", 22},
                     {"Verwerkingsverantwoordelijke", 26},
                     {"Functionaris gegevensbescherming", 26},
                     {"Doeleinden", 32},
                     {"Grondslag", 22},
                     {"Categorieën betrokkenen", 24},
                     {"Categorieën persoonsgegevens", 30},
                     {"Bijzondere persoonsgegevens", 32},
                     {"Ontvangers", 26},
                     {"Verwerker", 28},
                     {"Opslag", 24},
                     {"Doorgifte buiten de EER", 30},
                     {"Bewaartermijn", 18},
                     {"Beveiligingsmaatregelen", 44}},
        .records = {},
    };
    for (const auto& systeem : systemen) {
        // Cells are matched to `kolommen` by position alone, 14 of each. Adding, removing or
        // moving a column means changing this list in the same place, or the values end up under
        // the wrong head.
        blad.records.push_back(
            {systeemnaam(systeem), organisatie.naam_kvk, organisatie.functionaris,
             doelen(systeem, vragen), keuze(systeem, *vragen.verwerkingsgrondslag),
             keuzes(systeem, *vragen.soorten_betrokkenen),
             keuzes(systeem, *vragen.categorie_gegevens), bijzondere_gegevens(systeem, vragen),
             ontvangers(systeem, vragen), verwerker(systeem, vragen), opslag(systeem, vragen),
             doorgifte(systeem, vragen), keuze(systeem, *vragen.bewaartermijn),
             beveiliging(systeem, vragen, organisatie)});
    }
    return blad;
}

// The same systems seen from the other side: the organisation itself stands in the processor
// column, and the processor a system uses becomes the sub-processor.
Registerblad voor_klanten(const std::vector<json>& systemen, const Vragen& vragen,
                          const Organisatie& organisatie) {
    Registerblad blad{
        .soort = Bladsoort::Verwerker,
        .titel = "Verwerker (art. 30 lid 2)",
        .omschrijving = "De verwerkingen die je organisatie in opdracht van klanten uitvoert.",
        .kolommen = {{"Verwerking (systeem)", 22},
                     {"Verwerker", 26},
                     {"Functionaris gegevensbescherming", 26},
                     {"Verwerkingsverantwoordelijke (klant)", 30},
                     {"Categorieën van verwerkingen", 32},
                     {"Categorieën persoonsgegevens", 30},
                     {"Subverwerker", 28},
                     {"Doorgifte buiten de EER", 30},
                     {"Beveiligingsmaatregelen", 44}},
        .records = {},
    };
    for (const auto& systeem : systemen) {
        // Nine cells for nine columns, in the same order. The fourth, the client, is open in every
        // row because no answer is read for it; the kinds of processing are taken from the
        // purposes.
        blad.records.push_back({systeemnaam(systeem), organisatie.naam_kvk,
                                organisatie.functionaris, open(), doelen(systeem, vragen),
                                keuzes(systeem, *vragen.categorie_gegevens),
                                verwerker(systeem, vragen), doorgifte(systeem, vragen),
                                beveiliging(systeem, vragen, organisatie)});
    }
    return blad;
}

}  // namespace

// Builds the register in three stages: normalise the input, read the shared answers, then choose
// the sheets and the systems for each. Input of the wrong shape still gives a register, with open
// cells.
std::expected<Verwerkingsregister, std::string> stel_register_op(const json& contract) {
    const auto& gevonden = vragen();
    if (!gevonden) {
        return std::unexpected(gevonden.error());
    }
    // Needs a name of its own because `document` may refer to it until the function ends.
    const auto leeg = json::object();
    const auto& document = contract.is_object() ? contract : leeg;
    std::vector<json> systemen;
    if (const auto* lijst = util::json_lid(&document, "dataopslag"); lijst && lijst->is_array()) {
        for (const auto& systeem : *lijst) {
            // An entry that is not an object is kept as an empty one, so it still gets a row,
            // filled with open cells, instead of vanishing from the register.
            systemen.push_back(systeem.is_object() ? systeem : json::object());
        }
    }
    const auto organisatie = organisatie_van(document, *gevonden);
    const auto& gegevens = lid_of_leeg(document, "organisatie");
    Verwerkingsregister opgesteld;
    const auto naam = tekst_van(gegevens, "organisatie_naam");
    const auto kvk = tekst_van(gegevens, "kvk_nummer");
    opgesteld.organisatie = naam ? gegeven(*naam) : open();
    opgesteld.kvk_nummer = kvk ? gegeven(*kvk) : open();
    // Without an answer the organisation is taken to decide on its own processing.
    const auto& rol_antwoord = antwoord(document, *gevonden->rol);
    const auto rol = rol_antwoord.is_string() ? rol_antwoord.get<std::string>()
                                              : std::string{"verwerkingsverantwoordelijke"};
    // Unanswered, a system goes on both sheets.
    const auto behalve = [&](std::string_view andere_rol) {
        std::vector<json> gekozen;
        std::ranges::copy_if(systemen, std::back_inserter(gekozen), [&](const json& systeem) {
            const auto& waarde = antwoord(systeem, *gevonden->verwerkingsrol);
            return !waarde.is_string() || waarde.get_ref<const std::string&>() != andere_rol;
        });
        return gekozen;
    };
    // Both tests exclude rather than select: "verwerker" gives only the clients' sheet,
    // "verwerkingsverantwoordelijke" only the controller's, and any other text gives both, the
    // controller's first. A sheet is added even when no system is left for it, and then has no
    // records.
    if (rol != "verwerker") {
        opgesteld.bladen.push_back(
            verantwoordelijke(behalve(systeem_voor_klant), *gevonden, organisatie));
    }
    if (rol != "verwerkingsverantwoordelijke") {
        opgesteld.bladen.push_back(voor_klanten(behalve(eigen_systeem), *gevonden, organisatie));
    }
    return opgesteld;
}

}  // namespace verwerkingsregister
