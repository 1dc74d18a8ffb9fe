#include "report_generator/pdf_writer.hpp"

#include <png.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <utility>

#include "util/utf8.hpp"

namespace report_generator::pdf_writer {

namespace {

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

Converter open_converter(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &error));
    return U_SUCCESS(error) ? std::move(converter) : Converter{};
}

void HPDF_STDCALL record_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

}  // namespace

// Lives on the heap so the library's error callback keeps a stable pointer to it.
struct DocumentState {
    HPDF_Doc doc = nullptr;
    HPDF_STATUS error_no = HPDF_OK;
    HPDF_STATUS detail_no = 0;
    Converter from_utf8;
    Converter to_winansi;

    ~DocumentState() {
        if (doc != nullptr) HPDF_Free(doc);
    }

    std::string last_error() const {
        char message[64];
        std::snprintf(message, sizeof message, "libharu-fout 0x%04X, detail %u",
                      static_cast<unsigned>(error_no), static_cast<unsigned>(detail_no));
        return message;
    }

    // UTF-8 to WinAnsi (CP1252): unmappable or broken characters become '?'. A NUL would
    // end the C string the library reads, so it becomes '?' as well.
    std::string winansi(std::string_view utf8) const {
        std::string out(utf8.size() + 1, '\0');
        char* target = out.data();
        const char* source = utf8.data();
        UErrorCode error = U_ZERO_ERROR;
        ucnv_convertEx(to_winansi.get(), from_utf8.get(), &target, out.data() + out.size(), &source,
                       utf8.data() + utf8.size(), nullptr, nullptr, nullptr, nullptr, true, true,
                       &error);
        out.resize(U_SUCCESS(error) ? static_cast<std::size_t>(target - out.data()) : 0);
        std::ranges::replace(out, '\0', '?');
        return out;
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

// The library cannot write optional content, so the saved file is opened again: every
// page gets its own optional content group, its content is wrapped in that group's
// marked-content sequence, and the catalog lists the groups so viewers show them.
std::vector<std::uint8_t> add_layers_and_title(const std::vector<std::uint8_t>& pdf,
                                               std::string_view title,
                                               std::string_view layer_name) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("report", reinterpret_cast<const char*>(pdf.data()), pdf.size());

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
    // this long runs far off the page anyway.
    std::string encoded = document_->winansi(utf8);
    if (encoded.size() > HPDF_LIMIT_MAX_STRING_LEN) encoded.resize(HPDF_LIMIT_MAX_STRING_LEN);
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
    state->from_utf8 = open_converter("UTF-8");
    state->to_winansi = open_converter("windows-1252");
    UErrorCode error = U_ZERO_ERROR;
    if (state->to_winansi) ucnv_setSubstChars(state->to_winansi.get(), "?", 1, &error);
    if (!state->from_utf8 || !state->to_winansi || U_FAILURE(error)) {
        return std::unexpected("tekenconversie naar WinAnsi niet beschikbaar");
    }
    state->doc = HPDF_New(record_error, state.get());
    if (state->doc == nullptr) return std::unexpected("document aanmaken mislukt");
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

std::expected<Font, std::string> Document::builtin_font(const char* name) {
    HPDF_Font font = HPDF_GetFont(state_->doc, name, "WinAnsiEncoding");
    if (font == nullptr) return std::unexpected(state_->last_error());
    return Font(font);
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
