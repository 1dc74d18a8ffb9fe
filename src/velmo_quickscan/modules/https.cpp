// The HTTPS module (`https_module`): the HTTPS client the update check fetches its manifest with.
#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

#include "velmo_quickscan/https_ophalen.hpp"

namespace velmo_quickscan {

namespace {

// The two limits also add up to the cap on the whole transfer: 30 + 30 = 60 seconds, redirects
// included.
constexpr long verbind_tijd_seconden = 30;
constexpr long lees_tijd_seconden = 30;

struct Ontvangst {
    std::string lichaam;
    std::size_t max_bytes;
    bool te_groot = false;
};

// libcurl calls this for each piece of the body, with `doel` being the `Ontvangst` set as
// CURLOPT_WRITEDATA. The limit is checked before appending, so `lichaam` never grows past
// `max_bytes`: with a limit of 10 and 8 bytes held, a piece of 2 fits, while a piece of 3 is
// refused whole. `te_groot` records the reason, since libcurl itself only reports a write error.
std::size_t schrijf_lichaam(char* data, std::size_t grootte, std::size_t aantal, void* doel) {
    auto* ontvangst = static_cast<Ontvangst*>(doel);
    const std::size_t n = grootte * aantal;
    if (ontvangst->lichaam.size() + n > ontvangst->max_bytes) {
        ontvangst->te_groot = true;
        return 0;  // makes libcurl stop with a write error
    }
    ontvangst->lichaam.append(data, n);
    return n;
}

// Global initialisation must happen before the first handle is made; `call_once` lets concurrent
// calls of `haal_https` wait for the one that does it.
void zorg_voor_curl_global() {
    static std::once_flag eenmaal;
    std::call_once(eenmaal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::expected<std::string, Ophaalfout> haal_https(
    const std::string& url, const std::optional<std::filesystem::path>& ca_bundel_pad,
    std::size_t max_bytes) {
    zorg_voor_curl_global();
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!curl) return std::unexpected(Ophaalfout{"HTTP-client kan niet worden aangemaakt"});

    Ontvangst ontvangst{.lichaam = {}, .max_bytes = max_bytes};
    std::array<char, CURL_ERROR_SIZE> foutbuffer{};
    CURL* h = curl.get();
    // Empty means that no bundle was given, which leaves libcurl's default roots in force.
    const std::string ca_bundel = ca_bundel_pad ? ca_bundel_pad->string() : std::string();

    // Options are checked together: a failing one means this libcurl cannot do what we need.
    const CURLcode instellen = [&] {
        // The braced list runs every `curl_easy_setopt` in order before the loop starts; the loop
        // then returns the first code that is not CURLE_OK.
        for (const CURLcode rc : {
                 curl_easy_setopt(h, CURLOPT_ERRORBUFFER, foutbuffer.data()),
                 curl_easy_setopt(h, CURLOPT_URL, url.c_str()),
                 curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https"),
                 curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https"),
                 curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
                 curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L),
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L),
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L),
                 curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, verbind_tijd_seconden),
                 // Reading gives up after 30 s without a byte; the total stays near a minute.
                 curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L),
                 curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, lees_tijd_seconden),
                 curl_easy_setopt(h, CURLOPT_TIMEOUT, verbind_tijd_seconden + lees_tijd_seconden),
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
    if (instellen != CURLE_OK) {
        return std::unexpected(Ophaalfout{curl_easy_strerror(instellen)});
    }

    const CURLcode rc = curl_easy_perform(h);
    // An HTTP error status does not end up as a failure, because CURLOPT_FAILONERROR is not set:
    // the body of a 404 page is returned like any other, so the caller has to judge the content.
    if (rc == CURLE_OK) return std::move(ontvangst.lichaam);

    // The most specific reason wins: the size limit, then the detail libcurl wrote into
    // `foutbuffer`, then the general text for `rc`.
    std::string tekst = ontvangst.te_groot
                            ? "antwoord groter dan " + std::to_string(max_bytes) + " bytes"
                        : foutbuffer[0] != '\0' ? std::string(foutbuffer.data())
                                                : std::string(curl_easy_strerror(rc));
    // Stays 0 when no response came in. A 3xx means the last answer was a redirect, not the final
    // server's: 200 followed by a broken body gives true, 302 followed by a failed connection
    // gives false.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    return std::unexpected(
        Ophaalfout{std::move(tekst), status != 0 && (status < 300 || status >= 400)});
}

}  // namespace velmo_quickscan

// The symbol is a variable holding the function's address, so `module_functie` dereferences what
// `dlsym` returns once. `extern "C"` keeps the name equal to `module_symbool`, and in this form
// without braces it also gives the const variable external linkage.
extern "C" [[gnu::visibility("default")]] const auto velmo_module_functie =
    &velmo_quickscan::haal_https;
