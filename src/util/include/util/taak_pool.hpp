#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace util {

// Worker threads for long blocking jobs. A task never waits behind another: when no worker
// is idle a new one is started, and idle workers are reused. Tasks must not throw.
class TaakPool {
  public:
    using Taak = std::move_only_function<void()>;

    TaakPool() = default;
    TaakPool(const TaakPool&) = delete;
    TaakPool& operator=(const TaakPool&) = delete;
    // Waits for running tasks; tasks that have not started are dropped.
    ~TaakPool();

    void voeg_toe(Taak taak);

  private:
    void werk(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wakker_;
    std::deque<Taak> wachtrij_;
    std::size_t wachtend_ = 0;
    // Last member, so the workers are joined before the queue and its lock go away.
    std::vector<std::jthread> werkers_;
};

}  // namespace util
