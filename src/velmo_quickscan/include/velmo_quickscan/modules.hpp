#pragma once

#include "report_generator/report_generator.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/https_ophalen.hpp"
#include "velmo_quickscan/module_lader.hpp"
#include "verwerkingsregister/spreadsheet.hpp"

namespace velmo_quickscan {

// The modules in src/velmo_quickscan/modules, each with the function it wraps; their names come
// from the build, which names the files the same.
inline constexpr Module<decltype(report_generator::genereer_rapport)> rapport_module{
    velmo::configuratie::rapport_module};
inline constexpr Module<decltype(verwerkingsregister::als_xlsx)> register_module{
    velmo::configuratie::register_module};
inline constexpr Module<decltype(haal_https)> https_module{velmo::configuratie::https_module};

}  // namespace velmo_quickscan
