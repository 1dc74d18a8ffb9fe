#pragma once

#include <hpdf.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Thin wrapper over the PDF library: documents, pages, embedded TrueType fonts, PNG images and
// saving to bytes with one optional-content layer per page. Text goes in as UTF-8.
namespace report_generator::pdf_writer {

struct DocumentState;

// One of the document's TrueType faces.
class Font {
  public:
    explicit Font(std::size_t face) : face_(face) {}
    std::size_t face() const { return face_; }

  private:
    std::size_t face_;
};

// A character the font has no glyph for is drawn as this one (or as "?" when even this is
// missing), so the reader sees that something is lost.
inline constexpr char32_t replacement_character = U'\uFFFD';

class Image {
  public:
    explicit Image(HPDF_Image handle) : handle_(handle) {}
    HPDF_Image handle() const { return handle_; }
    float pixel_width() const;
    float pixel_height() const;

  private:
    HPDF_Image handle_;
};

// Drawing surface of one page. Valid while its document lives. What is drawn is kept and
// written when the document is saved, once every character the document uses is known.
class Page {
  public:
    Page(std::size_t index, DocumentState* document) : index_(index), document_(document) {}

    void fill_colour(float r, float g, float b);
    void stroke_colour(float r, float g, float b);
    void line_width(float width);
    // An empty pattern makes lines solid again.
    void dash(std::span<const std::uint16_t> pattern, unsigned phase);
    void line(float x1, float y1, float x2, float y2);
    void fill_rect(float x, float y, float width, float height);
    void stroke_rect(float x, float y, float width, float height);
    // One text object at baseline (x, y); characters the font lacks are replaced and counted.
    void text(const Font& font, float size, float x, float y, std::string_view utf8);
    void image(const Image& image, float x, float y, float width, float height);

  private:
    void draw(std::function<void(HPDF_Page)> step);

    std::size_t index_;
    DocumentState* document_;
};

struct SaveError {
    enum class Stage { write, flush };
    Stage stage;
    std::string message;
};

class Document {
  public:
    static std::expected<Document, std::string> create();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    Page add_page(float width, float height);
    // A TrueType font file, read once and checked now; saving embeds a subset holding only the
    // glyphs the document uses, addressed in UTF-8. Loading the same file again gives the same
    // font.
    std::expected<Font, std::string> truetype_font(const std::string& path);
    // How many characters were drawn as a replacement so far.
    std::size_t replaced_characters() const;
    // Any PNG libpng reads; a damaged one is an error and leaves the document usable.
    std::expected<Image, std::string> load_png(std::span<const std::uint8_t> png);
    // The finished file: every page wrapped in its own layer of the given name.
    std::expected<std::vector<std::uint8_t>, SaveError> save(std::string_view title,
                                                             std::string_view layer_name);

  private:
    explicit Document(std::unique_ptr<DocumentState> state);
    std::unique_ptr<DocumentState> state_;
};

}  // namespace report_generator::pdf_writer
