/*
 * Exercises reading, replacing, creating and locking files, and making folders, against a real
 * temporary folder. Most tests set up files on disk, call one operation and compare both the exact
 * error text and the folder listing, so a stray temporary file fails the test as surely as wrong
 * contents do. Two tests change state outside their folder or share it between handles: one lowers
 * the file size limit of the process and must put it back, and one keeps a lock open while another
 * write runs.
 */
#include "util/bestand.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/tijdelijke_map.hpp"

namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator gives names in no fixed order. Names with a leading dot are
// included, so temporary files show up in the comparisons.
std::vector<std::string> namen_in(const fs::path& map) {
    std::vector<std::string> namen;
    for (const auto& item : fs::directory_iterator(map))
        namen.push_back(item.path().filename().string());
    std::ranges::sort(namen);
    return namen;
}

// Folds result and error into one string, so a single comparison covers both and a failed read
// prints its reason. The prefix keeps an error apart from contents.
std::string inhoud_van(const fs::path& pad) {
    auto gelezen = util::lees_bestand(pad);
    return gelezen ? *gelezen : "FOUT " + gelezen.error();
}

TEST(LeesBestand, RefusesWhatIsNoRegularFileOrTooLargeWithoutBlocking) {
    const TijdelijkeMap map;
    const auto fifo = map / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto groot = map / "groot";
    std::ofstream{groot}.close();
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(groot, util::max_bestandsgrootte + 1);  // sparse: costs no disk
    // The fifo has no writer, so an ordinary blocking open for reading would hang the test here
    // instead of failing it. The entries under /proc and /sys must get the same refusal as the
    // device and the fifo.
    const struct {
        fs::path pad;
        std::string fout;
    } gevallen[] = {
        {"/dev/zero", "/dev/zero: geen gewoon bestand"},
        {fifo, fifo.string() + ": geen gewoon bestand"},
        {"/proc/self/pagemap", "/proc/self/pagemap: geen gewoon bestand"},
        {"/proc/self/status", "/proc/self/status: geen gewoon bestand"},
        {"/sys/kernel/uevent_seqnum", "/sys/kernel/uevent_seqnum: geen gewoon bestand"},
        {map.pad(), map.pad().string() + ": Is a directory"},
        {groot, groot.string() + ": bestand groter dan 256 MiB"},
        {map / "weg", (map / "weg").string() + ": No such file or directory"},
    };
    for (const auto& geval : gevallen) {
        EXPECT_EQ(inhoud_van(geval.pad), "FOUT " + geval.fout);
    }
    // The counterpart to the refusals: an ordinary file comes back whole, byte for byte.
    const auto gewoon = map.schrijf("gewoon", std::string(200'000, 'g'));
    EXPECT_EQ(inhoud_van(gewoon), std::string(200'000, 'g'));

    // Streaming keeps memory flat, so only reading whole has the limit (a document may be large).
    std::uintmax_t gestroomd = 0;
    // Returning true asks for the next block. The sum of the block sizes must equal the full file
    // size, so a lost or repeated block would show.
    ASSERT_TRUE(util::lees_in_blokken(groot, [&](std::span<const char> blok) {
        gestroomd += blok.size();
        return true;
    }));
    EXPECT_EQ(gestroomd, util::max_bestandsgrootte + 1);
    // The reader may stop early: after the block that said so, nothing more is read.
    std::size_t blokken = 0;
    // The callback answers true for blocks 1 and 2 and false for block 3, so the count stops at 3.
    // Stopping early still counts as success.
    ASSERT_TRUE(util::lees_in_blokken(groot, [&](std::span<const char>) { return ++blokken < 3; }));
    EXPECT_EQ(blokken, 3U);
}

TEST(VervangBestand, ReplacesInOneStepAndLeavesNothingBehind) {
    const TijdelijkeMap map;
    const auto doel = map.schrijf("rapport.pdf", "oud");
    ::chmod(doel.c_str(), 0640);
    ASSERT_TRUE(util::vervang_bestand(doel, "nieuw"));
    EXPECT_EQ(inhoud_van(doel), "nieuw");
    // The mode set on the old file must carry over to the new contents; a freshly created file
    // would not have 0640 by itself.
    EXPECT_EQ(fs::status(doel).permissions(), fs::perms(0640));
    EXPECT_EQ(namen_in(map.pad()), std::vector<std::string>{"rapport.pdf"});

    // A link is written through and stays a link.
    const auto link = map / "link.pdf";
    fs::create_symlink(doel, link);
    ASSERT_TRUE(util::vervang_bestand(link, "via link"));
    // Renaming a new file over the link's own name would turn the link into a regular file and
    // leave the real target with its old contents.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(inhoud_van(doel), "via link");
    EXPECT_EQ(namen_in(map.pad()), (std::vector<std::string>{"link.pdf", "rapport.pdf"}));
}

TEST(VervangBestand, AFailedWriteKeepsTheOldFile) {
    const TijdelijkeMap map;
    const auto doel = map.schrijf("rapport.pdf", "vorig rapport");
    // A file size limit stands in for a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error; its default action would
    // end the test process.
    rlimit oud{};
    ::getrlimit(RLIMIT_FSIZE, &oud);
    rlimit klein = oud;
    // Only the soft limit goes down. The hard limit stays as it was, so the process may raise the
    // soft one again without extra rights.
    klein.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &klein), 0);
    // 5000 bytes cannot fit under the limit of 1000. The result is kept and checked only after the
    // limit is restored, because a failing ASSERT returns at once and would leave later tests with
    // the low limit.
    const auto geschreven = util::vervang_bestand(doel, std::string(5000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &oud);
    ASSERT_FALSE(geschreven);
    EXPECT_EQ(geschreven.error(), doel.string() + ": File too large");
    EXPECT_EQ(inhoud_van(doel), "vorig rapport");
    // The partly written temporary file has to be gone after the failure too.
    EXPECT_EQ(namen_in(map.pad()), std::vector<std::string>{"rapport.pdf"});
}

// The checks come before any write, and a caller may make them alone ahead of lengthy work.
TEST(VervangBestand, RefusesTargetsThatAreNoRegularFileAndPathsNamingNoFile) {
    const TijdelijkeMap map;
    const auto fifo = map / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(map / "map");
    // Marked read-only: refused also for a user the system would let write.
    const auto alleen_lezen = map.schrijf("alleen_lezen.json", "oud");
    ::chmod(alleen_lezen.c_str(), 0444);
    // The trailing slash in the third case makes the path name a folder, although nothing exists
    // there. The NUL case matters because a C string ends at that character: the system would see
    // only the part up to "nul" and write to another file. With a missing parent, the error names
    // that folder and not the full path.
    const struct {
        fs::path pad;
        std::string fout;
    } gevallen[] = {
        {fifo, fifo.string() + ": geen gewoon bestand"},
        {map / "map", (map / "map").string() + ": Is a directory"},
        {map / "nieuw" / "", (map / "nieuw" / "").string() + ": Is a directory"},
        {std::string{(map / "nul").string() + '\0' + "x.pdf"}, "pad bevat een NUL-teken"},
        {"", "leeg pad"},
        {map / "weg" / "r.pdf", (map / "weg").string() + ": No such file or directory"},
        {alleen_lezen, alleen_lezen.string() + ": alleen-lezen, niet gewijzigd"},
    };
    // Both functions must give the same error for the same path, otherwise a caller that checks
    // first could still be refused later for another reason.
    for (const auto& geval : gevallen) {
        const auto geschreven = util::vervang_bestand(geval.pad, "x");
        ASSERT_FALSE(geschreven) << geval.pad;
        EXPECT_EQ(geschreven.error(), geval.fout);
        const auto gecontroleerd = util::controleer_schrijfdoel(geval.pad);
        ASSERT_FALSE(gecontroleerd) << geval.pad;
        EXPECT_EQ(gecontroleerd.error(), geval.fout);
    }
    EXPECT_EQ(inhoud_van(alleen_lezen), "oud");
    // None of the refused writes left anything behind, including a file called "nul" from the
    // cut-off path.
    EXPECT_EQ(namen_in(map.pad()), (std::vector<std::string>{"alleen_lezen.json", "fifo", "map"}));
    // A target that does not exist yet passes, as long as its folder does.
    EXPECT_TRUE(util::controleer_schrijfdoel(map / "nieuw.json"));
}

// Writers that read, change and replace one file take turns, also threads of one process.
TEST(Wijzigslot, WritersInOneFolderTakeTurns) {
    const TijdelijkeMap map;
    // This file is not created at any point: taking the lock does not need it to exist.
    const auto pad = map / "klant.json";
    auto eerste = util::Wijzigslot::neem(pad);
    ASSERT_TRUE(eerste) << eerste.error();
    // The second attempt comes from the same process while the first lock is held. It has to give
    // up after its 50 ms with an error, which a lock owned by the process as a whole would not do.
    const auto bezet = util::Wijzigslot::neem(pad, std::chrono::milliseconds{50});
    ASSERT_FALSE(bezet);
    EXPECT_EQ(bezet.error(), pad.string() + ": wordt nog door een ander programma bijgewerkt");
    // Moving the lock into an optional lets the test release it at a chosen moment. The moved-from
    // object must no longer hold it, or the attempt below would fail.
    std::optional<util::Wijzigslot> los{std::move(*eerste)};
    los.reset();
    // With no waiting time the lock must be free right away.
    EXPECT_TRUE(util::Wijzigslot::neem(pad, std::chrono::milliseconds{0}));
}

TEST(SchrijfNieuwBestand, WritesOnlyUnderAFreeName) {
    const TijdelijkeMap map;
    const auto bestaand = map.schrijf("rapport.pdf", "vorig rapport");
    fs::create_symlink(map / "nergens", map / "los.pdf");
    fs::create_directory(map / "map");

    // There are three outcomes: true when written, false when the name is taken, and an error for
    // anything else. Comparing with true therefore also rules out an error.
    EXPECT_EQ(util::schrijf_nieuw_bestand(map / "nieuw.pdf", "inhoud"), true);
    EXPECT_EQ(inhoud_van(map / "nieuw.pdf"), "inhoud");
    // A taken name is reported and left exactly as it was; so is a dangling link.
    EXPECT_EQ(util::schrijf_nieuw_bestand(bestaand, "nieuw"), false);
    EXPECT_EQ(inhoud_van(bestaand), "vorig rapport");
    EXPECT_EQ(util::schrijf_nieuw_bestand(map / "los.pdf", "nieuw"), false);
    // Following the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(map / "nergens"));

    // An existing folder is an error here, not a taken name. For a missing parent the message
    // names the full path, whereas vervang_bestand names the folder.
    const struct {
        fs::path pad;
        std::string fout;
    } fouten[] = {
        {map / "map", (map / "map").string() + ": Is a directory"},
        {map / "weg" / "r.pdf", (map / "weg" / "r.pdf").string() + ": No such file or directory"},
        {std::string{(map / "nul").string() + '\0' + "x.pdf"}, "pad bevat een NUL-teken"},
    };
    for (const auto& geval : fouten) {
        const auto geschreven = util::schrijf_nieuw_bestand(geval.pad, "x");
        ASSERT_FALSE(geschreven) << geval.pad;
        EXPECT_EQ(geschreven.error(), geval.fout);
    }
    EXPECT_EQ(namen_in(map.pad()),
              (std::vector<std::string>{"los.pdf", "map", "nieuw.pdf", "rapport.pdf"}));
}

// The temporary name does not grow with the target's, so the longest legal names work.
TEST(VervangBestand, EveryLegalNameLengthWorks) {
    const TijdelijkeMap map;
    // 255 bytes is the usual longest file name on Linux. A temporary name made by adding to the
    // target's would pass that limit before the target itself does.
    for (const std::size_t lengte :
         {std::size_t{1}, std::size_t{233}, std::size_t{234}, std::size_t{255}}) {
        const auto doel = map / std::string(lengte, 'r');
        ASSERT_TRUE(util::vervang_bestand(doel, "inhoud")) << lengte;
        EXPECT_EQ(inhoud_van(doel), "inhoud");
        fs::remove(doel);
    }
    // One byte too many. Only the end of the message is compared, which leaves out the long path.
    const auto te_lang = util::vervang_bestand(map / std::string(256, 'r'), "x");
    ASSERT_FALSE(te_lang);
    EXPECT_TRUE(te_lang.error().ends_with(": File name too long")) << te_lang.error();
    // The loop removed each target, so whatever is still listed would be a leftover temporary
    // file.
    EXPECT_TRUE(namen_in(map.pad()).empty());
}

// A writer that was killed leaves its temporary file; the next write into the folder removes it,
// but never one a running writer still holds, nor a file that only looks alike.
TEST(VervangBestand, LeftoversOfAKilledWriterGoAtTheNextWrite) {
    const TijdelijkeMap map;
    map.schrijf(".vq-Ab3xY9.tmp", "half rapport");
    const auto bezet = map.schrijf(".vq-Bezet0.tmp", "wordt geschreven");
    // Each name misses the pattern in one way: too few characters in the middle, something after
    // the suffix, or no leading dot.
    for (const auto* naam : {".vq-kort.tmp", ".vq-Ab3xY9.tmp.bak", "vq-Ab3xY9.tmp"}) {
        map.schrijf(naam, "van de gebruiker");
    }
    // A lock from flock belongs to this open file, so a second open of the same file conflicts
    // with it even inside one process. That lets the test play the running writer, and opening for
    // reading is enough.
    const int schrijver = ::open(bezet.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(schrijver, 0);
    ASSERT_EQ(::flock(schrijver, LOCK_EX), 0);

    ASSERT_TRUE(util::vervang_bestand(map / "rapport.pdf", "nieuw"));
    ::close(schrijver);
    // Only the unlocked name with the full pattern is gone. The locked one has the same shape and
    // stays.
    EXPECT_EQ(namen_in(map.pad()),
              (std::vector<std::string>{".vq-Ab3xY9.tmp.bak", ".vq-Bezet0.tmp", ".vq-kort.tmp",
                                        "rapport.pdf", "vq-Ab3xY9.tmp"}));
}

TEST(NieuweMappen, MadeFoldersGoAgainUnlessKept) {
    const TijdelijkeMap map;
    {
        // The inner scope matters: the folders are removed when this object is destroyed at its
        // end.
        auto mappen = util::NieuweMappen::maak(map / "a" / "b" / "c");
        ASSERT_TRUE(mappen);
        EXPECT_TRUE(fs::is_directory(map / "a" / "b" / "c"));
    }
    EXPECT_TRUE(namen_in(map.pad()).empty());

    // A folder that was there already, or that someone filled meanwhile, stays.
    fs::create_directory(map / "er");
    {
        // Here "er" existed beforehand, while "x" and "y" are new. At the end of the scope "y" is
        // empty and goes, but "x" holds someone else's file and stays.
        auto mappen = util::NieuweMappen::maak(map / "er" / "x" / "y");
        ASSERT_TRUE(mappen);
        map.schrijf("er/x/van-een-ander", "");
    }
    EXPECT_EQ(namen_in(map / "er" / "x"), std::vector<std::string>{"van-een-ander"});

    {
        auto mappen = util::NieuweMappen::maak(map / "blijft" / "ook");
        ASSERT_TRUE(mappen);
        // After this call the destructor leaves the folders in place.
        mappen->behoud();
    }
    EXPECT_TRUE(fs::is_directory(map / "blijft" / "ook"));

    const auto bestand = map.schrijf("bestand", "");
    // A regular file cannot hold folders. The error names the whole requested path, not the part
    // that got in the way.
    const auto fout = util::NieuweMappen::maak(bestand / "sub" / "diep");
    ASSERT_FALSE(fout);
    EXPECT_EQ(fout.error(), (bestand / "sub" / "diep").string() + ": Not a directory");
}

}  // namespace
