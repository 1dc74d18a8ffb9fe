/*
 * Tests reading and writing RFC 3339 times and going back whole calendar months. A moment is a
 * count of seconds in UTC plus a separate fraction in nanoseconds, and reading converts an offset
 * to UTC. The month tests use the reader to build both input and expected value, so they depend on
 * it being right.
 */
#include "util/moment.hpp"

#include <gtest/gtest.h>

namespace util {
namespace {

using namespace std::chrono;

// A text that cannot be read is reported as a failure, after which a default moment lets the
// remaining cases run.
Moment utc(std::string_view tekst) {
    const auto moment = lees_rfc3339(tekst);
    EXPECT_TRUE(moment.has_value()) << tekst;
    return moment.value_or(Moment{});
}

TEST(Rfc3339, LeestDatumTijdMetOffset) {
    const Moment basis{date::sys_days{date::year{2025} / 1 / 15} + 8h + 30min, 0ns};
    struct Geval {
        const char* tekst;
        Moment verwacht;
    };
    // The offset is subtracted: 09:30 at +01:00 and 03:00 at -05:30 both give 08:30 UTC. A tenth
    // fraction digit is dropped, not rounded, so .1234567899 stays at 123456789 ns.
    const Geval gevallen[] = {
        {"2025-01-15T08:30:00Z", basis},
        {"2025-01-15t08:30:00z", basis},
        {"2025-01-15T09:30:00+01:00", basis},
        {"2025-01-15T03:00:00-05:30", basis},
        {"2025-01-15T08:30:00.5Z", {basis.seconden, 500ms}},
        {"2025-01-15T08:30:00.123456789Z", {basis.seconden, 123456789ns}},
        {"2025-01-15T08:30:00.1234567899Z", {basis.seconden, 123456789ns}},
        {"0001-01-01T00:00:00Z", {date::sys_days{date::year{1} / 1 / 1}, 0ns}},
        {"9999-12-31T23:59:59Z",
         {date::sys_days{date::year{9999} / 12 / 31} + 23h + 59min + 59s, 0ns}},
    };
    for (const auto& [tekst, verwacht] : gevallen) {
        EXPECT_EQ(lees_rfc3339(tekst), verwacht) << tekst;
    }
}

TEST(Rfc3339, WeigertZonderTijdOfOffsetEnOngeldigeWaarden) {
    // Each text breaks one rule, such as a missing digit, an offset without a colon, a date that
    // does not exist or text around the moment. Hour 24 and second 60 are refused as well.
    for (const char* tekst : {"2025-01-15",
                              "2025-01-15T00:00:00",
                              "2025-01-15 00:00:00Z",
                              "2025-1-15T00:00:00Z",
                              "25-01-15T00:00:00Z",
                              "2025-01-15T0:00:00Z",
                              "2025-01-15T00:00Z",
                              "2025-01-15T00:00:00.Z",
                              "2025-01-15T00:00:00+01",
                              "2025-01-15T00:00:00+0100",
                              "2025-01-15T00:00:00+1:00",
                              "2025-01-15T00:00:00+24:00",
                              "2025-01-15T00:00:00+01:60",
                              "2025-02-30T00:00:00Z",
                              "2025-13-01T00:00:00Z",
                              "2025-01-15T24:00:00Z",
                              "2025-01-15T23:60:00Z",
                              "2025-01-15T23:59:60Z",
                              " 2025-01-15T00:00:00Z",
                              "2025-01-15T00:00:00Zx",
                              "",
                              "vandaag"}) {
        EXPECT_EQ(lees_rfc3339(tekst), std::nullopt) << tekst;
    }
}

TEST(Rfc3339, SchrijftUtcMetFractieInGroepenVanDrie) {
    const auto seconden = date::sys_days{date::year{2025} / 1 / 15} + 8h + 30min + 12s;
    struct Geval {
        nanoseconds fractie;
        const char* verwacht;
    };
    // The fraction takes 0, 3, 6 or 9 digits, the fewest groups that lose nothing: 500 ms gives
    // .500 and 120 us gives .000120. UTC is written as +00:00, not as Z.
    const Geval gevallen[] = {
        {0ns, "2025-01-15T08:30:12+00:00"},
        {500ms, "2025-01-15T08:30:12.500+00:00"},
        {1ms, "2025-01-15T08:30:12.001+00:00"},
        {120us, "2025-01-15T08:30:12.000120+00:00"},
        {123456789ns, "2025-01-15T08:30:12.123456789+00:00"},
        {1ns, "2025-01-15T08:30:12.000000001+00:00"},
    };
    for (const auto& [fractie, verwacht] : gevallen) {
        EXPECT_EQ(schrijf_rfc3339_utc({seconden, fractie}), verwacht);
    }
}

TEST(MaandenEerder, ZelfdeDagEnTijdOfLaatsteDagVanDeMaand) {
    struct Geval {
        const char* van;
        std::uint32_t maanden;
        const char* verwacht;
    };
    // A day missing from the target month becomes its last day, so 31 March goes to 28 February,
    // or to the 29th in 2024. The time of day and the fraction are kept. 24300 months is exactly
    // 2025 years and ends in year 0.
    const Geval gevallen[] = {
        {"2025-03-31T10:00:00Z", 1, "2025-02-28T10:00:00Z"},
        {"2024-03-31T10:00:00Z", 1, "2024-02-29T10:00:00Z"},
        {"2025-05-31T23:59:59.999999999Z", 1, "2025-04-30T23:59:59.999999999Z"},
        {"2025-01-15T08:00:00Z", 0, "2025-01-15T08:00:00Z"},
        {"2025-01-15T08:00:00Z", 1, "2024-12-15T08:00:00Z"},
        {"2025-01-15T08:00:00Z", 12, "2024-01-15T08:00:00Z"},
        {"2025-03-15T08:00:00Z", 25, "2023-02-15T08:00:00Z"},
        {"2025-01-15T08:00:00Z", 24300, "0000-01-15T08:00:00Z"},
    };
    for (const auto& [van, maanden, verwacht] : gevallen) {
        const auto uitkomst = maanden_eerder(utc(van), maanden);
        ASSERT_TRUE(uitkomst.has_value()) << van << " - " << maanden;
        EXPECT_EQ(*uitkomst, utc(verwacht)) << van << " - " << maanden;
    }
    // One month further lies in year -1, which the four-digit text form cannot express, so the
    // expected moment is built directly.
    EXPECT_EQ(maanden_eerder(utc("2025-01-15T08:00:00Z"), 24301),
              (Moment{date::sys_days{date::year{-1} / 12 / 15} + 8h, 0ns}));
}

TEST(MaandenEerder, BuitenHetBereikVanDeKalenderIsGeenMoment) {
    const auto nu = utc("2025-01-15T08:00:00Z");
    // The largest 32-bit unsigned value; treated as signed it would become -1 and move a month
    // forward.
    EXPECT_EQ(maanden_eerder(nu, 4294967295U), std::nullopt);
    // Year -32767 is the library's first year; one month before it is out of range.
    const auto grens = (2025 + 32767) * 12;
    EXPECT_TRUE(maanden_eerder(nu, grens).has_value());
    EXPECT_EQ(maanden_eerder(nu, grens + 1), std::nullopt);
}

}  // namespace
}  // namespace util
