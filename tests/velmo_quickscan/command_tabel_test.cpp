/*
 * Commands are called by name through roep_command_aan, and the tests check what comes back: a
 * value, an error or nothing yet. The fixture's environment runs main-thread work on the spot, so
 * a test can read the answer straight after the call. What a command leaves behind, such as the
 * stop flag, is read from the session that the fixture shares with it. The last test builds its
 * own environment with a queue, because there the thread that answers is itself what is tested.
 */
#include "velmo_quickscan/commands/command_tabel.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "beoordeling/beoordelingsbestand.hpp"
#include "hulp.hpp"
#include "support/verschil.hpp"
#include "test_app_handle.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"
#include "velmo_quickscan/commands/tussenstand_command.hpp"

namespace velmo_quickscan {
namespace {

// Commands registered and called as the window does, without a window: answers are caught
// here, and work meant for the main thread runs at once.
class CommandTabel : public ::testing::Test {
  protected:
    // An empty outer optional means that no answer had arrived when roep_command_aan returned.
    // That is not the same as an error, which sits one level deeper, inside the CommandAntwoord.
    std::optional<CommandAntwoord> roep(std::string_view naam, const nlohmann::json& argumenten) {
        std::optional<CommandAntwoord> antwoord;
        roep_command_aan(omgeving_, naam, argumenten,
                         [&](CommandAntwoord uitkomst) { antwoord = std::move(uitkomst); });
        return antwoord;
    }

    test::TestAppHandle app_{std::unexpected(std::string("geen resource folder"))};
    ScanSessie sessie_;
    util::TaakPool pool_;
    // The desktop's viewer stands in as a list of what it was asked to open.
    std::vector<std::filesystem::path> geopend_;
    std::expected<void, std::string> opener_antwoord_;
    // The answer for a folder: the file manager.
    std::expected<void, std::string> map_antwoord_;
    // Keep this below the members it is built from: members are initialised in order of
    // declaration.
    CommandOmgeving omgeving_{app_, sessie_, pool_, [](std::function<void()> taak) { taak(); },
                              [this](const std::filesystem::path& pad) {
                                  // Noted before the answer is chosen, so attempts that fail are
                                  // in the list as well.
                                  geopend_.push_back(pad);
                                  return std::filesystem::is_directory(pad) ? map_antwoord_
                                                                            : opener_antwoord_;
                              }};
};

// A set would swallow a double name, so the result of emplace is checked for each entry.
std::set<std::string, std::less<>> namen_in_tabel() {
    std::set<std::string, std::less<>> namen;
    for (const auto& command : commands()) {
        EXPECT_TRUE(namen.emplace(command.naam).second) << "twice: " << command.naam;
    }
    return namen;
}

TEST_F(CommandTabel, HoldsEveryCommandOnce) {
    EXPECT_TRUE(testsupport::zelfde_namen(
        "the command table", namen_in_tabel(), "the names this test expects",
        {std::string(scan_command_naam), std::string(stop_scan_naam),
         std::string(rapport_command_naam), std::string(controleer_update_naam),
         std::string(open_rapport_naam), std::string(bewaar_beoordeling_naam),
         std::string(open_beoordeling_naam), std::string(nieuwe_beoordeling_naam),
         std::string(bewaar_tussenstand_naam), std::string(lees_tussenstand_naam),
         std::string(bewaar_register_naam), std::string(controleer_rapportmap_naam)}));
}

TEST_F(CommandTabel, UnknownNameIsAnsweredWithNotFound) {
    const auto antwoord = roep("bestaat_niet", nullptr);
    ASSERT_TRUE(antwoord.has_value());
    ASSERT_FALSE(antwoord->has_value());
    EXPECT_EQ(antwoord->error(), (CommandFout{CommandFoutSoort::OnbekendCommand, "bestaat_niet"}));
    EXPECT_EQ(tekstvorm(antwoord->error()), "command bestaat_niet not found");
}

TEST_F(CommandTabel, BadArgumentsAreAnsweredBeforeAnythingRuns) {
    for (const auto naam : {scan_command_naam, rapport_command_naam}) {
        const auto antwoord = roep(naam, nullptr);
        ASSERT_TRUE(antwoord.has_value()) << naam;
        ASSERT_FALSE(antwoord->has_value()) << naam;
        EXPECT_EQ(tekstvorm(antwoord->error()),
                  "ongeldig argument 'invoer' voor command '" + std::string(naam) + "': ontbreekt");
    }
    EXPECT_TRUE(app_.events().empty());
}

TEST_F(CommandTabel, StopScanSetsTheStopFlagAndAnswersNull) {
    const auto antwoord = roep(stop_scan_naam, nullptr);
    ASSERT_TRUE(antwoord.has_value());
    EXPECT_EQ(*antwoord, CommandAntwoord{nlohmann::ordered_json(nullptr)});
    EXPECT_TRUE(sessie_.stop_verzocht.load());
}

// open_rapport takes no path from the page: it opens the session's last report or says why not.
TEST_F(CommandTabel, OpenRapportOpensOnlyTheLastReportWritten) {
    const test::TijdelijkeMap map;
    // Folds the three outcomes into one string. A value is dumped as JSON and keeps its quotes, so
    // a successful "rapport" cannot be confused with the text of an error.
    const auto tekst_van = [](const std::optional<CommandAntwoord>& antwoord) {
        if (!antwoord) return std::string("geen antwoord");
        return *antwoord ? antwoord->value().dump() : tekstvorm(antwoord->error());
    };

    EXPECT_EQ(tekst_van(roep(open_rapport_naam, nullptr)),
              "Rapport openen mislukt: er is in deze sessie nog geen rapport gemaakt");

    const auto rapport = map / "rapport (2).pdf";
    // The slot is filled before the file exists, which gives the case of a report that is
    // remembered but no longer there.
    sessie_.laatste_rapport.zet(rapport);
    EXPECT_EQ(tekst_van(roep(open_rapport_naam, nullptr)),
              "Rapport openen mislukt: het rapport " + rapport.string() + " bestaat niet meer");
    EXPECT_TRUE(geopend_.empty());

    test::schrijf_tekst(rapport, "%PDF-");
    // Arguments, a path among them, change nothing.
    EXPECT_EQ(tekst_van(roep(open_rapport_naam, {{"pad", "/etc/passwd"}})), "\"rapport\"");
    EXPECT_EQ(geopend_, std::vector<std::filesystem::path>{rapport});

    // Without a PDF viewer the folder is opened; without a file manager either, the user is told
    // in words where the report is.
    opener_antwoord_ =
        std::unexpected(std::string("No application is registered as handling this file"));
    EXPECT_EQ(tekst_van(roep(open_rapport_naam, nullptr)), "\"map\"");
    // One entry from the successful call, then two from this one: the report that failed to open
    // and its folder.
    EXPECT_EQ(geopend_, (std::vector<std::filesystem::path>{rapport, rapport, map.pad()}));
    map_antwoord_ = opener_antwoord_;
    EXPECT_EQ(tekst_van(roep(open_rapport_naam, nullptr)),
              "Rapport openen mislukt: er is geen programma om het rapport of de map te openen; je "
              "vindt het rapport in " +
                  rapport.string());

    // An exception inside wijzig reaches the caller and leaves the slot failed, so the next read
    // is an error instead of the old path.
    EXPECT_THROW(
        sessie_.laatste_rapport.wijzig([](auto&) { throw std::runtime_error("afgebroken"); }),
        std::runtime_error);
    EXPECT_EQ(tekst_van(roep(open_rapport_naam, nullptr)),
              "VELMO-RAPPORT-006: state vergrendeling mislukt");
    // 1 + 2 + 2: the call on the failed slot opened nothing.
    EXPECT_EQ(geopend_.size(), 5u);
}

// The window's thread hands the copy in progress over as text: it is read and written on the
// copy writer, and answered only through the main thread's queue, bad arguments included.
TEST_F(CommandTabel, TheCopyInProgressIsWrittenOnTheCopyWriterAndAnsweredOnTheMainThread) {
    const TijdelijkeMap map;
    // tussenstand_pad() is asked without arguments further on, so the environment decides where
    // the copy lands: in this temporary folder, not in the data folder of whoever runs the test.
    setenv("XDG_DATA_HOME", map.pad().c_str(), 1);
    std::mutex mutex;
    std::condition_variable gekomen;
    // Tasks for the main thread, pushed by the writer's thread and taken by this one, so every
    // access holds the mutex.
    std::vector<std::function<void()>> hoofdthread;
    // Declared after the mutex, the condition variable and the queue, so it is destroyed before
    // them; its work uses all three.
    KopieSchrijver schrijver;
    CommandOmgeving omgeving{app_,
                             sessie_,
                             pool_,
                             [&](std::function<void()> taak) {
                                 const std::scoped_lock slot(mutex);
                                 hoofdthread.push_back(std::move(taak));
                                 gekomen.notify_all();
                             },
                             {},
                             {},
                             &schrijver};
    // Plays one turn of the window: hands over the text, waits until a task is queued, then runs
    // that task here, as the main thread would. The task fills in the answer, so it is set once
    // taak() has returned.
    const auto roep_als_venster = [&](std::string tekst) {
        std::optional<CommandAntwoord> antwoord;
        roep_command_aan(omgeving, bewaar_tussenstand_naam, std::move(tekst),
                         [&](CommandAntwoord uitkomst) { antwoord = std::move(uitkomst); });
        EXPECT_FALSE(antwoord.has_value()) << "answered on the calling thread";
        std::unique_lock slot(mutex);
        // The predicate covers a task that was queued before the wait began, as well as a wake-up
        // without one.
        gekomen.wait(slot, [&] { return !hoofdthread.empty(); });
        auto taak = std::move(hoofdthread.front());
        hoofdthread.erase(hoofdthread.begin());
        // Released before the task runs: the queueing function locks the same mutex, so a task
        // that queued more work would otherwise block on itself.
        slot.unlock();
        taak();
        return antwoord;
    };

    const nlohmann::json staat = {{"stap", "organisatie"},
                                  {"antwoorden", nlohmann::json::object()}};
    const auto bewaard = roep_als_venster(nlohmann::json{
        {"invoer", {{"paginastatus", staat}, {"invoercontract", nlohmann::json::object()}}}}
                                              .dump());
    ASSERT_TRUE(bewaard.has_value());
    EXPECT_EQ(*bewaard, CommandAntwoord{nlohmann::ordered_json(nullptr)});
    // The file is read back right away, so it must be complete before the answer is queued.
    const auto kopie = lees_beoordelingsbestand(tussenstand_pad().value());
    ASSERT_TRUE(kopie) << kopie.error();
    EXPECT_EQ(kopie->paginastatus, staat);

    const auto fout = roep_als_venster("{\"invoer\": [");
    ASSERT_TRUE(fout.has_value());
    ASSERT_FALSE(fout->has_value());
    EXPECT_EQ(fout->error().soort, CommandFoutSoort::OngeldigArgument);
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace velmo_quickscan
