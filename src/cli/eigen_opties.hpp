#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "subcommands.hpp"

namespace cli {

// The scan's own options that take a value; their values are never read as anything else.
inline constexpr std::string_view scan_opties_met_waarde[] = {"--ruleset", "--parameters",
                                                              "--aandachtspunten", "--modus"};

struct EigenOpties {
    std::map<std::string_view, std::string_view> waarden;  // by option name, each at most once
    std::vector<std::string_view> scan_argumenten;         // the rest, in order
};

// Takes a subcommand's own options (`namen`, each with a value) out of its arguments and leaves
// the rest, untouched, to the scan's option reading. After "--" nothing is an option.
std::expected<EigenOpties, std::string> neem_eigen_opties(Argumenten argumenten,
                                                          std::span<const std::string_view> namen);

// A subcommand's one required option that names the file it writes (`--pdf`, `--xlsx`), taken
// out of its arguments and checked before any work: a path that can name no file costs none.
struct Doelbestand {
    std::string pad;
    std::vector<std::string_view> scan_argumenten;  // the rest, in order
};

std::expected<Doelbestand, std::string> neem_doelbestand(Argumenten argumenten,
                                                         std::string_view optie);

// Why the file `optie` names may not be written, if so: it would replace one of the files the
// run reads (`gelezen`) or land among the program's own data.
std::optional<std::string> weigering_doelbestand(std::string_view optie,
                                                 const std::filesystem::path& doel,
                                                 const std::vector<std::filesystem::path>& gelezen);

}  // namespace cli
