// The CLI killed (SIGKILL) at each step of a report write, again and again: the previous report
// always survives whole and the leftovers of one kill are gone after the next write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli/contracten.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"

namespace {

using testsupport::lees_alles;
using testsupport::shell;

const std::string cli = VELMO_BIN_DIR "/velmo_quickscan_cli";

long tijdelijke_bestanden(const std::filesystem::path& map) {
    return std::ranges::count_if(std::filesystem::directory_iterator(map), [](const auto& item) {
        return item.path().filename().string().starts_with(".vq-");
    });
}

bool pdf_heel(const std::filesystem::path& pdf) {
    return shell("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").code == 0;
}

TEST(RapportGedood, ThePreviousReportSurvivesEveryKillAndLeftoversGoNextTime) {
    const TijdelijkeMap map;
    const auto doel = map / "rapport.pdf";
    const auto contract = testsupport::schrijf_fixture(map, "contract_goed.json");
    const std::string opdracht =
        cli + " rapport --pdf '" + doel.string() + "' '" + contract.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(shell(opdracht).code, 0);
    ASSERT_TRUE(pdf_heel(doel));
    const auto vorig = lees_alles(doel);
    const auto inode = [&doel] {
        struct stat gegevens{};
        ::stat(doel.c_str(), &gegevens);
        return gegevens.st_ino;
    };
    const auto vorig_bestand = inode();

    const char* momenten[] = {"write:dood:.vq-", "fsync:dood:.vq-", "close:dood:.vq-",
                              "renameat:dood:rapport.pdf"};
    for (int ronde = 0; ronde < 5; ++ronde) {
        for (const char* moment : momenten) {
            const auto afloop = shell("VELMO_STORING=" + std::string(moment) +
                                      " LD_PRELOAD=" VELMO_STORING_BIB " " + opdracht);
            EXPECT_NE(afloop.code, 0) << moment;
            EXPECT_EQ(lees_alles(doel), vorig) << moment;
            EXPECT_TRUE(pdf_heel(doel)) << moment;
            EXPECT_LE(tijdelijke_bestanden(map.pad()), 1) << moment;
        }
    }
    ASSERT_EQ(shell(opdracht).code, 0);
    EXPECT_TRUE(pdf_heel(doel));
    // Replaced by a new file (two reports of the same minute may be byte for byte the same).
    EXPECT_NE(inode(), vorig_bestand);
    EXPECT_EQ(tijdelijke_bestanden(map.pad()), 0);
}

}  // namespace
