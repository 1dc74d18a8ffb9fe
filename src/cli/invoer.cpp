/*
 * Turns the INVOER argument into a JSON value in separate steps. lees_json_invoer reads and
 * strictly parses the text, lees_contract also insists on an object, and contract_uit_invoer then
 * swaps an assessment file for the contract it holds. Failures are returned as message text for
 * the caller to print.
 */
#include "invoer.hpp"

#include <string>
#include <utility>

#include "beoordeling/beoordelingsbestand.hpp"
#include "util/bestand.hpp"
#include "util/strikte_json.hpp"

namespace cli {

namespace {

// Names the source in messages, since a bare "-" would tell the user little.
std::string bron_van(std::string_view pad) {
    return pad == "-" ? std::string{"standaardinvoer"} : std::string{pad};
}

}  // namespace

std::expected<nlohmann::json, std::string> lees_json_invoer(std::string_view pad) {
    // Standard input has the same size limit as a file: endless input must not exhaust memory.
    const auto tekst = pad == "-" ? util::lees_standaardinvoer() : util::lees_bestand(pad);
    if (!tekst) {
        return std::unexpected("INVOER kan niet worden gelezen: " + tekst.error());
    }
    auto document = util::lees_strikte_json(*tekst);
    if (!document) {
        return std::unexpected(bron_van(pad) + " is geen JSON: " + document.error());
    }
    return std::move(*document);
}

std::expected<nlohmann::json, std::string> contract_uit_invoer(nlohmann::json document,
                                                               std::string_view pad) {
    // A document not recognised as an assessment passes through unchanged, without a check that it
    // is a usable contract.
    if (!velmo_quickscan::is_beoordeling(document)) {
        return document;
    }
    auto beoordeling = velmo_quickscan::beoordeling_uit_json(document);
    if (!beoordeling) {
        return std::unexpected(bron_van(pad) + ": " + beoordeling.error());
    }
    return std::move(beoordeling->invoercontract);
}

std::expected<nlohmann::json, std::string> lees_contract(std::string_view pad) {
    auto contract = lees_json_invoer(pad);
    // Testing `contract` first lets a read error pass through unchanged; the type is looked at
    // after a successful read.
    if (contract && !contract->is_object()) {
        return std::unexpected(bron_van(pad) +
                               " is geen invoercontract: verwacht een JSON-object, niet " +
                               contract->type_name());
    }
    return contract;
}

}  // namespace cli
