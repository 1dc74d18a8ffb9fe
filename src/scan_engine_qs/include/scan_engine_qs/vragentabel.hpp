#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The contract's fields as the built-in question table (resources/velmo_quickscan_vragen.json)
// describes them: every question's field, and beside the questions the members the program
// fills itself (`velden_zonder_vraag`: the scan's record, the documents, the report's place).
namespace scan_engine_qs {

// What a field holds: the question's control, or for a member without a question its kind.
enum class Veldsoort : std::uint8_t { Tekst, Keuze, JaNee, Chips, Datum, Null };

struct Contractveld {
    std::optional<std::string> reeks;  // the dotted path of the list whose every record has it
    std::string veld;                  // dotted path, relative to the record in a list
    Veldsoort soort{};
    bool vraag = true;  // asked by the wizard
    // Filled anew for every scan (its id and moment, the report's place): no part of what a
    // scan judges.
    bool per_scan = false;
    std::optional<nlohmann::json> onbeantwoord;  // what it sends unanswered; none when required
    nlohmann::json toon;                         // when it is asked; null for always
    std::string label;                           // the question as the wizard asks it
    // [code, label] of a choice's options, the label as the overview shows the answer
    std::vector<std::pair<std::string, std::string>> opties;
};

// Every field in table order, questions first; the error names the entry that cannot be read.
const std::expected<std::vector<Contractveld>, std::string>& contractvelden();

// The words the screen and the report share: a result's status ("goed" is "Op orde") from the
// table's `statussen`, a document type's label from its `documenttypes`. A code the table does
// not name comes back as it is.
std::string statuswoord(std::string_view status);
std::string documenttype_label(std::string_view code);

}  // namespace scan_engine_qs
