/*
 * Passes events from the commands to the page and tells the commands where the resources are.
 */
#include "velmo_quickscan/shell/window_app_handle.hpp"

#include "velmo_quickscan/resource_map.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

std::expected<void, std::string> VensterAppHandle::emit(std::string_view event,
                                                        const nlohmann::ordered_json& payload) {
    // Each event is a task of its own. Name and payload are copied because the caller's may be
    // gone when it runs; the bridge is held by reference and must outlive the queued tasks.
    op_hoofdthread([&bridge = bridge_, naam = std::string{event}, payload] { bridge.zend_event(naam, payload); });
    return {};
}

std::expected<std::filesystem::path, std::string> VensterAppHandle::resource_dir() const {
    if (resource_map_) return *resource_map_;
    return vind_resource_map();
}

}  // namespace velmo_quickscan::shell
