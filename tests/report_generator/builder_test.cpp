#include "report_generator/builder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_generator/huisstijl.hpp"

namespace report_generator {
namespace {

RegelResultaat r(std::string id, std::string artikel, std::string status, std::string risico) {
    return {id,
            std::move(artikel),
            "titel " + id,
            std::move(status),
            std::move(risico),
            "toelichting " + id,
            "aanbeveling " + id};
}

std::vector<std::string> ids(const std::vector<RegelResultaat>& lijst) {
    std::vector<std::string> uit;
    for (const auto& x : lijst) uit.push_back(x.rule_id);
    return uit;
}

struct Geval {
    const char* naam;
    std::vector<RegelResultaat> resultaten;
    std::vector<std::string> top;
    std::vector<std::string> per_artikel;
    std::vector<std::string> actie;
};

TEST(BouwRapport, SelecteertEnOrdentStabiel) {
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
        {"artikelen byte voor byte, gelijke artikelen in invoervolgorde",
         {r("a", "Art. 5", "goed", "laag"), r("b", "Art. 13", "goed", "laag"),
          r("c", "Art. 32", "goed", "laag"), r("d", "Art. 13", "goed", "laag"),
          r("e", "Art. 5a", "goed", "laag"), r("f", "Art. 5", "goed", "laag"),
          r("g", "\xC3\x84rt. 1", "goed", "laag"), r("h", "Zorg", "goed", "laag")},
         {},
         {"b", "d", "c", "a", "f", "e", "h", "g"},
         {}},
        {"leeg", {}, {}, {}, {}},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.naam);
        RapportInvoer invoer;
        invoer.resultaten = geval.resultaten;
        const auto rapport = bouw_rapport(invoer);
        EXPECT_EQ(ids(rapport.samenvatting.top_bevindingen), geval.top);
        EXPECT_EQ(ids(rapport.bevindingen_per_artikel), geval.per_artikel);
        EXPECT_EQ(ids(rapport.actielijst), geval.actie);
        EXPECT_EQ(invoer.resultaten, geval.resultaten);
    }
}

TEST(BouwRapport, KopieertVoorbladEnTellingenEnHeleRecords) {
    RapportInvoer invoer{"Zorggroep Noord",
                         "12345678",
                         "scan-1",
                         "2026-01-02T03:04:05+00:00",
                         "quick_scan",
                         "anna",
                         {r("x", "Art. 32", "verkeerd", "hoog")},
                         "Rood",
                         62.5,
                         4,
                         5,
                         6,
                         {},
                         {}};
    const auto rapport = bouw_rapport(invoer);
    EXPECT_EQ(rapport.voorblad,
              (Voorblad{"Zorggroep Noord", "scan-1", "2026-01-02T03:04:05+00:00", "anna"}));
    EXPECT_EQ(rapport.samenvatting, (Samenvatting{{invoer.resultaten[0]}, 62.5, 4, 5, 6}));
    EXPECT_EQ(rapport.actielijst, invoer.resultaten);
}

TEST(Kapitaliseer, VolledigeHoofdletterVanHetEersteTeken) {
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
