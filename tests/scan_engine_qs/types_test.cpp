#include "scan_engine_qs/types.hpp"

#include <gtest/gtest.h>

#include "support/engine_afdrukken.hpp"
#include "util/utf8.hpp"

namespace scan_engine_qs {
namespace {

using Soort = ScanFout::Soort;

TEST(Tekstvorm, NaamEnBerichtMetEscapes) {
    using namespace std::string_view_literals;
    // Views, not strings: GCC 12 at -O3 takes the destruction of a table of strings for a read
    // of uninitialised memory.
    struct Geval {
        Soort soort;
        std::string_view bericht;
        std::string_view verwacht;
    };
    const Geval gevallen[] = {
        {Soort::Geannuleerd, "", "gestopt"},
        {Soort::OngekendeSyntax, "Veld dataopslag is geen array",
         R"(controle van een regel niet te lezen: "Veld dataopslag is geen array")"},
        {Soort::RulesetLaadfout, "a\"b\\c\nd", R"(regelset niet te laden: "a\"b\\c\nd")"},
        {Soort::ParametersLaadfout, "tab\tcr\rnul\0"sv,
         R"(parameters niet te laden: "tab\tcr\rnul\0")"},
        {Soort::PadOnbereikbaar, "café ünïcode € 日本 😀",
         R"(document niet te lezen: "café ünïcode € 日本 😀")"},
        // Controls, format characters, separators other than the ASCII space, private use
        // and unassigned code points are not printable.
        {Soort::PadOnbereikbaar, "\x01\x7f\u0085|\u00a0|\u200b|\u2028|\u3000|\ue000|\U000e0001",
         R"(document niet te lezen: "\u{1}\u{7f}\u{85}|\u{a0}|\u{200b}|\u{2028}|\u{3000}|\u{e000}|\u{e0001}")"},
        {Soort::PadOnbereikbaar, "\U0010ffff", R"(document niet te lezen: "\u{10ffff}")"},
        // Bytes that are not UTF-8 cannot be shown as they are.
        {Soort::PadOnbereikbaar,
         "a\xff"
         "b\xc3",
         R"(document niet te lezen: "a\u{fffd}b\u{fffd}")"},
        {Soort::OngekendeSyntax, "", R"(controle van een regel niet te lezen: "")"},
    };
    for (const auto& [soort, bericht, verwacht] : gevallen) {
        EXPECT_EQ(tekstvorm(ScanFout{soort, std::string{bericht}}), verwacht);
    }
}

// A failing comparison names values as the JSON does, not as raw bytes.
TEST(Tekstvorm, TestsDrukkenWaardenAfInHunTekstvorm) {
    using testing::PrintToString;
    EXPECT_EQ(PrintToString(RegelStatus::Deels), "deels");
    EXPECT_EQ(PrintToString(RisicoNiveau::Hoog), "hoog");
    EXPECT_EQ(PrintToString(std::vector{BoeteCategorie::Categorie2}), "{ categorie2 }");
    EXPECT_EQ(PrintToString(RegelResultaat{"Titel",
                                           "V2",
                                           "Art. 32",
                                           RegelStatus::Deels,
                                           RisicoNiveau::Midden,
                                           BoeteCategorie::Categorie1,
                                           {"CRM", "Archief"}}),
              "V2 deels/midden/categorie1 [CRM, Archief] (Art. 32: Titel)");
}

TEST(Utf8, TrimVerwijdertAlleUnicodeWitruimteAanDeRanden) {
    const std::string alle_witruimte =
        "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
        "\u2009\u200A\u2028\u2029\u202F\u205F\u3000";
    EXPECT_EQ(util::utf8::trim(alle_witruimte + "a \u00A0 b" + alle_witruimte), "a \u00A0 b");
    EXPECT_EQ(util::utf8::trim(alle_witruimte), "");
    // Zero-width space and BOM are format characters, not white space.
    EXPECT_EQ(util::utf8::trim("\u200Bx\uFEFF"), "\u200Bx\uFEFF");
    // A lone lead byte before a space stays; only whole characters go.
    EXPECT_EQ(util::utf8::trim("x\xe2 "), "x\xe2");
}

TEST(Utf8, OngeldigeBytesWordenGevonden) {
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte("gewoon € tekst"), std::nullopt);
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte(std::string("nul\0nul", 7)), std::nullopt);
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte("ab\xc3("), 2U);
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte("\xed\xa0\x80"), 0U);  // surrogate
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte(std::string("\0\xff", 2)), 1U);
    EXPECT_EQ(util::utf8::eerste_ongeldige_byte("eind\xe2\x82"), 4U);  // cut short
}

}  // namespace
}  // namespace scan_engine_qs
