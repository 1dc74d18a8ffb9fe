#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Reading and writing whole files with errors as values; no other part of the program
// opens a file itself.
namespace util {

inline constexpr std::size_t blokgrootte = 65536;

// Opens the file read-only and hands its bytes on in blocks of at most 64 KiB through one
// fixed buffer, so memory does not grow with the file. The error is the path, ": " and the
// system's reason; the file is closed in every case.
std::expected<void, std::string> lees_in_blokken(
    const std::filesystem::path& pad, const std::function<void(std::span<const char>)>& verwerk);

// The whole file as bytes, errors as above.
std::expected<std::string, std::string> lees_bestand(const std::filesystem::path& pad);

// The path, ": " and the system's text for an error number.
std::string padfout(const std::filesystem::path& pad, int foutnummer);

enum class Schrijfwijze { Vervangen, Toevoegen };

// Creates the file (permission bits 0666 less the umask); Vervangen truncates an existing
// one, Toevoegen appends after its content. The error is the path, ": " and the system's reason.
std::expected<void, std::string> schrijf_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud, Schrijfwijze wijze);

}  // namespace util
