#include "velmo_quickscan/commands/update_command.hpp"

#include <curl/curl.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "util/hex.hpp"
#include "velmo/configuratie.hpp"

namespace velmo_quickscan {

namespace {

constexpr std::string_view kHuidigeVersie = velmo::configuratie::app_versie;
constexpr std::string_view kManifestPad = "/velmo-quickscan/manifest.json";

constexpr long kVerbindTijdSeconden = 30;
constexpr long kLeesTijdSeconden = 30;
// A manifest is a few hundred bytes; a larger answer is not one.
constexpr std::size_t kMaxManifestBytes = 64 * 1024;


using Bytes = std::vector<unsigned char>;

constexpr auto kFoutOphalen = CommandFoutSoort::UpdateManifestOphalen;
constexpr auto kFoutParseren = CommandFoutSoort::UpdateManifestParseren;

std::unexpected<CommandFout> fout(CommandFoutSoort soort, std::string_view tekst) {
    return command_fout(soort, std::string(tekst));
}

std::unexpected<CommandFout> verificatiefout(std::string_view tekst) {
    return fout(CommandFoutSoort::UpdateVerificatie, tekst);
}

// ---- fetching -------------------------------------------------------------------------------

struct Ontvangst {
    std::string lichaam;
    bool te_groot = false;
};

std::size_t schrijf_lichaam(char* data, std::size_t grootte, std::size_t aantal, void* doel) {
    auto* ontvangst = static_cast<Ontvangst*>(doel);
    const std::size_t n = grootte * aantal;
    if (ontvangst->lichaam.size() + n > kMaxManifestBytes) {
        ontvangst->te_groot = true;
        return 0;  // makes libcurl stop with a write error
    }
    ontvangst->lichaam.append(data, n);
    return n;
}

void zorg_voor_curl_global() {
    static std::once_flag eenmaal;
    std::call_once(eenmaal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CommandUitkomst<std::string> haal_manifest(const UpdateBron& bron) {
    zorg_voor_curl_global();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!curl) return fout(kFoutOphalen, "HTTP-client kan niet worden aangemaakt");

    Ontvangst ontvangst;
    std::array<char, CURL_ERROR_SIZE> foutbuffer{};
    CURL* h = curl.get();
    const std::string ca_bundel = bron.ca_bundel ? bron.ca_bundel->string() : std::string();

    // Options are checked together: a failing one means this libcurl cannot do what we need.
    const CURLcode instellen = [&] {
        for (const CURLcode rc : {
                 curl_easy_setopt(h, CURLOPT_ERRORBUFFER, foutbuffer.data()),
                 curl_easy_setopt(h, CURLOPT_URL, bron.manifest_url.c_str()),
                 curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https"),
                 curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https"),
                 curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
                 curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L),
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L),
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L),
                 curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kVerbindTijdSeconden),
                 // Reading gives up after 30 s without a byte; the total stays near a minute.
                 curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L),
                 curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kLeesTijdSeconden),
                 curl_easy_setopt(h, CURLOPT_TIMEOUT, kVerbindTijdSeconden + kLeesTijdSeconden),
                 curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &schrijf_lichaam),
                 curl_easy_setopt(h, CURLOPT_WRITEDATA, &ontvangst),
                 // A given bundle replaces the system's roots rather than adding to them.
                 ca_bundel.empty() ? CURLE_OK
                                   : curl_easy_setopt(h, CURLOPT_CAINFO, ca_bundel.c_str()),
                 ca_bundel.empty() ? CURLE_OK : curl_easy_setopt(h, CURLOPT_CAPATH, nullptr),
             }) {
            if (rc != CURLE_OK) return rc;
        }
        return CURLE_OK;
    }();
    if (instellen != CURLE_OK) return fout(kFoutOphalen, curl_easy_strerror(instellen));

    const CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) return std::move(ontvangst.lichaam);

    const std::string tekst =
        ontvangst.te_groot ? "antwoord groter dan " + std::to_string(kMaxManifestBytes) + " bytes"
        : foutbuffer[0] != '\0' ? std::string(foutbuffer.data())
                                : std::string(curl_easy_strerror(rc));
    // Once the final server has answered with a status line, what fails is reading the body.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const bool antwoord_begonnen = status != 0 && (status < 300 || status >= 400);
    return fout(antwoord_begonnen ? kFoutParseren : kFoutOphalen, tekst);
}

CommandUitkomst<UpdateManifest> parseer_manifest(const std::string& lichaam) {
    try {
        return nlohmann::json::parse(lichaam).get<UpdateManifest>();
    } catch (const nlohmann::json::exception& e) {
        return fout(kFoutParseren, e.what());
    }
}

// ---- Ed25519 --------------------------------------------------------------------------------

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

BnPtr nieuw_bn() {
    return BnPtr(BN_new(), &BN_free);
}

// Decodes the y coordinate and sign bit of a compressed Ed25519 point and tells whether an x
// exists (RFC 8032, 5.1.3). OpenSSL accepts any 32 raw bytes as a key, so this is checked here.
bool is_ed25519_punt(std::span<const unsigned char, 32> sleutel) {
    const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx(BN_CTX_new(), &BN_CTX_free);
    BnPtr p = nieuw_bn(), d = nieuw_bn(), y = nieuw_bn(), y2 = nieuw_bn(), u = nieuw_bn(),
          v = nieuw_bn(), x2 = nieuw_bn(), exponent = nieuw_bn(), legendre = nieuw_bn(),
          hulp = nieuw_bn();
    if (!ctx || !p || !d || !y || !y2 || !u || !v || !x2 || !exponent || !legendre || !hulp)
        return false;

    std::array<unsigned char, 32> y_bytes{};
    std::copy(sleutel.begin(), sleutel.end(), y_bytes.begin());
    const bool x_oneven = (y_bytes[31] & 0x80) != 0;
    y_bytes[31] &= 0x7f;

    BN_CTX* c = ctx.get();
    const bool berekend =
        // p = 2^255 - 19
        BN_set_bit(p.get(), 255) && BN_sub_word(p.get(), 19) &&
        // d = -121665 / 121666 mod p
        BN_set_word(hulp.get(), 121666) && BN_mod_inverse(d.get(), hulp.get(), p.get(), c) &&
        BN_mul_word(d.get(), 121665) && BN_sub(d.get(), p.get(), d.get()) &&
        BN_nnmod(d.get(), d.get(), p.get(), c) &&
        BN_lebin2bn(y_bytes.data(), static_cast<int>(y_bytes.size()), y.get());
    if (!berekend || BN_cmp(y.get(), p.get()) >= 0) return false;

    // x^2 = (y^2 - 1) / (d y^2 + 1); d is not a square, so the divisor is never zero.
    const bool x2_berekend = BN_mod_sqr(y2.get(), y.get(), p.get(), c) && BN_one(hulp.get()) &&
                             BN_mod_sub(u.get(), y2.get(), hulp.get(), p.get(), c) &&
                             BN_mod_mul(v.get(), d.get(), y2.get(), p.get(), c) &&
                             BN_mod_add(v.get(), v.get(), hulp.get(), p.get(), c) &&
                             BN_mod_inverse(v.get(), v.get(), p.get(), c) &&
                             BN_mod_mul(x2.get(), u.get(), v.get(), p.get(), c);
    if (!x2_berekend) return false;
    if (BN_is_zero(x2.get())) return !x_oneven;  // x = 0 has no odd form

    // Euler's criterion: x^2 has a square root mod p exactly when x2^((p-1)/2) = 1.
    return BN_sub(exponent.get(), p.get(), hulp.get()) &&
           BN_rshift1(exponent.get(), exponent.get()) &&
           BN_mod_exp(legendre.get(), x2.get(), exponent.get(), p.get(), c) &&
           BN_is_one(legendre.get());
}

bool verifieer_ed25519(const Bytes& sleutel, const Bytes& handtekening, std::string_view bericht) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, sleutel.data(), sleutel.size()),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(),
                                                                     &EVP_MD_CTX_free);
    const bool geldig =
        pkey && md && EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, pkey.get()) == 1 &&
        EVP_DigestVerify(md.get(), handtekening.data(), handtekening.size(),
                         reinterpret_cast<const unsigned char*>(bericht.data()),
                         bericht.size()) == 1;
    ERR_clear_error();  // a failed verification leaves entries nobody reads
    return geldig;
}

}  // namespace

void to_json(nlohmann::ordered_json& j, const UpdateStatus& status) {
    j = nlohmann::ordered_json{
        {"huidige_versie", status.huidige_versie},
        {"beschikbare_versie", status.beschikbare_versie},
        {"update_beschikbaar", status.update_beschikbaar},
        {"verplicht", status.verplicht},
    };
}

UpdateBron ingebouwde_update_bron() {
    return UpdateBron{
        .manifest_url = "https://" + std::string(velmo::configuratie::update_host) + std::string(kManifestPad),
        .publieke_sleutel_hex = std::string(velmo::configuratie::update_publieke_sleutel),
        .ca_bundel = std::nullopt,
    };
}

CommandUitkomst<UpdateStatus> controleer_update(const UpdateBron& bron) {
    const auto lichaam = haal_manifest(bron);
    if (!lichaam) return std::unexpected(lichaam.error());
    const auto manifest = parseer_manifest(*lichaam);
    if (!manifest) return std::unexpected(manifest.error());

    const auto sleutel = util::van_hex(bron.publieke_sleutel_hex);
    if (!sleutel) return verificatiefout("ongeldige publieke sleutel configuratie");
    if (sleutel->size() != 32)
        return verificatiefout("publieke sleutel heeft verkeerde lengte");
    if (!is_ed25519_punt(std::span<const unsigned char, 32>(sleutel->data(), 32))) {
        return verificatiefout("publieke sleutel is ongeldig");
    }

    const std::string bericht = manifest->versie + (manifest->verplicht ? "|true" : "|false");

    const auto handtekening = util::van_hex(manifest->handtekening);
    if (!handtekening) return verificatiefout("ongeldige handtekening in manifest");
    if (handtekening->size() != 64)
        return verificatiefout("handtekening heeft verkeerde lengte");
    if (!verifieer_ed25519(*sleutel, *handtekening, bericht)) {
        return verificatiefout("handtekeningverificatie mislukt");
    }

    return UpdateStatus{
        .huidige_versie = std::string(kHuidigeVersie),
        .beschikbare_versie = manifest->versie,
        .update_beschikbaar = manifest->versie != kHuidigeVersie,
        .verplicht = manifest->verplicht,
    };
}

CommandUitkomst<UpdateStatus> controleer_update() {
    return controleer_update(ingebouwde_update_bron());
}

}  // namespace velmo_quickscan
