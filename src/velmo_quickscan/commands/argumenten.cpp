#include "velmo_quickscan/commands/argumenten.hpp"

namespace velmo_quickscan {

std::string argumentfout(std::string_view argument, std::string_view command,
                         std::string_view reden) {
    std::string tekst = "ongeldig argument '";
    tekst.append(argument).append("' voor command '").append(command).append("': ").append(reden);
    return tekst;
}

std::expected<const nlohmann::json*, std::string> neem_invoer(const nlohmann::json& argumenten,
                                                              std::string_view command) {
    if (argumenten.is_object()) {
        const auto invoer = argumenten.find("invoer");
        if (invoer != argumenten.end()) {
            if (!invoer->is_object()) {
                return std::unexpected(argumentfout("invoer", command, "geen object"));
            }
            return &*invoer;
        }
    }
    return std::unexpected(argumentfout("invoer", command, "ontbreekt"));
}

}  // namespace velmo_quickscan
