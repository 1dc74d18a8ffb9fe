/*
 * Saves the verwerkingsregister of the last scan as an .xlsx file at a place the user picks.
 * bewaar_register checks the session and asks for the file; the callback of that choice runs
 * schrijf_register and answers with the file name.
 */
#include "velmo_quickscan/commands/register_command.hpp"

#include <chrono>
#include <utility>

#include "util/bestand.hpp"
#include "util/moment.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"
#include "velmo_quickscan/modules.hpp"
#include "velmo_quickscan/resource_dir.hpp"
#include "verwerkingsregister/register.hpp"

namespace velmo_quickscan {

namespace {

CommandUitkomst<void> schrijf_register(const std::filesystem::path& pad,
                                       const std::filesystem::path& resource_dir,
                                       const nlohmann::json& invoercontract) {
    // Checked first, because vervang_bestand below would replace an own file.
    if (eigen_bestand(pad, programmamappen(resource_dir),
                      gelezen_bestanden(oordeel_invoer_van(resource_dir, invoercontract)))) {
        return command_fout(CommandFoutSoort::RegisterOpslaan,
                            pad.string() + ": een bestand of map van het programma zelf");
    }
    const auto opgesteld = verwerkingsregister::stel_register_op(invoercontract);
    if (!opgesteld) {
        return command_fout(CommandFoutSoort::RegisterOpslaan, opgesteld.error());
    }
    // The first ten characters of an RFC 3339 time are the date. Local time is used because
    // shortly after midnight the UTC date can still be the day before.
    const auto datum = util::schrijf_rfc3339_lokaal(std::chrono::system_clock::now()).substr(0, 10);
    const auto als_xlsx = module_functie(register_module);
    if (!als_xlsx) {
        return command_fout(CommandFoutSoort::RegisterOpslaan, als_xlsx.error());
    }
    const auto werkboek = (*als_xlsx)(*opgesteld, datum);
    if (!werkboek) {
        return command_fout(CommandFoutSoort::RegisterOpslaan, werkboek.error());
    }
    // Replaces an existing file, where a report gets a number instead. The workbook is complete by
    // now, so an earlier failure leaves the old file as it was.
    if (auto geschreven = util::vervang_bestand(pad, *werkboek); !geschreven) {
        return command_fout(CommandFoutSoort::RegisterOpslaan, geschreven.error());
    }
    return {};
}

}  // namespace

void bewaar_register(ScanSessie& sessie, const BestandKiezer& kiezer,
                     const std::filesystem::path& resource_dir, BeoordelingAntwoord beantwoord) {
    auto contract = sessie.invoercontract.lees();
    if (!contract) {
        beantwoord(command_fout(CommandFoutSoort::RegisterOpslaan, "state vergrendeling mislukt"));
        return;
    }
    if (!*contract) {
        beantwoord(command_fout(CommandFoutSoort::RegisterOpslaan,
                                "nog geen scan uitgevoerd, voer eerst een scan uit"));
        return;
    }
    if (!kiezer) {
        beantwoord(command_fout(CommandFoutSoort::RegisterOpslaan, "geen bestandskeuze"));
        return;
    }
    // Must come before the contract is moved into the callback below.
    const auto voorstel = voorgestelde_naam(**contract, "Verwerkingsregister", ".xlsx");
    // The callback may run after this function has returned, so it holds its own contract and
    // resource folder. A scan that ends while the user is choosing does not change what is saved.
    kiezer(Keuzesoort::BewaarRegister, voorstel,
           [beantwoord, resource_dir,
            contract = std::move(**contract)](std::optional<std::filesystem::path> pad) {
               // No path means that nothing was chosen. That is answered with null, not with an
               // error, and nothing is written.
               if (!pad) {
                   beantwoord(nlohmann::ordered_json(nullptr));
                   return;
               }
               auto geschreven = schrijf_register(*pad, resource_dir, contract);
               beantwoord(geschreven
                              ? CommandUitkomst<nlohmann::ordered_json>{nlohmann::ordered_json{
                                    {"naam", pad->filename().string()}}}
                              : std::unexpected(std::move(geschreven.error())));
           });
}

}  // namespace velmo_quickscan
