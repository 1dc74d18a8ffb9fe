/*
 * Lays out one report as a PDF and returns its bytes or an error text. render_naar_pdf creates the
 * document, loads the fonts into it, hands both to a Renderer and calls one method per section, so
 * the order of those calls is the order of the pages. Each section starts a new page in laag_, the
 * shared current page, and passes a y down through its helpers: each draws from that y and most
 * return the y for what follows. Helpers that run out of room put a footer on the full page,
 * replace laag_ and go on at the top. A section draws the footer of its own last page, except the
 * cover, which draws none; opslaan comes last, when everything is drawn.
 */
#include "report_generator/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "report_generator/huisstijl.hpp"
#include "report_generator/pdf_writer.hpp"
#include "report_generator/tekenhulp.hpp"
#include "report_generator/tekstopmaak.hpp"
#include "report_generator/voorblad_logo.hpp"
#include "risk_scorer/types.hpp"
#include "scan_engine_qs/vragentabel.hpp"

namespace report_generator {

namespace {

// Heights are in points from the bottom edge of the page, so layout goes down by subtracting from
// y.
constexpr float titel_y = 768.0F;
// The lowest baseline for flowing text. The checks use a strict less-than, so a line at exactly 81
// still stays on the page.
constexpr float laagste_y = 81.0F;
// Top of the flow on a continuation page, which has no section title. It leaves 786 - 81 = 705
// points, the limit that decides whether an item can be kept whole.
constexpr float vervolg_y = 786.0F;
// A one-line row is 20 high with its baseline 13 below the top, which leaves 7 under the text.
// Each extra line adds 10, so three lines make a row of 40 with baselines at 13, 23 and 33 and
// again 7 left over.
constexpr float rij_hoogte = 20.0F;
constexpr float rij_basislijn = 13.0F;
constexpr float rij_regelafstand = 10.0F;
// The 6 points taken off keep wrapped text clear of the next column.
constexpr float artikel_breedte = kolom_titel_x - kolom_artikel_x - 6;
constexpr float titel_breedte = kolom_status_x - kolom_titel_x - 6;
// The table starts here only on the first page of its section, below the title; later pages start
// it at vervolg_y.
constexpr float tabel_kop_y = 746.0F;
// Below the header band of a continuation page down to the lowest line.
constexpr float tabel_vervolg_ruimte = vervolg_y - 20.0F - laagste_y;
constexpr float cel_grootte = 8.5F;
// Only the height of the logo is fixed. It fills 505 to 585, between the product name at 746 and
// the line at 290.
constexpr float logo_hoogte = 80.0F;
constexpr float logo_onderkant = 505.0F;

// Body lines start left of the heading at 78, because only the heading has to make room for the
// check box in front of it.
constexpr float actie_tekst_x = 72.0F;
constexpr float actie_kop_x = 78.0F;
constexpr float actie_max_breedte = 467.0F;
constexpr float actie_regelafstand = 12.0F;
constexpr float actie_item_regel = 13.0F;
// The sign-off line and the gap after it together take 11 + 10 = 21 points. actielijst counts them
// and actiepunt subtracts them, so a change must reach both.
constexpr float actie_afteken_regel = 11.0F;
constexpr float actie_ruimte_na = 10.0F;

constexpr float inleiding_y = 746.0F;
constexpr float inleiding_regelafstand = 13.0F;
constexpr float inleiding_ruimte_na = 12.0F;
constexpr float blok_kop_grootte = 10.0F;
constexpr float blok_grootte = 9.0F;
// The mark runs from 61 to 68 and so ends 4 points before the status text at actie_tekst_x.
constexpr float statusmarkering_x = 61.0F;
constexpr float statusmarkering_zijde = 7.0F;

// Bold glyphs run about a tenth wider than the estimate: bold text wraps in a narrower column.
constexpr float vet_breedte = inhoud_breedte * 0.9F;
// Measured from actie_kop_x instead of the left margin, since the heading starts to the right of
// the check box.
constexpr float actie_kop_breedte = (marge_rechts - actie_kop_x) * 0.9F;
constexpr std::size_t max_naamregels = 7;
constexpr std::size_t max_scoperegels = 3;
constexpr float scope_waarde_x = 170.0F;
constexpr float scope_waarde_breedte = marge_rechts - scope_waarde_x;
// Bars start at scope_waarde_x, so the longest runs from 170 to 470.
constexpr float grafiek_breedte = 300.0F;

// Half of the width left over goes to the left of the text: on a page 600 wide, text estimated at
// 200 would start at x = 200. The width is an estimate, so the centring is as exact as that
// estimate.
float gecentreerd(std::string_view inhoud, float grootte) {
    return (pagina_breedte - geschatte_breedte(inhoud, grootte)) / 2.0F;
}

// Holds the document, the page being drawn on and the fonts for one report. A section method must
// run before any drawing helper, because the helpers dereference laag_ without checking it.
class Renderer {
  public:
    Renderer(pdf_writer::Document document, Fonts fonts)
        : document_(std::move(document)), fonts_(fonts) {}

    // Draws at fixed heights and never breaks to a second page; the only part that can grow is the
    // name, and that is capped.
    void voorblad(const Voorblad& blad, std::span<const std::filesystem::path> logo_kandidaten) {
        laag_.emplace(nieuwe_pagina(document_, paginateller_));
        // The background has to come first, as later drawing covers what is already there.
        vlak(kleur_voorblad, 0, 0, pagina_breedte, pagina_hoogte);

        constexpr std::string_view productnaam = "Orlenta Velmo Quickscan";
        tekst(*laag_, productnaam, fonts_.vet, kleur_wit, 20, gecentreerd(productnaam, 20), 746);
        logo(logo_kandidaten);
        constexpr std::string_view voor = "Scan uitgevoerd voor:";
        tekst(*laag_, voor, fonts_.regulier, kleur_grijs, 11, gecentreerd(voor, 11), 290);
        // A long name wraps, each line centred, above the scan facts at the bottom.
        auto naam = afbreking_binnen_marge(blad.organisatie_naam, vet_breedte, 16);
        // Seven lines of 20 points put the last baseline at 270 - 6 * 20 = 150, which stays clear
        // of the scan facts that begin at 100. Further lines are dropped.
        if (naam.size() > max_naamregels) naam.resize(max_naamregels);
        float y = 270;
        for (const auto& regel : naam) {
            tekst(*laag_, regel, fonts_.vet, kleur_accent, 16, gecentreerd(regel, 16), y);
            y -= 20;
        }
        tekst(*laag_, "Scan-ID: " + blad.scan_id, fonts_.regulier, kleur_grijs, 9, marge_links,
              100);
        tekst(*laag_, "Datum: " + blad.datum, fonts_.regulier, kleur_grijs, 9, marge_links, 86);
        tekst(*laag_, "Uitgevoerd door: " + blad.uitgevoerd_door, fonts_.regulier, kleur_grijs, 9,
              marge_links, 72);
    }

    // Everything from the conclusion down is placed relative to what came before. A conclusion of
    // three lines ends at 704 - 39 = 665, which puts the scope heading at 653 and its first line
    // at 635.
    void samenvatting(const Samenvatting& samenvatting) {
        laag_.emplace(nieuwe_pagina(document_, paginateller_));
        vlak(kleur_wit, 0, 0, pagina_breedte, pagina_hoogte);
        paginatitel("Samenvatting");

        const auto& regulier = fonts_.regulier;
        tekst(
            *laag_,
            "Conformiteit: " + risk_scorer::conformiteit_tekst(samenvatting.compliance_percentage),
            regulier, kleur_tekst, 12, marge_links, 742);
        tekst(*laag_, "Klasse: " + samenvatting.score_klasse, fonts_.vet,
              kleur_klasse(samenvatting.score_klasse), 12, marge_links, 724);
        float y = 704;
        for (const auto& regel :
             afbreking_binnen_marge(samenvatting.conclusie, inhoud_breedte, 10)) {
            tekst(*laag_, regel, regulier, kleur_tekst, 10, marge_links, y);
            y -= 13;
        }
        y = scope(samenvatting.scope, y - 12);
        y = grafiek(samenvatting, y - 12);
        top_bevindingen(samenvatting.top_bevindingen, y - 12);
        teken_footer(*laag_, regulier, paginateller_);
    }

    // Each finding becomes a table row, followed by a coloured bar unless its status is "goed".
    // The row and bar are measured before anything is drawn, because the page break has to come
    // before the row.
    void bevindingen(const std::vector<RegelResultaat>& bevindingen) {
        nieuwe_sectie("Bevindingen per artikel");
        if (bevindingen.empty()) {
            inleiding("Er zijn geen regels beoordeeld, dus er zijn geen bevindingen.");
            // The early return skips the footer at the end of the method, so this page gets its
            // footer here.
            teken_footer(*laag_, fonts_.regulier, paginateller_);
            return;
        }
        float y = teken_tabel_koptekst(*laag_, fonts_.vet, tabel_kop_y);

        std::size_t rij = 0;
        for (const auto& bevinding : bevindingen) {
            const Tabelrij cellen = tabelrij_van(bevinding);
            // An empty optional means no bar, and it then adds no height below.
            const std::optional<BalkInhoud> balk =
                bevinding.status == "goed" ? std::nullopt : std::optional(balk_inhoud(bevinding));
            // A row of 40 with a bar of 100 asks for 140, so at y = 200 it moves to a new page
            // (200 - 140 = 60, below 81). With a bar of 700 the total of 740 exceeds the 685 a
            // continuation page offers, so only the row and the first bar line are asked for.
            const float geheel = cellen.hoogte + (balk ? balk->hoogte : 0.0F);
            // Row and bar stay together where a page holds them; a longer bar runs on over pages,
            // its first line with the row.
            const float nodig =
                geheel <= tabel_vervolg_ruimte || !balk ? geheel : cellen.hoogte + balk_hoogte(1);
            // The header is drawn again on the new page, and the y it returns is where the row
            // starts.
            if (y - nodig < laagste_y) {
                vervolgpagina();
                y = teken_tabel_koptekst(*laag_, fonts_.vet, vervolg_y);
            }
            // The counter runs on over page breaks and is not reset: the first row is white, the
            // second striped, and so on through the whole table.
            tabelrij(bevinding, cellen, rij++ % 2 == 1, y);
            y -= cellen.hoogte;
            if (balk) y = bevindingsbalk(bevinding, *balk, y);
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // Unlike the optional sections, this one is drawn for an empty list too; the introduction then
    // says that no action is needed and the loop adds nothing.
    void actielijst(const std::vector<RegelResultaat>& acties) {
        nieuwe_sectie("Actielijst");
        float y =
            inleiding(acties.empty() ? "Geen acties nodig: alle gecontroleerde regels zijn op "
                                       "orde."
                                     : "De onderstaande punten vereisen directe actie. "
                                       "Verwerk deze lijst als werkdocument.");

        int nummer = 1;
        for (const auto& actie : acties) {
            // The number is part of the text that is wrapped, so it counts towards the width of
            // the first line.
            const auto kop = afbreking_binnen_marge(
                std::to_string(nummer++) + ". " + actie.artikel + " | " + actie.titel,
                actie_kop_breedte, 10);
            auto regels =
                afbreking_binnen_marge("Aanbeveling: " + actie.aanbeveling, actie_max_breedte, 9);
            // The lines about what the action concerns join the recommendation in one list, so
            // both are measured and broken over pages together.
            std::ranges::move(afbreking_binnen_marge(betreft(actie), actie_max_breedte, 9),
                              std::back_inserter(regels));
            // Must equal what actiepunt takes off y. With one heading line and two body lines both
            // come to 24 + 13 + 11 + 10 = 58.
            const float nodig = static_cast<float>(regels.size()) * actie_regelafstand +
                                static_cast<float>(kop.size()) * actie_item_regel +
                                actie_afteken_regel + actie_ruimte_na;
            // An item taller than a page starts where it is and breaks line by line.
            if (nodig <= vervolg_y - laagste_y) y = houd_bij_elkaar(nodig, y);
            y = actiepunt(kop, regels, y);
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // The questions in the order the screen lists them, each on lines of its own.
    void open_vragen(const std::vector<std::string>& vragen) {
        nieuwe_sectie("Niet beantwoorde vragen");
        float y = inleiding(
            "Op deze vragen wist je het antwoord niet. De scan leest ze als niet beantwoord, dus "
            "de uitkomst kan een risico missen; zoek de antwoorden uit en scan opnieuw.");
        // Each question is a block without a heading, so one that fits on a single line takes 12 +
        // 10 = 22 points and is kept whole when it wraps.
        for (const auto& vraag : vragen) {
            y = teken_blok(
                {{}, afbreking_binnen_marge("\u2022 " + vraag, actie_max_breedte, blok_grootte)},
                y);
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    void aandachtspunten(const std::vector<Aandachtspunt>& punten) {
        nieuwe_sectie("Aandachtspunten");
        float y = inleiding(
            "Deze punten tellen niet mee in de score. De wet stelt hier eisen die de scan niet kan "
            "beoordelen; ga na of ze voor je organisatie gelden.");
        for (const auto& punt : punten) {
            // Explanation and recommendation share one body, so teken_blok keeps them with their
            // heading as one unit.
            Blok blok{afbreking_binnen_marge(punt.artikel + " | " + punt.titel, inhoud_breedte,
                                             blok_kop_grootte),
                      afbreking_binnen_marge(punt.toelichting, actie_max_breedte, blok_grootte)};
            std::ranges::move(afbreking_binnen_marge("Aanbeveling: " + punt.aanbeveling,
                                                     actie_max_breedte, blok_grootte),
                              std::back_inserter(blok.inhoud));
            y = teken_blok(blok, y);
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // Works out the page break itself before teken_blok does, because the status mark is drawn
    // outside the block and has to land on the same page as the status line.
    void documenten(const std::vector<GecontroleerdDocument>& documenten) {
        nieuwe_sectie("Gecontroleerde documenten");
        float y = inleiding(
            "De SHA-256-vingerafdruk identificeert precies het bestand dat is gecontroleerd; de "
            "inhoud van het bestand is niet inhoudelijk gelezen of beoordeeld.");
        for (const auto& document : documenten) {
            const auto blok = documentblok(document);
            // The status line comes right below the heading, so heading and status are kept on
            // one page and the mark can be drawn beside the status.
            const float kop_hoogte = static_cast<float>(blok.kop.size()) * actie_item_regel;
            const float hoogte = blok_hoogte(blok);
            // A block that fits on a page is reserved whole, so the same check inside teken_blok
            // finds room and does not break again. A taller one reserves just its heading and the
            // status line; with a two-line heading that is 26 + 12 = 38.
            y = houd_bij_elkaar(
                hoogte <= vervolg_y - laagste_y ? hoogte : kop_hoogte + actie_regelafstand, y);
            // The status is the first body line, so its baseline lies the heading's height below
            // y: 26 lower for a heading of two lines.
            statusmarkering(document, y - kop_hoogte);
            y = teken_blok(blok, y);
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // Every record as a block: the kind and the system as its head, then each column's value.
    void verwerkingsregister(const verwerkingsregister::Verwerkingsregister& register_) {
        nieuwe_sectie("Verwerkingsregister (concept)");
        float y = inleiding(
            "Een eerste opzet van je verwerkingsregister (artikel 30 AVG), opgesteld uit je "
            "antwoorden. Vul aan wat er als \"nog invullen\" staat en controleer alles voordat je "
            "het register vaststelt.");
        for (const auto& blad : register_.bladen) {
            for (const auto& record : blad.records) {
                // The first cell goes into the heading, so a record needs at least one cell. The
                // loop below therefore starts at 1.
                Blok blok{afbreking_binnen_marge(blad.titel + " | " + record.front().tekst,
                                                 inhoud_breedte, blok_kop_grootte),
                          {}};
                // Stops at the shorter of record and columns: with five columns and a record of
                // three cells, cells 1 and 2 are printed and the remaining columns are left out.
                for (std::size_t i = 1; i < record.size() && i < blad.kolommen.size(); ++i) {
                    std::ranges::move(
                        afbreking_binnen_marge(blad.kolommen[i].kop + ": " + record[i].tekst,
                                               actie_max_breedte, blok_grootte),
                        std::back_inserter(blok.inhoud));
                }
                y = teken_blok(blok, y);
            }
        }
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // The table of earlier scans comes last, since eerdere_scans gives no y back to continue from.
    void voortgang(const Voortgang& voortgang) {
        nieuwe_sectie("Voortgang sinds de vorige scan");
        float y = inleiding(
            "De uitkomst van deze scan naast die van de vorige scan van dezelfde beoordeling, en "
            "alle eerdere scans.");
        y = teken_blok({{"Toen en nu"},
                        {standregel("Vorige scan", voortgang.vorige),
                         standregel("Deze scan", voortgang.huidige)}},
                       y);
        y = teken_blok(
            bevindingenblok("Opgelost", voortgang.opgelost, "Geen bevindingen opgelost."), y);
        y = teken_blok(bevindingenblok("Nieuw", voortgang.nieuw, "Geen nieuwe bevindingen."), y);
        eerdere_scans(voortgang.eerdere_scans, y);
        teken_footer(*laag_, fonts_.regulier, paginateller_);
    }

    // Turns a SaveError into one message for the caller; the stage only selects the prefix. Call
    // it after the last section, because the pages are written out when the document is saved.
    std::expected<std::vector<std::uint8_t>, std::string> opslaan(std::string_view titel) {
        auto bytes = document_.save(titel, laag_naam);
        if (!bytes) {
            const bool schrijven = bytes.error().stage == pdf_writer::SaveError::Stage::write;
            return std::unexpected(
                (schrijven ? "PDF opslaan mislukt: " : "Buffer flush mislukt: ") +
                bytes.error().message);
        }
        // Moves the bytes out of the local result, which spares a copy of the whole file.
        return std::move(*bytes);
    }

  private:
    // A heading in bold and its lines below it, kept on one page where a page can hold them.
    struct Blok {
        // Lines already wrapped to their width: teken_blok draws each string as one line and does
        // not wrap again.
        std::vector<std::string> kop;
        std::vector<std::string> inhoud;
    };

    // Sets the fill colour before each rectangle, because the page keeps the last colour that was
    // set.
    void vlak(Kleur kleur, float x, float y, float breedte, float hoogte) {
        laag_->fill_colour(kleur.r, kleur.g, kleur.b);
        laag_->fill_rect(x, y, breedte, hoogte);
    }

    void paginatitel(std::string_view titel) {
        tekst(*laag_, titel, fonts_.vet, kleur_kop, 18, marge_links, titel_y);
    }

    // Label and value per line, the value wrapped in its column; gives the y below the block.
    float scope(const std::vector<ScopeRegel>& regels, float y) {
        tekst(*laag_, "Reikwijdte van de scan", fonts_.vet, kleur_kop, 12, marge_links, y);
        y -= 18;
        for (const auto& regel : regels) {
            tekst(*laag_, regel.label, fonts_.regulier, kleur_grijs, 9, marge_links, y);
            auto waarde = afbreking_binnen_marge(regel.waarde, scope_waarde_breedte, 9);
            if (waarde.size() > max_scoperegels) waarde.resize(max_scoperegels);
            for (const auto& deel : waarde) {
                tekst(*laag_, deel, fonts_.regulier, kleur_tekst, 9, scope_waarde_x, y);
                y -= 12;
            }
            // Without a value the loop above does not move y, and the next label would be printed
            // over this one.
            if (waarde.empty()) y -= 12;
        }
        return y;
    }

    // The findings per risk level as bars, the longest the full width of the column.
    float grafiek(const Samenvatting& samenvatting, float y) {
        tekst(*laag_, "Bevindingen per risiconiveau", fonts_.vet, kleur_kop, 12, marge_links, y);
        y -= 20;
        const std::array<std::pair<std::string, std::uint64_t>, 3> niveaus{{
            {"hoog", samenvatting.hoog},
            {"midden", samenvatting.midden},
            {"laag", samenvatting.laag},
        }};
        // The 1 in the list keeps the division below from being by zero when there are no findings
        // at all.
        const std::uint64_t grootste =
            std::max({samenvatting.hoog, samenvatting.midden, samenvatting.laag, std::uint64_t{1}});
        for (const auto& [niveau, aantal] : niveaus) {
            const Kleur kleur = kleur_risico(niveau);
            tekst(*laag_, kapitaliseer(niveau) + " risico: " + std::to_string(aantal),
                  fonts_.regulier, kleur, 11, marge_links, y);
            // Widths are relative to the largest count: with 2, 4 and 0 findings the first bar is
            // 150 wide, the second 300 and the third is not drawn. The division is done in double,
            // as integers would round down to 0 or 1.
            const auto breedte = static_cast<float>(
                static_cast<double>(aantal) / static_cast<double>(grootste) * grafiek_breedte);
            if (aantal > 0) vlak(kleur, scope_waarde_x, y - 1, breedte, 10);
            y -= 16;
        }
        return y;
    }

    // Draws on the current page without a page check; the caller supplies the list and adds the
    // footer afterwards.
    void top_bevindingen(const std::vector<RegelResultaat>& top, float y) {
        tekst(*laag_, "Belangrijkste bevindingen", fonts_.vet, kleur_kop, 14, marge_links, y);
        y -= 20;
        if (top.empty()) {
            tekst(*laag_, "Geen ernstige bevindingen: geen enkele regel staat op verkeerd.",
                  fonts_.regulier, kleur_tekst, 10, marge_links, y);
        }
        for (const auto& bevinding : top) {
            for (const auto& regel : afbreking_binnen_marge(
                     bevinding.artikel + " | " + bevinding.titel, vet_breedte, 10)) {
                tekst(*laag_, regel, fonts_.vet, kleur_tekst, 10, marge_links, y);
                y -= 15;
            }
        }
    }

    // The footer goes first, while laag_ still refers to the full page; after the emplace that
    // page can no longer be reached from here. Callers must set y themselves, since a new page
    // does not change it.
    void vervolgpagina() {
        teken_footer(*laag_, fonts_.regulier, paginateller_);
        laag_.emplace(nieuwe_pagina(document_, paginateller_));
    }

    // A new page and the section title.
    void nieuwe_sectie(std::string_view titel) {
        laag_.emplace(nieuwe_pagina(document_, paginateller_));
        paginatitel(titel);
    }

    // The wrapped introduction below a section title; gives the y of the first item.
    float inleiding(std::string_view inhoud) {
        float y = inleiding_y;
        for (const auto& regel : woordafbreking(inhoud, inhoud_breedte, 10)) {
            tekst(*laag_, regel, fonts_.regulier, kleur_tekst, 10, marge_links, y);
            y -= inleiding_regelafstand;
        }
        return y - inleiding_ruimte_na;
    }

    // The y to draw `nodig` points from: this one, or the top of a new page when they do not fit.
    float houd_bij_elkaar(float nodig, float y) {
        if (y - nodig < laagste_y) {
            vervolgpagina();
            return vervolg_y;
        }
        return y;
    }

    // A line at y, on a new page when y is below the lowest line; gives the y of the next line.
    float tekstregel(std::string_view inhoud, const pdf_writer::Font& font, float grootte, float x,
                     float afstand, float y) {
        if (y < laagste_y) {
            vervolgpagina();
            y = vervolg_y;
        }
        tekst(*laag_, inhoud, font, kleur_tekst, grootte, x, y);
        return y - afstand;
    }

    // Has to match the steps in teken_blok: one heading line and two body lines give 13 + 24 + 10
    // = 47. If the two drift apart, blocks break too early or run past the lowest line.
    static float blok_hoogte(const Blok& blok) {
        return static_cast<float>(blok.kop.size()) * actie_item_regel +
               static_cast<float>(blok.inhoud.size()) * actie_regelafstand + actie_ruimte_na;
    }

    // Returns the y below the closing gap, so calls can be chained without adding space between
    // blocks.
    float teken_blok(const Blok& blok, float y) {
        const float hoogte = blok_hoogte(blok);
        // A block taller than a page starts where it is and breaks line by line.
        if (hoogte <= vervolg_y - laagste_y) y = houd_bij_elkaar(hoogte, y);
        for (const auto& kopregel : blok.kop) {
            y = tekstregel(kopregel, fonts_.vet, blok_kop_grootte, marge_links, actie_item_regel,
                           y);
        }
        for (const auto& inhoudregel : blok.inhoud) {
            y = tekstregel(inhoudregel, fonts_.regulier, blok_grootte, actie_tekst_x,
                           actie_regelafstand, y);
        }
        return y - actie_ruimte_na;
    }

    // Gives one line with the label, the date in brackets, the conformity text and the class, so
    // both scans read in the same form.
    static std::string standregel(std::string_view wanneer, const Scanstand& stand) {
        return std::string{wanneer} + " (" + stand.datum +
               "): " + risk_scorer::conformiteit_tekst(stand.compliance_percentage) + ", " +
               stand.score_klasse;
    }

    static Blok bevindingenblok(std::string_view kop, const std::vector<Voortgangsbevinding>& lijst,
                                std::string_view leeg) {
        Blok blok{{std::string{kop}}, {}};
        for (const auto& bevinding : lijst) {
            // The rule id stands in only when article and title are both empty; with just one of
            // them filled in, the pair is still printed with its separator.
            const auto naam = bevinding.artikel.empty() && bevinding.titel.empty()
                                  ? bevinding.rule_id
                                  : bevinding.artikel + " | " + bevinding.titel;
            std::ranges::move(afbreking_binnen_marge(naam, actie_max_breedte, blok_grootte),
                              std::back_inserter(blok.inhoud));
        }
        // An empty list gets a sentence of its own, so the heading is not left without a line
        // below it.
        if (lijst.empty()) blok.inhoud.emplace_back(leeg);
        return blok;
    }

    // One row per earlier scan under a header that repeats on every page the table reaches.
    void eerdere_scans(const std::vector<Scanstand>& scans, float y) {
        constexpr std::array<float, 6> kolom_x = {marge_links, 250, 330, 400, 450, 500};
        constexpr std::array<std::string_view, 6> koppen = {"Datum", "Conformiteit", "Klasse",
                                                            "Hoog",  "Midden",       "Laag"};
        constexpr float regel = 14.0F;
        // Asks for 13 + 3 * 14 = 55 points so the heading is not stranded at the bottom. At the
        // tightest fit, y = 136, the heading is at 136, the column names at 118 and two rows at
        // 104 and 90; a third at 76 goes to the next page.
        y = houd_bij_elkaar(actie_item_regel + 3 * regel, y);
        tekst(*laag_, "Eerdere scans", fonts_.vet, kleur_kop, 12, marge_links, y);
        y -= 18;
        // Captures y by reference: drawing the column names also moves y to the first row below
        // them.
        const auto koprij = [&] {
            for (std::size_t i = 0; i < koppen.size(); ++i) {
                tekst(*laag_, koppen[i], fonts_.vet, kleur_tekst, cel_grootte, kolom_x[i], y);
            }
            y -= regel;
        };
        koprij();
        for (const auto& scan : scans) {
            // Only the column names are repeated on a new page, not the heading. The row that did
            // not fit is then drawn at 786 - 14 = 772.
            if (y < laagste_y) {
                vervolgpagina();
                y = vervolg_y;
                koprij();
            }
            const auto& font = fonts_.regulier;
            const std::array<std::string, 6> cellen = {
                scan.datum,
                risk_scorer::conformiteit_tekst(scan.compliance_percentage),
                scan.score_klasse,
                std::to_string(scan.hoog),
                std::to_string(scan.midden),
                std::to_string(scan.laag)};
            for (std::size_t i = 0; i < cellen.size(); ++i) {
                // Column 2 holds the class and is the only one with a colour of its own.
                tekst(*laag_, cellen[i], font,
                      i == 2 ? kleur_klasse(scan.score_klasse) : kleur_tekst, cel_grootte,
                      kolom_x[i], y);
            }
            y -= regel;
        }
    }

    // The one test for a found file; the status text, the extra lines and the colour of the mark
    // rely on it and so agree with each other.
    static bool aanwezig(const GecontroleerdDocument& document) {
        return document.status == "goed";
    }

    // Status in words first, then where the file is and, when found, its time and fingerprint.
    static Blok documentblok(const GecontroleerdDocument& document) {
        const auto naam = document.bestandsnaam.empty() ? std::string("geen bestandsnaam opgegeven")
                                                        : document.bestandsnaam;
        Blok blok{afbreking_binnen_marge(document.document_type + " | " + naam, inhoud_breedte,
                                         blok_kop_grootte),
                  {aanwezig(document) ? "Status: Aanwezig" : "Status: Niet gevonden"}};
        std::ranges::move(
            tekenafbreking("Pad: " + document.bestandspad, actie_max_breedte, blok_grootte),
            std::back_inserter(blok.inhoud));
        // Time and fingerprint are added only for a found file, so a block for a missing one is
        // two lines shorter.
        if (aanwezig(document)) {
            blok.inhoud.push_back("Gewijzigd op: " + document.gewijzigd_op);
            blok.inhoud.push_back("SHA-256: " + document.sha256);
        }
        return blok;
    }

    // A filled square before the status line (green found, red not found): drawn, so it shows
    // whatever fonts a viewer has.
    void statusmarkering(const GecontroleerdDocument& document, float basislijn) {
        // Lowered by half a point so the square of 7 sits against the text instead of standing on
        // its baseline.
        vlak(aanwezig(document) ? kleur_op_orde : kleur_hoog, statusmarkering_x, basislijn - 0.5F,
             statusmarkering_zijde, statusmarkering_zijde);
    }

    // A logo is optional: when no file is read or the PNG does not decode, the space stays empty
    // and the report goes on. Both cases end up without an image and write the same message to
    // stderr.
    void logo(std::span<const std::filesystem::path> kandidaten) {
        const auto bytes = lees_logo(kandidaten);
        const auto beeld = bytes ? document_.load_png(*bytes) : std::unexpected(std::string());
        if (beeld) {
            // Keeps the proportions at a fixed height of 80: an image of 400 by 100 pixels becomes
            // 320 wide.
            const float breedte = beeld->pixel_width() / beeld->pixel_height() * logo_hoogte;
            laag_->image(*beeld, (pagina_breedte - breedte) / 2.0F, logo_onderkant, breedte,
                         logo_hoogte);
        }
        std::fputs(beeld ? "[report_generator] voorblad-logo: geladen van schijf\n"
                         : "[report_generator] voorblad-logo: niet gevonden, lege ruimte getoond\n",
                   stderr);
    }

    // The article and title wrapped in their columns; the row grows with the longer of them.
    struct Tabelrij {
        std::vector<std::string> artikel;
        std::vector<std::string> titel;
        // Filled in by tabelrij_van, so the page check, the background and the step to the next
        // row use the same height.
        float hoogte;
    };

    static Tabelrij tabelrij_van(const RegelResultaat& bevinding) {
        Tabelrij rij{afbreking_binnen_marge(bevinding.artikel, artikel_breedte, cel_grootte),
                     afbreking_binnen_marge(bevinding.titel, titel_breedte, cel_grootte), 0};
        // The minimum of 1 covers a row with neither article nor title. Without it regels - 1
        // would wrap around to a huge unsigned number below; with it the row keeps its height of
        // 20.
        const std::size_t regels = std::max({rij.artikel.size(), rij.titel.size(), std::size_t{1}});
        rij.hoogte = rij_hoogte + static_cast<float>(regels - 1) * rij_regelafstand;
        return rij;
    }

    // Here y is the top edge of the row, not a baseline. The caller has already made sure that the
    // row fits and moves y down afterwards.
    void tabelrij(const RegelResultaat& bevinding, const Tabelrij& cellen, bool oneven, float y) {
        vlak(oneven ? kleur_zebra : kleur_wit, marge_links, y - cellen.hoogte, inhoud_breedte,
             cellen.hoogte);
        const float basislijn = y - rij_basislijn;
        const auto& font = fonts_.regulier;
        // The pairs hold pointers, so the wrapped lines are not copied for each row. Both columns
        // start again from the same baseline.
        for (const auto& [regels, x] : {std::pair{&cellen.artikel, kolom_artikel_x},
                                        std::pair{&cellen.titel, kolom_titel_x}}) {
            float regel_y = basislijn;
            for (const auto& regel : *regels) {
                tekst(*laag_, regel, font, kleur_tekst, cel_grootte, x, regel_y);
                regel_y -= rij_regelafstand;
            }
        }
        // Status and risk are single lines level with the first line of the article and title,
        // however tall the row is.
        tekst(*laag_, scan_engine_qs::statuswoord(bevinding.status), font,
              kleur_status(bevinding.status), cel_grootte, kolom_status_x, basislijn);
        tekst(*laag_, kapitaliseer(bevinding.risico_niveau), font,
              kleur_risico(bevinding.risico_niveau), cel_grootte, kolom_risico_x, basislijn);
    }

    // The bar hangs below the row, its top at `boven`; where the page ends it goes on below the
    // header band of the next. Gives the y below the bar.
    float bevindingsbalk(const RegelResultaat& bevinding, const BalkInhoud& balk, float boven) {
        // Counts the lines drawn on earlier pages, so each round of the loop continues where the
        // last one stopped.
        std::size_t getekend = 0;
        while (true) {
            std::size_t passen = 0;
            // Counts how many of the remaining lines fit by testing the height with one more line
            // added. bevindingen asks for room for at least the first line, and after a page break
            // nearly the whole page is free, so the loop moves forward.
            while (getekend + passen < balk.regels.size() &&
                   boven - balk_hoogte(passen + 1) >= laagste_y)
                ++passen;
            const float hoogte = balk_hoogte(passen);
            const float onder = boven - hoogte;
            // The background is sized to the lines of this page only and comes before the stripe
            // and the text, which would otherwise be covered.
            vlak(tint_balk(bevinding.risico_niveau, bevinding.status), marge_links, onder,
                 inhoud_breedte, hoogte);
            vlak(streep_balk(bevinding.risico_niveau, bevinding.status), marge_links, onder, 3,
                 hoogte);
            float basislijn = boven - 12.0F;
            for (std::size_t i = getekend; i < getekend + passen; ++i) {
                tekst(*laag_, balk.regels[i], fonts_.regulier, kleur_tekst, cel_grootte, 65,
                      basislijn);
                basislijn -= balk.regelafstand;
            }
            getekend += passen;
            // A bar without lines also ends here in the first round, since 0 >= 0.
            if (getekend >= balk.regels.size()) return onder;
            vervolgpagina();
            // The table header is repeated, and the rest of the bar starts at the y it returns.
            boven = teken_tabel_koptekst(*laag_, fonts_.vet, vervolg_y);
        }
    }

    // Draws one action item from y down and gives the y for the next one.
    float actiepunt(const std::vector<std::string>& kop, const std::vector<std::string>& regels,
                    float y) {
        laag_->stroke_colour(kleur_kop.r, kleur_kop.g, kleur_kop.b);
        laag_->line_width(0.75F);
        // The box of 10 by 10 starts a little under the baseline of the first heading line, so it
        // lines up with the letters.
        laag_->stroke_rect(marge_links, y - 1.5F, 10, 10);
        for (const auto& kopregel : kop) {
            y = tekstregel(kopregel, fonts_.vet, 10, actie_kop_x, actie_item_regel, y);
        }
        for (const auto& regel : regels) {
            y = tekstregel(regel, fonts_.regulier, 9, actie_tekst_x, actie_regelafstand, y);
        }
        // The sign-off line does not go through tekstregel and needs its own check, so that both
        // labels and both dotted lines land on one page.
        if (y < laagste_y) {
            vervolgpagina();
            y = vervolg_y;
        }
        const auto& font = fonts_.regulier;
        constexpr std::string_view afgehandeld = "Afgehandeld op: ";
        constexpr std::string_view naam = "Naam: ";
        // Each dotted line starts where its label is estimated to end, and the name follows 20
        // points after the first line of 120. A change to a label or its size moves everything to
        // its right.
        const float stippel1_x = actie_tekst_x + geschatte_breedte(afgehandeld, 8);
        const float naam_x = stippel1_x + 120 + 20;
        const float stippel2_x = naam_x + geschatte_breedte(naam, 8);
        tekst(*laag_, afgehandeld, font, kleur_grijs, 8, actie_tekst_x, y);
        teken_stippellijn(*laag_, stippel1_x, y, 120);
        tekst(*laag_, naam, font, kleur_grijs, 8, naam_x, y);
        teken_stippellijn(*laag_, stippel2_x, y, 140);
        return y - (actie_afteken_regel + actie_ruimte_na);
    }

    pdf_writer::Document document_;
    // Empty until the first section, as a Page cannot exist without a document and an index. It
    // refers to state owned by document_, so it is usable only while that document lives.
    std::optional<pdf_writer::Page> laag_;
    Fonts fonts_;
    int paginateller_ = 0;
};

}  // namespace

// Gives the whole PDF or an error text, without a partial result. Failures to create the document,
// load the fonts or save end up in the same return type.
std::expected<std::vector<std::uint8_t>, std::string> render_naar_pdf(
    const Rapport& rapport, std::span<const std::filesystem::path> logo_kandidaten) {
    auto document = pdf_writer::Document::create();
    if (!document) return std::unexpected("PDF opslaan mislukt: " + document.error());
    // The fonts are loaded before the document moves into the Renderer. They stay usable after the
    // move, because a Font holds only the index of a face in the document.
    auto fonts = laden_fonts(*document);
    if (!fonts) return std::unexpected(std::move(fonts.error()));
    Renderer renderer(std::move(*document), *fonts);
    renderer.voorblad(rapport.voorblad, logo_kandidaten);
    renderer.samenvatting(rapport.samenvatting);
    renderer.bevindingen(rapport.bevindingen_per_artikel);
    renderer.actielijst(rapport.actielijst);
    // These sections are left out completely when they have no data, while findings and actions
    // get a page even when empty.
    if (!rapport.open_vragen.empty()) renderer.open_vragen(rapport.open_vragen);
    if (!rapport.aandachtspunten.empty()) renderer.aandachtspunten(rapport.aandachtspunten);
    if (!rapport.documenten.empty()) renderer.documenten(rapport.documenten);
    if (rapport.voortgang) renderer.voortgang(*rapport.voortgang);
    if (rapport.verwerkingsregister) renderer.verwerkingsregister(*rapport.verwerkingsregister);
    // The name of the organisation becomes the title of the document.
    return renderer.opslaan(rapport.voorblad.organisatie_naam);
}

// Uses the standard list of logo locations; the other overload lets a caller supply its own, or an
// empty list.
std::expected<std::vector<std::uint8_t>, std::string> render_naar_pdf(const Rapport& rapport) {
    return render_naar_pdf(rapport, logo_kandidaten());
}

}  // namespace report_generator
