/*
 * Checks that the strict JSON reader refuses nesting past a given depth and text after the
 * document, and that lone surrogate escapes can be replaced in the raw text beforehand. The last
 * test chains the two steps: vervang_losse_surrogaten rewrites the text, then lees_strikte_json
 * parses it. A refusal comes back as error text in the result.
 */
#include "util/strikte_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The innermost pair counts as a level even when kern is empty: genest(2, '[', ']') gives "[[]]",
// depth 2.
std::string genest(std::size_t diepte, char open, char dicht, std::string_view kern = "") {
    return std::string(diepte, open) + std::string{kern} + std::string(diepte, dicht);
}

TEST(StrikteJson, NestingBeyondTheLimitIsRefusedWhileReading) {
    // A million levels would overflow the stack of anything that walks or copies the value.
    const auto diep = util::lees_strikte_json(genest(1'000'000, '[', ']'), 513);
    ASSERT_FALSE(diep);
    EXPECT_EQ(diep.error(), "JSON dieper genest dan 513 niveaus");

    // The limit is inclusive: 513 levels pass and 514 fail.
    EXPECT_TRUE(util::lees_strikte_json(genest(513, '[', ']'), 513));
    EXPECT_FALSE(util::lees_strikte_json(genest(514, '[', ']'), 513));
    std::string objecten;
    for (int i = 0; i < 4; ++i) objecten += R"({"a":)";
    objecten += '1';
    objecten.append(4, '}');
    EXPECT_TRUE(util::lees_strikte_json(objecten, 4));
    EXPECT_FALSE(util::lees_strikte_json(objecten, 3));
}

TEST(StrikteJson, TextAfterANulByteIsTrailingText) {
    using namespace std::string_literals;
    // The s suffix keeps the full length; as plain C strings these would end at the first NUL and
    // hide what follows.
    for (const auto& tekst : {"{}\0 junk"s, "{\"a\": 1}\n\0"s, "{} junk"s}) {
        const auto gelezen = util::lees_strikte_json(tekst);
        ASSERT_FALSE(gelezen) << tekst;
        EXPECT_NE(gelezen.error().find("expected end of input"), std::string::npos)
            << gelezen.error();
    }
    EXPECT_EQ(util::lees_strikte_json("{}\0x"s).error(),
              "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error "
              "while parsing "
              "value - unexpected NUL byte; expected end of input");
}

TEST(StrikteJson, LoneSurrogateEscapesBecomeTheReplacementCharacter) {
    // Raw strings keep an escape as source text. A valid pair, an escaped backslash before ud800
    // and a cut-off escape must stay unchanged.
    const struct {
        std::string_view invoer;
        std::string_view verwacht;
    } gevallen[] = {
        {R"("a\ud800b")", R"("a\ufffdb")"},
        {R"("a\uDC00b")", R"("a\ufffdb")"},
        {R"("\ud800")", R"("\ufffd")"},
        {R"("\udc00\ud800")", R"("\ufffd\ufffd")"},
        {R"("\ud800\u0041")", R"("\ufffd\u0041")"},
        {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
        {R"("\\ud800")", R"("\\ud800")"},
        {R"("\"\ud800\n")", R"("\"\ufffd\n")"},
        {R"({"\ud800":1})", R"({"\ufffd":1})"},
        {R"("\u00e9\ud8")", R"("\u00e9\ud8")"},
        {"\"eind\\", "\"eind\\"},
    };
    for (const auto& geval : gevallen) {
        EXPECT_EQ(util::vervang_losse_surrogaten(geval.invoer), geval.verwacht) << geval.invoer;
    }
    const auto gelezen = util::lees_strikte_json(util::vervang_losse_surrogaten(R"(["a\ud800b"])"));
    ASSERT_TRUE(gelezen) << gelezen.error();
    // The literal is split because b is a hex digit and would be read as part of \xBD.
    EXPECT_EQ((*gelezen)[0],
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
