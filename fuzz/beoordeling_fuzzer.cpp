// Input: the text of an assessment file. Whatever is accepted is written again, read back and
// compared with itself, and a scan is added to it: what the program writes it must read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "beoordeling/beoordelingsbestand.hpp"
#include "beoordeling/vergelijking.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tekst{reinterpret_cast<const char*>(data), size};
    auto beoordeling = velmo_quickscan::lees_beoordeling(tekst);
    if (!beoordeling) return 0;
    const auto geschreven = velmo_quickscan::naar_json(*beoordeling).dump(2);
    const auto terug = velmo_quickscan::lees_beoordeling(geschreven);
    if (!terug || velmo_quickscan::naar_json(*terug).dump(2) != geschreven) std::abort();
    if (beoordeling->resultaat) {
        auto nieuw = *beoordeling->resultaat;
        (void)velmo_quickscan::naar_json(velmo_quickscan::vergelijk(beoordeling->resultaat, nieuw))
            .dump();
        velmo_quickscan::voeg_resultaat_toe(*beoordeling, std::move(nieuw));
        if (!velmo_quickscan::lees_beoordeling(velmo_quickscan::naar_json(*beoordeling).dump()))
            std::abort();
    }
    return 0;
}
