#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "report_generator/types.hpp"

namespace report_generator {

// The whole PDF file, or one of the renderer's error texts.
std::expected<std::vector<std::uint8_t>, std::string> genereer_rapport(const RapportInvoer& invoer);

// The places the cover logo is looked for, in order: the path fixed at build time, beside the
// running executable, and under the working directory in the development tree.
std::vector<std::filesystem::path> logo_kandidaten();

}  // namespace report_generator
