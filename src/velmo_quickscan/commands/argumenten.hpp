#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "velmo_quickscan/commands/command_fout.hpp"
#include "velmo_quickscan/commands/command_tabel.hpp"

namespace velmo_quickscan {

// The argument error of the bridge, naming the argument and the command.
CommandFout argumentfout(std::string_view argument, std::string_view command,
                         std::string_view reden);

// The object under `invoer` in the page's argument object, which may be omitted (null).
CommandUitkomst<const nlohmann::json*> neem_invoer(const nlohmann::json& argumenten,
                                                   std::string_view command);

// True for a document nested deeper than max_nesting (command_tabel.hpp).
bool is_te_diep(const nlohmann::json& document);

}  // namespace velmo_quickscan
