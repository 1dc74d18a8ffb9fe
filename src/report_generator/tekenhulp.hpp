#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "report_generator/huisstijl.hpp"
#include "report_generator/pdf_writer.hpp"

// The drawing helpers the report's page layout is written in.
namespace report_generator {

inline constexpr float pagina_breedte = 595.0F;
inline constexpr float pagina_hoogte = 842.0F;
inline constexpr float marge_links = 56.0F;
inline constexpr float marge_rechts = 539.0F;
inline constexpr float inhoud_breedte = marge_rechts - marge_links;
inline constexpr std::string_view laag_naam = "Laag 1";

// Columns of the findings table, shared by the header band and the rows.
inline constexpr float kolom_artikel_x = 59.0F;
inline constexpr float kolom_titel_x = 124.0F;
inline constexpr float kolom_status_x = 324.0F;
inline constexpr float kolom_risico_x = 394.0F;

struct Fonts {
    pdf_writer::Font regulier;
    pdf_writer::Font vet;
};

// The configured regular and bold TrueType fonts, embedded, or "Font laden mislukt: " with the
// writer's message.
std::expected<Fonts, std::string> laden_fonts(pdf_writer::Document& document);

// Adds an A4 page at the end and counts it.
pdf_writer::Page nieuwe_pagina(pdf_writer::Document& document, int& paginateller);

void tekst(pdf_writer::Page& laag, std::string_view inhoud, const pdf_writer::Font& font,
           Kleur kleur, float grootte, float x, float y);

// x of the page label, right-aligned on the estimated width.
float paginalabel_x(int paginanummer);

void teken_footer(pdf_writer::Page& laag, const pdf_writer::Font& font, int paginanummer);

void teken_stippellijn(pdf_writer::Page& laag, float x, float y, float lengte);

// The column header band with its top at y; gives the y below it.
float teken_tabel_koptekst(pdf_writer::Page& laag, const pdf_writer::Font& font, float y);

}  // namespace report_generator
