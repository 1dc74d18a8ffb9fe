#pragma once

#include <expected>
#include <string_view>

#include "cli/subcommandos.hpp"
#include "scan_engine_qs/engine.hpp"

// The scan as `scan` and `rapport` both run it. On failure the user has been told on
// standard error and the error is the exit status.
namespace cli {

// Reads the scan options and INVOER and finds the files: the engine's whole input. Messages
// name `subcommando`; usage errors repeat `gebruik`.
std::expected<scan_engine_qs::EngineInvoer, int> bereid_scan_voor(std::string_view subcommando,
                                                                  std::string_view gebruik,
                                                                  Argumenten argumenten);

// An engine error is printed as its text form, on one line.
std::expected<scan_engine_qs::EngineUitvoer, int> draai_scan(scan_engine_qs::EngineInvoer invoer);

}  // namespace cli
