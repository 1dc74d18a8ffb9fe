#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "util/bestand.hpp"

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

// Temporary files get a short name of their own, so every legal target name has one beside it
// within NAME_MAX, and leftovers of a killed writer can be recognised.
constexpr std::string_view tijdelijk_begin = ".vq-";
constexpr std::string_view tijdelijk_eind = ".tmp";
constexpr std::size_t tijdelijk_toeval = 6;
constexpr std::string_view tekens =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool is_eigen_tijdelijk(std::string_view naam) {
    if (naam.size() != tijdelijk_begin.size() + tijdelijk_toeval + tijdelijk_eind.size() ||
        !naam.starts_with(tijdelijk_begin) || !naam.ends_with(tijdelijk_eind)) {
        return false;
    }
    const auto midden = naam.substr(tijdelijk_begin.size(), tijdelijk_toeval);
    return std::ranges::all_of(
        midden, [](char teken) { return tekens.find(teken) != std::string_view::npos; });
}

std::string tijdelijke_naam() {
    std::array<unsigned char, tijdelijk_toeval> toeval{};
    if (::getrandom(toeval.data(), toeval.size(), 0) != static_cast<ssize_t>(toeval.size())) {
        toeval.fill(0);
    }
    std::string naam{tijdelijk_begin};
    for (const auto byte : toeval) {
        naam += tekens[byte % tekens.size()];
    }
    return naam += tijdelijk_eind;
}

// A writer holds a lock on its temporary file until the rename, so one that nobody locks was
// left by a writer that died; it is removed.
void ruim_verweesde_op(int map_fd) {
    const int lees_fd = ::openat(map_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lees_fd < 0) {
        return;
    }
    DIR* map = ::fdopendir(lees_fd);
    if (map == nullptr) {
        ::close(lees_fd);
        return;
    }
    while (const dirent* item = ::readdir(map)) {
        if (!is_eigen_tijdelijk(item->d_name)) {
            continue;
        }
        const Descriptor bestand(
            ::openat(map_fd, item->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat gegevens{};
        if (bestand.fd() >= 0 && ::fstat(bestand.fd(), &gegevens) == 0 &&
            S_ISREG(gegevens.st_mode) && ::flock(bestand.fd(), LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(map_fd, item->d_name, 0);
        }
    }
    ::closedir(map);
}

// Removes the temporary file unless it has been renamed into place. It holds the file's lock
// until it goes, so no other writer takes it for a leftover before the rename.
class TijdelijkBestand {
  public:
    TijdelijkBestand(int map_fd, std::string naam, int slot_fd)
        : map_fd_(map_fd), naam_(std::move(naam)), slot_fd_(slot_fd) {}
    ~TijdelijkBestand() {
        if (!naam_.empty()) {
            ::unlinkat(map_fd_, naam_.c_str(), 0);
        }
        if (slot_fd_ >= 0) {
            ::close(slot_fd_);
        }
    }
    TijdelijkBestand(TijdelijkBestand&& ander) noexcept
        : map_fd_(ander.map_fd_),
          naam_(std::exchange(ander.naam_, {})),
          slot_fd_(std::exchange(ander.slot_fd_, -1)) {}
    TijdelijkBestand(const TijdelijkBestand&) = delete;
    TijdelijkBestand& operator=(const TijdelijkBestand&) = delete;
    TijdelijkBestand& operator=(TijdelijkBestand&&) = delete;
    const std::string& naam() const { return naam_; }
    void behoud() { naam_.clear(); }

  private:
    int map_fd_;
    std::string naam_;
    int slot_fd_;
};

// A new, locked file in the folder under a name nobody else uses; the error is an errno.
std::expected<std::pair<int, std::string>, int> open_naast(int map_fd) {
    for (int poging = 0; poging < 8; ++poging) {
        auto naam = tijdelijke_naam();
        const int fd =
            ::openat(map_fd, naam.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return std::pair{fd, std::move(naam)};
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

// Some file systems cannot sync a folder; that is no reason to call the write failed.
int sync_map(int map_fd) {
    if (::fsync(map_fd) != 0 && errno != EINVAL) {
        return errno;
    }
    return 0;
}

// The bytes in a new locked file in the folder `map_fd`, flushed to disk and closed, with the
// permission bits `modus` when given; the error is an errno.
std::expected<TijdelijkBestand, int> schrijf_naast(int map_fd, std::string_view inhoud,
                                                   std::optional<mode_t> modus) {
    auto geopend = open_naast(map_fd);
    if (!geopend) {
        return std::unexpected(geopend.error());
    }
    Descriptor bestand(geopend->first);
    TijdelijkBestand tijdelijk(map_fd, std::move(geopend->second), ::dup(bestand.fd()));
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

// The folder the file goes into, opened, with a killed writer's leftovers cleaned up.
std::expected<int, int> open_map(const std::filesystem::path& doel) {
    const auto map_pad = doel.has_parent_path() ? doel.parent_path() : ".";
    const int map_fd = ::open(map_pad.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (map_fd < 0) {
        return std::unexpected(errno);
    }
    ruim_verweesde_op(map_fd);
    return map_fd;
}

}  // namespace

std::expected<void, std::string> controleer_bestandspad(const std::filesystem::path& pad) {
    if (pad.empty()) {
        return std::unexpected(std::string{"leeg pad"});
    }
    if (pad.native().find('\0') != std::string::npos) {
        return std::unexpected(std::string{"pad bevat een NUL-teken"});
    }
    if (!pad.has_filename()) {
        return std::unexpected(padfout(pad, EISDIR));
    }
    return {};
}

namespace {

// The file a replacement goes to: a symbolic link is written through, so the file it names.
std::expected<std::filesystem::path, std::string> vervangdoel(const std::filesystem::path& pad) {
    std::error_code fout;
    if (!std::filesystem::is_symlink(pad, fout)) {
        return pad;
    }
    auto doel = std::filesystem::canonical(pad, fout);
    if (fout) {
        return std::unexpected(pad.string() + ": " + fout.message());
    }
    return doel;
}

// What is at `doel` now, if anything, once it is known that it may be replaced.
std::expected<std::optional<struct stat>, std::string> controleer_vervangbaar(
    const std::filesystem::path& pad, const std::filesystem::path& doel) {
    struct stat bestaand{};
    if (::stat(doel.c_str(), &bestaand) != 0) {
        if (errno != ENOENT) {
            return std::unexpected(padfout(pad, errno));
        }
        // Nothing there yet: the folder must be.
        const auto map = doel.has_parent_path() ? doel.parent_path() : ".";
        struct stat map_gegevens{};
        if (::stat(map.c_str(), &map_gegevens) != 0) {
            return std::unexpected(padfout(map, errno));
        }
        if (!S_ISDIR(map_gegevens.st_mode)) {
            return std::unexpected(padfout(map, ENOTDIR));
        }
        return std::nullopt;
    }
    if (!S_ISREG(bestaand.st_mode)) {
        return std::unexpected(S_ISDIR(bestaand.st_mode) ? padfout(pad, EISDIR)
                                                         : pad.string() + ": geen gewoon bestand");
    }
    // A file marked read-only stays as it is, also for a user the system would let through.
    if ((bestaand.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::faccessat(AT_FDCWD, doel.c_str(), W_OK, AT_EACCESS) != 0) {
        return std::unexpected(pad.string() + ": alleen-lezen, niet gewijzigd");
    }
    return bestaand;
}

}  // namespace

std::expected<void, std::string> controleer_schrijfdoel(const std::filesystem::path& pad) {
    if (auto bruikbaar = controleer_bestandspad(pad); !bruikbaar) {
        return bruikbaar;
    }
    const auto doel = vervangdoel(pad);
    if (!doel) {
        return std::unexpected(doel.error());
    }
    if (auto vervangbaar = controleer_vervangbaar(pad, *doel); !vervangbaar) {
        return std::unexpected(std::move(vervangbaar.error()));
    }
    return {};
}

std::expected<void, std::string> vervang_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud) {
    if (auto bruikbaar = controleer_bestandspad(pad); !bruikbaar) {
        return bruikbaar;
    }
    const auto doel = vervangdoel(pad);
    if (!doel) {
        return std::unexpected(doel.error());
    }
    const auto bestaand = controleer_vervangbaar(pad, *doel);
    if (!bestaand) {
        return std::unexpected(bestaand.error());
    }
    const auto map_fd = open_map(*doel);
    if (!map_fd) {
        return std::unexpected(padfout(pad, map_fd.error()));
    }
    const Descriptor map(*map_fd);

    // Written beside the target and renamed over it, so the old file stays whole until the new
    // one is complete on disk.
    auto tijdelijk = schrijf_naast(
        map.fd(), inhoud,
        *bestaand ? std::optional<mode_t>{(*bestaand)->st_mode & 07777} : std::nullopt);
    if (!tijdelijk) {
        return std::unexpected(padfout(pad, tijdelijk.error()));
    }
    if (::renameat(map.fd(), tijdelijk->naam().c_str(), map.fd(), doel->filename().c_str()) != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    tijdelijk->behoud();
    // Without this a power cut could still lose the rename after success was reported.
    if (const int syncfout = sync_map(map.fd()); syncfout != 0) {
        return std::unexpected(padfout(pad, syncfout));
    }
    return {};
}

std::expected<Wijzigslot, std::string> Wijzigslot::neem(const std::filesystem::path& pad,
                                                        std::chrono::milliseconds geduld) {
    if (auto bruikbaar = controleer_bestandspad(pad); !bruikbaar) {
        return std::unexpected(bruikbaar.error());
    }
    const auto doel = vervangdoel(pad);
    if (!doel) {
        return std::unexpected(doel.error());
    }
    const auto map = doel->has_parent_path() ? doel->parent_path() : ".";
    Wijzigslot slot;
    slot.fd_ = ::open(map.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (slot.fd_ < 0) {
        return std::unexpected(padfout(map, errno));
    }
    const auto einde = std::chrono::steady_clock::now() + geduld;
    while (::flock(slot.fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return std::unexpected(padfout(pad, errno));
        }
        if (std::chrono::steady_clock::now() >= einde) {
            return std::unexpected(pad.string() +
                                   ": wordt nog door een ander programma bijgewerkt");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return slot;
}

Wijzigslot::Wijzigslot(Wijzigslot&& ander) noexcept : fd_(std::exchange(ander.fd_, -1)) {}

Wijzigslot::~Wijzigslot() {
    if (fd_ >= 0) {
        ::close(fd_);  // also gives up the lock
    }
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
    const auto map_fd = open_map(pad);
    if (!map_fd) {
        return std::unexpected(padfout(pad, map_fd.error()));
    }
    const Descriptor map(*map_fd);
    auto tijdelijk = schrijf_naast(map.fd(), inhoud, std::nullopt);
    if (!tijdelijk) {
        return std::unexpected(padfout(pad, tijdelijk.error()));
    }
    // Renamed only onto a free name, in one step, so a file that appears meanwhile is kept.
    // A file system without that kind of rename gets a hard link, which never replaces either.
    const auto naam = pad.filename();
    bool geplaatst = false;
    if (::renameat2(map.fd(), tijdelijk->naam().c_str(), map.fd(), naam.c_str(),
                    RENAME_NOREPLACE) == 0) {
        tijdelijk->behoud();
        geplaatst = true;
    } else if (errno == EINVAL &&
               ::linkat(map.fd(), tijdelijk->naam().c_str(), map.fd(), naam.c_str(), 0) == 0) {
        geplaatst = true;  // the temporary name goes with `tijdelijk`
    }
    if (!geplaatst) {
        if (errno == EEXIST) {
            return false;
        }
        return std::unexpected(padfout(pad, errno));
    }
    if (const int syncfout = sync_map(map.fd()); syncfout != 0) {
        return std::unexpected(padfout(pad, syncfout));
    }
    return true;
}

std::expected<void, std::string> voeg_regel_toe(const std::filesystem::path& pad,
                                                std::string_view regel) {
    // Never through a link, never blocking on a FIFO. Read access is for the torn-line check.
    Descriptor bestand(
        ::open(pad.c_str(),
               O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666));
    if (bestand.fd() < 0) {
        if (errno == ELOOP) {
            return std::unexpected(pad.string() + ": symbolische koppeling, niet gevolgd");
        }
        return std::unexpected(padfout(pad, errno));
    }
    struct stat gegevens{};
    if (::fstat(bestand.fd(), &gegevens) != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    if (!S_ISREG(gegevens.st_mode)) {
        return std::unexpected(pad.string() + ": geen gewoon bestand");
    }
    // Other appenders of ours wait, so the length read below is where this line starts.
    for (int poging = 0; ::flock(bestand.fd(), LOCK_EX | LOCK_NB) != 0; ++poging) {
        if (errno != EWOULDBLOCK || poging == 50) {
            return std::unexpected(padfout(pad, errno));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (::fstat(bestand.fd(), &gegevens) != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    const auto lengte = gegevens.st_size;
    std::string tekst;
    // A line torn by an earlier failure is closed, so this one starts on its own.
    char laatste = '\n';
    if (lengte > 0 && ::pread(bestand.fd(), &laatste, 1, lengte - 1) != 1) {
        return std::unexpected(padfout(pad, errno));
    }
    if (laatste != '\n') {
        tekst += '\n';
    }
    tekst.append(regel).push_back('\n');

    // One write; whatever fails after it puts the file back to its old length.
    const Descriptor terugzetten(::dup(bestand.fd()));
    const auto zet_terug = [&](int foutnummer) {
        // Best effort: the failure that brought us here is the one to tell.
        [[maybe_unused]] const int teruggezet =
            ::ftruncate(terugzetten.fd() >= 0 ? terugzetten.fd() : bestand.fd(), lengte);
        return std::unexpected(padfout(pad, foutnummer));
    };
    ssize_t geschreven = -1;
    do {
        geschreven = ::write(bestand.fd(), tekst.data(), tekst.size());
    } while (geschreven < 0 && errno == EINTR);
    if (geschreven < 0) {
        return zet_terug(errno);
    }
    if (static_cast<std::size_t>(geschreven) != tekst.size()) {
        // A short write means the disk or the size limit is full.
        return zet_terug(ENOSPC);
    }
    if (::fdatasync(bestand.fd()) != 0 || bestand.sluit() != 0) {
        return zet_terug(errno);
    }
    return {};
}

NieuweMappen::NieuweMappen(NieuweMappen&& ander) noexcept
    : gemaakt_(std::exchange(ander.gemaakt_, {})) {}

NieuweMappen::~NieuweMappen() {
    // Deepest first; a folder that is no longer empty is someone else's and stays.
    for (auto map = gemaakt_.rbegin(); map != gemaakt_.rend(); ++map) {
        ::rmdir(map->c_str());
    }
}

std::expected<NieuweMappen, std::string> NieuweMappen::maak(const std::filesystem::path& map) {
    std::vector<std::filesystem::path> ontbrekend;
    for (auto deel = map; !deel.empty(); deel = deel.parent_path()) {
        struct stat gegevens{};
        if (::lstat(deel.c_str(), &gegevens) == 0) {
            break;
        }
        if (errno != ENOENT) {
            return std::unexpected(padfout(deel, errno));
        }
        ontbrekend.push_back(deel);
        if (deel == deel.parent_path()) {
            break;
        }
    }
    NieuweMappen nieuw;
    for (auto deel = ontbrekend.rbegin(); deel != ontbrekend.rend(); ++deel) {
        if (::mkdir(deel->c_str(), 0777) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::unexpected(padfout(*deel, errno));
        }
        nieuw.gemaakt_.push_back(*deel);
    }
    return nieuw;
}

}  // namespace util
