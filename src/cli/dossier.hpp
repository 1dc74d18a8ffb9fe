#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "beoordeling/beoordelingsbestand.hpp"
#include "eigen_opties.hpp"

// The assessment files `scan` is given with --vorige (compare with its result) and --bewaar
// (save the result into it).
namespace cli {

inline constexpr std::string_view dossier_opties[] = {"--vorige", "--bewaar"};

struct Dossiers {
    std::optional<velmo_quickscan::Beoordeling> vorige;
    std::optional<std::filesystem::path> bewaar_pad;
    std::optional<velmo_quickscan::Beoordeling> bewaar;  // already holding the scanned contract

    bool nodig() const { return vorige || bewaar; }
};

// Reads both files before the scan, so that one that cannot be used stops it and nothing
// changes; a missing --bewaar file is a new assessment. The error is a message for the user.
std::expected<Dossiers, std::string> open_dossiers(const EigenOpties& opties,
                                                   const nlohmann::json& contract);

// Adds "vergelijking" to the scan's output (with --vorige) and then saves (with --bewaar) into
// the file as it is then, under its lock, so parallel scans into one file all stay.
std::expected<void, std::string> rond_dossiers_af(Dossiers& dossiers,
                                                  velmo_quickscan::BeoordelingResultaat resultaat,
                                                  nlohmann::ordered_json& uitvoer);

}  // namespace cli
