#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "velmo_quickscan/scan_sessie.hpp"

namespace velmo_quickscan {

// The fixed log file: /home/<account>/benchmark_testdata/benchmark_log.jsonl, the account
// being set at build time.
std::filesystem::path benchmark_log_pad();

// Appends one timing line for the stored scan and this report, all or nothing
// (util::voeg_regel_toe). Without a complete stored scan it writes nothing and succeeds; only
// opening or writing the log can fail.
std::expected<void, std::string> schrijf_benchmark_log(const ScanSessie& sessie,
                                                       Meetpunt rapport_start,
                                                       Meetpunt rapport_eind,
                                                       const std::filesystem::path& log_pad);

}  // namespace velmo_quickscan
