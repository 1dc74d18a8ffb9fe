// The update check against real TLS: openssl s_server on 127.0.0.1 with certificates from a CA
// made at test time, and manifests signed with a key pair made at test time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/proces.hpp"
#include "support/tijdelijke_map.hpp"
#include "velmo_quickscan/commands/update_command.hpp"
#include "velmo_quickscan/commands/versie.hpp"

namespace fs = std::filesystem;
using velmo_quickscan::controleer_update;
using velmo_quickscan::UpdateBron;
using velmo_quickscan::UpdateStatus;

namespace {

// Used as the file's place under the docroot, as the default path of a request and as the expected
// end of the built-in manifest URL, so these change together.
constexpr const char* kManifestPad = "/velmo-quickscan/manifest.json";

// Also reads the log of a server that is still writing it, so the result may stop halfway a line.
// A file that cannot be opened gives an empty string.
std::string lees(const fs::path& pad) {
    std::ifstream in(pad, std::ios::binary);
    std::ostringstream uit;
    uit << in.rdbuf();
    return uit.str();
}

void schrijf(const fs::path& pad, const std::string& inhoud) {
    fs::create_directories(pad.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the whole content is
    // on file before a server is asked for it.
    std::ofstream(pad, std::ios::binary | std::ios::trunc) << inhoud;
}

void openssl(const std::string& argumenten) {
    // ASSERT_EQ needs a function returning void and leaves just this helper. The caller goes on,
    // so a failed certificate step also shows later as a server that does not start.
    ASSERT_EQ(testsupport::shell("openssl " + argumenten + " >/dev/null 2>&1").code, 0)
        << argumenten;
}

std::string naar_hex(const unsigned char* data, std::size_t n) {
    static constexpr char kCijfers[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: byte 0xa7 gives 'a' and then '7'.
        hex += kCijfers[data[i] >> 4];
        hex += kCijfers[data[i] & 0x0f];
    }
    return hex;
}

std::string hoofdletters(std::string s) {
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::ranges::transform(s, s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// An Ed25519 key pair made with the OpenSSL C API.
class Sleutelpaar {
  public:
    // Each object generates a new pair, so two of them never stand for the same signer.
    Sleutelpaar() : pkey_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    std::string publiek_hex() const {
        // A raw Ed25519 public key is 32 bytes, so the text form has 64 hex digits.
        std::array<unsigned char, 32> raw{};
        std::size_t n = raw.size();
        EVP_PKEY_get_raw_public_key(pkey_.get(), raw.data(), &n);
        return naar_hex(raw.data(), n);
    }

    std::string onderteken(const std::string& bericht) const {
        // An Ed25519 signature is 64 bytes, which makes 128 hex digits; the length cases in the
        // tests below are built around that number.
        std::array<unsigned char, 64> sig{};
        std::size_t n = sig.size();
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(),
                                                                         &EVP_MD_CTX_free);
        // The digest argument stays null because Ed25519 does its own hashing, and the message is
        // signed in one call instead of through updates.
        EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, pkey_.get());
        EVP_DigestSign(md.get(), sig.data(), &n,
                       reinterpret_cast<const unsigned char*>(bericht.data()), bericht.size());
        return naar_hex(sig.data(), n);
    }

  private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey_;
};

// A port on 127.0.0.1 that nothing listens on once this returns.
int vrije_poort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one at bind;
    // getsockname then tells which. The socket is closed without ever listening.
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&adres), sizeof adres);
    socklen_t lengte = sizeof adres;
    getsockname(s, reinterpret_cast<sockaddr*>(&adres), &lengte);
    close(s);
    return ntohs(adres.sin_port);
}

// openssl s_server in -HTTP mode: it serves files under `docroot` that hold a whole HTTP
// answer (status line, headers, body), so a test chooses the status as well as the body.
class HttpsServer {
  public:
    HttpsServer(const fs::path& docroot, const fs::path& cert, const fs::path& sleutel,
                const fs::path& log) {
        // The child becomes the server while the parent polls the log for the port. That loop ends
        // when the port is known, when the child is gone or after 30 seconds; in the last two
        // cases poort_ stays 0, which callers must check.
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // no orphaned server if the test binary dies
            const int null = open("/dev/null", O_RDWR);
            const int uit = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // s_server looks up requested files from its working directory, hence the chdir. The
            // log is already open by then, but openssl opens cert and sleutel afterwards, so those
            // two must be absolute paths.
            if (null < 0 || uit < 0 || chdir(docroot.c_str()) != 0) _exit(127);
            dup2(null, STDIN_FILENO);
            dup2(uit, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // Port 0 lets the system choose, so several servers can run side by side without
            // agreeing on numbers. The real port is known from the log alone.
            execlp("openssl", "openssl", "s_server", "-HTTP", "-accept", "127.0.0.1:0", "-cert",
                   cert.c_str(), "-key", sleutel.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // It prints "ACCEPT 127.0.0.1:<port>" once it listens.
        const auto grens = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (poort_ == 0 && std::chrono::steady_clock::now() < grens) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                // waitpid has reaped the child, so its pid may be given to another process; -1
                // keeps the destructor from signalling it.
                pid_ = -1;  // it gave up, for example on a missing certificate
                return;
            }
            const std::string tekst = lees(log);
            if (const auto plek = tekst.find("ACCEPT 127.0.0.1:");
                plek != std::string::npos && tekst.find('\n', plek) != std::string::npos) {
                poort_ = std::stoi(tekst.substr(plek + 17));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    ~HttpsServer() {
        // The test matters because kill with pid -1 would signal every process this user may
        // signal. After a timeout pid_ is still set, so a server that never reported a port is
        // stopped too.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int poort() const { return poort_; }
    // The address is an IP number, so the server certificate has to carry it as an IP entry.
    std::string url(const std::string& pad = kManifestPad) const {
        return "https://127.0.0.1:" + std::to_string(poort_) + pad;
    }

  private:
    pid_t pid_ = -1;
    int poort_ = 0;
};

// One set of certificates, keys and servers for the whole suite.
struct Omgeving {
    // Must stay the first member: map is initialised from it, and members are destroyed in reverse
    // order, so the servers stop before the folder is removed.
    TijdelijkeMap tijdelijk;
    fs::path map = tijdelijk.pad();
    fs::path docroot;
    fs::path ca;  // the only CA the check under test trusts
    Sleutelpaar sleutel;
    // Signs the manifest that must be refused because bron() hands out the public half of sleutel.
    Sleutelpaar andere_sleutel;
    std::unique_ptr<HttpsServer> server;           // 127.0.0.1 and localhost, from the trusted CA
    std::unique_ptr<HttpsServer> andere_host;      // trusted CA, but for another host name
    std::unique_ptr<HttpsServer> onvertrouwde_ca;  // 127.0.0.1, from a CA nobody trusts
};

void maak_ca(const fs::path& map, const std::string& naam) {
    // -nodes leaves the private key without a passphrase, so no step stops to ask for one. The two
    // files, naam.key and naam.pem, are what maak_servercert looks for when it is given this name.
    openssl("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj '/CN=" +
            naam + "' -keyout '" + (map / (naam + ".key")).string() + "' -out '" +
            (map / (naam + ".pem")).string() + "'");
}

// Makes a key and a request, then lets the CA sign the request with the names in san. The CA's
// files must exist already, so maak_ca comes first. The result is naam.key and naam.pem, the pair
// the servers are started with. naam goes unquoted into the command, so it must not hold spaces.
void maak_servercert(const fs::path& map, const std::string& ca, const std::string& naam,
                     const std::string& san) {
    const fs::path ext = map / (naam + ".ext");
    // The host check looks at subjectAltName, so this line decides which addresses the certificate
    // is good for; the CN set below is merely a label.
    schrijf(ext, "subjectAltName=" + san + "\nextendedKeyUsage=serverAuth\n");
    const std::string basis = (map / naam).string();
    openssl("req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=" + naam +
            " -keyout '" + basis + ".key' -out '" + basis + ".csr'");
    openssl("x509 -req -days 2 -in '" + basis + ".csr' -CA '" + (map / (ca + ".pem")).string() +
            "' -CAkey '" + (map / (ca + ".key")).string() + "' -CAcreateserial -extfile '" +
            ext.string() + "' -out '" + basis + ".pem'");
}

// Fixture that shares one Omgeving between its tests, since making certificates and starting
// servers is slow. The three servers use the same docroot and files stay there from one test to
// the next, so a test must serve its own answer before it calls the check.
class UpdateTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        env_ = new Omgeving;
        env_->docroot = env_->map / "www";
        // The servers change to this folder when they start and give up if it does not exist.
        fs::create_directories(env_->docroot);
        env_->ca = env_->map / "test-ca.pem";

        maak_ca(env_->map, "test-ca");
        maak_ca(env_->map, "vreemde-ca");
        // Of the three certificates this is the one that should pass: right address and right CA.
        // The next has the right CA but another host name, the last the right address but another
        // CA, so each of those fails for a single reason.
        maak_servercert(env_->map, "test-ca", "server", "IP:127.0.0.1,DNS:localhost");
        maak_servercert(env_->map, "test-ca", "andere-host", "DNS:updates.elders.example");
        maak_servercert(env_->map, "vreemde-ca", "vreemd", "IP:127.0.0.1,DNS:localhost");

        // Expects naam.pem and naam.key from maak_servercert. It uses EXPECT_NE because an ASSERT
        // cannot be used in a function that returns a value; SetUp does the fatal check.
        const auto start = [](const std::string& naam) {
            auto s = std::make_unique<HttpsServer>(env_->docroot, env_->map / (naam + ".pem"),
                                                   env_->map / (naam + ".key"),
                                                   env_->map / (naam + ".log"));
            EXPECT_NE(s->poort(), 0) << "s_server " << naam << " did not start";
            return s;
        };
        env_->server = start("server");
        env_->andere_host = start("andere-host");
        env_->onvertrouwde_ca = start("vreemd");
    }

    static void TearDownTestSuite() {
        delete env_;  // stops the servers before their folder goes
        env_ = nullptr;
    }

    // A fatal failure here makes GoogleTest skip the test body, so a server that is missing shows
    // up as such and not as a row of odd fetch errors.
    void SetUp() override {
        for (const auto* s :
             {env_->server.get(), env_->andere_host.get(), env_->onvertrouwde_ca.get()}) {
            ASSERT_TRUE(s != nullptr && s->poort() != 0) << "an HTTPS test server did not start";
        }
    }

    // A default argument is evaluated at the call, so env_ needs to exist by then and not earlier.
    // The result is a fresh source a test may change without touching the others.
    static UpdateBron bron(const std::string& url = env_->server->url()) {
        return UpdateBron{.manifest_url = url,
                          .publieke_sleutel_hex = env_->sleutel.publiek_hex(),
                          .ca_bundel = env_->ca};
    }

    // Serves `lichaam` under `pad` with the given status line.
    static void serveer(const std::string& lichaam, const std::string& status = "200 OK",
                        const std::string& pad = kManifestPad,
                        const std::string& type = "application/json") {
        // The leading slash has to go: joining a path with an absolute one drops the left side,
        // and the file would land outside the docroot. status is copied in as it stands, so a test
        // can add headers to it after a "\r\n", as the redirect tests do.
        schrijf(env_->docroot / pad.substr(1),
                "HTTP/1.0 " + status + "\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(lichaam.size()) + "\r\n\r\n" + lichaam);
    }

    static std::string manifest(const std::string& versie, bool verplicht,
                                const std::string& handtekening) {
        // Takes the signature as it comes, so a test can pair it with fields it was not made for.
        return nlohmann::json{
            {"versie", versie}, {"verplicht", verplicht}, {"handtekening", handtekening}}
            .dump();
    }

    // The signed text is versie, a bar and the flag: "0.2.0" with true signs "0.2.0|true". The
    // check must build the same text byte for byte, and other members of the manifest are not
    // covered by it.
    static std::string ondertekend(const std::string& versie, bool verplicht) {
        return manifest(versie, verplicht,
                        env_->sleutel.onderteken(versie + (verplicht ? "|true" : "|false")));
    }

    // Points to the shared environment from SetUpTestSuite to TearDownTestSuite and is null
    // outside that.
    static Omgeving* env_;
};
Omgeving* UpdateTest::env_ = nullptr;

TEST_F(UpdateTest, AcceptsManifestsSignedWithTheKey) {
    // Made apart so two cases can reuse it, one in upper case and one inside hand-written JSON.
    const std::string sig_020_true = env_->sleutel.onderteken("0.2.0|true");
    struct Geval {
        const char* naam;
        std::string status;
        std::string lichaam;
        UpdateStatus verwacht;
    };
    // verwacht lists the installed version, the version offered, whether that is an update and
    // whether it is mandatory. The installed version is written out as 0.1.0, so these rows change
    // with it. A signed true counts only together with an update: 0.0.9 signed as mandatory still
    // gives false, false. The 404 row shows that a valid signed body is accepted whatever the
    // status line says.
    const Geval gevallen[] = {
        {"same version", "200 OK", ondertekend("0.1.0", false), {"0.1.0", "0.1.0", false, false}},
        {"newer and mandatory",
         "200 OK",
         ondertekend("0.2.0", true),
         {"0.1.0", "0.2.0", true, true}},
        // A replayed old manifest is no update, and never a mandatory one.
        {"older and mandatory",
         "200 OK",
         ondertekend("0.0.9", true),
         {"0.1.0", "0.0.9", false, false}},
        {"pre-release of the installed version",
         "200 OK",
         ondertekend("0.1.0-rc.1", true),
         {"0.1.0", "0.1.0-rc.1", false, false}},
        {"same version with build data",
         "200 OK",
         ondertekend("0.1.0+b7", true),
         {"0.1.0", "0.1.0+b7", false, false}},
        {"numbers compare as numbers",
         "200 OK",
         ondertekend("0.10.0", false),
         {"0.1.0", "0.10.0", true, false}},
        {"pre-release of a newer version",
         "200 OK",
         ondertekend("0.2.0-beta", true),
         {"0.1.0", "0.2.0-beta", true, true}},
        {"upper-case signature",
         "200 OK",
         manifest("0.2.0", true, hoofdletters(sig_020_true)),
         {"0.1.0", "0.2.0", true, true}},
        {"extra member outside the signature",
         "200 OK",
         R"({"download_url":"https://elders.example/x","versie":"0.2.0","verplicht":true,"handtekening":")" +
             sig_020_true + "\"}",
         {"0.1.0", "0.2.0", true, true}},
        {"status 404 with a signed body",
         "404 Not Found",
         ondertekend("0.3.0", false),
         {"0.1.0", "0.3.0", true, false}},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        // Each case overwrites the same file, so serving has to come right before the check.
        serveer(g.lichaam, g.status);
        const auto antwoord = controleer_update(bron());
        // Reading the value of a failed answer is not allowed, so this must be fatal; it also ends
        // the remaining cases.
        ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
        EXPECT_EQ(*antwoord, g.verwacht);
    }
}

TEST_F(UpdateTest, RejectsBadManifestsWithTheirOwnMessage) {
    // Valid for "0.2.0|true", so a case built on it fails through the one thing it changes.
    const std::string sig = env_->sleutel.onderteken("0.2.0|true");
    const std::string parseren = "VELMO-UPDATE-003: manifest parseren mislukt: ";
    struct Geval {
        const char* naam;
        std::string status;
        std::string lichaam;
        std::string verwacht;  // exact, or a prefix when it ends in ": "
    };
    // The length rows separate two messages: 126 and 130 digits decode to 63 and 65 bytes, a wrong
    // length, while 127 digits and a 'g' do not decode at all. The version "0.1.0 " is properly
    // signed, so it is refused for its form. The oversized body puts 204800 spaces before a valid
    // manifest; JSON permits leading spaces, so size is what makes it fail.
    const Geval gevallen[] = {
        {"verplicht changed after signing", "200 OK", manifest("0.2.0", false, sig),
         "VELMO-UPDATE-001: handtekeningverificatie mislukt"},
        {"versie changed after signing", "200 OK", manifest("0.2.1", true, sig),
         "VELMO-UPDATE-001: handtekeningverificatie mislukt"},
        {"signed with another key", "200 OK",
         manifest("0.2.0", true, env_->andere_sleutel.onderteken("0.2.0|true")),
         "VELMO-UPDATE-001: handtekeningverificatie mislukt"},
        {"installed version with a bad signature", "200 OK",
         manifest("0.1.0", false, env_->sleutel.onderteken("0.1.0|true")),
         "VELMO-UPDATE-001: handtekeningverificatie mislukt"},
        {"126 hex digits", "200 OK", manifest("0.2.0", true, sig.substr(0, 126)),
         "VELMO-UPDATE-001: handtekening heeft verkeerde lengte"},
        {"130 hex digits", "200 OK", manifest("0.2.0", true, sig + "00"),
         "VELMO-UPDATE-001: handtekening heeft verkeerde lengte"},
        {"127 hex digits", "200 OK", manifest("0.2.0", true, sig.substr(0, 127)),
         "VELMO-UPDATE-001: ongeldige handtekening in manifest"},
        {"a 'g' in the signature", "200 OK", manifest("0.2.0", true, "g" + sig.substr(1)),
         "VELMO-UPDATE-001: ongeldige handtekening in manifest"},
        {"404 with HTML", "404 Not Found", "<html><body>Not Found</body></html>", parseren},
        {"verplicht as a string", "200 OK",
         R"({"versie":"0.2.0","verplicht":"true","handtekening":")" + sig + "\"}", parseren},
        {"handtekening missing", "200 OK", R"({"versie":"0.2.0","verplicht":true})", parseren},
        {"versie as a number", "200 OK",
         R"({"versie":2,"verplicht":true,"handtekening":")" + sig + "\"}", parseren},
        {"not an object", "200 OK", "[\"0.2.0\", true]", parseren},
        {"signed version that is no version number", "200 OK", ondertekend("0.1.0 ", false),
         "VELMO-UPDATE-003: manifest parseren mislukt: ongeldige versie '0.1.0 '"},
        {"empty body", "200 OK", "", parseren},
        {"oversized body", "200 OK", std::string(200 * 1024, ' ') + ondertekend("0.2.0", true),
         parseren},
    };
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        serveer(g.lichaam, g.status);
        const auto antwoord = controleer_update(bron());
        ASSERT_FALSE(antwoord.has_value());
        // The part after such a prefix comes from a library and may change its wording, so the
        // test asks that it is there and not what it says.
        if (g.verwacht.ends_with(": ")) {
            EXPECT_TRUE(tekstvorm(antwoord.error()).starts_with(g.verwacht))
                << tekstvorm(antwoord.error());
            EXPECT_GT(tekstvorm(antwoord.error()).size(), g.verwacht.size())
                << "no client error text";
        } else {
            EXPECT_EQ(tekstvorm(antwoord.error()), g.verwacht);
        }
    }
}

TEST_F(UpdateTest, ChecksTheConfiguredKey) {
    serveer(ondertekend("0.2.0", true));
    const std::string ongeldig = "VELMO-UPDATE-001: publieke sleutel is ongeldig";
    struct Geval {
        const char* naam;
        std::string sleutel;
        std::string verwacht;
    };
    // A key has 64 digits. 62 a's and "zz" have the right length but wrong digits, 63 digits
    // cannot form whole bytes, and 62 or 66 decode to 31 or 33 bytes. The last three decode to 32
    // bytes but to no point: y is stored lowest byte first, with the sign of x in the top bit of
    // the last byte.
    const Geval gevallen[] = {
        {"not hexadecimal", std::string(62, 'a') + "zz",
         "VELMO-UPDATE-001: ongeldige publieke sleutel configuratie"},
        {"odd number of digits", std::string(63, 'a'),
         "VELMO-UPDATE-001: ongeldige publieke sleutel configuratie"},
        {"31 bytes", std::string(62, 'a'),
         "VELMO-UPDATE-001: publieke sleutel heeft verkeerde lengte"},
        {"33 bytes", std::string(66, 'a'),
         "VELMO-UPDATE-001: publieke sleutel heeft verkeerde lengte"},
        {"empty", "", "VELMO-UPDATE-001: publieke sleutel heeft verkeerde lengte"},
        // y = p is out of range.
        {"y not below p", "ed" + std::string(60, 'f') + "7f", ongeldig},
        // y = 2: (y^2 - 1) / (d y^2 + 1) has no square root mod p.
        {"no x for y", "02" + std::string(62, '0'), ongeldig},
        // y = 1 gives x = 0, which has no odd (sign bit set) form.
        {"x zero with the sign bit", "01" + std::string(60, '0') + "80", ongeldig},
    };
    // Copied to a vector so the small-order keys below can join the same loop.
    std::vector<Geval> alle{std::begin(gevallen), std::end(gevallen)};
    // Every point of small order: times the cofactor 8 it is the identity, and with the identity
    // as key the signature 01 00..00 verifies for any message.
    for (const char* klein : {"0100000000000000000000000000000000000000000000000000000000000000",
                              "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
                              "0000000000000000000000000000000000000000000000000000000000000000",
                              "0000000000000000000000000000000000000000000000000000000000000080",
                              "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
                              "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc85",
                              "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac037a",
                              "c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"}) {
        alle.push_back(
            {"small order", klein, "VELMO-UPDATE-001: ongeldige publieke sleutel configuratie"});
    }
    // R is the identity and S is 0, in 2 + 126 = 128 digits. With the identity as key both sides
    // of the verification are the identity for any message, so this manifest would pass if such a
    // key were let through. The expected messages show that it is the key that gets refused.
    serveer(manifest("0.2.0", true, "01" + std::string(126, '0')));
    for (const auto& g : alle) {
        SCOPED_TRACE(std::string{g.naam} + " " + g.sleutel);
        // Everything but the key stays as in a source that works, so the error can be put down to
        // the key.
        auto b = bron();
        b.publieke_sleutel_hex = g.sleutel;
        const auto antwoord = controleer_update(b);
        ASSERT_FALSE(antwoord.has_value());
        EXPECT_EQ(tekstvorm(antwoord.error()), g.verwacht);
    }

    // The forged manifest is still being served, so a properly signed one has to replace it before
    // a check can succeed.
    serveer(ondertekend("0.2.0", true));
    auto hoofd = bron();
    hoofd.publieke_sleutel_hex = hoofdletters(hoofd.publieke_sleutel_hex);
    EXPECT_TRUE(controleer_update(hoofd).has_value())
        << "upper-case key digits are hexadecimal too";
}

TEST_F(UpdateTest, BuiltInKeyIsAValidPointThatRejectsOtherSigners) {
    // These three values are tested as the program ships them, before the lines below point the
    // source at the local server.
    auto ingebouwd = velmo_quickscan::ingebouwde_update_bron();
    EXPECT_TRUE(ingebouwd.manifest_url.starts_with("https://"));
    EXPECT_TRUE(ingebouwd.manifest_url.ends_with(kManifestPad));
    EXPECT_FALSE(ingebouwd.ca_bundel.has_value()) << "the command trusts the system's roots";

    serveer(ondertekend("0.2.0", true));
    // URL and CA are replaced so the fetch succeeds, while the built-in key stays. The manifest is
    // signed by the test key, so the expected error is a failed verification; a malformed key
    // would have given one of the key messages instead.
    ingebouwd.manifest_url = env_->server->url();
    ingebouwd.ca_bundel = env_->ca;
    const auto antwoord = controleer_update(ingebouwd);
    ASSERT_FALSE(antwoord.has_value());
    EXPECT_EQ(tekstvorm(antwoord.error()), "VELMO-UPDATE-001: handtekeningverificatie mislukt");
}

TEST_F(UpdateTest, FetchFailsWithoutAVerifiedHttpsServer) {
    // The servers share one docroot, so each of them offers this valid manifest. A case that got
    // past the connection checks would therefore succeed and be noticed.
    serveer(ondertekend("0.2.0", true));
    // The Location header travels inside the status argument, and serveer adds the remaining
    // headers after it.
    serveer("",
            "302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(env_->server->poort()) +
                kManifestPad,
            "/velmo-quickscan/naar-http.json");
    struct Geval {
        const char* naam;
        std::string url;
        // Set for a single case; the other rows leave it out and keep the test CA.
        bool alleen_systeem_roots = false;
    };
    const Geval gevallen[] = {
        {"nothing listening", "https://127.0.0.1:" + std::to_string(vrije_poort()) + kManifestPad},
        {"certificate for another host", env_->andere_host->url()},
        {"certificate from an untrusted CA", env_->onvertrouwde_ca->url()},
        {"test CA unknown to the system's roots", env_->server->url(), true},
        {"plain http", "http://127.0.0.1:" + std::to_string(env_->server->poort()) + kManifestPad},
        {"redirect to plain http", env_->server->url("/velmo-quickscan/naar-http.json")},
    };
    const std::string ophalen = "VELMO-UPDATE-003: manifest ophalen mislukt: ";
    for (const auto& g : gevallen) {
        SCOPED_TRACE(g.naam);
        auto b = bron(g.url);
        // Without a bundle the system's roots decide, and the CA made for this test is not among
        // them.
        if (g.alleen_systeem_roots) b.ca_bundel.reset();
        const auto antwoord = controleer_update(b);
        ASSERT_FALSE(antwoord.has_value());
        EXPECT_TRUE(tekstvorm(antwoord.error()).starts_with(ophalen))
            << tekstvorm(antwoord.error());
        // Longer than the prefix means the HTTP client's own reason was passed on to the user.
        EXPECT_GT(tekstvorm(antwoord.error()).size(), ophalen.size()) << "no client error text";
    }
}

TEST_F(UpdateTest, FollowsRedirectsToHttps) {
    serveer(ondertekend("0.2.0", false), "200 OK", "/velmo-quickscan/elders.json");
    // The usual manifest path now answers with an empty body and a new address, so the version
    // 0.2.0 can only have come from the second file.
    serveer("", "301 Moved Permanently\r\nLocation: " +
                    env_->server->url("/velmo-quickscan/elders.json"));
    const auto antwoord = controleer_update(bron());
    ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
    EXPECT_EQ(antwoord->beschikbare_versie, "0.2.0");
}

// The list holds one step for each ordering rule: a longer pre-release is higher (alpha, alpha.1),
// a number is below a word (alpha.1, alpha.beta), numbers compare by value (beta.2, beta.11, which
// text order would swap) and a pre-release is below its release (1.0.0-0, 1.0.0).
TEST(Versie, OrdersAsSemanticVersioning) {
    using velmo_quickscan::Versie;
    // Each is lower than the next.
    const char* oplopend[] = {"0.0.9",      "0.1.0-alpha",  "0.1.0-alpha.1", "0.1.0-alpha.beta",
                              "0.1.0-beta", "0.1.0-beta.2", "0.1.0-beta.11", "0.1.0-rc.1",
                              "0.1.0",      "0.1.1",        "0.2",           "0.10.0",
                              "1.0.0-0",    "1.0.0"};
    // Compares neighbours, 13 pairs for 14 versions; the bound i + 1 keeps the second index inside
    // the array.
    for (std::size_t i = 0; i + 1 < std::size(oplopend); ++i) {
        const auto laag = Versie::lees(oplopend[i]);
        const auto hoog = Versie::lees(oplopend[i + 1]);
        // Both must have parsed before they are dereferenced below.
        ASSERT_TRUE(laag && hoog) << oplopend[i] << " " << oplopend[i + 1];
        EXPECT_LT(*laag, *hoog) << oplopend[i] << " < " << oplopend[i + 1];
    }
    // Two rules in one line: build data does not count, and a missing third number equals 0.
    EXPECT_EQ(*Versie::lees("0.1.0+build.5"), *Versie::lees("0.1"));
    // The long number is beyond 64 bits and must be refused instead of wrapping to a smaller
    // version. "1.0.0-01" fails on its leading zero, while the list above accepts "1.0.0-0".
    for (const char* ongeldig : {"", "1..0", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0-a..b", "v1.0",
                                 "1.0.0 ", "1.-1", "99999999999999999999.0", "1.0.0-a_b"}) {
        EXPECT_FALSE(Versie::lees(ongeldig)) << ongeldig;
    }
}

TEST(UpdateStatusJson, KeepsTheMemberOrder) {
    const UpdateStatus status{"0.1.0", "0.2.0", true, false};
    // Compares the text because parsed objects would be equal in any order. A plain nlohmann::json
    // sorts its members by name and would put beschikbare_versie first, hence ordered_json.
    EXPECT_EQ(
        nlohmann::ordered_json(status).dump(),
        R"({"huidige_versie":"0.1.0","beschikbare_versie":"0.2.0","update_beschikbaar":true,"verplicht":false})");
}

// The maker's scripts: make a key pair, sign a manifest, and the check accepts it.
TEST_F(UpdateTest, MakersScriptsProduceAManifestTheCheckAccepts) {
    const fs::path scripts = VELMO_SCRIPTS_DIR;
    // Nothing here creates the folder "maker", so the script has to do that itself.
    const fs::path privé = env_->map / "maker" / "sleutel.pem";

    const auto paar = testsupport::shell("'" + (scripts / "maak-update-sleutelpaar").string() +
                                         "' '" + privé.string() + "'");
    ASSERT_EQ(paar.code, 0);
    // The script prints the public key as its first line; without a newline the whole output is
    // taken, and the size check below judges it.
    const std::string publiek = paar.uitvoer.substr(0, paar.uitvoer.find('\n'));
    ASSERT_EQ(publiek.size(), 64u) << paar.uitvoer;
    // Read and write for the owner and nothing for others, mode 0600, since this file holds the
    // private key.
    EXPECT_EQ(fs::status(privé).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const std::string voor = lees(privé);
    // A second run on the same path must fail, and the comparison with voor shows that it also
    // left the file alone. Its error text is expected, so it is discarded.
    EXPECT_NE(testsupport::shell("'" + (scripts / "maak-update-sleutelpaar").string() + "' '" +
                                 privé.string() + "' 2>/dev/null")
                  .code,
              0);
    EXPECT_EQ(lees(privé), voor) << "an existing key must never be overwritten";

    // The folder above the scripts belongs to the repository, a place where the script must refuse
    // to write a key.
    const fs::path in_repo = scripts.parent_path() / "build-test-sleutel.pem";
    EXPECT_NE(testsupport::shell("'" + (scripts / "maak-update-sleutelpaar").string() + "' '" +
                                 in_repo.string() + "' 2>/dev/null")
                  .code,
              0);
    EXPECT_FALSE(fs::exists(in_repo)) << "a private key inside the repository";
    // Cleans up when the expectation above failed; removing a file that is not there is no error.
    fs::remove(in_repo);

    const auto getekend = testsupport::shell("'" + (scripts / "onderteken-manifest").string() +
                                             "' 1.0.0 true '" + privé.string() + "'");
    ASSERT_EQ(getekend.code, 0);
    // The script's output is served unchanged, so its exact JSON and signature are what the check
    // gets to see.
    serveer(getekend.uitvoer);
    auto b = bron();
    // The manifest is signed with the maker's key, so the suite's own public key would refuse it.
    b.publieke_sleutel_hex = publiek;
    const auto antwoord = controleer_update(b);
    ASSERT_TRUE(antwoord.has_value()) << tekstvorm(antwoord.error());
    EXPECT_EQ(*antwoord, (UpdateStatus{"0.1.0", "1.0.0", true, true}));
}

}  // namespace
