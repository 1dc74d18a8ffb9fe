/*
 * Feeds hand-made findings to bouw_rapport and compares the resulting report data with literal
 * expectations, then tests article order, percentages, Dutch dates and capitals on their own.
 * Findings come from r(), which derives the descriptive texts from the id; ids() reduces a result
 * list to those ids, so one comparison covers both which findings were chosen and in what order.
 * The copying and conclusion tests compare complete records and sentences instead. Tests that
 * expect a clock time first set TZ to Amsterdam and call tzset, because the expected texts are in
 * local time.
 */
#include "report_generator/builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "report_generator/artikelvolgorde.hpp"
#include "report_generator/huisstijl.hpp"
#include "report_generator/nederlands.hpp"
#include "risk_scorer/types.hpp"

namespace report_generator {
namespace {

// The id is copied, not moved, since it is used again for the title, explanation and
// recommendation: r("a", ...) yields "titel a", "toelichting a" and "aanbeveling a". Texts that
// differ per id make a comparison of whole records notice fields mixed up between findings. The
// trailing empty list is the systems concerned.
RegelResultaat r(std::string id, std::string artikel, std::string status, std::string risico) {
    return {id,
            std::move(artikel),
            "titel " + id,
            std::move(status),
            std::move(risico),
            "toelichting " + id,
            "aanbeveling " + id,
            {}};
}

// Keeps the order and any duplicates of the list, so comparing the result with a literal list
// checks selection, order and number of findings in one go.
std::vector<std::string> ids(const std::vector<RegelResultaat>& lijst) {
    std::vector<std::string> uit;
    for (const auto& x : lijst) uit.push_back(x.rule_id);
    return uit;
}

// One input with the ids expected in three lists built from it: the top findings, the findings by
// article and the action list. An empty expected list is a check too: nothing may end up there.
struct Geval {
    const char* naam;
    std::vector<RegelResultaat> resultaten;
    std::vector<std::string> top;
    std::vector<std::string> per_artikel;
    std::vector<std::string> actie;
};

TEST(BouwRapport, SelecteertEnOrdentStabiel) {
    // In the first case all five findings are wrong. By risk, and by input order within a risk,
    // they run b, d (hoog), c (midden), a, e (laag): the action list holds all five, while the top
    // stops after three. Later cases show that "deels" reaches the action list but not the top,
    // that a risk such as "kritiek" or "Hoog" sorts after "laag", and that a status in another
    // spelling counts as no finding yet stays in the list by article.
    const std::vector<Geval> gevallen{
        {"vijf verkeerd: hoog voor midden, laag valt uit de top",
         {r("a", "Art. 5", "verkeerd", "laag"), r("b", "Art. 5", "verkeerd", "hoog"),
          r("c", "Art. 5", "verkeerd", "midden"), r("d", "Art. 5", "verkeerd", "hoog"),
          r("e", "Art. 5", "verkeerd", "laag")},
         {"b", "d", "c"},
         {"a", "b", "c", "d", "e"},
         {"b", "d", "c", "a", "e"}},
        {"deels komt nooit in de top",
         {r("a", "Art. 5", "deels", "hoog"), r("b", "Art. 5", "goed", "hoog")},
         {},
         {"a", "b"},
         {"a"}},
        {"onbekend risico na laag",
         {r("a", "Art. 5", "verkeerd", "kritiek"), r("b", "Art. 5", "verkeerd", "laag"),
          r("c", "Art. 5", "deels", "laag"), r("d", "Art. 5", "deels", "Hoog")},
         {"b", "a"},
         {"a", "b", "c", "d"},
         {"b", "c", "a", "d"}},
        {"alles goed",
         {r("a", "Art. 6", "goed", "hoog"), r("b", "Art. 5", "goed", "laag")},
         {},
         {"b", "a"},
         {}},
        {"status alleen exact in kleine letters",
         {r("a", "Art. 5", "Verkeerd", "hoog"), r("b", "Art. 5", "DEELS", "hoog"),
          r("c", "Art. 5", "fout", "hoog")},
         {},
         {"a", "b", "c"},
         {}},
        {"artikelen op nummer, gelijke artikelen in invoervolgorde",
         {r("a", "Art. 5", "goed", "laag"), r("b", "Art. 13", "goed", "laag"),
          r("c", "Art. 32", "goed", "laag"), r("d", "Art. 13", "goed", "laag"),
          r("e", "Art. 5a", "goed", "laag"), r("f", "Art. 5", "goed", "laag"),
          r("g", "\xC3\x84rt. 1", "goed", "laag"), r("h", "Zorg", "goed", "laag")},
         {},
         {"a", "f", "e", "b", "d", "c", "g", "h"},
         {}},
        {"binnen een risiconiveau op artikel",
         {r("a", "Art. 35", "verkeerd", "hoog"), r("b", "Art. 5", "verkeerd", "midden"),
          r("c", "Art. 13", "deels", "hoog"), r("d", "Art. 5", "verkeerd", "hoog")},
         {"d", "a", "b"},
         {"b", "d", "c", "a"},
         {"d", "c", "a", "b"}},
        {"leeg", {}, {}, {}, {}},
    };
    for (const auto& geval : gevallen) {
        // Puts the case's name in every failure message below; without it a failed comparison in
        // this loop would not tell which row it belongs to.
        SCOPED_TRACE(geval.naam);
        RapportInvoer invoer;
        invoer.resultaten = geval.resultaten;
        const auto rapport = bouw_rapport(invoer);
        EXPECT_EQ(ids(rapport.samenvatting.top_bevindingen), geval.top);
        EXPECT_EQ(ids(rapport.bevindingen_per_artikel), geval.per_artikel);
        EXPECT_EQ(ids(rapport.actielijst), geval.actie);
        // Building a report sorts and filters its own lists; the caller's input must keep its
        // content and order.
        EXPECT_EQ(invoer.resultaten, geval.resultaten);
    }
}

// Compares full structures rather than ids, so a field that is dropped, swapped or left
// unformatted on its way into the report shows up.
TEST(BouwRapport, KopieertVoorbladScopeEnTellingenEnHeleRecords) {
    RapportInvoer invoer;
    invoer.organisatie_naam = "Zorggroep Noord";
    invoer.kvk_nummer = "12345678";
    invoer.scan_id = "scan-1";
    invoer.datum = "2026-07-02T03:04:05+00:00";
    invoer.sbi_code = "86";
    invoer.sector_naam = "Gezondheidszorg";
    invoer.medewerkers = "1\u201310 medewerkers";
    invoer.scan_type = "Snelle scan";
    invoer.ruleset_versie = "1.0.7";
    invoer.resultaten = {r("x", "Art. 32", "verkeerd", "hoog")};
    // r() leaves this list empty. Filling it lets the comparisons of the top findings and action
    // list below also prove that the systems travel along with the record.
    invoer.resultaten[0].betrokken_systemen = {"CRM"};
    invoer.score_klasse = "Rood";
    invoer.compliance_percentage = 62.5;
    // The counts disagree with the single finding above, so the total of 15 checked below can come
    // only from these fields, not from counting the results.
    invoer.hoog = 4;
    invoer.midden = 5;
    invoer.laag = 6;
    invoer.documenten = {
        {"privacybeleid", "p.pdf", "/d/p.pdf", "2026-07-02T03:04:05+00:00", "goed", "ab"},
        {"eigen_soort", "x.pdf", "/d/x.pdf", "", "verkeerd", ""}};

    // Must happen before bouw_rapport, which formats the dates. Amsterdam is two hours ahead of
    // UTC in July, so 03:04:05 becomes 05:04, with the seconds dropped.
    setenv("TZ", "Europe/Amsterdam", 1);
    tzset();
    const auto rapport = bouw_rapport(invoer);
    // Documents by the question table's label and in Dutch time; a type it lacks as it is.
    EXPECT_EQ(rapport.documenten,
              (std::vector<GecontroleerdDocument>{
                  {"Privacybeleid", "p.pdf", "/d/p.pdf", "2 juli 2026, 05:04", "goed", "ab"},
                  {"eigen_soort", "x.pdf", "/d/x.pdf", "", "verkeerd", ""}}));
    // The last field reads "niet opgegeven" because the input never sets uitgevoerd_door; the same
    // text closes the scope table below.
    EXPECT_EQ(rapport.voorblad,
              (Voorblad{"Zorggroep Noord", "scan-1", "2 juli 2026, 05:04", "niet opgegeven"}));
    // Order counts here as well as content: the checks further down address the sector row by its
    // index, 2.
    const std::vector<ScopeRegel> scope{{"Organisatie", "Zorggroep Noord"},
                                        {"KvK-nummer", "12345678"},
                                        {"Sector", "86 \u2013 Gezondheidszorg"},
                                        {"Aantal medewerkers", "1\u201310 medewerkers"},
                                        {"Type scan", "Snelle scan"},
                                        {"Datum", "2 juli 2026, 05:04"},
                                        {"Versie regelset", "1.0.7"},
                                        {"Uitgevoerd door", "niet opgegeven"}};
    EXPECT_EQ(rapport.samenvatting.scope, scope);
    EXPECT_EQ(rapport.samenvatting.score_klasse, "Rood");
    EXPECT_EQ(rapport.samenvatting.top_bevindingen, invoer.resultaten);
    EXPECT_EQ(rapport.samenvatting.compliance_percentage, 62.5);
    EXPECT_EQ(rapport.samenvatting.hoog + rapport.samenvatting.midden + rapport.samenvatting.laag,
              15U);
    EXPECT_EQ(rapport.actielijst, invoer.resultaten);

    // A sector named by its code only, or not at all.
    invoer.sector_naam = "86";
    // Name and code are the same now, so the row shows "86" once instead of "86 – 86".
    EXPECT_EQ(bouw_rapport(invoer).samenvatting.scope[2].waarde, "86");
    invoer.sbi_code.clear();
    invoer.sector_naam.clear();
    EXPECT_EQ(bouw_rapport(invoer).samenvatting.scope[2].waarde, "niet opgegeven");
}

TEST(ArtikelVolgorde, AvgOpNummerDanAndereWettenDanZonderNummer) {
    // Strictly ascending, which lets the loops compare each pair in both directions. Numbers count
    // as numbers: as plain text "Art. 13" would come before "Art. 5". Articles of other laws
    // follow those with a bare number, even when their own number is lower, as with 7:454 after
    // 44-49; texts without a number close the list.
    const std::vector<std::string> verwacht{
        "Art. 5",        "Art. 5 lid 1 sub f", "Art. 13",      "Art. 35", "Art. 44-49",
        "Art. 7:454 BW", "Art. 46 UAVG",       "UAVG art. 46", "",        "Zorg"};
    for (std::size_t i = 0; i < verwacht.size(); ++i) {
        // An ordering handed to a standard sort must say false for equal elements; answering true
        // there is undefined behaviour in std::sort.
        EXPECT_FALSE(artikel_eerder(verwacht[i], verwacht[i])) << verwacht[i];
        for (std::size_t j = i + 1; j < verwacht.size(); ++j) {
            EXPECT_TRUE(artikel_eerder(verwacht[i], verwacht[j]))
                << verwacht[i] << " < " << verwacht[j];
            EXPECT_FALSE(artikel_eerder(verwacht[j], verwacht[i])) << verwacht[j];
        }
    }
    // Odd texts are ordered, never a crash or an overflow.
    EXPECT_TRUE(artikel_eerder("Art. 99", "Art. 99999999999999999999999"));
    EXPECT_FALSE(artikel_eerder("Art.", "Art."));
}

TEST(Conclusie, KlasseBevindingenEnWatOpOrdeIs) {
    // The counts are inputs of their own, next to the findings, and the sentence quotes them; a
    // new row must therefore keep both in step by hand.
    struct Geval {
        const char* klasse;
        std::vector<RegelResultaat> resultaten;
        std::uint64_t hoog, midden, laag;
        std::string verwacht;
    };
    // "Rood" names Art. 35 once although two findings carry it, includes Art. 5 from a "deels"
    // finding, and leaves out Art. 13 of medium risk. "Oranje" has findings on four articles and
    // names the three lowest. The verb follows the number: "1 van de 5 ... is", "2 van de 6 ...
    // zijn". Without a class the opening sentence changes, and without results there is no count
    // at all.
    const std::vector<Geval> gevallen{
        {"Groen",
         {r("a", "Art. 5", "goed", "hoog"), r("b", "Art. 6", "goed", "laag")},
         0,
         0,
         0,
         "De organisatie valt in klasse Groen (conformiteit 80,0 %): de omgang met "
         "persoonsgegevens is grotendeels op orde. Alle 2 gecontroleerde regels zijn op orde; er "
         "zijn geen bevindingen."},
        {"Rood",
         {r("a", "Art. 35", "verkeerd", "hoog"), r("b", "Art. 5", "deels", "hoog"),
          r("c", "Art. 13", "verkeerd", "midden"), r("d", "Art. 35", "verkeerd", "hoog"),
          r("e", "Art. 30", "goed", "laag")},
         3,
         1,
         0,
         "De organisatie valt in klasse Rood (conformiteit 80,0 %): belangrijke onderdelen zijn "
         "niet op orde. De scan vond 4 bevindingen (3 met hoog, 1 met midden en 0 met laag "
         "risico); pak eerst Art. 5 en Art. 35 aan. 1 van de 5 gecontroleerde regels is op orde."},
        {"Oranje",
         {r("a", "Art. 9", "deels", "laag"), r("b", "Art. 8", "deels", "laag"),
          r("c", "Art. 7", "deels", "laag"), r("d", "Art. 6", "deels", "laag"),
          r("e", "Art. 6", "goed", "laag"), r("f", "Art. 6", "goed", "laag")},
         0,
         0,
         4,
         "De organisatie valt in klasse Oranje (conformiteit 80,0 %): een deel is op orde, maar "
         "er zijn duidelijke verbeterpunten. De scan vond 4 bevindingen (0 met hoog, 0 met midden "
         "en 4 met laag risico); pak eerst Art. 6, Art. 7 en Art. 8 aan. 2 van de 6 "
         "gecontroleerde regels zijn op orde."},
        {"",
         {},
         0,
         0,
         0,
         "De organisatie heeft een conformiteit van 80,0 %. Er zijn geen regels gecontroleerd."},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.klasse);
        RapportInvoer invoer;
        invoer.score_klasse = geval.klasse;
        // The same percentage in each case, so the expected texts differ through class, findings
        // and counts alone.
        invoer.compliance_percentage = 80.0;
        invoer.resultaten = geval.resultaten;
        invoer.hoog = geval.hoog;
        invoer.midden = geval.midden;
        invoer.laag = geval.laag;
        EXPECT_EQ(bouw_rapport(invoer).samenvatting.conclusie, geval.verwacht);
    }
}

// One rule for the percentage everywhere: a half goes up, whatever its binary value.
TEST(Nederlands, ProcentEnDatum) {
    // 81.25 and 73.25 are exact in binary, so rounding ties to even would print 81,2 and 73,2;
    // expected are 81,3 and 73,3.
    const std::vector<std::pair<double, std::string>> procenten{
        {74.1, "74,1 %"},  {0.0, "0,0 %"},    {100.0, "100,0 %"},
        {66.66, "66,7 %"}, {81.25, "81,3 %"}, {73.25, "73,3 %"}};
    for (const auto& [waarde, tekst] : procenten) {
        EXPECT_EQ(risk_scorer::conformiteit_tekst(waarde), tekst) << waarde;
    }

    setenv("TZ", "Europe/Amsterdam", 1);
    tzset();
    // 00:46 UTC in December becomes 01:46, and 22:05 UTC on 1 July passes midnight into 2 July.
    // The offset +01:00 already equals Dutch winter time, so 12:00 stays. Text that is no
    // timestamp comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> data{
        {"2026-12-16T00:46:27.222151874+00:00", "16 december 2026, 01:46"},
        {"2026-07-01T22:05:00Z", "2 juli 2026, 00:05"},
        {"2026-03-09T12:00:00+01:00", "9 maart 2026, 12:00"},
        {"gisteren", "gisteren"},
        {"", ""}};
    for (const auto& [rfc3339, tekst] : data) EXPECT_EQ(datum_nl(rfc3339), tekst) << rfc3339;
}

TEST(Kapitaliseer, VolledigeHoofdletterVanHetEersteTeken) {
    // Only the first character changes; "hOOG" keeps its tail. The literals are split after the
    // escapes because a hex escape swallows every hex digit behind it: written in one piece, the e
    // of "ep" would become part of the byte before it.
    const std::vector<std::pair<std::string, std::string>> gevallen{
        {"", ""},
        {"deels", "Deels"},
        {"hOOG", "HOOG"},
        {"\xC3\x9F"
         "traat",
         "SStraat"},  // sharp s becomes two letters
        {"\xC3\xA9"
         "len",
         "\xC3\x89"
         "len"},             // é
        {"ijzer", "Ijzer"},  // no locale tailoring (no dotted capital I)
        {"\xC7\x86"
         "ep",
         "\xC7\x84"
         "ep"},  // dž: upper case, not title case
        {"1 hoog", "1 hoog"},
        {"Verkeerd", "Verkeerd"},
    };
    for (const auto& [in, uit] : gevallen) EXPECT_EQ(kapitaliseer(in), uit) << in;
}

}  // namespace
}  // namespace report_generator
