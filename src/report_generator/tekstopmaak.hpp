#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report_generator/types.hpp"

// Text layout of the report. Widths are estimated, never measured with font metrics:
// each character counts half the font size.
namespace report_generator {

// Lines and geometry of the bar drawn under a finding.
struct BalkInhoud {
    std::vector<std::string> regels;
    float hoogte;
    float regelafstand;

    bool operator==(const BalkInhoud&) const = default;
};

float geschatte_breedte(std::string_view tekst, float grootte);

// Greedy word wrap; a word wider than the maximum keeps a line of its own.
std::vector<std::string> woordafbreking(std::string_view tekst, float max_breedte, float grootte);

// The text cut into pieces that fit even when every character is as wide as the font's widest
// (one em), every character kept: for paths and names, which must not run off the page and
// where white space is part of the value. A line ends after its last "/" when it has one, so a
// path breaks between folders. An empty text gives no lines.
std::vector<std::string> tekenafbreking(std::string_view tekst, float max_breedte, float grootte);

// Word wrap, with a word wider than the maximum cut by `tekenafbreking` instead of running on.
std::vector<std::string> afbreking_binnen_marge(std::string_view tekst, float max_breedte,
                                                float grootte);

// "Betreft: " and the finding's systems, or empty when it names none.
std::string betreft(const RegelResultaat& resultaat);

// The explanation and the recommendation in full, each wrapped within the bar, then the
// "Betreft" line when there is one; the bar is as tall as its lines.
BalkInhoud balk_inhoud(const RegelResultaat& resultaat);

// The height of a bar (or of the part of it on one page) with this many lines.
float balk_hoogte(std::size_t regels);

}  // namespace report_generator
