#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Reads a generated PDF back with the tools a user's viewer stands in for: poppler-utils
// for texts, positions and fonts, qpdf for the raw drawing operators and the object tree.
namespace pdf_lezen {

struct Woord {
    std::string tekst;
    double x;          // left edge
    double basislijn;  // PDF y of the baseline, origin bottom-left
    double rechts;     // right edge, as the font's real widths give it
};

struct Vlak {
    double r, g, b;
    double x, y, breedte, hoogte;
};

class PdfBestand {
  public:
    explicit PdfBestand(const std::vector<std::uint8_t>& bytes);
    ~PdfBestand();
    PdfBestand(const PdfBestand&) = delete;
    PdfBestand& operator=(const PdfBestand&) = delete;

    int paginas() const;
    std::string titel() const;
    std::string versie() const;
    std::string fonts() const;  // pdffonts output
    std::string tekst(int pagina) const;
    std::vector<Woord> woorden(int pagina) const;
    // The decoded content stream of a page, as qpdf's QDF form shows it.
    std::string inhoud(int pagina) const;
    // Filled rectangles of a page in drawing order, with their fill colour.
    std::vector<Vlak> vlakken(int pagina) const;
    // qpdf's JSON description of pages and objects.
    nlohmann::json structuur() const;
    // The decoded data of the stream object with this number.
    std::string stroom(int object) const;

  private:
    std::filesystem::path pad_;
};

// Standard output of a shell command; fails the test when it does not exit 0.
std::string voer_uit(const std::string& opdracht);

// The first word with this text, or a failed test.
Woord vind(const std::vector<Woord>& woorden, const std::string& tekst);

std::size_t aantal(const std::string& tekst, const std::string& deel);

}  // namespace pdf_lezen
