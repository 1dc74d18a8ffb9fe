#pragma once

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/contract_aanvullen.hpp"
#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"
#include "util/moment.hpp"

namespace testsupport {

// The fixture completed from the question table, as the page sends it.
inline nlohmann::json lees_fixture(const std::string& naam) {
    return volledig_contract(
        nlohmann::json::parse(lees_alles(std::filesystem::path{VELMO_TEST_FIXTURES} / naam)));
}

// The completed fixture as it is, in a file to hand to the CLI.
inline std::filesystem::path schrijf_fixture(const TijdelijkeMap& map, const std::string& naam) {
    return map.schrijf(naam, lees_fixture(naam).dump());
}

// The contract as the page sends it, with a recent date for the record of processing (the
// window ends at the moment of the scan) and the document paths made absolute.
inline std::string schrijf_contract(const TijdelijkeMap& map, const std::string& fixture) {
    auto contract = lees_fixture(fixture);
    if (fixture != "contract_midden.json") {
        contract["organisatorisch"]["verwerkingsregister_laatst_bijgewerkt"] =
            util::schrijf_rfc3339_utc(
                *util::maanden_eerder(util::moment_van(std::chrono::system_clock::now()), 1));
    }
    for (auto& document : contract["scan_configuratie"]["deep_dive_documenten"]) {
        document["bestandspad"] =
            std::string{VELMO_TEST_FIXTURES} + "/" + document["bestandspad"].get<std::string>();
    }
    return map.schrijf(fixture, contract.dump()).string();
}

}  // namespace testsupport
