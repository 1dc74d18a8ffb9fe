#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo_quickscan {

// A release number: dotted numbers, then an optional pre-release after "-" and build data after
// "+", ordered as Semantic Versioning orders them (build data plays no part; 1.2 equals 1.2.0).
class Versie {
  public:
    static std::optional<Versie> lees(std::string_view tekst);

    friend std::strong_ordering operator<=>(const Versie& a, const Versie& b);
    friend bool operator==(const Versie& a, const Versie& b) { return (a <=> b) == 0; }

  private:
    std::vector<std::uint64_t> nummers_;
    std::vector<std::string> voorversie_;
};

}  // namespace velmo_quickscan
