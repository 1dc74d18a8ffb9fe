// The report module (`rapport_module`): the PDF report, with libharu, qpdf and the font subsetter.
#include "report_generator/report_generator.hpp"

extern "C" [[gnu::visibility("default")]] const auto velmo_module_functie =
    &report_generator::genereer_rapport;
