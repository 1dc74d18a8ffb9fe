/*
 * Checks the loading of attention points from JSON text and their evaluation against a contract.
 * The helpers punt, telt and bestand build the file text, laad parses it into an
 * AandachtspuntenSet, and beoordeel_aandachtspunten returns the points to show together with the
 * rule results that count. The condition tables share one fixed contract, so a row has to state no
 * more than its condition and the expected outcome. Later tests cover the names of systems
 * involved, the field a point links to, and the message for each kind of malformed file.
 */
#include "scan_engine_qs/aandachtspunten.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/engine_afdrukken.hpp"
#include "support/tijdelijke_map.hpp"

namespace scan_engine_qs {
namespace {

using nlohmann::json;

// Fills in the keys the loader requires and derives the texts from the id, so a test can predict a
// point's full output from its id alone. telt_mee is optional and is added by telt.
json punt(const std::string& id, json voorwaarde) {
    return {{"id", id},
            {"artikel", "Art. 9 AVG"},
            {"titel", "Titel " + id},
            {"toelichting", "Toelichting " + id},
            {"aanbeveling", "Aanbeveling " + id},
            {"voorwaarde", std::move(voorwaarde)}};
}

// Dumps to text instead of handing over the json object, so the tests go through the same parser
// and checks as a real file.
std::string bestand(const std::vector<json>& punten) {
    return json{{"versie", "1.0"}, {"aandachtspunten", punten}}.dump();
}

std::vector<Aandachtspunt> punten_voor(const AandachtspuntenSet& set, const json& contract) {
    return beoordeel_aandachtspunten(set, contract).punten;
}

AandachtspuntenSet laad(const std::vector<json>& punten) {
    auto set = aandachtspunten_uit_tekst(bestand(punten));
    // The message is evaluated only when the check fails, so error() is not called on a set that
    // loaded. It has to be EXPECT: ASSERT returns without a value, which a function with a result
    // cannot do.
    EXPECT_TRUE(set.has_value()) << set.error();
    return set.value_or(AandachtspuntenSet{});
}

// Holds the awkward values the conditions are tried on: an explicit null, the text "true" beside
// real booleans, a list of mixed types, and two storage items of which only the second has "bsn".
// Changing a value here can flip rows in both condition tables.
const json contract = json::parse(R"({
    "organisatie": {"sbi_code": "86", "verwerkingen_buiten_eer": false, "naam": null},
    "organisatorisch": {"dpo_aangesteld": false},
    "dataopslag": [
        {"locatie_land": "nl", "categorie_gegevens": ["naam_adres_woonplaats"]},
        {"locatie_land": "us", "categorie_gegevens": ["bsn", "gezondheidsgegevens"]}
    ],
    "tekst": "true",
    "lijst": ["a", true]
})");

// The condition is kept as JSON text and parsed inside the test, so a row reads just like an entry
// in a points file.
struct Geval {
    const char* naam;
    const char* voorwaarde;
    bool geldt;
};

class VoorwaardeGeval : public testing::TestWithParam<Geval> {};

TEST_P(VoorwaardeGeval, GeldtOfNiet) {
    const auto set = laad({punt("p", json::parse(GetParam().voorwaarde))});
    // With a single point in the set, the number of points returned is itself the answer: 1 when
    // the condition holds, 0 when it does not.
    EXPECT_EQ(punten_voor(set, contract).size(), GetParam().geldt ? 1U : 0U);
}

// A path that runs into a missing key yields null, so organisatie.x.y equals null instead of
// failing. The operator bevat looks for an equal element in a list and does no substring search:
// "8" is not found in the text "86", nor the text "true" in a list holding the boolean true. In
// the same way enig_item is false on an object, even if its sub-condition would hold there. The
// hetzelfde_item row fails because "nl" and "bsn" occur in different items.
INSTANTIATE_TEST_SUITE_P(
    Aandachtspunten, VoorwaardeGeval,
    testing::Values(
        Geval{"gelijk", R"({"veld": "organisatie.sbi_code", "gelijk_aan": "86"})", true},
        Geval{"ongelijk", R"({"veld": "organisatie.sbi_code", "gelijk_aan": "84"})", false},
        // Values compare with their JSON type: the text "true" is no boolean.
        Geval{"tekst_is_geen_ja", R"({"veld": "tekst", "gelijk_aan": true})", false},
        Geval{"ja_nee", R"({"veld": "organisatorisch.dpo_aangesteld", "gelijk_aan": false})", true},
        Geval{"null_waarde", R"({"veld": "organisatie.naam", "gelijk_aan": null})", true},
        Geval{"ontbrekend_is_null", R"({"veld": "organisatie.x.y", "gelijk_aan": null})", true},
        Geval{"in_lijst", R"({"veld": "organisatie.sbi_code", "in": ["84", "86"]})", true},
        Geval{"niet_in_lijst", R"({"veld": "organisatie.sbi_code", "in": ["84", "85"]})", false},
        Geval{"bevat", R"({"veld": "lijst", "bevat": "a"})", true},
        Geval{"bevat_niet", R"({"veld": "lijst", "bevat": "true"})", false},
        Geval{"bevat_geen_lijst", R"({"veld": "organisatie.sbi_code", "bevat": "8"})", false},
        Geval{"enig_item", R"({"veld": "dataopslag", "enig_item":
                {"veld": "categorie_gegevens", "bevat": "bsn"}})",
              true},
        Geval{"geen_item", R"({"veld": "dataopslag", "enig_item":
                {"veld": "locatie_land", "in": ["overig_niet_eer"]}})",
              false},
        // Paths inside an item are relative to it, not to the whole contract.
        Geval{"item_is_wortel", R"({"veld": "dataopslag", "enig_item":
                {"veld": "organisatie.sbi_code", "gelijk_aan": "86"}})",
              false},
        Geval{"enig_item_geen_lijst", R"({"veld": "organisatie", "enig_item":
                {"veld": "sbi_code", "gelijk_aan": "86"}})",
              false},
        // One item must satisfy the whole sub-condition, not two items one part each.
        Geval{"hetzelfde_item", R"({"veld": "dataopslag", "enig_item": {"alle": [
                {"veld": "locatie_land", "gelijk_aan": "nl"},
                {"veld": "categorie_gegevens", "bevat": "bsn"}]}})",
              false},
        Geval{"alle", R"({"alle": [{"veld": "organisatie.sbi_code", "gelijk_aan": "86"},
                {"veld": "organisatorisch.dpo_aangesteld", "gelijk_aan": true}]})",
              false},
        Geval{"een_van", R"({"een_van": [{"veld": "organisatie.sbi_code", "gelijk_aan": "84"},
                {"veld": "organisatorisch.dpo_aangesteld", "gelijk_aan": false}]})",
              true},
        Geval{"niet", R"({"niet": {"veld": "organisatie.sbi_code", "gelijk_aan": "86"}})", false}),
    [](const auto& info) { return std::string{info.param.naam}; });

TEST(Aandachtspunten, InBestandsvolgordeMetHunTeksten) {
    // Point a compares the text "true" with "nee" and drops out, which leaves b and c in the order
    // of the file.
    const auto set = laad({punt("b", {{"veld", "tekst"}, {"gelijk_aan", "true"}}),
                           punt("a", {{"veld", "tekst"}, {"gelijk_aan", "nee"}}),
                           punt("c", {{"veld", "organisatie.sbi_code"}, {"gelijk_aan", "86"}})});
    const auto punten = punten_voor(set, contract);
    ASSERT_EQ(punten.size(), 2U);
    // The whole point is compared, so a text that ends up in the wrong field is noticed. The last
    // value is the linked field, here the only one the condition tests.
    EXPECT_EQ(
        punten[0],
        (Aandachtspunt{
            "b", "Art. 9 AVG", "Titel b", "Toelichting b", "Aanbeveling b", {}, {}, "tekst"}));
    EXPECT_EQ(punten[1].id, "c");
    // In a contract that is a list no path leads anywhere; the conditions are then simply false
    // and no error arises.
    EXPECT_TRUE(punten_voor(set, json::array()).empty());
}

TEST(Aandachtspunten, DiepGenestContractWordtNietGekopieerd) {
    const auto set = laad({punt("p", json::parse(R"({"veld": "dataopslag", "enig_item":
        {"veld": "categorie_gegevens", "bevat": "bsn"}})"))});
    // The storage list gets one item of 100,000 nested lists. Copying a json value recurses once
    // per level, so an evaluator that copied the item could exhaust the stack. The item is a list
    // and not an object, so categorie_gegevens is not found in it and no point results.
    const auto diep = json::parse(R"({"dataopslag": [)" + std::string(100000, '[') +
                                  std::string(100000, ']') + "]}");
    EXPECT_TRUE(punten_voor(set, diep).empty());
}

TEST(Aandachtspunten, LeegBestandGeeftGeenPunten) {
    // A file without points is valid: laad checks that it loads, and the evaluation then has
    // nothing to return.
    EXPECT_TRUE(punten_voor(laad({}), contract).empty());
}

// Turns an informative point into one that counts. The category is fixed at categorie2, which
// TellendPunt relies on, and status is left out so that a breach gets the default, Verkeerd.
// Without van_toepassing the key is absent, which is not the same as an empty condition: the
// loader rejects that.
json telt(json punt, const char* niveau, std::optional<json> van_toepassing = std::nullopt) {
    punt["telt_mee"] = {{"risico_niveau", niveau}, {"boete_categorie", "categorie2"}};
    if (van_toepassing) {
        punt["telt_mee"]["van_toepassing"] = *van_toepassing;
    }
    return punt;
}

// Against the shared contract sbi_86 and geen_fg hold, while sbi_84 and wel_fg do not. The rows
// below use the sbi pair for whether a point applies and the fg pair for whether it is breached.
const json sbi_86 = {{"veld", "organisatie.sbi_code"}, {"gelijk_aan", "86"}};
const json sbi_84 = {{"veld", "organisatie.sbi_code"}, {"gelijk_aan", "84"}};
const json geen_fg = {{"veld", "organisatorisch.dpo_aangesteld"}, {"gelijk_aan", false}};
const json wel_fg = {{"veld", "organisatorisch.dpo_aangesteld"}, {"gelijk_aan", true}};

// A point that counts is a finding when breached; judged where it applies, it holds otherwise;
// an informative point never yields a result.
struct Telgeval {
    const char* naam;
    // The id must be "p", because the test compares rule_id and titel with fixed texts.
    json punt;
    std::optional<RegelStatus> resultaat;  // none: no result at all
    // Separate from resultaat because the two can differ: an informative point is shown without a
    // result, and a Goed result comes without a shown point.
    bool getoond;
};

class TellendPunt : public testing::TestWithParam<Telgeval> {};

TEST_P(TellendPunt, GeeftZijnResultaat) {
    const auto& geval = GetParam();
    const auto oordeel = beoordeel_aandachtspunten(laad({geval.punt}), contract);
    EXPECT_EQ(oordeel.punten.size(), geval.getoond ? 1U : 0U);
    // A row without an expected result ends here, after checking that the list is empty; the
    // checks below need an element to look at.
    if (!geval.resultaat) {
        EXPECT_TRUE(oordeel.resultaten.empty());
        return;
    }
    ASSERT_EQ(oordeel.resultaten.size(), 1U);
    const auto& r = oordeel.resultaten.front();
    EXPECT_EQ(r.status, *geval.resultaat);
    EXPECT_EQ(r.rule_id, "p");
    EXPECT_EQ(r.artikel, "Art. 9 AVG");
    EXPECT_EQ(r.titel, "Titel p");
    // Level and category are fixed because the rows that expect a result all go through telt with
    // "hoog".
    EXPECT_EQ(r.risico_niveau, RisicoNiveau::Hoog);
    EXPECT_EQ(r.boete_categorie, BoeteCategorie::Categorie2);
    // A shown point that counts carries its risk level too, so it can be read from the point as
    // well as from the result.
    if (geval.getoond) {
        EXPECT_EQ(oordeel.punten.front().risico_niveau, RisicoNiveau::Hoog);
    }
}

// Where sbi_86 makes the point apply, geen_fg gives Verkeerd and wel_fg gives Goed. With sbi_84
// the point does not apply, so it is neither shown nor counted, even though geen_fg holds. Without
// van_toepassing a point that is not breached gives no result at all, so it does not raise the
// score either.
INSTANTIATE_TEST_SUITE_P(
    Aandachtspunten, TellendPunt,
    testing::Values(
        Telgeval{"informatief", punt("p", geen_fg), std::nullopt, true},
        Telgeval{"schending", telt(punt("p", geen_fg), "hoog"), RegelStatus::Verkeerd, true},
        Telgeval{"geen_schending", telt(punt("p", wel_fg), "hoog"), std::nullopt, false},
        Telgeval{"van_toepassing_geschonden", telt(punt("p", geen_fg), "hoog", sbi_86),
                 RegelStatus::Verkeerd, true},
        Telgeval{"van_toepassing_op_orde", telt(punt("p", wel_fg), "hoog", sbi_86),
                 RegelStatus::Goed, false},
        Telgeval{"niet_van_toepassing", telt(punt("p", geen_fg), "hoog", sbi_84), std::nullopt,
                 false},
        Telgeval{"deels",
                 [] {
                     auto p = telt(punt("p", geen_fg), "hoog", sbi_86);
                     // The status key changes what a breach yields, here Deels instead of
                     // Verkeerd. telt has no parameter for it, so it is set afterwards.
                     p["telt_mee"]["status"] = "deels";
                     return p;
                 }(),
                 RegelStatus::Deels, true}),
    [](const auto& info) { return std::string{info.param.naam}; });

TEST(Aandachtspunten, NoemtDeSystemenDieHetPuntOproepen) {
    // CRM and Salaris hold "bsn" and have a name. Website has a name but no matching category, and
    // the third item matches but has no name to report, so it is passed over without affecting the
    // others.
    const auto contract_met_namen = json::parse(R"({"dataopslag": [
        {"systeem_naam": "CRM", "categorie_gegevens": ["bsn"]},
        {"systeem_naam": "Website", "categorie_gegevens": []},
        {"categorie_gegevens": ["bsn"]},
        {"systeem_naam": "Salaris", "categorie_gegevens": ["bsn", "gezondheidsgegevens"]}]})");
    // The extra pair of braces makes the value of alle a list with one condition; without it the
    // value would be an object. The wrapper also shows that systems are found when enig_item sits
    // below another operator.
    const auto set = laad(
        {telt(punt("p", {{"alle",
                          {{{"veld", "dataopslag"},
                            {"enig_item", {{"veld", "categorie_gegevens"}, {"bevat", "bsn"}}}}}}}),
              "hoog")});
    const auto oordeel = beoordeel_aandachtspunten(set, contract_met_namen);
    ASSERT_EQ(oordeel.punten.size(), 1U);
    const std::vector<std::string> verwacht{"CRM", "Salaris"};
    // The point and its result must name the same systems, in contract order.
    EXPECT_EQ(oordeel.punten.front().betrokken_systemen, verwacht);
    ASSERT_EQ(oordeel.resultaten.size(), 1U);
    EXPECT_EQ(oordeel.resultaten.front().betrokken_systemen, verwacht);
}

// The answer a point turns on, for a way back to its question: the first field its condition
// tests for false, else the last one tested; a system's field under the list's name.
TEST(Aandachtspunten, KoppeltHetVeldWaaropHetPuntDraait) {
    const struct {
        const char* voorwaarde;
        // In the second row organisatorisch.fg wins although monitoring is tested last, because fg
        // is the one compared with false. The third row tests nothing for false and so takes the
        // last field, grondslag, prefixed with the list's name. The operator niet adds nothing to
        // the path.
        std::optional<std::string> veld;
    } gevallen[] = {
        {R"({"veld": "toegangsrechten.mfa", "gelijk_aan": false})", "toegangsrechten.mfa"},
        {R"({"alle": [{"veld": "organisatie.overheid", "gelijk_aan": true},
                      {"veld": "organisatorisch.fg", "gelijk_aan": false},
                      {"veld": "organisatorisch.monitoring", "gelijk_aan": true}]})",
         "organisatorisch.fg"},
        {R"({"veld": "dataopslag", "enig_item": {"alle": [
                {"veld": "categorie_gegevens", "bevat": "bsn"},
                {"veld": "grondslag", "in": ["geen", null]}]}})",
         "dataopslag.grondslag"},
        {R"({"niet": {"veld": "dataopslag", "enig_item": {"veld": "soort", "bevat": "bsn"}}})",
         "dataopslag.soort"},
    };
    for (const auto& geval : gevallen) {
        // The link is known as soon as the set is loaded: it follows from the condition alone, so
        // no contract is involved.
        const auto set = laad({punt("p", json::parse(geval.voorwaarde))});
        ASSERT_EQ(set.definities.size(), 1U);
        EXPECT_EQ(set.definities.front().punt.gekoppeld_veld, geval.veld) << geval.voorwaarde;
    }
}

// melding is a fragment of the expected message, so a row can leave out the position in the file
// or the parser's own wording.
struct Laadfout {
    std::string tekst;
    std::string melding;
};

TEST(Aandachtspunten, LaderWeigertElkeFoutMetPuntEnProbleem) {
    const auto goed = punt("p", {{"veld", "a"}, {"gelijk_aan", "b"}});
    // Drops one key from the only point in the file, so the message points to aandachtspunten[0].
    // Without "id" there is no "(id p)" to add to it.
    auto zonder = [&](const char* sleutel) {
        auto p = goed;
        p.erase(sleutel);
        return bestand({p});
    };
    // Puts the changed point after an intact one, so the expected index is 1 and a loader that
    // looked no further than the first point would fail. Both points have id "p"; setting it again
    // gives the duplicate row, while the other rows expect their own fault to be named despite the
    // repeated id.
    auto met = [&](const char* sleutel, json waarde) {
        auto p = goed;
        p[sleutel] = std::move(waarde);
        return bestand({goed, p});
    };
    auto diep = json{{"veld", "a"}, {"gelijk_aan", "b"}};
    // Wraps a valid comparison in 40 layers of niet. Each layer is correct by itself, so the depth
    // is the only thing left to reject.
    for (int i = 0; i < 40; ++i) {
        diep = {{"niet", diep}};
    }
    // The first two rows are raw text because a json object cannot hold the same key twice; the
    // loader has to notice the repeat while reading. In the UTF-8 row 12 bytes precede \xc3, so
    // its offset counted from zero is 12; \x28 cannot continue the sequence it starts. Values
    // under telt_mee are matched exactly: "hoog" is known and "Hoog" is not, and "goed" is refused
    // as the status of a breach.
    const Laadfout gevallen[] = {
        {"{\"versie\": \"1\", \"aandachtspunten\": [], \"versie\": \"2\"}",
         "sleutel \"versie\" komt twee keer voor in hoofdobject"},
        {R"({"versie": "1", "aandachtspunten": [{"id": "p", "id": "q"}]})",
         "sleutel \"id\" komt twee keer voor in aandachtspunten[0]"},
        {"{\"versie\": \"1\", \"aandachtspunten\": [", "parse error"},
        {"{\"versie\": \"\xc3\x28\"}", "geen geldige UTF-8-tekst (byte 12)"},
        {"[]", "hoofdobject: verwacht een object, gevonden lijst"},
        {R"({"versie": "1", "aandachtspunten": [], "extra": 1})",
         "hoofdobject: onbekende sleutel \"extra\""},
        {R"({"aandachtspunten": []})", "verplichte sleutel \"versie\" ontbreekt"},
        {R"({"versie": "1", "aandachtspunten": {}})",
         "aandachtspunten: verwacht een lijst, gevonden object"},
        {R"({"versie": "1", "aandachtspunten": [3]})",
         "aandachtspunten[0]: verwacht een object, gevonden getal"},
        {zonder("titel"), "aandachtspunten[0] (id p): verplichte sleutel \"titel\" ontbreekt"},
        {zonder("id"), "aandachtspunten[0]: verplichte sleutel \"id\" ontbreekt"},
        {zonder("voorwaarde"),
         "aandachtspunten[0] (id p): verplichte sleutel \"voorwaarde\" ontbreekt"},
        {met("id", "p"), "aandachtspunten[1] (id p): id komt al eerder voor"},
        {met("bron", "AP"), "aandachtspunten[1] (id p): onbekende sleutel \"bron\""},
        {met("artikel", 9), "aandachtspunten[1] (id p): artikel: verwacht tekst, gevonden getal"},
        {met("aanbeveling", ""), "aandachtspunten[1] (id p): aanbeveling: lege tekst"},
        {met("voorwaarde", json::array()),
         "(id p): voorwaarde: verwacht een object, gevonden lijst"},
        {met("voorwaarde", json::object()), "(id p): voorwaarde: lege voorwaarde"},
        {met("voorwaarde", {{"of", json::array()}}),
         "(id p): voorwaarde: onbekende operator \"of\""},
        {met("voorwaarde", {{"niet", 1}, {"alle", 1}}),
         "(id p): voorwaarde: precies één operator verwacht"},
        {met("voorwaarde", {{"alle", json::array()}}), "(id p): voorwaarde.alle: lege lijst"},
        {met("voorwaarde", {{"een_van", {{"veld", "a"}}}}),
         "(id p): voorwaarde.een_van: verwacht een lijst, gevonden object"},
        {met("voorwaarde", {{"alle", {{{"veld", "a"}, {"gelijk_aan", "b"}}, {{"veld", "a"}}}}}),
         "(id p): voorwaarde.alle[1]: operator ontbreekt bij veld"},
        {met("voorwaarde", {{"veld", "a"}, {"is", "b"}}),
         "(id p): voorwaarde: onbekende operator \"is\" bij veld"},
        {met("voorwaarde", {{"veld", "a"}, {"gelijk_aan", "b"}, {"in", {"b"}}}),
         "(id p): voorwaarde: meer dan één operator bij veld"},
        {met("voorwaarde", {{"veld", "a..b"}, {"gelijk_aan", "b"}}),
         "(id p): voorwaarde.veld: ongeldig veldpad \"a..b\""},
        {met("voorwaarde", {{"veld", 3}, {"gelijk_aan", "b"}}),
         "(id p): voorwaarde.veld: verwacht tekst, gevonden getal"},
        {met("voorwaarde", {{"veld", "a"}, {"gelijk_aan", {{"x", 1}}}}),
         "(id p): voorwaarde.gelijk_aan: verwacht tekst, ja/nee-waarde of null, gevonden object"},
        {met("voorwaarde", {{"veld", "a"}, {"in", json::array()}}),
         "(id p): voorwaarde.in: lege lijst"},
        {met("voorwaarde", {{"veld", "a"}, {"in", {"b", 1}}}),
         "(id p): voorwaarde.in[1]: verwacht tekst, ja/nee-waarde of null, gevonden getal"},
        {met("voorwaarde", {{"veld", "a"}, {"bevat", json::array()}}),
         "(id p): voorwaarde.bevat: verwacht tekst, ja/nee-waarde of null, gevonden lijst"},
        {met("voorwaarde", {{"veld", "a"}, {"enig_item", {{"veld", "b"}, {"bevat", 1}}}}),
         "(id p): voorwaarde.enig_item.bevat: verwacht tekst, ja/nee-waarde of null, gevonden "
         "getal"},
        {met("voorwaarde", diep), "voorwaarde te diep genest"},
        {met("telt_mee", {{"risico_niveau", "Hoog"}, {"boete_categorie", "categorie1"}}),
         "(id p): telt_mee.risico_niveau: onbekende waarde \"Hoog\""},
        {met("telt_mee", {{"risico_niveau", "hoog"}}),
         "(id p): telt_mee: verplichte sleutel \"boete_categorie\" ontbreekt"},
        {met("telt_mee",
             {{"risico_niveau", "hoog"}, {"boete_categorie", "categorie1"}, {"status", "goed"}}),
         "(id p): telt_mee.status: onbekende waarde \"goed\""},
        {met("telt_mee",
             {{"risico_niveau", "hoog"}, {"boete_categorie", "categorie1"}, {"gewicht", 2}}),
         "(id p): telt_mee: onbekende sleutel \"gewicht\""},
        {met("telt_mee", {{"risico_niveau", "hoog"},
                          {"boete_categorie", "categorie1"},
                          {"van_toepassing", json::object()}}),
         "(id p): telt_mee.van_toepassing: lege voorwaarde"},
    };
    for (const auto& [tekst, melding] : gevallen) {
        const auto set = aandachtspunten_uit_tekst(tekst);
        // Stops at the first text that is wrongly accepted, since a loaded set has no error to
        // search in the next check.
        ASSERT_FALSE(set.has_value()) << tekst;
        EXPECT_NE(set.error().find(melding), std::string::npos)
            << "verwacht: " << melding << "\ngekregen: " << set.error();
    }
}

TEST(Aandachtspunten, BestandLezen) {
    const TijdelijkeMap map;
    const auto pad = map.schrijf(
        "punten.json", bestand({punt("p", {{"niet", {{"veld", "a"}, {"gelijk_aan", "b"}}}})}));
    const auto set = laad_aandachtspunten(pad);
    ASSERT_TRUE(set.has_value()) << set.error();
    // The contract is empty, so "a" reads as null, which differs from "b"; niet turns that into
    // true and the point appears.
    EXPECT_EQ(punten_voor(*set, json::object()).size(), 1U);

    const auto ontbreekt = laad_aandachtspunten(map.pad() / "weg.json");
    ASSERT_FALSE(ontbreekt.has_value());
    // The message is the path followed by the system's own error text, so the reader sees which
    // file could not be opened.
    EXPECT_EQ(ontbreekt.error(), (map.pad() / "weg.json").string() + ": No such file or directory");
}

}  // namespace
}  // namespace scan_engine_qs
