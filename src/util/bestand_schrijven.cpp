#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "util/bestand.hpp"
#include "util/hex.hpp"

namespace util {

namespace {

// Closes on every path out of the function.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return fd_; }
    // A close error after a write can mean lost data, so the writer wants to hear of it.
    int sluit() {
        const int uitkomst = ::close(fd_);
        fd_ = -1;
        return uitkomst;
    }

  private:
    int fd_;
};

// The errno of the first failure, or 0.
int schrijf_alles(int fd, std::string_view inhoud) {
    while (!inhoud.empty()) {
        const ssize_t geschreven = ::write(fd, inhoud.data(), inhoud.size());
        if (geschreven < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        inhoud.remove_prefix(static_cast<std::size_t>(geschreven));
    }
    return 0;
}

// Removes the temporary file unless it has been renamed into place.
class TijdelijkBestand {
  public:
    explicit TijdelijkBestand(std::filesystem::path pad) : pad_(std::move(pad)) {}
    ~TijdelijkBestand() {
        if (!pad_.empty()) {
            ::unlink(pad_.c_str());
        }
    }
    TijdelijkBestand(TijdelijkBestand&& ander) noexcept : pad_(std::exchange(ander.pad_, {})) {}
    TijdelijkBestand(const TijdelijkBestand&) = delete;
    TijdelijkBestand& operator=(const TijdelijkBestand&) = delete;
    TijdelijkBestand& operator=(TijdelijkBestand&&) = delete;
    const std::filesystem::path& pad() const { return pad_; }
    void behoud() { pad_.clear(); }

  private:
    std::filesystem::path pad_;
};

std::filesystem::path tijdelijke_naam(const std::filesystem::path& doel) {
    std::array<unsigned char, 8> toeval{};
    if (::getrandom(toeval.data(), toeval.size(), 0) != static_cast<ssize_t>(toeval.size())) {
        toeval.fill(0);
    }
    return doel.parent_path() / ("." + doel.filename().string() + "." + naar_hex(toeval) + ".tmp");
}

// A new file beside the target under a name nobody else uses; the error is an errno.
std::expected<std::pair<int, std::filesystem::path>, int> open_naast(
    const std::filesystem::path& doel) {
    for (int poging = 0; poging < 8; ++poging) {
        auto naam = tijdelijke_naam(doel);
        const int fd = ::open(naam.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::pair{fd, std::move(naam)};
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

// The bytes in a new file beside `doel`, flushed to disk and closed, with the permission bits
// `modus` when given; the error is an errno.
std::expected<TijdelijkBestand, int> schrijf_naast(const std::filesystem::path& doel,
                                                   std::string_view inhoud,
                                                   std::optional<mode_t> modus) {
    auto geopend = open_naast(doel);
    if (!geopend) {
        return std::unexpected(geopend.error());
    }
    Descriptor bestand(geopend->first);
    TijdelijkBestand tijdelijk(std::move(geopend->second));
    if (modus) {
        ::fchmod(bestand.fd(), *modus);
    }
    if (const int schrijffout = schrijf_alles(bestand.fd(), inhoud); schrijffout != 0) {
        return std::unexpected(schrijffout);
    }
    if (::fsync(bestand.fd()) != 0 || bestand.sluit() != 0) {
        return std::unexpected(errno);
    }
    return tijdelijk;
}

}  // namespace

std::expected<void, std::string> controleer_bestandspad(const std::filesystem::path& pad) {
    if (pad.native().find('\0') != std::string::npos) {
        return std::unexpected(std::string{"pad bevat een NUL-teken"});
    }
    if (!pad.has_filename()) {
        return std::unexpected(padfout(pad, EISDIR));
    }
    return {};
}

std::expected<void, std::string> vervang_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud) {
    if (auto bruikbaar = controleer_bestandspad(pad); !bruikbaar) {
        return bruikbaar;
    }
    // A symbolic link is written through: the file it names is replaced, the link stays.
    std::filesystem::path doel = pad;
    std::error_code fout;
    if (std::filesystem::is_symlink(pad, fout)) {
        doel = std::filesystem::canonical(pad, fout);
        if (fout) {
            return std::unexpected(pad.string() + ": " + fout.message());
        }
    }
    struct stat bestaand{};
    const bool bestaat = ::stat(doel.c_str(), &bestaand) == 0;
    if (bestaat && !S_ISREG(bestaand.st_mode)) {
        return std::unexpected(S_ISDIR(bestaand.st_mode) ? padfout(pad, EISDIR)
                                                         : pad.string() + ": geen gewoon bestand");
    }

    // Written beside the target and renamed over it, so the old file stays whole until the new
    // one is complete on disk.
    auto tijdelijk = schrijf_naast(
        doel, inhoud, bestaat ? std::optional<mode_t>{bestaand.st_mode & 07777} : std::nullopt);
    if (!tijdelijk) {
        return std::unexpected(padfout(pad, tijdelijk.error()));
    }
    if (::rename(tijdelijk->pad().c_str(), doel.c_str()) != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    tijdelijk->behoud();
    return {};
}

std::expected<bool, std::string> schrijf_nieuw_bestand(const std::filesystem::path& pad,
                                                       std::string_view inhoud) {
    if (auto bruikbaar = controleer_bestandspad(pad); !bruikbaar) {
        return std::unexpected(bruikbaar.error());
    }
    // A folder there means the path was meant as a folder: an error, not a taken name.
    if (struct stat bestaand{}; ::stat(pad.c_str(), &bestaand) == 0 && S_ISDIR(bestaand.st_mode)) {
        return std::unexpected(padfout(pad, EISDIR));
    }
    auto tijdelijk = schrijf_naast(pad, inhoud, std::nullopt);
    if (!tijdelijk) {
        return std::unexpected(padfout(pad, tijdelijk.error()));
    }
    // Renamed only onto a free name, in one step, so a file that appears meanwhile is kept.
    // A file system without that kind of rename gets a hard link, which never replaces either.
    const auto& naam = tijdelijk->pad();
    if (::renameat2(AT_FDCWD, naam.c_str(), AT_FDCWD, pad.c_str(), RENAME_NOREPLACE) == 0) {
        tijdelijk->behoud();
        return true;
    }
    if (errno == EINVAL && ::link(naam.c_str(), pad.c_str()) == 0) {
        return true;  // the temporary name goes with `tijdelijk`
    }
    if (errno == EEXIST) {
        return false;
    }
    return std::unexpected(padfout(pad, errno));
}

std::expected<void, std::string> voeg_toe_aan_bestand(const std::filesystem::path& pad,
                                                      std::string_view inhoud) {
    Descriptor bestand(::open(pad.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (bestand.fd() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    if (const int schrijffout = schrijf_alles(bestand.fd(), inhoud); schrijffout != 0) {
        return std::unexpected(padfout(pad, schrijffout));
    }
    if (bestand.sluit() != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    return {};
}

}  // namespace util
