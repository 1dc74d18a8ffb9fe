/*
 * Drives the quickscan program as a child process and judges it from outside: by exit status, both
 * output streams, and the text, page count and fonts that command-line PDF tools read from the
 * report it writes. The success tests hand it a contract, run the rapport command and search the
 * extracted text. The failure tests run rows of arguments and check status, message and that no
 * file was made or changed. The tools are called by absolute path, so they must be installed under
 * /usr/bin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "cli/contracten.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"
#include "velmo/configuratie.hpp"

using testsupport::lees_alles;
using testsupport::voer_uit;

namespace {

using nlohmann::json;

const std::string cli = VELMO_BIN_DIR "/velmo_quickscan_cli";

// Extracts the whole document with -layout, which keeps the cells of a table row on one line. The
// status check is an EXPECT because ASSERT macros need a function that returns void; after a
// failed tool the caller goes on with whatever text there is, often none.
std::string pdf_tekst(const std::filesystem::path& pdf) {
    const TijdelijkeMap map;
    const auto txt = map.pad() / "tekst.txt";
    const auto afloop = voer_uit("/usr/bin/pdftotext", {"-layout", pdf.string(), txt.string()});
    EXPECT_EQ(afloop.status, 0) << afloop.fout;
    return lees_alles(txt);
}

class RapportCli : public ::testing::Test {
  protected:
    // The nested braces rely on nlohmann::json turning a list of pairs that each start with a
    // string into an object. The file name is fixed, so a test that needs two different rulesets
    // at once cannot get both from here.
    std::string ruleset(const std::vector<json>& regels) const {
        return map_
            .schrijf("regels.json", json{{"_meta",
                                          {{"ruleset_versie", "t"},
                                           {"gekoppeld_datamodel", "t"},
                                           {"gekoppelde_parameters", "t"}}},
                                         {"regels", regels}}
                                        .dump())
            .string();
    }
    // Calls within one test must give the same path and content: UsageErrors calls it several
    // times in one row, for the option, the PDF target and the expected message.
    std::string parameters() const {
        return map_
            .schrijf("parameters.json",
                     R"({"parameters": {"verwerkingsregister_actualiteit_maanden": )"
                     R"({"waarde": 12}, "ruleset_actualiteit_dagen": {"waarde": 1}}})")
            .string();
    }

    // GoogleTest builds a new fixture object for each test, so files from one test are not seen by
    // the next.
    TijdelijkeMap map_;
};

// Asks for one page, counted from 1, and takes the text from standard output. Without -layout the
// text comes in reading order and lines are not padded to hold columns, which matters to
// artikelnummers, as that expects "Art." right at the start of a line.
std::string pdf_pagina(const std::filesystem::path& pdf, int pagina) {
    const auto p = std::to_string(pagina);
    const auto afloop =
        voer_uit("/usr/bin/pdftotext", {"-f", p, "-l", p, "-enc", "UTF-8", pdf.string(), "-"});
    EXPECT_EQ(afloop.status, 0) << afloop.fout;
    return afloop.uit;
}

// Splits on whitespace, which includes the form feed pdftotext writes after a page, so a blank
// page counts 0 words and "Art. 5 lid 1" counts 4.
std::size_t woorden_in(const std::string& tekst) {
    std::istringstream in(tekst);
    return static_cast<std::size_t>(std::distance(std::istream_iterator<std::string>(in),
                                                  std::istream_iterator<std::string>()));
}

// stoi stops at the newline, so "7\n" gives 7. If qpdf prints nothing, stoi throws and GoogleTest
// fails the test.
int pdf_paginas(const std::filesystem::path& pdf) {
    const auto afloop = voer_uit("/usr/bin/qpdf", {"--show-npages", pdf.string()});
    EXPECT_EQ(afloop.status, 0) << afloop.fout;
    return std::stoi(afloop.uit);
}

// The article numbers of the findings table's rows ("Art. 5" at the start of a line), in page
// order; references to other laws end the GDPR run and are left out.
std::vector<int> artikelnummers(const std::string& tekst) {
    std::vector<int> nummers;
    const std::regex rij(R"((?:^|\n)Art\. (\d+)(?=[\s\-]))");
    // The number must be followed by whitespace or a hyphen, so "Art. 32 " gives 32 but "Art. 32,"
    // gives nothing, not even 3, since a 2 follows that. The lookahead leaves the newline unread,
    // which lets the next row use it as its own line start. The iterator points to rij, so the
    // regex must stay a named object.
    for (auto it = std::sregex_iterator(tekst.begin(), tekst.end(), rij);
         it != std::sregex_iterator(); ++it) {
        nummers.push_back(std::stoi((*it)[1].str()));
    }
    return nummers;
}

// One case: a fixture file and three texts expected on the summary page. They are searched
// literally, so each may hold only what the page prints without a line break in between.
struct Organisatie {
    const char* contract;
    const char* sector;
    const char* medewerkers;
    const char* scan_type;
};

// The installed ruleset on a tidy, a sloppy, a care and an extended organisation: the report
// names the organisation, its class and scope, lists the findings in article order, leaves no
// section blank and embeds its fonts.
TEST_F(RapportCli, WritesTheReportOfEachRealisticContract) {
    const std::vector<Organisatie> gevallen{
        {"contract_goed.json",
         "69 \u2013 Rechtskundige dienstverlening, accountancy, belastingadvisering en",
         "11\u201350 medewerkers", "Snelle scan"},
        {"contract_slecht.json", "47 \u2013 Detailhandel", "11\u201350 medewerkers", "Snelle scan"},
        {"contract_fysiotherapie.json", "86 \u2013 Gezondheidszorg", "1\u201310 medewerkers",
         "Snelle scan"},
        {"contract_documenten.json",
         "69 \u2013 Rechtskundige dienstverlening, accountancy, belastingadvisering en",
         "11\u201350 medewerkers", "Uitgebreide scan (met documentcontrole)"},
    };
    for (const auto& geval : gevallen) {
        // Adds the contract name to any failure in this round of the loop.
        SCOPED_TRACE(geval.contract);
        const auto invoer = testsupport::schrijf_fixture(map_, geval.contract);
        const auto contract = testsupport::lees_fixture(geval.contract);
        // Nothing here creates the folder "nieuw", so the first case also shows that the command
        // makes a missing folder itself.
        const auto pdf = map_.pad() / "nieuw" / (std::string{geval.contract} + ".pdf");

        const auto afloop = voer_uit(cli, {"rapport", "--pdf", pdf.string(), invoer.string()});
        // Without a PDF the checks below mean nothing, so a failure here ends the test, including
        // the contracts still to come.
        ASSERT_EQ(afloop.status, 0) << afloop.fout;
        // Standard output holds exactly the path and a newline, so that a script can use it; the
        // metrics line belongs on standard error.
        EXPECT_EQ(afloop.uit, pdf.string() + "\n");
        EXPECT_NE(afloop.fout.find("[SCAN-METRICS] "), std::string::npos);

        const auto tekst = pdf_tekst(pdf);
        const auto& organisatie = contract["organisatie"];
        EXPECT_NE(tekst.find(organisatie["organisatie_naam"].get<std::string>()),
                  std::string::npos);
        EXPECT_NE(tekst.find("Scan-ID: " + contract["metadata"]["scan_id"].get<std::string>()),
                  std::string::npos);
        EXPECT_NE(tekst.find("Uitgevoerd door: niet opgegeven"), std::string::npos);

        // These checks read page 2 alone: the same text elsewhere in the report does not satisfy
        // them.
        const auto samenvatting = pdf_pagina(pdf, 2);
        EXPECT_TRUE(std::regex_search(samenvatting, std::regex("Klasse: (Groen|Oranje|Rood)")))
            << samenvatting;
        // Dutch notation with a decimal comma and one decimal: "87,5 %" matches, "87.5 %" and "87
        // %" do not.
        EXPECT_TRUE(std::regex_search(samenvatting, std::regex(R"(Conformiteit: \d+,\d %)")));
        EXPECT_TRUE(std::regex_search(samenvatting, std::regex("De organisatie valt in klasse")));
        for (const std::string& deel :
             {organisatie["kvk_nummer"].get<std::string>(), std::string(geval.sector),
              std::string(geval.medewerkers), std::string(geval.scan_type),
              std::string("Bevindingen per risiconiveau")}) {
            EXPECT_NE(samenvatting.find(deel), std::string::npos) << deel << "\n" << samenvatting;
        }

        // Every page says something besides its footer; the findings run in article order.
        std::string bevindingen;
        const int paginas = pdf_paginas(pdf);
        for (int pagina = 1; pagina <= paginas; ++pagina) {
            auto inhoud = pdf_pagina(pdf, pagina);
            // On a page without the footer this is npos, and substr(0, npos) then counts the words
            // of the whole page.
            const auto footer = inhoud.find("Dit rapport is een risico-indicatie");
            EXPECT_GT(woorden_in(inhoud.substr(0, footer)), 5U) << pagina;
            // Collecting starts at the page with the findings heading and goes on while pages lack
            // "Actielijst". With the heading on page 4 and the action list on page 7, pages 4, 5
            // and 6 are joined. A page that holds both is still taken, through the first
            // condition.
            if (inhoud.find("Bevindingen per artikel") != std::string::npos ||
                (!bevindingen.empty() && inhoud.find("Actielijst") == std::string::npos)) {
                bevindingen += inhoud;
            }
            // Ends the walk at the action list, so later pages skip the word count; the appendix
            // is checked below through the full text.
            if (inhoud.find("Actielijst") != std::string::npos) break;
        }
        const auto nummers = artikelnummers(bevindingen);
        // An empty list also counts as sorted, so the order check proves something only together
        // with this minimum. Repeated numbers are fine: 5, 5, 12 is in order.
        EXPECT_GT(nummers.size(), 5U) << bevindingen;
        EXPECT_TRUE(std::ranges::is_sorted(nummers)) << bevindingen;
        // The register drafted from the same answers closes the report, a record per system.
        const auto& geheel = tekst;
        const auto bijlage = geheel.find("Verwerkingsregister (concept)");
        // Must stop here on failure, because the position serves as the start of the searches
        // below.
        ASSERT_NE(bijlage, std::string::npos);
        // Compares with the last mention of the action list. If there is none, rfind gives npos,
        // the largest value, and the check fails as well.
        EXPECT_GT(bijlage, geheel.rfind("Actielijst"));
        // Searches from the appendix on, since a system name found earlier in the report would not
        // prove that it has a record there.
        for (const auto& systeem : contract["dataopslag"]) {
            EXPECT_NE(geheel.find(systeem["systeem_naam"].get<std::string>(), bijlage),
                      std::string::npos)
                << systeem["systeem_naam"];
        }

        const auto fonts = voer_uit("/usr/bin/pdffonts", {pdf.string()});
        EXPECT_EQ(fonts.status, 0);
        // The three "yes" columns of pdffonts are embedded, subset and Unicode map; the last lets
        // text be copied and searched. Exactly two fonts must match.
        const std::regex ingebed(R"(CID TrueType\s+Identity-H\s+yes yes yes)");
        EXPECT_EQ(std::distance(std::sregex_iterator(fonts.uit.begin(), fonts.uit.end(), ingebed),
                                std::sregex_iterator()),
                  2)
            << fonts.uit;
    }
}

// Counts without overlap, as each search resumes after the last hit: "aa" occurs twice in "aaaa".
// The text sought must not be empty, or the position would never advance.
std::size_t aantal_keer(const std::string& tekst, const std::string& deel) {
    std::size_t aantal = 0;
    for (auto plaats = tekst.find(deel); plaats != std::string::npos;
         plaats = tekst.find(deel, plaats + deel.size())) {
        ++aantal;
    }
    return aantal;
}

// Who did the scan comes from the contract as typed.
TEST_F(RapportCli, NamesWhoDidTheScan) {
    auto contract = testsupport::lees_fixture("contract_goed.json");
    contract["metadata"]["uitgevoerd_door"] = "Ay\u015Fe Do\u011Fan";
    const auto invoer = map_.schrijf("contract.json", contract.dump());
    const auto pdf = map_.pad() / "rapport.pdf";
    ASSERT_EQ(voer_uit(cli, {"rapport", "--pdf", pdf.string(), invoer.string()}).status, 0);
    const auto tekst = pdf_tekst(pdf);
    EXPECT_NE(tekst.find("Uitgevoerd door: Ay\u015Fe Do\u011Fan"), std::string::npos) << tekst;
}

// The expected digest comes from a separate tool, not from the program under test. Its output line
// starts with 64 hex digits, followed by the file name, which substr cuts off.
std::string sha256sum(const std::filesystem::path& bestand) {
    const auto afloop = voer_uit("/usr/bin/sha256sum", {bestand.string()});
    EXPECT_EQ(afloop.status, 0) << afloop.fout;
    return afloop.uit.substr(0, 64);
}

// An extended scan over real files, one of them gone and one unchanged for years: the report is
// the evidence of which file was checked and says which is out of date. A quick scan of the same
// office ends with the action list or its points.
TEST_F(RapportCli, ExtendedScanReportsEveryCheckedDocumentWithItsFingerprint) {
    const auto fixtures = std::filesystem::path{VELMO_TEST_FIXTURES};
    auto contract = testsupport::lees_fixture("contract_documenten.json");
    // Listed name and copy on disk, in list order; the order check further down depends on that.
    std::vector<std::pair<std::string, std::filesystem::path>> aanwezig;
    std::string ontbrekend;
    std::string verouderd;
    // By reference, because the new path set at the end of each round must end up in the contract
    // that is dumped afterwards.
    for (auto& document : contract["scan_configuratie"]["deep_dive_documenten"]) {
        const auto naam = document["bestandsnaam"].get<std::string>();
        // The copy has a different name from the listed one, so the checks with text directly
        // before the name pass only if the report prints bestandsnaam and not the name on disk.
        const auto kopie = map_.pad() / ("kopie van " + naam);
        // This document is never copied, yet gets a path below like the others, so the contract
        // points to a file that is not there.
        if (document["document_type"] == "datalekprocedure") {
            ontbrekend = naam;
        } else {
            std::filesystem::copy_file(fixtures / document["bestandspad"].get<std::string>(),
                                       kopie);
            aanwezig.emplace_back(naam, kopie);
            if (document["document_type"] == "privacybeleid") {
                verouderd = naam;
                // Has to follow the copy, because creating the file gives it the current time. 800
                // days is more than two years; the other copies stay new.
                std::filesystem::last_write_time(
                    kopie, std::filesystem::file_time_type::clock::now() - std::chrono::days{800});
            }
        }
        document["bestandspad"] = kopie.string();
    }
    const auto invoer = map_.schrijf("uitgebreid.json", contract.dump());
    const auto pdf = map_.pad() / "uitgebreid.pdf";
    const auto afloop = voer_uit(cli, {"rapport", "--pdf", pdf.string(), invoer.string()});
    ASSERT_EQ(afloop.status, 0) << afloop.fout;

    const auto tekst = pdf_tekst(pdf);
    const auto documenten = tekst.find("Gecontroleerde documenten");
    ASSERT_NE(documenten, std::string::npos) << tekst;
    // find gives npos, the largest size_t, for a missing text, so EXPECT_LT fails on absence as
    // well as on wrong order.
    EXPECT_LT(tekst.find("Aandachtspunten"), documenten);
    // Only the privacy policy is older than its term.
    const auto oud = tekst.find("Document mogelijk verouderd: " + verouderd);
    EXPECT_LT(oud, documenten) << tekst;
    EXPECT_EQ(aantal_keer(tekst, "Document mogelijk verouderd"), 1U) << tekst;
    EXPECT_NE(tekst.find("identificeert precies het bestand dat is gecontroleerd"),
              std::string::npos);
    const auto sectie = tekst.substr(documenten);
    // Every listed document, whether a rule asks for its type or not (the DPIA, "overig", the
    // second processor agreement), in list order.
    std::size_t vorige = 0;
    for (const auto& [naam, kopie] : aanwezig) {
        const auto plaats = sectie.find(naam);
        ASSERT_NE(plaats, std::string::npos) << naam << "\n" << sectie;
        // The section starts with its own heading, so even the first name lies beyond the starting
        // value 0.
        EXPECT_LT(vorige, plaats) << naam;
        vorige = plaats;
        // Both searches start at the name. With the name at 100, status at 140 and fingerprint at
        // 180 the order holds; if this document had no status, the search would find the next
        // one's, say at 340, and the comparison would fail.
        const auto status = sectie.find("Status: Aanwezig", plaats);
        const auto vingerafdruk = sectie.find("SHA-256: " + sha256sum(kopie), plaats);
        EXPECT_NE(vingerafdruk, std::string::npos) << naam << "\n" << sectie;
        EXPECT_LT(status, vingerafdruk) << naam;
    }
    // The exact count shows that the absent document is not also reported as present.
    EXPECT_EQ(aantal_keer(sectie, "Status: Aanwezig"), aanwezig.size()) << sectie;
    const auto weg = sectie.find("Datalekprocedure | " + ontbrekend);
    ASSERT_NE(weg, std::string::npos) << sectie;
    EXPECT_NE(sectie.find("Status: Niet gevonden", weg), std::string::npos) << sectie;
    EXPECT_EQ(aantal_keer(sectie, "Status: Niet gevonden"), 1U) << sectie;

    const auto snel = map_.pad() / "snel.pdf";
    const auto goed = testsupport::schrijf_fixture(map_, "contract_goed.json");
    ASSERT_EQ(voer_uit(cli, {"rapport", "--pdf", snel.string(), goed.string()}).status, 0);
    const auto snel_tekst = pdf_tekst(snel);
    EXPECT_EQ(snel_tekst.find("Gecontroleerde documenten"), std::string::npos);
    EXPECT_EQ(snel_tekst.find("SHA-256"), std::string::npos);
}

// One high-risk field rule "R1" on `a`, failing unless a is "b".
json eigen_regel(std::string titel, std::string toelichting, std::string aanbeveling) {
    // The texts are taken by value and moved into the JSON. Everything else is fixed, so tests
    // differ only in the words they look for in the report.
    return {{"rule_id", "R1"},
            {"artikel", "Art. 32"},
            {"titel", std::move(titel)},
            {"check", "a == b"},
            {"scan_modus", "quick_scan"},
            {"risico_niveau", "hoog"},
            {"boete_categorie", "categorie1"},
            {"status_bij_falen", "verkeerd"},
            {"gekoppeld_veld", "a"},
            {"toelichting", std::move(toelichting)},
            {"aanbeveling", std::move(aanbeveling)}};
}

TEST_F(RapportCli, ExplanationsComeFromTheRulesetThatWasUsed) {
    const json regel = eigen_regel("Versleuteling", "Eigen toelichting uit deze regelset",
                                   "Eigen aanbeveling uit deze regelset");
    const auto pdf = map_.pad() / "r.pdf";
    // The final "-" makes the command read the contract from standard input, which is the last
    // argument of voer_uit. There a is "c", so R1 fails and its explanation and advice must be
    // printed.
    const auto afloop = voer_uit(cli,
                                 {"rapport", "--ruleset", ruleset({regel}), "--parameters",
                                  parameters(), "--pdf", pdf.string(), "-"},
                                 R"({"a": "c"})");
    ASSERT_EQ(afloop.status, 0) << afloop.fout;
    const auto tekst = pdf_tekst(pdf);
    EXPECT_NE(tekst.find("Eigen toelichting uit deze regelset"), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("Eigen aanbeveling uit deze regelset"), std::string::npos) << tekst;
}

// A ruleset of one's own is reported on its own rules; the installed points come only when named.
TEST_F(RapportCli, EigenRegelsetZonderGeinstalleerdeAandachtspunten) {
    const json regel = eigen_regel("Eigen regel", "t", "a");
    const auto regels = ruleset({regel});
    const auto contract = std::string{VELMO_TEST_FIXTURES} + "/contract_slecht.json";
    const auto punten = std::string{VELMO_BUILD_RESOURCE_DIR} + "/" +
                        std::string{velmo::configuratie::aandachtspunten_bestand};
    const auto eigen = map_.pad() / "eigen.pdf";
    const auto met_punten = map_.pad() / "met_punten.pdf";
    // The two runs differ only in --aandachtspunten and the output file, so a difference in that
    // section can come only from the option.
    ASSERT_EQ(voer_uit(cli, {"rapport", "--ruleset", regels, "--parameters", parameters(), "--pdf",
                             eigen.string(), contract})
                  .status,
              0);
    ASSERT_EQ(voer_uit(cli, {"rapport", "--ruleset", regels, "--parameters", parameters(),
                             "--aandachtspunten", punten, "--pdf", met_punten.string(), contract})
                  .status,
              0);
    const auto tekst = pdf_tekst(eigen);
    // The ruleset holds R1 alone, so one finding means that no installed rule was applied besides
    // it.
    EXPECT_NE(tekst.find("De scan vond 1 bevinding"), std::string::npos) << tekst;
    EXPECT_EQ(tekst.find("Aandachtspunten"), std::string::npos) << tekst;
    EXPECT_NE(pdf_tekst(met_punten).find("Aandachtspunten"), std::string::npos);
}

TEST_F(RapportCli, EngineAndReportFailures) {
    // A ruleset without rules still loads, which lets the second and third case get as far as
    // writing the report.
    const auto regels = ruleset({});
    // A regular file used as a folder makes creating "sub" fail for any user, even root, which
    // missing permissions would not.
    const auto bestand = map_.schrijf("bestand", "");
    struct Geval {
        std::vector<std::string> argumenten;
        std::string fout;
    };
    const Geval gevallen[] = {
        {{"--ruleset", (map_.pad() / "weg.json").string(), "--pdf",
          (map_.pad() / "a.pdf").string()},
         "regelset niet te laden: \"" + (map_.pad() / "weg.json").string() +
             ": No such file or directory\"\n"},
        {{"--ruleset", regels, "--pdf", map_.pad().string()},
         "VELMO-RAPPORT-005: schrijven naar schijf mislukt: "},
        {{"--ruleset", regels, "--pdf", (bestand / "sub" / "r.pdf").string()},
         "VELMO-RAPPORT-004: map aanmaken mislukt: "},
    };
    for (const auto& [argumenten, fout] : gevallen) {
        std::vector<std::string> volledig{"rapport", "--parameters", parameters()};
        // The row's own options go between the fixed ones and the closing "-", which stands for
        // the input "{}".
        volledig.insert(volledig.end(), argumenten.begin(), argumenten.end());
        volledig.push_back("-");
        const auto afloop = voer_uit(cli, volledig, "{}");
        // Status 1 is for a run that fails while working; UsageErrors expects 2 for a command line
        // that is refused.
        EXPECT_EQ(afloop.status, 1) << fout;
        EXPECT_NE(afloop.fout.find(fout), std::string::npos) << afloop.fout;
        EXPECT_EQ(afloop.uit, "");
    }
    EXPECT_FALSE(std::filesystem::exists(map_.pad() / "a.pdf"));
}

TEST_F(RapportCli, UsageErrors) {
    const auto contract = map_.schrijf("c.json", "{}").string();
    const std::filesystem::path installatie{VELMO_BUILD_RESOURCE_DIR};
    const auto punten = (installatie / velmo::configuratie::aandachtspunten_bestand).string();
    const auto logo = (installatie / velmo::configuratie::logo_bestand).string();
    const auto sectoren = (installatie / velmo::configuratie::sectoren_bestand).string();
    // Must not exist beforehand, as the test ends by checking that it was not created.
    const auto nieuw_in_map = installatie / "nieuw.pdf";
    const auto document = map_.schrijf("beleid.txt", "beleid");
    // The doubled inner braces make deep_dive_documenten an array with one object; the path in it
    // is the file a later row tries to overwrite.
    const auto met_document =
        map_.schrijf("d.json", nlohmann::json{{"scan_configuratie",
                                               {{"deep_dive_documenten",
                                                 {{{"document_type", "privacybeleid"},
                                                   {"bestandsnaam", "beleid.txt"},
                                                   {"bestandspad", document.string()}}}}}}}
                                   .dump())
            .string();
    // These are the program's real resource files and not copies, so their content is kept now and
    // compared after all the runs.
    const auto sectoren_voor = lees_alles(sectoren);
    const auto punten_link = map_.pad() / "punten.pdf";
    // The link lies in the test's own folder and ends in .pdf, so only following it shows that the
    // target is a program file.
    std::filesystem::create_symlink(punten, punten_link);
    const auto punten_voor = lees_alles(punten);
    const auto logo_voor = lees_alles(logo);
    struct Geval {
        std::vector<std::string> argumenten;
        std::string melding;
    };
    // Each text is a part of the expected message, not the whole, so some rows stop right after
    // the path that must be named.
    const Geval gevallen[] = {
        {{"rapport", contract}, "optie --pdf ontbreekt"},
        {{"rapport", contract, "--pdf"}, "optie --pdf mist een waarde"},
        {{"rapport", "--pdf", "a.pdf", "--pdf", "b.pdf", contract}, "--pdf staat er twee keer"},
        {{"rapport", "--pdf", "a.pdf"}, "INVOER ontbreekt"},
        {{"rapport", "--pdf", "a.pdf", "--modus", "snel", contract}, "onbekende modus: snel"},
        // An option's value and everything after -- are never taken for --pdf.
        {{"rapport", "--ruleset", "--pdf", contract}, "optie --pdf ontbreekt"},
        {{"rapport", "--pdf", "a.pdf", "--", "--pdf"}, "--pdf: No such file or directory"},
        // The report never replaces a file it is made from.
        {{"rapport", "--pdf", contract, contract},
         "--pdf zou invoerbestand " + contract + " overschrijven"},
        {{"rapport", "--parameters", parameters(), "--pdf", parameters(), contract},
         "--pdf zou invoerbestand " + parameters() + " overschrijven"},
        // Nor one of the program's own files, also not through a link.
        {{"rapport", "--pdf", punten, contract}, "--pdf zou invoerbestand " + punten},
        {{"rapport", "--pdf", punten_link.string(), contract}, "--pdf zou invoerbestand " + punten},
        {{"rapport", "--pdf", logo, contract}, "--pdf zou invoerbestand " + logo},
        // Whatever its name: every file of the program's folders, and any new one there.
        {{"rapport", "--pdf", sectoren, contract}, "--pdf zou invoerbestand " + sectoren},
        {{"rapport", "--pdf", nieuw_in_map.string(), contract},
         "--pdf zou schrijven in map " + installatie.string() + " van het programma zelf"},
        // Nor a document the scan checks.
        {{"rapport", "--pdf", document.string(), met_document},
         "--pdf zou invoerbestand " + document.string()},
    };
    for (const auto& [argumenten, melding] : gevallen) {
        const auto afloop = voer_uit(cli, argumenten);
        EXPECT_EQ(afloop.status, 2) << melding;
        EXPECT_NE(afloop.fout.find("velmo_quickscan_cli rapport: "), std::string::npos);
        EXPECT_NE(afloop.fout.find(melding), std::string::npos) << afloop.fout;
        // The path is printed only after success, so a refused command leaves standard output
        // empty.
        EXPECT_EQ(afloop.uit, "");
    }
    // The relative name would end up in the working directory, which the child inherits from this
    // test.
    EXPECT_FALSE(std::filesystem::exists("a.pdf"));
    EXPECT_EQ(lees_alles(contract), "{}");
    // Opening the file for writing would have emptied it, so any content left means it was not
    // touched that way.
    EXPECT_NE(lees_alles(map_.pad() / "parameters.json"), "");
    EXPECT_EQ(lees_alles(punten), punten_voor);
    EXPECT_EQ(lees_alles(logo), logo_voor);
    EXPECT_EQ(lees_alles(sectoren), sectoren_voor);
    EXPECT_FALSE(std::filesystem::exists(nieuw_in_map));
    EXPECT_EQ(lees_alles(document), "beleid");
}

}  // namespace
