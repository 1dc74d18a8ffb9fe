#include "velmo_quickscan/commands/tussenstand_command.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "util/bestand.hpp"
#include "util/moment.hpp"

namespace velmo_quickscan {

namespace {

std::optional<std::filesystem::path> absolute_map(const char* waarde) {
    if (waarde == nullptr || *waarde == '\0') {
        return std::nullopt;
    }
    std::filesystem::path map{waarde};
    if (!map.is_absolute()) {
        return std::nullopt;
    }
    return map;
}

constexpr std::string_view kopie_begin = "tussenstand-";
constexpr std::string_view kopie_eind = ".json";
constexpr std::string_view slot_eind = ".slot";

std::string eigen_naam(std::string_view eind) {
    return std::string{kopie_begin} + std::to_string(::getpid()) + std::string{eind};
}

// The process id in a copy's name "tussenstand-<id>.json", if it is one; empty for the single
// copy earlier releases kept, which no window holds.
std::optional<std::string_view> venster_van(std::string_view naam) {
    if (naam == "tussenstand.json") {
        return std::string_view{};
    }
    if (!naam.starts_with(kopie_begin) || !naam.ends_with(kopie_eind)) {
        return std::nullopt;
    }
    const auto id =
        naam.substr(kopie_begin.size(), naam.size() - kopie_begin.size() - kopie_eind.size());
    if (id.empty() || !std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return id;
}

// The lock this window holds on its slot file for as long as it runs, which tells other windows
// its copy is in use. Taken at the first need (again when the file went with the copy) and
// given up when the process ends.
std::expected<void, std::string> houd_eigen_slot(const std::filesystem::path& map) {
    static std::mutex wacht;
    static std::filesystem::path gehouden;
    static int slot_fd = -1;
    const std::scoped_lock grendel{wacht};
    struct stat gegevens{};
    if (slot_fd >= 0 && gehouden == map && ::fstat(slot_fd, &gegevens) == 0 &&
        gegevens.st_nlink > 0) {
        return {};
    }
    const auto pad = map / eigen_naam(slot_eind);
    const int fd =
        ::open(pad.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::unexpected(util::padfout(pad, errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int fout = errno;
        ::close(fd);
        return std::unexpected(util::padfout(pad, fout));
    }
    if (slot_fd >= 0) {
        ::close(slot_fd);
    }
    slot_fd = fd;
    gehouden = map;
    return {};
}

// True when no running window holds the copy's slot: its window is gone.
bool venster_weg(const std::filesystem::path& map, std::string_view venster) {
    const auto pad =
        map / (std::string{kopie_begin} + std::string{venster} + std::string{slot_eind});
    const int fd = ::open(pad.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT;
    }
    const bool vrij = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return vrij;
}

struct Achtergelaten {
    std::filesystem::path pad;
    std::string venster;
    std::filesystem::file_time_type gewijzigd;
};

// The copies of windows that are gone, newest first; links and anything else than a regular
// file are no copy of ours.
std::vector<Achtergelaten> achtergelaten_kopieen(const std::filesystem::path& map) {
    std::vector<Achtergelaten> kopieen;
    std::error_code fout;
    for (const auto& item : std::filesystem::directory_iterator{map, fout}) {
        const auto naam = item.path().filename().string();
        const auto venster = venster_van(naam);
        if (!venster || naam == eigen_naam(kopie_eind) || !item.is_regular_file(fout) ||
            item.is_symlink(fout) || !venster_weg(map, *venster)) {
            continue;
        }
        kopieen.push_back({item.path(), std::string{*venster}, item.last_write_time(fout)});
    }
    std::ranges::sort(kopieen, std::ranges::greater{}, &Achtergelaten::gewijzigd);
    return kopieen;
}

std::string organisatie_van(const Beoordeling& beoordeling) {
    const auto organisatie = beoordeling.invoercontract.find("organisatie");
    if (organisatie == beoordeling.invoercontract.end() || !organisatie->is_object()) {
        return {};
    }
    const auto naam = organisatie->find("organisatie_naam");
    return naam != organisatie->end() && naam->is_string() ? naam->get<std::string>() : "";
}

}  // namespace

std::optional<std::filesystem::path> tussenstand_map() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    auto map = absolute_map(std::getenv("XDG_DATA_HOME"));
    if (!map) {
        map = absolute_map(std::getenv("HOME"));
        if (!map) {
            return std::nullopt;
        }
        *map /= ".local/share";
    }
    return *map / "velmo-quickscan";
}

std::optional<std::filesystem::path> tussenstand_pad() {
    const auto map = tussenstand_map();
    if (!map) {
        return std::nullopt;
    }
    return *map / eigen_naam(kopie_eind);
}

CommandUitkomst<void> bewaar_tussenstand(ScanSessie& sessie, PaginaBeoordeling invoer) {
    const auto pad = tussenstand_pad();
    if (!pad) {
        return command_fout(CommandFoutSoort::Tussenstand, "geen map voor programmagegevens");
    }
    auto huidige = sessie.beoordeling.lees();
    if (!huidige) {
        return command_fout(CommandFoutSoort::BeoordelingVergrendeling);
    }
    auto beoordeling = huidige->value_or(HuidigeBeoordeling{}).beoordeling;
    beoordeling.paginastatus = std::move(invoer.paginastatus);
    beoordeling.invoercontract = std::move(invoer.invoercontract);
    auto mappen = util::NieuweMappen::maak(pad->parent_path());
    if (!mappen) {
        return command_fout(CommandFoutSoort::Tussenstand, mappen.error());
    }
    if (auto slot = houd_eigen_slot(pad->parent_path()); !slot) {
        return command_fout(CommandFoutSoort::Tussenstand, slot.error());
    }
    // Whoever put a link there wants the copy written elsewhere; it is not followed.
    if (struct stat gegevens{};
        ::lstat(pad->c_str(), &gegevens) == 0 && S_ISLNK(gegevens.st_mode)) {
        return command_fout(CommandFoutSoort::Tussenstand,
                            pad->string() + ": symbolische koppeling, niet gevolgd");
    }
    if (auto geschreven = schrijf_beoordelingsbestand(*pad, beoordeling); !geschreven) {
        return command_fout(CommandFoutSoort::Tussenstand, geschreven.error());
    }
    mappen->behoud();
    return {};
}

CommandUitkomst<nlohmann::ordered_json> lees_tussenstand(ScanSessie& sessie) {
    const auto pad = tussenstand_pad();
    std::error_code fout;
    if (!pad || !std::filesystem::is_directory(pad->parent_path(), fout)) {
        return nlohmann::ordered_json(nullptr);
    }
    const auto map = pad->parent_path();
    // Held first, so no window started later takes this window's copy for a lost one.
    if (!houd_eigen_slot(map)) {
        return nlohmann::ordered_json(nullptr);
    }
    for (const auto& kopie : achtergelaten_kopieen(map)) {
        // A damaged copy is no reason to stop anyone starting anew.
        auto gelezen = lees_beoordelingsbestand(kopie.pad);
        if (!gelezen) {
            continue;
        }
        // Becomes this window's copy in one step; a window starting at the same moment that
        // took it first leaves nothing to rename.
        if (::rename(kopie.pad.c_str(), pad->c_str()) != 0) {
            continue;
        }
        std::filesystem::remove(
            map / (std::string{kopie_begin} + kopie.venster + std::string{slot_eind}), fout);
        auto antwoord = paginaweergave(*gelezen);
        antwoord["organisatie"] = organisatie_van(*gelezen);
        antwoord["bewaard_op"] = util::schrijf_rfc3339_lokaal(
            std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(kopie.gewijzigd)));
        sessie.reset();
        sessie.beoordeling.zet(HuidigeBeoordeling{std::move(*gelezen), std::nullopt});
        return antwoord;
    }
    return nlohmann::ordered_json(nullptr);
}

CommandUitkomst<void> verwijder_tussenstand() {
    const auto pad = tussenstand_pad();
    if (!pad) {
        return {};
    }
    std::error_code fout;
    std::filesystem::remove(*pad, fout);
    if (fout) {
        return command_fout(CommandFoutSoort::Tussenstand, pad->string() + ": " + fout.message());
    }
    std::filesystem::remove(pad->parent_path() / eigen_naam(slot_eind), fout);
    return {};
}

}  // namespace velmo_quickscan
