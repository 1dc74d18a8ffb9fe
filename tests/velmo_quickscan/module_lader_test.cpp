/*
 * Checks modules that are loaded at run time: that each gives the function its caller asks for,
 * that a missing one is reported as an error naming the file, and that the program itself does not
 * link to their libraries. The last check reads the built program with readelf, so it needs that
 * tool and the path in VELMO_APP.
 */
#include "velmo_quickscan/module_lader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/proces.hpp"
#include "velmo_quickscan/modules.hpp"

namespace {

using velmo_quickscan::module_functie;

TEST(ModuleLader, EachModuleOffersTheFunctionItsCallerExpects) {
    const auto rapport = module_functie(velmo_quickscan::rapport_module);
    const auto register_xlsx = module_functie(velmo_quickscan::register_module);
    const auto https = module_functie(velmo_quickscan::https_module);
    ASSERT_TRUE(rapport) << rapport.error();
    ASSERT_TRUE(register_xlsx) << register_xlsx.error();
    ASSERT_TRUE(https) << https.error();
    EXPECT_NE(*rapport, nullptr);
    EXPECT_NE(*register_xlsx, nullptr);
    EXPECT_NE(*https, nullptr);
    // Asked again, the loaded module answers with the same function.
    EXPECT_EQ(*module_functie(velmo_quickscan::rapport_module), *rapport);
}

TEST(ModuleLader, AMissingModuleIsAnErrorThatNamesItsFile) {
    const auto ontbreekt = module_functie(velmo_quickscan::Module<void()>{"velmo_bestaat_niet"});
    ASSERT_FALSE(ontbreekt);
    // The expected path is built from a program path in VELMO_BIN_DIR and normalised below,
    // because the error is searched for the path in that form.
    const auto bestand =
        velmo_quickscan::module_map_bij(std::string{VELMO_BIN_DIR} + "/programma") /
        "velmo_bestaat_niet.so";
    EXPECT_TRUE(ontbreekt.error().starts_with("onderdeel velmo_bestaat_niet laden mislukt: "))
        << ontbreekt.error();
    EXPECT_NE(ontbreekt.error().find(bestand.lexically_normal().string()), std::string::npos)
        << ontbreekt.error();
}

// The window starts without what its modules bring: a direct call into one of these libraries
// would load it again at every start.
TEST(ModuleLader, TheWindowsProgramNeedsNoneOfTheModulesLibraries) {
    const auto uitkomst = testsupport::shell(std::string{"readelf -d "} + VELMO_APP);
    ASSERT_EQ(uitkomst.code, 0) << uitkomst.uitvoer;
    std::vector<std::string> nodig;
    std::istringstream regels{uitkomst.uitvoer};
    for (std::string regel; std::getline(regels, regel);) {
        const auto begin = regel.find("(NEEDED)");
        if (begin == std::string::npos) continue;
        const auto open = regel.find('[', begin);
        // Takes the name between the brackets: a line ending in [libcurl.so.4] gives libcurl.so.4.
        nodig.push_back(regel.substr(open + 1, regel.find(']', open) - open - 1));
    }
    // Proves that the list was really read; with an empty list the loops below would pass without
    // checking anything.
    ASSERT_TRUE(std::ranges::any_of(nodig, [](const auto& b) {
        return b.starts_with("libwebkit");
    })) << uitkomst.uitvoer;
    for (const auto* zwaar :
         {"libhpdf", "libqpdf", "libharfbuzz-subset", "libxlsxwriter", "libcurl"}) {
        for (const auto& bibliotheek : nodig) {
            // Compared by prefix, so the version after the name does not matter.
            EXPECT_FALSE(bibliotheek.starts_with(zwaar)) << bibliotheek;
        }
    }
}

}  // namespace
