#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "scan_engine_qs/loader.hpp"
#include "scan_engine_qs/types.hpp"

// The check language of field rules: no tokenizer, a check is taken apart by searching for
// fixed marker texts in a fixed order, and values are compared through their text.
namespace scan_engine_qs {

// Whether the check holds for the document; every error is OngekendeSyntax.
ScanUitkomst<bool> evalueer_check(std::string_view check, const nlohmann::json& wortel,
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
