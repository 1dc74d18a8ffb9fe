#pragma once

#include <ostream>

#include "scan_engine_qs/types.hpp"

namespace scan_engine_qs {

// Failing assertions show errors in their text form instead of raw bytes.
inline void PrintTo(const ScanFout& fout, std::ostream* uit) {
    *uit << tekstvorm(fout);
}

}  // namespace scan_engine_qs
