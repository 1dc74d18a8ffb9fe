/*
 * Checks how als_van_toepassing rewrites a contract before it is judged: an answer to a question
 * that its parent answer rules out is put back to its unanswered form. Each case is a pair of JSON
 * texts, before and after, run through one parameterised test. A separate test first makes sure
 * that the built-in question table can be read.
 */
#include "scan_engine_qs/toepasselijkheid.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/engine_afdrukken.hpp"
namespace scan_engine_qs {
namespace {

using nlohmann::json;

// Worth looking at first when the cases below fail together. The error text is only asked for when
// the table did not load.
TEST(Toepasselijkheid, DeIngebouwdeVragentabelIsLeesbaar) {
    const auto tabel = controleer_vragentabel();
    EXPECT_TRUE(tabel.has_value()) << tabel.error();
}

// A contract from anywhere, read as the scan reads it: a follow-up under a parent that says it
// does not apply counts as unanswered; what applies, and what is absent, stays as it is.
struct Geval {
    // Becomes the last part of the test name, so it must be unique and may hold only letters,
    // digits and underscores.
    const char* naam;
    const char* voor;
    // Written out in full, including what stays the same, because the whole contract is compared.
    const char* na;
};

// Has no state of its own; it only gives the test access to its case.
class Lezing : public testing::TestWithParam<Geval> {};

TEST_P(Lezing, ZetNietGesteldeVragenOpOnbeantwoord) {
    // Both sides are parsed, so layout and key order do not matter, but a null and an absent key
    // do differ.
    EXPECT_EQ(als_van_toepassing(json::parse(GetParam().voor)), json::parse(GetParam().na));
}

// The unanswered form depends on the field: for paper storage cloud_provider becomes an empty text
// while encryptie_at_rest becomes null. Records in dataopslag are judged one by one: with
// toestemming_aantoonbaar false in both, the record based on overeenkomst gets null and the one
// based on toestemming keeps false. A parent can also rule a question out by being empty, as
// verwerker_naam does for verwerkersovereenkomst_aanwezig. The lambda at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Toepasselijkheid, Lezing,
    testing::Values(
        Geval{"besluiten_nee_met_procedure",
              R"({"organisatorisch": {"geautomatiseerde_besluitvorming_van_toepassing": false,
                  "geautomatiseerde_besluitvorming_procedure_aanwezig": false,
                  "geautomatiseerde_besluitvorming_gedocumenteerd": true}})",
              R"({"organisatorisch": {"geautomatiseerde_besluitvorming_van_toepassing": false,
                  "geautomatiseerde_besluitvorming_procedure_aanwezig": null,
                  "geautomatiseerde_besluitvorming_gedocumenteerd": null}})"},
        Geval{"besluiten_ja_blijft",
              R"({"organisatorisch": {"geautomatiseerde_besluitvorming_van_toepassing": true,
                  "geautomatiseerde_besluitvorming_procedure_aanwezig": false}})",
              R"({"organisatorisch": {"geautomatiseerde_besluitvorming_van_toepassing": true,
                  "geautomatiseerde_besluitvorming_procedure_aanwezig": false}})"},
        Geval{"toestemming_na_grondslagwissel",
              R"({"dataopslag": [{"verwerkingsgrondslag": "overeenkomst",
                  "toestemming_aantoonbaar": false},
                  {"verwerkingsgrondslag": "toestemming", "toestemming_aantoonbaar": false}]})",
              R"({"dataopslag": [{"verwerkingsgrondslag": "overeenkomst",
                  "toestemming_aantoonbaar": null},
                  {"verwerkingsgrondslag": "toestemming", "toestemming_aantoonbaar": false}]})"},
        Geval{"cloudaanbieder_bij_papier",
              R"({"dataopslag": [{"opslagtype": "papier", "cloud_provider": "aws",
                  "encryptie_at_rest": false, "verwerker_naam": ""}]})",
              R"({"dataopslag": [{"opslagtype": "papier", "cloud_provider": "",
                  "encryptie_at_rest": null, "verwerker_naam": ""}]})"},
        Geval{"verwerkersovereenkomst_zonder_verwerker",
              R"({"dataopslag": [{"opslagtype": "eigen_server", "verwerker_naam": "",
                  "verwerkersovereenkomst_aanwezig": false}]})",
              R"({"dataopslag": [{"opslagtype": "eigen_server", "verwerker_naam": "",
                  "verwerkersovereenkomst_aanwezig": null}]})"},
        Geval{"registerdatum_zonder_register",
              R"({"organisatorisch": {"verwerkingsregister_aanwezig": false,
                  "verwerkingsregister_laatst_bijgewerkt": "2025-01-15T00:00:00Z"}})",
              R"({"organisatorisch": {"verwerkingsregister_aanwezig": false,
                  "verwerkingsregister_laatst_bijgewerkt": null}})"},
        // An old contract lacks the newer questions: nothing is added.
        Geval{"ontbrekende_velden_blijven_weg", R"({"dataopslag": [{"locatie_land": "nl"}]})",
              R"({"dataopslag": [{"locatie_land": "nl"}]})"},
        Geval{"waarborg_alleen_buiten_eer",
              R"({"dataopslag": [{"locatie_land": "de", "doorgifte_waarborg": "geen"}]})",
              R"({"dataopslag": [{"locatie_land": "de", "doorgifte_waarborg": null}]})"},
        // Shapes the table does not expect are left alone, never a crash.
        Geval{"geen_object", R"(5)", R"(5)"},
        Geval{"dataopslag_geen_lijst", R"({"dataopslag": "x"})", R"({"dataopslag": "x"})"},
        Geval{"record_geen_object", R"({"dataopslag": [3, null]})",
              R"({"dataopslag": [3, null]})"}),
    [](const auto& info) { return std::string{info.param.naam}; });

}  // namespace
}  // namespace scan_engine_qs
