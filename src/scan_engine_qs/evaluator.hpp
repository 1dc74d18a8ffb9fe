#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scan_engine_qs/ruleset.hpp"
#include "scan_engine_qs/types.hpp"

// The check language of field rules: no tokenizer, a check is taken apart by searching for
// fixed marker texts in a fixed order, and values are compared through their text.
namespace scan_engine_qs {

// Whether the check holds for the document; every error is OngekendeSyntax.
ScanUitkomst<bool> evalueer_check(std::string_view check, const nlohmann::json& wortel,
                                  const ParameterWaarden& parameters);

struct CheckUitkomst {
    bool waar = false;
    // For a "voor elk" check: the systeem_naam of every element that fails, in list order.
    std::vector<std::string> betrokken_systemen;
    // For a false check of two tests joined by AND: the field of the test that failed.
    std::string oorzaak_veld{};

    bool operator==(const CheckUitkomst&) const = default;
};

// The same truth value as evalueer_check, and which systems made it false.
ScanUitkomst<CheckUitkomst> evalueer_check_met_systemen(std::string_view check,
                                                        const nlohmann::json& wortel,
                                                        const ParameterWaarden& parameters);

// The value at a dotted path, or null when the path does not lead to one.
nlohmann::json veld_waarde(const nlohmann::json& wortel, std::string_view pad);

// A value equals a literal when the literal is exactly the value's text.
bool waarden_gelijk(const nlohmann::json& waarde, std::string_view literal);

ScanUitkomst<bool> evalueer_eenvoudige_vergelijking(std::string_view tekst,
                                                    const nlohmann::json& wortel);
ScanUitkomst<bool> evalueer_ongelijke_vergelijking(std::string_view tekst,
                                                   const nlohmann::json& wortel);
ScanUitkomst<bool> evalueer_in_lijst(std::string_view tekst, const nlohmann::json& wortel);

}  // namespace scan_engine_qs
