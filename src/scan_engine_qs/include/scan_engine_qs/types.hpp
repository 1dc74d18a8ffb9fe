#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace scan_engine_qs {

// Enumerations are numbered from 0 in this order; scoring and reports count and order by it.
enum class RegelStatus : std::uint8_t { Goed, Deels, Verkeerd };
enum class RisicoNiveau : std::uint8_t { Laag, Midden, Hoog };
enum class BoeteCategorie : std::uint8_t { Categorie1, Categorie2 };
enum class ScanModusFilter : std::uint8_t {
    QuickScan,
    QuickScanMetDocumentcontroleAlleen,
    QuickScanEnQuickScanMetDocumentcontrole,
};
enum class ScanModus : std::uint8_t { QuickScan, QuickScanMetDocumentcontrole };

// The lower-case JSON spelling ("goed", "hoog", "categorie1", "quick_scan", ...).
std::string_view tekst(RegelStatus waarde);
std::string_view tekst(RisicoNiveau waarde);
std::string_view tekst(BoeteCategorie waarde);
std::string_view tekst(ScanModusFilter waarde);
// The value name ("QuickScan", "QuickScanMetDocumentcontrole"), as in the metrics line.
std::string_view tekst(ScanModus waarde);

struct RegelResultaat {
    std::string titel;
    std::string rule_id;
    std::string artikel;
    RegelStatus status{};
    RisicoNiveau risico_niveau{};
    BoeteCategorie boete_categorie{};
    // The systeem_naam of every system that failed a rule over all systems; empty otherwise.
    std::vector<std::string> betrokken_systemen{};
    // The field whose answer made a rule of two tests fail (the register's date rather than its
    // presence); empty when the rule's own field is the cause.
    std::string oorzaak_veld{};

    bool operator==(const RegelResultaat&) const = default;
};

struct ScanFout {
    enum class Soort : std::uint8_t {
        RulesetLaadfout,
        ParametersLaadfout,
        OngekendeSyntax,
        PadOnbereikbaar,
        Geannuleerd,
    };
    Soort soort{};
    std::string bericht;  // empty for Geannuleerd

    bool operator==(const ScanFout&) const = default;
};

// What went wrong in words, ": " and "message" with escapes (so a hostile path shows no control
// characters), or just "gestopt" for Geannuleerd.
std::string tekstvorm(const ScanFout& fout);

template <class T>
using ScanUitkomst = std::expected<T, ScanFout>;

}  // namespace scan_engine_qs
