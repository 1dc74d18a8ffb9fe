/*
 * Parses a version text into numbers and pre-release identifiers, and orders two parsed versions.
 * Versie::lees refuses the whole text as soon as one part breaks the rules. The comparison relies
 * on what lees leaves behind: no zeros at the end of the number list and no leading zeros in
 * numeric identifiers.
 */
#include "velmo_quickscan/commands/versie.hpp"

#include <algorithm>
#include <charconv>

namespace velmo_quickscan {

namespace {

std::vector<std::string_view> splits(std::string_view tekst, char scheiding) {
    std::vector<std::string_view> delen;
    for (std::size_t begin = 0;;) {
        const auto eind = tekst.find(scheiding, begin);
        // For the last part eind is npos, so the length is huge and substr clamps it to what is
        // left. Empty parts are kept: "1..2" gives "1", "" and "2", and an empty text gives one
        // empty part, which lees refuses.
        delen.push_back(tekst.substr(begin, eind - begin));
        if (eind == std::string_view::npos) return delen;
        begin = eind + 1;
    }
}

bool is_cijfers(std::string_view deel) {
    return !deel.empty() &&
           std::ranges::all_of(deel, [](char teken) { return teken >= '0' && teken <= '9'; });
}

// Digits without a leading zero, as Semantic Versioning writes numbers.
std::optional<std::uint64_t> lees_nummer(std::string_view deel) {
    if (!is_cijfers(deel) || (deel.size() > 1 && deel.front() == '0')) return std::nullopt;
    std::uint64_t waarde = 0;
    const auto [eind, fout] = std::from_chars(deel.data(), deel.data() + deel.size(), waarde);
    // A number that does not fit in 64 bits ends here as an error instead of wrapping around.
    if (fout != std::errc{} || eind != deel.data() + deel.size()) return std::nullopt;
    return waarde;
}

bool is_aanduiding(std::string_view deel) {
    return !deel.empty() && std::ranges::all_of(deel, [](char teken) {
        return (teken >= '0' && teken <= '9') || (teken >= 'a' && teken <= 'z') ||
               (teken >= 'A' && teken <= 'Z') || teken == '-';
    });
}

// Numeric identifiers compare as numbers and come before alphanumeric ones, which compare in ASCII
// order.
std::strong_ordering vergelijk_aanduiding(const std::string& a, const std::string& b) {
    const bool a_getal = is_cijfers(a);
    const bool b_getal = is_cijfers(b);
    if (a_getal && b_getal) {
        // Without leading zeros the longer number is the larger, so "9" comes before "10". Nothing
        // is converted, so identifiers beyond 64 bits compare correctly too.
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a <=> b;
    }
    if (a_getal != b_getal)
        return a_getal ? std::strong_ordering::less : std::strong_ordering::greater;
    return a <=> b;
}

}  // namespace

std::optional<Versie> Versie::lees(std::string_view tekst) {
    tekst = tekst.substr(0, tekst.find('+'));
    // Searched after the build data is cut off, so the dash in "1.0+a-b" does not start a
    // pre-release.
    const auto streep = tekst.find('-');
    Versie versie;
    for (const auto deel : splits(tekst.substr(0, streep), '.')) {
        const auto nummer = lees_nummer(deel);
        if (!nummer) return std::nullopt;
        versie.nummers_.push_back(*nummer);
    }
    if (streep != std::string_view::npos) {
        for (const auto deel : splits(tekst.substr(streep + 1), '.')) {
            const bool getal_met_nul = is_cijfers(deel) && deel.size() > 1 && deel.front() == '0';
            if (!is_aanduiding(deel) || getal_met_nul) return std::nullopt;
            versie.voorversie_.emplace_back(deel);
        }
    }
    while (versie.nummers_.size() > 1 && versie.nummers_.back() == 0) versie.nummers_.pop_back();
    // By now "1.2.0-rc.1+5" has become {1, 2} and {"rc", "1"}, while "0.0" keeps a single 0.
    return versie;
}

std::strong_ordering operator<=>(const Versie& a, const Versie& b) {
    if (const auto orde = a.nummers_ <=> b.nummers_; orde != 0) return orde;
    // A pre-release comes before its release.
    if (a.voorversie_.empty() != b.voorversie_.empty()) {
        return a.voorversie_.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    // When one list is the start of the other, the shorter comes first: "rc" before "rc.1".
    return std::lexicographical_compare_three_way(a.voorversie_.begin(), a.voorversie_.end(),
                                                  b.voorversie_.begin(), b.voorversie_.end(),
                                                  vergelijk_aanduiding);
}

}  // namespace velmo_quickscan
