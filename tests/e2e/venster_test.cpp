// The real window under Xvfb: the test harness shows a test page that drives the bridge and
// reports what it saw; the application itself is started for the start-up and close checks.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "sluitverzoek.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"
#include "velmo/configuratie.hpp"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Upper bound for waits that should succeed; the waits of one or two seconds further down are the
// ones expected to run out.
constexpr auto ruim = 90s;
const std::string titel = "Orlenta Velmo Quickscan";

std::string lees(const fs::path& pad) {
    std::ifstream bestand{pad, std::ios::binary};
    std::ostringstream inhoud;
    inhoud << bestand.rdbuf();
    return inhoud.str();
}

// A TCP port on this machine that notes whether anything connected.
class Luisterpoort {
  public:
    // The port in `adres` stays zero, so the kernel picks a free one and getsockname reads it
    // back. Only loopback is bound. If a step fails, poort_ stays 0, which SetUpTestSuite refuses.
    Luisterpoort() : fd_{socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)} {
        sockaddr_in adres{};
        adres.sin_family = AF_INET;
        adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t lengte = sizeof adres;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&adres), lengte) == 0 && listen(fd_, 8) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&adres), &lengte) == 0) {
            poort_ = ntohs(adres.sin_port);
        }
    }
    ~Luisterpoort() { close(fd_); }
    Luisterpoort(const Luisterpoort&) = delete;
    Luisterpoort& operator=(const Luisterpoort&) = delete;
    int poort() const { return poort_; }
    // The kernel completes connections into the backlog by itself, so one made long before this
    // call is still seen. The socket is non-blocking: with nobody waiting, accept fails at once
    // instead of hanging. Each call takes one connection out of the queue.
    bool iemand_verbonden() const {
        const int verbinding = accept(fd_, nullptr, nullptr);
        if (verbinding < 0) return false;
        close(verbinding);
        return true;
    }

  private:
    int fd_;
    int poort_{0};
};

// The search resumes after the inserted text, so a `door` that contains `wat` is not replaced
// again. `wat` must not be empty, because an empty string is found at every position.
void vervang_alle(std::string& tekst, std::string_view wat, std::string_view door) {
    for (auto plek = tekst.find(wat); plek != std::string::npos;
         plek = tekst.find(wat, plek + door.size())) {
        tekst.replace(plek, wat.size(), door);
    }
}

// One X server for the whole suite, on a display number it picks itself.
class Scherm {
  public:
    // With -displayfd 1, Xvfb chooses a free display and writes its number to stdout once it is
    // ready, so the line is also the start signal. A line "5" gives the name ":5"; without a line
    // within 30 seconds the name stays empty.
    Scherm()
        : xvfb_{{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten",
                 "tcp"},
                {}} {
        const auto nummer = xvfb_.wacht_op_regel("", 30s);
        if (nummer) naam_ = ":" + *nummer;
    }
    const std::string& naam() const { return naam_; }

  private:
    testsupport::Proces xvfb_;
    std::string naam_;
};

// GTK may choose Wayland when it finds a display there, so WAYLAND_DISPLAY gets no value and the
// window lands on the given X server. The last entry makes WebKitGTK draw without accelerated
// compositing.
std::map<std::string, std::optional<std::string>> omgeving(const std::string& scherm) {
    return {{"DISPLAY", scherm},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}};
}

// The command goes through a shell, so callers must quote what the shell would otherwise
// interpret. The timeout ends a search that never finds its window; the caller then gets empty
// output instead of a hanging test.
std::string xdotool(const std::string& scherm, const std::string& args) {
    return testsupport::shell("DISPLAY=" + scherm + " timeout 60 xdotool " + args + " 2>/dev/null")
        .uitvoer;
}

// The mapped top-level window with our title (GTK also keeps an unmapped leader window).
std::string venster_id(const std::string& scherm, const std::string& naam) {
    // `naam` is used as a regular expression inside single quotes, anchored so that a longer title
    // does not match. --sync waits until the window appears. Of several ids the first is taken;
    // with no output the extraction fails and `id` stays empty.
    std::istringstream ids{xdotool(scherm, "search --sync --onlyvisible --name '^" + naam + "$'")};
    std::string id;
    ids >> id;
    return id;
}

// The empty check must come first, since std::stoul throws on an empty string. A failing ASSERT
// only leaves this function; the calling test goes on.
void sluit_venster(const std::string& scherm, const std::string& id) {
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(e2e::stuur_sluitverzoek(scherm, std::stoul(id)));
}

// These tests share one running application and one pass through its test page, so their order
// matters: later tests read further lines from the same process, and the last one closes the
// window.
class Venster : public ::testing::Test {
  protected:
    // Starts the display first, then fills in the page, then starts the application, because each
    // step needs the one before. A failing ASSERT leaves the later pointers null.
    static void SetUpTestSuite() {
        scherm_ = std::make_unique<Scherm>();
        ASSERT_FALSE(scherm_->naam().empty()) << "Xvfb start niet";
        werkmap_ = std::make_unique<TijdelijkeMap>();
        rapport_pad_ = *werkmap_ / "nieuw" / "diep" / "rapport.pdf";
        auto pagina = lees(fs::path{VELMO_E2E_DIR} / "bridge_page.html");
        luisterpoort_ = std::make_unique<Luisterpoort>();
        ASSERT_NE(luisterpoort_->poort(), 0);
        // The page learns the report path and the listening port only through these placeholders,
        // so both must be known before it is written.
        vervang_alle(pagina, "@RAPPORT_PAD@", rapport_pad_.string());
        vervang_alle(pagina, "@POORT@", std::to_string(luisterpoort_->poort()));
        // The temporary stream is closed at the end of this statement, so the page is complete on
        // disk before the application reads it.
        std::ofstream{*werkmap_ / "pagina.html"} << pagina;
        app_ = std::make_unique<testsupport::Proces>(
            std::vector<std::string>{VELMO_TESTVENSTER, (*werkmap_ / "pagina.html").string(),
                                     std::string{VELMO_E2E_DIR} + "/resources"},
            omgeving(scherm_->naam()));
        // The prefix "BRIDGE " is 7 characters, so substr(7) starts at the JSON. If the line does
        // not come, bridge_ stays null and the tests that use it stop at their first check.
        if (const auto regel = app_->wacht_op_regel("BRIDGE ", ruim))
            bridge_ = json::parse(regel->substr(7));
        if (const auto regel = app_->wacht_op_regel("AFSCHERMING ", ruim)) {
            afscherming_ = json::parse(regel->substr(12));
        }
    }
    // The application goes before the display it draws on, and the folder with its page goes last.
    // Resetting a null pointer does nothing, so this also works after a setup that stopped
    // halfway.
    static void TearDownTestSuite() {
        app_.reset();
        scherm_.reset();
        luisterpoort_.reset();
        werkmap_.reset();
    }

    // Static because GoogleTest creates a new fixture object for each test, while the process and
    // its answers must outlive them.
    static inline std::unique_ptr<Scherm> scherm_;
    static inline std::unique_ptr<testsupport::Proces> app_;
    static inline std::unique_ptr<TijdelijkeMap> werkmap_;
    static inline fs::path rapport_pad_;
    static inline json bridge_;
    static inline json afscherming_;
    static inline std::unique_ptr<Luisterpoort> luisterpoort_;
};

TEST_F(Venster, HasTitleAndInnerSize) {
    const auto id = venster_id(scherm_->naam(), titel);
    ASSERT_FALSE(id.empty());
    EXPECT_NE(xdotool(scherm_->naam(), "getwindowgeometry " + id).find("Geometry: 1200x800"),
              std::string::npos);
    // The screenshot is only an aid for whoever looks at the run; its result is ignored, so a
    // failing import does not fail the test.
    testsupport::shell("DISPLAY=" + scherm_->naam() + " import -window root " + VELMO_SCREENSHOT)
        .uitvoer;
}

TEST_F(Venster, BridgeIsThereBeforeThePageScript) {
    ASSERT_FALSE(bridge_.is_null()) << "de testpagina meldde niets";
    EXPECT_EQ(bridge_["bridge_voor_script"], true);
    EXPECT_EQ(bridge_["leden"], json({"object", "object", "object"}));
}

TEST_F(Venster, CommandsAnswerThroughTheBridge) {
    ASSERT_FALSE(bridge_.is_null());
    EXPECT_EQ(bridge_["stop"], json::parse(R"([{"ok":null},{"ok":null}])"));

    const auto& scan = bridge_["scan"];
    ASSERT_TRUE(scan.contains("ok")) << scan;
    // ordered_json keeps the keys as they came in, so the comparison below checks their order as
    // well as their names.
    const auto& samenvatting = scan["ok"]["scorer_uitvoer"];
    std::vector<std::string> sleutels;
    for (const auto& [sleutel, waarde] : samenvatting.items()) sleutels.push_back(sleutel);
    EXPECT_EQ(sleutels, (std::vector<std::string>{"compliance_percentage", "conformiteit_tekst",
                                                  "score_klasse", "hoog", "midden", "laag"}));
    // This resource folder has no attention-point file: the scan still answers, and says why.
    sleutels.clear();
    for (const auto& [sleutel, waarde] : scan["ok"].items()) sleutels.push_back(sleutel);
    EXPECT_EQ(sleutels, (std::vector<std::string>{"scorer_uitvoer", "resultaten", "aandachtspunten",
                                                  "aandachtspunten_fout", "documentcontroles"}));
    EXPECT_TRUE(scan["ok"]["aandachtspunten"].is_null());
    EXPECT_NE(
        scan["ok"]["aandachtspunten_fout"].get<std::string>().find("No such file or directory"),
        std::string::npos);
    EXPECT_EQ(scan["ok"]["documentcontroles"], json::array());

    EXPECT_EQ(bridge_["rapport_voor_scan"]["fout"],
              "VELMO-RAPPORT-007: geen scanresultaten beschikbaar, voer eerst een scan uit");
    // The page's answers are compared in sequence: without scan results the report is refused,
    // with them it answers the path it wrote, which must then hold a PDF header.
    EXPECT_EQ(bridge_["rapport"]["ok"], rapport_pad_.string()) << bridge_["rapport"];
    EXPECT_EQ(lees(rapport_pad_).substr(0, 5), "%PDF-");

    // value() with a default turns a missing "fout" into an empty string, so the check fails with
    // the whole answer printed. Only the start is compared; the reason after it may differ.
    const auto update = bridge_["update"].value("fout", std::string{});
    EXPECT_TRUE(update.starts_with("VELMO-UPDATE-003: manifest ophalen mislukt: "))
        << bridge_["update"];
}

TEST_F(Venster, UnknownNamesAndBadArgumentsAreRefused) {
    ASSERT_FALSE(bridge_.is_null());
    // Near misses of a real command: another case, a trailing space. The answers are matched by
    // index, so this list must keep the order used by the page; the size check keeps the index in
    // range.
    const std::vector<std::string> namen{"bestaat_niet", "Stop_scan", "stop_scan ", "STOP_SCAN",
                                         "42"};
    ASSERT_EQ(bridge_["onbekend"].size(), namen.size());
    for (std::size_t i = 0; i < namen.size(); ++i) {
        EXPECT_EQ(bridge_["onbekend"][i]["fout"], "command " + namen[i] + " not found");
    }
    EXPECT_EQ(bridge_["zonder_sleutel"]["fout"], "aanroep geweigerd: niet van de eigen pagina");
    for (const auto* geval :
         {"scan_zonder_invoer", "scan_zonder_contract", "rapport_zonder_invoer"}) {
        // The message must name both the missing argument and the command it belongs to.
        const auto fout = bridge_[geval].value("fout", std::string{});
        EXPECT_NE(fout.find("invoer"), std::string::npos) << geval << ": " << bridge_[geval];
        EXPECT_NE(fout.find("_command"), std::string::npos) << geval << ": " << bridge_[geval];
    }
}

TEST_F(Venster, HostileRawMessagesGetAClearRefusal) {
    // contains() is false on a null value, so this also catches an AFSCHERMING line that did not
    // arrive.
    ASSERT_TRUE(afscherming_.contains("rauw")) << afscherming_;
    const auto& rauw = afscherming_["rauw"];
    // These cases must get the same refusal as a call without the key, while text that cannot be
    // parsed, below, gets a message of its own.
    for (const auto* geval : {"sleutel_getal", "velden_verkeerd", "lijst"}) {
        EXPECT_EQ(rauw[geval]["fout"], "aanroep geweigerd: niet van de eigen pagina") << geval;
    }
    for (const auto* geval : {"geen_tekst", "geen_json"}) {
        const auto fout = rauw[geval].value("fout", std::string{});
        EXPECT_TRUE(fout.starts_with("aanroep geweigerd: bericht is geen geldige JSON: "))
            << geval << ": " << fout;
    }
    EXPECT_EQ(rauw["diep"]["fout"], "aanroep geweigerd: JSON dieper genest dan 513 niveaus");
}

// The report of the bridge test already has the path, so this one takes the next free name.
TEST_F(Venster, ALoneSurrogateInAnArgumentIsReplaced) {
    ASSERT_FALSE(afscherming_.is_null());
    const auto tweede = rapport_pad_.parent_path() / "rapport (2).pdf";
    EXPECT_EQ(afscherming_["surrogaat"]["ok"], tweede.string()) << afscherming_["surrogaat"];
    EXPECT_EQ(lees(tweede).substr(0, 5), "%PDF-");
    // The first report must still be there next to the second.
    EXPECT_EQ(lees(rapport_pad_).substr(0, 5), "%PDF-");
}

TEST_F(Venster, PageScriptNeverSeesTheKey) {
    ASSERT_FALSE(afscherming_.is_null());
    // The command must still answer here, so the key checks below apply to a bridge that works.
    EXPECT_EQ(afscherming_["na_haken"], json::parse(R"({"ok":null})"));
    for (const auto& gezien : afscherming_["gezien"]) {
        const auto tekst = gezien.get<std::string>();
        EXPECT_EQ(tekst.find("sleutel"), std::string::npos) << tekst;
        EXPECT_FALSE(tekst.starts_with("setter") || tekst.starts_with("getter")) << tekst;
    }
}

TEST_F(Venster, ThePageLoadsNothingFromTheNetwork) {
    ASSERT_FALSE(afscherming_.is_null());
    EXPECT_EQ(afscherming_["fetch"]["fout"], "geblokkeerd");
    EXPECT_EQ(afscherming_["beeld"], "geblokkeerd");
    // An embedded image does load, so the blocked one above is not explained by images failing
    // altogether.
    EXPECT_EQ(afscherming_["data_beeld"], "geladen");
    // Checks the page's own account from the other side: the port it was given must not have seen
    // a connection.
    EXPECT_FALSE(luisterpoort_->iemand_verbonden());
}

TEST_F(Venster, ProgressEventsArriveInOrderBeforeTheAnswer) {
    ASSERT_FALSE(bridge_.is_null());
    json verwacht = json::array();
    // Builds the five expected events, from 1 of 5 up to 5 of 5. Comparing arrays also compares
    // order and count, so a duplicate or missing event fails.
    for (int i = 1; i <= 5; ++i) verwacht.push_back({{"verwerkt", i}, {"totaal", 5}});
    EXPECT_EQ(bridge_["events"], verwacht);
}

TEST_F(Venster, OtherAddressesAndNewWindowsStayOut) {
    // SetUpTestSuite stops reading after AFSCHERMING; this line and the ones for the dialog and
    // the reload are read by the tests themselves, in the order they stand here.
    const auto regel = app_->wacht_op_regel("NAVIGATIE ", ruim);
    ASSERT_TRUE(regel);
    const auto navigatie = json::parse(regel->substr(10));
    EXPECT_EQ(navigatie["adres"], "velmo://app/index.html");
    EXPECT_EQ(navigatie["nieuw_venster"], true);
    EXPECT_EQ(navigatie["bridge"], "object");
}

TEST_F(Venster, FolderDialogCancelAnswersNull) {
    const auto dialoog = venster_id(scherm_->naam(), "Testmap kiezen");
    ASSERT_FALSE(dialoog.empty());
    // No window manager runs on this display, so the key goes to the dialog only after it has been
    // given the input focus directly.
    xdotool(scherm_->naam(), "windowfocus --sync " + dialoog + " key Escape");
    const auto regel = app_->wacht_op_regel("DIALOOG ", ruim);
    ASSERT_TRUE(regel);
    EXPECT_EQ(json::parse(regel->substr(8)), json::parse(R"({"ok":null})"));
}

TEST_F(Venster, AReloadServesThePageAgainWithItsBridgeAndPolicy) {
    const auto regel = app_->wacht_op_regel("HERLADEN ", ruim);
    ASSERT_TRUE(regel);
    EXPECT_EQ(
        json::parse(regel->substr(9)),
        json::parse(
            R"({"bridge_voor_script":true,"stop":{"ok":null},"fetch":{"fout":"geblokkeerd"}})"));
    // Asked again because the reloaded page tried its fetch once more.
    EXPECT_FALSE(luisterpoort_->iemand_verbonden());
}

// Must stay the last test of this fixture, as it ends the process the others share. GoogleTest
// runs them in the order of definition unless told to shuffle.
TEST_F(Venster, ClosingTheWindowEndsTheProcess) {
    sluit_venster(scherm_->naam(), venster_id(scherm_->naam(), titel));
    EXPECT_EQ(app_->wacht_op_einde(ruim), 0);
}

TEST(Applicatie, StartsWithItsPageAndEndsWhenClosed) {
    // Declared before the process, so it is destroyed after it and the application does not lose
    // its display first. The tests below keep the same order.
    Scherm scherm;
    testsupport::Proces app{{VELMO_APP}, omgeving(scherm.naam())};
    const auto id = venster_id(scherm.naam(), titel);
    ASSERT_FALSE(id.empty());
    sluit_venster(scherm.naam(), id);
    EXPECT_EQ(app.wacht_op_einde(ruim), 0);
}

// A ruleset so long that the scan is still running when the window closes.
void schrijf_lange_ruleset(const fs::path& map, int regels) {
    json lijst = json::array();
    // Each rule gets its own id, L-0, L-1 and so on, but is otherwise identical; only the number
    // of rules makes the scan long.
    for (int i = 0; i < regels; ++i) {
        lijst.push_back({{"rule_id", "L-" + std::to_string(i)},
                         {"artikel", "Art. 32"},
                         {"titel", "Regel"},
                         {"check", "voor elk item in dataopslag: encryptie_at_rest == true"},
                         {"scan_modus", "quick_scan"},
                         {"risico_niveau", "laag"},
                         {"boete_categorie", "categorie1"},
                         {"status_bij_falen", "verkeerd"},
                         {"gekoppeld_veld", "dataopslag"}});
    }
    const json meta = {{"ruleset_versie", "1.0.7"},
                       {"gekoppeld_datamodel", "invoercontract"},
                       {"gekoppelde_parameters", "1.3"}};
    std::ofstream{map / velmo::configuratie::ruleset_bestand}
        << json{{"_meta", meta}, {"regels", lijst}}.dump();
    // The map serves as the complete resource folder of the harness, so the parameters must stand
    // beside the ruleset.
    fs::copy_file(fs::path{VELMO_E2E_DIR} / "resources" / velmo::configuratie::parameters_bestand,
                  map / velmo::configuratie::parameters_bestand);
}

TEST(Applicatie, ClosingDuringAScanEndsTheProcessWithoutAnAnswer) {
    Scherm scherm;
    const TijdelijkeMap map;
    schrijf_lange_ruleset(map.pad(), 50000);
    testsupport::Proces app{
        {VELMO_TESTVENSTER, std::string{VELMO_E2E_DIR} + "/sluiten_page.html", map.pad().string()},
        omgeving(scherm.naam())};
    // The first progress line proves that the scan has begun; closing earlier would not test an
    // interrupted scan.
    ASSERT_TRUE(app.wacht_op_regel("VOORTGANG ", ruim));
    sluit_venster(scherm.naam(), venster_id(scherm.naam(), titel));
    EXPECT_EQ(app.wacht_op_einde(ruim), 0);
    // Asked after the process has ended, when nothing new can be printed, so a short wait is
    // enough.
    EXPECT_FALSE(app.wacht_op_regel("SCAN ", 1s))
        << "the scan answered although the window was closed";
}

// The close question is the desktop's own dialog: cancelling it keeps the window, and so does
// saving with a cancelled chooser; "Niet opslaan" closes it.
TEST(Applicatie, UnsavedChangesAskBeforeClosing) {
    Scherm scherm;
    const TijdelijkeMap map;
    auto env = omgeving(scherm.naam());
    // Points the application's data folder at the temporary map, so that the test does not touch
    // the user's own data.
    env["XDG_DATA_HOME"] = map.pad().string();
    testsupport::Proces app{
        {VELMO_TESTVENSTER, std::string{VELMO_E2E_DIR} + "/onbewaard_page.html"}, env};
    ASSERT_TRUE(app.wacht_op_regel("KLAAR", ruim));
    const auto id = venster_id(scherm.naam(), titel);
    ASSERT_FALSE(id.empty());
    const auto druk = [&](const std::string& venster, const std::string& toets) {
        ASSERT_FALSE(venster.empty());
        xdotool(scherm.naam(), "windowfocus --sync " + venster + " key " + toets);
    };
    // Each call sends a new close request to the same window and returns the id of the question it
    // raises, so it only works while the window is still open.
    const auto vraag = [&] {
        sluit_venster(scherm.naam(), id);
        return venster_id(scherm.naam(), "Beoordeling sluiten");
    };
    druk(vraag(), "Escape");
    // The wait has to run out: a process still running after two seconds means the window was
    // kept.
    EXPECT_FALSE(app.wacht_op_einde(2s)) << "cancelled";
    // Alt+o chooses saving in the question, which opens the chooser that the next line cancels.
    druk(vraag(), "alt+o");
    druk(venster_id(scherm.naam(), "Beoordeling opslaan"), "Escape");
    EXPECT_FALSE(app.wacht_op_einde(2s)) << "saving cancelled in the chooser";
    druk(vraag(), "alt+n");
    EXPECT_EQ(app.wacht_op_einde(ruim), 0);
}

TEST(Applicatie, WithoutADisplayExitsWith101) {
    // Neither display variable has a value, so GTK finds nothing to open a window on and the start
    // must fail with a message and exit code instead of hanging.
    testsupport::Proces app{
        {VELMO_APP}, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, true};
    EXPECT_EQ(app.wacht_op_einde(ruim), 101);
    EXPECT_TRUE(app.lees_stderr().starts_with("Applicatie starten mislukt: ")) << app.lees_stderr();
}

}  // namespace
