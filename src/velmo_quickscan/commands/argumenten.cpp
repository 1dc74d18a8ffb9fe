/*
 * Checks the JSON arguments of a page command: neem_invoer finds the input object, is_te_diep
 * guards against deep nesting, and argumentfout words a refusal so that it names both the argument
 * and the command.
 */
#include "velmo_quickscan/commands/argumenten.hpp"

#include <utility>
#include <vector>

namespace velmo_quickscan {

CommandFout argumentfout(std::string_view argument, std::string_view command,
                         std::string_view reden) {
    std::string detail = "'";
    detail.append(argument).append("' voor command '").append(command).append("': ").append(reden);
    return {CommandFoutSoort::OngeldigArgument, std::move(detail)};
}

// The pointer refers into argumenten, which must outlive it. Null arguments or a missing key give
// "ontbreekt"; a value of another type gives "geen object".
CommandUitkomst<const nlohmann::json*> neem_invoer(const nlohmann::json& argumenten,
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

bool is_te_diep(const nlohmann::json& document) {
    // Depth-first with an explicit stack: the check itself must not recurse.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> open{{&document, 1}};
    while (!open.empty()) {
        const auto [waarde, diepte] = open.back();
        open.pop_back();
        // Scalars add no level: [[1]] has depth 2. A document of exactly max_nesting levels still
        // passes.
        if (!waarde->is_structured()) {
            continue;
        }
        if (diepte > max_nesting) {
            return true;
        }
        for (const auto& kind : *waarde) {
            open.emplace_back(&kind, diepte + 1);
        }
    }
    return false;
}

}  // namespace velmo_quickscan
