#include "util/bestand.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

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

}  // namespace

std::expected<void, std::string> schrijf_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud, Schrijfwijze wijze) {
    const int vlaggen =
        O_WRONLY | O_CREAT | O_CLOEXEC | (wijze == Schrijfwijze::Vervangen ? O_TRUNC : O_APPEND);
    Descriptor bestand(::open(pad.c_str(), vlaggen, 0666));
    if (bestand.fd() < 0) {
        return std::unexpected(padfout(pad, errno));
    }
    while (!inhoud.empty()) {
        const ssize_t geschreven = ::write(bestand.fd(), inhoud.data(), inhoud.size());
        if (geschreven < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(padfout(pad, errno));
        }
        inhoud.remove_prefix(static_cast<std::size_t>(geschreven));
    }
    if (bestand.sluit() != 0) {
        return std::unexpected(padfout(pad, errno));
    }
    return {};
}

}  // namespace util
