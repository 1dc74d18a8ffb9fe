/*
 * Describes the small language of rule checks by example: each table row gives a check, a JSON
 * document and either a truth value or the text of a syntax error. controleer sends the rows
 * through evalueer_check, which covers equality, inequality, lists, loops over an array,
 * conjunctions and date windows. A few tests call the underlying functions directly, or use
 * evalueer_check_met_systemen to see which field made a conjunction false. The date tests work
 * from the current time, so their dates are computed anew in each run.
 */
#include "scan_engine_qs/evaluator.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <variant>

#include "support/engine_afdrukken.hpp"
#include "util/moment.hpp"

namespace scan_engine_qs {
namespace {

using nlohmann::json;

// Either the outcome or the message of the OngekendeSyntax error.
using Verwacht = std::variant<bool, std::string>;

struct Geval {
    std::string check;
    std::string document;
    // The tables write an error as std::string{...}. A bare literal is a pointer, which can
    // convert to bool, so the explicit type leaves no doubt about the alternative that is chosen.
    Verwacht verwacht;
};

// A failed ASSERT leaves this function and not the test that called it, so the remaining rows of
// that table are skipped while a following call still runs.
void controleer(const std::vector<Geval>& gevallen,
                const ParameterWaarden& parameters = {12, 365}) {
    for (const auto& [check, document, verwacht] : gevallen) {
        const auto uitkomst = evalueer_check(check, json::parse(document), parameters);
        if (const auto* waar = std::get_if<bool>(&verwacht)) {
            ASSERT_TRUE(uitkomst.has_value())
                << check << " op " << document << ": " << tekstvorm(uitkomst.error());
            EXPECT_EQ(*uitkomst, *waar) << check << " op " << document;
        } else {
            ASSERT_FALSE(uitkomst.has_value()) << check << " op " << document;
            EXPECT_EQ(uitkomst.error(),
                      (ScanFout{ScanFout::Soort::OngekendeSyntax, std::get<std::string>(verwacht)}))
                << check << " op " << document;
        }
    }
}

TEST(EvalueerCheck, VergelijktWaardenAlsTekst) {
    // A value is compared through its text form: true matches both the boolean and the string
    // "true", 5e-1 becomes 0.5 and 1e2 becomes 100.0, but 1.0 does not equal 1. Arrays and objects
    // do not match their written form, and quotes in a check are ordinary characters. A path that
    // leads nowhere counts as null. Blanks, Unicode ones included, are trimmed from the check but
    // not from the value in the document.
    controleer({
        {"organisatorisch.dpo_aangesteld == true",
         R"({"organisatorisch": {"dpo_aangesteld": true}})", true},
        {"organisatorisch.dpo_aangesteld == true",
         R"({"organisatorisch": {"dpo_aangesteld": "true"}})", true},
        {"organisatorisch.dpo_aangesteld == true",
         R"({"organisatorisch": {"dpo_aangesteld": null}})", false},
        {"organisatorisch.dpo_aangesteld == true",
         R"({"organisatorisch": {"dpo_aangesteld": false}})", false},
        {"organisatorisch.dpo_aangesteld == true", R"({"organisatorisch": {}})", false},
        {"organisatorisch.dpo_aangesteld == true",
         R"({"organisatorisch": {"dpo_aangesteld": "True"}})", false},
        {"x == false", R"({"x": null})", false},
        {"x != true", R"({"x": null})", true},
        {"x == null", R"({"x": ""})", false},
        {"a.b == null", R"({})", true},
        {"a.b == null", R"({"a": "tekst"})", true},
        {"a.b == null", R"({"a": {"b": null}})", true},
        {"a.b == null", R"({"a": {"b": 0}})", false},
        {"x != null", R"({})", false},
        {"x != null", R"({"x": 0})", true},
        {"x == 1", R"({"x": 1})", true},
        {"x == 1", R"({"x": 1.0})", false},
        {"x == 1.0", R"({"x": 1.0})", true},
        {"x == 0.5", R"({"x": 5e-1})", true},
        {"x == -3", R"({"x": -3})", true},
        {"x == 100.0", R"({"x": 1e2})", true},
        {"x == [1]", R"({"x": [1]})", false},
        {"x == {}", R"({"x": {}})", false},
        {"x == \"a\"", R"({"x": "a"})", false},
        {"x == \"a\"", R"({"x": "\"a\""})", true},
        {"x == a", R"({"x": " a"})", false},
        {"\u00a0 x ==  a \u3000", R"({"x": "a"})", true},
        {"x == a == b", R"({"x": "a == b"})", true},
        // " == " beats " != ": this is an equality on the path "x != a".
        {"x != a == b", R"({"x != a": "b"})", true},
        {"x != a == b", R"({"x": "c"})", false},
        {"a..b == 1", R"({"a": {"": {"b": 1}}})", true},
        {"a.0 == 1", R"({"a": [1]})", false},
    });
}

TEST(EvalueerCheck, VergelijkingenZonderOperatorEnOnbekendeVormen) {
    // The check is trimmed first, so "x == " loses its last blank and with it the operator " == ".
    // The error then quotes the trimmed text.
    controleer({
        {"x == ", R"({})", std::string{"x =="}},
        {"  onzin\t", R"({})", std::string{"onzin"}},
        {"x = y", R"({})", std::string{"x = y"}},
        {"", R"({})", std::string{""}},
    });
    const json leeg = json::object();
    // Called directly with an operator that belongs to another form, each of these functions
    // rejects the text and returns it whole as the message.
    EXPECT_EQ(evalueer_eenvoudige_vergelijking("x != y", leeg).error().bericht, "x != y");
    EXPECT_EQ(evalueer_ongelijke_vergelijking("x == y", leeg).error().bericht, "x == y");
    EXPECT_EQ(evalueer_in_lijst("x == [y]", leeg).error().bericht, "x == [y]");
}

TEST(EvalueerCheck, Lijsten) {
    // Items are split at commas and trimmed, after the closing brackets at the end are removed:
    // "[a]]]" holds a, while "[a], b]" holds "a]" and b. Unlike with ==, a number never matches
    // here, so x in [1] is false for the value 1. Text, booleans and null do match, and a missing
    // field counts as null.
    controleer({
        {"x in [eu_cloud, non_eu_cloud]", R"({"x": "eu_cloud"})", true},
        {"x in [eu_cloud, non_eu_cloud]", R"({"x": "non_eu_cloud"})", true},
        {"x in [eu_cloud, non_eu_cloud]", R"({"x": "saas"})", false},
        {"x in ['eu_cloud']", R"({"x": "eu_cloud"})", false},
        {"x in []", R"({"x": ""})", true},
        {"x in []", R"({"x": "a"})", false},
        {"x in [a,]", R"({"x": ""})", true},
        {"x in [a]]]", R"({"x": "a"})", true},
        {"x in [a], b]", R"({"x": "a]"})", true},
        {"x in [ a ,\u00a0b\u2003]", R"({"x": "b"})", true},
        {"x in [true]", R"({"x": true})", true},
        {"x in [null]", R"({})", true},
        {"x in [null]", R"({"x": null})", true},
        {"x in [1]", R"({"x": 1})", false},
        {"x in [1.0]", R"({"x": 1.0})", false},
        {"x in [[]]", R"({"x": []})", false},
        {"x in [51_250, 251_plus]", R"({"x": "251_plus"})", true},
    });
}

TEST(EvalueerCheck, VoorElk) {
    const std::string regel = "voor elk item in dataopslag: encryptie_at_rest == true";
    // An empty, missing or null list makes the check true; any other value that is not an array is
    // an error. An element that is not an object has no fields, so its field counts as null. The
    // part after the colon is not examined until there is an element, which is why a faulty "x"
    // passes on an empty list and fails on a list with one element.
    controleer({
        {regel, R"({"dataopslag": []})", true},
        {regel, R"({})", true},
        {regel, R"({"dataopslag": null})", true},
        {regel, R"({"dataopslag": [{"encryptie_at_rest": true}, {"encryptie_at_rest": "true"}]})",
         true},
        {regel, R"({"dataopslag": [{"encryptie_at_rest": true}, {"encryptie_at_rest": null}]})",
         false},
        {regel, R"({"dataopslag": [{"encryptie_at_rest": true}, "geen object"]})", false},
        {regel, R"({"dataopslag": "tekst"})", std::string{"Veld dataopslag is geen array"}},
        {regel, R"({"dataopslag": {"encryptie_at_rest": true}})",
         std::string{"Veld dataopslag is geen array"}},
        {"voor elk document in dataopslag: x == y", R"({})",
         std::string{"voor elk document in dataopslag"}},
        {"  voor elk item in dataopslag  ", R"({})", std::string{"voor elk item in dataopslag"}},
        {"voor elk item in  a.b :  x == y", R"({"a": {"b": [{"x": "y"}]}})", true},
        // Inside the loop " != " is tried first, then " in [".
        {"voor elk item in d: x != a", R"({"d": [{"x": "b"}, {}]})", true},
        {"voor elk item in d: x != a == b", R"({"d": [{"x": "a == b"}]})", false},
        {"voor elk item in d: x in [a, b]", R"({"d": [{"x": "a"}, {"x": "c"}]})", false},
        {"voor elk item in d: x in [a, b]", R"({"d": [{"x": "a"}, {"x": "b"}]})", true},
        // A for-each is never a conjunction: the rest is one equality.
        {"voor elk item in d: x == a AND y == b", R"({"d": [{"x": "a AND y == b"}]})", true},
        {"voor elk item in d: x", R"({"d": [{}]})", std::string{"x"}},
        {"voor elk item in d: x", R"({"d": []})", true},
        // The first false element ends the loop before a faulty one is reached.
        {"voor elk item in d: x == a", R"({"d": [{"x": "b"}]})", false},
    });
}

TEST(EvalueerCheck, Conjunctie) {
    // The text is split at the first " AND " only, so in the third row c is compared with "d AND e
    // == f" as a whole. Both parts have to be equalities here; " != " and " in [" are refused.
    // When the first part is false the second is not evaluated, so a mistake in it stays
    // unnoticed, as the second row shows.
    controleer({
        {"a == b AND c != d", R"({"a": "b"})", std::string{"c != d"}},
        {"a == b AND c != d", R"({"a": "x"})", false},
        {"a == b AND c == d AND e == f", R"({"a": "b", "c": "d AND e == f"})", true},
        {"a == b AND c == d AND e == f", R"({"a": "b", "c": "d"})", false},
        {"a == b AND c", R"({"a": "b"})", std::string{"c"}},
        {"a != b AND c == d", R"({})", std::string{"a != b"}},
        {"a == b AND  c == d ", R"({"a": "b", "c": "d"})", true},
        {"a == b AND c in [d]", R"({"a": "b"})", std::string{"c in [d]"}},
    });
}

// The extra time is added to now before the months are taken off. Twelve months with +1h thus
// gives a date just inside a window of twelve months, and with -1h one just outside. An hour
// leaves ample room for the time that passes between building the table and evaluating it.
std::string maanden_geleden(std::uint32_t maanden, std::chrono::seconds extra = {}) {
    const auto nu = util::moment_van(std::chrono::system_clock::now() + extra);
    return util::schrijf_rfc3339_utc(*util::maanden_eerder(nu, maanden));
}

// Field a is true, so the first test of the conjunction holds and the evaluation reaches the date
// in p.
std::string met_datum(const std::string& datum) {
    return json{{"a", true}, {"p", datum}}.dump();
}

// A false check of two tests names the field of the test that failed, so a finding can point
// at the answer behind it: the register's date when it is the date that is too old.
TEST(EvalueerCheck, EenOnwareConjunctieNoemtHetVeldVanDeFalendeTest) {
    const std::string venster =
        "a == true AND p binnen {verwerkingsregister_actualiteit_maanden} maanden";
    // The window is 12 months, so a date of 13 months ago makes p the cause, as does a missing
    // date. When a is already false it is named, although p would fail as well. When both tests
    // hold no field is named.
    const std::vector<std::pair<std::string, std::string>> gevallen{
        {met_datum(maanden_geleden(13)), "p"},
        {R"({"a": true, "p": null})", "p"},
        {R"({"a": false, "p": null})", "a"},
        {met_datum(maanden_geleden(1)), ""},
    };
    for (const auto& [document, veld] : gevallen) {
        const auto uitkomst =
            evalueer_check_met_systemen(venster, json::parse(document), {12, 365});
        ASSERT_TRUE(uitkomst.has_value()) << document;
        EXPECT_EQ(uitkomst->oorzaak_veld, veld) << document;
    }
    // Two plain equalities follow the same rule: a holds, c is d instead of e, so c is the cause.
    const auto gelijk =
        evalueer_check_met_systemen("a == b AND c == e", json{{"a", "b"}, {"c", "d"}}, {12, 365});
    ASSERT_TRUE(gelijk.has_value());
    EXPECT_EQ(gelijk->oorzaak_veld, "c");
}

TEST(EvalueerCheck, Datumvenster) {
    using namespace std::chrono_literals;
    const std::string venster =
        "a == true AND p binnen {verwerkingsregister_actualiteit_maanden} maanden";
    // A future date lies inside the window and one from 1500 outside it. Text that is not a full
    // timestamp is an error, but a value that is no text just gives false. A literal count is read
    // from the first word, where a plus sign is allowed. 4294967296 is one more than 32 bits can
    // hold and makes the check invalid; 4294967295 still fits, but the date calculation fails. The
    // rows with an empty date show that a faulty window is reported before the date is looked at.
    controleer({
        {venster, met_datum(maanden_geleden(11)), true},
        {venster, met_datum(maanden_geleden(12, 1h)), true},
        {venster, met_datum(maanden_geleden(12, -1h)), false},
        {venster, met_datum(maanden_geleden(13)), false},
        {venster, met_datum("2999-01-01T00:00:00+14:00"), true},
        {venster, met_datum("1500-06-01T00:00:00Z"), false},
        {venster, met_datum("2025-01-15"), std::string{"Geen geldige datum in veld p: 2025-01-15"}},
        {venster, met_datum("vorige week"),
         std::string{"Geen geldige datum in veld p: vorige week"}},
        {venster, R"({"a": true, "p": null})", false},
        {venster, R"({"a": true})", false},
        {venster, R"({"a": true, "p": 20250115})", false},
        {venster, R"({"a": false, "p": "2025-01-15"})", false},  // second part never looked at
        {"a == true AND p binnen {{ verwerkingsregister_actualiteit_maanden } en meer maanden",
         met_datum(maanden_geleden(11)), true},
        {"a == true AND p binnen {verwerkingsregister_actualiteit_maanden maanden", met_datum(""),
         std::string{"Onbekende parameter: verwerkingsregister_actualiteit_maanden maanden"}},
        {"a == true AND p binnen {onbekend} maanden", met_datum(""),
         std::string{"Onbekende parameter: onbekend"}},
        {"a == true AND p binnen 12 maanden", met_datum(maanden_geleden(11)), true},
        {"a == true AND p binnen 12 maanden", met_datum(maanden_geleden(13)), false},
        {"a == true AND p binnen +12\u00a0stuks maanden", met_datum(maanden_geleden(11)), true},
        {"a == true AND p binnen 12x maanden", met_datum(""), std::string{"p binnen 12x maanden"}},
        {"a == true AND p binnen -1 maanden", met_datum(""), std::string{"p binnen -1 maanden"}},
        {"a == true AND p binnen + maanden", met_datum(""), std::string{"p binnen + maanden"}},
        {"a == true AND p binnen 4294967296 maanden", met_datum(""),
         std::string{"p binnen 4294967296 maanden"}},
        {"a == true AND p binnen 4294967295 maanden", met_datum(maanden_geleden(1)),
         std::string{"Datumberekening mislukt"}},
        {"a == true AND p binnen 0 maanden", met_datum(maanden_geleden(0, -1s)), false},
        {"a == true AND p binnen 0 maanden", met_datum(maanden_geleden(0, 1h)), true},
        // Without " maanden" the second part is an equality.
        {"a == true AND p binnen 12", met_datum(""), std::string{"p binnen 12"}},
    });
    // The parameter decides the window.
    controleer({{venster, met_datum(maanden_geleden(2)), false}}, {1, 365});
    // The same date of two months ago falls outside a window of one month and inside one of three,
    // with an unchanged check.
    controleer({{venster, met_datum(maanden_geleden(2)), true}}, {3, 365});
}

TEST(VeldWaarde, VolgtAlleenObjectsleutels) {
    // The document has an empty key on two levels, because a path is split at its dots and an
    // empty piece is a key like the others.
    const auto document = json::parse(R"({"a": {"b": [1, 2], "": {"c": "x"}}, "": 5})");
    EXPECT_EQ(veld_waarde(document, "a.b"), json::parse("[1, 2]"));
    EXPECT_EQ(veld_waarde(document, "a..c"), "x");
    // An empty path looks up the empty key and gives 5; it does not stand for the whole document.
    EXPECT_EQ(veld_waarde(document, ""), 5);
    // Array positions cannot be addressed: "0" is tried as a key, an array has none, and the
    // result is null. The same holds when the document itself is an array.
    EXPECT_EQ(veld_waarde(document, "a.b.0"), nullptr);
    EXPECT_EQ(veld_waarde(document, "a.x"), nullptr);
    EXPECT_EQ(veld_waarde(json::array({1}), "0"), nullptr);
    // Keys are matched with regard to case, so "A" does not find "a".
    EXPECT_EQ(veld_waarde(document, "A"), nullptr);
}

}  // namespace
}  // namespace scan_engine_qs
