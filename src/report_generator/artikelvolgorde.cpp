#include "report_generator/artikelvolgorde.hpp"

#include <algorithm>
#include <cstdint>

namespace report_generator {

namespace {

struct Plaats {
    int groep;             // 0 GDPR, 1 another law, 2 no number
    std::uint64_t nummer;  // the first number, capped
    std::string_view tekst;

    auto operator<=>(const Plaats&) const = default;
};

bool is_cijfer(char c) {
    return c >= '0' && c <= '9';
}

bool is_hoofdletter(char c) {
    return c >= 'A' && c <= 'Z';
}

Plaats plaats_van(std::string_view artikel) {
    const auto begin = std::ranges::find_if(artikel, is_cijfer);
    if (begin == artikel.end()) return {2, 0, artikel};
    std::uint64_t nummer = 0;
    auto eind = begin;
    for (; eind != artikel.end() && is_cijfer(*eind); ++eind) {
        // Far beyond any article; keeps a long run of digits from overflowing.
        nummer = std::min<std::uint64_t>(nummer * 10 + static_cast<std::uint64_t>(*eind - '0'),
                                         1'000'000'000);
    }
    const std::string_view voor(artikel.begin(), begin);
    const std::string_view na(eind, artikel.end());
    // A GDPR reference starts with "Art"; a law's abbreviation (UAVG, BW) or a book number
    // ("7:454") marks another law.
    const bool avg =
        voor.starts_with("Art") && !na.starts_with(":") && std::ranges::none_of(na, is_hoofdletter);
    return {avg ? 0 : 1, nummer, artikel};
}

}  // namespace

bool artikel_eerder(std::string_view a, std::string_view b) {
    return plaats_van(a) < plaats_van(b);
}

}  // namespace report_generator
