// The timing log and the report write under failing system calls (VELMO_STORING, see
// support/storing.cpp): whatever fails, nothing is half written and nothing is left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "hulp.hpp"
#include "test_app_handle.hpp"
#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"

namespace velmo_quickscan {
namespace {

using nlohmann::json;
using test::TestAppHandle;
using test::TijdelijkeMap;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Sets the fault for the lifetime of the object.
class Storing {
  public:
    explicit Storing(const std::string& waarde) { setenv("VELMO_STORING", waarde.c_str(), 1); }
    ~Storing() { unsetenv("VELMO_STORING"); }
    Storing(const Storing&) = delete;
    Storing& operator=(const Storing&) = delete;
};

std::vector<std::string> namen_in(const std::filesystem::path& map) {
    std::vector<std::string> namen;
    for (const auto& item : std::filesystem::directory_iterator(map)) {
        namen.push_back(item.path().filename().string());
    }
    std::ranges::sort(namen);
    return namen;
}

class OnderStoring : public ::testing::Test {
  protected:
    void SetUp() override {
        test::schrijf_resources(resources.pad(), json::array({test::veldregel("R1")}));
        ASSERT_TRUE(
            voer_scan_uit_command(app, sessie, ScanCommandInvoer{{{"a", "b"}}}).has_value());
        std::filesystem::create_directories(log.parent_path());
    }

    // The answer and what went to standard error.
    std::pair<CommandUitkomst<std::string>, std::string> rapport() {
        ::testing::internal::CaptureStderr();
        auto antwoord = genereer_rapport_command(
            app, sessie, {"Bakkerij", "12345678", doel.string(), "QS-1", "quick_scan"}, log);
        return {std::move(antwoord), ::testing::internal::GetCapturedStderr()};
    }

    TijdelijkeMap resources;
    TijdelijkeMap uit;
    TestAppHandle app{resources.pad()};
    ScanSessie sessie;
    std::filesystem::path doel = uit / "rapporten" / "rapport.pdf";
    std::filesystem::path log = uit / "benchmark_testdata" / "benchmark_log.jsonl";
};

TEST_F(OnderStoring, TheTimingLogLineIsAllOrNothing) {
    const std::string voor = "{\"oud\":1}\n";
    test::schrijf_tekst(log, voor);
    for (const char* storing : {"write:ENOSPC", "write:EIO", "write:kort", "write:EDQUOT",
                                "fdatasync:EIO", "close:EIO"}) {
        const Storing actief(std::string(storing) + ":benchmark_log.jsonl");
        const auto [antwoord, fout] = rapport();
        // The report itself is never the price of a log that cannot be written.
        EXPECT_EQ(antwoord.value_or(""), doel.string()) << storing;
        std::filesystem::remove(doel);
        EXPECT_THAT(fout, HasSubstr("VELMO-BENCHMARK-001: benchmarklogregel schrijven mislukt: " +
                                    log.string() + ": "))
            << storing;
        EXPECT_EQ(test::lees_tekst(log), voor) << storing;
    }
    ASSERT_TRUE(rapport().first.has_value());
    const auto tekst = test::lees_tekst(log);
    ASSERT_THAT(tekst, StartsWith(voor));
    EXPECT_EQ(std::ranges::count(tekst, '\n'), 2);
    EXPECT_EQ(json::parse(tekst.substr(voor.size())).size(), 9u);
}

TEST_F(OnderStoring, AFailedReportWriteKeepsThePreviousReportAndLeavesNothing) {
    ASSERT_TRUE(rapport().first.has_value());
    const auto vorig = test::lees_tekst(doel);
    ASSERT_THAT(vorig, StartsWith("%PDF-"));
    for (const char* storing :
         {"write:ENOSPC:.vq-", "write:EIO:.vq-", "fsync:EIO:.vq-", "close:EIO:.vq-"}) {
        const Storing actief(storing);
        const auto [antwoord, fout] = rapport();
        ASSERT_FALSE(antwoord.has_value()) << storing;
        EXPECT_THAT(
            tekstvorm(antwoord.error()),
            StartsWith("VELMO-RAPPORT-005: schrijven naar schijf mislukt: " + doel.string() + ": "))
            << storing;
        EXPECT_EQ(test::lees_tekst(doel), vorig) << storing;
        EXPECT_EQ(namen_in(doel.parent_path()), std::vector<std::string>{"rapport.pdf"}) << storing;
    }
    // A new folder made for a write that failed is gone again.
    doel = uit / "nieuw" / "diep" / "rapport.pdf";
    const Storing actief("write:ENOSPC:.vq-");
    EXPECT_FALSE(rapport().first.has_value());
    EXPECT_FALSE(std::filesystem::exists(uit / "nieuw"));
}

// A real full disk: a small tmpfs in a mount namespace of this process only (needs the right
// to mount; skipped without it).
TEST_F(OnderStoring, AFullDiskLeavesTheTimingLogAsItWas) {
    const auto klein = uit / "klein";
    std::filesystem::create_directory(klein);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", klein.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "no right to mount a tmpfs here";
    }
    log = klein / "benchmark_log.jsonl";
    // A few bytes short of a full page, so the line needs a page the disk no longer has and is
    // cut short after its first bytes.
    const std::string voor = "{\"oud\":\"" + std::string(4090 - 11, 'x') + "\"}\n";
    test::schrijf_tekst(log, voor);
    // Fill the rest of the disk to the last byte.
    const auto vulling = klein / "vulling";
    {
        std::ofstream vul(vulling, std::ios::binary);
        const std::string blok(512, 'v');
        while (vul.write(blok.data(), blok.size())) {
        }
    }
    for (std::size_t byte = 1; byte <= 512; byte *= 2) {
        std::ofstream(vulling, std::ios::binary | std::ios::app) << std::string(byte, 'v');
    }
    const auto [antwoord, fout] = rapport();
    EXPECT_EQ(antwoord.value_or(""), doel.string());
    EXPECT_THAT(fout, HasSubstr(log.string() + ": No space left on device"));
    EXPECT_EQ(test::lees_tekst(log), voor);

    std::filesystem::remove(vulling);
    ASSERT_TRUE(rapport().first.has_value());
    const auto tekst = test::lees_tekst(log);
    EXPECT_EQ(std::ranges::count(tekst, '\n'), 2);
    EXPECT_EQ(json::parse(tekst.substr(voor.size())).size(), 9u);
    ::umount2(klein.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace velmo_quickscan
