/*
 * Decides whether a signed manifest offers a newer release than the installed one. The manifest is
 * fetched through a separately loaded HTTPS function, parsed strictly, and its signature is
 * verified over the version and the mandatory flag before the version is compared. The configured
 * public key is itself checked with curve arithmetic first, because a key of small order would
 * make a signature meaningless. Every stage ends the chain with its own kind of error, so a status
 * is only returned once the signature has verified.
 */
#include "velmo_quickscan/commands/update_command.hpp"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "util/hex.hpp"
#include "util/strikte_json.hpp"
#include "velmo/configuratie.hpp"
#include "velmo_quickscan/commands/versie.hpp"
#include "velmo_quickscan/modules.hpp"

namespace velmo_quickscan {

namespace {

constexpr std::string_view geinstalleerde_versie = velmo::configuratie::app_versie;
// Starts with a slash because it is appended directly to the bare host name.
constexpr std::string_view manifest_pad = "/velmo-quickscan/manifest.json";

// A manifest is a few hundred bytes; a larger answer is not one.
constexpr std::size_t max_manifest_bytes = 64 * 1024;

using Bytes = std::vector<unsigned char>;

constexpr auto ophalen_fout = CommandFoutSoort::UpdateManifestOphalen;
constexpr auto parseren_fout = CommandFoutSoort::UpdateManifestParseren;

std::unexpected<CommandFout> fout(CommandFoutSoort soort, std::string_view tekst) {
    return command_fout(soort, std::string(tekst));
}

std::unexpected<CommandFout> verificatiefout(std::string_view tekst) {
    return fout(CommandFoutSoort::UpdateVerificatie, tekst);
}

// ---- fetching -------------------------------------------------------------------------------

CommandUitkomst<std::string> haal_manifest(const UpdateBron& bron) {
    // The HTTPS function is looked up at run time; when it is unavailable, that counts as a
    // failure to fetch.
    const auto haal = module_functie(https_module);
    if (!haal) return fout(ophalen_fout, haal.error());
    auto lichaam = (*haal)(bron.manifest_url, bron.ca_bundel, max_manifest_bytes);
    if (lichaam) return std::move(*lichaam);
    // The moment of failure picks the kind of error: before any answer it is a fetching error,
    // once an answer had begun it is reported as an unusable manifest.
    return fout(lichaam.error().antwoord_begonnen ? parseren_fout : ophalen_fout,
                lichaam.error().tekst);
}

// Fails in two ways with the same kind of error: the text is not acceptable JSON, or it is but its
// fields do not fit UpdateManifest, which the library reports by throwing.
CommandUitkomst<UpdateManifest> parseer_manifest(const std::string& lichaam) {
    auto document = util::lees_strikte_json(lichaam);
    if (!document) {
        return fout(parseren_fout, document.error());
    }
    try {
        return document->get<UpdateManifest>();
    } catch (const nlohmann::json::exception& e) {
        return fout(parseren_fout, e.what());
    }
}

// ---- Ed25519 --------------------------------------------------------------------------------

using BnPtr = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

// May hold null when allocation fails, so each user tests the pointer before passing it to
// OpenSSL.
BnPtr nieuw_bn() {
    return BnPtr(BN_new(), &BN_free);
}

// Ongeldig also covers failed allocation or arithmetic, so a key that could not be checked is
// rejected like a bad one.
enum class Sleutelpunt { Ongeldig, KleineOrde, Bruikbaar };

// Arithmetic mod p = 2^255 - 19 on the curve -x^2 + y^2 = 1 + d x^2 y^2. OpenSSL has no public
// point API for this curve and accepts any 32 raw bytes as a key, so the key is checked here.
class Ed25519Veld {
  public:
    Ed25519Veld() {
        BN_CTX* c = ctx_.get();
        // A new BIGNUM is zero, so setting bit 255 gives 2^255, and subtracting 19 gives p. The &&
        // chain stops at the first failure, which keeps null pointers out of the calls that
        // follow.
        goed_ = ctx_ && p_ && d_ && wortel_min_een_ && BN_set_bit(p_.get(), 255) &&
                BN_sub_word(p_.get(), 19);
        // d = -121665 / 121666 mod p
        BnPtr hulp = nieuw_bn();
        // Works out the inverse of 121666, multiplies by 121665 and subtracts that from p. The
        // product is not reduced, so the difference can be negative; BN_nnmod brings it back into
        // 0..p-1.
        goed_ = goed_ && hulp && BN_set_word(hulp.get(), 121666) &&
                BN_mod_inverse(d_.get(), hulp.get(), p_.get(), c) &&
                BN_mul_word(d_.get(), 121665) && BN_sub(d_.get(), p_.get(), d_.get()) &&
                BN_nnmod(d_.get(), d_.get(), p_.get(), c);
        // sqrt(-1) = 2^((p-1)/4)
        BnPtr exponent = nieuw_bn();
        // p = 5 mod 8 makes 2 a non-square, so 2^((p-1)/2) is -1 and half that exponent gives a
        // root of -1. p - 1 is divisible by 4, so the shift loses nothing.
        goed_ = goed_ && exponent && BN_copy(exponent.get(), p_.get()) &&
                BN_sub_word(exponent.get(), 1) && BN_rshift(exponent.get(), exponent.get(), 2) &&
                BN_set_word(hulp.get(), 2) &&
                BN_mod_exp(wortel_min_een_.get(), hulp.get(), exponent.get(), p_.get(), c);
    }

    // Decodes the compressed point (RFC 8032, 5.1.3) and multiplies it by the cofactor 8: a
    // point that gives the identity lets one signature verify for every message.
    Sleutelpunt beoordeel(std::span<const unsigned char, 32> sleutel) {
        if (!goed_) return Sleutelpunt::Ongeldig;
        std::array<unsigned char, 32> y_bytes{};
        std::copy(sleutel.begin(), sleutel.end(), y_bytes.begin());
        // The key is y in little-endian order with the parity of x in the top bit of the last
        // byte. That bit must be cleared before y is read, or y would come out 2^255 too large.
        const bool x_oneven = (y_bytes[31] & 0x80) != 0;
        y_bytes[31] &= 0x7f;
        BnPtr x = nieuw_bn(), y = nieuw_bn();
        // A y of p or more is refused because it is a second spelling of a smaller value: p + 1
        // would stand for the same point as 1.
        if (!x || !y || !BN_lebin2bn(y_bytes.data(), static_cast<int>(y_bytes.size()), y.get()) ||
            BN_cmp(y.get(), p_.get()) >= 0 || !herstel_x(x.get(), y.get(), x_oneven)) {
            return Sleutelpunt::Ongeldig;
        }
        // Three doublings give 8P. The identity (0, 1) doubles to itself, so a point of order 1, 2
        // or 4 that reaches it early is still there after the third round.
        for (int i = 0; i < 3; ++i) {
            if (!verdubbel(x.get(), y.get())) return Sleutelpunt::Ongeldig;
        }
        return BN_is_zero(x.get()) && BN_is_one(y.get()) ? Sleutelpunt::KleineOrde
                                                         : Sleutelpunt::Bruikbaar;
    }

  private:
    // x^2 = (y^2 - 1) / (d y^2 + 1); d is not a square, so the divisor is never zero. p = 5 mod 8,
    // so a root is r = x2^((p+3)/8), or r * sqrt(-1). Which root does not matter for the order.
    bool herstel_x(BIGNUM* x, const BIGNUM* y, bool x_oneven) {
        BN_CTX* c = ctx_.get();
        BnPtr y2 = nieuw_bn(), u = nieuw_bn(), v = nieuw_bn(), x2 = nieuw_bn(),
              exponent = nieuw_bn(), kwadraat = nieuw_bn();
        if (!y2 || !u || !v || !x2 || !exponent || !kwadraat) return false;
        // With y = 0, u becomes -1 after the subtraction, hence BN_nnmod to make it p - 1 before
        // multiplying. v ends up holding the inverse of the divisor, so x2 is a plain product.
        const bool berekend = BN_mod_sqr(y2.get(), y, p_.get(), c) && BN_copy(u.get(), y2.get()) &&
                              BN_sub_word(u.get(), 1) && BN_nnmod(u.get(), u.get(), p_.get(), c) &&
                              BN_mod_mul(v.get(), d_.get(), y2.get(), p_.get(), c) &&
                              BN_add_word(v.get(), 1) &&
                              BN_mod_inverse(v.get(), v.get(), p_.get(), c) &&
                              BN_mod_mul(x2.get(), u.get(), v.get(), p_.get(), c);
        if (!berekend) return false;
        // Happens for y = 1 and y = p - 1. Zero is its own negative, so a key that asks for an odd
        // x here encodes no point.
        if (BN_is_zero(x2.get())) {
            BN_zero(x);
            return !x_oneven;  // x = 0 has no odd form
        }
        // p + 3 is divisible by 8. The same steps with the small prime 13: for x2 = 4 the exponent
        // is 2, giving r = 3, whose square 9 is -4, so the second candidate is needed. There the
        // root of -1 is 8, and 3 * 8 = 11 mod 13, whose square is 4 again.
        if (!BN_copy(exponent.get(), p_.get()) || !BN_add_word(exponent.get(), 3) ||
            !BN_rshift(exponent.get(), exponent.get(), 3) ||
            !BN_mod_exp(x, x2.get(), exponent.get(), p_.get(), c) ||
            !BN_mod_sqr(kwadraat.get(), x, p_.get(), c)) {
            return false;
        }
        if (BN_cmp(kwadraat.get(), x2.get()) == 0) return true;
        // If this candidate does not square to x2 either, x2 has no root: no point on the curve
        // has this y, and the key is rejected.
        return BN_mod_mul(x, x, wortel_min_een_.get(), p_.get(), c) &&
               BN_mod_sqr(kwadraat.get(), x, p_.get(), c) && BN_cmp(kwadraat.get(), x2.get()) == 0;
    }

    // P + P with the complete addition law: x' = 2xy / (1 + d x^2 y^2), y' = (y^2 + x^2) / (1 - d
    // x^2 y^2).
    bool verdubbel(BIGNUM* x, BIGNUM* y) {
        BN_CTX* c = ctx_.get();
        BnPtr xx = nieuw_bn(), yy = nieuw_bn(), dxxyy = nieuw_bn(), teller = nieuw_bn(),
              noemer = nieuw_bn(), nieuwe_x = nieuw_bn();
        if (!xx || !yy || !dxxyy || !teller || !noemer || !nieuwe_x) return false;
        // Both coordinates are overwritten only in the last two steps, after everything derived
        // from the old ones is ready. The inverses exist because d is not a square, so neither
        // denominator can be zero for a point on the curve. For (0, 1) the shared term is 0, which
        // gives x' = 0 and y' = 1.
        return BN_mod_sqr(xx.get(), x, p_.get(), c) && BN_mod_sqr(yy.get(), y, p_.get(), c) &&
               BN_mod_mul(dxxyy.get(), xx.get(), yy.get(), p_.get(), c) &&
               BN_mod_mul(dxxyy.get(), dxxyy.get(), d_.get(), p_.get(), c) &&
               // x'
               BN_mod_mul(teller.get(), x, y, p_.get(), c) &&
               BN_mod_add(teller.get(), teller.get(), teller.get(), p_.get(), c) &&
               BN_copy(noemer.get(), dxxyy.get()) && BN_add_word(noemer.get(), 1) &&
               BN_mod_inverse(noemer.get(), noemer.get(), p_.get(), c) &&
               BN_mod_mul(nieuwe_x.get(), teller.get(), noemer.get(), p_.get(), c) &&
               // y'
               BN_mod_add(teller.get(), yy.get(), xx.get(), p_.get(), c) && BN_one(noemer.get()) &&
               BN_mod_sub(noemer.get(), noemer.get(), dxxyy.get(), p_.get(), c) &&
               BN_mod_inverse(noemer.get(), noemer.get(), p_.get(), c) &&
               BN_mod_mul(y, teller.get(), noemer.get(), p_.get(), c) && BN_copy(x, nieuwe_x.get());
    }

    // Scratch space shared by all the methods, so one object must not be used from two threads at
    // once. It and the numbers below are initialised before the constructor body, which relies on
    // them.
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> ctx_{BN_CTX_new(), &BN_CTX_free};
    BnPtr p_ = nieuw_bn(), d_ = nieuw_bn(), wortel_min_een_ = nieuw_bn();
    bool goed_ = false;
};

// Expects a 32-byte key and a 64-byte signature; the caller checks both lengths first.
bool verifieer_ed25519(const Bytes& sleutel, const Bytes& handtekening, std::string_view bericht) {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, sleutel.data(), sleutel.size()),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(),
                                                                     &EVP_MD_CTX_free);
    // The null tests come first so OpenSSL never gets a missing key or context. No digest is named
    // because Ed25519 hashes internally. Results are compared with 1, since OpenSSL can also
    // report errors with negative values, which would count as true.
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
        .manifest_url =
            "https://" + std::string(velmo::configuratie::update_host) + std::string(manifest_pad),
        .publieke_sleutel_hex = std::string(velmo::configuratie::update_publieke_sleutel),
        .ca_bundel = std::nullopt,
    };
}

CommandUitkomst<UpdateStatus> controleer_update(const UpdateBron& bron) {
    const auto lichaam = haal_manifest(bron);
    if (!lichaam) return std::unexpected(lichaam.error());
    return beoordeel_manifest(*lichaam, bron.publieke_sleutel_hex);
}

// Does no network access, so a manifest text can be judged against any key. The checks run from
// key to signature to version, and the version is not interpreted until the signature holds.
CommandUitkomst<UpdateStatus> beoordeel_manifest(const std::string& lichaam,
                                                 std::string_view publieke_sleutel_hex) {
    const auto manifest = parseer_manifest(lichaam);
    if (!manifest) return std::unexpected(manifest.error());

    const auto sleutel = util::van_hex(publieke_sleutel_hex);
    if (!sleutel) return verificatiefout("ongeldige publieke sleutel configuratie");
    if (sleutel->size() != 32) return verificatiefout("publieke sleutel heeft verkeerde lengte");
    // The fixed-size span does not check the length itself; the test for 32 bytes above is what
    // keeps this read within the vector.
    switch (Ed25519Veld{}.beoordeel(std::span<const unsigned char, 32>(sleutel->data(), 32))) {
        case Sleutelpunt::Ongeldig:
            return verificatiefout("publieke sleutel is ongeldig");
        case Sleutelpunt::KleineOrde:
            return verificatiefout("ongeldige publieke sleutel configuratie");
        case Sleutelpunt::Bruikbaar:
            break;
    }

    // Rebuilds the exact bytes that were signed, for example "1.2.0|true". Because the flag is
    // part of them, changing either the version or verplicht in the manifest breaks the signature.
    const std::string bericht = manifest->versie + (manifest->verplicht ? "|true" : "|false");

    const auto handtekening = util::van_hex(manifest->handtekening);
    if (!handtekening) return verificatiefout("ongeldige handtekening in manifest");
    // 64 bytes, so 128 hex digits in the manifest.
    if (handtekening->size() != 64) return verificatiefout("handtekening heeft verkeerde lengte");
    if (!verifieer_ed25519(*sleutel, *handtekening, bericht)) {
        return verificatiefout("handtekeningverificatie mislukt");
    }

    // Only a newer release is an update: a replayed old manifest must neither downgrade nor
    // hide a newer one.
    const auto beschikbaar = Versie::lees(manifest->versie);
    if (!beschikbaar) return fout(parseren_fout, "ongeldige versie '" + manifest->versie + "'");
    // If the installed version cannot be read there is nothing to compare with, and no update is
    // offered.
    const auto huidig = Versie::lees(geinstalleerde_versie);
    const bool nieuwer = huidig && *beschikbaar > *huidig;
    // The manifest's version is reported even when it is not newer. verplicht is only passed on
    // together with a newer version, so a mandatory release that is already installed does not ask
    // for an update again.
    return UpdateStatus{
        .huidige_versie = std::string(geinstalleerde_versie),
        .beschikbare_versie = manifest->versie,
        .update_beschikbaar = nieuwer,
        .verplicht = nieuwer && manifest->verplicht,
    };
}

CommandUitkomst<UpdateStatus> controleer_update() {
    return controleer_update(ingebouwde_update_bron());
}

}  // namespace velmo_quickscan
