#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace util {

// Runs jobs one at a time on a thread of its own, the latest handed in winning: a job handed in
// while another runs waits, and replaces the one that waited before, which never runs. Every
// caller is answered with the outcome of the job that ran for it: its own, or the later one that
// replaced it. Answers are given on the worker thread.
template <class Uitkomst>
class LaatsteWint {
  public:
    using Taak = std::move_only_function<Uitkomst()>;
    using Antwoord = std::move_only_function<void(const Uitkomst&)>;

    LaatsteWint() : werker_([this](std::stop_token stop) { werk(stop); }) {}
    LaatsteWint(const LaatsteWint&) = delete;
    LaatsteWint& operator=(const LaatsteWint&) = delete;
    ~LaatsteWint() { stop(); }

    void geef(Taak taak, Antwoord antwoord) {
        const std::scoped_lock slot(mutex_);
        if (gestopt_) return;
        wachtend_ = std::move(taak);
        antwoorden_.push_back(std::move(antwoord));
        wakker_.notify_all();
    }

    // Drops the waiting job unanswered, waits for the running one and takes no more.
    void stop() {
        std::unique_lock slot(mutex_);
        gestopt_ = true;
        wachtend_.reset();
        antwoorden_.clear();
        wakker_.notify_all();
        wakker_.wait(slot, [this] { return !bezig_; });
    }

  private:
    void werk(std::stop_token stop) {
        std::unique_lock slot(mutex_);
        while (wakker_.wait(slot, stop, [this] { return wachtend_.has_value(); })) {
            Taak taak = std::move(*wachtend_);
            wachtend_.reset();
            std::vector<Antwoord> antwoorden = std::exchange(antwoorden_, {});
            bezig_ = true;
            slot.unlock();
            const Uitkomst uitkomst = taak();
            for (auto& antwoord : antwoorden) antwoord(uitkomst);
            slot.lock();
            bezig_ = false;
            wakker_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wakker_;
    std::optional<Taak> wachtend_;
    std::vector<Antwoord> antwoorden_;
    bool bezig_ = false;
    bool gestopt_ = false;
    // Last member, so the thread is joined before the rest goes away.
    std::jthread werker_;
};

}  // namespace util
