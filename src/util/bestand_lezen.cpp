#include "util/bestand.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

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

}  // namespace

std::expected<void, std::string> lees_in_blokken(
    const std::filesystem::path& pad, const std::function<void(std::span<const char>)>& verwerk) {
    const Bestandsnummer fd{::open(pad.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.get() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto buffer = std::make_unique_for_overwrite<char[]>(blokgrootte);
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
        verwerk({buffer.get(), static_cast<std::size_t>(gelezen)});
    }
}

std::expected<std::string, std::string> lees_bestand(const std::filesystem::path& pad) {
    std::string inhoud;
    auto gelezen = lees_in_blokken(
        pad, [&](std::span<const char> blok) { inhoud.append(blok.data(), blok.size()); });
    if (!gelezen) {
        return std::unexpected(std::move(gelezen.error()));
    }
    return inhoud;
}

}  // namespace util
