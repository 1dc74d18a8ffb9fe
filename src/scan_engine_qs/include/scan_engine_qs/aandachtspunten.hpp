#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Legal attention points: facts in the contract that call for the user's attention but that
// no scored rule can judge. They are data (a file beside the ruleset) and never change a score.
namespace scan_engine_qs {

struct Aandachtspunt {
    std::string id;
    std::string artikel;
    std::string titel;
    std::string toelichting;
    std::string aanbeveling;

    bool operator==(const Aandachtspunt&) const = default;
};

struct Voorwaarde;

// One loaded definition: the texts shown and the condition that makes the point apply.
struct AandachtspuntDefinitie {
    Aandachtspunt punt;
    std::shared_ptr<const Voorwaarde> voorwaarde;
};

// The definitions in file order; immutable once loaded, so it can be shared between threads.
struct AandachtspuntenSet {
    std::vector<AandachtspuntDefinitie> definities;
};

// Reads and checks the whole file. The error names the point (its id, or its index when the id
// cannot be read) and the problem: duplicate, unknown or missing keys, wrong types, unknown
// operators, empty lists, repeated ids.
std::expected<AandachtspuntenSet, std::string> laad_aandachtspunten(
    const std::filesystem::path& pad);
std::expected<AandachtspuntenSet, std::string> aandachtspunten_uit_tekst(std::string_view tekst);

// The points whose condition holds for the contract, in file order.
std::vector<Aandachtspunt> bepaal_aandachtspunten(const AandachtspuntenSet& set,
                                                  const nlohmann::json& invoercontract);

}  // namespace scan_engine_qs
