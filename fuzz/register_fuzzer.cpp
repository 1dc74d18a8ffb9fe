// Input: contract text. Whatever parses is drafted into the register of processing activities and
// written as an .xlsx workbook into a temporary file, removed again; every record has a cell per
// column, and the workbook is a zip archive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "util/bestand.hpp"
#include "util/strikte_json.hpp"
#include "verwerkingsregister/register.hpp"
#include "verwerkingsregister/spreadsheet.hpp"

namespace {

std::string& werkmap() {
    static std::string map;
    return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    auto& map = werkmap();
    map = (std::filesystem::temp_directory_path() / "vq-fuzz-XXXXXX").string();
    if (::mkdtemp(map.data()) == nullptr) std::abort();
    std::atexit([] {
        std::error_code fout;
        std::filesystem::remove_all(werkmap(), fout);
    });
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
