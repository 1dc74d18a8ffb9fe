#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The condition language of the data files beside the ruleset (attention points, the question
// table): combinations of tests on fields, read from JSON and evaluated against a contract or
// one record of it.
namespace scan_engine_qs {

// A node of a condition: a combination of other conditions or a test on one field.
struct Voorwaarde {
    enum class Soort { Alle, EenVan, Niet, GelijkAan, In, Bevat, EnigItem };

    Soort soort{};
    std::string veld;
    std::vector<nlohmann::json> waarden;
    std::vector<Voorwaarde> delen;
};

// Reads one condition; the error names the place below `pad` and the problem.
std::expected<Voorwaarde, std::string> lees_voorwaarde(const nlohmann::json& waarde,
                                                       const std::string& pad);

bool geldt(const Voorwaarde& voorwaarde, const nlohmann::json& wortel);
// On one record of a list: a field the record lacks is read from the whole contract, so a
// system's question can turn on an organisation-wide answer.
bool geldt_in_record(const Voorwaarde& voorwaarde, const nlohmann::json& record,
                     const nlohmann::json& contract);

// The value at a dotted path without copying it; nullptr where the path leads nowhere.
const nlohmann::json* opzoeken(const nlohmann::json& wortel, std::string_view pad);
nlohmann::json* opzoeken(nlohmann::json& wortel, std::string_view pad);

// For a condition that holds on `wortel`: the record conditions of the "enig_item" tests on the
// `veld` list that make it hold, looking through "alle" and the parts of "een_van" that hold
// (not through "niet").
std::vector<const Voorwaarde*> geldende_enig_items(const Voorwaarde& voorwaarde,
                                                   const nlohmann::json& wortel,
                                                   std::string_view veld);

// A problem at a place inside a file; the empty place is the object itself.
std::unexpected<std::string> fout_bij(std::string_view pad, std::string_view probleem);
std::unexpected<std::string> verkeerde_soort(std::string_view pad, std::string_view verwacht,
                                             const nlohmann::json& gevonden);

}  // namespace scan_engine_qs
