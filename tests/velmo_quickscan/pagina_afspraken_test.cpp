// The page and the backend share the command names, which live in the header the command table
// reads and reach the page as a generated constant. These tests fail when the page strays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/verschil.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"

namespace velmo_quickscan {
namespace {

using testsupport::Namen;

std::string lees(const std::filesystem::path& pad) {
    std::ifstream bestand(pad, std::ios::binary);
    EXPECT_TRUE(bestand) << pad;
    return {std::istreambuf_iterator<char>(bestand), {}};
}

Namen alle_treffers(const std::string& tekst, const std::regex& patroon) {
    Namen namen;
    for (auto it = std::sregex_iterator(tekst.begin(), tekst.end(), patroon);
         it != std::sregex_iterator(); ++it) {
        namen.insert((*it)[1].str());
    }
    return namen;
}

const std::string pagina = lees(VELMO_UI_PAGE);

// The page's COMMANDS is generated from the names the table holds; the page calls commands only
// through it, so a misspelt key would be an undefined name at run time.
TEST(PaginaAfspraken, ThePageCallsOnlyTheTablesCommandsAndSpellsNone) {
    const std::regex constante(R"(const COMMANDS = Object\.freeze\(\{([\s\S]*?)\}\);)");
    std::smatch gevonden;
    ASSERT_TRUE(std::regex_search(pagina, gevonden, constante));
    const auto blok = gevonden[1].str();
    const auto sleutels = alle_treffers(blok, std::regex(R"re(([a-z_]+): ")re"));
    const auto op_pagina = alle_treffers(blok, std::regex(R"re(: "([a-z_]+)")re"));
    Namen in_tabel;
    for (const auto& command : commands()) {
        in_tabel.emplace(command.naam);
    }
    EXPECT_TRUE(
        testsupport::zelfde_namen("the page's COMMANDS", op_pagina, "the command table", in_tabel));

    const auto gebruikt = alle_treffers(pagina, std::regex(R"re(COMMANDS\.([A-Za-z0-9_]+))re"));
    ASSERT_FALSE(gebruikt.empty());
    EXPECT_TRUE(testsupport::alle_in("the page's uses", gebruikt, "COMMANDS", sleutels));
    EXPECT_TRUE(alle_treffers(pagina, std::regex(R"re(invoke\(\s*(["'`][^"'`]*))re")).empty());
}

}  // namespace
}  // namespace velmo_quickscan
