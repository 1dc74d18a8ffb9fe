/*
 * Checks that sorting keeps elements with equal keys in their original order, on small lists and
 * on a longer one.
 */
#include "util/sorteren.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Paar = std::pair<int, std::string>;

// Looks at the number only, so the text can show which of two equal elements came first.
bool sleutel_kleiner(const Paar& a, const Paar& b) {
    return a.first < b.first;
}

TEST(SorteerStabiel, KeepsEqualElementsInTheirOrder) {
    const std::vector<std::pair<std::vector<Paar>, std::vector<Paar>>> gevallen = {
        {{}, {}},
        {{{1, "a"}}, {{1, "a"}}},
        {{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {2, "e"}},
         {{1, "b"}, {1, "d"}, {2, "a"}, {2, "c"}, {2, "e"}}},
    };
    // Each case is copied, because the sort works in place.
    for (auto [invoer, verwacht] : gevallen) {
        util::sorteer_stabiel(invoer, sleutel_kleiner);
        EXPECT_EQ(invoer, verwacht);
    }
    // Many equal keys, more than an insertion sort handles: each key keeps its first-come order.
    std::vector<Paar> veel;
    // Keys run 0, 1, 2, 0 and so on, while the text holds the original position.
    for (int i = 0; i < 100; ++i) veel.emplace_back(i % 3, std::to_string(i));
    util::sorteer_stabiel(veel, sleutel_kleiner);
    for (std::size_t i = 1; i < veel.size(); ++i) {
        // Positions are compared as numbers, since as text "10" would come before "9".
        const bool op_volgorde = veel[i - 1].first < veel[i].first ||
                                 (veel[i - 1].first == veel[i].first &&
                                  std::stoi(veel[i - 1].second) < std::stoi(veel[i].second));
        EXPECT_TRUE(op_volgorde) << "at " << i;
    }
}

}  // namespace
