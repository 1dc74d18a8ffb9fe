/*
 * Turns a processing register and a date text into the contents of an .xlsx workbook, with one
 * worksheet for each entry in bladen. als_xlsx makes a temporary directory, opens a workbook in
 * it, builds the cell formats once and hands them to schrijf_blad for each sheet. Closing the
 * workbook writes the file, which is then read back into the returned string. The first library
 * error is kept: later writes and sheets are skipped, but the close still runs. The directory
 * lives as long as the WerkMap object in als_xlsx and is removed on every way out.
 */
#include "verwerkingsregister/spreadsheet.hpp"

#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "util/bestand.hpp"

namespace verwerkingsregister {

namespace {

// A folder of our own for libxlsxwriter, which writes to a file name only; gone at the end.
class WerkMap {
  public:
    static std::expected<WerkMap, std::string> maak() {
        std::error_code fout;
        const auto basis = std::filesystem::temp_directory_path(fout);
        if (fout) {
            return std::unexpected("geen map voor tijdelijke bestanden: " + fout.message());
        }
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; afterwards
        // sjabloon holds the real name of the new directory.
        auto sjabloon = (basis / "velmo-register-XXXXXX").string();
        if (mkdtemp(sjabloon.data()) == nullptr) {
            return std::unexpected(util::padfout(sjabloon, errno));
        }
        return WerkMap{sjabloon};
    }
    // A moved-from path has an unspecified value. Without the clear, the old object's destructor
    // could delete the directory that the new object still uses.
    WerkMap(WerkMap&& ander) noexcept : pad_(std::move(ander.pad_)) { ander.pad_.clear(); }
    WerkMap(const WerkMap&) = delete;
    WerkMap& operator=(const WerkMap&) = delete;
    WerkMap& operator=(WerkMap&&) = delete;
    ~WerkMap() {
        if (!pad_.empty()) {
            // The error_code overload reports a failed removal instead of throwing it; an
            // exception leaving a destructor would end the program.
            std::error_code genegeerd;
            std::filesystem::remove_all(pad_, genegeerd);
        }
    }
    const std::filesystem::path& pad() const { return pad_; }

  private:
    explicit WerkMap(std::filesystem::path pad) : pad_(std::move(pad)) {}
    std::filesystem::path pad_;
};

// A cell holds at most 32,767 characters; longer texts are cut on a character boundary.
std::string past_in_cel(std::string_view tekst) {
    // Counted in bytes, while the cell limit counts characters. A UTF-8 character takes at least
    // one byte, so 32,000 bytes plus the ellipsis stay under 32,767.
    constexpr std::size_t grens = 32'000;
    if (tekst.size() <= grens) {
        return std::string{tekst};
    }
    std::size_t einde = grens;
    // tekst[einde] is the first byte to be dropped. If an "é" fills bytes 31,999 and 32,000, byte
    // 32,000 is a continuation byte (10xxxxxx), so einde steps back to 31,999 and the whole letter
    // goes.
    while (einde > 0 && (static_cast<unsigned char>(tekst[einde]) & 0xC0U) == 0x80U) {
        --einde;
    }
    return std::string{tekst.substr(0, einde)} + "…";
}

constexpr lxw_color_t geel = 0xFFF2CC;
constexpr lxw_color_t kopkleur = 0xD9E2F3;
// Rows count from zero: this is row 8 on screen. The header block uses 0 to 5 and row 6 stays
// empty.
constexpr lxw_row_t kopregel = 7;  // the column heads; the header block above it

// The formats belong to the workbook and are freed by workbook_close, so these pointers must not
// be used after it.
struct Opmaak {
    lxw_format* titel;
    lxw_format* vet;
    lxw_format* kop;
    lxw_format* cel;
    lxw_format* in_te_vullen;
};

Opmaak maak_opmaak(lxw_workbook* werkboek) {
    Opmaak opmaak{};
    opmaak.titel = workbook_add_format(werkboek);
    format_set_bold(opmaak.titel);
    format_set_font_size(opmaak.titel, 14);
    opmaak.vet = workbook_add_format(werkboek);
    format_set_bold(opmaak.vet);
    opmaak.kop = workbook_add_format(werkboek);
    format_set_bold(opmaak.kop);
    format_set_text_wrap(opmaak.kop);
    format_set_align(opmaak.kop, LXW_ALIGN_VERTICAL_TOP);
    format_set_bg_color(opmaak.kop, kopkleur);
    format_set_border(opmaak.kop, LXW_BORDER_THIN);
    opmaak.cel = workbook_add_format(werkboek);
    format_set_text_wrap(opmaak.cel);
    format_set_align(opmaak.cel, LXW_ALIGN_VERTICAL_TOP);
    format_set_border(opmaak.cel, LXW_BORDER_THIN);
    opmaak.in_te_vullen = workbook_add_format(werkboek);
    format_set_text_wrap(opmaak.in_te_vullen);
    format_set_align(opmaak.in_te_vullen, LXW_ALIGN_VERTICAL_TOP);
    format_set_border(opmaak.in_te_vullen, LXW_BORDER_THIN);
    format_set_bg_color(opmaak.in_te_vullen, geel);
    return opmaak;
}

// Collects the first failure of libxlsxwriter's calls.
struct Schrijver {
    lxw_worksheet* blad;
    // Once this holds an error, tekst and cel do nothing, so callers can write on without checking
    // each call.
    lxw_error fout = LXW_NO_ERROR;

    void tekst(lxw_row_t regel, lxw_col_t kolom, std::string_view tekst, lxw_format* opmaak) {
        if (fout == LXW_NO_ERROR) {
            fout = worksheet_write_string(blad, regel, kolom, past_in_cel(tekst).c_str(), opmaak);
        }
    }
    void cel(lxw_row_t regel, lxw_col_t kolom, const Cel& cel, const Opmaak& opmaak) {
        tekst(regel, kolom, cel.tekst, cel.in_te_vullen ? opmaak.in_te_vullen : opmaak.cel);
    }
};

lxw_error schrijf_blad(lxw_workbook* werkboek, const Verwerkingsregister& register_,
                       const Registerblad& blad, std::string_view datum, const Opmaak& opmaak) {
    // Checked beforehand because workbook_add_worksheet only returns null on failure, which would
    // hide the reason, such as a title that is too long or used twice.
    if (const auto naam = workbook_validate_sheet_name(werkboek, blad.titel.c_str());
        naam != LXW_NO_ERROR) {
        return naam;
    }
    auto* werkblad = workbook_add_worksheet(werkboek, blad.titel.c_str());
    if (werkblad == nullptr) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    Schrijver schrijver{.blad = werkblad};
    schrijver.tekst(0, 0, "Verwerkingsregister (concept)", opmaak.titel);
    schrijver.tekst(1, 0, "Organisatie", opmaak.vet);
    schrijver.cel(1, 1, register_.organisatie, opmaak);
    schrijver.tekst(2, 0, "KvK-nummer", opmaak.vet);
    schrijver.cel(2, 1, register_.kvk_nummer, opmaak);
    schrijver.tekst(3, 0, "Datum", opmaak.vet);
    schrijver.tekst(3, 1, datum, opmaak.cel);
    schrijver.tekst(4, 0, blad.omschrijving, nullptr);
    schrijver.tekst(5, 0,
                    "Opgesteld uit de antwoorden van de quickscan. Vul de gele cellen aan "
                    "en controleer alles voordat je het register vaststelt.",
                    opmaak.in_te_vullen);
    for (lxw_col_t kolom = 0; kolom < blad.kolommen.size(); ++kolom) {
        // The column width does not go through tekst, so it needs its own guard to keep an earlier
        // error from being overwritten.
        if (schrijver.fout == LXW_NO_ERROR) {
            schrijver.fout =
                worksheet_set_column(werkblad, kolom, kolom, blad.kolommen[kolom].breedte, nullptr);
        }
        schrijver.tekst(kopregel, kolom, blad.kolommen[kolom].kop, opmaak.kop);
    }
    for (std::size_t i = 0; i < blad.records.size(); ++i) {
        const auto regel = static_cast<lxw_row_t>(kopregel + 1 + i);
        for (lxw_col_t kolom = 0; kolom < blad.records[i].size(); ++kolom) {
            schrijver.cel(regel, kolom, blad.records[i][kolom], opmaak);
        }
    }
    // Rows 0 to 7 and the first column stay in view while scrolling.
    worksheet_freeze_panes(werkblad, kopregel + 1, 1);
    return schrijver.fout;
}

}  // namespace

std::expected<std::string, std::string> als_xlsx(const Verwerkingsregister& register_,
                                                 std::string_view datum) {
    auto map = WerkMap::maak();
    if (!map) {
        return std::unexpected(std::move(map.error()));
    }
    const auto bestand = (map->pad() / "register.xlsx").string();
    auto werkmap = map->pad().string();
    lxw_workbook_options opties{
        .constant_memory = LXW_FALSE, .tmpdir = werkmap.data(), .use_zip64 = LXW_FALSE};
    auto* werkboek = workbook_new_opt(bestand.c_str(), &opties);
    if (werkboek == nullptr) {
        return std::unexpected("werkmap niet te gebruiken: " + werkmap);
    }
    const auto opmaak = maak_opmaak(werkboek);
    lxw_error fout = LXW_NO_ERROR;
    for (const auto& blad : register_.bladen) {
        if (fout == LXW_NO_ERROR) {
            fout = schrijf_blad(werkboek, register_, blad, datum, opmaak);
        }
    }
    // Closing writes the file and frees the workbook, also after a failure.
    const auto gesloten = workbook_close(werkboek);
    // An error from a sheet goes before one from closing, since it came first.
    if (fout == LXW_NO_ERROR) {
        fout = gesloten;
    }
    if (fout != LXW_NO_ERROR) {
        return std::unexpected(std::string{"spreadsheet niet te maken: "} + lxw_strerror(fout));
    }
    // The return value is built before map is destroyed, so the file still exists while it is
    // read.
    return util::lees_bestand(bestand);
}

}  // namespace verwerkingsregister
