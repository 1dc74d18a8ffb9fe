// Preloaded into a program (or linked before libc) to make chosen system calls fail on chosen
// files, as a full or broken disk or a kill would. Set by the environment:
//   VELMO_STORING=<call>:<effect>:<path text>
// call: write, fsync, fdatasync, close or renameat; effect: an error name (ENOSPC, EIO, EDQUOT),
// "kort" (a write that stops halfway) or "dood" (the process kills itself with SIGKILL just
// before the call); only calls on a file whose path contains the path text are touched.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Storing {
    std::string aanroep;
    std::string effect;
    std::string pad;
};

bool lees_storing(Storing& storing) {
    const char* tekst = std::getenv("VELMO_STORING");
    if (tekst == nullptr) {
        return false;
    }
    const std::string_view waarde{tekst};
    const auto eerste = waarde.find(':');
    const auto tweede = waarde.find(':', eerste + 1);
    if (eerste == std::string_view::npos || tweede == std::string_view::npos) {
        return false;
    }
    storing.aanroep = waarde.substr(0, eerste);
    storing.effect = waarde.substr(eerste + 1, tweede - eerste - 1);
    storing.pad = waarde.substr(tweede + 1);
    return true;
}

std::string pad_van(int fd) {
    std::array<char, 4096> pad{};
    const auto link = "/proc/self/fd/" + std::to_string(fd);
    const auto lengte = ::readlink(link.c_str(), pad.data(), pad.size() - 1);
    return lengte > 0 ? std::string(pad.data(), static_cast<std::size_t>(lengte)) : std::string{};
}

int foutnummer(const std::string& naam) {
    if (naam == "EIO") return EIO;
    if (naam == "EDQUOT") return EDQUOT;
    return ENOSPC;
}

// The effect for this call on this path, or nullptr when the call goes through untouched.
const Storing* storing_voor(std::string_view aanroep, const std::string& pad) {
    static thread_local Storing storing;
    if (!lees_storing(storing) || storing.aanroep != aanroep ||
        pad.find(storing.pad) == std::string::npos) {
        return nullptr;
    }
    if (storing.effect == "dood") {
        ::kill(::getpid(), SIGKILL);
    }
    return &storing;
}

template <class F>
F echte(const char* naam) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, naam));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t aantal) {
    static const auto echt = echte<ssize_t (*)(int, const void*, size_t)>("write");
    if (const auto* storing = storing_voor("write", pad_van(fd))) {
        if (storing->effect == "kort" && aantal > 1) {
            return echt(fd, data, aantal / 2);
        }
        errno = foutnummer(storing->effect);
        return -1;
    }
    return echt(fd, data, aantal);
}

int fsync(int fd) {
    static const auto echt = echte<int (*)(int)>("fsync");
    if (const auto* storing = storing_voor("fsync", pad_van(fd))) {
        errno = foutnummer(storing->effect);
        return -1;
    }
    return echt(fd);
}

int fdatasync(int fd) {
    static const auto echt = echte<int (*)(int)>("fdatasync");
    if (const auto* storing = storing_voor("fdatasync", pad_van(fd))) {
        errno = foutnummer(storing->effect);
        return -1;
    }
    return echt(fd);
}

// The descriptor is gone afterwards, as with a real failing close.
int close(int fd) {
    static const auto echt = echte<int (*)(int)>("close");
    if (const auto* storing = storing_voor("close", pad_van(fd))) {
        echt(fd);
        errno = foutnummer(storing->effect);
        return -1;
    }
    return echt(fd);
}

int renameat(int van_map, const char* van, int naar_map, const char* naar) {
    static const auto echt = echte<int (*)(int, const char*, int, const char*)>("renameat");
    if (const auto* storing = storing_voor("renameat", pad_van(naar_map) + "/" + naar)) {
        errno = foutnummer(storing->effect);
        return -1;
    }
    return echt(van_map, van, naar_map, naar);
}
}
