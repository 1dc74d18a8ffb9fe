#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "velmo_quickscan/app_handle.hpp"

namespace velmo_quickscan::test {

struct Event {
    std::string naam;
    nlohmann::ordered_json payload;
};

// An application handle without a window: it records every event and names a fixed
// resource folder (or fails to). `bij_emit` runs inside emit, on the emitting thread.
class TestAppHandle : public AppHandle {
  public:
    explicit TestAppHandle(std::expected<std::filesystem::path, std::string> resource = {})
        : resource_(std::move(resource)) {}

    std::function<void(const nlohmann::ordered_json&)> bij_emit;

    std::expected<void, std::string> emit(std::string_view event,
                                          const nlohmann::ordered_json& payload) override {
        {
            std::lock_guard lock(mutex_);
            events_.push_back({std::string(event), payload});
        }
        if (bij_emit) {
            bij_emit(payload);
        }
        return {};
    }

    std::expected<std::filesystem::path, std::string> resource_dir() const override {
        return resource_;
    }

    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    std::expected<std::filesystem::path, std::string> resource_;
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace velmo_quickscan::test
