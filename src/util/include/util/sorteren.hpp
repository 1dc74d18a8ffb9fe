#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace util {

// A stable sort that keeps equal elements in their order by their position, so it needs no
// temporary buffer: libstdc++ 12's stable_sort uses get_temporary_buffer, deprecated in C++23,
// which clang reports in every caller.
template <class T, class Kleiner>
void sorteer_stabiel(std::vector<T>& lijst, Kleiner kleiner) {
    std::vector<std::pair<std::size_t, T>> genummerd;
    genummerd.reserve(lijst.size());
    for (std::size_t i = 0; i < lijst.size(); ++i) genummerd.emplace_back(i, std::move(lijst[i]));
    std::ranges::sort(genummerd, [&kleiner](const auto& a, const auto& b) {
        if (kleiner(a.second, b.second)) return true;
        if (kleiner(b.second, a.second)) return false;
        return a.first < b.first;
    });
    for (std::size_t i = 0; i < lijst.size(); ++i) lijst[i] = std::move(genummerd[i].second);
}

}  // namespace util
