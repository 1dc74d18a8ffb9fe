/*
 * Reads files and standard input in blocks, with a limit on the total size. Both kinds of source
 * end up in one loop, which first checks the open descriptor and then hands each block to a
 * callback; reading a whole file is that loop with a callback that appends to a string. Files
 * named by path must be regular files, while standard input may also be a stream. Failures come
 * back as text that starts with the name of the source.
 */
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>

#include "util/bestand.hpp"

namespace util {

// Takes the error number as an argument, so callers must pass errno before another system call can
// change it.
std::string padfout(const std::filesystem::path& pad, int foutnummer) {
    return pad.string() + ": " + std::generic_category().message(foutnummer);
}

namespace {

// Owns a descriptor and closes it on every return path. It may hold the negative result of a
// failed open, which is then not closed.
class Bestandsnummer {
  public:
    explicit Bestandsnummer(int fd) : fd_(fd) {}
    // A copy would close the same number twice, and by then it could belong to another file.
    Bestandsnummer(const Bestandsnummer&) = delete;
    Bestandsnummer& operator=(const Bestandsnummer&) = delete;
    ~Bestandsnummer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// File systems whose files claim to be regular but are made up by the kernel as they are read:
// their size means nothing and some never end.
bool is_pseudo_bestandssysteem(const struct statfs& systeem) {
    switch (systeem.f_type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
            return true;
        default:
            return false;
    }
}

// What may be read from an open descriptor: a regular file of a real file system, or (for
// standard input only) a pipe, a socket or a terminal. Devices such as /dev/zero never end.
std::expected<struct stat, std::string> controleer_bron(int fd, const std::string& naam,
                                                        bool stroom_toegestaan) {
    // Both calls ask about the descriptor and not the path, so what is checked is what will be
    // read, even if the path is replaced meanwhile.
    struct stat gegevens{};
    struct statfs systeem{};
    if (::fstat(fd, &gegevens) != 0 || ::fstatfs(fd, &systeem) != 0) {
        return std::unexpected(naam + ": " + std::generic_category().message(errno));
    }
    // Handled apart so that a folder gets the system's own message and not the general one below.
    if (S_ISDIR(gegevens.st_mode)) {
        return std::unexpected(naam + ": " + std::generic_category().message(EISDIR));
    }
    const bool stroom =
        S_ISFIFO(gegevens.st_mode) || S_ISSOCK(gegevens.st_mode) || ::isatty(fd) == 1;
    // Standard input redirected from a regular file is no stream and goes on to the checks below,
    // as does a device that is not a terminal.
    if (stroom_toegestaan && stroom) {
        return gegevens;
    }
    if (!S_ISREG(gegevens.st_mode) || is_pseudo_bestandssysteem(systeem)) {
        return std::unexpected(naam + ": geen gewoon bestand");
    }
    return gegevens;
}

// Returns success both at the end of the input and when `verwerk` returns false to stop early. On
// an error, blocks handed over before it have already been processed.
std::expected<void, std::string> lees_descriptor(
    int fd, const std::string& naam, bool stroom_toegestaan,
    const std::function<bool(std::span<const char>)>& verwerk, std::uintmax_t max_grootte) {
    const auto gegevens = controleer_bron(fd, naam, stroom_toegestaan);
    if (!gegevens) {
        return std::unexpected(gegevens.error());
    }
    const auto te_groot = [&] {
        // Shifting by 20 bits divides by 1048576 and rounds down: a limit of 5242880 bytes is
        // reported as 5 MiB.
        return std::unexpected(naam + ": bestand groter dan " + std::to_string(max_grootte >> 20) +
                               " MiB");
    };
    // A size known beforehand refuses a large file before any block is handed over. Streams have
    // no such size and depend on the running total below.
    if (S_ISREG(gegevens->st_mode)) {
        if (static_cast<std::uintmax_t>(gegevens->st_size) > max_grootte) {
            return te_groot();
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    // One buffer serves all blocks, so the span given to `verwerk` holds its data only until the
    // next read; a callback must copy what it wants to keep.
    const auto buffer = std::make_unique_for_overwrite<char[]>(blokgrootte);
    std::uintmax_t totaal = 0;
    for (;;) {
        const auto gelezen = ::read(fd, buffer.get(), blokgrootte);
        if (gelezen == 0) {
            return {};
        }
        if (gelezen < 0) {
            // Interrupted by a signal before any byte was read, so nothing is lost by trying
            // again.
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN && stroom_toegestaan) {
                // A stream handed over non-blocking: wait until it has more.
                pollfd wacht{fd, POLLIN, 0};
                ::poll(&wacht, 1, -1);
                continue;
            }
            return std::unexpected(naam + ": " + std::generic_category().message(errno));
        }
        totaal += static_cast<std::uintmax_t>(gelezen);
        // Checked before the callback, so `verwerk` never receives more than `max_grootte` bytes
        // in total; exactly that many is still allowed.
        if (totaal > max_grootte) {
            // The file grew while we read it, or the stream has no end.
            return te_groot();
        }
        if (!verwerk({buffer.get(), static_cast<std::size_t>(gelezen)})) {
            return {};
        }
    }
}

// On an error the part already collected is dropped, so a caller never gets half a file as its
// content.
std::expected<std::string, std::string> lees_heel(int fd, const std::string& naam,
                                                  bool stroom_toegestaan,
                                                  std::uintmax_t max_grootte) {
    std::string inhoud;
    auto gelezen = lees_descriptor(
        fd, naam, stroom_toegestaan,
        [&](std::span<const char> blok) {
            inhoud.append(blok.data(), blok.size());
            return true;
        },
        max_grootte);
    if (!gelezen) {
        return std::unexpected(std::move(gelezen.error()));
    }
    return inhoud;
}

}  // namespace

// Streams are refused here, so a FIFO or terminal given by path ends in an error and is not waited
// for. O_NOCTTY keeps a terminal opened this way from becoming the controlling one.
std::expected<void, std::string> lees_in_blokken(
    const std::filesystem::path& pad, const std::function<bool(std::span<const char>)>& verwerk,
    std::uintmax_t max_grootte) {
    // Non-blocking, so a FIFO without a writer cannot hold the open; the checks refuse it.
    const Bestandsnummer fd{::open(pad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (fd.get() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    return lees_descriptor(fd.get(), pad.string(), false, verwerk, max_grootte);
}

std::expected<std::string, std::string> lees_bestand(const std::filesystem::path& pad,
                                                     std::uintmax_t max_grootte) {
    const Bestandsnummer fd{::open(pad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (fd.get() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    return lees_heel(fd.get(), pad.string(), false, max_grootte);
}

// The descriptor is not wrapped in an owner, so standard input stays open afterwards. What was
// read is consumed, though: a second call on a pipe does not see it again.
std::expected<std::string, std::string> lees_standaardinvoer() {
    return lees_heel(STDIN_FILENO, "standaardinvoer", true, max_bestandsgrootte);
}

}  // namespace util
