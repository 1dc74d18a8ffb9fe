#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

// Agreement between two places that list the same names: a failure says which names one side
// has and the other lacks, so the fix is plain from the message alone.
namespace testsupport {

using Namen = std::set<std::string, std::less<>>;

inline std::string opgesomd(const Namen& namen) {
    std::string tekst;
    for (const auto& naam : namen) {
        tekst += (tekst.empty() ? "" : ", ") + naam;
    }
    return tekst;
}

// Every name of `deel` is also in `geheel`.
inline testing::AssertionResult alle_in(std::string_view deel_naam, const Namen& deel,
                                        std::string_view geheel_naam, const Namen& geheel) {
    Namen ontbreekt;
    std::ranges::set_difference(deel, geheel, std::inserter(ontbreekt, ontbreekt.end()));
    if (ontbreekt.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "in " << deel_naam << " but not in " << geheel_naam << ": " << opgesomd(ontbreekt);
}

// Both sides hold the same names.
inline testing::AssertionResult zelfde_namen(std::string_view links_naam, const Namen& links,
                                             std::string_view rechts_naam, const Namen& rechts) {
    const auto heen = alle_in(links_naam, links, rechts_naam, rechts);
    const auto terug = alle_in(rechts_naam, rechts, links_naam, links);
    if (heen && terug) {
        return testing::AssertionSuccess();
    }
    auto fout = testing::AssertionFailure();
    if (!heen) fout << heen.message();
    if (!heen && !terug) fout << "; ";
    if (!terug) fout << terug.message();
    return fout;
}

}  // namespace testsupport
