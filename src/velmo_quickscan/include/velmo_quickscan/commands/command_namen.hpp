/*
 * Gives each bridge command's name as a compile-time constant, so that C++ code can refer to it
 * without repeating the text. The views point at string literals and stay valid for the whole run.
 */
#pragma once

#include <string_view>

// The names under which the page calls the commands over the bridge.
namespace velmo_quickscan {

// This text and that of rapport_command_naam end in "_command"; the others do not, so a name
// cannot be derived from a pattern.
inline constexpr std::string_view scan_command_naam = "voer_scan_uit_command";
inline constexpr std::string_view stop_scan_naam = "stop_scan";
inline constexpr std::string_view rapport_command_naam = "genereer_rapport_command";
inline constexpr std::string_view controleer_rapportmap_naam = "controleer_rapportmap";
inline constexpr std::string_view controleer_update_naam = "controleer_update";
inline constexpr std::string_view open_rapport_naam = "open_rapport";
inline constexpr std::string_view bewaar_beoordeling_naam = "bewaar_beoordeling";
inline constexpr std::string_view open_beoordeling_naam = "open_beoordeling";
inline constexpr std::string_view nieuwe_beoordeling_naam = "nieuwe_beoordeling";
inline constexpr std::string_view bewaar_tussenstand_naam = "bewaar_tussenstand";
inline constexpr std::string_view lees_tussenstand_naam = "lees_tussenstand";
inline constexpr std::string_view bewaar_register_naam = "bewaar_register";

}  // namespace velmo_quickscan
