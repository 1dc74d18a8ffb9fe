#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "beoordeling/oordeel.hpp"
#include "subcommands.hpp"

// The scan as `scan` and `rapport` both run it. On failure the user has been told on
// standard error and the error is the exit status.
namespace cli {

// Reads the scan options and INVOER and finds the files: the judgement's whole input. The
// installed attention points belong to the installed ruleset: with --ruleset they are judged only
// when --aandachtspunten names a file, and "--aandachtspunten none" leaves them out. Messages name
// `subcommand`; usage errors repeat `gebruik`.
std::expected<velmo_quickscan::OordeelInvoer, int> bereid_scan_voor(std::string_view subcommand,
                                                                    std::string_view gebruik,
                                                                    Argumenten argumenten);

// An engine error is printed as its text form, on one line. A points file that cannot be used
// never fails the command: the reason goes to standard error on one line, naming `subcommand`,
// and there are no points.
std::expected<velmo_quickscan::ScanOordeel, int> draai_scan(std::string_view subcommand,
                                                            velmo_quickscan::OordeelInvoer invoer);

}  // namespace cli
