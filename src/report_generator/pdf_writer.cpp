#include "report_generator/pdf_writer.hpp"

#include <hb-subset.h>
#include <hb.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <system_error>
#include <utility>

#include "util/utf8.hpp"

namespace report_generator::pdf_writer {

namespace {

void HPDF_STDCALL record_error(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* user_data);

template <class T, void (*release)(T*)>
struct Release {
    void operator()(T* object) const { release(object); }
};
using HbBlob = std::unique_ptr<hb_blob_t, Release<hb_blob_t, hb_blob_destroy>>;
using HbFace = std::unique_ptr<hb_face_t, Release<hb_face_t, hb_face_destroy>>;
using HbSet = std::unique_ptr<hb_set_t, Release<hb_set_t, hb_set_destroy>>;
using HbFont = std::unique_ptr<hb_font_t, Release<hb_font_t, hb_font_destroy>>;
using HbSubsetInput =
    std::unique_ptr<hb_subset_input_t, Release<hb_subset_input_t, hb_subset_input_destroy>>;

// One TrueType file as read, with what the document draws in it.
struct Face {
    std::string path;
    HbFace face;
    HbSet has_glyph;  // characters of the basic plane with a glyph
    HbSet used;
    // Made when the document is saved: the library's font (the glyph widths and the text codes,
    // which are the characters' code points), the subset embedded into it afterwards, and which
    // glyph of the subset each code shows.
    HPDF_Font font = nullptr;
    std::string subset{};
    std::string cid_to_gid{};
};

struct PageDrawing {
    float width;
    float height;
    std::vector<std::function<void(HPDF_Page)>> steps;
};

}  // namespace

// Lives on the heap so the library's error callback keeps a stable pointer to it.
struct DocumentState {
    HPDF_Doc doc = nullptr;
    HPDF_STATUS error_no = HPDF_OK;
    HPDF_STATUS detail_no = 0;
    std::size_t replaced = 0;
    std::vector<Face> faces;
    std::vector<PageDrawing> pages;

    ~DocumentState() {
        if (doc != nullptr) HPDF_Free(doc);
    }

    std::string last_error() const {
        char message[64];
        std::snprintf(message, sizeof message, "libharu-fout 0x%04X, detail %u",
                      static_cast<unsigned>(error_no), static_cast<unsigned>(detail_no));
        return message;
    }

    // The text with every character the font cannot draw replaced, its characters noted as used.
    // The library maps only the basic plane; a NUL or a line break would not print either: the
    // font has no glyph for control characters.
    std::string printable(const Font& font, std::string_view utf8) {
        Face& face = faces[font.face()];
        const auto has_glyph = [&face](char32_t c) {
            return c != 0 && c <= 0xFFFF && hb_set_has(face.has_glyph.get(), c);
        };
        const char32_t substitute = has_glyph(replacement_character) ? replacement_character : U'?';
        std::u32string characters = util::utf8::decode(utf8);
        for (char32_t& c : characters) {
            if (!has_glyph(c)) {
                c = substitute;
                ++replaced;
            }
            hb_set_add(face.used.get(), c);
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
// viewer's guesswork. This map says what the codes mean, in ranges of one high byte each, for the
// high bytes the document uses.
std::string unicode_cmap(const std::bitset<256>& high_bytes) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<unsigned> used;
    for (unsigned high = 0; high < high_bytes.size(); ++high) {
        if (high_bytes[high]) used.push_back(high);
    }
    constexpr std::size_t per_block = 100;
    for (std::size_t first = 0; first < used.size(); first += per_block) {
        const std::size_t last = std::min(first + per_block, used.size());
        cmap += std::to_string(last - first) + " beginbfrange\n";
        for (std::size_t i = first; i < last; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", used[i], used[i],
                          used[i]);
            cmap += line;
        }
        cmap += "endbfrange\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// A font the library wrote, found by its name, gets its subset embedded, its glyph map and the
// Unicode map; its name is marked as a subset's. Nothing else in the file is looked at.
void complete_fonts(QPDF& document, QPDFObjectHandle resources, const std::vector<Face>& faces,
                    QPDFObjectHandle unicode_map, std::set<QPDFObjGen>& done) {
    auto fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) return;
    for (auto& [key, font] : fonts.ditems()) {
        if (!font.isDictionary() || !font.getKey("/Subtype").isNameAndEquals("/Type0") ||
            !done.insert(font.getObjGen()).second)
            continue;
        auto name = font.getKey("/BaseFont");
        const auto face = std::ranges::find_if(faces, [&name](const Face& f) {
            return f.font != nullptr &&
                   name.isNameAndEquals(std::string("/") + HPDF_Font_GetFontName(f.font));
        });
        auto descendant = font.getKey("/DescendantFonts").getArrayItem(0);
        auto descriptor = descendant.getKey("/FontDescriptor");
        if (face == faces.end() || !descriptor.isDictionary()) continue;

        const std::string tag =
            std::string("VQSUB") + static_cast<char>('A' + (face - faces.begin()) % 26);
        const auto subset_name =
            QPDFObjectHandle::newName("/" + tag + "+" + name.getName().substr(1));
        font.replaceKey("/BaseFont", subset_name);
        descendant.replaceKey("/BaseFont", subset_name);
        descriptor.replaceKey("/FontName", subset_name);
        auto file = QPDFObjectHandle::newStream(&document, face->subset);
        file.getDict().replaceKey(
            "/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(face->subset.size())));
        descriptor.replaceKey("/FontFile2", file);
        descendant.replaceKey("/CIDToGIDMap",
                              QPDFObjectHandle::newStream(&document, face->cid_to_gid));
        font.replaceKey("/ToUnicode", unicode_map);
    }
}

// The library cannot write optional content, so the saved file is opened again: every
// page gets its own optional content group, its content is wrapped in that group's
// marked-content sequence, and the catalog lists the groups so viewers show them.
std::vector<std::uint8_t> add_layers_and_title(const std::vector<std::uint8_t>& pdf,
                                               std::string_view title, std::string_view layer_name,
                                               const std::vector<Face>& faces,
                                               const std::bitset<256>& high_bytes) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("report", reinterpret_cast<const char*>(pdf.data()), pdf.size());

    const auto unicode_map = QPDFObjectHandle::newStream(&document, unicode_cmap(high_bytes));
    std::set<QPDFObjGen> fonts_done;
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
        complete_fonts(document, resources, faces, unicode_map, fonts_done);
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

// Only the glyphs of the characters the document draws, renumbered, so the embedded file and the
// library's tables over it stay small. The layout tables go: the writer places glyph after glyph
// without shaping. The hinting stays, as the library wants its tables.
std::expected<void, std::string> make_subset(Face& face) {
    const HbSubsetInput input{hb_subset_input_create_or_fail()};
    if (!input) return std::unexpected("geen geheugen voor de deelset");
    hb_set_union(hb_subset_input_unicode_set(input.get()), face.used.get());
    hb_set_t* weg = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tabel : {"GSUB", "GPOS", "GDEF", "kern", "hdmx", "VDMX", "LTSH", "gasp"}) {
        hb_set_add(weg, hb_tag_from_string(tabel, 4));
    }
    const HbFace deel{hb_subset_or_fail(face.face.get(), input.get())};
    if (!deel) return std::unexpected("deelset maken mislukt");
    const HbBlob bytes{hb_face_reference_blob(deel.get())};
    unsigned int length = 0;
    const char* data = hb_blob_get_data(bytes.get(), &length);
    face.subset.assign(data, length);

    // Two bytes per code up to the highest one used, big-endian; codes not used show glyph 0.
    const HbFont font{hb_font_create(deel.get())};
    face.cid_to_gid.assign(2 * (static_cast<std::size_t>(hb_set_get_max(face.used.get())) + 1),
                           '\0');
    for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(face.used.get(), &c);) {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(font.get(), c, &glyph);
        face.cid_to_gid[2 * c] = static_cast<char>(glyph >> 8U);
        face.cid_to_gid[2 * c + 1] = static_cast<char>(glyph & 0xFFU);
    }
    return {};
}

// The library reads TrueType only from a named file: the subset goes into an anonymous file in
// memory, opened by its name under /proc. The library reads the metrics and closes it; the
// subset itself is embedded by the layer pass, as the library would embed a table of 65,536
// codes with it.
std::expected<HPDF_Font, std::string> load_truetype(DocumentState& state, std::string_view bytes) {
    const int fd = memfd_create("velmo-lettertype", MFD_CLOEXEC);
    if (fd < 0) return std::unexpected(std::string("geheugenbestand: ") + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return std::unexpected(std::string("geheugenbestand: ") + std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const char* name = HPDF_LoadTTFontFromFile(state.doc, path.c_str(), HPDF_FALSE);
    ::close(fd);
    HPDF_Font font = name == nullptr ? nullptr : HPDF_GetFont(state.doc, name, "UTF-8");
    if (font == nullptr) {
        std::string message = state.last_error();
        HPDF_ResetError(state.doc);
        return std::unexpected(std::move(message));
    }
    return font;
}

}  // namespace

float Image::pixel_width() const {
    return static_cast<float>(HPDF_Image_GetWidth(handle_));
}

float Image::pixel_height() const {
    return static_cast<float>(HPDF_Image_GetHeight(handle_));
}

void Page::draw(std::function<void(HPDF_Page)> step) {
    document_->pages[index_].steps.push_back(std::move(step));
}

void Page::fill_colour(float r, float g, float b) {
    draw([=](HPDF_Page page) { HPDF_Page_SetRGBFill(page, r, g, b); });
}

void Page::stroke_colour(float r, float g, float b) {
    draw([=](HPDF_Page page) { HPDF_Page_SetRGBStroke(page, r, g, b); });
}

void Page::line_width(float width) {
    draw([=](HPDF_Page page) { HPDF_Page_SetLineWidth(page, width); });
}

void Page::dash(std::span<const std::uint16_t> pattern, unsigned phase) {
    draw([copy = std::vector<HPDF_UINT16>(pattern.begin(), pattern.end()), phase](HPDF_Page page) {
        HPDF_Page_SetDash(page, copy.empty() ? nullptr : copy.data(),
                          static_cast<HPDF_UINT>(copy.size()), phase);
    });
}

void Page::line(float x1, float y1, float x2, float y2) {
    draw([=](HPDF_Page page) {
        HPDF_Page_MoveTo(page, x1, y1);
        HPDF_Page_LineTo(page, x2, y2);
        HPDF_Page_Stroke(page);
    });
}

void Page::fill_rect(float x, float y, float width, float height) {
    draw([=](HPDF_Page page) {
        HPDF_Page_Rectangle(page, x, y, width, height);
        HPDF_Page_Fill(page);
    });
}

void Page::stroke_rect(float x, float y, float width, float height) {
    draw([=](HPDF_Page page) {
        HPDF_Page_Rectangle(page, x, y, width, height);
        HPDF_Page_Stroke(page);
    });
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
    draw([state = document_, face = font.face(), size, x, y,
          encoded = std::move(encoded)](HPDF_Page page) {
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, state->faces[face].font, size);
        HPDF_Page_MoveTextPos(page, x, y);
        HPDF_Page_ShowText(page, encoded.c_str());
        HPDF_Page_EndText(page);
    });
}

void Page::image(const Image& image, float x, float y, float width, float height) {
    draw([=](HPDF_Page page) { HPDF_Page_DrawImage(page, image.handle(), x, y, width, height); });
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
    state_->pages.push_back({width, height, {}});
    return Page(state_->pages.size() - 1, state_.get());
}

std::expected<Font, std::string> Document::truetype_font(const std::string& path) {
    const auto known = std::ranges::find(state_->faces, path, &Face::path);
    if (known != state_->faces.end()) {
        return Font(static_cast<std::size_t>(known - state_->faces.begin()));
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::unexpected("lettertypebestand " + path + " ontbreekt");
    }
    // Mapped, not copied: a subset reads only a few of its tables.
    const HbBlob blob{hb_blob_create_from_file_or_fail(path.c_str())};
    if (!blob) return std::unexpected("lettertypebestand " + path + " is niet te lezen");
    Face face{path, HbFace{hb_face_create(blob.get(), 0)}, HbSet{hb_set_create()},
              HbSet{hb_set_create()}};
    // Glyph outlines as TrueType curves are what the PDF library embeds.
    const HbBlob outlines{hb_face_reference_table(face.face.get(), HB_TAG('g', 'l', 'y', 'f'))};
    if (hb_blob_get_length(outlines.get()) == 0) {
        return std::unexpected("lettertypebestand " + path + " is geen TrueType-lettertype");
    }
    hb_face_collect_unicodes(face.face.get(), face.has_glyph.get());
    state_->faces.push_back(std::move(face));
    return Font(state_->faces.size() - 1);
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
    std::bitset<256> high_bytes;
    for (auto& face : state_->faces) {
        if (hb_set_is_empty(face.used.get())) continue;
        auto made = make_subset(face);
        auto font = made ? load_truetype(*state_, face.subset) : std::unexpected(made.error());
        if (!font) {
            return std::unexpected(
                SaveError{SaveError::Stage::write, font.error() + " (" + face.path + ")"});
        }
        face.font = *font;
        for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(face.used.get(), &c);) {
            high_bytes.set(c >> 8U);
        }
    }
    for (const auto& drawing : state_->pages) {
        // A failed page stays null: drawing on it does nothing and the error shows below.
        HPDF_Page page = HPDF_AddPage(state_->doc);
        if (page == nullptr) break;
        HPDF_Page_SetWidth(page, drawing.width);
        HPDF_Page_SetHeight(page, drawing.height);
        for (const auto& step : drawing.steps) step(page);
    }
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
        return add_layers_and_title(saved, title, layer_name, state_->faces, high_bytes);
    } catch (const std::exception& e) {
        return std::unexpected(SaveError{SaveError::Stage::write, e.what()});
    }
}

}  // namespace report_generator::pdf_writer
