#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>

#include "util/bestand.hpp"

namespace util {

std::string padfout(const std::filesystem::path& pad, int foutnummer) {
    return pad.string() + ": " + std::generic_category().message(foutnummer);
}

namespace {

class Bestandsnummer {
  public:
    explicit Bestandsnummer(int fd) : fd_(fd) {}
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

}  // namespace

std::expected<void, std::string> lees_in_blokken(
    const std::filesystem::path& pad, const std::function<void(std::span<const char>)>& verwerk,
    std::uintmax_t max_grootte) {
    // Non-blocking, so a FIFO without a writer cannot hold the open; the checks below refuse it.
    const Bestandsnummer fd{::open(pad.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (fd.get() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    struct stat gegevens{};
    struct statfs systeem{};
    if (::fstat(fd.get(), &gegevens) != 0 || ::fstatfs(fd.get(), &systeem) != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    if (S_ISDIR(gegevens.st_mode)) {
        return std::unexpected(padfout(pad, EISDIR));
    }
    if (!S_ISREG(gegevens.st_mode) || is_pseudo_bestandssysteem(systeem)) {
        return std::unexpected(pad.string() + ": geen gewoon bestand");
    }
    const auto te_groot = [&] {
        return std::unexpected(pad.string() + ": bestand groter dan " +
                               std::to_string(max_grootte >> 20) + " MiB");
    };
    if (static_cast<std::uintmax_t>(gegevens.st_size) > max_grootte) {
        return te_groot();
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto buffer = std::make_unique_for_overwrite<char[]>(blokgrootte);
    std::uintmax_t totaal = 0;
    for (;;) {
        const auto gelezen = ::read(fd.get(), buffer.get(), blokgrootte);
        if (gelezen == 0) {
            return {};
        }
        if (gelezen < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(padfout(pad, errno));
        }
        totaal += static_cast<std::uintmax_t>(gelezen);
        if (totaal > max_grootte) {
            // The file grew while we read it.
            return te_groot();
        }
        verwerk({buffer.get(), static_cast<std::size_t>(gelezen)});
    }
}

std::expected<std::string, std::string> lees_bestand(const std::filesystem::path& pad) {
    std::string inhoud;
    auto gelezen = lees_in_blokken(
        pad, [&](std::span<const char> blok) { inhoud.append(blok.data(), blok.size()); },
        max_bestandsgrootte);
    if (!gelezen) {
        return std::unexpected(std::move(gelezen.error()));
    }
    return inhoud;
}

}  // namespace util
