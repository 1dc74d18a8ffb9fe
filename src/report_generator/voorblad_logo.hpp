#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "report_generator/report_generator.hpp"

// Finding and reading the cover logo; decoding is the PDF writer's job.
namespace report_generator {

// The bytes of the first candidate that is a regular file, if it can be read whole.
std::optional<std::vector<std::uint8_t>> lees_logo(
    std::span<const std::filesystem::path> kandidaten);

}  // namespace report_generator
