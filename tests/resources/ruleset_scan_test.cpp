// The installed ruleset run by the real engine and scorer on realistic contracts.
#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>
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
#include <utility>
#include <vector>

#include "risk_scorer/risk_scorer.hpp"
#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/engine.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "scan_engine_qs/toepasselijkheid.hpp"
#include "support/contract_aanvullen.hpp"
#include "support/score_afdrukken.hpp"
#include "velmo/configuratie.hpp"

namespace {

using nlohmann::json;
using risk_scorer::ScoreKlasse;
using scan_engine_qs::RegelStatus;
using scan_engine_qs::ScanModus;

const std::string fixtures = VELMO_TEST_FIXTURES;

// The fixture as the page sends it: every question it leaves out in its unanswered form.
json lees_fixture(const std::string& naam) {
    std::ifstream in(fixtures + "/" + naam);
    return testsupport::volledig_contract(json::parse(in));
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

scan_engine_qs::AandachtspuntenSet geinstalleerde_punten() {
    auto set = scan_engine_qs::laad_aandachtspunten(
        std::string(VELMO_BUILD_RESOURCE_DIR) + "/" +
        std::string(velmo::configuratie::aandachtspunten_bestand));
    if (!set) {
        ADD_FAILURE() << set.error();
        return {};
    }
    return std::move(*set);
}

// The scan as the program runs it: the rules, then the attention points that count.
std::optional<scan_engine_qs::EngineUitvoer> scan(json contract, ScanModus modus) {
    const auto punten = scan_engine_qs::beoordeel_aandachtspunten(
        geinstalleerde_punten(), scan_engine_qs::als_van_toepassing(contract));
    scan_engine_qs::EngineInvoer invoer{
        .ruleset_pad =
            std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) / velmo::configuratie::ruleset_bestand,
        .parameters_pad = std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) /
                          velmo::configuratie::parameters_bestand,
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
    uit->resultaten.insert(uit->resultaten.end(), punten.resultaten.begin(),
                           punten.resultaten.end());
    return std::move(*uit);
}

std::set<std::string> bevindingen(const scan_engine_qs::EngineUitvoer& uit) {
    std::set<std::string> ids;
    for (const auto& r : uit.resultaten) {
        if (r.status != RegelStatus::Goed) ids.insert(r.rule_id);
    }
    return ids;
}

std::vector<std::string> aandachtspunten(const json& contract) {
    std::vector<std::string> ids;
    for (const auto& punt :
         scan_engine_qs::beoordeel_aandachtspunten(geinstalleerde_punten(),
                                                   scan_engine_qs::als_van_toepassing(contract))
             .punten) {
        ids.push_back(punt.id);
    }
    return ids;
}

// A realistic contract, or one with a few answers changed, and the verdict a privacy
// professional gives it: the findings of the scored rules and the attention points.
struct Verdict {
    const char* fixture;
    std::vector<std::pair<const char*, json>> wijzigingen;
    ScoreKlasse klasse;
    std::set<std::string> bevindingen;
    std::vector<std::string> aandachtspunten;
};

void PrintTo(const Verdict& verdict, std::ostream* uit) {
    *uit << verdict.fixture;
    for (const auto& [pad, waarde] : verdict.wijzigingen) {
        *uit << " " << pad << "=" << waarde.dump();
    }
}

class RealistischContract : public testing::TestWithParam<Verdict> {};

TEST_P(RealistischContract, KrijgtHetOordeelVanEenProfessional) {
    const auto& v = GetParam();
    json contract = lees_fixture(v.fixture);
    // The installation company's register is out of date on purpose.
    if (std::string{v.fixture} != "contract_midden.json") {
        contract = met_recent_register(std::move(contract));
    }
    for (const auto& [pad, waarde] : v.wijzigingen) {
        contract[json::json_pointer(pad)] = waarde;
    }
    const auto uit = scan(contract, ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    EXPECT_EQ(bevindingen(*uit), v.bevindingen);
    const auto score = risk_scorer::bereken_score(uit->resultaten).risico_score;
    EXPECT_EQ(score.score_klasse, v.klasse)
        << risk_scorer::tekst(score.score_klasse) << " at " << score.compliance_percentage
        << "% with " << score.hoog << " high-risk findings";
    EXPECT_EQ(aandachtspunten(contract), v.aandachtspunten);
}

using Ids = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Ruleset, RealistischContract,
    testing::Values(
        // Accountancy office: BSN for tax work, everything else in order.
        Verdict{"contract_goed.json", {}, ScoreKlasse::Groen, {}, Ids{"bsn"}},
        // Installation company: basics in place, several gaps.
        Verdict{"contract_midden.json",
                {},
                ScoreKlasse::Oranje,
                {"VQS-004", "VQS-014", "VQS-017", "VQS-022", "VQS-029", "VQS-030",
                 "leveranciers_beoordeeld"},
                Ids{"leveranciers_beoordeeld", "bsn"}},
        // Careless web shop.
        Verdict{
            "contract_slecht.json",
            {},
            ScoreKlasse::Rood,
            {"VQS-003", "VQS-004", "VQS-009", "VQS-010", "VQS-011", "VQS-012", "VQS-014", "VQS-017",
             "VQS-020", "VQS-022", "VQS-025", "VQS-026", "VQS-028", "VQS-030", "VQS-038", "mfa",
             "verwerkersovereenkomst", "leveranciers_beoordeeld", "uitzondering_art9_onbekend"},
            // Newsletter click data put on no DPIA list; a system without a basis does. The
            // staff file's Art. 9 exception is not known, which counts until it is.
            Ids{"mfa", "verwerkersovereenkomst", "leveranciers_beoordeeld",
                "uitzondering_art9_onbekend", "bijzondere_persoonsgegevens", "bsn",
                "doorgifte_buiten_eer", "geen_grondslag", "geautomatiseerde_besluiten"}},
        // Recruitment agency: consent proof is asked of the consent system only.
        Verdict{"contract_werving.json", {}, ScoreKlasse::Groen, {"VQS-003"}, Ids{"bsn"}},
        // Primary school: pupil health notes, mail at a US provider, paper files. Nobody said on
        // which Art. 9 exception the health notes rest: a high risk until answered.
        Verdict{"contract_basisschool.json",
                {},
                ScoreKlasse::Rood,
                {"VQS-004", "uitzondering_art9_onbekend"},
                Ids{"uitzondering_art9_onbekend", "bijzondere_persoonsgegevens", "bsn",
                    "doorgifte_buiten_eer"}},
        Verdict{"contract_basisschool.json",
                {{"/dataopslag/0/uitzondering_art9", "wettelijke_grondslag"},
                 {"/dataopslag/2/uitzondering_art9", "wettelijke_grondslag"}},
                ScoreKlasse::Groen,
                {"VQS-004"},
                Ids{"bijzondere_persoonsgegevens", "bsn", "doorgifte_buiten_eer"}},
        // Three-person IT consultancy on an EU cloud.
        Verdict{"contract_it_advies.json", {}, ScoreKlasse::Groen, {}, Ids{}},
        // Six-person accountancy: no DPO needed, Microsoft 365 in Dutch data centres is no
        // transfer, a paper archive needs no encryption.
        Verdict{"contract_accountancy.json", {}, ScoreKlasse::Groen, {}, Ids{"bsn"}},
        // Water board: a public body without the DPO it must have is a breach, not a remark.
        Verdict{"contract_overheid.json",
                {},
                ScoreKlasse::Rood,
                {"fg_overheid"},
                Ids{"fg_overheid", "bsn"}},
        // Physiotherapy practice of one to ten people: health data and BSN, no DPO; the number
        // of patients is not known, so the DPO and the DPIA list (large-scale health data) are
        // both open; the medical record's term of 20 years was not among the old choices. The
        // Art. 9 exception is not given: a high risk until answered.
        Verdict{"contract_fysiotherapie.json",
                {},
                ScoreKlasse::Rood,
                {"VQS-004", "uitzondering_art9_onbekend"},
                Ids{"uitzondering_art9_onbekend", "bijzondere_persoonsgegevens", "bsn", "fg_zorg",
                    "dpia_lijst", "bewaartermijn_wgbo"}},
        // Automated decisions answered Ja, then withdrawn: the hidden details count for nothing.
        Verdict{"contract_besluiten_teruggedraaid.json", {}, ScoreKlasse::Groen, {}, Ids{}},
        Verdict{"contract_besluiten_teruggedraaid.json",
                {{"/organisatorisch/geautomatiseerde_besluitvorming_van_toepassing", true},
                 {"/organisatorisch/geautomatiseerde_besluitvorming_procedure_aanwezig", true},
                 {"/organisatorisch/geautomatiseerde_besluitvorming_gedocumenteerd", true}},
                ScoreKlasse::Groen,
                {},
                Ids{"geautomatiseerde_besluiten"}},
        Verdict{"contract_besluiten_teruggedraaid.json",
                {{"/organisatorisch/geautomatiseerde_besluitvorming_van_toepassing", true},
                 {"/organisatorisch/geautomatiseerde_besluitvorming_procedure_aanwezig", false},
                 {"/organisatorisch/geautomatiseerde_besluitvorming_gedocumenteerd", false}},
                ScoreKlasse::Groen,
                {"VQS-038"},
                Ids{"geautomatiseerde_besluiten"}},
        // The answer on processing outside the EEA against the systems, both ways round.
        Verdict{"contract_it_advies.json",
                {{"/organisatie/verwerkingen_buiten_eer", true}},
                ScoreKlasse::Groen,
                {},
                Ids{"eer_antwoord_tegenstrijdig"}},
        Verdict{"contract_it_advies.json",
                {{"/dataopslag/0/locatie_land", "overig_niet_eer"}},
                ScoreKlasse::Groen,
                {},
                Ids{"doorgifte_buiten_eer", "eer_antwoord_tegenstrijdig"}},
        Verdict{"contract_it_advies.json",
                {{"/organisatie/sbi_code", "overig_handmatig"},
                 {"/organisatie/sbi_code_handmatig_omschrijving", "IT consultancy, Belgium"}},
                ScoreKlasse::Groen,
                {},
                Ids{"niet_in_nederland"}},
        Verdict{"contract_overheid.json",
                {{"/organisatie/aantal_medewerkers", "251_plus"},
                 {"/organisatorisch/dpo_aangesteld", true}},
                ScoreKlasse::Groen,
                {},
                Ids{"bsn", "register_251_plus"}},
        // Hotel: ID copies and camera images kept too long are raised, the US booking platform
        // under SCCs is accepted, nothing calls for an Art. 9 exception.
        Verdict{"contract_hotel.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"kopie_identiteitsbewijs", "camerabeelden_bewaartermijn"}},
        Verdict{"contract_hotel.json",
                {{"/dataopslag/2/doorgifte_waarborg", "geen"}},
                ScoreKlasse::Rood,
                {"doorgifte_zonder_waarborg"},
                Ids{"doorgifte_zonder_waarborg", "kopie_identiteitsbewijs",
                    "camerabeelden_bewaartermijn"}},
        Verdict{
            "contract_hotel.json",
            {{"/dataopslag/2/doorgifte_waarborg", nullptr}},
            ScoreKlasse::Groen,
            {},
            Ids{"kopie_identiteitsbewijs", "camerabeelden_bewaartermijn", "doorgifte_buiten_eer"}},
        // A school board that is a public body needs a DPO as much as a municipality, and its
        // cameras cannot rest on legitimate interest.
        Verdict{"contract_hotel.json",
                {{"/organisatie/sbi_code", "85"}, {"/organisatie/overheidsinstantie", true}},
                ScoreKlasse::Rood,
                {"fg_overheid"},
                Ids{"fg_overheid", "kopie_identiteitsbewijs", "camerabeelden_bewaartermijn",
                    "overheid_gerechtvaardigd_belang"}},
        // Home care with 12,000 clients in one record system, a DPO and a DPIA: the special
        // data and the BSN are raised as conditions met, the 20-year term is respected.
        Verdict{"contract_thuiszorg.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "register_251_plus"}},
        Verdict{"contract_thuiszorg.json",
                {{"/organisatorisch/dpo_aangesteld", false}},
                ScoreKlasse::Rood,
                {"fg_grootschalig"},
                Ids{"fg_grootschalig", "bijzondere_persoonsgegevens", "bsn", "register_251_plus"}},
        Verdict{
            "contract_thuiszorg.json",
            {{"/dataopslag/0/bewaartermijn", "10_jaar"}},
            ScoreKlasse::Groen,
            {},
            Ids{"bijzondere_persoonsgegevens", "bsn", "bewaartermijn_wgbo", "register_251_plus"}},
        // Fitness club with fingerprint entry on consent and no DPIA: biometrics and the DPIA
        // list are raised, no DPO is required, the missing DPIA lowers the class.
        Verdict{"contract_fitness.json",
                {},
                ScoreKlasse::Rood,
                {"VQS-021"},
                Ids{"bijzondere_persoonsgegevens", "dpia_lijst"}},
        Verdict{"contract_fitness.json",
                {{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "ja"}},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens"}},
        Verdict{"contract_fitness.json",
                {{"/dataopslag/0/uitzondering_art9", "geen"},
                 {"/organisatorisch/dpia_uitgevoerd_indien_nodig", "ja"}},
                ScoreKlasse::Rood,
                {"bijzondere_gegevens_zonder_uitzondering"},
                Ids{"bijzondere_gegevens_zonder_uitzondering"}},
        // Payroll bureau: BSN, salaries and sick leave at a processor without an agreement is a
        // high risk; it works on contract and legal duty, so it owes no objection procedure.
        Verdict{"contract_salarisbureau.json",
                {},
                ScoreKlasse::Rood,
                {"verwerkersovereenkomst_gevoelige_gegevens"},
                Ids{"verwerkersovereenkomst_gevoelige_gegevens", "bijzondere_persoonsgegevens",
                    "bsn", "verwerker_rol"}},
        // Its own client file on legitimate interest makes the rights its own to handle ...
        Verdict{"contract_salarisbureau.json",
                {{"/dataopslag/1/verwerkingsgrondslag", "gerechtvaardigd_belang"},
                 {"/organisatorisch/inzageprocedure_aanwezig", false},
                 {"/organisatorisch/bezwaarprocedure_aanwezig", false}},
                ScoreKlasse::Rood,
                {"verwerkersovereenkomst_gevoelige_gegevens", "VQS-024", "bezwaarprocedure"},
                Ids{"verwerkersovereenkomst_gevoelige_gegevens", "bezwaarprocedure",
                    "bijzondere_persoonsgegevens", "bsn", "verwerker_rol"}},
        // ... but with every system held for clients they are the clients' to handle.
        Verdict{"contract_salarisbureau.json",
                {{"/dataopslag/1/verwerkingsrol", "opdracht"},
                 {"/dataopslag/1/verwerkingsgrondslag", "gerechtvaardigd_belang"},
                 {"/organisatorisch/inzageprocedure_aanwezig", false},
                 {"/organisatorisch/bezwaarprocedure_aanwezig", false}},
                ScoreKlasse::Rood,
                {"verwerkersovereenkomst_gevoelige_gegevens"},
                Ids{"verwerkersovereenkomst_gevoelige_gegevens", "bijzondere_persoonsgegevens",
                    "bsn", "verwerker_rol"}},
        // Volunteer sports club with paper files and one laptop: no MFA is a medium risk, and
        // with no processor there is no supplier to assess.
        Verdict{"contract_sportvereniging.json",
                {},
                ScoreKlasse::Groen,
                {"VQS-014", "mfa"},
                Ids{"mfa"}},
        // Daycare: children's health notes and BSN online without MFA; no WGBO term and no
        // care-sector DPO point for a daycare.
        Verdict{"contract_kinderopvang.json",
                {},
                ScoreKlasse::Rood,
                {"mfa_gevoelige_gegevens"},
                Ids{"mfa_gevoelige_gegevens", "bijzondere_persoonsgegevens", "bsn", "kinderen"}},
        Verdict{"contract_kinderopvang.json",
                {{"/toegangsrechten/mfa_verplicht", true},
                 {"/dataopslag/0/bsn_wettelijke_grondslag", false}},
                ScoreKlasse::Rood,
                {"bsn_zonder_wettelijke_grondslag"},
                Ids{"bsn_zonder_wettelijke_grondslag", "bijzondere_persoonsgegevens", "kinderen"}},
        // Objection (Art. 21) only where a basis or direct marketing gives the right to it.
        Verdict{"contract_goed.json",
                {{"/dataopslag/0/verwerkingsgrondslag", "gerechtvaardigd_belang"},
                 {"/organisatorisch/bezwaarprocedure_aanwezig", false}},
                ScoreKlasse::Groen,
                {"bezwaarprocedure"},
                Ids{"bezwaarprocedure", "bsn"}},
        Verdict{"contract_goed.json",
                {{"/organisatorisch/direct_marketing", true},
                 {"/organisatorisch/bezwaarprocedure_gedocumenteerd", false}},
                ScoreKlasse::Groen,
                {"bezwaarprocedure_gedocumenteerd"},
                Ids{"bezwaarprocedure_gedocumenteerd", "bsn"}},
        // The DPIA list is settled by a DPIA only: "niet van toepassing" does not take
        // fingerprints or 12,000 clients' health records off it.
        Verdict{"contract_fitness.json",
                {{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "niet_van_toepassing"}},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "dpia_lijst"}},
        Verdict{"contract_thuiszorg.json",
                {{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "niet_van_toepassing"}},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "dpia_lijst", "register_251_plus"}},
        // Trade union: membership data under the exception for not-for-profit bodies with a
        // trade-union aim (Art. 9(2)(d)), fewer than 10,000 members, no DPO needed.
        Verdict{"contract_vakbond.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn"}},
        // Church: religious data of members under the same exception, kept on legitimate
        // interest with an objection procedure; the youth club on the parents' consent.
        Verdict{"contract_kerk.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "kinderen_toestemming"}},
        // One-person coach with paper files only: no login or access log to ask for, and no
        // treatment agreement, so no medical-record term.
        Verdict{
            "contract_coach.json", {}, ScoreKlasse::Groen, {}, Ids{"bijzondere_persoonsgegevens"}},
        // Debt help as a processor for municipalities: the rights procedures are theirs, and a
        // client file is no medical record.
        Verdict{"contract_schuldhulp.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "verwerker_rol"}},
        // Orthodontist: patient records kept 20 years, the staff sick-leave file 2 years as the
        // AP advises; children on a care basis get the advice on information, not on consent.
        Verdict{"contract_orthodontie.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "kinderen"}},
        Verdict{"contract_orthodontie.json",
                {{"/dataopslag/0/bewaartermijn", "10_jaar"}},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "kinderen", "bewaartermijn_wgbo"}},
        // The number of patients unknown: the DPO and the DPIA are both open.
        Verdict{"contract_orthodontie.json",
                {{"/dataopslag/0/aantal_betrokkenen", nullptr}},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "kinderen", "fg_zorg", "dpia_lijst"}},
        // Builder whose site gates record where each worker is every day: systematic
        // monitoring of employees with location data is on the AP's DPIA list.
        Verdict{"contract_bouw.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bsn", "kopie_identiteitsbewijs", "dpia_lijst"}},
        Verdict{"contract_bouw.json",
                {{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "nee"}},
                ScoreKlasse::Rood,
                {"VQS-021"},
                Ids{"bsn", "kopie_identiteitsbewijs", "dpia_lijst"}},
        // Public school board with cameras on legitimate interest, which its tasks rule out.
        Verdict{"contract_openbare_school.json",
                {},
                ScoreKlasse::Groen,
                {},
                Ids{"bijzondere_persoonsgegevens", "bsn", "kinderen",
                    "overheid_gerechtvaardigd_belang"}}));

// A point names the systems whose answers raise it, and only those.
TEST(Ruleset, PointsNameOnlyTheSystemsThatRaiseThem) {
    struct Geval {
        const char* fixture;
        std::vector<std::pair<const char*, json>> wijzigingen;
        const char* punt;
        std::vector<std::string> systemen;
    };
    const Geval gevallen[] = {
        // The patient record, not the staff sick-leave file.
        {"contract_orthodontie.json",
         {{"/dataopslag/0/bewaartermijn", "10_jaar"}},
         "bewaartermijn_wgbo",
         {"Patiëntendossier"}},
        {"contract_fysiotherapie.json",
         {},
         "bewaartermijn_wgbo",
         {"Elektronisch patiëntendossier"}},
        {"contract_openbare_school.json", {}, "overheid_gerechtvaardigd_belang", {"Camerasysteem"}},
        {"contract_bouw.json", {}, "dpia_lijst", {"Toegangspoorten bouwplaatsen"}},
    };
    for (const auto& geval : gevallen) {
        json contract = lees_fixture(geval.fixture);
        for (const auto& [pad, waarde] : geval.wijzigingen) {
            contract[json::json_pointer(pad)] = waarde;
        }
        const auto oordeel = scan_engine_qs::beoordeel_aandachtspunten(
            geinstalleerde_punten(), scan_engine_qs::als_van_toepassing(contract));
        const auto punt = std::ranges::find(oordeel.punten, std::string{geval.punt},
                                            &scan_engine_qs::Aandachtspunt::id);
        ASSERT_NE(punt, oordeel.punten.end()) << geval.fixture << " " << geval.punt;
        EXPECT_EQ(punt->betrokken_systemen, geval.systemen) << geval.fixture << " " << geval.punt;
    }
}

TEST(Ruleset, ExtendedScanChecksEveryListedDocument) {
    json contract = met_recent_register(lees_fixture("contract_documenten.json"));
    auto& lijst = contract["scan_configuratie"]["deep_dive_documenten"];
    for (auto& document : lijst) {
        document["bestandspad"] = fixtures + "/" + document["bestandspad"].get<std::string>();
    }
    const auto uit = scan(contract, ScanModus::QuickScanMetDocumentcontrole);
    ASSERT_TRUE(uit);

    const std::map<std::string, std::string> digest_per_bestand{
        {"verwerkingsregister_2026.txt",
         "ef6dda1300a39decb2e8c92a75f8af7f8a6f9339cdb1d9570edd9f8e283f221f"},
        {"verwerkersovereenkomst_rekenwerk_online.txt",
         "73e6eaee98163c59c2824cc31f68f0395d53f54e13c919b270476bc62fed9f63"},
        {"verwerkersovereenkomst_postwerk_mailings.txt",
         "c0989e7e0766b23bf4f950034bb65b58273376b1015b108051345d9f60d1ef6d"},
        {"privacybeleid_2026.txt",
         "b18bd8345e300faec753e698150facbdd25dc700d290daea2f6fafaf94887ea6"},
        {"datalekprocedure.txt",
         "0791035ee88621124879d498703a45d0fcee2304f207d874331356ee89ae3665"},
        {"dpia_afweging_2026.txt",
         "c07c95ba74ac2da8ca909890fc9e0b9880e3b7f4c8e2d0810600ec4709620fb4"},
        {"informatiebeveiligingsbeleid.txt",
         "14f7355535e92a353fddcbb946c0d6ac4d053dc4240eed9e18600934933fcff9"},
        {"verklaring_omtrent_gedrag_beleid.txt",
         "0ea2f497f32365c51a41e7c632c1f7a057369c3089e958e4594885b091d94627"},
    };
    // Every listed document in list order, the ones no rule asks for too; this office lists
    // every type the rules ask for, so nothing follows them.
    ASSERT_EQ(uit->documentcontroles.size(), lijst.size());
    std::map<std::string, std::string> gezien;
    std::set<std::string> types_met_regel;
    for (std::size_t i = 0; i < lijst.size(); ++i) {
        const auto& controle = uit->documentcontroles[i];
        EXPECT_EQ(controle.bestandsnaam, lijst[i]["bestandsnaam"]) << i;
        EXPECT_EQ(controle.document_type, lijst[i]["document_type"]) << i;
        EXPECT_EQ(controle.status, RegelStatus::Goed) << controle.bestandspad;
        gezien[controle.bestandsnaam] = controle.sha256;
        // Only the first document of a type answers a rule.
        if (!controle.rule_id.empty()) {
            EXPECT_TRUE(types_met_regel.insert(controle.document_type).second) << i;
        }
    }
    EXPECT_EQ(gezien, digest_per_bestand);
    const auto ruleset = scan_engine_qs::laad_ruleset(
        std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) / velmo::configuratie::ruleset_bestand);
    ASSERT_TRUE(ruleset);
    std::set<std::string> gevraagd;
    for (const auto& regel : ruleset->regels) {
        if (regel.vereist_document_type) gevraagd.insert(*regel.vereist_document_type);
    }
    EXPECT_EQ(types_met_regel, gevraagd);
    EXPECT_EQ(risk_scorer::bereken_score(uit->resultaten).risico_score.score_klasse,
              ScoreKlasse::Groen);
}

// The well-run firm: every rule must be satisfiable at once.
json volledig_op_orde() {
    return met_recent_register(lees_fixture("contract_goed.json"));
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
    testing::Values(Antwoord{"/dataopslag/0/verwerkersovereenkomst_aanwezig", false},
                    Antwoord{"/dataopslag/0/bewaartermijn", "onbepaald"},
                    Antwoord{"/dataopslag/1/encryptie_at_rest", false},
                    Antwoord{"/dataopslag/1/encryptie_in_transit", false},
                    Antwoord{"/dataopslag/2/toestemming_aantoonbaar", false},
                    Antwoord{"/toegangsrechten/rbac_geimplementeerd", false},
                    Antwoord{"/toegangsrechten/least_privilege_toegepast", false},
                    Antwoord{"/toegangsrechten/mfa_verplicht", false},
                    Antwoord{"/toegangsrechten/toegangslog_aanwezig", false},
                    // The BSN abroad on a ground nobody knows counts until it is known.
                    Antwoord{"/dataopslag/0/locatie_land", "us"},
                    Antwoord{"/organisatorisch/verwerkingsregister_aanwezig", false},
                    // The date is the evidence that the register is kept up to date.
                    Antwoord{"/organisatorisch/verwerkingsregister_laatst_bijgewerkt", nullptr},
                    Antwoord{"/organisatorisch/verwerkingsregister_laatst_bijgewerkt",
                             "2020-01-31T12:00:00+01:00"},
                    Antwoord{"/organisatorisch/privacybeleid_aanwezig", false},
                    Antwoord{"/organisatorisch/datalekprocedure_aanwezig", false},
                    Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "nee"},
                    Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "onbekend"},
                    Antwoord{"/organisatorisch/leverancier_beveiligingsbeoordeling", false},
                    Antwoord{"/organisatorisch/verwijderprocedure_aanwezig", false},
                    Antwoord{"/organisatorisch/verwijderprocedure_gedocumenteerd", false},
                    Antwoord{"/organisatorisch/inzageprocedure_aanwezig", false},
                    Antwoord{"/organisatorisch/inzageprocedure_gedocumenteerd", false},
                    Antwoord{"/organisatorisch/rectificatieprocedure_aanwezig", false},
                    Antwoord{"/organisatorisch/rectificatieprocedure_gedocumenteerd", false},
                    Antwoord{"/organisatorisch/beperkingsprocedure_aanwezig", false},
                    Antwoord{"/organisatorisch/beperkingsprocedure_gedocumenteerd", false},
                    Antwoord{"/organisatorisch/kennisgevingsplicht_nagekomen", false}));

// Open answers (follow-up questions that were hidden arrive as null, record choices left on
// their prompt as "") and lawful answers that only an attention point can weigh: none of
// them may count against the organisation.
class GeenBevinding : public testing::TestWithParam<Antwoord> {};

TEST_P(GeenBevinding, GivesNoFinding) {
    json contract = volledig_op_orde();
    contract[json::json_pointer(GetParam().pad)] = GetParam().waarde;
    const auto uit = scan(std::move(contract), ScanModus::QuickScan);
    ASSERT_TRUE(uit);
    EXPECT_EQ(bevindingen(*uit), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Open, GeenBevinding,
    testing::Values(Antwoord{"/organisatorisch/inzageprocedure_gedocumenteerd", nullptr},
                    Antwoord{"/organisatorisch/kennisgevingsplicht_nagekomen", nullptr},
                    Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", nullptr},
                    Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_procedure_aanwezig",
                             nullptr},
                    Antwoord{"/dataopslag/2/toestemming_aantoonbaar", nullptr},
                    Antwoord{"/dataopslag/0/verwerkersovereenkomst_aanwezig", nullptr},
                    Antwoord{"/dataopslag/1/encryptie_at_rest", nullptr},
                    Antwoord{"/dataopslag/1/encryptie_in_transit", nullptr},
                    Antwoord{"/dataopslag/1/bewaartermijn", ""},
                    Antwoord{"/dataopslag/1/verwerkingsgrondslag", ""},
                    Antwoord{"/dataopslag/2/cloud_provider", ""}));

INSTANTIATE_TEST_SUITE_P(
    Rechtmatig, GeenBevinding,
    testing::Values(
        Antwoord{"/organisatie/verwerkingen_buiten_eer", true},
        // A newsletter's contact data in the US: a transfer to weigh, not a finding.
        Antwoord{"/dataopslag/2/locatie_land", "us"},
        Antwoord{"/dataopslag/2/opslagtype", "non_eu_cloud"},
        Antwoord{"/dataopslag/2/cloud_provider", "aws"},
        Antwoord{"/organisatorisch/dpo_aangesteld", false},
        Antwoord{"/organisatorisch/dpia_uitgevoerd_indien_nodig", "niet_van_toepassing"},
        Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_van_toepassing", true},
        Antwoord{"/organisatorisch/overdraagbaarheidsprocedure_aanwezig", false},
        // No objection right without a basis that gives it, and no procedure for automated
        // decisions that are not taken, whatever a contract from elsewhere says.
        Antwoord{"/organisatorisch/bezwaarprocedure_aanwezig", false},
        Antwoord{"/organisatorisch/geautomatiseerde_besluitvorming_procedure_aanwezig", false},
        // "Nooit of niet van toepassing": a one-person firm has no access to review.
        Antwoord{"/toegangsrechten/periodieke_toegangsreview", "nooit"}));

}  // namespace
