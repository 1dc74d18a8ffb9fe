#include "cli/invoer.hpp"

#include <iostream>
#include <iterator>
#include <sstream>
#include <utility>

#include "util/bestand.hpp"
#include "util/strikte_json.hpp"
#include "velmo_quickscan/beoordelingsbestand.hpp"

namespace cli {

namespace {

std::expected<std::string, std::string> lees_standaardinvoer() {
    std::ostringstream tekst;
    tekst << std::cin.rdbuf();
    if (std::cin.bad()) {
        return std::unexpected(std::string{"standaardinvoer kan niet worden gelezen"});
    }
    return tekst.str();
}

std::string bron_van(std::string_view pad) {
    return pad == "-" ? std::string{"standaardinvoer"} : std::string{pad};
}

}  // namespace

std::expected<nlohmann::json, std::string> lees_json_invoer(std::string_view pad) {
    const auto tekst = pad == "-" ? lees_standaardinvoer() : util::lees_bestand(pad);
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
    if (!velmo_quickscan::is_beoordeling(document)) {
        return document;
    }
    auto beoordeling = velmo_quickscan::beoordeling_uit_json(document);
    if (!beoordeling) {
        return std::unexpected(bron_van(pad) + ": " + beoordeling.error());
    }
    return std::move(beoordeling->invoercontract);
}

}  // namespace cli
