// Content rules for the installed ruleset and parameter files: they must load with the real
// loader, and every rule must fit the report and match its article's fine bracket.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/ruleset.hpp"
#include "support/engine_afdrukken.hpp"
#include "velmo/configuratie.hpp"

namespace {

using scan_engine_qs::BoeteCategorie;
using scan_engine_qs::Regel;
using scan_engine_qs::RegelStatus;
using scan_engine_qs::ScanModusFilter;

const std::string ruleset_pad =
    std::string(VELMO_BUILD_RESOURCE_DIR) + "/" + std::string(velmo::configuratie::ruleset_bestand);
const std::string parameters_pad = std::string(VELMO_BUILD_RESOURCE_DIR) + "/" +
                                   std::string(velmo::configuratie::parameters_bestand);

std::size_t tekens(const std::string& utf8) {
    return static_cast<std::size_t>(std::ranges::count_if(
        utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// GDPR Art. 83(4) and 83(5): which articles fall under which fine bracket.
std::optional<BoeteCategorie> categorie_van(int artikel) {
    const bool cat1 = artikel == 8 || artikel == 11 || (artikel >= 25 && artikel <= 39) ||
                      artikel == 42 || artikel == 43;
    const bool cat2 = (artikel >= 5 && artikel <= 7) || artikel == 9 ||
                      (artikel >= 12 && artikel <= 22) || (artikel >= 44 && artikel <= 49);
    if (cat1) return BoeteCategorie::Categorie1;
    if (cat2) return BoeteCategorie::Categorie2;
    return std::nullopt;
}

class InstalledRuleset : public testing::Test {
  protected:
    void SetUp() override {
        auto geladen = scan_engine_qs::laad_ruleset(ruleset_pad);
        ASSERT_TRUE(geladen.has_value()) << scan_engine_qs::tekstvorm(geladen.error());
        ruleset_ = std::move(*geladen);
    }
    const std::vector<Regel>& regels() const { return ruleset_.regels; }

  private:
    scan_engine_qs::Ruleset ruleset_;
};

TEST_F(InstalledRuleset, LoadsWithUniqueIds) {
    EXPECT_FALSE(regels().empty());
    std::set<std::string> ids;
    for (const auto& regel : regels()) {
        EXPECT_TRUE(ids.insert(regel.rule_id).second) << "duplicate " << regel.rule_id;
    }
}

TEST_F(InstalledRuleset, ParametersLoadWithTwelveMonthWindow) {
    const auto parameters = scan_engine_qs::laad_parameters(parameters_pad);
    ASSERT_TRUE(parameters.has_value()) << scan_engine_qs::tekstvorm(parameters.error());
    EXPECT_EQ(parameters->verwerkingsregister_actualiteit_maanden, 12U);
}

TEST_F(InstalledRuleset, EveryRuleFitsTheReportAndItsFineBracket) {
    const std::regex artikel_vorm(R"(Art\. ([0-9]{1,2}))");
    for (const Regel& regel : regels()) {
        SCOPED_TRACE(regel.rule_id);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(regel.artikel, m, artikel_vorm)) << regel.artikel;
        EXPECT_LE(regel.artikel.size(), 13U);
        EXPECT_EQ(categorie_van(std::stoi(m[1].str())), regel.boete_categorie) << regel.artikel;
        EXPECT_FALSE(regel.titel.empty());
        EXPECT_LE(tekens(regel.titel), 45U) << regel.titel;

        EXPECT_FALSE(regel.toelichting.empty());
        EXPECT_LE(tekens(regel.toelichting), 95U) << regel.toelichting;
        EXPECT_GE(tekens(regel.aanbeveling), 40U)
            << "aanbeveling too thin to act on: " << regel.aanbeveling;
    }
}

// Every document type the question table offers has one rule of the extended scan, except the two
// no rule can ask for: a DPIA is only expected where one is required, which no document rule can
// see, and "overig" is any other document.
TEST_F(InstalledRuleset, OneExtendedScanDocumentRulePerExpectedType) {
    std::map<std::string, int> per_type;
    for (const auto& regel : regels()) {
        if (!regel.vereist_document_type) continue;
        ++per_type[*regel.vereist_document_type];
        EXPECT_EQ(regel.scan_modus, ScanModusFilter::QuickScanMetDocumentcontroleAlleen)
            << regel.rule_id;
    }
    std::ifstream tabel(std::filesystem::path{VELMO_BRON_RESOURCES} /
                        velmo::configuratie::vragentabel_bestand);
    const auto documenttypes = nlohmann::json::parse(tabel).at("documenttypes");
    std::map<std::string, int> verwacht;
    for (const auto& type : documenttypes) {
        const auto code = type.at(0).get<std::string>();
        if (code != "dpia" && code != "overig") verwacht[code] = 1;
    }
    EXPECT_EQ(per_type, verwacht);
}

TEST_F(InstalledRuleset, RecordOfProcessingHasADateWindowOnTheParameter) {
    const auto gevonden = std::ranges::find_if(regels(), [](const Regel& regel) {
        return regel.check.find(
                   "organisatorisch.verwerkingsregister_laatst_bijgewerkt binnen "
                   "{verwerkingsregister_actualiteit_maanden} maanden") != std::string::npos;
    });
    ASSERT_NE(gevonden, regels().end());
    EXPECT_EQ(gevonden->artikel, "Art. 30");
    EXPECT_EQ(gevonden->parameter_ref, "verwerkingsregister_actualiteit_maanden");
}

TEST_F(InstalledRuleset, UndocumentedProceduresArePartialFindings) {
    // A procedure that exists but is not written down is incomplete, not absent.
    int gedocumenteerd = 0;
    for (const auto& regel : regels()) {
        if (regel.check.find("_gedocumenteerd") == std::string::npos) continue;
        ++gedocumenteerd;
        EXPECT_EQ(regel.status_bij_falen, RegelStatus::Deels) << regel.rule_id;
    }
    // Erasure, access, rectification and restriction; objection is judged by an attention point
    // where a basis gives the right to object, portability is not judged.
    EXPECT_EQ(gedocumenteerd, 4);
}

}  // namespace

// An attention point that counts is a finding in the report like a rule: it fits the same table
// and its fine bracket follows its article.
TEST(InstalledAttentionPoints, EveryCountingPointFitsTheReportAndItsFineBracket) {
    const auto set = scan_engine_qs::laad_aandachtspunten(
        std::string(VELMO_BUILD_RESOURCE_DIR) + "/" +
        std::string(velmo::configuratie::aandachtspunten_bestand));
    ASSERT_TRUE(set.has_value()) << set.error();
    const std::regex avg_artikel(R"(Art\. ([0-9]{1,2}))");
    int tellend = 0;
    for (const auto& definitie : set->definities) {
        const auto& punt = definitie.punt;
        SCOPED_TRACE(punt.id);
        if (!definitie.telling) continue;
        ++tellend;
        EXPECT_LE(tekens(punt.titel), 45U) << punt.titel;
        std::smatch m;
        if (std::regex_match(punt.artikel, m, avg_artikel)) {
            EXPECT_EQ(categorie_van(std::stoi(m[1].str())), definitie.telling->boete_categorie)
                << punt.artikel;
        }
    }
    EXPECT_GT(tellend, 0);
}
