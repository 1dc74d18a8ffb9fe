// The register module (`register_module`): the register of processing activities as a workbook,
// with libxlsxwriter.
#include "verwerkingsregister/spreadsheet.hpp"

extern "C" [[gnu::visibility("default")]] const auto velmo_module_functie =
    &verwerkingsregister::als_xlsx;
