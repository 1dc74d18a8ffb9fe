#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "verwerkingsregister/register.hpp"

namespace verwerkingsregister {

// The register as the bytes of an .xlsx workbook: one sheet per kind of record, each with a
// header block (organisation, KvK number, `datum`), one row per record under a frozen row of
// column heads, wrapped cells and the cells still to fill in marked with a fill colour. The
// error says why the workbook could not be made.
std::expected<std::string, std::string> als_xlsx(const Verwerkingsregister& register_,
                                                 std::string_view datum);

}  // namespace verwerkingsregister
