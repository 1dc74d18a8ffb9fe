#pragma once

#include <string_view>

// The marker texts of the check language. A check is taken apart by searching for these, so the
// loader's syntax test and the evaluator must use the very same texts.
namespace scan_engine_qs::check_taal {

inline constexpr std::string_view voor_elk = "voor elk ";
inline constexpr std::string_view voor_elk_item_in = "voor elk item in ";
inline constexpr std::string_view kop_einde = ": ";
inline constexpr std::string_view en = " AND ";
inline constexpr std::string_view gelijk = " == ";
inline constexpr std::string_view ongelijk = " != ";
inline constexpr std::string_view in_lijst = " in [";
inline constexpr std::string_view lijst_einde = "]";
inline constexpr std::string_view binnen = " binnen ";
inline constexpr std::string_view maanden = " maanden";

}  // namespace scan_engine_qs::check_taal
