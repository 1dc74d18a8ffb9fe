/*
 * Checks how a list of rule results becomes a compliance percentage, counts per risk level, a
 * colour class, a list of articles and a fine overview. The helpers resultaat and voeg_toe build
 * the input, and bereken_score turns it into one outcome. The ScoreTabel rows send counts down
 * that path, while the plain tests look at one aspect of the outcome at a time. Articles and fines
 * are also computed through their own functions, and both routes must agree.
 */
#include "risk_scorer/risk_scorer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk_scorer/aggregator.hpp"
#include "risk_scorer/boete.hpp"
#include "support/score_afdrukken.hpp"

namespace {

using risk_scorer::ScoreKlasse;
using scan_engine_qs::BoeteCategorie;
using scan_engine_qs::RegelResultaat;
using scan_engine_qs::RegelStatus;
using scan_engine_qs::RisicoNiveau;

// Title and rule id are derived from the article, so results for different articles differ in
// three fields. The defaults let a test name just the values it is about.
RegelResultaat resultaat(RegelStatus status, RisicoNiveau niveau = RisicoNiveau::Midden,
                         std::string artikel = "Art. 32",
                         BoeteCategorie categorie = BoeteCategorie::Categorie1) {
    // Initializers are evaluated from top to bottom, so titel and rule_id copy artikel before
    // std::move takes its contents. Moving it earlier would build those texts from a moved-from
    // string.
    return {.titel = "Titel " + artikel,
            .rule_id = "R-" + artikel,
            .artikel = std::move(artikel),
            .status = status,
            .risico_niveau = niveau,
            .boete_categorie = categorie};
}

// n results with status s and level l appended to a list.
void voeg_toe(std::vector<RegelResultaat>& lijst, int n, RegelStatus s,
              RisicoNiveau l = RisicoNiveau::Midden) {
    for (int i = 0; i < n; ++i) {
        // Everything added here shares Art. 32 and Categorie1, so such lists suit checks on
        // percentages and levels rather than on articles or fines.
        lijst.push_back(resultaat(s, l));
    }
}

// The four counts together form n, the divisor of the percentage. For precies_60_oranje that is 3
// + 1 + 1 + 0 = 5 results, of which 3 are goed, so 60.0 is expected.
struct Geval {
    const char* naam;
    int goed;
    int deels_midden;
    int verkeerd_laag;
    int verkeerd_hoog;
    double percentage;
    ScoreKlasse klasse;
};

class ScoreTabel : public testing::TestWithParam<Geval> {};

TEST_P(ScoreTabel, PercentageCountsAndClass) {
    const Geval& g = GetParam();
    std::vector<RegelResultaat> lijst;
    voeg_toe(lijst, g.goed, RegelStatus::Goed,
             RisicoNiveau::Hoog);  // passing high rules count for nothing
    // A partly met rule adds to n but not to g: 8 goed and 2 deels give 80, with no half credit.
    voeg_toe(lijst, g.deels_midden, RegelStatus::Deels, RisicoNiveau::Midden);
    voeg_toe(lijst, g.verkeerd_laag, RegelStatus::Verkeerd, RisicoNiveau::Laag);
    voeg_toe(lijst, g.verkeerd_hoog, RegelStatus::Verkeerd, RisicoNiveau::Hoog);

    const auto uit = risk_scorer::bereken_score(lijst);
    const auto& score = uit.risico_score;
    // Exact comparison on purpose: the value must be the unrounded g / n * 100.
    EXPECT_EQ(score.compliance_percentage, g.percentage);
    // The level counts cover findings, not passed rules: 5 goed at Hoog must still leave hoog at
    // 0.
    EXPECT_EQ(score.midden, static_cast<std::uint64_t>(g.deels_midden));
    EXPECT_EQ(score.laag, static_cast<std::uint64_t>(g.verkeerd_laag));
    EXPECT_EQ(score.hoog, static_cast<std::uint64_t>(g.verkeerd_hoog));
    EXPECT_EQ(score.score_klasse, g.klasse) << risk_scorer::tekst(score.score_klasse);
}

// The rows pin the class borders: 80 is still Groen, 79.9 is Oranje, 60 is still Oranje and just
// under 58 is Rood. One failing Hoog result overrules the percentage, so 99 passed out of 100 is
// Rood. An empty list counts as 100 and Groen instead of dividing by zero. GoogleTest needs unique
// row names made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scorer, ScoreTabel,
    testing::Values(
        Geval{"leeg", 0, 0, 0, 0, 100.0, ScoreKlasse::Groen},
        Geval{"precies_80_groen", 8, 2, 0, 0, 80.0, ScoreKlasse::Groen},
        Geval{"80_met_hoog_rood", 8, 1, 0, 1, 80.0, ScoreKlasse::Rood},
        Geval{"precies_60_oranje", 3, 1, 1, 0, 60.0, ScoreKlasse::Oranje},
        Geval{"40_rood", 2, 3, 0, 0, 40.0, ScoreKlasse::Rood},
        Geval{"alles_goed_ook_hoog", 5, 0, 0, 0, 100.0, ScoreKlasse::Groen},
        Geval{"een_derde_onafgerond", 1, 1, 1, 0, 1.0 / 3.0 * 100.0, ScoreKlasse::Rood},
        Geval{"29_van_50_net_onder_58", 29, 21, 0, 0, 29.0 / 50.0 * 100.0, ScoreKlasse::Rood},
        Geval{"79_9_oranje", 799, 201, 0, 0, 799.0 / 1000.0 * 100.0, ScoreKlasse::Oranje},
        Geval{"alleen_hoog_faalt", 99, 0, 0, 1, 99.0, ScoreKlasse::Rood}),
    [](const testing::TestParamInfo<Geval>& info) { return std::string(info.param.naam); });

TEST(Scorer, DivisionComesBeforeScaling) {
    // Guards against computing g * 100 / n, which gives exactly 58.
    std::vector<RegelResultaat> lijst;
    voeg_toe(lijst, 29, RegelStatus::Goed);
    voeg_toe(lijst, 21, RegelStatus::Verkeerd);
    // 29.0 / 50.0 is stored just below 0.58, and scaling by 100 leaves it just below 58.
    const double p = risk_scorer::bereken_score(lijst).risico_score.compliance_percentage;
    EXPECT_LT(p, 58.0);
    EXPECT_NE(p, 58.0);
}

TEST(Scorer, ResultsPassThroughUnchanged) {
    const std::vector<RegelResultaat> lijst{
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 5", BoeteCategorie::Categorie2),
        resultaat(RegelStatus::Goed, RisicoNiveau::Hoog, "Art. 32"),
        resultaat(RegelStatus::Deels, RisicoNiveau::Midden, "Art. 13", BoeteCategorie::Categorie2),
    };
    // The list must return in its original order, with the passed rule still in it although the
    // counts and articles ignore it.
    EXPECT_EQ(risk_scorer::bereken_score(lijst).resultaten, lijst);
}

TEST(Scorer, ArticlesAreSortedBytewiseAndUnique) {
    const std::vector<RegelResultaat> lijst{
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 5"),
        resultaat(RegelStatus::Deels, RisicoNiveau::Laag, "Art. 30"),
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 13"),
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 5"),
        resultaat(RegelStatus::Deels, RisicoNiveau::Laag, "Art. 13"),
        resultaat(RegelStatus::Goed, RisicoNiveau::Hoog, "Art. 9"),  // passed: not listed
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 5"),
        // Non-ASCII bytes sort after ASCII when compared as unsigned.
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. é"),
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art."),
    };
    // Sorting is by text, not by article number: "13" and "30" precede "5" because '1' and '3' are
    // smaller bytes. "Art." is a prefix of the others and so comes first. The three findings on
    // Art. 5 give one entry, as do the Verkeerd and Deels on Art. 13.
    const std::vector<std::string> verwacht{"Art.", "Art. 13", "Art. 30", "Art. 5", "Art. é"};
    EXPECT_EQ(risk_scorer::verzamel_bevonden_artikelen(lijst), verwacht);
    EXPECT_EQ(risk_scorer::bereken_score(lijst).risico_score.bevonden_artikelen, verwacht);
    EXPECT_TRUE(risk_scorer::verzamel_bevonden_artikelen({}).empty());
}

TEST(Scorer, FineRiskCountsFindingsPerCategory) {
    const std::vector<RegelResultaat> lijst{
        resultaat(RegelStatus::Verkeerd, RisicoNiveau::Laag, "Art. 32", BoeteCategorie::Categorie1),
        resultaat(RegelStatus::Deels, RisicoNiveau::Laag, "Art. 30", BoeteCategorie::Categorie1),
        resultaat(RegelStatus::Deels, RisicoNiveau::Laag, "Art. 15", BoeteCategorie::Categorie2),
        resultaat(RegelStatus::Goed, RisicoNiveau::Hoog, "Art. 9", BoeteCategorie::Categorie2),
        resultaat(RegelStatus::Goed, RisicoNiveau::Hoog, "Art. 33", BoeteCategorie::Categorie1),
    };
    // Verkeerd and Deels weigh the same here: Art. 32 and Art. 30 make 2 for category 1, Art. 15
    // makes 1 for category 2, and both passed rules drop out.
    const auto boete = risk_scorer::bereken_boete_risico(lijst);
    EXPECT_EQ(boete.aantal_categorie1, 2U);
    EXPECT_EQ(boete.aantal_categorie2, 1U);
    EXPECT_EQ(risk_scorer::bereken_score(lijst).risico_score.boete_risico, boete);
}

TEST(Scorer, FineDescriptionsAreAlwaysPresent) {
    const auto boete = risk_scorer::bereken_score({}).risico_score.boete_risico;
    EXPECT_EQ(boete.categorie1_omschrijving, "€10.000.000 of 2% wereldwijde jaaromzet");
    EXPECT_EQ(boete.categorie2_omschrijving, "€20.000.000 of 4% wereldwijde jaaromzet");
    // The size is in bytes: the text has 39 characters, but the euro sign takes three bytes in
    // UTF-8, which makes 41.
    EXPECT_EQ(boete.categorie1_omschrijving.size(), 41U);
    EXPECT_EQ(boete.categorie2_omschrijving.size(), 41U);
    EXPECT_EQ(boete.aantal_categorie1 + boete.aantal_categorie2, 0U);
}

TEST(Scorer, ClassTexts) {
    EXPECT_EQ(risk_scorer::tekst(ScoreKlasse::Groen), "Groen");
    EXPECT_EQ(risk_scorer::tekst(ScoreKlasse::Oranje), "Oranje");
    EXPECT_EQ(risk_scorer::tekst(ScoreKlasse::Rood), "Rood");
}

}  // namespace
