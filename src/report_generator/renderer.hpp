#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "report_generator/types.hpp"

namespace report_generator {

// The report as PDF bytes: the four sections, then the attention points and the checked
// documents when there are any, and the progress since the previous scan when there was one; the
// cover logo from its usual places.
// Writes one line about the logo to standard error.
std::expected<std::vector<std::uint8_t>, std::string> render_naar_pdf(const Rapport& rapport);

// The same with the logo looked for in the given places only.
std::expected<std::vector<std::uint8_t>, std::string> render_naar_pdf(
    const Rapport& rapport, std::span<const std::filesystem::path> logo_kandidaten);

}  // namespace report_generator
