#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "velmo_quickscan/app_handle.hpp"
#include "velmo_quickscan/shell/bridge.hpp"
#include "velmo_quickscan/state.hpp"
#include "velmo_quickscan/taak_pool.hpp"

namespace velmo_quickscan::shell {

// The page's four commands by exact name. Runs on the main thread; the scan goes to a worker
// and its answer comes back to the main thread. Bad arguments are answered before anything runs.
class Dispatcher {
public:
    Dispatcher(AppHandle& app, ScanSessie& sessie, TaakPool& pool) : app_{app}, sessie_{sessie}, pool_{pool} {}

    void roep_aan(const std::string& naam, const nlohmann::json& args, Beantwoorder beantwoord);

private:
    AppHandle& app_;
    ScanSessie& sessie_;
    TaakPool& pool_;
};

}  // namespace velmo_quickscan::shell
