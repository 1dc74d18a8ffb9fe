#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing whole files with errors as values; no other part of the program
// opens a file itself.
namespace util {

inline constexpr std::size_t blokgrootte = 65536;
// Far above any real ruleset, parameter file or contract read whole into memory.
inline constexpr std::uintmax_t max_bestandsgrootte = std::uintmax_t{256} << 20;

// Opens the file read-only and hands its bytes on in blocks of at most 64 KiB through one
// fixed buffer, so memory does not grow with the file. Only a regular file of at most
// max_grootte bytes is read: a folder, FIFO, device or a file of a pseudo file system (proc,
// sysfs and the like) is refused without blocking. The error is the path, ": " and the system's
// reason (or "geen gewoon bestand", "bestand groter dan N MiB"); the file is closed in every case.
// `verwerk` gives false to stop reading early, which is no error.
std::expected<void, std::string> lees_in_blokken(
    const std::filesystem::path& pad, const std::function<bool(std::span<const char>)>& verwerk,
    std::uintmax_t max_grootte = UINTMAX_MAX);

// The whole file as bytes, at most max_grootte of them; errors as above.
std::expected<std::string, std::string> lees_bestand(
    const std::filesystem::path& pad, std::uintmax_t max_grootte = max_bestandsgrootte);

// Standard input whole, with the same limit and messages, named "standaardinvoer". Besides a
// regular file a pipe, a socket or a terminal may feed it; a device such as /dev/zero may not.
std::expected<std::string, std::string> lees_standaardinvoer();

// The path, ": " and the system's text for an error number.
std::string padfout(const std::filesystem::path& pad, int foutnummer);

// Refuses a path that can name no file to write: an empty one, one holding a NUL character (the
// system would cut it short) or one ending in "/".
std::expected<void, std::string> controleer_bestandspad(const std::filesystem::path& pad);

// What vervang_bestand checks before it writes, for a caller that wants to know before lengthy
// work: the path, an existing folder to hold the file, and a target that is missing or a regular
// file that may be changed. Errors as vervang_bestand's.
std::expected<void, std::string> controleer_schrijfdoel(const std::filesystem::path& pad);

// Replaces the file's content as one step: the bytes go to a new file in the same folder, are
// flushed to disk and the new file is renamed over the target, after which the folder is flushed
// too; a failure leaves the old file whole and no partial one behind. The temporary file has a
// short name of its own (".vq-XXXXXX.tmp"), so every legal target name works; ones left by a
// writer that was killed are removed by the next write into that folder. A symbolic link is
// written through; a target that exists and is not a regular file, a file marked read-only (no
// write permission bit, or none for this user: "alleen-lezen, niet gewijzigd"), a missing folder
// and a path refused by controleer_bestandspad are refused. A new file gets the permission bits
// 0666 less the umask, an existing one keeps its own. The error is the path, ": " and the reason.
std::expected<void, std::string> vervang_bestand(const std::filesystem::path& pad,
                                                 std::string_view inhoud);

// Writes a new file and never replaces one: the bytes are written and flushed beside the target
// first, then take its name only while it is free. Gives false, with nothing left behind, when
// the name is taken (by a file or a link, a dangling one too); a folder there is an error. A new
// file gets the permission bits 0666 less the umask. Errors as above.
std::expected<bool, std::string> schrijf_nieuw_bestand(const std::filesystem::path& pad,
                                                       std::string_view inhoud);

// Appends `regel` and a line feed as one write, all or nothing: on any failure (also a short
// write, a failed sync or close) the file is cut back to its old length. When the file ends in
// a torn line, a line feed goes first so the new line stands on its own. Only a regular file is
// written, created (0666 less the umask) when missing, never through a symbolic link and never
// blocking on a FIFO. Appenders of this program take turns through a lock on the file. Errors as
// above.
std::expected<void, std::string> voeg_regel_toe(const std::filesystem::path& pad,
                                                std::string_view regel);

// Writers of this program that read a file, change it and replace it (vervang_bestand) take
// turns through this advisory lock, so none replaces a version it has not read. It is held on
// the folder of the file (after a symbolic link), since a replaced file is a new one; holders
// of it in one folder take turns, also threads of one process. Waits at most `geduld` for
// another holder, then gives "<pad>: wordt nog door een ander programma bijgewerkt".
class Wijzigslot {
  public:
    static std::expected<Wijzigslot, std::string> neem(
        const std::filesystem::path& pad,
        std::chrono::milliseconds geduld = std::chrono::seconds{10});
    Wijzigslot(Wijzigslot&& ander) noexcept;
    Wijzigslot& operator=(Wijzigslot&&) = delete;
    ~Wijzigslot();

  private:
    Wijzigslot() = default;
    int fd_ = -1;
};

// Creates the missing folders up to `map` (0777 less the umask). They are removed again, deepest
// first and only while empty, when the object goes unless behoud() was called: a write that
// failed leaves no folders behind. The error is the folder, ": " and the reason.
class NieuweMappen {
  public:
    static std::expected<NieuweMappen, std::string> maak(const std::filesystem::path& map);
    NieuweMappen(NieuweMappen&& ander) noexcept;
    NieuweMappen& operator=(NieuweMappen&&) = delete;
    ~NieuweMappen();
    void behoud() { gemaakt_.clear(); }

  private:
    NieuweMappen() = default;
    std::vector<std::filesystem::path> gemaakt_;
};

}  // namespace util
