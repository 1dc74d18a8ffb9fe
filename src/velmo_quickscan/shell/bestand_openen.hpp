#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmo_quickscan::shell {

// Hands the file to the desktop's default program for its type (as a file:// address) and
// returns at once; the error is GLib's reason.
std::expected<void, std::string> open_met_standaardprogramma(const std::filesystem::path& pad);

}  // namespace velmo_quickscan::shell
