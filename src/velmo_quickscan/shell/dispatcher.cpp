/*
 * Routes a call from the page, picked by exact name, to the code that does the work, and hands its
 * result or error text to the answer callback. Three of the commands answer before roep_aan
 * returns; a scan is only started here and answers later through the main thread's queue. An
 * unknown name gets an error answer rather than silence.
 */
#include "velmo_quickscan/shell/dispatcher.hpp"

#include <utility>

#include "velmo_quickscan/commands/rapport_command.hpp"
#include "velmo_quickscan/commands/scan_command.hpp"
#include "velmo_quickscan/commands/update_command.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

void Dispatcher::roep_aan(const std::string& naam, const nlohmann::json& args, Beantwoorder beantwoord) {
    if (naam == "stop_scan") {
        stop_scan(sessie_);
        beantwoord(nullptr);
        return;
    }
    if (naam == scan_command_naam) {
        auto invoer = lees_scan_command_invoer(args);
        if (!invoer) {
            beantwoord(std::unexpected(std::move(invoer.error())));
            return;
        }
        start_scan_taak(pool_, app_, sessie_, std::move(*invoer), [beantwoord](auto uitkomst) {
            // The outcome may arrive on a worker, while an answer has to be given on the main
            // thread, so both travel in a queued task.
            op_hoofdthread([beantwoord, uitkomst = std::move(uitkomst)] { beantwoord(uitkomst); });
        });
        return;
    }
    if (naam == rapport_command_naam) {
        const auto invoer = lees_rapport_command_invoer(args);
        if (!invoer) {
            beantwoord(std::unexpected(invoer.error()));
            return;
        }
        // Called directly, so the main loop stands still until the path or the error is back.
        auto pad = genereer_rapport_command(app_, sessie_, *invoer);
        beantwoord(pad ? Antwoord{nlohmann::ordered_json(std::move(*pad))} : std::unexpected(std::move(pad.error())));
        return;
    }
    if (naam == "controleer_update") {
        const auto status = controleer_update();
        beantwoord(status ? Antwoord{nlohmann::ordered_json(*status)} : std::unexpected(status.error()));
        return;
    }
    beantwoord(std::unexpected("command " + naam + " not found"));
}

}  // namespace velmo_quickscan::shell
