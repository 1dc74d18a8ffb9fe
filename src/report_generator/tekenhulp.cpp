/*
 * Draws the pieces that recur on report pages: text, the footer, dotted lines and the table's
 * header band. The drawing helpers set the colours they need just before painting, because a PDF
 * page keeps its colours, line width and dash pattern until they are set again. Coordinates have y
 * rising from the bottom edge, so moving down the page means subtracting.
 */
#include "report_generator/tekenhulp.hpp"

#include <array>
#include <cstdint>

#include "report_generator/tekstopmaak.hpp"
#include "velmo/configuratie.hpp"

namespace report_generator {

namespace {

constexpr float footer_lijn_y = 71.0F;
constexpr float footer_tekst_y = 61.0F;
constexpr float footer_grootte = 7.0F;
constexpr std::string_view disclaimer =
    "Dit rapport is een risico-indicatie, geen juridisch bindend advies. Raadpleeg een "
    "gespecialiseerd jurist bij twijfel.";

std::string paginalabel(int paginanummer) {
    return "Pagina " + std::to_string(paginanummer);
}

void vul(pdf_writer::Page& laag, Kleur kleur) {
    laag.fill_colour(kleur.r, kleur.g, kleur.b);
}

void lijnkleur(pdf_writer::Page& laag, Kleur kleur) {
    laag.stroke_colour(kleur.r, kleur.g, kleur.b);
}

}  // namespace

std::expected<Fonts, std::string> laden_fonts(pdf_writer::Document& document) {
    auto regulier = document.truetype_font(std::string(velmo::configuratie::font_regulier_pad));
    if (!regulier) return std::unexpected("Font laden mislukt: " + regulier.error());
    auto vet = document.truetype_font(std::string(velmo::configuratie::font_vet_pad));
    if (!vet) return std::unexpected("Font laden mislukt: " + vet.error());
    return Fonts{*regulier, *vet};
}

// The counter goes up before the page is added, so one that starts at 0 reads 1 on the first page.
pdf_writer::Page nieuwe_pagina(pdf_writer::Document& document, int& paginateller) {
    ++paginateller;
    return document.add_page(pagina_breedte, pagina_hoogte);
}

void tekst(pdf_writer::Page& laag, std::string_view inhoud, const pdf_writer::Font& font,
           Kleur kleur, float grootte, float x, float y) {
    vul(laag, kleur);
    laag.text(font, grootte, x, y, inhoud);
}

// Page 12 gives "Pagina 12", 9 characters at size 7 and so 31.5 wide; the label then starts at 539
// - 31.5 = 507.5.
float paginalabel_x(int paginanummer) {
    return marge_rechts - geschatte_breedte(paginalabel(paginanummer), footer_grootte);
}

void teken_footer(pdf_writer::Page& laag, const pdf_writer::Font& font, int paginanummer) {
    lijnkleur(laag, kleur_grijs);
    laag.line_width(0.5F);
    laag.line(marge_links, footer_lijn_y, marge_rechts, footer_lijn_y);
    tekst(laag, disclaimer, font, kleur_grijs, footer_grootte, marge_links, footer_tekst_y);
    tekst(laag, paginalabel(paginanummer), font, kleur_grijs, footer_grootte,
          paginalabel_x(paginanummer), footer_tekst_y);
}

void teken_stippellijn(pdf_writer::Page& laag, float x, float y, float lengte) {
    constexpr std::array<std::uint16_t, 2> patroon{1, 2};
    lijnkleur(laag, kleur_grijs);
    laag.line_width(0.5F);
    laag.dash(patroon, 0);
    laag.line(x, y, x + lengte, y);
    // Back to a solid line; otherwise later lines on this page, such as the one above the footer,
    // would come out dotted.
    laag.dash({}, 0);
}

float teken_tabel_koptekst(pdf_writer::Page& laag, const pdf_writer::Font& font, float y) {
    constexpr float band_hoogte = 20.0F;
    vul(laag, kleur_kop);
    // The band is filled before the labels, which it would otherwise cover. With y at 700 it spans
    // 680 to 700, the labels sit on 687 and the result is 680.
    laag.fill_rect(marge_links, y - band_hoogte, inhoud_breedte, band_hoogte);
    const float basislijn = y - 13.0F;
    tekst(laag, "Artikel", font, kleur_wit, 9.0F, kolom_artikel_x, basislijn);
    tekst(laag, "Titel", font, kleur_wit, 9.0F, kolom_titel_x, basislijn);
    tekst(laag, "Status", font, kleur_wit, 9.0F, kolom_status_x, basislijn);
    tekst(laag, "Risico", font, kleur_wit, 9.0F, kolom_risico_x, basislijn);
    return y - band_hoogte;
}

}  // namespace report_generator
