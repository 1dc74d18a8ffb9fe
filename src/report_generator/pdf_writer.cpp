#include "report_generator/pdf_writer.hpp"

#include <hpdf_doc.h>
#include <hpdf_fontdef.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "util/utf8.hpp"

namespace report_generator::pdf_writer {

namespace {

void HPDF_STDCALL record_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

}  // namespace

// Lives on the heap so the library's error callback keeps a stable pointer to it.
struct DocumentState {
    HPDF_Doc doc = nullptr;
    HPDF_STATUS error_no = HPDF_OK;
    HPDF_STATUS detail_no = 0;
    std::size_t replaced = 0;
    // Per font, whether each character of the basic plane has a glyph: 0 not asked yet, 1 yes,
    // 2 no. The library searches the font's tables on every question.
    std::unordered_map<HPDF_FontDef, std::vector<std::uint8_t>> glyphs;

    ~DocumentState() {
        if (doc != nullptr) HPDF_Free(doc);
    }

    std::string last_error() const {
        char message[64];
        std::snprintf(message, sizeof message, "libharu-fout 0x%04X, detail %u",
                      static_cast<unsigned>(error_no), static_cast<unsigned>(detail_no));
        return message;
    }

    // The library maps only the basic plane; glyph 0 is the font's "missing" glyph.
    bool has_glyph(const Font& font, char32_t c) {
        if (c == 0 || c > 0xFFFF) return false;
        auto& known = glyphs[font.definition()];
        if (known.empty()) known.resize(0x10000);
        auto& answer = known[c];
        if (answer == 0) {
            const auto glyph =
                HPDF_TTFontDef_GetGlyphid(font.definition(), static_cast<HPDF_UINT16>(c));
            answer = glyph != 0 ? 1 : 2;
        }
        return answer == 1;
    }

    // The text with every character the font cannot draw replaced. A NUL or a line break would
    // not print either: the font has no glyph for control characters.
    std::string printable(const Font& font, std::string_view utf8) {
        const char32_t substitute =
            has_glyph(font, replacement_character) ? replacement_character : U'?';
        std::u32string characters = util::utf8::decode(utf8);
        for (char32_t& c : characters) {
            if (!has_glyph(font, c)) {
                c = substitute;
                ++replaced;
            }
        }
        return util::utf8::encode(characters);
    }
};

namespace {

void HPDF_STDCALL record_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data) {
    auto* state = static_cast<DocumentState*>(user_data);
    state->error_no = error_no;
    state->detail_no = detail_no;
}

struct Pixels {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> alpha;
};

// Far beyond any logo; keeps a hostile file from asking for gigabytes.
constexpr std::size_t max_png_bytes = 64U << 20U;

std::expected<Pixels, std::string> decode_png(std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0)
        return std::unexpected(image.message);
    image.format = PNG_FORMAT_RGBA;
    if (PNG_IMAGE_SIZE(image) > max_png_bytes) {
        png_image_free(&image);
        return std::unexpected("PNG te groot");
    }
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0)
        return std::unexpected(image.message);

    Pixels pixels{image.width, image.height, {}, {}};
    pixels.rgb.reserve(rgba.size() / 4 * 3);
    pixels.alpha.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        pixels.rgb.insert(pixels.rgb.end(), rgba.begin() + static_cast<std::ptrdiff_t>(i),
                          rgba.begin() + static_cast<std::ptrdiff_t>(i + 3));
        pixels.alpha.push_back(rgba[i + 3]);
    }
    return pixels;
}

std::string page_contents(QPDFPageObjectHelper& page) {
    std::string contents;
    Pl_String sink("page contents", nullptr, contents);
    page.pipeContents(&sink);
    return contents;
}

QPDFObjectHandle dictionary_entry(QPDFObjectHandle dictionary, const std::string& key) {
    auto entry = dictionary.getKey(key);
    if (!entry.isDictionary()) {
        entry = QPDFObjectHandle::newDictionary();
        dictionary.replaceKey(key, entry);
    }
    return entry;
}

// The library's text codes are the characters' own code points (the basic plane), but the
// ToUnicode map it writes is malformed, so text extraction and copying would depend on the
// viewer's guesswork. This map says what the codes mean, in ranges of one high byte each.
std::string unicode_cmap() {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<unsigned> high_bytes;
    for (unsigned high = 0; high <= 0xFF; ++high) {
        if (high < 0xD8 || high > 0xDF) high_bytes.push_back(high);  // no surrogates
    }
    constexpr std::size_t per_block = 100;
    for (std::size_t first = 0; first < high_bytes.size(); first += per_block) {
        const std::size_t last = std::min(first + per_block, high_bytes.size());
        cmap += std::to_string(last - first) + " beginbfrange\n";
        for (std::size_t i = first; i < last; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", high_bytes[i],
                          high_bytes[i], high_bytes[i]);
            cmap += line;
        }
        cmap += "endbfrange\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

void replace_unicode_maps(QPDF& document) {
    const std::string cmap = unicode_cmap();
    for (auto& object : document.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font") ||
            !object.getKey("/Subtype").isNameAndEquals("/Type0"))
            continue;
        object.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&document, cmap));
    }
}

// The library cannot write optional content, so the saved file is opened again: every
// page gets its own optional content group, its content is wrapped in that group's
// marked-content sequence, and the catalog lists the groups so viewers show them.
std::vector<std::uint8_t> add_layers_and_title(const std::vector<std::uint8_t>& pdf,
                                               std::string_view title,
                                               std::string_view layer_name) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("report", reinterpret_cast<const char*>(pdf.data()), pdf.size());

    replace_unicode_maps(document);
    auto groups = QPDFObjectHandle::newArray();
    for (auto& page : QPDFPageDocumentHelper(document).getAllPages()) {
        auto group = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        group.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
        group.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(std::string(layer_name)));
        groups.appendItem(group);

        auto resources = page.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            page.getObjectHandle().replaceKey("/Resources", resources);
        }
        dictionary_entry(resources, "/Properties").replaceKey("/oc1", group);

        const std::string wrapped = "/OC /oc1 BDC\n" + page_contents(page) + "\nEMC\n";
        page.getObjectHandle().replaceKey("/Contents",
                                          QPDFObjectHandle::newStream(&document, wrapped));
    }

    auto defaults = QPDFObjectHandle::newDictionary();
    defaults.replaceKey("/Order", groups);
    auto properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", groups);
    properties.replaceKey("/D", defaults);
    document.getRoot().replaceKey("/OCProperties", properties);

    auto trailer = document.getTrailer();
    auto info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
        info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(
                                  util::utf8::encode(util::utf8::decode(title))));

    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setMinimumPDFVersion("1.5");  // optional content needs 1.5
    writer.setDeterministicID(true);
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

}  // namespace

float Image::pixel_width() const {
    return static_cast<float>(HPDF_Image_GetWidth(handle_));
}

float Image::pixel_height() const {
    return static_cast<float>(HPDF_Image_GetHeight(handle_));
}

void Page::fill_colour(float r, float g, float b) {
    HPDF_Page_SetRGBFill(handle_, r, g, b);
}

void Page::stroke_colour(float r, float g, float b) {
    HPDF_Page_SetRGBStroke(handle_, r, g, b);
}

void Page::line_width(float width) {
    HPDF_Page_SetLineWidth(handle_, width);
}

void Page::dash(std::span<const std::uint16_t> pattern, unsigned phase) {
    std::vector<HPDF_UINT16> copy(pattern.begin(), pattern.end());
    HPDF_Page_SetDash(handle_, copy.empty() ? nullptr : copy.data(),
                      static_cast<HPDF_UINT>(copy.size()), phase);
}

void Page::line(float x1, float y1, float x2, float y2) {
    HPDF_Page_MoveTo(handle_, x1, y1);
    HPDF_Page_LineTo(handle_, x2, y2);
    HPDF_Page_Stroke(handle_);
}

void Page::fill_rect(float x, float y, float width, float height) {
    HPDF_Page_Rectangle(handle_, x, y, width, height);
    HPDF_Page_Fill(handle_);
}

void Page::stroke_rect(float x, float y, float width, float height) {
    HPDF_Page_Rectangle(handle_, x, y, width, height);
    HPDF_Page_Stroke(handle_);
}

void Page::text(const Font& font, float size, float x, float y, std::string_view utf8) {
    // The library refuses longer strings and would then fail the whole document; a line
    // this long runs far off the page anyway. Cut between characters.
    std::string encoded = document_->printable(font, utf8);
    if (encoded.size() > HPDF_LIMIT_MAX_STRING_LEN) {
        std::size_t end = HPDF_LIMIT_MAX_STRING_LEN;
        while (end > 0 && (static_cast<unsigned char>(encoded[end]) & 0xC0U) == 0x80U) --end;
        encoded.resize(end);
    }
    HPDF_Page_BeginText(handle_);
    HPDF_Page_SetFontAndSize(handle_, font.handle(), size);
    HPDF_Page_MoveTextPos(handle_, x, y);
    HPDF_Page_ShowText(handle_, encoded.c_str());
    HPDF_Page_EndText(handle_);
}

void Page::image(const Image& image, float x, float y, float width, float height) {
    HPDF_Page_DrawImage(handle_, image.handle(), x, y, width, height);
}

Document::Document(std::unique_ptr<DocumentState> state) : state_(std::move(state)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::expected<Document, std::string> Document::create() {
    auto state = std::make_unique<DocumentState>();
    state->doc = HPDF_New(record_error, state.get());
    if (state->doc == nullptr || HPDF_UseUTFEncodings(state->doc) != HPDF_OK) {
        return std::unexpected("document aanmaken mislukt");
    }
    return Document(std::move(state));
}

Page Document::add_page(float width, float height) {
    // A failed page stays null: drawing on it does nothing and save() reports the error.
    HPDF_Page page = HPDF_AddPage(state_->doc);
    if (page != nullptr) {
        HPDF_Page_SetWidth(page, width);
        HPDF_Page_SetHeight(page, height);
    }
    return Page(page, state_.get());
}

std::expected<Font, std::string> Document::truetype_font(const std::string& path) {
    // The library only notices a missing file by failing; a clear message names the file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::unexpected("lettertypebestand " + path + " ontbreekt");
    }
    const char* name = HPDF_LoadTTFontFromFile(state_->doc, path.c_str(), HPDF_TRUE);
    HPDF_Font font = name == nullptr ? nullptr : HPDF_GetFont(state_->doc, name, "UTF-8");
    HPDF_FontDef definition = name == nullptr ? nullptr : HPDF_GetFontDef(state_->doc, name);
    if (font == nullptr || definition == nullptr) {
        std::string message = state_->last_error() + " (" + path + ")";
        HPDF_ResetError(state_->doc);
        return std::unexpected(std::move(message));
    }
    return Font(font, definition);
}

std::size_t Document::replaced_characters() const {
    return state_->replaced;
}

std::expected<Image, std::string> Document::load_png(std::span<const std::uint8_t> png) {
    // Decoded here rather than by the PDF library, whose PNG reader aborts the process on
    // a damaged file; the image goes in as raw RGB with its alpha as a soft mask.
    auto pixels = decode_png(png);
    if (!pixels) return std::unexpected(std::move(pixels.error()));
    HPDF_Image image = HPDF_LoadRawImageFromMem(state_->doc, pixels->rgb.data(), pixels->width,
                                                pixels->height, HPDF_CS_DEVICE_RGB, 8);
    HPDF_Image mask = image == nullptr ? nullptr
                                       : HPDF_LoadRawImageFromMem(state_->doc, pixels->alpha.data(),
                                                                  pixels->width, pixels->height,
                                                                  HPDF_CS_DEVICE_GRAY, 8);
    if (mask == nullptr || HPDF_Image_AddSMask(image, mask) != HPDF_OK) {
        std::string message = state_->last_error();
        HPDF_ResetError(state_->doc);
        return std::unexpected(std::move(message));
    }
    return Image(image);
}

std::expected<std::vector<std::uint8_t>, SaveError> Document::save(std::string_view title,
                                                                   std::string_view layer_name) {
    if (HPDF_SaveToStream(state_->doc) != HPDF_OK) {
        return std::unexpected(SaveError{SaveError::Stage::write, state_->last_error()});
    }
    std::vector<std::uint8_t> saved(HPDF_GetStreamSize(state_->doc));
    auto size = static_cast<HPDF_UINT32>(saved.size());
    HPDF_ResetStream(state_->doc);
    const HPDF_STATUS read = HPDF_ReadFromStream(state_->doc, saved.data(), &size);
    if ((read != HPDF_OK && read != HPDF_STREAM_EOF) || size != saved.size()) {
        return std::unexpected(SaveError{SaveError::Stage::flush, state_->last_error()});
    }
    try {
        return add_layers_and_title(saved, title, layer_name);
    } catch (const std::exception& e) {
        return std::unexpected(SaveError{SaveError::Stage::write, e.what()});
    }
}

}  // namespace report_generator::pdf_writer
