/*
 * Exercises the slots that hold one scan's results, scorer output, timings and input contract,
 * first singly and then together in a session. Failure is sticky: once an exception escapes while
 * a slot is being written or copied out, reads give no value, and neither a later write nor a
 * reset revives it. That differs from an empty slot, which reads fine but holds nothing. The
 * session tests build on this by breaking chosen slots and checking that the others keep working.
 */
#include "velmo_quickscan/scan_sessie.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hulp.hpp"

namespace velmo_quickscan {
namespace {

using scan_engine_qs::RegelResultaat;
using test::inhoud;

// Every id lands in all three lists, so {"R1", "R2"} gives two entries in each and a leftover in
// any list breaks equality with an empty result.
ScanResultaten resultaten_met(std::initializer_list<const char*> ids) {
    ScanResultaten resultaten;
    for (const char* id : ids) {
        resultaten.regels.push_back({.titel = "T", .rule_id = id, .artikel = "Art. 5"});
        resultaten.documentcontroles.push_back(
            {"b.pdf", "/d/b.pdf", "", "", id, scan_engine_qs::RegelStatus::Verkeerd, "dpia"});
        resultaten.aandachtspunten.push_back({id, "Art. 9", "T", "", ""});
    }
    return resultaten;
}

// Copying throws once armed, as an allocation failure would in the middle of a read.
struct BrozeKopie {
    // Shared by all instances, so a test that arms it must disarm it again.
    static inline bool gooi = false;
    BrozeKopie() = default;
    BrozeKopie(const BrozeKopie&) {
        if (gooi) {
            throw std::runtime_error("kopie mislukt");
        }
    }
    BrozeKopie& operator=(const BrozeKopie&) = default;
};

// The exception has to escape wijzig to fail the slot; EXPECT_THROW then absorbs it so the calling
// test can go on.
void laat_mislukken(auto& slot) {
    EXPECT_THROW(slot.wijzig([](auto&) { throw std::runtime_error("schrijver breekt af"); }),
                 std::runtime_error);
}

TEST(Slot, ExceptionWhileWriterHoldsLockFailsTheSlotForGood) {
    Slot<int> slot;
    slot.zet(7);
    laat_mislukken(slot);
    EXPECT_FALSE(slot.lees().has_value());
    slot.zet(8);  // writers skip a failed slot without a word
    EXPECT_FALSE(slot.lees().has_value());
}

TEST(Slot, ExceptionWhileReaderCopiesUnderLockFailsTheSlot) {
    Slot<BrozeKopie> slot;
    slot.zet(BrozeKopie{});
    // Armed only after zet: the declared copy constructor suppresses the implicit move, so even a
    // temporary may be copied on its way in.
    BrozeKopie::gooi = true;
    EXPECT_THROW((void)slot.lees(), std::runtime_error);
    // Disarmed first, so the missing value below comes from the failed slot and not from a second
    // throw.
    BrozeKopie::gooi = false;
    EXPECT_FALSE(slot.lees().has_value());
}

TEST(Slot, ExceptionCaughtInsideTheWriterLeavesTheSlotSound) {
    Slot<int> slot;
    slot.wijzig([](std::optional<int>& waarde) {
        try {
            throw std::runtime_error("afgehandeld");
        } catch (const std::runtime_error&) {
            waarde = 3;
        }
    });
    ASSERT_TRUE(slot.lees().has_value());
    EXPECT_EQ(inhoud(slot), 3);
}

TEST(ScanSessie, StartsEmptyAndResetClearsEverythingIncludingTheStopFlag) {
    ScanSessie sessie;
    const auto alles_afwezig = [&] {
        return !inhoud(sessie.resultaten) && !inhoud(sessie.scorer_uitvoer) &&
               !inhoud(sessie.scan_start) && !inhoud(sessie.evaluatie_start) &&
               !inhoud(sessie.evaluatie_eind) && !inhoud(sessie.scoring_eind) &&
               !inhoud(sessie.invoercontract);
    };
    EXPECT_TRUE(alles_afwezig());
    EXPECT_FALSE(sessie.stop_verzocht.load());

    const Meetpunt t{};
    sessie.sla_resultaten_op(resultaten_met({"R1"}), {});
    sessie.sla_benchmark_op(t, t, t, t, nlohmann::json{{"a", 1}});
    sessie.stop_verzocht.store(true);
    sessie.reset();
    EXPECT_TRUE(alles_afwezig());
    EXPECT_FALSE(sessie.stop_verzocht.load());
}

TEST(ScanSessie, SecondStoreReplacesTheFirstAndAnEmptyListIsPresent) {
    ScanSessie sessie;
    sessie.sla_resultaten_op(resultaten_met({"R1", "R2"}), {});
    // A score of 4 sets this output apart from the default one stored first.
    risk_scorer::ScorerUitvoer tweede;
    tweede.risico_score.hoog = 4;
    sessie.sla_resultaten_op({}, tweede);
    // Documents and attention points go with the rule results: nothing of the first scan stays.
    EXPECT_EQ(inhoud(sessie.resultaten), ScanResultaten{});
    EXPECT_EQ(inhoud(sessie.scorer_uitvoer), tweede);
}

TEST(ScanSessie, WritersSkipAFailedSlotAndStillWriteTheOthers) {
    ScanSessie sessie;
    const Meetpunt oud = Meetpunt{} + std::chrono::seconds(1);
    const Meetpunt nieuw = Meetpunt{} + std::chrono::seconds(2);
    sessie.sla_benchmark_op(oud, oud, oud, oud, nlohmann::json("oud"));
    // Breaks one slot behind each of the two store calls, so both must get past a failure.
    laat_mislukken(sessie.evaluatie_eind);
    laat_mislukken(sessie.resultaten);

    sessie.sla_benchmark_op(nieuw, nieuw, nieuw, nieuw, nlohmann::json("nieuw"));
    sessie.sla_resultaten_op(resultaten_met({"R1"}), {});
    EXPECT_EQ(inhoud(sessie.scan_start), nieuw);
    EXPECT_EQ(inhoud(sessie.scoring_eind), nieuw);
    EXPECT_EQ(inhoud(sessie.invoercontract), nlohmann::json("nieuw"));
    EXPECT_TRUE(inhoud(sessie.scorer_uitvoer).has_value());

    sessie.reset();
    // A healthy slot is readable but empty after reset, while the two failed ones stay unreadable.
    EXPECT_EQ(inhoud(sessie.scan_start), std::nullopt);
    EXPECT_FALSE(sessie.evaluatie_eind.lees().has_value());
    EXPECT_FALSE(sessie.resultaten.lees().has_value());
}

}  // namespace
}  // namespace velmo_quickscan
