#pragma once

#include <ostream>

#include "scan_engine_qs/types.hpp"

// Failing assertions show the engine's values in their text form instead of raw bytes. Every
// test file of a suite that compares these types includes this header, so all see one printer.
namespace scan_engine_qs {

inline void PrintTo(RegelStatus waarde, std::ostream* uit) {
    *uit << tekst(waarde);
}
inline void PrintTo(RisicoNiveau waarde, std::ostream* uit) {
    *uit << tekst(waarde);
}
inline void PrintTo(BoeteCategorie waarde, std::ostream* uit) {
    *uit << tekst(waarde);
}
inline void PrintTo(ScanModusFilter waarde, std::ostream* uit) {
    *uit << tekst(waarde);
}
inline void PrintTo(ScanModus waarde, std::ostream* uit) {
    *uit << tekst(waarde);
}

inline void PrintTo(const ScanFout& fout, std::ostream* uit) {
    *uit << tekstvorm(fout);
}

// "V2 deels/midden/categorie1 [CRM, Archief] (Art. 32: Titel)"
inline void PrintTo(const RegelResultaat& resultaat, std::ostream* uit) {
    *uit << resultaat.rule_id << ' ' << tekst(resultaat.status) << '/'
         << tekst(resultaat.risico_niveau) << '/' << tekst(resultaat.boete_categorie) << " [";
    const char* scheiding = "";
    for (const auto& systeem : resultaat.betrokken_systemen) {
        *uit << scheiding << systeem;
        scheiding = ", ";
    }
    *uit << "] (" << resultaat.artikel << ": " << resultaat.titel << ')';
}

}  // namespace scan_engine_qs
