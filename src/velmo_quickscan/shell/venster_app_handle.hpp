#pragma once

#include <expected>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/shell/bridge.hpp"

namespace velmo_quickscan::shell {

// The commands' view of the window: events go to the page through the main thread in the
// order they were emitted, from whatever thread emits them. Events that pile up while the main
// thread is busy go over in one script run, so a fast scan cannot flood the main loop.
class VensterAppHandle final : public AppHandle {
  public:
    // Without `resource_dir` the folder beside the running executable is used.
    VensterAppHandle(Bridge& bridge, std::optional<std::filesystem::path> resource_dir)
        : bridge_{bridge}, resource_dir_{std::move(resource_dir)} {}

    std::expected<void, std::string> emit(std::string_view event,
                                          const nlohmann::ordered_json& payload) override;
    std::expected<std::filesystem::path, std::string> resource_dir() const override;

  private:
    void lever_af();

    Bridge& bridge_;
    std::optional<std::filesystem::path> resource_dir_;
    std::mutex mutex_;
    std::vector<Event> wachtrij_;
};

}  // namespace velmo_quickscan::shell
