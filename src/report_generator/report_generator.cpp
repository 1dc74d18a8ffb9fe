/*
 * Turns the input into a finished PDF in two steps: build the report model, then render it,
 * passing any render error straight through.
 */
#include "report_generator/report_generator.hpp"

#include "report_generator/builder.hpp"
#include "report_generator/renderer.hpp"

namespace report_generator {

std::expected<std::vector<std::uint8_t>, std::string> genereer_rapport(
    const RapportInvoer& invoer) {
    return render_naar_pdf(bouw_rapport(invoer));
}

}  // namespace report_generator
