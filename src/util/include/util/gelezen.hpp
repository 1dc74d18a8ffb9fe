#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Small pieces shared by the readers of the program's JSON files.
namespace util {

// Moves a value read into its place, or keeps the error; for chains of && that stop at the
// first failing key.
template <class T, class D>
bool neem(std::expected<T, std::string>&& gelezen, D& doel, std::string& fout) {
    if (!gelezen) {
        fout = std::move(gelezen.error());
        return false;
    }
    doel = std::move(*gelezen);
    return true;
}

// The value of an enumeration whose text, as its own `tekst` gives it, is exactly `naam`.
template <class E, std::size_t N>
std::optional<E> waarde_met_tekst(std::string_view naam, const std::array<E, N>& waarden) {
    for (const auto waarde : waarden) {
        if (tekst(waarde) == naam) {
            return waarde;
        }
    }
    return std::nullopt;
}

}  // namespace util
