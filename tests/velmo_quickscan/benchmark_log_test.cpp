/*
 * Checks the log that gets one compact JSON line of durations and counts for a scan. A test first
 * stores the scan's moments and contract in the session with sla_benchmark_op;
 * schrijf_benchmark_log then combines these with the two moments it is given and appends the line,
 * which the fixture reads back from a temporary folder. With no complete stored scan the call
 * succeeds and writes nothing, while a log that cannot be opened or written gives error text. The
 * last test covers the timestamp format separately.
 */
#include "velmo_quickscan/commands/benchmark_log.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <regex>

#include "hulp.hpp"
#include "util/moment.hpp"

namespace velmo_quickscan {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::TijdelijkeMap;

// A fixed moment well past the zero point, so tests can step back from it and the expected
// durations do not depend on a running clock.
const Meetpunt t0 = Meetpunt{} + 1000h;

// dataopslag has three entries here, hence the 3 expected in the tests. scan_configuratie may be
// any JSON type, which the fallback cases use to pass a string.
json contract_met(json scan_configuratie) {
    return {{"dataopslag", json::array({1, 2, 3})},
            {"scan_configuratie", std::move(scan_configuratie)}};
}

class BenchmarkLog : public ::testing::Test {
  protected:
    // These folders do not exist at the start: the writer has to create them, and a test that puts
    // a file there first creates them itself.
    std::filesystem::path log_pad() const {
        return map / "diep" / "benchmark_testdata" / "benchmark_log.jsonl";
    }

    // The last line of the log, its keys in file order.
    nlohmann::ordered_json laatste_regel() const {
        const auto tekst = test::lees_tekst(log_pad());
        EXPECT_TRUE(tekst.ends_with('\n'));
        // The search starts before the final newline, or it would find that one. For "x\ny\n" it
        // starts at index 2, finds the newline at 1 and yields "y\n"; with a single line nothing
        // is found and the text is taken from 0.
        const auto begin = tekst.rfind('\n', tekst.size() - 2);
        const auto regel = tekst.substr(begin == std::string::npos ? 0 : begin + 1);
        const auto gelezen = nlohmann::ordered_json::parse(regel);
        // dump() without arguments writes no spaces or line breaks, so a line that differs from it
        // was not written compactly.
        EXPECT_EQ(gelezen.dump() + "\n", regel) << "not compact";
        return gelezen;
    }

    TijdelijkeMap map;
    ScanSessie sessie;
};

TEST_F(BenchmarkLog, NineKeysInByteOrderWithTruncatedDurations) {
    // The gaps are 5 ms, 7.999999 ms and 7.000001 ms, so the phases become 5, 7 and 7. The report
    // adds 1.9999 ms, giving 1, and the total of 101.9999 ms gives 101. Rounding would show up as
    // 8, 2 and 102.
    sessie.sla_benchmark_op(
        t0, t0 + 5ms, t0 + 12999999ns, t0 + 20ms,
        contract_met({{"scan_modus", "quick_scan_met_documentcontrole"},
                      {"deep_dive_documenten", json::array({json::object(), json::object()})}}));
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0 + 100ms, t0 + 101999900ns, log_pad()).has_value());

    const auto regel = laatste_regel();
    std::vector<std::string> sleutels;
    for (const auto& [sleutel, waarde] : regel.items()) {
        sleutels.push_back(sleutel);
    }
    EXPECT_THAT(sleutels,
                ::testing::ElementsAre("aantal_dataopslag_items", "aantal_documenten",
                                       "fase_pdf_generatie_ms", "fase_regelset_evaluatie_ms",
                                       "fase_risicoscoring_ms", "fase_ruleset_laden_ms",
                                       "scan_modus", "tijdstip", "totaal_scan_ms"));
    EXPECT_EQ(regel["aantal_dataopslag_items"], 3);
    EXPECT_EQ(regel["aantal_documenten"], 2);
    EXPECT_EQ(regel["fase_pdf_generatie_ms"], 1);
    EXPECT_EQ(regel["fase_regelset_evaluatie_ms"], 7);
    EXPECT_EQ(regel["fase_risicoscoring_ms"], 7);
    EXPECT_EQ(regel["fase_ruleset_laden_ms"], 5);
    EXPECT_EQ(regel["scan_modus"], "quick_scan_met_documentcontrole");
    EXPECT_EQ(regel["totaal_scan_ms"], 101);
    // The fraction is absent or has exactly 3, 6 or 9 digits, and the offset is numeric, so a
    // closing Z would not match.
    EXPECT_TRUE(std::regex_match(
        regel["tijdstip"].get<std::string>(),
        std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?[+-]\d\d:\d\d)")))
        << regel["tijdstip"];
}

TEST_F(BenchmarkLog, DurationsAreZeroWhenTheLaterMomentIsNotAfter) {
    // Here a later moment equals the earlier one or lies before it; the total, for example, would
    // be -3 ms. Such differences must be written as 0, not as negative numbers.
    sessie.sla_benchmark_op(t0, t0 - 1ms, t0 - 1ms, t0 - 2ms, json::object());
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0 - 3ms, log_pad()).has_value());
    const auto regel = laatste_regel();
    for (const char* sleutel :
         {"fase_pdf_generatie_ms", "fase_regelset_evaluatie_ms", "fase_risicoscoring_ms",
          "fase_ruleset_laden_ms", "totaal_scan_ms"}) {
        EXPECT_EQ(regel[sleutel], 0) << sleutel;
    }
}

TEST_F(BenchmarkLog, ContractFiguresFallBackToZeroAndEmptyText) {
    // A value of the wrong type counts as missing: a contract that is an array, dataopslag as
    // text, scan_modus as null or a number, scan_configuratie as text. An object in
    // deep_dive_documenten has one member but still counts as 0 documents.
    const struct {
        json contract;
        int dataopslag;
        int documenten;
        const char* scan_modus;
    } gevallen[] = {
        {json::object(), 0, 0, ""},
        {json::array({1, 2}), 0, 0, ""},
        {{{"dataopslag", "drie"}, {"scan_configuratie", {{"scan_modus", nullptr}}}}, 0, 0, ""},
        {contract_met({{"scan_modus", 3}, {"deep_dive_documenten", {{"a", 1}}}}), 3, 0, ""},
        {contract_met("quick_scan"), 3, 0, ""},
        {contract_met({{"scan_modus", "quick_scan"}, {"deep_dive_documenten", json::array()}}), 3,
         0, "quick_scan"},
    };
    for (const auto& geval : gevallen) {
        sessie.sla_benchmark_op(t0, t0, t0, t0, geval.contract);
        // The log keeps growing over the cases, so the check reads only the line just added.
        ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0, log_pad()).has_value());
        const auto regel = laatste_regel();
        EXPECT_EQ(regel["aantal_dataopslag_items"], geval.dataopslag) << geval.contract.dump();
        EXPECT_EQ(regel["aantal_documenten"], geval.documenten) << geval.contract.dump();
        EXPECT_EQ(regel["scan_modus"], geval.scan_modus) << geval.contract.dump();
    }
}

TEST_F(BenchmarkLog, AppendsAfterExistingLines) {
    std::filesystem::create_directories(log_pad().parent_path());
    test::schrijf_tekst(log_pad(), "{\"oud\":1}\n");
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0 + 1ms, log_pad()).has_value());
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0 + 2ms, log_pad()).has_value());
    const auto tekst = test::lees_tekst(log_pad());
    EXPECT_THAT(tekst, ::testing::StartsWith("{\"oud\":1}\n{\"aantal_dataopslag_items\":0,"));
    // One old line plus two new ones; the last must be the second call's, with 2 ms.
    EXPECT_EQ(std::count(tekst.begin(), tekst.end(), '\n'), 3);
    EXPECT_EQ(laatste_regel()["fase_pdf_generatie_ms"], 2);
}

TEST_F(BenchmarkLog, WritesNothingWithoutACompleteStoredScan) {
    EXPECT_TRUE(schrijf_benchmark_log(sessie, t0, t0, log_pad()).has_value());
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    // After an exception inside wijzig the contract no longer counts as complete. The next call
    // still succeeds but writes no line, although the moments were stored.
    EXPECT_THROW(
        sessie.invoercontract.wijzig([](auto&) { throw std::runtime_error("afgebroken"); }),
        std::runtime_error);
    EXPECT_TRUE(schrijf_benchmark_log(sessie, t0, t0, log_pad()).has_value());
    // Even the folder must not appear, so the check for a stored scan comes before any work on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(log_pad().parent_path()));
}

TEST_F(BenchmarkLog, UnopenableLogIsAnError) {
    // A regular file takes the place of a folder in the path, so the log can be neither created
    // nor opened.
    test::schrijf_tekst(map / "bestand", "");
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    const auto uitkomst = schrijf_benchmark_log(sessie, t0, t0, map / "bestand" / "log.jsonl");
    ASSERT_FALSE(uitkomst.has_value());
    EXPECT_THAT(uitkomst.error(), ::testing::HasSubstr("log.jsonl: "));
}

// The log is opened like every file the program writes: a FIFO must not freeze the window and a
// link must not send the line elsewhere.
TEST_F(BenchmarkLog, OnlyARegularFileIsWrittenNeverBlockingNorThroughALink) {
    std::filesystem::create_directories(log_pad().parent_path());
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    const auto elders = map / "elders.jsonl";
    test::schrijf_tekst(elders, "{\"van\":\"elders\"}\n");

    const auto fifo = map / "fifo.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // With a reader the open succeeds, so the check after it must refuse.
    const int lezer = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open at once without a writer. It stays open through the loop,
    // so the first FIFO keeps its reader.
    ASSERT_GE(lezer, 0);
    // Without a reader a blocking open for writing would hang, and a non-blocking one fails with
    // ENXIO. That failure must give the same message as the FIFO that did open.
    const auto fifo_zonder_lezer = map / "fifo2.jsonl";
    ASSERT_EQ(::mkfifo(fifo_zonder_lezer.c_str(), 0600), 0);
    const auto link = map / "link.jsonl";
    std::filesystem::create_symlink(elders, link);
    // The target does not exist: an open that creates files and follows links would make
    // weg.jsonl.
    const auto kapotte_link = map / "kapot.jsonl";
    std::filesystem::create_symlink(map / "weg.jsonl", kapotte_link);

    const struct {
        std::filesystem::path pad;
        std::string fout;
    } gevallen[] = {
        {fifo, ": geen gewoon bestand"},
        {fifo_zonder_lezer, ": geen gewoon bestand"},
        {link, ": symbolische koppeling, niet gevolgd"},
        {kapotte_link, ": symbolische koppeling, niet gevolgd"},
        {map.pad(), ": Is a directory"},
    };
    for (const auto& geval : gevallen) {
        const auto uitkomst = schrijf_benchmark_log(sessie, t0, t0, geval.pad);
        ASSERT_FALSE(uitkomst.has_value()) << geval.pad;
        EXPECT_EQ(uitkomst.error(), geval.pad.string() + geval.fout);
    }
    char byte = 0;
    // An empty FIFO gives 0 without a writer or -1 with one; a result of 1 would mean that a byte
    // was written.
    EXPECT_LE(::read(lezer, &byte, 1), 0) << "a line reached the FIFO";
    ::close(lezer);
    EXPECT_EQ(test::lees_tekst(elders), "{\"van\":\"elders\"}\n");
    EXPECT_FALSE(std::filesystem::exists(map / "weg.jsonl"));
}

// An older version could leave half a line; the next line must still stand on its own.
TEST_F(BenchmarkLog, ATornLastLineIsClosedBeforeTheNewOne) {
    std::filesystem::create_directories(log_pad().parent_path());
    test::schrijf_tekst(log_pad(), "{\"oud\":1}\n{\"aantal_dataopslag_items\":0,\"aan");
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0 + 1ms, log_pad()).has_value());
    const auto tekst = test::lees_tekst(log_pad());
    // The fragment is kept and only ended with a newline, so nothing already in the log is lost.
    EXPECT_THAT(tekst,
                ::testing::StartsWith("{\"oud\":1}\n{\"aantal_dataopslag_items\":0,\"aan\n{"));
    EXPECT_EQ(laatste_regel()["fase_pdf_generatie_ms"], 1);
}

// A full disk, stood in for by a file size limit, cuts the write short: the file goes back to
// what it was, so the next line is not glued to a fragment.
TEST_F(BenchmarkLog, AShortWriteLeavesTheLogAsItWas) {
    std::filesystem::create_directories(log_pad().parent_path());
    const std::string voor = "{\"oud\":1}\n";
    test::schrijf_tekst(log_pad(), voor);
    sessie.sla_benchmark_op(t0, t0, t0, t0, json::object());
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with EFBIG and the error can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit oud{};
    ::getrlimit(RLIMIT_FSIZE, &oud);
    // The first limit equals the current size, so not one byte fits. The second leaves room for 40
    // bytes, so part of the line lands in the file and has to be taken back.
    for (const rlim_t grens : {rlim_t{voor.size()}, rlim_t{voor.size() + 40}}) {
        rlimit klein = oud;
        // Only the soft limit is lowered; the hard limit stays, so the old value can be restored
        // without privileges.
        klein.rlim_cur = grens;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
        const auto uitkomst = schrijf_benchmark_log(sessie, t0, t0, log_pad());
        ::setrlimit(RLIMIT_FSIZE, &oud);
        // The old limit is already back here, because a failing ASSERT leaves the test at once and
        // would otherwise keep the low limit for the rest of the process.
        ASSERT_FALSE(uitkomst.has_value()) << grens;
        EXPECT_THAT(uitkomst.error(), ::testing::StartsWith(log_pad().string() + ": "));
        EXPECT_EQ(test::lees_tekst(log_pad()), voor) << grens;
    }
    ASSERT_TRUE(schrijf_benchmark_log(sessie, t0, t0, log_pad()).has_value());
    const auto tekst = test::lees_tekst(log_pad());
    EXPECT_EQ(std::count(tekst.begin(), tekst.end(), '\n'), 2);
    EXPECT_EQ(laatste_regel().size(), 9u);
}

TEST(Tijdstempel, OffsetAndFractionDigits) {
    const auto basis = std::chrono::sys_days{std::chrono::January / 15 / 2025} + 8h + 30min + 12s;
    // The offset shifts the local time as well as the suffix: 08:30:12 at -09:00 becomes 23:30:12
    // on the day before. The fraction takes the fewest groups of three digits that lose nothing:
    // none, 500, 000001 or 123456789. A zero offset is written as +00:00.
    const struct {
        std::chrono::system_clock::time_point moment;
        std::chrono::seconds offset;
        const char* tekst;
    } gevallen[] = {
        {basis, 0s, "2025-01-15T08:30:12+00:00"},
        {basis + 500ms, 3600s, "2025-01-15T09:30:12.500+01:00"},
        {basis + 123456789ns, -(5h + 30min), "2025-01-15T03:00:12.123456789-05:30"},
        {basis + 1us, -9h, "2025-01-14T23:30:12.000001-09:00"},
    };
    for (const auto& geval : gevallen) {
        EXPECT_EQ(util::schrijf_rfc3339(util::moment_van(geval.moment), geval.offset), geval.tekst);
    }
}

}  // namespace
}  // namespace velmo_quickscan
