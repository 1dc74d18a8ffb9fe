#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace velmo_quickscan {

struct Ophaalfout {
    std::string tekst;
    // The final server answered with a status line: what failed is reading the body.
    bool antwoord_begonnen = false;
};

// The body at `url`, fetched over HTTPS only (redirects too) with the peer and host checked,
// at most `max_bytes` long. With `ca_bundel` (a PEM bundle) only its roots are trusted, else
// the system's. Lives in `https_module` (modules.hpp).
std::expected<std::string, Ophaalfout> haal_https(
    const std::string& url, const std::optional<std::filesystem::path>& ca_bundel,
    std::size_t max_bytes);

}  // namespace velmo_quickscan
