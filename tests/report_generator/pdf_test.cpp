/*
 * Renders complete reports and reads the PDFs back to check texts, positions, colours, page breaks
 * and structure. Nearly every report test starts from basis(), adds what it needs, passes it
 * through render() and inspects the bytes with PdfBestand; the PdfWriter tests draw on a document
 * directly. Coordinates are points from the bottom left of a 595 × 842 page. Page 1 is the cover,
 * 2 the summary and 3 the start of the findings, followed by the action list and the optional
 * sections, so extra findings shift the page numbers behind them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ranges>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "report_generator/builder.hpp"
#include "report_generator/pdf_lezen.hpp"
#include "report_generator/pdf_writer.hpp"
#include "report_generator/renderer.hpp"
#include "report_generator/report_generator.hpp"
#include "report_generator/tekenhulp.hpp"
#include "support/tijdelijke_map.hpp"
#include "verwerkingsregister/register.hpp"

namespace report_generator {
namespace {

using pdf_lezen::aantal;
using pdf_lezen::PdfBestand;
using pdf_lezen::vind;
using pdf_lezen::Vlak;
using pdf_lezen::Woord;

// A path that does not exist, so by default the cover's logo space stays empty and the results do
// not depend on an image on disk.
const std::vector<std::filesystem::path> geen_logo{"/nonexistent/orlenta_logo_transparent.png"};

// Dates print in Dutch local time; the tests read them in Amsterdam whatever the machine's zone.
class NederlandseTijd : public testing::Environment {
  public:
    // googletest runs this once before the first test. tzset makes the C library take over the
    // changed variable for the conversions that follow.
    void SetUp() override {
        setenv("TZ", "Europe/Amsterdam", 1);
        tzset();
    }
};
// Registered while the globals are initialised, since googletest wants environments added before
// RUN_ALL_TESTS. It takes ownership of the object and deletes it, so nothing here may do so.
const auto* const tijdzone = testing::AddGlobalTestEnvironment(new NederlandseTijd);

// The error stream is kept beside the PDF because the logo's loading is reported there.
struct Uitkomst {
    std::vector<std::uint8_t> pdf;
    std::string foutstroom;
};

// Captures the error stream around the build and render only, so a test can compare it as a whole.
// googletest allows one capture at a time: a caller must not have its own running.
Uitkomst render(const RapportInvoer& invoer,
                const std::vector<std::filesystem::path>& logo = geen_logo) {
    testing::internal::CaptureStderr();
    auto pdf = render_naar_pdf(bouw_rapport(invoer), logo);
    std::string foutstroom = testing::internal::GetCapturedStderr();
    // The message is evaluated only when the check fails, which is also the only time there is an
    // error to ask for. The test then goes on with an empty byte list, and reading that back adds
    // further failures.
    EXPECT_TRUE(pdf.has_value()) << pdf.error();
    return {pdf.value_or(std::vector<std::uint8_t>{}), std::move(foutstroom)};
}

// A report without findings or optional sections, which gives four pages. The percentage and risk
// counts stay at their defaults, printed as 100,0 % and 0. The date is 10:00 UTC in December and
// so prints as 11:00.
RapportInvoer basis() {
    RapportInvoer invoer;
    invoer.organisatie_naam = "Zorggroep Noord";
    invoer.kvk_nummer = "87654321";
    invoer.scan_id = "scan-42";
    invoer.datum = "2026-12-15T10:00:00+00:00";
    invoer.scan_modus = "quick_scan";
    invoer.gebruiker = "anna";
    invoer.sbi_code = "86";
    invoer.sector_naam = "Gezondheidszorg";
    invoer.medewerkers = "11\u201350 medewerkers";
    invoer.scan_type = "Snelle scan";
    invoer.uitgevoerd_door = "Anna de Vries";
    invoer.ruleset_versie = "1.0.7";
    invoer.score_klasse = "Groen";
    return invoer;
}

// Without explanation, recommendation or systems a finding has no bar below it, so it takes
// exactly one row of 20 pt. The page-break tests count on that height.
RegelResultaat goed(int i) {
    return {
        "G" + std::to_string(i), "Art. 5", "Rij " + std::to_string(i), "goed", "laag", "", "", {}};
}

std::string herhaal(const std::string& deel, int keer) {
    std::string uit;
    for (int i = 0; i < keer; ++i) uit += deel;
    return uit;
}

// Both checks are non-fatal, so one misplaced word does not hide the next. The margin of 0.05 pt
// absorbs rounding in the printed coordinates and in the baseline calculated from them.
void verwacht_op(const Woord& woord, double x, double basislijn) {
    EXPECT_NEAR(woord.x, x, 0.05) << woord.tekst;
    EXPECT_NEAR(woord.basislijn, basislijn, 0.05) << woord.tekst;
}

// Colours come back as decimal text, so the components are compared with a margin rather than
// exactly.
bool zelfde_kleur(const Vlak& vlak, double r, double g, double b) {
    return std::abs(vlak.r - r) < 1e-3 && std::abs(vlak.g - g) < 1e-3 &&
           std::abs(vlak.b - b) < 1e-3;
}

// The first word with this text below the baseline y (above it the conclusion may name it too).
Woord vind_onder(const std::vector<Woord>& woorden, const std::string& tekst, double y) {
    // Words exactly on y are left out, so passing a heading's own baseline skips the heading's
    // line. The order of the words is kept, which makes vind return the first of them.
    std::vector<Woord> onder;
    std::ranges::copy_if(woorden, std::back_inserter(onder),
                         [y](const Woord& w) { return w.basislijn < y; });
    return vind(onder, tekst);
}

// The row bands of the findings table: 483 × 20, not the purple header band.
std::vector<Vlak> rijbanden(const PdfBestand& pdf, int pagina) {
    std::vector<Vlak> banden;
    for (const auto& v : pdf.vlakken(pagina)) {
        // The header band has the same size as a row, so colour tells them apart. A bar with a
        // finding's texts is just as wide but taller, 36 pt for two lines, and drops out by its
        // height.
        if (v.breedte == 483 && v.hoogte == 20 && !zelfde_kleur(v, 0.235, 0.204, 0.537))
            banden.push_back(v);
    }
    return banden;
}

TEST(RapportPdf, LeegRapportHeeftVierSectiesMetFootersVanafPagina2) {
    const auto uitkomst = render(basis());
    const PdfBestand pdf(uitkomst.pdf);
    // Fatal, because the checks below ask for pages by number.
    ASSERT_EQ(pdf.paginas(), 4);
    EXPECT_EQ(pdf.titel(), "Zorggroep Noord");

    const auto voorblad = pdf.tekst(1);
    for (const char* deel :
         {"Orlenta Velmo Quickscan", "Scan uitgevoerd voor:", "Zorggroep Noord", "Scan-ID: scan-42",
          "Datum: 15 december 2026, 11:00", "Uitgevoerd door: Anna de Vries"}) {
        EXPECT_NE(voorblad.find(deel), std::string::npos) << deel;
    }
    // The cover carries no footer, and the KvK number belongs to the scope table on page 2 rather
    // than here.
    EXPECT_EQ(voorblad.find("Pagina"), std::string::npos);
    EXPECT_EQ(voorblad.find("87654321"), std::string::npos);

    // Every section says in one line that it is empty, none leaves a bare heading.
    const auto samenvatting = pdf.tekst(2);
    for (const char* deel : {"Samenvatting", "Conformiteit: 100,0 %", "Klasse: Groen",
                             "Er zijn geen regels gecontroleerd.", "Hoog risico: 0",
                             "Midden risico: 0", "Laag risico: 0", "Belangrijkste bevindingen",
                             "Geen ernstige bevindingen: geen enkele regel staat op verkeerd."}) {
        EXPECT_NE(samenvatting.find(deel), std::string::npos) << deel;
    }
    EXPECT_NE(pdf.tekst(3).find("Bevindingen per artikel"), std::string::npos);
    EXPECT_NE(pdf.tekst(3).find("Er zijn geen regels beoordeeld, dus er zijn geen bevindingen."),
              std::string::npos);
    EXPECT_NE(pdf.tekst(4).find("Geen acties nodig: alle gecontroleerde regels zijn op orde."),
              std::string::npos);
    for (int pagina = 2; pagina <= 4; ++pagina) {
        const auto tekst = pdf.tekst(pagina);
        EXPECT_NE(
            tekst.find(
                "Dit rapport is een risico-indicatie, geen juridisch bindend advies. Raadpleeg een "
                "gespecialiseerd jurist bij twijfel."),
            std::string::npos);
        // Exactly one page number per page: a footer drawn twice would still pass the search on
        // the next line.
        EXPECT_EQ(aantal(tekst, "Pagina "), 1U);
        EXPECT_NE(tekst.find("Pagina " + std::to_string(pagina)), std::string::npos);
    }
    // Only the title and the one line on the action page; no table band on the findings page.
    EXPECT_EQ(pdf.woorden(4).size(), 1 + 9 + 15 + 2U);
    EXPECT_EQ(rijbanden(pdf, 3).size(), 0U);
    // The search is case-sensitive: the title's "artikel" does not match, a column heading would.
    EXPECT_EQ(pdf.tekst(3).find("Artikel"), std::string::npos);
}

TEST(RapportPdf, IngebeddeUnicodeFontsDrukkenElkeNaamZoalsGetypt) {
    // Turkish, Polish and Greek letters, and signs beyond Latin-1.
    const std::string naam =
        "Do\u011Fan \u0141\u00F3d\u017A \u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u20AC \u2713";
    auto invoer = basis();
    invoer.organisatie_naam = naam;
    invoer.uitgevoerd_door = "\u015Eule \u017B\u00F3\u0142kowska";
    // Title and recommendation in other scripts carry the check past the cover, into the findings
    // table on page 3 and the action list on page 4.
    invoer.resultaten.push_back({"a",
                                 "Art. 32",
                                 "\u0392\u03AD\u03B2\u03B1\u03B9\u03BF",
                                 "verkeerd",
                                 "hoog",
                                 "",
                                 "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144.",
                                 {}});
    const PdfBestand pdf(render(invoer).pdf);
    const auto fonts = pdf.fonts();
    // One line each for the regular and the bold face. The three times "yes" say that the font is
    // embedded, is a subset and has a map back to Unicode; without that map the texts could not be
    // read back. The spaces follow the column layout of pdffonts.
    EXPECT_EQ(aantal(fonts, "CID TrueType      Identity-H       yes yes yes"), 2U) << fonts;
    EXPECT_NE(fonts.find("+DejaVuSansCondensed,Book"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("+DejaVuSansCondensed-Bold,Bold"), std::string::npos) << fonts;
    EXPECT_NE(pdf.tekst(1).find(naam), std::string::npos) << pdf.tekst(1);
    EXPECT_NE(pdf.tekst(1).find("Uitgevoerd door: \u015Eule \u017B\u00F3\u0142kowska"),
              std::string::npos);
    EXPECT_NE(pdf.tekst(3).find("\u0392\u03AD\u03B2\u03B1\u03B9\u03BF"), std::string::npos);
    EXPECT_NE(pdf.tekst(4).find("Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144."),
              std::string::npos);
    EXPECT_EQ(pdf.tekst(1).find("?"), std::string::npos);
    EXPECT_EQ(pdf.titel(), naam);
}

// A character the font has no glyph for prints as a visible replacement and is counted; the
// text around it stays whole.
TEST(PdfWriter, OntbrekendeTekensWordenZichtbaarVervangenEnGeteld) {
    struct Geval {
        std::string tekst;
        std::string gedrukt;
        std::size_t vervangen;
    };
    const std::string vervanging = "\uFFFD";
    // Two Chinese characters give two replacements. The emoji counts once, although it takes two
    // units in UTF-16. The last text is built with an explicit length of 5 because it holds a zero
    // byte, at which a plain literal would end; the tab and the zero are both replaced.
    const std::vector<Geval> gevallen{
        {"Do\u011Fan \u0141\u00F3d\u017A \u0391\u03B8\u03AE\u03BD\u03B1",
         "Do\u011Fan \u0141\u00F3d\u017A \u0391\u03B8\u03AE\u03BD\u03B1", 0},
        {"Tokio \u6771\u4EAC", "Tokio " + vervanging + vervanging, 2},
        {"lach \U0001F600!", "lach " + vervanging + "!", 1},  // beyond the basic plane
        {std::string("a\tb\0c", 5), "a" + vervanging + "b" + vervanging + "c", 2},
    };
    for (const auto& geval : gevallen) {
        SCOPED_TRACE(geval.gedrukt);
        auto document = pdf_writer::Document::create();
        ASSERT_TRUE(document.has_value()) << document.error();
        const auto fonts = laden_fonts(*document);
        ASSERT_TRUE(fonts.has_value()) << fonts.error();
        auto pagina = document->add_page(595, 842);
        pagina.text(fonts->regulier, 12, 56, 700, geval.tekst);
        // The count belongs to the document and is read after drawing: it is the text call that
        // meets the characters without a glyph.
        EXPECT_EQ(document->replaced_characters(), geval.vervangen);
        const auto bytes = document->save("t", "Laag 1");
        ASSERT_TRUE(bytes.has_value()) << bytes.error().message;
        // Checks the page itself, so the replacement must be visible at the right place and not
        // just be counted.
        EXPECT_NE(PdfBestand(*bytes).tekst(1).find(geval.gedrukt), std::string::npos)
            << PdfBestand(*bytes).tekst(1);
    }
}

// The number of glyphs of a TrueType file: numGlyphs of its 'maxp' table.
std::size_t glyphs_in(const std::string& truetype) {
    // Reads a big-endian number: the bytes 01 2C give 1 × 256 + 44 = 300. The cast to unsigned
    // char keeps bytes from 0x80 up from turning negative, and at() throws when the position lies
    // beyond the file.
    const auto getal = [&truetype](std::size_t plek, std::size_t bytes) {
        std::size_t waarde = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            waarde = waarde << 8U | static_cast<unsigned char>(truetype.at(plek + i));
        return waarde;
    };
    // The file header holds the number of tables at byte 4. The directory starts at byte 12 with
    // 16 bytes per table: the tag first, the table's offset at byte 8 of the entry.
    for (std::size_t tabel = 0; tabel < getal(4, 2); ++tabel) {
        const std::size_t ingang = 12 + 16 * tabel;
        // Inside the table a version of four bytes comes before the glyph count, hence the + 4.
        if (truetype.compare(ingang, 4, "maxp") == 0) return getal(getal(ingang + 8, 4) + 4, 2);
    }
    ADD_FAILURE() << "geen maxp-tabel";
    return 0;
}

// A face embeds only the glyphs of the characters drawn with it (and the "missing" glyph), and
// a face nothing is drawn with is left out.
TEST(PdfWriter, IngebeddFontHoudtAlleenDeGebruikteGlyphs) {
    auto document = pdf_writer::Document::create();
    ASSERT_TRUE(document.has_value()) << document.error();
    const auto fonts = laden_fonts(*document);
    ASSERT_TRUE(fonts.has_value()) << fonts.error();
    auto pagina = document->add_page(595, 842);
    // Ten of these characters are letters from "abba" or Greek and two are spaces, but only five
    // differ, so a font that stored a glyph per drawn character would be caught.
    const std::string tekst = "abba \u03A9\u03BB abba";  // a, b, space, Omega, lambda
    pagina.text(fonts->regulier, 12, 56, 700, tekst);
    const auto bytes = document->save("t", "Laag 1");
    ASSERT_TRUE(bytes.has_value()) << bytes.error().message;

    const PdfBestand pdf(*bytes);
    EXPECT_NE(pdf.tekst(1).find(tekst), std::string::npos) << pdf.tekst(1);
    // laden_fonts supplies more than one face but only the regular one is drawn with, so exactly
    // one may appear in the file.
    EXPECT_EQ(aantal(pdf.fonts(), "CID TrueType      Identity-H       yes yes yes"), 1U)
        << pdf.fonts();
    const auto structuur = pdf.structuur();
    std::vector<int> fontbestanden;
    // The second element of qpdf's list maps object names to objects. Stream objects have no
    // "value" there, so they give an empty JSON value and are passed over; a font descriptor is
    // recognised by its reference to a font file.
    for (const auto& object : structuur["qpdf"][1]) {
        const auto& waarde = object.contains("value") ? object["value"] : nlohmann::json();
        if (waarde.is_object() && waarde.contains("/FontFile2")) {
            // The reference has the form "12 0 R"; std::stoi stops at the first space and returns
            // the object number, 12.
            fontbestanden.push_back(std::stoi(waarde["/FontFile2"].get<std::string>()));
        }
    }
    ASSERT_EQ(fontbestanden.size(), 1U);
    // Five different characters plus the glyph for a character the font lacks.
    EXPECT_EQ(glyphs_in(pdf.stroom(fontbestanden[0])), 5U + 1U);
}

TEST(PdfWriter, OntbrekendOfOnleesbaarFontIsEenHeldereFout) {
    const TijdelijkeMap tijdelijk;
    const auto geen_font = tijdelijk.pad() / "geen.ttf";
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // font loader opens it.
    std::ofstream(geen_font) << "dit is geen TrueType";
    // Two kinds of failure: a file that is not there must be called so, and one that is no font
    // must be named by its path in the message.
    const std::vector<std::pair<std::filesystem::path, std::string>> gevallen{
        {tijdelijk.pad() / "weg.ttf", "ontbreekt"}, {geen_font, geen_font.string()}};
    for (const auto& [pad, melding] : gevallen) {
        auto document = pdf_writer::Document::create();
        ASSERT_TRUE(document.has_value());
        const auto font = document->truetype_font(pad.string());
        ASSERT_FALSE(font.has_value()) << pad;
        EXPECT_NE(font.error().find(melding), std::string::npos) << font.error();
    }
}

TEST(RapportPdf, LangeNaamBreektOpHetVoorbladBinnenDeMarges) {
    auto invoer = basis();
    invoer.organisatie_naam =
        "Stichting Samenwerkende Zorgverleners voor Wijkverpleging en Thuiszorg Noord-Holland";
    const PdfBestand pdf(render(invoer).pdf);
    std::vector<Woord> naam;
    for (const auto& woord : pdf.woorden(1)) {
        // Takes the lines of the name alone: the first stands at 270, while the line "Scan
        // uitgevoerd voor:" above it stands at 290 and falls outside.
        if (woord.basislijn < 275 && woord.basislijn > 200) naam.push_back(woord);
    }
    ASSERT_FALSE(naam.empty());
    // Rounded baselines in a set leave one entry per printed line, so the comparison below fixes
    // both the number of lines and their distance of 20.
    std::set<double> regels;
    for (const auto& woord : naam) {
        // The margins: 56 on the left and 595 - 56 = 539 on the right, which leaves 483 for text.
        EXPECT_GE(woord.x, 56) << woord.tekst;
        EXPECT_LE(woord.rechts, 539) << woord.tekst;
        regels.insert(std::round(woord.basislijn));
    }
    EXPECT_EQ(regels, (std::set<double>{250, 270}));
    EXPECT_NE(pdf.tekst(1).find("Noord-Holland"), std::string::npos);
}

TEST(RapportPdf, BevindingNoemtDeBetrokkenSystemen) {
    auto invoer = basis();
    invoer.resultaten.push_back({"a",
                                 "Art. 28",
                                 "Verwerkersovereenkomst",
                                 "verkeerd",
                                 "hoog",
                                 "Geen overeenkomst.",
                                 "Sluit een overeenkomst.",
                                 {"CRM", "Salarisadministratie"}});
    invoer.resultaten.push_back(
        {"b", "Art. 30", "Register", "deels", "midden", "", "Werk het register bij.", {}});
    const PdfBestand pdf(render(invoer).pdf);
    // The same line must stand with the finding on page 3 and with its action on page 4.
    for (const int pagina : {3, 4}) {
        const auto tekst = pdf.tekst(pagina);
        EXPECT_EQ(aantal(tekst, "Betreft: CRM, Salarisadministratie"), 1U) << tekst;
        // The second finding names no systems, so it gets no such line, not even an empty one.
        EXPECT_EQ(aantal(tekst, "Betreft:"), 1U) << tekst;
    }
    // The line sits below the bar's two lines and the bar grows by one line step.
    const auto woorden = pdf.woorden(3);
    // The two places have their own line step, 11.5 in the bar and 12 in the action list. Both
    // searches return the first match, which is the first finding's: it leads by article as well
    // as by risk.
    EXPECT_NEAR(vind(woorden, "Betreft:").basislijn, vind(woorden, "Aanbeveling:").basislijn - 11.5,
                0.05);
    const auto acties = pdf.woorden(4);
    EXPECT_NEAR(vind(acties, "Betreft:").basislijn, vind(acties, "Aanbeveling:").basislijn - 12,
                0.05);
}

// White space as one space, so wrapped lines read back as the text they came from.
std::string als_doorlopende_tekst(const std::string& tekst) {
    // White space before the first character disappears and a run of it becomes one space, so a
    // line end plus indentation reads as a single space. One space may remain at the end. The form
    // feed counts because pdftotext closes each page with it.
    std::string uit;
    for (const char c : tekst) {
        const bool witruimte = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        if (!witruimte)
            uit += c;
        else if (!uit.empty() && uit.back() != ' ')
            uit += ' ';
    }
    return uit;
}

// The whole explanation and recommendation stand in the bar, wrapped; the bar grows with them.
// A wrong or partly wrong finding is never drawn in the green of what is in order, whatever its
// risk.
TEST(RapportPdf, BalkDruktToelichtingEnAanbevelingVolledigEnNooitGroen) {
    const std::string toelichting =
        "Minstens een systeem slaat persoonsgegevens op buiten de Europese Economische Ruimte, "
        "en je hebt niet opgegeven op welke grond. Dat mag alleen als de Europese Commissie het "
        "land een passend beschermingsniveau toekent, als je passende waarborgen hebt zoals "
        "standaardcontractbepalingen, of als een uitzondering uit artikel 49 AVG geldt.";
    const std::string aanbeveling =
        "Leg per systeem buiten de EER vast op welke grond je de gegevens doorgeeft. Controleer "
        "bij een Amerikaanse leverancier of hij op de lijst van het Data Privacy Framework staat. "
        "Gebruik je standaardcontractbepalingen, voer dan een doorgiftetoets uit.";
    auto invoer = basis();
    invoer.resultaten = {
        {"a", "Art. 44", "Doorgifte", "verkeerd", "laag", toelichting, aanbeveling, {}},
        {"b", "Art. 45", "Register", "deels", "laag", "Kort.", "Werk bij.", {}},
        {"c", "Art. 46", "Beveiligd", "goed", "laag", "", "", {}}};
    const PdfBestand pdf(render(invoer).pdf);
    const auto tekst = als_doorlopende_tekst(pdf.tekst(3));
    EXPECT_NE(tekst.find("Bevinding: " + toelichting), std::string::npos) << tekst;
    EXPECT_NE(tekst.find("Aanbeveling: " + aanbeveling), std::string::npos) << tekst;
    for (int pagina = 1; pagina <= pdf.paginas(); ++pagina) {
        // These three bytes are the ellipsis in UTF-8, which would betray a text cut short.
        EXPECT_EQ(pdf.tekst(pagina).find("\xE2\x80\xA6"), std::string::npos) << pagina;
    }
    // Seven lines: the bar is 13 + 7 × 11.5 tall and every line sits inside it.
    const auto woorden = pdf.woorden(3);
    const auto vlakken = pdf.vlakken(3);
    // On the first findings page the header band runs from 746 to 726 and the first row from 726
    // to 706. The bar hangs directly under that row, so it is found by its width and its top edge
    // at 706.
    const auto balk = std::ranges::find_if(vlakken, [](const Vlak& v) {
        return v.breedte == 483 && std::abs(v.y + v.hoogte - 706) < 0.05;
    });
    ASSERT_NE(balk, vlakken.end());
    // 13 + 7 × 11.5 = 93.5, so the bar ends at 612.5. The next check keeps the recommendation's
    // first line above that edge.
    EXPECT_NEAR(balk->hoogte, 13 + 7 * 11.5, 0.05);
    const auto aanbeveling_woord = vind(woorden, "Aanbeveling:");
    EXPECT_GT(aanbeveling_woord.basislijn, balk->y);
    // No filled shape of page 3 has the green of "in order" or the green tint it used to have.
    for (const auto& v : vlakken) {
        EXPECT_FALSE(zelfde_kleur(v, 0.231, 0.427, 0.067)) << v.x << "," << v.y;
        EXPECT_FALSE(zelfde_kleur(v, 0.918, 0.953, 0.871)) << v.x << "," << v.y;
    }
    // The status column speaks in the screen's words.
    for (const char* woord : {"Niet op orde", "Deels op orde", "Op orde"}) {
        EXPECT_NE(pdf.tekst(3).find(woord), std::string::npos) << woord;
    }
    // The stored status is "verkeerd"; the printed column must not show that word with a capital.
    EXPECT_EQ(pdf.tekst(3).find("Verkeerd"), std::string::npos);
}

TEST(RapportPdf, VreemdeEnOverlangeTekstenBrekenHetDocumentNiet) {
    auto invoer = basis();
    invoer.organisatie_naam = herhaal("x", 70000);  // beyond the writer's string limit
    // Explanation and recommendation as single words of several pages each: cut within the
    // margin, printed whole over as many pages as they need.
    invoer.resultaten.push_back({"a",
                                 "Art. 1",
                                 "(Noord) \\ zuid",
                                 "verkeerd",
                                 "hoog",
                                 herhaal("\u03A9", 5000),
                                 herhaal("\u0436", 5000),
                                 {}});
    // Rendering must succeed with a name of 70,000 characters, and the finding's title has
    // parentheses and a backslash, the characters with a special meaning in PDF strings.
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_GT(pdf.paginas(), 6);
    EXPECT_NE(pdf.tekst(3).find("(Noord) \\ zuid"), std::string::npos);
    std::size_t omega = 0;
    std::size_t zje = 0;
    // Stays 0 when the action's heading is not found, so the check after the loop fails in that
    // case as well.
    int actiepagina = 0;
    for (int pagina = 3; pagina <= pdf.paginas(); ++pagina) {
        const auto tekst = pdf.tekst(pagina);
        omega += aantal(tekst, "\u03A9");
        zje += aantal(tekst, "\u0436");
        if (tekst.find("1. Art. 1 | (Noord) \\ zuid") != std::string::npos) actiepagina = pagina;
        // A word of 5,000 characters has no space to wrap at, so this shows that it is cut inside
        // the line width.
        for (const auto& woord : pdf.woorden(pagina)) EXPECT_LE(woord.rechts, 539) << pagina;
        EXPECT_EQ(tekst.find("\xE2\x80\xA6"), std::string::npos) << pagina;
    }
    EXPECT_EQ(omega, 5000U);
    // The explanation is printed in the bar alone, the recommendation in the bar and again with
    // its action. Counting single characters over all pages shows that none is lost or doubled at
    // a cut or page break.
    EXPECT_EQ(zje, 2U * 5000U);  // in the bar and in the action list
    EXPECT_GT(actiepagina, 4);
    // A continuation page of the bar repeats the header band and the bar goes on below it.
    const auto vervolg = pdf.woorden(4);
    // On a continuation page the header band starts at 786, with its text 13 lower at 773, and
    // ends at 766, where the tinted bar resumes.
    verwacht_op(vind(vervolg, "Artikel"), 59, 773);
    const auto vlakken = pdf.vlakken(4);
    EXPECT_TRUE(std::ranges::any_of(vlakken, [](const Vlak& v) {
        return std::abs(v.y + v.hoogte - 766) < 0.05 && v.breedte == 483 &&
               zelfde_kleur(v, 0.992, 0.925, 0.918);
    }));
}

TEST(RapportPdf, ElkePaginaHeeftEenEigenLaagLaag1) {
    auto invoer = basis();
    for (int i = 0; i < 40; ++i) invoer.resultaten.push_back(goed(i));
    const PdfBestand pdf(render(invoer).pdf);
    const int paginas = pdf.paginas();
    // Of the forty rows 32 fit on page 3 and 8 go to page 4; with cover, summary and action list
    // that makes five pages.
    ASSERT_EQ(paginas, 5);
    // Layers, called optional content in the standard, exist from PDF 1.5 on.
    EXPECT_EQ(pdf.versie(), "1.5");

    const auto json = pdf.structuur();
    const auto& objecten = json["qpdf"][1];
    // Follows a reference: "12 0 R" leads to the entry "obj:12 0 R", whose value is returned as a
    // copy. The steps below go from page to resources to layer in this way.
    const auto object = [&](const nlohmann::json& ref) {
        return objecten["obj:" + ref.get<std::string>()]["value"];
    };
    std::vector<std::string> groepen;
    for (const auto& pagina : json["pages"]) {
        const auto groep_ref = object(pagina["object"])["/Resources"]["/Properties"]["/oc1"];
        const auto groep = object(groep_ref);
        EXPECT_EQ(groep["/Type"], "/OCG");
        // The prefix "u:" is how qpdf's JSON marks a text string; it is not part of the layer's
        // name.
        EXPECT_EQ(groep["/Name"], "u:Laag 1");
        groepen.push_back(groep_ref);
    }
    // A set drops duplicates, so equal sizes mean that no two pages share a layer.
    EXPECT_EQ(std::set<std::string>(groepen.begin(), groepen.end()).size(), groepen.size());
    const auto root = object(objecten["trailer"]["value"]["/Root"]);
    const auto eigenschappen = root["/OCProperties"];
    // The document's own list of layers and their display order must both name the pages' layers
    // in page order; a layer that is not listed would not show up in a viewer's layer panel.
    EXPECT_EQ(eigenschappen["/OCGs"], nlohmann::json(groepen));
    EXPECT_EQ(eigenschappen["/D"]["/Order"], nlohmann::json(groepen));

    for (int pagina = 1; pagina <= paginas; ++pagina) {
        const auto inhoud = pdf.inhoud(pagina);
        // The stream opens the layer at its very start, opens it once and closes it as its last
        // operator, so all drawing on the page lies inside the layer.
        EXPECT_EQ(inhoud.rfind("/OC /oc1 BDC\n", 0), 0U) << pagina;
        EXPECT_EQ(aantal(inhoud, "BDC"), 1U);
        EXPECT_EQ(inhoud.substr(inhoud.find_last_not_of('\n') - 2, 3), "EMC") << pagina;
    }
}

TEST(RapportPdf, AnkersStaanOpHunPlaats) {
    auto invoer = basis();
    invoer.resultaten.push_back({"VQS-1",
                                 "Art. 32",
                                 "Versleuteling van opgeslagen gegevens",
                                 "verkeerd",
                                 "hoog",
                                 "Niet alle systemen versleutelen opgeslagen gegevens.",
                                 "Schakel versleuteling in op alle systemen.",
                                 {}});
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 4);

    const auto voorblad = pdf.woorden(1);
    // The cover centres its lines by a fixed width per character rather than by the font's real
    // widths. "Orlenta Velmo Quickscan" has 23 characters of 10 pt, so it starts at (595 - 230) /
    // 2 = 182.5. The other two lines use 21 characters of 5.5 and 15 of 8.
    verwacht_op(vind(voorblad, "Orlenta"), (595 - 23 * 10) / 2.0, 746);
    verwacht_op(vind(voorblad, "Scan"), (595 - 21 * 5.5) / 2.0, 290);
    verwacht_op(vind(voorblad, "Zorggroep"), (595 - 15 * 8) / 2.0, 270);
    verwacht_op(vind(voorblad, "Scan-ID:"), 56, 100);
    verwacht_op(vind(voorblad, "Datum:"), 56, 86);

    const auto samenvatting = pdf.woorden(2);
    verwacht_op(vind(samenvatting, "Samenvatting"), 56, 768);
    verwacht_op(vind(samenvatting, "Conformiteit:"), 56, 742);
    verwacht_op(vind(samenvatting, "Klasse:"), 56, 724);
    verwacht_op(vind(samenvatting, "De"), 56, 704);
    // Scope, chart and top findings follow from top to bottom, labels and values in two columns.
    const auto kvk = vind(samenvatting, "KvK-nummer");
    const auto hoog = vind(samenvatting, "Hoog");
    const auto top = vind(samenvatting, "Belangrijkste");
    EXPECT_EQ(kvk.x, 56);
    EXPECT_NEAR(vind(samenvatting, "87654321").x, 170, 0.05);
    EXPECT_NEAR(vind(samenvatting, "87654321").basislijn, kvk.basislijn, 0.05);
    EXPECT_GT(kvk.basislijn, hoog.basislijn);
    EXPECT_GT(hoog.basislijn, top.basislijn);
    // Searches below the heading because the conclusion, higher on the page, also names an
    // article. The first top finding stands 20 pt under the heading.
    verwacht_op(vind_onder(samenvatting, "Art.", top.basislijn), 56, top.basislijn - 20);
    // 81 is the lowest baseline for body text; the footer stands at 61.
    EXPECT_GT(top.basislijn - 20, 81);

    const auto bevindingen = pdf.woorden(3);
    verwacht_op(vind(bevindingen, "Bevindingen"), 56, 768);
    // The heading texts lie 13 below the band's top at 746 and the first row's texts 20 lower, at
    // 713. Each text starts 3 pt inside its column, as with 59 for the column that begins at the
    // margin, 56.
    verwacht_op(vind(bevindingen, "Artikel"), 59, 733);
    verwacht_op(vind(bevindingen, "Titel"), 124, 733);
    verwacht_op(vind(bevindingen, "Status"), 324, 733);
    verwacht_op(vind(bevindingen, "Risico"), 394, 733);
    verwacht_op(vind(bevindingen, "Art."), 59, 713);
    verwacht_op(vind(bevindingen, "Versleuteling"), 124, 713);
    verwacht_op(vind(bevindingen, "Niet"), 324, 713);
    verwacht_op(vind(bevindingen, "Hoog"), 394, 713);
    verwacht_op(vind(bevindingen, "Bevinding:"), 65, 694);
    verwacht_op(vind(bevindingen, "Aanbeveling:"), 65, 682.5);
    verwacht_op(vind(bevindingen, "Dit"), 56, 61);
    // Set against the right margin with 3.5 pt per character: "Pagina 3" has 8, so it starts at
    // 539 - 28 = 511.
    verwacht_op(vind(bevindingen, "Pagina"), 539 - 8 * 3.5, 61);

    // The bar below the row: tinted background and accent stripe in the risk's colours.
    const auto vlakken = pdf.vlakken(3);
    const auto tint =
        std::ranges::find_if(vlakken, [](const Vlak& v) { return v.y == 670 && v.hoogte == 36; });
    ASSERT_NE(tint, vlakken.end());
    EXPECT_TRUE(zelfde_kleur(*tint, 0.992, 0.925, 0.918));
    EXPECT_EQ(tint->breedte, 483);
    // vlakken keeps drawing order, so the stripe must come straight after the tint; drawn the
    // other way round, the tint would cover it.
    ASSERT_NE(tint + 1, vlakken.end());
    EXPECT_TRUE(zelfde_kleur(tint[1], 0.753, 0.224, 0.169));
    EXPECT_EQ(tint[1].x, 56);
    EXPECT_EQ(tint[1].breedte, 3);

    const auto acties = pdf.woorden(4);
    verwacht_op(vind(acties, "Actielijst"), 56, 768);
    verwacht_op(vind(acties, "De"), 56, 746);
    verwacht_op(vind(acties, "1."), 78, 721);
    verwacht_op(vind(acties, "Aanbeveling:"), 72, 708);
    verwacht_op(vind(acties, "Afgehandeld"), 72, 696);
    verwacht_op(vind(acties, "Naam:"), 276, 696);
    const auto inhoud = pdf.inhoud(4);
    // The tick box is an outline and therefore absent from vlakken, which records fills; it has to
    // be read from the raw operators. Its lower edge lies 1.5 under the item's baseline, 721.
    EXPECT_NE(inhoud.find("0.75 w\n56 719.5 10 10 re\nS"), std::string::npos) << inhoud;
    // The dash pattern is switched on for the line and back to solid after it. Without that reset,
    // later lines on the page would be dotted too.
    EXPECT_NE(inhoud.find("[1 2 ] 0 d\n136 696 m\n256 696 l\nS\n[] 0 d"), std::string::npos);
    EXPECT_NE(inhoud.find("[1 2 ] 0 d\n300 696 m\n440 696 l\nS\n[] 0 d"), std::string::npos);
}

TEST(RapportPdf, ConformiteitMetEenDecimaalEnKomma) {
    // Runs the rounding through the whole report instead of the helper alone. The edges matter
    // most: 99.96 prints as 100,0 % and 0.04 as 0,0 %.
    const std::vector<std::pair<double, std::string>> gevallen{
        {74.1, "74,1 %"},   {62.5, "62,5 %"}, {87.46, "87,5 %"}, {81.25, "81,3 %"},
        {99.96, "100,0 %"}, {0.04, "0,0 %"},  {100.0, "100,0 %"}};
    for (const auto& [waarde, tekst] : gevallen) {
        auto invoer = basis();
        invoer.compliance_percentage = waarde;
        const PdfBestand pdf(render(invoer).pdf);
        EXPECT_NE(pdf.tekst(2).find("Conformiteit: " + tekst), std::string::npos) << waarde;
    }
}

TEST(RapportPdf, TopBevindingenEnTellingenOpDeSamenvatting) {
    auto invoer = basis();
    invoer.hoog = 2;
    invoer.midden = 1;
    // There is no finding of low risk in the results, so the printed 12 shows that the summary
    // takes its counts from the input.
    invoer.laag = 12;
    const std::string lange_titel = herhaal("Zeer lange titel ", 8);
    invoer.resultaten = {{"a", "Art. 6", "Grondslag", "verkeerd", "midden", "", "", {}},
                         {"b", "Art. 32", lange_titel, "verkeerd", "hoog", "", "", {}},
                         {"c", "Art. 33", "Datalek", "deels", "hoog", "", "", {}}};
    const PdfBestand pdf(render(invoer).pdf);
    const auto tekst = pdf.tekst(2);
    EXPECT_NE(tekst.find("Hoog risico: 2"), std::string::npos);
    EXPECT_NE(tekst.find("Laag risico: 12"), std::string::npos);
    // Highest risk first, wrapped within the margin; deels findings stay out.
    const auto woorden = pdf.woorden(2);
    const auto eerste = vind_onder(woorden, "Art.", vind(woorden, "Belangrijkste").basislijn);
    // The long title comes first because of its high risk and takes two lines of 15 pt, so the
    // next finding stands 30 lower.
    EXPECT_NEAR(vind(woorden, "Grondslag").basislijn, eerste.basislijn - 2 * 15, 0.05);
    for (const auto& woord : woorden) EXPECT_LE(woord.rechts, 539) << woord.tekst;
    EXPECT_LT(tekst.find("Art. 32 | " + lange_titel.substr(0, 40)),
              tekst.find("Art. 6 | Grondslag"));
    EXPECT_EQ(tekst.find("Datalek"), std::string::npos);
    // The table wraps the same title in its column, every word kept.
    std::size_t titelwoorden = 0;
    // Each printed word of the title must lie between 124, where the title text starts, and 324,
    // where the status text does. The count of 3 × 8 = 24 afterwards shows that wrapping lost
    // none.
    for (const auto& woord : pdf.woorden(3)) {
        if (woord.tekst != "Zeer" && woord.tekst != "lange" && woord.tekst != "titel") continue;
        ++titelwoorden;
        EXPECT_GE(woord.x, 124);
        EXPECT_LE(woord.rechts, 324) << woord.tekst;
    }
    EXPECT_EQ(titelwoorden, 3U * 8U);
}

TEST(RapportPdf, PaginaEindeNa32EnDan34GoedeRijen) {
    auto invoer = basis();
    // 67 = 32 + 34 + 1, so the rows fill two pages and put a single one on the third, page 5; the
    // action list then follows on page 6.
    for (int i = 0; i < 67; ++i) invoer.resultaten.push_back(goed(i));
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 6);
    EXPECT_EQ(aantal(pdf.tekst(3), "Op orde"), 32U);
    EXPECT_EQ(aantal(pdf.tekst(4), "Op orde"), 34U);
    EXPECT_EQ(aantal(pdf.tekst(5), "Op orde"), 1U);
    // A continuation page repeats the band at 786 but not the title, and has its own footer.
    const auto vervolg = pdf.woorden(4);
    verwacht_op(vind(vervolg, "Artikel"), 59, 773);
    verwacht_op(vind(vervolg, "Art."), 59, 753);
    EXPECT_EQ(pdf.tekst(4).find("Bevindingen per artikel"), std::string::npos);
    EXPECT_NE(pdf.tekst(3).find("Pagina 3"), std::string::npos);
    EXPECT_NE(pdf.tekst(4).find("Pagina 4"), std::string::npos);
    EXPECT_NE(pdf.tekst(6).find("Actielijst"), std::string::npos);
    const auto laatste = rijbanden(pdf, 4).back();
    // Rows on a continuation page start at 766, so the 34th ends at 766 - 680 = 86. The first page
    // starts at 726 and its 32nd row ends at 86 too; one more row would reach 66, almost at the
    // footer.
    EXPECT_EQ(laatste.y, 766 - 34 * 20);
}

TEST(RapportPdf, ZebrarijenLopenDoorOverDePaginagrens) {
    auto invoer = basis();
    // A 67.5 pt row first (a bar of three lines), so the first page holds an odd number of
    // rows (29).
    invoer.resultaten.push_back({"A",
                                 "Art. 1",
                                 "Met balk",
                                 "deels",
                                 "midden",
                                 "Korte toelichting.",
                                 "Korte aanbeveling.",
                                 {"CRM"}});
    for (int i = 0; i < 40; ++i) invoer.resultaten.push_back(goed(i));
    const PdfBestand pdf(render(invoer).pdf);

    const auto eerste = rijbanden(pdf, 3);
    const auto tweede = rijbanden(pdf, 4);
    // The first finding takes 20 + 13 + 3 × 11.5 = 67.5 pt, which leaves 658.5. Another 28 rows of
    // 20 bring that to 98.5 and the next would end at 78.5, so the page holds 29 rows and 12 go on
    // to the next.
    ASSERT_EQ(eerste.size(), 29U);
    ASSERT_EQ(tweede.size(), 12U);
    // Holds pointers into the two lists above, which must stay alive and unchanged while it is
    // used.
    std::vector<const Vlak*> alle;
    for (const auto& v : eerste) alle.push_back(&v);
    for (const auto& v : tweede) alle.push_back(&v);
    for (std::size_t rij = 0; rij < alle.size(); ++rij) {
        // Counts over both pages. Row 29, the first on the second page, must be grey; if the
        // alternation started anew there, it would be white.
        const bool wit = rij % 2 == 0;
        EXPECT_TRUE(wit ? zelfde_kleur(*alle[rij], 1, 1, 1)
                        : zelfde_kleur(*alle[rij], 0.961, 0.961, 0.961))
            << rij;
    }
    EXPECT_EQ(tweede.front().y, 746);
}

// Action items whose recommendation wraps to the given numbers of lines (9 pt over 467 pt
// holds 103 characters, so every 100-character word takes a line of its own).
RapportInvoer acties_met_regels(const std::vector<int>& regels) {
    auto invoer = basis();
    int nummer = 0;
    for (const int n : regels) {
        // The label "Aanbeveling:" fills the first line by itself, as a 100-character word no
        // longer fits behind it. A count of n therefore takes n - 1 words: 3 gives two words and
        // three lines.
        std::string aanbeveling;
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a literal + temporary.
        for (int i = 1; i < n; ++i) {
            if (i > 1) aanbeveling += ' ';
            aanbeveling += herhaal("x", 100);
        }
        // Article, status and risk are equal for all items, so sorting keeps the input order and
        // action N belongs to the N-th number in the list.
        invoer.resultaten.push_back({std::string{"A"}.append(std::to_string(++nummer)),
                                     "Art. 5",
                                     "Actie",
                                     "deels",
                                     "laag",
                                     "",
                                     aanbeveling,
                                     {}});
    }
    return invoer;
}

// Page and baseline of the item line "N. …".
std::pair<int, double> actiepunt(const PdfBestand& pdf, int nummer) {
    // Starts at the last page because the action list closes these reports, which spares reading
    // the findings pages.
    for (int pagina = pdf.paginas(); pagina >= 1; --pagina) {
        for (const auto& woord : pdf.woorden(pagina)) {
            // The x position sets the item number apart from the same text elsewhere: 78 is where
            // the numbers stand, to the right of the tick box.
            if (woord.tekst == std::to_string(nummer) + "." && woord.x == 78)
                return {pagina, woord.basislijn};
        }
    }
    ADD_FAILURE() << "actiepunt " << nummer << " niet gevonden";
    return {0, 0};
}

TEST(RapportPdf, ActiepuntPastOp151EnSchuiftOp150) {
    {
        // Nine items bring y from 721 to 151; the tenth needs 3 × 12 + 34 = 70 and fits.
        const PdfBestand pdf(render(acties_met_regels({2, 2, 2, 2, 2, 3, 3, 3, 3, 3})).pdf);
        const int actiepagina = pdf.paginas();
        const auto [pagina1, y1] = actiepunt(pdf, 1);
        EXPECT_EQ(pagina1, actiepagina);
        EXPECT_NEAR(y1, 721, 0.05);
        const auto [pagina, y] = actiepunt(pdf, 10);
        EXPECT_EQ(pagina, actiepagina);
        EXPECT_NEAR(y, 151, 0.05);
        const auto woorden = pdf.woorden(actiepagina);
        // Searches backwards, since every item has this word and the last one on the page belongs
        // to item 10.
        const auto laatste_afteken =
            std::ranges::find(woorden | std::views::reverse, "Afgehandeld", &Woord::tekst);
        ASSERT_NE(laatste_afteken, (woorden | std::views::reverse).end());
        verwacht_op(*laatste_afteken, 72, 151 - 13 - 3 * 12);
    }
    {
        // Item 10 moves to a continuation page at 786; five more bring y to 150, where the
        // sixteenth no longer fits.
        const PdfBestand pdf(
            render(acties_met_regels({2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 6, 6, 6, 6, 8, 3})).pdf);
        const int laatste = pdf.paginas();
        const auto [pagina10, y10] = actiepunt(pdf, 10);
        EXPECT_EQ(pagina10, laatste - 1);
        EXPECT_NEAR(y10, 786, 0.05);
        const auto [pagina15, y15] = actiepunt(pdf, 15);
        EXPECT_EQ(pagina15, laatste - 1);
        // 150 + 34 + 96 = 280, the start of item 15 worked out backwards from the 150 that it
        // leaves behind.
        EXPECT_NEAR(y15, 150 + 34 + 8 * 12, 0.05);
        const auto [pagina16, y16] = actiepunt(pdf, 16);
        EXPECT_EQ(pagina16, laatste);
        EXPECT_NEAR(y16, 786, 0.05);
        // No title or introduction again; the footer on both pages.
        EXPECT_EQ(pdf.tekst(laatste).find("Actielijst"), std::string::npos);
        EXPECT_NE(pdf.tekst(laatste - 1).find("Pagina " + std::to_string(laatste - 1)),
                  std::string::npos);
        EXPECT_NE(pdf.tekst(laatste).find("Pagina " + std::to_string(laatste)), std::string::npos);
    }
}

// Heading and advice get a number without a space, so each is one word that pagina_van can find;
// it compares whole words, so "Punt1" does not match "Punt10".
Aandachtspunt punt(int i, const std::string& toelichting) {
    return {"Art. " + std::to_string(i), "Punt" + std::to_string(i), toelichting,
            "Advies" + std::to_string(i)};
}

// Page of the first word with this text, searching from page `vanaf`.
int pagina_van(const PdfBestand& pdf, const std::string& tekst, int vanaf) {
    for (int pagina = vanaf; pagina <= pdf.paginas(); ++pagina) {
        for (const auto& woord : pdf.woorden(pagina)) {
            if (woord.tekst == tekst) return pagina;
        }
    }
    ADD_FAILURE() << tekst << " niet gevonden";
    return 0;
}

// Every word of the page stays above the lowest line, except the footer.
void verwacht_binnen_marges(const PdfBestand& pdf, int pagina) {
    for (const auto& woord : pdf.woorden(pagina)) {
        // The footer stands at 61, under the limit for body text, and is recognised by that
        // baseline. Other text must lie between 81 and 786, the first baseline of a continuation
        // page.
        if (std::abs(woord.basislijn - 61) < 0.05) continue;
        EXPECT_GE(woord.basislijn, 81 - 0.05) << woord.tekst << " op pagina " << pagina;
        EXPECT_LE(woord.basislijn, 786 + 0.05) << woord.tekst << " op pagina " << pagina;
    }
}

TEST(RapportPdf, AandachtspuntenVolgenDeActielijstInDeHuisstijl) {
    auto invoer = basis();
    invoer.aandachtspunten = {{"UAVG art. 46", "BSN <script>", "Je verwerkt BSN-nummers.",
                               "Controleer de wettelijke grondslag."}};
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 5);
    // The section opens a page of its own instead of following on under the action list.
    EXPECT_EQ(pdf.tekst(4).find("Aandachtspunten"), std::string::npos);
    const auto tekst = pdf.tekst(5);
    for (const char* deel : {"Aandachtspunten", "Deze punten tellen niet mee in de score.",
                             "UAVG art. 46 | BSN <script>", "Je verwerkt BSN-nummers.",
                             "Aanbeveling: Controleer de wettelijke grondslag.", "Pagina 5"}) {
        EXPECT_NE(tekst.find(deel), std::string::npos) << deel << "\n" << tekst;
    }
    const auto woorden = pdf.woorden(5);
    verwacht_op(vind(woorden, "Aandachtspunten"), 56, 768);
    // Two lines of introduction, then the point: heading at the margin, its texts indented.
    verwacht_op(vind(woorden, "UAVG"), 56, 746 - 13 - 13 - 12);
    verwacht_op(vind(woorden, "Je"), 72, 708 - 13);
    verwacht_op(vind(woorden, "Aanbeveling:"), 72, 695 - 12);
}

// The questions the user did not know, by the screen's labels, before the attention points; a
// long label wraps and stays whole.
TEST(RapportPdf, NietBeantwoordeVragenStaanVoorDeAandachtspunten) {
    auto invoer = basis();
    invoer.aandachtspunten = {punt(1, "uitleg")};
    // Closes with a word that occurs nowhere else in the label, so finding "eind" on the page
    // shows that the wrapped text runs to its end.
    const std::string lang =
        "Systeem 1: CRM <b>: " + herhaal("Welke waarborg geldt er ", 8) + "eind";
    invoer.open_vragen = {"Is tweestapsverificatie (MFA) verplicht?", lang};
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 6);
    const auto tekst = pdf.tekst(5);
    for (const char* deel : {"Niet beantwoorde vragen", "Op deze vragen wist je het antwoord niet.",
                             "\u2022 Is tweestapsverificatie (MFA) verplicht?",
                             "\u2022 Systeem 1: CRM <b>: Welke", "eind", "Pagina 5"}) {
        EXPECT_NE(tekst.find(deel), std::string::npos) << deel << "\n" << tekst;
    }
    // Two questions, two bullets: the wrapped lines of the long one must not get a bullet of their
    // own.
    EXPECT_EQ(aantal(tekst, "\u2022"), 2U);
    EXPECT_EQ(pdf.tekst(6).find("Niet beantwoorde vragen"), std::string::npos);
    EXPECT_NE(pdf.tekst(6).find("Aandachtspunten"), std::string::npos);
    verwacht_binnen_marges(pdf, 5);
    // Without such questions there is no section.
    const PdfBestand zonder(render(basis()).pdf);
    for (int pagina = 1; pagina <= zonder.paginas(); ++pagina) {
        EXPECT_EQ(zonder.tekst(pagina).find("Niet beantwoorde vragen"), std::string::npos);
    }
}

TEST(RapportPdf, AandachtspuntenBrekenOverPaginasEnBlijvenHeel) {
    auto invoer = basis();
    for (int i = 1; i <= 30; ++i) invoer.aandachtspunten.push_back(punt(i, herhaal("uitleg ", 60)));
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_GT(pdf.paginas(), 6);
    for (int i = 1; i <= 30; ++i) {
        const int kop = pagina_van(pdf, "Punt" + std::to_string(i), 5);
        // Heading and advice are the first and last parts of a point, so the same page for both
        // means that the point was moved as a whole and not split.
        EXPECT_EQ(pagina_van(pdf, "Advies" + std::to_string(i), 5), kop) << i;
    }
    for (int pagina = 5; pagina <= pdf.paginas(); ++pagina) {
        verwacht_binnen_marges(pdf, pagina);
        const auto tekst = pdf.tekst(pagina);
        // The title stands on the section's first page and is not repeated on the continuation
        // pages.
        EXPECT_EQ(aantal(tekst, "Aandachtspunten"), pagina == 5 ? 1U : 0U) << pagina;
        EXPECT_NE(tekst.find("Pagina " + std::to_string(pagina)), std::string::npos) << pagina;
    }
    // A point longer than a page is not lost: it runs on line by line.
    auto lang = basis();
    lang.aandachtspunten = {punt(1, herhaal("woord ", 1200))};
    const PdfBestand lange_pdf(render(lang).pdf);
    ASSERT_EQ(lange_pdf.paginas(), 6);
    // Such a point cannot be kept together. Its advice is printed last, so finding it on page 6
    // shows that the text ran on past the page end.
    EXPECT_EQ(pagina_van(lange_pdf, "Advies1", 5), 6);
    verwacht_binnen_marges(lange_pdf, 5);
    verwacht_binnen_marges(lange_pdf, 6);
}

TEST(RapportPdf, GecontroleerdeDocumentenMetVingerafdrukNaDeAandachtspunten) {
    const std::string sha = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    const std::string lang_pad = "/" + herhaal("map", 80) + "/beleid.pdf";
    auto invoer = basis();
    invoer.aandachtspunten = {punt(1, "uitleg")};
    // Three kinds of record: one found, one not found and therefore without time and hash, and one
    // without a file name whose long path has to wrap.
    invoer.documenten = {
        {"dpia", "dpia (v2) \\ <b>.pdf", "/docs/dpia (v2) \\ <b>.pdf", "2025-01-15T08:30:12+00:00",
         "goed", sha},
        {"privacybeleid", "weg.pdf", "/docs/weg.pdf", "", "verkeerd", ""},
        {"overig", "", lang_pad, "2025-01-15T08:30:12.500+00:00", "goed", sha},
    };
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 6);
    EXPECT_NE(pdf.tekst(5).find("Aandachtspunten"), std::string::npos);
    const auto tekst = pdf.tekst(6);
    for (const std::string& deel : std::vector<std::string>{
             "Gecontroleerde documenten", "identificeert precies het bestand dat is gecontroleerd",
             "DPIA | dpia (v2) \\ <b>.pdf", "Pad: /docs/dpia (v2) \\ <b>.pdf",
             "Gewijzigd op: 15 januari 2025, 09:30", "SHA-256: " + sha, "Privacybeleid | weg.pdf",
             "Status: Niet gevonden", "Pad: /docs/weg.pdf", "Overig | geen bestandsnaam opgegeven",
             "Pagina 6"}) {
        EXPECT_NE(tekst.find(deel), std::string::npos) << deel << "\n" << tekst;
    }
    EXPECT_EQ(aantal(tekst, "Status: Aanwezig"), 2U);
    // The record that was not found has neither hash nor time, so both labels must appear twice,
    // not three times with an empty value.
    EXPECT_EQ(aantal(tekst, "SHA-256: " + sha), 2U);
    EXPECT_EQ(aantal(tekst, "Gewijzigd op:"), 2U);
    // The type by the question table's label and the time in Dutch, never the codes.
    for (const char* code : {"privacybeleid |", "dpia |", "T08:30"}) {
        EXPECT_EQ(tekst.find(code), std::string::npos) << code;
    }
    // Each status line has a drawn square before it: green when found, red when not.
    std::vector<double> status_basislijnen;
    for (const auto& woord : pdf.woorden(6)) {
        if (woord.tekst == "Status:") status_basislijnen.push_back(woord.basislijn);
    }
    ASSERT_EQ(status_basislijnen.size(), 3U);
    // In the order of the records. vlakken gives drawing order and woorden the order of the text,
    // so squares and status lines can be paired by index.
    const std::vector<bool> groen = {true, false, true};
    std::size_t gezien = 0;
    for (const auto& v : pdf.vlakken(6)) {
        // Takes squares of 7 × 7 that end at or before 72, where the indented text begins; other
        // filled shapes on the page are skipped.
        if (v.breedte != 7 || v.hoogte != 7 || v.x + 7 > 72) continue;
        ASSERT_LT(gezien, groen.size());
        // The square's lower edge lies half a point under the baseline of its line.
        EXPECT_NEAR(v.y + 0.5, status_basislijnen[gezien], 0.05) << gezien;
        EXPECT_TRUE(groen[gezien] ? zelfde_kleur(v, 0.231, 0.427, 0.067)
                                  : zelfde_kleur(v, 0.753, 0.224, 0.169))
            << gezien;
        ++gezien;
    }
    // The loop checks the squares it meets; this catches one that was not drawn at all.
    EXPECT_EQ(gezien, groen.size());
    EXPECT_NEAR(vind(pdf.woorden(6), "SHA-256:").x, 72, 0.05);
    // The long path is cut within the margin and every character is kept.
    std::string aaneen;
    for (const auto& woord : pdf.woorden(6)) {
        // Joins the words without spaces, which puts the pieces of the cut path back together. The
        // check after the loop also wants "Gewijzigd" directly behind the path, so nothing may be
        // lost or added at the cuts.
        aaneen += woord.tekst;
        if (std::abs(woord.basislijn - 61) < 0.05) continue;
        if (woord.tekst.find("mapmap") != std::string::npos) {
            EXPECT_LE(woord.rechts, 539) << woord.tekst;
        }
    }
    EXPECT_NE(aaneen.find("Pad:" + lang_pad + "Gewijzigd"), std::string::npos) << aaneen;
}

// The last two counts are fixed at 2 and 1, so a printed row can be recognised by them; the high
// count is left to the caller.
Scanstand stand(const std::string& datum, double procent, const std::string& klasse,
                std::uint64_t hoog) {
    return {datum, procent, klasse, hoog, 2, 1};
}

// Progress comes last, after the documents; the earlier scans' table breaks over pages with its
// header on each. Without it there is no such section.
TEST(RapportPdf, VoortgangSindsDeVorigeScanAlsLaatsteSectie) {
    auto invoer = basis();
    invoer.documenten = {{"dpia", "dpia.pdf", "/docs/dpia.pdf", "", "verkeerd", ""}};
    // The same report without progress ends at page 5, the documents; this is the baseline for the
    // seven pages expected below.
    EXPECT_EQ(PdfBestand(render(invoer).pdf).paginas(), 5);

    // The second solved finding has neither article nor title and is printed by its id, while the
    // first must not show its id. No new findings are given, which calls for the line "Geen nieuwe
    // bevindingen."
    Voortgang voortgang{stand("2026-03-01T09:30:00+00:00", 62.5, "Rood", 4),
                        stand("2026-12-15T10:00:00+00:00", 81.3, "Oranje", 1),
                        {{"VQS-017", "Art. 30", "Verwerkingsregister ontbreekt"},
                         {"mfa_gevoelige_gegevens", "", ""}},
                        {},
                        {}};
    for (int i = 0; i < 60; ++i) {
        // The first and last rows get dates of their own, so the test can tell on which page the
        // table starts and where it ends.
        const auto datum = i == 0    ? "2025-01-02T08:00:00+00:00"
                           : i == 59 ? "2026-11-30T12:00:00+00:00"
                                     : "2026-03-01T09:30:00+00:00";
        // Row 0 works out as 50,0 %, "Oranje" and a high count of 0, followed by 2 and 1; those
        // are the values looked up on its line below.
        voortgang.eerdere_scans.push_back(stand(datum, 50.0 + i * 0.25, i % 2 ? "Rood" : "Oranje",
                                                static_cast<std::uint64_t>(i)));
    }
    invoer.voortgang = voortgang;
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_EQ(pdf.paginas(), 7);
    EXPECT_NE(pdf.tekst(5).find("Gecontroleerde documenten"), std::string::npos);
    const auto tekst = pdf.tekst(6);
    for (const std::string& deel : std::vector<std::string>{
             "Voortgang sinds de vorige scan", "Toen en nu",
             "Vorige scan (1 maart 2026, 10:30): 62,5 %, Rood",
             "Deze scan (15 december 2026, 11:00): 81,3 %, Oranje", "Opgelost",
             "Art. 30 | Verwerkingsregister ontbreekt", "mfa_gevoelige_gegevens", "Nieuw",
             "Geen nieuwe bevindingen.", "Eerdere scans", "2 januari 2025, 09:00", "50,0 %"}) {
        EXPECT_NE(tekst.find(deel), std::string::npos) << deel << "\n" << tekst;
    }
    // Each row: date, conformity, class and the three counts in their columns.
    const auto woorden = pdf.woorden(6);
    const auto eerste = vind(woorden, "50,0");
    // Matches on the baseline too, because words like "2" and "1" also occur elsewhere on the
    // page.
    const auto op_rij = [&](const std::string& inhoud) {
        return std::ranges::any_of(woorden, [&](const Woord& w) {
            return w.tekst == inhoud && std::abs(w.basislijn - eerste.basislijn) < 0.05;
        });
    };
    for (const auto* inhoud : {"Oranje", "0", "2", "1"}) EXPECT_TRUE(op_rij(inhoud)) << inhoud;
    EXPECT_EQ(tekst.find("VQS-017"), std::string::npos);
    // Once in the table header on each of the two pages, which shows that the header is repeated
    // after the break.
    EXPECT_EQ(aantal(pdf.tekst(6) + pdf.tekst(7), "Conformiteit"), 2U);
    EXPECT_NE(pdf.tekst(7).find("30 november 2026, 13:00"), std::string::npos) << pdf.tekst(7);
}

TEST(RapportPdf, VoorbladLogoUitHetEersteBestaandeBestand) {
    // The first path does not exist, so the search has to go on to the second.
    const std::vector<std::filesystem::path> kandidaten{"/nonexistent/logo.png", VELMO_TEST_LOGO};
    const auto uitkomst = render(basis(), kandidaten);
    EXPECT_EQ(uitkomst.foutstroom, "[report_generator] voorblad-logo: geladen van schijf\n");
    const PdfBestand pdf(uitkomst.pdf);
    // 400 × 200 pixels: 160 × 80 pt, centred, bottom edge at 505.
    EXPECT_NE(pdf.inhoud(1).find("160 0 0 80 217.5 505 cm\n/X1 Do"), std::string::npos);
    const auto json = pdf.structuur();
    ASSERT_EQ(json["pages"][0]["images"].size(), 1U);
    EXPECT_EQ(json["pages"][0]["images"][0]["width"], 400);
}

TEST(RapportPdf, OntbrekendOfKapotLogoLaatLegeRuimte) {
    const TijdelijkeMap tijdelijk;
    const auto& map = tijdelijk.pad();
    const auto geen_png = map / "geen.png";
    std::ofstream(geen_png) << "dit is geen PNG";
    const auto afgekapt = map / "afgekapt.png";
    {
        std::ifstream echt(VELMO_TEST_LOGO, std::ios::binary);
        // The extra parentheses keep this from being parsed as the declaration of a function.
        std::string bytes((std::istreambuf_iterator<char>(echt)), std::istreambuf_iterator<char>());
        // Half a file still starts like a PNG but ends too early, so recognising the format by its
        // first bytes is not enough to accept it.
        std::ofstream(afgekapt, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // A path that does not exist, a directory, a text file and half an image. In the third case a
    // good logo follows the text file and the space must still stay empty: the first existing file
    // decides, and a failure to read it does not lead on to the next.
    const std::vector<std::vector<std::filesystem::path>> gevallen{
        geen_logo, {map}, {geen_png, VELMO_TEST_LOGO}, {afgekapt}};
    for (const auto& kandidaten : gevallen) {
        SCOPED_TRACE(kandidaten.front().string());
        const auto uitkomst = render(basis(), kandidaten);
        EXPECT_EQ(uitkomst.foutstroom,
                  "[report_generator] voorblad-logo: niet gevonden, lege ruimte getoond\n");
        const PdfBestand pdf(uitkomst.pdf);
        // A logo that cannot be used must not cost the report a page or make rendering fail.
        EXPECT_EQ(pdf.paginas(), 4);
        EXPECT_TRUE(pdf.structuur()["pages"][0]["images"].empty());
    }
}

TEST(RapportPdf, GenereerRapportVindtHetMeegeleverdeLogo) {
    // Captures the stream itself, as genereer_rapport is called directly and not through render().
    // No logo path is passed in, so the expected message shows that the function found one by its
    // own search.
    testing::internal::CaptureStderr();
    const auto pdf = genereer_rapport(basis());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[report_generator] voorblad-logo: geladen van schijf\n");
    ASSERT_TRUE(pdf.has_value()) << pdf.error();
    EXPECT_EQ(PdfBestand(*pdf).paginas(), 4);
}

}  // namespace
}  // namespace report_generator

namespace report_generator {
namespace {

// The register's appendix comes last, a block per record that breaks over pages; every record of
// both kinds is there with its values, the ones to fill in as "nog invullen".
TEST(RapportPdf, VerwerkingsregisterAlsLaatsteBijlage) {
    // The role "beide" makes the organisation both controller and processor, so each system below
    // must yield one record of either kind.
    nlohmann::json contract = {{"organisatie",
                                {{"organisatie_naam", "Loonwerk – Zoë & Çelik"},
                                 {"kvk_nummer", "59871234"},
                                 {"rol", "beide"}}},
                               {"toegangsrechten", {{"mfa_verplicht", true}}},
                               {"dataopslag", nlohmann::json::array()}};
    for (int i = 1; i <= 12; ++i) {
        contract["dataopslag"].push_back(
            {{"systeem_naam", "Salarissysteem " + std::to_string(i)},
             {"locatie_land", "us"},
             {"opslagtype", "saas"},
             {"doorgifte_waarborg", "scc"},
             {"categorie_gegevens", {"gezondheidsgegevens"}},
             {"verwerkingsdoelen", {"personeels_salarisadministratie"}}});
    }
    auto invoer = basis();
    // value() throws when the register could not be drawn up, which fails the test here instead of
    // rendering a report without the appendix.
    invoer.verwerkingsregister = verwerkingsregister::stel_register_op(contract).value();
    const PdfBestand pdf(render(invoer).pdf);
    ASSERT_GT(pdf.paginas(), 5);
    EXPECT_EQ(pdf.tekst(4).find("Verwerkingsregister (concept)"), std::string::npos);
    // The pages are joined because a record may stand on any page of the appendix.
    std::string bijlage;
    for (int pagina = 5; pagina <= pdf.paginas(); ++pagina) bijlage += pdf.tekst(pagina);
    EXPECT_NE(pdf.tekst(5).find("Verwerkingsregister (concept)"), std::string::npos)
        << pdf.tekst(5);
    for (const std::string& deel : std::vector<std::string>{
             "Verwerkingen (art. 30 lid 1) | Salarissysteem 1",
             "Verwerkingen (art. 30 lid 1) | Salarissysteem 12",
             "Verwerker (art. 30 lid 2) | Salarissysteem 12",
             "Verwerkingsverantwoordelijke: Loonwerk – Zoë & Çelik (KvK 59871234)",
             "Doeleinden: Personeels- en salarisadministratie",
             "Gezondheidsgegevens; uitzondering: nog invullen",
             "Verenigde Staten; waarborg: Standaardcontractbepalingen",
             "Verwerkingsverantwoordelijke (klant): nog invullen",
             "Beveiligingsmaatregelen: Inloggen in twee stappen verplicht"}) {
        EXPECT_NE(bijlage.find(deel), std::string::npos) << deel << "\n" << bijlage;
    }
    // Twelve systems, each with a record of both kinds, make 24 headings; a record lost or printed
    // twice at a page break changes the count.
    EXPECT_EQ(aantal(bijlage, "| Salarissysteem "), 24U);
}

}  // namespace
}  // namespace report_generator
