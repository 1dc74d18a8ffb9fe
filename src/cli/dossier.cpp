/*
 * Handles the assessment files around a scan. `open_dossiers` runs before it and reads what
 * --vorige and --bewaar name; `rond_dossiers_af` runs after it, adds the comparison to the output
 * and saves the result. The `Dossiers` value carries the state from one to the other. File errors
 * come back as text with the option's name in front.
 */
#include "dossier.hpp"

#include <system_error>
#include <utility>

#include "beoordeling/contractvorm.hpp"
#include "beoordeling/vergelijking.hpp"
#include "util/bestand.hpp"

namespace cli {

namespace {

std::optional<std::filesystem::path> optie(const EigenOpties& opties, std::string_view naam) {
    const auto waarde = opties.waarden.find(naam);
    if (waarde == opties.waarden.end()) {
        return std::nullopt;
    }
    return std::filesystem::path{waarde->second};
}

// Checked before the scan, so a contract or a place the file could not hold costs no scan.
std::expected<velmo_quickscan::Beoordeling, std::string> open_om_te_bewaren(
    const std::filesystem::path& pad, const nlohmann::json& contract) {
    // "INVOER" is the root name in the error, so a wrong field reads like INVOER.dataopslag[0].
    if (auto vorm = velmo_quickscan::controleer_contractvorm(contract, "INVOER"); !vorm) {
        return std::unexpected("kan niet in " + pad.string() + " worden bewaard: " + vorm.error());
    }
    if (auto doel = util::controleer_schrijfdoel(pad); !doel) {
        return std::unexpected(std::move(doel.error()));
    }
    // Only a clear "does not exist" starts a new assessment. When the check itself fails, `exists`
    // returns false and sets `fout`; the path then goes to the reader, so an existing file is not
    // mistaken for a missing one. `!fout` has to stay to the right of the call that sets it.
    std::error_code fout;
    auto beoordeling = !std::filesystem::exists(pad, fout) && !fout
                           ? velmo_quickscan::Beoordeling{}
                           : velmo_quickscan::lees_beoordelingsbestand(pad);
    if (beoordeling) {
        // Result and history stay as read; only the contract is replaced by the one being scanned.
        beoordeling->invoercontract = contract;
    }
    return beoordeling;
}

}  // namespace

std::expected<Dossiers, std::string> open_dossiers(const EigenOpties& opties,
                                                   const nlohmann::json& contract) {
    Dossiers dossiers;
    if (const auto pad = optie(opties, "--vorige")) {
        auto gelezen = velmo_quickscan::lees_beoordelingsbestand(*pad);
        if (!gelezen) {
            return std::unexpected("--vorige: " + gelezen.error());
        }
        dossiers.vorige = std::move(*gelezen);
    }
    dossiers.bewaar_pad = optie(opties, "--bewaar");
    if (dossiers.bewaar_pad) {
        auto geopend = open_om_te_bewaren(*dossiers.bewaar_pad, contract);
        if (!geopend) {
            return std::unexpected("--bewaar: " + geopend.error());
        }
        dossiers.bewaar = std::move(*geopend);
    }
    return dossiers;
}

std::expected<void, std::string> rond_dossiers_af(Dossiers& dossiers,
                                                  velmo_quickscan::BeoordelingResultaat resultaat,
                                                  nlohmann::ordered_json& uitvoer) {
    // Comparing comes before saving because the save moves `resultaat` away. `vorige` was read
    // before the scan, so naming one file for both options still compares with the result from
    // before this save.
    if (dossiers.vorige) {
        uitvoer["vergelijking"] = velmo_quickscan::naar_json(
            velmo_quickscan::vergelijk(dossiers.vorige->resultaat, resultaat));
    }
    if (dossiers.bewaar) {
        // Into the file as it is now: a scan another process saved meanwhile stays.
        auto bewaard = velmo_quickscan::wijzig_beoordelingsbestand(
            *dossiers.bewaar_pad, [&](velmo_quickscan::Beoordeling& beoordeling) {
                // `beoordeling` is the file as just reread, so only the contract is taken from the
                // copy opened before the scan. The callback can do its work once: a second call
                // would find `resultaat` already moved from.
                beoordeling.invoercontract = dossiers.bewaar->invoercontract;
                velmo_quickscan::voeg_resultaat_toe(beoordeling, std::move(resultaat));
                return std::expected<void, std::string>{};
            });
        if (!bewaard) {
            return std::unexpected("--bewaar: " + bewaard.error());
        }
        // From here `bewaar` is what was written, including scans others added since it was
        // opened.
        dossiers.bewaar = std::move(*bewaard);
    }
    return {};
}

}  // namespace cli
