// The installed ruleset run by the real engine and scorer on realistic contracts.
#include <date/date.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/engine.hpp"

namespace {

using risk_scorer::ScoreKlasse;
using scan_engine_qs::RegelStatus;
using scan_engine_qs::ScanModus;
using nlohmann::json;

const std::string fixtures = VELMO_TEST_FIXTURES;

json lees_fixture(const std::string& naam) {
    std::ifstream in(fixtures + "/" + naam);
    return json::parse(in);
}

// A fixed date would age out of the twelve-month window, so the well-run fixtures get a
// recent one at test time.
json met_recent_register(json contract) {
    const auto moment = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now() -
                                                                 std::chrono::days{40});
    contract["organisatorisch"]["verwerkingsregister_laatst_bijgewerkt"] =
        date::format("%FT%TZ", moment);
    return contract;
}

std::optional<scan_engine_qs::EngineUitvoer> scan(json contract, ScanModus modus) {
    scan_engine_qs::EngineInvoer invoer{
        .ruleset_pad = std::string(VELMO_BUILD_RESOURCE_DIR) + "/velmo_quickscan_ruleset_v1_0_7.json",
        .parameters_pad =
            std::string(VELMO_BUILD_RESOURCE_DIR) + "/velmo_quickscan_ruleset_parameters_v1_3.json",
        .invoercontract = std::move(contract),
        .voortgang = [](std::uint64_t, std::uint64_t) {},
        .stop_vlag = std::make_shared<std::atomic<bool>>(false),
        .scan_modus = modus,
    };
    auto uit = scan_engine_qs::voer_scan_uit(std::move(invoer));
    if (!uit) {
        ADD_FAILURE() << scan_engine_qs::tekstvorm(uit.error());
        return std::nullopt;
    }
    return std::move(*uit);
}

std::set<std::string> bevindingen(const scan_engine_qs::EngineUitvoer& uit) {
    std::set<std::string> ids;
    for (const auto& r : uit.resultaten) {
        if (r.status != RegelStatus::Goed) ids.insert(r.rule_id);
    }
    return ids;
}

struct KlasseGeval {
    const char* fixture;
    bool recent_register;
    ScoreKlasse klasse;
};

class FixtureKlasse : public testing::TestWithParam<KlasseGeval> {};

TEST_P(FixtureKlasse, ScoresItsClass) {
    const auto& g = GetParam();
    json contract = lees_fixture(g.fixture);
    if (g.recent_register) contract = met_recent_register(std::move(contract));
    const auto uit = scan(std::move(contract), ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    const auto score = risk_scorer::bereken_score(uit->resultaten).risico_score;
    EXPECT_EQ(score.score_klasse, g.klasse)
        << risk_scorer::tekst(score.score_klasse) << " at " << score.compliance_percentage
        << "% with " << score.hoog << " high-risk findings";
}

INSTANTIATE_TEST_SUITE_P(Ruleset, FixtureKlasse,
                         testing::Values(KlasseGeval{"contract_goed.json", true, ScoreKlasse::Groen},
                                         KlasseGeval{"contract_midden.json", false, ScoreKlasse::Oranje},
                                         KlasseGeval{"contract_slecht.json", false, ScoreKlasse::Rood}));

TEST(Ruleset, ExtendedScanChecksEveryListedDocument) {
    json contract = met_recent_register(lees_fixture("contract_documenten.json"));
    for (auto& document : contract["scan_configuratie"]["deep_dive_documenten"]) {
        document["bestandspad"] = fixtures + "/" + document["bestandspad"].get<std::string>();
    }
    const auto uit = scan(contract, ScanModus::QuickScanMetDocumentcontrole);
    ASSERT_TRUE(uit);

    const std::map<std::string, std::string> digest_per_bestand{
        {"verwerkingsregister_2026.txt", "ef6dda1300a39decb2e8c92a75f8af7f8a6f9339cdb1d9570edd9f8e283f221f"},
        {"verwerkersovereenkomst_rekenwerk_online.txt",
         "73e6eaee98163c59c2824cc31f68f0395d53f54e13c919b270476bc62fed9f63"},
        {"privacybeleid_2026.txt", "b18bd8345e300faec753e698150facbdd25dc700d290daea2f6fafaf94887ea6"},
        {"datalekprocedure.txt", "0791035ee88621124879d498703a45d0fcee2304f207d874331356ee89ae3665"},
        {"dpia_afweging_2026.txt", "c07c95ba74ac2da8ca909890fc9e0b9880e3b7f4c8e2d0810600ec4709620fb4"},
        {"informatiebeveiligingsbeleid.txt",
         "14f7355535e92a353fddcbb946c0d6ac4d053dc4240eed9e18600934933fcff9"},
    };
    std::map<std::string, std::string> gezien;
    for (const auto& controle : uit->documentcontroles) {
        EXPECT_EQ(controle.status, RegelStatus::Goed) << controle.rule_id << " " << controle.bestandspad;
        gezien[controle.bestandsnaam] = controle.sha256;
    }
    EXPECT_EQ(gezien, digest_per_bestand);
    EXPECT_EQ(risk_scorer::bereken_score(uit->resultaten).risico_score.score_klasse, ScoreKlasse::Groen);
}

// The well-run firm with its last two gaps closed: every rule must be satisfiable at once.
json volledig_op_orde() {
    json contract = met_recent_register(lees_fixture("contract_goed.json"));
    contract["organisatorisch"]["dpo_aangesteld"] = true;
    contract["organisatorisch"]["overdraagbaarheidsprocedure_gedocumenteerd"] = true;
    return contract;
}

TEST(Ruleset, FullyCompliantAnswersPassEveryRule) {
    const auto uit = scan(volledig_op_orde(), ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    EXPECT_EQ(bevindingen(*uit), std::set<std::string>{});
}

// Every answer that bears on compliance, each with a careless value: changing it on the fully
// compliant contract must give a finding, so a rule reads that field the right way round.
struct Antwoord {
    const char* pad;
    json waarde;
};

void PrintTo(const Antwoord& antwoord, std::ostream* uit) {
    *uit << antwoord.pad << " = " << antwoord.waarde.dump();
}

class ElkVeldTelt : public testing::TestWithParam<Antwoord> {};

TEST_P(ElkVeldTelt, CarelessAnswerGivesAFinding) {
    json contract = volledig_op_orde();
    contract[json::json_pointer(GetParam().pad)] = GetParam().waarde;
    const auto uit = scan(std::move(contract), ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    EXPECT_FALSE(bevindingen(*uit).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ruleset, ElkVeldTelt,
    testing::Values(
        Antwoord{"/organisatie/verwerkingen_buiten_eer", true},
        Antwoord{"/dataopslag/0/locatie_land", "us"},
        Antwoord{"/dataopslag/2/opslagtype", "non_eu_cloud"},
        Antwoord{"/dataopslag/2/cloud_provider", "aws"},
        Antwoord{"/dataopslag/0/verwerkersovereenkomst_aanwezig", false},
        Antwoord{"/dataopslag/0/bewaartermijn", "onbepaald"},
        Antwoord{"/dataopslag/1/bewaartermijn", ""},
        Antwoord{"/dataopslag/1/encryptie_at_rest", nullptr},
        Antwoord{"/dataopslag/1/encryptie_in_transit", false},
        Antwoord{"/dataopslag/1/verwerkingsgrondslag", ""},
        Antwoord{"/dataopslag/2/toestemming_aantoonbaar", false},
        Antwoord{"/toegangsrechten/rbac_geimplementeerd", false},
        Antwoord{"/toegangsrechten/least_privilege_toegepast", false},
        Antwoord{"/toegangsrechten/mfa_verplicht", false},
        Antwoord{"/toegangsrechten/toegangslog_aanwezig", false},
        Antwoord{"/toegangsrechten/periodieke_toegangsreview", "nooit"},
        Antwoord{"/organisatorisch/dpo_aangesteld", false},
        Antwoord{"/organisatorisch/verwerkingsregister_aanwezig", false},
        Antwoord{"/organisatorisch/verwerkingsregister_laatst_bijgewerkt", nullptr},
        Antwoord{"/organisatorisch/verwerkingsregister_laatst_bijgewerkt", "2020-01-31T12:00:00+01:00"},
        Antwoord{"/organisatorisch/privacybeleid_aanwezig", false},
        Antwoord{"/organisatorisch/datalekprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "nee"},
        Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", nullptr},
        Antwoord{"/organisatorisch/leverancier_beveiligingsbeoordeling", false},
        Antwoord{"/organisatorisch/verwijderprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/verwijderprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/inzageprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/inzageprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/rectificatieprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/rectificatieprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/beperkingsprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/beperkingsprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/kennisgevingsplicht_nagekomen", false},
        Antwoord{"/organisatorisch/overdraagbaarheidsprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/overdraagbaarheidsprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/bezwaarprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/bezwaarprocedure_gedocumenteerd", false},
        Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_van_toepassing", true},
        Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_procedure_aanwezig", false},
        Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_gedocumenteerd", false}));

// Follow-up questions the page never showed arrive as null, record choices left on their prompt
// as "": neither may count against the organisation.
class OnbeantwoordeVervolgvraag : public testing::TestWithParam<Antwoord> {};

TEST_P(OnbeantwoordeVervolgvraag, GivesNoFinding) {
    json contract = volledig_op_orde();
    contract[json::json_pointer(GetParam().pad)] = GetParam().waarde;
    const auto uit = scan(std::move(contract), ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    EXPECT_EQ(bevindingen(*uit), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ruleset, OnbeantwoordeVervolgvraag,
    testing::Values(Antwoord{"/organisatorisch/inzageprocedure_gedocumenteerd", nullptr},
                    Antwoord{"/organisatorisch/kennisgevingsplicht_nagekomen", nullptr},
                    Antwoord{"/dataopslag/2/toestemming_aantoonbaar", nullptr},
                    Antwoord{"/dataopslag/0/verwerkersovereenkomst_aanwezig", nullptr},
                    Antwoord{"/dataopslag/2/cloud_provider", ""}));

}  // namespace
