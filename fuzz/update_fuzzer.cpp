// Input: a response body, handed to the update check as the transport would hand it. The key is
// a fixed test key whose seeds carry valid signatures, so the fuzzer also reaches the version
// comparison; the built-in key is checked too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "velmo_quickscan/commands/update_command.hpp"

namespace {

// Public key of the seeds' signer (RFC 8032, test 1).
constexpr const char* test_sleutel =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string ingebouwd =
        velmo_quickscan::ingebouwde_update_bron().publieke_sleutel_hex;
    const std::string lichaam{reinterpret_cast<const char*>(data), size};
    (void)velmo_quickscan::beoordeel_manifest(lichaam, test_sleutel);
    (void)velmo_quickscan::beoordeel_manifest(lichaam, ingebouwd);
    return 0;
}
