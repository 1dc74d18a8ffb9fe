#include "velmo_quickscan/shell/bestand_openen.hpp"

#include <gio/gio.h>

#include "velmo_quickscan/shell/glib_eigendom.hpp"

namespace velmo_quickscan::shell {

namespace {

std::unexpected<std::string> glib_fout(GError* fout) {
    const GFout eigen_fout{fout};
    return std::unexpected(std::string{eigen_fout ? eigen_fout->message : "onbekende fout"});
}

}  // namespace

std::expected<void, std::string> open_met_standaardprogramma(const std::filesystem::path& pad) {
    GError* fout = nullptr;
    // The URI escapes every character a path may hold, so no name is read as anything else.
    const GTekst uri{g_filename_to_uri(pad.c_str(), nullptr, &fout)};
    if (!uri) {
        return glib_fout(fout);
    }
    if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &fout)) {
        return glib_fout(fout);
    }
    return {};
}

}  // namespace velmo_quickscan::shell
