/*
 * Runs queued tasks on worker threads added on demand: voeg_toe queues a task and werk takes it
 * from the front, with the queue and the count of waiting workers shared under mutex_.
 */
#include "util/taak_pool.hpp"

namespace util {

TaakPool::~TaakPool() {
    for (auto& werker : werkers_) {
        werker.request_stop();
    }
    werkers_.clear();
}

void TaakPool::voeg_toe(Taak taak) {
    std::lock_guard lock(mutex_);
    wachtrij_.push_back(std::move(taak));
    // With one worker waiting and two tasks queued, 2 > 1 adds a thread.
    if (wachtrij_.size() > wachtend_) {
        werkers_.emplace_back([this](std::stop_token stop) { werk(stop); });
    }
    wakker_.notify_one();
}

void TaakPool::werk(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++wachtend_;
        const bool heeft_taak = wakker_.wait(lock, stop, [this] { return !wachtrij_.empty(); });
        --wachtend_;
        // The wait returns true on a stop while tasks are still queued, so the token is tested
        // too; those tasks do not run.
        if (!heeft_taak || stop.stop_requested()) {
            return;
        }
        Taak taak = std::move(wachtrij_.front());
        wachtrij_.pop_front();
        lock.unlock();
        taak();
        lock.lock();
    }
}

}  // namespace util
