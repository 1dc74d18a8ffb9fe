/*
 * Tests a queue of one: while a job runs, a newer job replaces the one waiting, and the replaced
 * callers get the newest job's outcome. A shared recorder holds the first job at a gate, so the
 * tests decide what is waiting when it finishes.
 */
#include "util/laatste_wint.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace {

// Records which jobs ran and what each caller was answered; the first job waits for `los`.
struct Verloop {
    // Guards the two lists below, which jobs and answers fill while the test thread reads them.
    std::mutex mutex;
    std::vector<int> gedraaid;
    std::vector<std::pair<int, int>> antwoorden;  // caller, outcome
    std::promise<void> eerste_loopt;
    std::promise<void> los;
    // Initialised from `los`, so it must be declared after it.
    std::shared_future<void> los_gegeven{los.get_future().share()};

    util::LaatsteWint<int>::Taak taak(int nummer) {
        return [this, nummer] {
            if (nummer == 1) {
                eerste_loopt.set_value();
                los_gegeven.wait();
            }
            const std::scoped_lock slot(mutex);
            gedraaid.push_back(nummer);
            return nummer * 10;
        };
    }
    util::LaatsteWint<int>::Antwoord antwoord(int nummer, std::promise<void>* klaar = nullptr) {
        return [this, nummer, klaar](const int& uitkomst) {
            {
                const std::scoped_lock slot(mutex);
                antwoorden.emplace_back(nummer, uitkomst);
            }
            // Signalled after the lock is released and the answer recorded, so a woken test finds
            // the entry.
            if (klaar != nullptr) klaar->set_value();
        };
    }
};

TEST(LaatsteWint, WatWachtWordtVervangenEnElkeAanroeperKrijgtDeUitkomstVanDeLaatste) {
    Verloop verloop;
    std::promise<void> laatste_beantwoord;
    util::LaatsteWint<int> schrijver;
    schrijver.geef(verloop.taak(1), verloop.antwoord(1));
    // Job 1 must be running before the others arrive, otherwise it could be replaced itself.
    verloop.eerste_loopt.get_future().wait();
    schrijver.geef(verloop.taak(2), verloop.antwoord(2));
    schrijver.geef(verloop.taak(3), verloop.antwoord(3));
    // Job 4 displaces 3, which displaced 2. Callers 2 and 3 thus receive 4 * 10 = 40, and caller 4
    // is answered last.
    schrijver.geef(verloop.taak(4), verloop.antwoord(4, &laatste_beantwoord));
    verloop.los.set_value();
    laatste_beantwoord.get_future().wait();

    const std::scoped_lock slot(verloop.mutex);
    EXPECT_EQ(verloop.gedraaid, (std::vector<int>{1, 4}));
    EXPECT_EQ(verloop.antwoorden,
              (std::vector<std::pair<int, int>>{{1, 10}, {2, 40}, {3, 40}, {4, 40}}));
}

TEST(LaatsteWint, StopWachtOpDeLopendeTaakEnNeemtDaarnaNietsMeerAan) {
    Verloop verloop;
    {
        util::LaatsteWint<int> schrijver;
        schrijver.geef(verloop.taak(1), verloop.antwoord(1));
        verloop.eerste_loopt.get_future().wait();
        // Runs on another thread because stop waits for job 1, which is still held until the gate
        // opens.
        auto gestopt = std::async(std::launch::async, [&schrijver] { schrijver.stop(); });
        verloop.los.set_value();
        gestopt.wait();
        {
            const std::scoped_lock slot(verloop.mutex);
            EXPECT_EQ(verloop.antwoorden, (std::vector<std::pair<int, int>>{{1, 10}}));
        }
        // Given after the stop, so it is neither run nor answered.
        schrijver.geef(verloop.taak(3), verloop.antwoord(3));
    }
    // The writer is destroyed by now, so the lists are read without the lock.
    EXPECT_EQ(verloop.gedraaid, (std::vector<int>{1}));
    EXPECT_EQ(verloop.antwoorden, (std::vector<std::pair<int, int>>{{1, 10}}));
}

}  // namespace
