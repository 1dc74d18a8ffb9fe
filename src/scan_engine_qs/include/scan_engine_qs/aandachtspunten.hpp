#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/types.hpp"

// Legal attention points: facts in the contract that the check language cannot judge. They are
// data (a file beside the ruleset). An informative point never changes a score; a point that
// counts is judged like a rule: where the answers establish a breach on their own it is a
// finding of its risk level, and where it applies without a breach the rule holds.
namespace scan_engine_qs {

struct Aandachtspunt {
    std::string id;
    std::string artikel;
    std::string titel;
    std::string toelichting;
    std::string aanbeveling;
    // Present for a breach that counts in the score, as a finding of this level.
    std::optional<RisicoNiveau> risico_niveau{};
    // The systems (`systeem_naam`) whose answers raised the point, where it looks at systems.
    std::vector<std::string> betrokken_systemen{};
    // The contract field the point turns on ("dataopslag.<veld>" for a system's answer): the
    // first one its condition tests for false, else the last one it tests.
    std::optional<std::string> gekoppeld_veld{};

    bool operator==(const Aandachtspunt&) const = default;
};

struct Voorwaarde;

// How a point that counts is scored.
struct Telling {
    RisicoNiveau risico_niveau{};
    BoeteCategorie boete_categorie{};
    RegelStatus status = RegelStatus::Verkeerd;
    // Where the point is judged at all; without it only a breach is scored.
    std::shared_ptr<const Voorwaarde> van_toepassing;
};

// One loaded definition: the texts shown and the condition that makes the point apply.
struct AandachtspuntDefinitie {
    Aandachtspunt punt;
    std::shared_ptr<const Voorwaarde> voorwaarde;
    std::optional<Telling> telling;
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

struct AandachtspuntenOordeel {
    // Every point that is raised, informative or a breach, in file order.
    std::vector<Aandachtspunt> punten;
    // One result per point that counts and applies: "goed", or its status when breached.
    std::vector<RegelResultaat> resultaten;
};

// Judges the points on the contract as given; the program gives it the answers that apply
// (als_van_toepassing in toepasselijkheid.hpp).
AandachtspuntenOordeel beoordeel_aandachtspunten(const AandachtspuntenSet& set,
                                                 const nlohmann::json& invoercontract);

}  // namespace scan_engine_qs
