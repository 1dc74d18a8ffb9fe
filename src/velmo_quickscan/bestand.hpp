#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmo_quickscan {

enum class Schrijfwijze { Vervangen, Toevoegen };

// Creates the file (permission bits 0666 less the umask); Vervangen truncates an existing
// one, Toevoegen appends after its content. The error is the path, ": " and the system's reason.
std::expected<void, std::string> schrijf_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud, Schrijfwijze wijze);

}  // namespace velmo_quickscan
