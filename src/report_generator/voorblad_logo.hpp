#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// Finding and reading the cover logo; decoding is the PDF writer's job.
namespace report_generator {

// The places the logo is looked for, in order: the path fixed at build time, beside the
// running executable, and under the working directory in the development tree.
std::vector<std::filesystem::path> logo_kandidaten();

// The bytes of the first candidate that is a regular file, if it can be read whole.
std::optional<std::vector<std::uint8_t>> lees_logo(
    std::span<const std::filesystem::path> kandidaten);

}  // namespace report_generator
