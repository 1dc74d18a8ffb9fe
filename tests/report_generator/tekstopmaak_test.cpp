#include "report_generator/tekstopmaak.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_generator/tekenhulp.hpp"

namespace report_generator {
namespace {

const std::string ellips = "\xE2\x80\xA6";
const std::string e_acuut = "\xC3\xA9";

std::string herhaal(const std::string& deel, int keer) {
    std::string uit;
    for (int i = 0; i < keer; ++i) uit += deel;
    return uit;
}

// Paths and names are cut anywhere, every character kept; words are only cut when they must be.
TEST(Afbreking, TekensBlijvenBehoudenEnRegelsPassen) {
    // One em per character: 51 of 9 pt fit in 467.
    EXPECT_EQ(tekenafbreking(herhaal("M", 103), 467, 9),
              (std::vector<std::string>{herhaal("M", 51), herhaal("M", 51), "M"}));
    EXPECT_EQ(tekenafbreking("a  b", 18, 9), (std::vector<std::string>{"a ", " b"}));
    EXPECT_EQ(tekenafbreking("Pad: /srv/documenten/" + herhaal("p", 40) + ".pdf", 467, 9),
              (std::vector<std::string>{"Pad: /srv/documenten/", herhaal("p", 40) + ".pdf"}));
    // Appended rather than prefixed: GCC 12 at -O3 warns (-Wrestrict) on "/" + temporary.
    EXPECT_EQ(
        tekenafbreking(std::string{"/"}.append(herhaal("q", 60)), 467, 9),
        (std::vector<std::string>{std::string{"/"}.append(herhaal("q", 50)), herhaal("q", 10)}));
    EXPECT_EQ(tekenafbreking(herhaal(e_acuut, 5), 1, 9), (std::vector<std::string>(5, e_acuut)));
    EXPECT_TRUE(tekenafbreking("", 467, 9).empty());

    EXPECT_EQ(
        afbreking_binnen_marge("kort " + herhaal("w", 200) + " na", 483, 10),
        (std::vector<std::string>{"kort", herhaal("w", 48), herhaal("w", 48), herhaal("w", 48),
                                  herhaal("w", 48), herhaal("w", 8), "na"}));
    EXPECT_EQ(afbreking_binnen_marge("een twee drie", 483, 10),
              woordafbreking("een twee drie", 483, 10));
}

TEST(Inkorten, GrenzenOpDeSchattingBij8En5Punt) {
    struct Geval {
        std::string tekst;
        float max;
        std::string verwacht;
    };
    const std::vector<Geval> gevallen{
        {herhaal("a", 13), 59, herhaal("a", 13)},
        {herhaal("a", 14), 59, herhaal("a", 12) + ellips},
        {herhaal("b", 45), 194, herhaal("b", 45)},
        {herhaal("b", 46), 194, herhaal("b", 44) + ellips},
        {"", 59, ""},
        {"", 0, ""},
        {herhaal(e_acuut, 14), 59,
         herhaal(e_acuut, 12) + ellips},  // cut between characters, not bytes
        {"abc", 0, ellips},
    };
    for (const auto& g : gevallen)
        EXPECT_EQ(inkorten(g.tekst, g.max), g.verwacht) << g.tekst << " / " << g.max;
}

TEST(Woordafbreking, GreedyOpDeSchatting) {
    const std::string woord94 = herhaal("x", 94);
    // 96 characters fit 483 pt at 10 pt (480); 97 do not (485).
    EXPECT_EQ(woordafbreking(woord94 + " y", 483, 10), (std::vector<std::string>{woord94 + " y"}));
    EXPECT_EQ(woordafbreking(woord94 + " yz", 483, 10), (std::vector<std::string>{woord94, "yz"}));
    EXPECT_EQ(woordafbreking(herhaal("w", 200), 483, 10),
              (std::vector<std::string>{herhaal("w", 200)}));
    EXPECT_EQ(woordafbreking("kort " + herhaal("w", 200) + " na", 483, 10),
              (std::vector<std::string>{"kort", herhaal("w", 200), "na"}));
    EXPECT_TRUE(woordafbreking("", 483, 10).empty());
    EXPECT_TRUE(woordafbreking(" \t\n\xC2\xA0 ", 483, 10).empty());
    // Runs of any Unicode white space separate once; no-break and ideographic spaces count.
    EXPECT_EQ(woordafbreking("  een \t\n twee\xC2\xA0\xC2\xA0"
                             "drie\xE3\x80\x80vier  ",
                             483, 10),
              (std::vector<std::string>{"een twee drie vier"}));
    // Width counts characters: 48 two-byte characters fit 483 pt at 20 pt (480).
    EXPECT_EQ(woordafbreking(herhaal(e_acuut, 46) + " a", 483, 20).size(), 1U);
    EXPECT_EQ(woordafbreking(herhaal(e_acuut, 46) + " ab", 483, 20).size(), 2U);
}

TEST(BalkInhoud, RegelsHoogteEnStap) {
    const auto resultaat = [](std::string toelichting, std::string aanbeveling) {
        return RegelResultaat{"id",
                              "Art. 5",
                              "titel",
                              "deels",
                              "midden",
                              std::move(toelichting),
                              std::move(aanbeveling),
                              {}};
    };
    // "Aanbeveling: " + 70 characters = 83; the last space among the first 81 is at 79.
    const std::string zeventig = herhaal("a", 61) + " bbbb ccc";
    ASSERT_EQ(zeventig.size(), 70U);
    EXPECT_EQ(balk_inhoud(resultaat("", zeventig)),
              (BalkInhoud{{"Aanbeveling: " + herhaal("a", 61) + " bbbb", "ccc"}, 28, 10}));
    // A space at position 80 (the 81st character) still counts.
    const std::string tot_tachtig = herhaal("a", 67) + " " + herhaal("c", 10);
    EXPECT_EQ(balk_inhoud(resultaat("", tot_tachtig)),
              (BalkInhoud{{"Aanbeveling: " + herhaal("a", 67), herhaal("c", 10)}, 28, 10}));
    EXPECT_EQ(balk_inhoud(resultaat("", herhaal("a", 67))),
              (BalkInhoud{{"Aanbeveling: " + herhaal("a", 67)}, 18, 10}));
    // One long word: the label's own space is the last one, the word is not cut.
    const std::string lang = herhaal(e_acuut, 80);
    EXPECT_EQ(balk_inhoud(resultaat(lang, "   ")), (BalkInhoud{{"Bevinding:", lang}, 28, 10}));
    // Both texts: always two shortened lines, however short.
    EXPECT_EQ(balk_inhoud(resultaat("x", "y")),
              (BalkInhoud{{"Bevinding: x", "Aanbeveling: y"}, 36, 11.5F}));
    EXPECT_EQ(
        balk_inhoud(resultaat(herhaal("t", 200), "y")),
        (BalkInhoud{{"Bevinding: " + herhaal("t", 98) + ellips, "Aanbeveling: y"}, 36, 11.5F}));
    // Blank texts are tested trimmed but used as they are.
    EXPECT_EQ(balk_inhoud(resultaat("   ", "")), (BalkInhoud{{"Bevinding:    "}, 18, 10}));
    EXPECT_EQ(balk_inhoud(resultaat("", "")), (BalkInhoud{{"Bevinding: "}, 18, 10}));
}

TEST(BalkInhoud, BetrokkenSystemenOpEenEigenRegel) {
    struct Geval {
        std::vector<std::string> systemen;
        std::string toelichting;
        BalkInhoud verwacht;
    };
    const std::vector<Geval> gevallen{
        {{"CRM"}, "x", {{"Bevinding: x", "Aanbeveling: y", "Betreft: CRM"}, 47.5F, 11.5F}},
        {{"CRM", "Salarisadministratie"},
         "",
         {{"Aanbeveling: y", "Betreft: CRM, Salarisadministratie"}, 28, 10}},
        {{herhaal("s", 200)},
         "",
         {{"Aanbeveling: y", "Betreft: " + herhaal("s", 100) + ellips}, 28, 10}},
        {{}, "", {{"Aanbeveling: y"}, 18, 10}},
    };
    for (const auto& geval : gevallen) {
        RegelResultaat resultaat{"id",     "Art. 5",          "titel", "deels",
                                 "midden", geval.toelichting, "y",     geval.systemen};
        const auto balk = balk_inhoud(resultaat);
        EXPECT_EQ(balk, geval.verwacht) << testing::PrintToString(balk.regels);
    }
}

TEST(Paginalabel, RechtsUitgelijndOpDeSchatting) {
    EXPECT_FLOAT_EQ(paginalabel_x(9), 539 - 8 * 3.5F);
    EXPECT_FLOAT_EQ(paginalabel_x(12), 507.5F);
    EXPECT_FLOAT_EQ(paginalabel_x(100), 539 - 10 * 3.5F);
}

}  // namespace
}  // namespace report_generator
