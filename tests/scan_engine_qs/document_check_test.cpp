/*
 * Checks how a document on disk is inspected and how its reference is looked up in a contract. The
 * tests create files, links and a pipe in a temporary directory, set exact modification times and
 * compare the complete outcome of controleer_document. Three outcomes are kept apart: a readable
 * file gives a digest and Goed, a missing one gives a finding with Verkeerd, and a path that
 * cannot be read gives the error PadOnbereikbaar. The last test covers zoek_document, which takes
 * path and name from the contract without touching the disk.
 */
#include "scan_engine_qs/document_check.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/engine_afdrukken.hpp"
#include "support/tijdelijke_map.hpp"

namespace scan_engine_qs {
namespace {

using nlohmann::json;

// Hashes the whole text in one call, as an independent answer to compare with the digest of the
// file. Each byte gives two hex digits, high half first: 0xba becomes "ba", so 32 bytes make 64
// characters.
std::string sha256_in_een_keer(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int lengte = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &lengte, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < lengte; ++i) {
        static constexpr char cijfers[] = "0123456789abcdef";
        hex += cijfers[digest[i] >> 4];
        hex += cijfers[digest[i] & 15];
    }
    return hex;
}

// Sets access and modification time to the same moment, in nanoseconds, so the expected timestamp
// can be written out exactly. A failing ASSERT leaves only this helper; the calling test runs on.
void zet_wijzigtijd(const std::filesystem::path& pad, time_t seconden, long nanoseconden) {
    const timespec tijden[2] = {{seconden, nanoseconden}, {seconden, nanoseconden}};
    ASSERT_EQ(::utimensat(AT_FDCWD, pad.c_str(), tijden, 0), 0);
}

TEST(ControleerDocument, BestaandBestandGeeftDigestEnTijd) {
    const TijdelijkeMap map;
    // Larger than one 64 KiB block and not a multiple of it.
    std::string inhoud;
    // The growing numbers make the blocks differ from each other, so a block that is skipped,
    // repeated or swapped changes the digest.
    for (int i = 0; inhoud.size() < 3 * 65536 + 123; ++i) {
        inhoud += std::to_string(i * 7919) + ",";
    }
    const auto pad = map.schrijf("register.pdf", inhoud);
    zet_wijzigtijd(pad, 1736929812, 500'000'000);  // 2025-01-15T08:30:12.5Z

    const auto uitkomst = controleer_document(pad.string(), "register.pdf", "DOC-1");
    ASSERT_TRUE(uitkomst.has_value()) << tekstvorm(uitkomst.error());
    EXPECT_EQ(*uitkomst, (DocumentcontroleResultaat{
                             "register.pdf", pad.string(), "2025-01-15T08:30:12.500+00:00",
                             sha256_in_een_keer(inhoud), "DOC-1", RegelStatus::Goed, ""}));
}

TEST(ControleerDocument, LeegBestandEnBekendeDigest) {
    const TijdelijkeMap map;
    const auto leeg = map.schrijf("leeg", "");
    const auto abc = map.schrijf("abc", "abc");
    zet_wijzigtijd(leeg, 1736929812, 0);
    // The fraction is as long as it needs to be: none for 0 nanoseconds, .123456789 here, and .500
    // for the half second in the test above.
    zet_wijzigtijd(abc, 1736929812, 123456789);

    const auto a = controleer_document(leeg.string(), "", "R");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(a->gewijzigd_op, "2025-01-15T08:30:12+00:00");
    // A file without content still exists and can be read, so it passes.
    EXPECT_EQ(a->status, RegelStatus::Goed);

    const auto b = controleer_document(abc.string(), "", "R");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(b->gewijzigd_op, "2025-01-15T08:30:12.123456789+00:00");
}

TEST(ControleerDocument, OntbrekendBestandIsEenBevinding) {
    const TijdelijkeMap map;
    const auto bestand = map.schrijf("bestand", "x");
    std::filesystem::create_symlink(map.pad() / "weg", map.pad() / "bungelend");
    // These paths cover no path at all, a missing name, a link whose target is gone and a name
    // below a regular file. All four come back as a value and not as an error: the path is kept as
    // given, time and digest stay empty, and the status is Verkeerd.
    for (const std::string& pad :
         {std::string{""}, (map.pad() / "weg").string(), (map.pad() / "bungelend").string(),
          (bestand / "onder_een_bestand").string()}) {
        const auto uitkomst = controleer_document(pad, "naam.pdf", "R9");
        ASSERT_TRUE(uitkomst.has_value()) << pad;
        EXPECT_EQ(*uitkomst, (DocumentcontroleResultaat{"naam.pdf", pad, "", "", "R9",
                                                        RegelStatus::Verkeerd, ""}));
    }
}

TEST(ControleerDocument, SymbolischeLinkWordtGevolgd) {
    const TijdelijkeMap map;
    const auto doel = map.schrijf("doel", "abc");
    zet_wijzigtijd(doel, 1736929812, 1'000'000);
    const auto link = map.pad() / "link";
    std::filesystem::create_symlink(doel, link);
    // Gives the link itself a time in 1970 without following it. Reading the link's own time
    // instead of the target's would then show in gewijzigd_op.
    const timespec linktijd[2] = {{1, 0}, {1, 0}};
    ::utimensat(AT_FDCWD, link.c_str(), linktijd, AT_SYMLINK_NOFOLLOW);

    const auto uitkomst = controleer_document(link.string(), "", "R");
    ASSERT_TRUE(uitkomst.has_value());
    // The report keeps the path as it was asked for, although digest and time come from the
    // target.
    EXPECT_EQ(uitkomst->bestandspad, link.string());
    EXPECT_EQ(uitkomst->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(uitkomst->gewijzigd_op, "2025-01-15T08:30:12.001+00:00");
}

TEST(ControleerDocument, OnleesbaarPadStoptMetPadOnbereikbaar) {
    const TijdelijkeMap map;
    // The links a and b point to each other, so resolving either one never reaches a file.
    std::filesystem::create_symlink(map.pad() / "b", map.pad() / "a");
    std::filesystem::create_symlink(map.pad() / "a", map.pad() / "b");
    const auto pijp = map.pad() / "pijp";
    ASSERT_EQ(::mkfifo(pijp.c_str(), 0600), 0);
    struct Geval {
        std::string pad;
        std::string reden;
    };
    // The entries under /proc and /sys present themselves as regular files, so looking at the file
    // type alone would let them through; they must be refused all the same. The name of 5000
    // characters is beyond what the system accepts, and that counts as unreachable and not as
    // missing.
    const Geval gevallen[] = {
        {map.pad().string(), "Is a directory"},
        // Reading would wait for a writer forever, or never end for a device.
        {pijp.string(), "geen gewoon bestand"},
        {"/dev/zero", "geen gewoon bestand"},
        {"/proc/self/pagemap", "geen gewoon bestand"},
        {"/sys/kernel/uevent_seqnum", "geen gewoon bestand"},
        {(map.pad() / "a").string(), "Too many levels of symbolic links"},
        {"/" + std::string(5000, 'x'), "File name too long"},
    };
    for (const auto& [pad, reden] : gevallen) {
        EXPECT_EQ(controleer_document(pad, "", "R").error(),
                  (ScanFout{ScanFout::Soort::PadOnbereikbaar, pad + ": " + reden}));
    }
    // The system would check the file before the NUL while the report shows the whole path.
    const auto echt = map.pad() / "echt.pdf";
    // The part before the NUL is an existing, readable file, so the error can only come from the
    // check on the NUL itself. Its message leaves the path out.
    std::ofstream{echt} << "inhoud";
    EXPECT_EQ(controleer_document(echt.string() + std::string{'\0'} + "verborgen", "", "R").error(),
              (ScanFout{ScanFout::Soort::PadOnbereikbaar, "documentpad bevat een NUL-teken"}));
}

TEST(ControleerDocument, ZonderLeesrechtStoptMetPadOnbereikbaar) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may read every file";
    }
    const TijdelijkeMap map;
    const auto geheim = map.schrijf("geheim", "x");
    // With all permissions removed even the owner cannot open the file. It does exist, so this
    // must be an error and not a finding about a missing document.
    std::filesystem::permissions(geheim, std::filesystem::perms::none);
    EXPECT_EQ(
        controleer_document(geheim.string(), "", "R").error(),
        (ScanFout{ScanFout::Soort::PadOnbereikbaar, geheim.string() + ": Permission denied"}));
}

TEST(ZoekDocument, EersteRecordVanHetType) {
    struct Geval {
        std::string contract;
        std::string type;
        // The path comes first and the name second, the reverse of the order in the contract
        // records.
        DocumentVerwijzing verwacht;
    };
    // The first record of the type wins, even if its path is empty and a later one might be
    // better. Types are compared with case, so "DPIA" is not "dpia". A name or path that is not
    // text comes back empty, and a list entry that is not an object is skipped. Where the list or
    // a level above it is missing or has another shape, the answer is an empty reference and not
    // an error.
    const Geval gevallen[] = {
        {R"({"scan_configuratie": {"deep_dive_documenten": [
              {"document_type": "dpia", "bestandsnaam": "a.pdf", "bestandspad": "/fout"},
              {"document_type": "dpia", "bestandsnaam": "b.pdf", "bestandspad": "/goed"}]}})",
         "dpia",
         {"/fout", "a.pdf"}},
        {R"({"scan_configuratie": {"deep_dive_documenten": [
              {"document_type": "overig", "bestandsnaam": "a", "bestandspad": "/a"},
              {"document_type": "dpia", "bestandsnaam": "b", "bestandspad": ""}]}})",
         "dpia",
         {"", "b"}},
        {R"({"scan_configuratie": {"deep_dive_documenten": [
              {"document_type": "DPIA", "bestandsnaam": "a", "bestandspad": "/a"}]}})",
         "dpia",
         {}},
        {R"({"scan_configuratie": {"deep_dive_documenten": [
              {"bestandsnaam": 5, "bestandspad": "/a"}, {"document_type": 1, "bestandspad": "/b"}]}})",
         "",
         {"/a", ""}},
        {R"({"scan_configuratie": {"deep_dive_documenten": ["dpia", {"document_type": "dpia",
              "bestandspad": ["/a"], "bestandsnaam": "n"}]}})",
         "dpia",
         {"", "n"}},
        {R"({"scan_configuratie": {"deep_dive_documenten": []}})", "", {}},
        {R"({"scan_configuratie": {"deep_dive_documenten": {"document_type": "dpia"}}})",
         "dpia",
         {}},
        {R"({"scan_configuratie": []})", "dpia", {}},
        {R"({})", "dpia", {}},
        {R"([])", "", {}},
    };
    for (const auto& [contract, type, verwacht] : gevallen) {
        EXPECT_EQ(zoek_document(json::parse(contract), type), verwacht) << contract;
    }
}

}  // namespace
}  // namespace scan_engine_qs
