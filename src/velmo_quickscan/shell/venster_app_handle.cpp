#include "velmo_quickscan/shell/venster_app_handle.hpp"

#include "velmo_quickscan/resource_dir.hpp"
#include "velmo_quickscan/shell/main_thread.hpp"

namespace velmo_quickscan::shell {

std::expected<void, std::string> VensterAppHandle::emit(std::string_view event,
                                                        const nlohmann::ordered_json& payload) {
    bool eerste = false;
    {
        std::lock_guard lock{mutex_};
        eerste = wachtrij_.empty();
        wachtrij_.push_back({std::string{event}, payload});
    }
    // Only the first event of a batch queues a delivery; it is queued before anything the
    // emitting thread posts later (such as the scan's answer), so the order holds.
    if (eerste) op_hoofdthread([this] { lever_af(); });
    return {};
}

void VensterAppHandle::lever_af() {
    std::vector<Event> events;
    {
        std::lock_guard lock{mutex_};
        events.swap(wachtrij_);
    }
    bridge_.zend_events(events);
}

std::expected<std::filesystem::path, std::string> VensterAppHandle::resource_dir() const {
    if (resource_dir_) return *resource_dir_;
    return vind_resource_dir();
}

}  // namespace velmo_quickscan::shell
