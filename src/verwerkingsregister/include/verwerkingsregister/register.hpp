#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The register of processing activities drafted from a contract's answers: one record per
// system, for the organisation's own processing and, for a processor, for what it holds for
// clients. What the answers do not give reads `nog_invullen` and is marked; nothing is guessed.
namespace verwerkingsregister {

inline constexpr std::string_view nog_invullen = "nog invullen";

struct Cel {
    std::string tekst;
    bool in_te_vullen = false;  // the user still has to fill in (part of) this cell

    bool operator==(const Cel&) const = default;
};

struct Kolom {
    std::string kop;
    double breedte;  // in characters, for the spreadsheet

    bool operator==(const Kolom&) const = default;
};

enum class Bladsoort : std::uint8_t {
    Verantwoordelijke,  // the organisation's own processing
    Verwerker,          // processing for clients
};

struct Registerblad {
    Bladsoort soort{};
    std::string titel;         // short, also the spreadsheet's sheet name
    std::string omschrijving;  // one line under the title
    std::vector<Kolom> kolommen;
    std::vector<std::vector<Cel>> records;  // one per system, a cell per column

    bool operator==(const Registerblad&) const = default;
};

struct Verwerkingsregister {
    Cel organisatie;
    Cel kvk_nummer;
    std::vector<Registerblad> bladen;  // only the kinds the organisation's role asks for

    bool operator==(const Verwerkingsregister&) const = default;
};

// The register of the contract (a JSON object; anything missing or of another kind reads as
// unanswered). The error only when the built-in question table cannot be read.
std::expected<Verwerkingsregister, std::string> stel_register_op(const nlohmann::json& contract);

}  // namespace verwerkingsregister
