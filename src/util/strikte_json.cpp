/*
 * Reads JSON through the library's event parser with a builder of our own, which can stop the
 * parse at a repeated key or at too deep a level. TellendeIterator feeds the characters and
 * records the position in a variable that DomBouwer reads when it reports a duplicate. DomBouwer
 * keeps a stack of the open objects and lists, and both the depth check and the path in a message
 * come from that stack. vervang_losse_surrogaten is a separate pass over raw text, to be run
 * before reading, since it works on escapes that parsing would already have refused.
 */
#include "util/strikte_json.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace util {

using nlohmann::json;

std::string_view soortnaam(const json& waarde) {
    switch (waarde.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "object";
        case json::value_t::array:
            return "lijst";
        case json::value_t::string:
            return "tekst";
        case json::value_t::boolean:
            return "ja/nee-waarde";
        case json::value_t::binary:
            return "binaire waarde";
        case json::value_t::discarded:
            return "ongeldige waarde";
        // The signed, unsigned and floating-point kinds all count as one kind of number here.
        default:
            return "getal";
    }
}

std::string json_pad(std::string_view ouder, std::string_view sleutel) {
    // At the root there is no parent to name, so the key stands without a leading dot.
    return ouder.empty() ? std::string{sleutel} : std::string{ouder} + "." + std::string{sleutel};
}

std::string json_pad(std::string_view ouder, std::size_t index) {
    return std::string{ouder} + "[" + std::to_string(index) + "]";
}

namespace {

// Lets the parser run over the text while we keep track of how far it has read, so a
// duplicate key can be reported with its line and column.
class TellendeIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TellendeIterator(const char* positie, const char** stand) : positie_(positie), stand_(stand) {}
    reference operator*() const { return *positie_; }
    // The parser works on its own copy of the iterator, so the position goes out through a pointer
    // that the copies share.
    TellendeIterator& operator++() {
        ++positie_;
        *stand_ = positie_;
        return *this;
    }
    bool operator==(const TellendeIterator& ander) const { return positie_ == ander.positie_; }

  private:
    const char* positie_;
    const char** stand_;
};

// Where reading stands after the given text, counted as the library counts for its messages.
std::pair<std::size_t, std::size_t> regel_en_kolom_na(std::string_view gelezen) {
    const auto regel = 1 + static_cast<std::size_t>(std::ranges::count(gelezen, '\n'));
    const auto laatste = gelezen.rfind('\n');
    const auto kolom =
        laatste == std::string_view::npos ? gelezen.size() : gelezen.size() - laatste - 1;
    return {regel, kolom};
}

// Builds the value like the library's own DOM parser, but stops at a repeated key.
class DomBouwer {
  public:
    DomBouwer(std::string_view tekst, const char* const& stand, std::size_t max_diepte)
        : tekst_(tekst), stand_(stand), max_diepte_(max_diepte) {}

    bool null() { return voeg_toe(nullptr); }
    bool boolean(bool waarde) { return voeg_toe(waarde); }
    bool number_integer(json::number_integer_t waarde) { return voeg_toe(waarde); }
    bool number_unsigned(json::number_unsigned_t waarde) { return voeg_toe(waarde); }
    bool number_float(json::number_float_t waarde, const json::string_t& /*tekst*/) {
        return voeg_toe(waarde);
    }
    bool string(json::string_t& waarde) { return voeg_toe(std::move(waarde)); }
    bool binary(json::binary_t& waarde) { return voeg_toe(std::move(waarde)); }
    bool start_object(std::size_t /*aantal*/) { return open(json::object()); }
    bool start_array(std::size_t /*aantal*/) { return open(json::array()); }
    bool end_object() { return sluit(); }
    bool end_array() { return sluit(); }

    bool key(json::string_t& sleutel) {
        auto& niveau = stapel_.back();
        if (niveau.waarde->contains(sleutel)) {
            const auto [regel, kolom] = regel_en_kolom();
            const auto pad = huidig_pad();
            fout_ = "sleutel \"" + sleutel + "\" komt twee keer voor in " +
                    (pad.empty() ? "hoofdobject" : pad) + " (regel " + std::to_string(regel) +
                    ", kolom " + std::to_string(kolom) + ")";
            return false;
        }
        // Kept until the value arrives, when voeg_in stores it under this key; huidig_pad also
        // uses it to name the open child.
        niveau.sleutel = std::move(sleutel);
        return true;
    }

    bool parse_error(std::size_t /*positie*/, const std::string& /*token*/,
                     const json::exception& fout) {
        // The message is kept here because sax_parse itself only returns false.
        fout_ = fout.what();
        return false;
    }

    json neem_wortel() { return std::move(wortel_); }
    std::string neem_fout() { return std::move(fout_); }

  private:
    struct Niveau {
        // Points into the tree under construction. It stays valid because only the innermost open
        // container grows: a list may move its elements when it grows, but none of those is still
        // open then.
        json* waarde;
        std::string sleutel;
    };

    // Puts a value where the parse now stands (root, end of the open list, or under the last key)
    // and returns its final address, which open() needs for the stack.
    json* voeg_in(json&& waarde) {
        if (stapel_.empty()) {
            wortel_ = std::move(waarde);
            return &wortel_;
        }
        auto& ouder = *stapel_.back().waarde;
        if (ouder.is_array()) {
            ouder.push_back(std::move(waarde));
            return &ouder.back();
        }
        return &(ouder[stapel_.back().sleutel] = std::move(waarde));
    }
    bool voeg_toe(json&& waarde) {
        voeg_in(std::move(waarde));
        return true;
    }
    bool open(json&& leeg) {
        // Checked before anything is inserted. With a limit of 2, the third bracket of [[[ is
        // refused; with 0, only a plain value can be read.
        if (stapel_.size() >= max_diepte_) {
            fout_ = "JSON dieper genest dan " + std::to_string(max_diepte_) + " niveaus";
            return false;
        }
        // The container is inserted while still empty and filled in place, so closing it needs no
        // more than a pop.
        stapel_.push_back({voeg_in(std::move(leeg)), {}});
        return true;
    }
    bool sluit() {
        stapel_.pop_back();
        return true;
    }

    // The location of the object now being read, from its open ancestors.
    std::string huidig_pad() const {
        std::string pad;
        // The innermost level is left out, because each ancestor's key or index names its child.
        // For a duplicate in {"regels":[{...}]} this gives "regels", then "regels[0]"; in the root
        // object it stays empty.
        for (std::size_t i = 0; i + 1 < stapel_.size(); ++i) {
            const auto& niveau = stapel_[i];
            // The open child was already appended to the list, so its index is size() - 1.
            pad = niveau.waarde->is_array() ? json_pad(pad, niveau.waarde->size() - 1)
                                            : json_pad(pad, niveau.sleutel);
        }
        return pad;
    }

    std::pair<std::size_t, std::size_t> regel_en_kolom() const {
        return regel_en_kolom_na(std::string_view{tekst_.data(), stand_});
    }

    std::string_view tekst_;
    // A reference to the caller's pointer, not a copy of it, so the builder sees each advance of
    // the iterator; that variable must outlive the builder.
    const char* const& stand_;
    std::size_t max_diepte_;
    json wortel_;
    std::vector<Niveau> stapel_;
    std::string fout_;
};

}  // namespace

std::expected<json, std::string> lees_strikte_json(std::string_view tekst, std::size_t max_diepte) {
    // One variable links both sides: the iterators write it and the builder reads it.
    const char* stand = tekst.data();
    DomBouwer bouwer{tekst, stand, max_diepte};
    const TellendeIterator begin{tekst.data(), &stand};
    const TellendeIterator eind{tekst.data() + tekst.size(), &stand};
    try {
        if (!json::sax_parse(begin, eind, &bouwer)) {
            return std::unexpected(bouwer.neem_fout());
        }
        // The library takes a NUL byte for the end of the input; what follows it is trailing text.
        if (const auto nul = tekst.find('\0'); nul != std::string_view::npos) {
            // The NUL itself is included in the count, so the column points at it. A NUL inside
            // the value has already failed as a syntax error, so this one follows a complete
            // value.
            const auto [regel, kolom] = regel_en_kolom_na(tekst.substr(0, nul + 1));
            return std::unexpected(
                "[json.exception.parse_error.101] parse error at line " + std::to_string(regel) +
                ", column " + std::to_string(kolom) +
                ": syntax error while parsing value - unexpected NUL byte; expected end of input");
        }
    } catch (const json::exception& fout) {
        return std::unexpected(fout.what());
    }
    return bouwer.neem_wortel();
}

namespace {

// The code unit of a \uXXXX escape starting at positie (at the backslash), if it is one.
std::optional<unsigned> code_eenheid(std::string_view tekst, std::size_t positie) {
    // The length test comes first, so a position beyond the end, as in the look-ahead for a second
    // half, gives nothing instead of reading outside the text.
    if (positie + 6 > tekst.size() || tekst[positie] != '\\' || tekst[positie + 1] != 'u') {
        return std::nullopt;
    }
    unsigned waarde = 0;
    const auto* begin = tekst.data() + positie + 2;
    const auto [eind, fout] = std::from_chars(begin, begin + 4, waarde, 16);
    if (fout != std::errc{} || eind != begin + 4) {
        return std::nullopt;
    }
    return waarde;
}

bool is_hoog(unsigned eenheid) {
    return eenheid >= 0xD800 && eenheid <= 0xDBFF;
}
bool is_laag(unsigned eenheid) {
    return eenheid >= 0xDC00 && eenheid <= 0xDFFF;
}

}  // namespace

std::string vervang_losse_surrogaten(std::string_view tekst) {
    std::string uit;
    uit.reserve(tekst.size());
    std::size_t i = 0;
    while (i < tekst.size()) {
        // A lone backslash at the very end is copied as it is.
        if (tekst[i] != '\\' || i + 1 >= tekst.size()) {
            uit += tekst[i++];
            continue;
        }
        // A backslash always starts a two-character escape; only \u takes four more.
        const auto eenheid = code_eenheid(tekst, i);
        if (!eenheid) {
            uit.append(tekst.substr(i, 2));
            i += 2;
            continue;
        }
        if (is_hoog(*eenheid)) {
            const auto volgende = code_eenheid(tekst, i + 6);
            if (volgende && is_laag(*volgende)) {
                uit.append(tekst.substr(i, 12));
                i += 12;
                continue;
            }
        }
        // A low half that gets here had no high half before it. The replacement is six characters
        // as well, so the text keeps its length and error positions still match the input.
        uit.append(is_hoog(*eenheid) || is_laag(*eenheid) ? std::string_view{"\\ufffd"}
                                                          : tekst.substr(i, 6));
        i += 6;
    }
    return uit;
}

}  // namespace util
