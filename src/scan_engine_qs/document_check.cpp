/*
 * Establishes whether a document exists and records its modification time and SHA-256 as evidence.
 * A path is looked up by type in the contract, then checked in steps that each rule out a case
 * before the file is opened. A document that is not there is an ordinary result with status
 * Verkeerd; one that is there but cannot be examined is an error, and so is a raised stop flag.
 * Date, hash and status Goed are filled in together at the end, so a result never carries only
 * part of them.
 */
#include "scan_engine_qs/document_check.hpp"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "scan_engine_qs/invoercontract.hpp"
#include "util/bestand.hpp"
#include "util/hex.hpp"
#include "util/moment.hpp"

namespace scan_engine_qs {

using nlohmann::json;

namespace {

std::unexpected<ScanFout> onbereikbaar(std::string bericht) {
    return std::unexpected(ScanFout{ScanFout::Soort::PadOnbereikbaar, std::move(bericht)});
}

// Lets unique_ptr free the context on every return path, including the early ones.
struct DigestVrijgave {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Nothing when the stop flag went up while reading: a document of terabytes must not hold a
// stopped scan.
std::expected<std::optional<std::string>, std::string> sha256_van(
    const std::filesystem::path& pad, const std::atomic<bool>* stop_vlag) {
    const std::unique_ptr<EVP_MD_CTX, DigestVrijgave> context{EVP_MD_CTX_new()};
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::unexpected(pad.string() + ": SHA-256 niet beschikbaar");
    }
    bool gelukt = true;
    bool gestopt = false;
    auto gelezen = util::lees_in_blokken(pad, [&](std::span<const char> blok) {
        // After a failed update the hash is not touched again; the failure is reported once
        // reading has ended.
        gelukt = gelukt && EVP_DigestUpdate(context.get(), blok.data(), blok.size()) == 1;
        // Looked at after each block. Relaxed order is enough, since the flag guards no other
        // data. Returning false ends the reading early.
        gestopt = stop_vlag != nullptr && stop_vlag->load(std::memory_order_relaxed);
        return !gestopt;
    });
    if (!gelezen) {
        return std::unexpected(std::move(gelezen.error()));
    }
    // Must precede the final step, which would otherwise give a valid-looking hash of only the
    // part read.
    if (gestopt) {
        return std::nullopt;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int lengte = 0;
    if (!gelukt || EVP_DigestFinal_ex(context.get(), digest.data(), &lengte) != 1) {
        return std::unexpected(pad.string() + ": SHA-256 berekenen mislukt");
    }
    // Only the bytes written are converted: 32 for SHA-256, giving 64 hex digits, while the buffer
    // has room for the longest digest.
    return util::naar_hex({digest.data(), lengte});
}

}  // namespace

DocumentVerwijzing zoek_document(const json& invoercontract, std::string_view document_type) {
    // A type that is missing or not a text counts as the empty text.
    for (auto& record : lees_contract_velden(invoercontract).documenten) {
        if (record.document_type == document_type) {
            return {std::move(record.bestandspad), std::move(record.bestandsnaam)};
        }
    }
    return {};
}

ScanUitkomst<DocumentcontroleResultaat> controleer_document(const std::string& pad,
                                                            const std::string& bestandsnaam,
                                                            const std::string& rule_id,
                                                            const std::atomic<bool>* stop_vlag) {
    // Starts as a failed check, so the two returns for an absent document need no further work.
    DocumentcontroleResultaat resultaat{bestandsnaam,          pad, "", "", rule_id,
                                        RegelStatus::Verkeerd, ""};
    if (pad.empty()) {
        return resultaat;
    }
    // The system would check the path cut short at the NUL, not the one the report shows.
    if (pad.find('\0') != std::string::npos) {
        return onbereikbaar("documentpad bevat een NUL-teken");
    }
    std::error_code fout;
    const auto status = std::filesystem::status(pad, fout);
    // Tested before the error code, because a missing file can set that code as well and would
    // then end the scan instead of failing the rule.
    if (status.type() == std::filesystem::file_type::not_found) {
        return resultaat;
    }
    if (fout) {
        return onbereikbaar(pad + ": " + fout.message());
    }
    // A second call for what the first does not give: the modification time with its nanoseconds.
    struct stat gegevens{};
    if (::stat(pad.c_str(), &gegevens) != 0) {
        return onbereikbaar(util::padfout(pad, errno));
    }
    // A pipe or device could block or never end; a folder fails on reading with its own reason.
    if (!S_ISREG(gegevens.st_mode) && !S_ISDIR(gegevens.st_mode)) {
        return onbereikbaar(pad + ": geen gewoon bestand");
    }
    const auto gewijzigd =
        util::Moment{date::sys_seconds{std::chrono::seconds{gegevens.st_mtim.tv_sec}},
                     std::chrono::nanoseconds{gegevens.st_mtim.tv_nsec}};
    auto digest = sha256_van(pad, stop_vlag);
    if (!digest) {
        return onbereikbaar(std::move(digest.error()));
    }
    // An empty optional means stopped, not failed, and gets its own kind of error so the caller
    // can tell them apart.
    if (!*digest) {
        return std::unexpected(ScanFout{ScanFout::Soort::Geannuleerd, {}});
    }
    resultaat.gewijzigd_op = util::schrijf_rfc3339_utc(gewijzigd);
    resultaat.sha256 = std::move(**digest);
    resultaat.status = RegelStatus::Goed;
    return resultaat;
}

}  // namespace scan_engine_qs
