// The page and the backend share facts that live in two languages: the command names and the
// document types. These tests fail when one side changes without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "scan_engine_qs/ruleset.hpp"
#include "support/verschil.hpp"
#include "velmo/configuratie.hpp"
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

TEST(PaginaAfspraken, EveryCommandThePageCallsIsInTheTable) {
    const auto aangeroepen =
        alle_treffers(pagina, std::regex(R"re(invoke\(\s*["']([A-Za-z0-9_]+)["'])re"));
    ASSERT_FALSE(aangeroepen.empty());
    Namen in_tabel;
    for (const auto& command : commands()) {
        in_tabel.emplace(command.naam);
    }
    EXPECT_TRUE(
        testsupport::alle_in("the page's calls", aangeroepen, "the command table", in_tabel));
}

TEST(PaginaAfspraken, ThePageOffersEveryDocumentTypeTheRulesetAsksForAndOverig) {
    const std::regex lijst(R"(const DOCUMENT_TYPES = \[([\s\S]*?)\n\];)");
    std::smatch gevonden;
    ASSERT_TRUE(std::regex_search(pagina, gevonden, lijst));
    auto op_pagina = alle_treffers(gevonden[1].str(), std::regex(R"re(\[\s*"([a-z_]+)")re"));

    const auto ruleset = scan_engine_qs::laad_ruleset(
        std::filesystem::path(VELMO_BUILD_RESOURCE_DIR) / velmo::configuratie::ruleset_bestand);
    ASSERT_TRUE(ruleset.has_value()) << scan_engine_qs::tekstvorm(ruleset.error());
    Namen vereist;
    for (const auto& regel : ruleset->regels) {
        if (regel.vereist_document_type) {
            vereist.insert(*regel.vereist_document_type);
        }
    }
    ASSERT_FALSE(vereist.empty());
    // "overig" is the page's choice for a document no rule asks for; the page may offer more
    // contract types than the ruleset asks for, but never miss one it asks for.
    EXPECT_TRUE(op_pagina.contains("overig"));
    EXPECT_TRUE(testsupport::alle_in("the ruleset's document types", vereist,
                                     "the page's DOCUMENT_TYPES", op_pagina));
}

}  // namespace
}  // namespace velmo_quickscan
