/*
 * Feeds rule sets and parameter files to the loader and compares what comes back: the parsed
 * values on success, or the kind of error and its message. Small helpers build a rule that loads
 * as it stands and then change a key or two, so a case departs from a valid rule only where it
 * says so. Text goes straight to ruleset_uit_tekst or parameters_uit_tekst; the last test writes
 * real files and uses laad_ruleset and laad_parameters, which put a read step in front. Many
 * messages are compared whole, so rewording one in the loader fails these tests.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "scan_engine_qs/ruleset.hpp"
#include "support/engine_afdrukken.hpp"
#include "support/tijdelijke_map.hpp"

namespace scan_engine_qs {
namespace {

using nlohmann::json;
using Soort = ScanFout::Soort;

// Carries a field link and no document type, so it meets the rule that exactly one of the two is
// given. The optional parameter_ref, toelichting and aanbeveling are left out for a test to add.
json veldregel(std::string id, std::string check) {
    // Each inner pair starts with a text, which makes nlohmann build an object here instead of a
    // list of lists.
    return {{"rule_id", std::move(id)},
            {"artikel", "Art. 32"},
            {"titel", "MFA verplicht"},
            {"check", std::move(check)},
            {"scan_modus", "quick_scan"},
            {"risico_niveau", "hoog"},
            {"boete_categorie", "categorie1"},
            {"status_bij_falen", "verkeerd"},
            {"gekoppeld_veld", "toegangsrechten.mfa_verplicht"}};
}

json documentregel(std::string id, std::string type) {
    // This check lacks the ": " that a field rule would need after "voor elk". Rules built here
    // load all the same, so the syntax test does not apply to rules linked to a document type.
    auto regel = veldregel(std::move(id), "voor elk item in x");
    // Leaving this key in would give the rule both links, and the loader refuses that.
    regel.erase("gekoppeld_veld");
    regel["vereist_document_type"] = std::move(type);
    return regel;
}

// An empty list gives a rule set that still loads, with "regels" as []. The elements need not be
// objects: ruleset({"R1"}) makes a list holding one text, which is how a malformed rule gets in.
std::string ruleset(const std::vector<json>& regels) {
    return json{{"_meta",
                 {{"ruleset_versie", "1.0.7"},
                  {"gekoppeld_datamodel", "invoercontract"},
                  {"gekoppelde_parameters", "1.3"}}},
                {"regels", regels}}
        .dump(2);
}

// Works on its own copy, so a shared base rule stays as it was and calls can be nested. Passing
// nullptr stores a JSON null under the key; to test a missing key, erase it instead.
json met(json regel, const std::string& sleutel, json waarde) {
    regel[sleutel] = std::move(waarde);
    return regel;
}

// Between them the two rules cover both kinds of link and optional keys that are present, absent
// or of the wrong type. The unknown key "onbekend" must be ignored, not refused.
TEST(LaadRuleset, LeestAlleVeldenInBestandsvolgorde) {
    auto eerste = met(veldregel("R1", "a == b"), "parameter_ref", "p");
    eerste["toelichting"] = "Uitleg";
    eerste["aanbeveling"] = 5;  // not a text: read as empty, like an absent one
    eerste["onbekend"] = {1, 2};
    const auto tweede = met(
        met(documentregel("R2", "dpia"), "scan_modus", "quick_scan_met_documentcontrole_alleen"),
        "status_bij_falen", "deels");
    const auto gelezen = ruleset_uit_tekst(ruleset({eerste, tweede}));
    ASSERT_TRUE(gelezen.has_value()) << tekstvorm(gelezen.error());
    EXPECT_EQ(gelezen->meta, (RulesetMeta{"1.0.7", "invoercontract", "1.3"}));
    ASSERT_EQ(gelezen->regels.size(), 2U);
    // Compares the whole struct, so a value landing in the wrong field shows up. The absent
    // document type is std::nullopt, while the unreadable aanbeveling is an empty text.
    EXPECT_EQ(gelezen->regels[0],
              (Regel{"R1", "Art. 32", "MFA verplicht", "a == b", ScanModusFilter::QuickScan,
                     RisicoNiveau::Hoog, BoeteCategorie::Categorie1, RegelStatus::Verkeerd,
                     "toegangsrechten.mfa_verplicht", std::nullopt, "p", "Uitleg", ""}));
    EXPECT_EQ(gelezen->regels[1].vereist_document_type, "dpia");
    EXPECT_EQ(gelezen->regels[1].toelichting, "");
    EXPECT_EQ(gelezen->regels[1].aanbeveling, "");
    EXPECT_EQ(gelezen->regels[1].gekoppeld_veld, std::nullopt);
    EXPECT_EQ(gelezen->regels[1].scan_modus, ScanModusFilter::QuickScanMetDocumentcontroleAlleen);
    EXPECT_EQ(gelezen->regels[1].status_bij_falen, RegelStatus::Deels);
}

TEST(LaadRuleset, GeldigeGrensgevallen) {
    // For the links, null counts as absent but an empty text counts as given. A rule with
    // gekoppeld_veld "" therefore has one link and loads, and so does one with a field link plus a
    // null document type.
    const std::vector<std::string> teksten = {
        ruleset({}),
        ruleset({veldregel("R1", "a == b"), veldregel("R1", "a == c")}),  // same id twice
        ruleset({met(veldregel("R1", "a == b"), "gekoppeld_veld", "")}),
        ruleset({met(veldregel("R1", "a == b AND c"), "vereist_document_type", nullptr)}),
        ruleset({met(documentregel("R1", "dpia"), "gekoppeld_veld", nullptr)}),
        ruleset({documentregel("R1", "")}),
        "\xEF\xBB\xBF" + ruleset({}),  // byte order mark
    };
    for (const auto& tekst : teksten) {
        const auto gelezen = ruleset_uit_tekst(tekst);
        // The operands after << are evaluated only when the expectation fails, so error() is not
        // asked of a result that holds a rule set.
        EXPECT_TRUE(gelezen.has_value()) << tekst << "\n" << tekstvorm(gelezen.error());
    }
}

// Accepted outer forms are only recognised by their markers; evaluation may still fail.
TEST(LaadRuleset, SyntaxcontroleVanVeldregels) {
    // Pairs a check with whether it is accepted. The blanks around an operator belong to its
    // marker, which is why "a==b" fails, and AND and in are case-sensitive. A leading "voor elk"
    // decides the form first: "voor elk a == b" is refused for lack of ": " although it contains "
    // == ".
    const std::vector<std::pair<std::string, bool>> gevallen = {
        {"a == b", true},
        {"a != b", true},
        {"a in [b, c]", true},
        {"a in []", true},
        {"a == b AND c", true},
        {"a AND b", true},  // passes by its marker, fails when evaluated
        {"voor elk item in dataopslag: x == y", true},
        {"voor elk x: y", true},
        {"\u00a0 a == b \u3000", true},
        {"a in [b, c", false},
        {"a in [b] ", true},  // trimmed before the test
        {"voor elk item in dataopslag", false},
        {"voor elk item in dataopslag: ", false},  // trimmed, the ": " is gone
        {"a==b", false},
        {"a = b", false},
        {"", false},
        {"voor elk a == b", false},
        {"a IN [b]", false},
    };
    for (const auto& [check, geldig] : gevallen) {
        const auto gelezen = ruleset_uit_tekst(ruleset({veldregel("R1", check)}));
        // Must be an ASSERT: after a mismatch the code below would ask for an error that is not
        // there.
        ASSERT_EQ(gelezen.has_value(), geldig) << check;
        if (!geldig) {
            EXPECT_EQ(gelezen.error(), (ScanFout{Soort::OngekendeSyntax, "R1: " + check}));
        }
    }
}

TEST(LaadRuleset, KoppelEnSyntaxfoutenNoemenDeEersteFouteRegel) {
    const std::string koppel =
        " heeft geen geldig koppelveld: precies één van gekoppeld_veld of vereist_document_type "
        "is vereist";
    struct Geval {
        std::vector<json> regels;
        ScanFout verwacht;
    };
    // The two mixed cases fix the order of checking. With a bad check in R1 and a missing link in
    // R2 the syntax error is reported; with the missing link in R1 and the bad check in R2 it is
    // the link error. Each rule is thus checked in full before the next, and loading stops at the
    // first failure.
    const Geval gevallen[] = {
        {{met(veldregel("R1", "a == b"), "vereist_document_type", "dpia")},
         {Soort::RulesetLaadfout, "Regel R1" + koppel}},
        {{met(veldregel("R1", "a == b"), "gekoppeld_veld", nullptr)},
         {Soort::RulesetLaadfout, "Regel R1" + koppel}},
        {{veldregel("R0", "a == b"), veldregel("R1", "x in [a, b"),
          met(veldregel("R2", "a == b"), "gekoppeld_veld", nullptr)},
         {Soort::OngekendeSyntax, "R1: x in [a, b"}},
        {{met(veldregel("R1", "a == b"), "gekoppeld_veld", nullptr), veldregel("R2", "x in [a, b")},
         {Soort::RulesetLaadfout, "Regel R1" + koppel}},
        // The message keeps the check as written, blanks and all.
        {{veldregel("R7", "  onzin\t")}, {Soort::OngekendeSyntax, "R7:   onzin\t"}},
    };
    for (const auto& [regels, verwacht] : gevallen) {
        EXPECT_EQ(ruleset_uit_tekst(ruleset(regels)).error(), verwacht) << json(regels).dump();
    }
}

// A missing key is reported under the object that should hold it, as in regels[1], while a wrong
// type or unknown value is reported under the full path, as in regels[0].titel.
TEST(LaadRuleset, JsonFoutenNoemenPlaatsEnSleutel) {
    const auto regel = veldregel("R1", "a == b");
    auto zonder_check = regel;
    zonder_check.erase("check");
    struct Geval {
        std::string tekst;
        std::string bericht;
    };
    // Duplicate keys and broken UTF-8 are written out by hand, because a json object holds a key
    // once and dump() throws on invalid UTF-8. The column of a duplicate counts from 1 and points
    // at the closing quote of the second key: in ' "_meta"' the quotes are at 2 and 8, giving
    // column 8. The byte of a UTF-8 error counts from 0.
    const Geval gevallen[] = {
        {ruleset({regel, zonder_check}), "regels[1]: verplichte sleutel \"check\" ontbreekt"},
        {ruleset({met(regel, "titel", 5)}), "regels[0].titel: verwacht tekst, gevonden getal"},
        {ruleset({met(regel, "risico_niveau", "Hoog")}),
         "regels[0].risico_niveau: onbekende waarde \"Hoog\" (toegestaan: \"laag\", \"midden\", "
         "\"hoog\")"},
        {ruleset({met(regel, "risico_niveau", "HOOG")}),
         "regels[0].risico_niveau: onbekende waarde \"HOOG\" (toegestaan: \"laag\", \"midden\", "
         "\"hoog\")"},
        {ruleset({met(regel, "status_bij_falen", "fout")}),
         "regels[0].status_bij_falen: onbekende waarde \"fout\" (toegestaan: \"goed\", \"deels\", "
         "\"verkeerd\")"},
        {ruleset({met(regel, "scan_modus", nullptr)}),
         "regels[0].scan_modus: verwacht tekst, gevonden null"},
        {ruleset({met(regel, "gekoppeld_veld", true)}),
         "regels[0].gekoppeld_veld: verwacht tekst of null, gevonden ja/nee-waarde"},
        {ruleset({met(regel, "parameter_ref", json::array())}),
         "regels[0].parameter_ref: verwacht tekst of null, gevonden lijst"},
        {ruleset({"R1"}), "regels[0]: verwacht een object, gevonden tekst"},
        {R"({"_meta": {"ruleset_versie": "1", "gekoppeld_datamodel": "d"}, "regels": []})",
         "_meta: verplichte sleutel \"gekoppelde_parameters\" ontbreekt"},
        {R"({"_meta": [], "regels": []})", "_meta: verwacht een object, gevonden lijst"},
        {R"({"regels": []})", "hoofdobject: verplichte sleutel \"_meta\" ontbreekt"},
        {R"([])", "hoofdobject: verwacht een object, gevonden lijst"},
        {R"({"_meta": {"ruleset_versie": "1", "gekoppeld_datamodel": "d", "gekoppelde_parameters": "p"}, "regels": {}})",
         "regels: verwacht een lijst, gevonden object"},
        {"{\"_meta\": {},\n \"_meta\": {}}",
         "sleutel \"_meta\" komt twee keer voor in hoofdobject (regel 2, kolom 8)"},
        {"{\"regels\": [{}, {\"a\": 1,\n  \"a\": 2}]}",
         "sleutel \"a\" komt twee keer voor in regels[1] (regel 2, kolom 5)"},
        {"{\"x\": [[{\"k\": {\"a\": 1, \"a\": 1}}]]}",
         "sleutel \"a\" komt twee keer voor in x[0][0].k (regel 1, kolom 26)"},
        {"{\"_meta\": \"caf\xC3\" }", "geen geldige UTF-8-tekst (byte 14)"},
    };
    for (const auto& [tekst, bericht] : gevallen) {
        EXPECT_EQ(ruleset_uit_tekst(tekst).error(), (ScanFout{Soort::RulesetLaadfout, bericht}))
            << tekst;
    }
}

TEST(LaadRuleset, SyntaxfoutenVanDeJsonLezerNoemenRegelEnKolom) {
    const auto geldig = ruleset({});
    // Besides broken values these include a valid document with something after it, which must not
    // load on the strength of its first part. The explicit length 8 keeps the NUL byte inside the
    // last text; without it the string would end there.
    for (const std::string& tekst :
         {std::string{"{\n  \"_meta\": {,\n}"}, geldig + "\n x", geldig + geldig, std::string{""},
          std::string{"{\"a\": 01}"}, std::string{"{\"a\": \"\x01\"}"},
          std::string("{\"a\": \0}", 8)}) {
        const auto gelezen = ruleset_uit_tekst(tekst);
        ASSERT_FALSE(gelezen.has_value()) << tekst;
        EXPECT_EQ(gelezen.error().soort, Soort::RulesetLaadfout);
        // Only the position part is looked for, since the rest of the wording comes from the JSON
        // library.
        EXPECT_NE(gelezen.error().bericht.find("at line "), std::string::npos)
            << gelezen.error().bericht;
        EXPECT_NE(gelezen.error().bericht.find("column "), std::string::npos)
            << gelezen.error().bericht;
    }
    // Two newlines put x on the third line, behind two blanks, so both numbers are 3.
    EXPECT_NE(ruleset_uit_tekst("{\n\n  x").error().bericht.find("line 3, column 3"),
              std::string::npos);
}

// Takes json, not integers, so that a case can put a text, null or boolean where a number belongs.
// The default of 365 days explains the second value in the expected results.
std::string parameters(const json& maanden, const json& dagen = 365) {
    return json{{"parameters",
                 {{"verwerkingsregister_actualiteit_maanden", {{"waarde", maanden}}},
                  {"ruleset_actualiteit_dagen", {{"waarde", dagen}}}}}}
        .dump();
}

TEST(LaadParameters, AlleenGeheleGetallenDieInZesEnDertigBitsPassen) {
    EXPECT_EQ(parameters_uit_tekst(parameters(12)), (ParameterWaarden{12, 365}));
    EXPECT_EQ(parameters_uit_tekst(parameters(0, 0)), (ParameterWaarden{0, 0}));
    // The largest value that fits in 32 unsigned bits; one more is refused below.
    EXPECT_EQ(parameters_uit_tekst(parameters(4294967295U)), (ParameterWaarden{4294967295U, 365}));
    // Keys are found by name, whatever their order, and unknown ones are skipped. Days come first
    // in the text with 1 and months second with 2, yet the result is {2, 1}, as the struct holds
    // months first.
    EXPECT_EQ(
        parameters_uit_tekst(
            R"({"x": 1, "parameters": {"ruleset_actualiteit_dagen": {"waarde": 1, "eenheid": "d"},
                      "verwerkingsregister_actualiteit_maanden": {"waarde": 2}, "y": null}})"),
        (ParameterWaarden{2, 1}));

    const std::string plaats =
        "parameters.verwerkingsregister_actualiteit_maanden.waarde: "
        "verwacht een geheel getal van 0 tot en met 4294967295, gevonden ";
    struct Geval {
        std::string tekst;
        std::string bericht;
    };
    // A number is refused by how it is written, not only by its size: 6.0 and 1e2 are whole but
    // parse as floating point, and are shown as 6.0 and 100.0. A value too large for 64 bits also
    // becomes floating point, hence 1e+20. Several cases leave out the days and still get the
    // error about months, so months are checked first.
    const Geval gevallen[] = {
        {parameters(4294967296U), plaats + "4294967296"},
        {parameters(-1), plaats + "-1"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 6.0}}})",
         plaats + "6.0"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 1e2}}})",
         plaats + "100.0"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 99999999999999999999}}})",
         plaats + "1e+20"},
        {parameters("6"), plaats + "tekst"},
        {parameters(nullptr), plaats + "null"},
        {parameters(12, true),
         "parameters.ruleset_actualiteit_dagen.waarde: verwacht een geheel getal van 0 tot en met "
         "4294967295, gevonden ja/nee-waarde"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 1}}})",
         "parameters: verplichte sleutel \"ruleset_actualiteit_dagen\" ontbreekt"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {}}})",
         "parameters.verwerkingsregister_actualiteit_maanden: verplichte sleutel \"waarde\" "
         "ontbreekt"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": 12}})",
         "parameters.verwerkingsregister_actualiteit_maanden: verwacht een object, gevonden getal"},
        {R"({"parameters": []})", "parameters: verwacht een object, gevonden lijst"},
        {R"({})", "hoofdobject: verplichte sleutel \"parameters\" ontbreekt"},
        {R"(12)", "hoofdobject: verwacht een object, gevonden getal"},
        {R"({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 1, "waarde": 1}}})",
         "sleutel \"waarde\" komt twee keer voor in "
         "parameters.verwerkingsregister_actualiteit_maanden "
         "(regel 1, kolom 81)"},
    };
    for (const auto& [tekst, bericht] : gevallen) {
        EXPECT_EQ(parameters_uit_tekst(tekst).error(),
                  (ScanFout{Soort::ParametersLaadfout, bericht}))
            << tekst;
    }
}

// A read failure gives the path, a colon and the system's reason, and takes the kind of error from
// the function that was called.
TEST(LaadBestanden, LeesfoutenNoemenPadEnReden) {
    const TijdelijkeMap map;
    const auto ontbreekt = map.pad() / "ontbreekt.json";
    EXPECT_EQ(
        laad_ruleset(ontbreekt).error(),
        (ScanFout{Soort::RulesetLaadfout, ontbreekt.string() + ": No such file or directory"}));
    EXPECT_EQ(
        laad_parameters(ontbreekt).error(),
        (ScanFout{Soort::ParametersLaadfout, ontbreekt.string() + ": No such file or directory"}));
    // A directory exists and may even open, so the failure has to be caught separately from a
    // missing file.
    EXPECT_EQ(laad_ruleset(map.pad()).error(),
              (ScanFout{Soort::RulesetLaadfout, map.pad().string() + ": Is a directory"}));

    const auto regels = map.schrijf("regels.json", ruleset({veldregel("R1", "a == b")}));
    const auto waarden = map.schrijf("parameters.json", parameters(12));
    ASSERT_TRUE(laad_ruleset(regels).has_value());
    EXPECT_EQ(laad_ruleset(regels)->regels.size(), 1U);
    EXPECT_EQ(laad_parameters(waarden), (ParameterWaarden{12, 365}));
    // Each file is checked against its own format.
    EXPECT_EQ(laad_parameters(regels).error().soort, Soort::ParametersLaadfout);

    // Reading ends at the text: bad UTF-8 fails it, bad JSON is the parser's to refuse.
    const auto latin1 = map.schrijf("latin1.json", "{\"regels\": \"caf\xe9\"}");
    // lees_ruleset_tekst returns its error as bare text, and laad_ruleset wraps the same text in a
    // ScanFout. Unlike a read failure, this message does not name the path.
    EXPECT_EQ(lees_ruleset_tekst(latin1).error(), "geen geldige UTF-8-tekst (byte 15)");
    EXPECT_EQ(laad_ruleset(latin1).error(),
              (ScanFout{Soort::RulesetLaadfout, "geen geldige UTF-8-tekst (byte 15)"}));
    const auto half = map.schrijf("half.json", "{\"regels\": [");
    // The cut-off JSON comes back unchanged, since this step does not parse.
    EXPECT_EQ(lees_ruleset_tekst(half), "{\"regels\": [");
    EXPECT_EQ(lees_ruleset_tekst(ontbreekt).error(),
              ontbreekt.string() + ": No such file or directory");
}

}  // namespace
}  // namespace scan_engine_qs
