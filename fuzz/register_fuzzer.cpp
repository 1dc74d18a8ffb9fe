// Input: contract text. Whatever parses is drafted into the register of processing activities and
// written as an .xlsx workbook into a temporary file, removed again; every record has a cell per
// column, and the workbook is a zip archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/bestand.hpp"
#include "util/strikte_json.hpp"
#include "verwerkingsregister/register.hpp"
#include "verwerkingsregister/spreadsheet.hpp"
#include "werkmap.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    werkmap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tekst{reinterpret_cast<const char*>(data), size};
    const auto contract = util::lees_strikte_json(tekst);
    if (!contract) return 0;
    const auto register_ = verwerkingsregister::stel_register_op(*contract);
    // Only the built-in question table can fail, and it is no input.
    if (!register_) std::abort();
    for (const auto& blad : register_->bladen) {
        for (const auto& record : blad.records) {
            if (record.size() != blad.kolommen.size()) std::abort();
        }
    }
    const auto werkboek = verwerkingsregister::als_xlsx(*register_, "2026-12-18");
    if (!werkboek) return 0;
    if (!werkboek->starts_with("PK")) std::abort();
    const auto pad = std::filesystem::path{werkmap()} / "register.xlsx";
    if (!util::vervang_bestand(pad, *werkboek)) std::abort();
    std::filesystem::remove(pad);
    return 0;
}
