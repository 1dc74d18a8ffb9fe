#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/aandachtspunten.hpp"
#include "scan_engine_qs/engine.hpp"
#include "subcommands.hpp"

// The scan as `scan` and `rapport` both run it. On failure the user has been told on
// standard error and the error is the exit status.
namespace cli {

// Reads the scan options and INVOER and finds the files: the engine's whole input. Messages
// name `subcommand`; usage errors repeat `gebruik`.
std::expected<scan_engine_qs::EngineInvoer, int> bereid_scan_voor(std::string_view subcommand,
                                                                  std::string_view gebruik,
                                                                  Argumenten argumenten);

// An engine error is printed as its text form, on one line.
std::expected<scan_engine_qs::EngineUitvoer, int> draai_scan(scan_engine_qs::EngineInvoer invoer);

using AandachtspuntenUitkomst = std::expected<scan_engine_qs::AandachtspuntenOordeel, std::string>;

// The installed attention points judged for the contract, or why they cannot be determined.
AandachtspuntenUitkomst aandachtspunten_voor(const nlohmann::json& contract);

// A points file that cannot be used never fails the command: the reason goes to standard error
// on one line, naming `subcommand`, and there are no points.
void meld_als_onbepaald(std::string_view subcommand, const AandachtspuntenUitkomst& punten);

}  // namespace cli
