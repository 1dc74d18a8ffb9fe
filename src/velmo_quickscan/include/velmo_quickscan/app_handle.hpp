#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmo_quickscan {

// What a command may ask of the program around it: send an event to the page and name the
// resource folder. The window shell, the CLI and the tests each supply their own.
class AppHandle {
  public:
    virtual ~AppHandle() = default;

    // May be called from any thread; events reach the page in the order they were emitted.
    // Ordered JSON because payload keys are sent in a fixed order.
    virtual std::expected<void, std::string> emit(std::string_view event,
                                                  const nlohmann::ordered_json& payload) = 0;

    virtual std::expected<std::filesystem::path, std::string> resource_dir() const = 0;
};

}  // namespace velmo_quickscan
