#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/types.hpp"

// The one reader of the ruleset and parameter files: the engine, the report and any other part
// that needs a rule's texts use these instead of reading the files themselves.
namespace scan_engine_qs {

struct RulesetMeta {
    std::string ruleset_versie;
    std::string gekoppeld_datamodel;
    std::string gekoppelde_parameters;

    bool operator==(const RulesetMeta&) const = default;
};

struct Regel {
    std::string rule_id;
    std::string artikel;
    std::string titel;
    std::string check;
    ScanModusFilter scan_modus{};
    RisicoNiveau risico_niveau{};
    BoeteCategorie boete_categorie{};
    RegelStatus status_bij_falen{};
    std::optional<std::string> gekoppeld_veld;
    std::optional<std::string> vereist_document_type;
    std::optional<std::string> parameter_ref;
    // The texts for the report; empty when absent or not a text. The scan does not read them.
    std::string toelichting;
    std::string aanbeveling;

    bool operator==(const Regel&) const = default;
};

struct Ruleset {
    RulesetMeta meta;  // "_meta" in the file
    std::vector<Regel> regels;

    bool operator==(const Ruleset&) const = default;
};

struct ParameterEntry {
    std::uint32_t waarde = 0;
};

struct ParameterWaarden {
    std::uint32_t verwerkingsregister_actualiteit_maanden = 0;
    std::uint32_t ruleset_actualiteit_dagen = 0;

    bool operator==(const ParameterWaarden&) const = default;
};

struct Parameters {
    ParameterWaarden parameters;
};

// The ruleset file's text, or why it cannot be read as UTF-8 text. laad_ruleset is this followed
// by ruleset_uit_tekst; the report uses the two steps apart because it answers each with its own
// code.
std::expected<std::string, std::string> lees_ruleset_tekst(const std::filesystem::path& pad);
ScanUitkomst<Ruleset> laad_ruleset(const std::filesystem::path& pad);
ScanUitkomst<ParameterWaarden> laad_parameters(const std::filesystem::path& pad);

// The same checks on text already in memory (the fuzzers feed these).
ScanUitkomst<Ruleset> ruleset_uit_tekst(std::string_view tekst);
ScanUitkomst<ParameterWaarden> parameters_uit_tekst(std::string_view tekst);

}  // namespace scan_engine_qs
