/*
 * Checks that looking up text gives a value only for a string member of an object, and nothing in
 * other cases.
 */
#include "util/json_velden.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(JsonVelden, OnlyATextMemberOfAnObjectIsAText) {
    const json document = json::parse(R"({"t": "ja", "n": 1, "o": {"t": "diep"}, "l": ["t"]})");
    // The list contains "t" as an element, not as a member, so it yields nothing. A null object is
    // allowed too.
    const struct {
        const json* object;
        const char* sleutel;
        std::optional<std::string> verwacht;
    } gevallen[] = {
        {&document, "t", "ja"},
        {&document, "n", std::nullopt},
        {&document, "ontbreekt", std::nullopt},
        {util::json_lid(&document, "o"), "t", "diep"},
        {util::json_lid(&document, "l"), "t", std::nullopt},
        {util::json_lid(&document, "ontbreekt"), "t", std::nullopt},
        {nullptr, "t", std::nullopt},
    };
    for (const auto& geval : gevallen) {
        EXPECT_EQ(util::json_tekst(geval.object, geval.sleutel), geval.verwacht) << geval.sleutel;
    }
}

}  // namespace
