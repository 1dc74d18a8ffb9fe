#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "report_generator/types.hpp"

namespace report_generator {

// The whole PDF file, or one of the renderer's error texts.
std::expected<std::vector<std::uint8_t>, std::string> genereer_rapport(const RapportInvoer& invoer);

}  // namespace report_generator
