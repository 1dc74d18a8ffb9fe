#include "velmo_quickscan/commands/command_tabel.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "test_app_handle.hpp"
#include "velmo_quickscan/commands/command_namen.hpp"

namespace velmo_quickscan {
namespace {

// Commands registered and called as the window does, without a window: answers are caught
// here, and work meant for the main thread runs at once.
class CommandTabel : public ::testing::Test {
  protected:
    std::optional<CommandAntwoord> roep(std::string_view naam, const nlohmann::json& argumenten) {
        std::optional<CommandAntwoord> antwoord;
        roep_command_aan(omgeving_, naam, argumenten,
                         [&](CommandAntwoord uitkomst) { antwoord = std::move(uitkomst); });
        return antwoord;
    }

    test::TestAppHandle app_{std::unexpected(std::string("geen resource folder"))};
    ScanSessie sessie_;
    util::TaakPool pool_;
    CommandOmgeving omgeving_{app_, sessie_, pool_, [](std::function<void()> taak) { taak(); }};
};

std::set<std::string, std::less<>> namen_in_tabel() {
    std::set<std::string, std::less<>> namen;
    for (const auto& command : commands()) {
        EXPECT_TRUE(namen.emplace(command.naam).second) << "twice: " << command.naam;
    }
    return namen;
}

TEST_F(CommandTabel, HoldsEveryCommandOnce) {
    EXPECT_EQ(namen_in_tabel(),
              (std::set<std::string, std::less<>>{
                  std::string(scan_command_naam), std::string(stop_scan_naam),
                  std::string(rapport_command_naam), std::string(controleer_update_naam)}));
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

}  // namespace
}  // namespace velmo_quickscan
