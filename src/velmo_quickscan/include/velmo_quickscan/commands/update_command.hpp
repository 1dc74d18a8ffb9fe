#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "velmo_quickscan/commands/command_fout.hpp"

namespace velmo_quickscan {

// The document on the update server. Members beyond these three are ignored.
struct UpdateManifest {
    std::string versie;
    bool verplicht = false;
    std::string handtekening;  // Ed25519 signature over "versie|verplicht", 128 hex digits
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(UpdateManifest, versie, verplicht, handtekening)

// The answer of controleer_update. Only a release newer than the installed one is an update, and
// only an update can be mandatory.
struct UpdateStatus {
    std::string huidige_versie;
    std::string beschikbare_versie;
    bool update_beschikbaar = false;
    bool verplicht = false;

    bool operator==(const UpdateStatus&) const = default;
};

// The members in declaration order, as the page and the companion show them.
void to_json(nlohmann::ordered_json& j, const UpdateStatus& status);

// Where the manifest comes from and whom to trust.
struct UpdateBron {
    std::string manifest_url;
    std::string publieke_sleutel_hex;  // 64 hex digits, the maker's Ed25519 public key
    // A PEM bundle of the only trusted roots; without it the system's trusted roots apply.
    std::optional<std::filesystem::path> ca_bundel;
};

// The built-in source: the configured update host and the maker's public key.
UpdateBron ingebouwde_update_bron();

// Fetches and verifies the manifest; a failure is one of the VELMO-UPDATE kinds.
CommandUitkomst<UpdateStatus> controleer_update(const UpdateBron& bron);

// What controleer_update does with the fetched body: parse the manifest, check the key and the
// signature, compare the versions.
CommandUitkomst<UpdateStatus> beoordeel_manifest(const std::string& lichaam,
                                                 std::string_view publieke_sleutel_hex);

// The command: the same check against the built-in source.
CommandUitkomst<UpdateStatus> controleer_update();

}  // namespace velmo_quickscan
