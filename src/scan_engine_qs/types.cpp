/*
 * Gives the enums and errors of the scan their text form. The tekst overloads map an enum value to
 * a fixed code, which the loader also quotes when it lists accepted values. tekstvorm builds the
 * line for a ScanFout: the words for its kind, then the message in quotes, written by
 * schrijf_geescaped so that control characters and broken bytes show as escapes.
 */
#include "scan_engine_qs/types.hpp"

#include <glib.h>

#include <charconv>

namespace scan_engine_qs {

std::string_view tekst(RegelStatus waarde) {
    switch (waarde) {
        case RegelStatus::Goed:
            return "goed";
        case RegelStatus::Deels:
            return "deels";
        case RegelStatus::Verkeerd:
            return "verkeerd";
    }
    // Reached only by a number cast to the enum that matches no enumerator. Without a default the
    // compiler can warn when a new enumerator has no text; the other functions here that end this
    // way work the same.
    return "";
}

std::string_view tekst(RisicoNiveau waarde) {
    switch (waarde) {
        case RisicoNiveau::Laag:
            return "laag";
        case RisicoNiveau::Midden:
            return "midden";
        case RisicoNiveau::Hoog:
            return "hoog";
    }
    return "";
}

std::string_view tekst(BoeteCategorie waarde) {
    switch (waarde) {
        case BoeteCategorie::Categorie1:
            return "categorie1";
        case BoeteCategorie::Categorie2:
            return "categorie2";
    }
    return "";
}

// These codes are in snake case and those of ScanModus below are not, so the two sets cannot stand
// in for each other.
std::string_view tekst(ScanModusFilter waarde) {
    switch (waarde) {
        case ScanModusFilter::QuickScan:
            return "quick_scan";
        case ScanModusFilter::QuickScanMetDocumentcontroleAlleen:
            return "quick_scan_met_documentcontrole_alleen";
        case ScanModusFilter::QuickScanEnQuickScanMetDocumentcontrole:
            return "quick_scan_en_quick_scan_met_documentcontrole";
    }
    return "";
}

std::string_view tekst(ScanModus waarde) {
    switch (waarde) {
        case ScanModus::QuickScan:
            return "QuickScan";
        case ScanModus::QuickScanMetDocumentcontrole:
            return "QuickScanMetDocumentcontrole";
    }
    return "";
}

namespace {

// What went wrong in the user's words.
std::string_view omschrijving(ScanFout::Soort soort) {
    switch (soort) {
        case ScanFout::Soort::RulesetLaadfout:
            return "regelset niet te laden";
        case ScanFout::Soort::ParametersLaadfout:
            return "parameters niet te laden";
        case ScanFout::Soort::OngekendeSyntax:
            return "controle van een regel niet te lezen";
        case ScanFout::Soort::PadOnbereikbaar:
            return "document niet te lezen";
        case ScanFout::Soort::Geannuleerd:
            return "gestopt";
    }
    return "";
}

// Printable means a letter, mark, number, punctuation or symbol, or the ASCII space;
// controls, format characters, other separators, private use and unassigned code
// points are not.
bool afdrukbaar(gunichar teken) {
    if (teken == ' ') {
        return true;
    }
    // A no-break space, U+00A0, is a space separator and a zero-width space, U+200B, a format
    // character, so both come out as visible escapes.
    switch (g_unichar_type(teken)) {
        case G_UNICODE_CONTROL:
        case G_UNICODE_FORMAT:
        case G_UNICODE_UNASSIGNED:
        case G_UNICODE_PRIVATE_USE:
        case G_UNICODE_SURROGATE:
        case G_UNICODE_SPACE_SEPARATOR:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
            return false;
        default:
            return true;
    }
}

void schrijf_geescaped(std::string& uit, std::string_view bericht) {
    const char* p = bericht.data();
    const char* const eind = p + bericht.size();
    while (p < eind) {
        // GLib refuses NUL inside a sequence, so the NUL character is handled first.
        if (*p == '\0') {
            uit += "\\0";
            ++p;
            continue;
        }
        // The length bounds the read, since a string_view need not end in NUL. The result is -1
        // for an invalid sequence and -2 for one that is cut off.
        const gunichar teken = g_utf8_get_char_validated(p, eind - p);
        if (teken == static_cast<gunichar>(-1) || teken == static_cast<gunichar>(-2)) {
            // A byte that is not UTF-8 (only possible in system texts) shows as U+FFFD.
            uit += "\\u{fffd}";
            // Only one byte is skipped, so that a valid character right behind it is still read.
            ++p;
            continue;
        }
        // This macro goes by the lead byte alone, so it may only follow the validation above.
        const char* const volgende = g_utf8_next_char(p);
        switch (teken) {
            case '"':
                uit += "\\\"";
                break;
            case '\\':
                uit += "\\\\";
                break;
            case '\t':
                uit += "\\t";
                break;
            case '\r':
                uit += "\\r";
                break;
            case '\n':
                uit += "\\n";
                break;
            default:
                if (afdrukbaar(teken)) {
                    uit.append(p, volgende);
                } else {
                    // The highest code point, 10ffff, takes six hex digits, so eight places are
                    // enough and to_chars cannot run out of room. It writes no closing NUL, hence
                    // the append by range.
                    char cijfers[8];
                    const auto eind =
                        std::to_chars(cijfers, cijfers + sizeof cijfers, teken, 16).ptr;
                    uit += "\\u{";
                    uit.append(cijfers, eind);
                    uit += '}';
                }
        }
        p = volgende;
    }
}

}  // namespace

std::string tekstvorm(const ScanFout& fout) {
    std::string uit{omschrijving(fout.soort)};
    // For this kind the message is left out and the result is just "gestopt".
    if (fout.soort == ScanFout::Soort::Geannuleerd) {
        return uit;
    }
    uit += ": \"";
    schrijf_geescaped(uit, fout.bericht);
    uit += "\"";
    return uit;
}

}  // namespace scan_engine_qs
