#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace scan_engine_qs {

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

}  // namespace scan_engine_qs
