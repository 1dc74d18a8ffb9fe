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

// Every text whole, wrapped at 468 pt on the 8.5 pt estimate (110 characters), each line
// 11.5 lower, the bar 13 taller than its lines.
TEST(BalkInhoud, VolledigeTekstenOmgebrokenEnDeBalkGroeit) {
    struct Geval {
        std::string toelichting;
        std::string aanbeveling;
        std::vector<std::string> systemen;
        std::vector<std::string> regels;
    };
    const std::string woorden = herhaal("woord ", 40);  // 240 characters
    const std::vector<Geval> gevallen{
        {"x", "y", {}, {"Bevinding: x", "Aanbeveling: y"}},
        {"", herhaal("a", 67), {}, {"Aanbeveling: " + herhaal("a", 67)}},
        // Blank texts are tested trimmed; with neither the bar says so.
        {"   ", "", {}, {"Bevinding:"}},
        {"", "", {}, {"Bevinding:"}},
        {woorden,
         "y",
         {},
         {"Bevinding: " + herhaal("woord ", 15) + "woord", herhaal("woord ", 17) + "woord",
          herhaal("woord ", 5) + "woord", "Aanbeveling: y"}},
        // A word wider than the bar is cut by characters (one em each: 55 of 8.5 pt), all kept.
        {herhaal("t", 120),
         "y",
         {},
         {"Bevinding:", herhaal("t", 55), herhaal("t", 55), herhaal("t", 10), "Aanbeveling: y"}},
        {"x", "y", {"CRM"}, {"Bevinding: x", "Aanbeveling: y", "Betreft: CRM"}},
        {"",
         "y",
         {"CRM", "Salarisadministratie"},
         {"Aanbeveling: y", "Betreft: CRM, Salarisadministratie"}},
    };
    for (const auto& geval : gevallen) {
        const RegelResultaat resultaat{
            "id",     "Art. 5",          "titel",           "deels",
            "midden", geval.toelichting, geval.aanbeveling, geval.systemen};
        const auto balk = balk_inhoud(resultaat);
        EXPECT_EQ(balk.regels, geval.regels) << testing::PrintToString(balk.regels);
        EXPECT_FLOAT_EQ(balk.regelafstand, 11.5F);
        EXPECT_FLOAT_EQ(balk.hoogte, 13 + 11.5F * static_cast<float>(geval.regels.size()));
        for (const auto& regel : balk.regels) EXPECT_EQ(regel.find(ellips), std::string::npos);
    }
}

TEST(Paginalabel, RechtsUitgelijndOpDeSchatting) {
    EXPECT_FLOAT_EQ(paginalabel_x(9), 539 - 8 * 3.5F);
    EXPECT_FLOAT_EQ(paginalabel_x(12), 507.5F);
    EXPECT_FLOAT_EQ(paginalabel_x(100), 539 - 10 * 3.5F);
}

}  // namespace
}  // namespace report_generator
