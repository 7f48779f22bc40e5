/*
 * Builds the row names by including EventTable.inc with both row macros defined to the same
 * stringising expansion, then adds the training event as the last row. The factory array runs
 * parallel to the names, so FindRow, SetFactory and Create all speak of the same row number.
 */
#include "Game/freeplay/events/EFPEventTable.h"

#include "Game/freeplay/events/EFPEventStub.h"

#include <iterator>

namespace fpevents {
namespace {

const char16_t* const kRowNames[] = {
#define FP_EVENT(cls) u## #cls,
#define FP_EVENT_M(cls) u## #cls,
#include "Game/freeplay/events/EventTable.inc"
#undef FP_EVENT
#undef FP_EVENT_M
    u"EFPTraining",
};
constexpr int kRowCount = int(std::size(kRowNames));
static_assert(kRowCount == 91, "90 events and the training event");

Factory g_factories[kRowCount] = {};

} // namespace

int GetRowCount() {
    return kRowCount;
}

const char16_t* GetRowName(int row) {
    return row >= 0 && row < kRowCount ? kRowNames[row] : nullptr;
}

int GetTrainingRow() {
    return kRowCount - 1;
}

int FindRow(const char16_t* className) {
    if (!className) return -1;
    const BLWString name(className);
    for (int row = 0; row < kRowCount; ++row)
        if (name == kRowNames[row]) return row;
    return -1;
}

EFPEvent* Create(int row) {
    if (row < 0 || row >= kRowCount) return nullptr;
    if (g_factories[row]) return g_factories[row]();
    return new EFPEventStub(BLWString(kRowNames[row]));
}

Factory SetFactory(int row, Factory factory) {
    // A row of -1 from a failed FindRow ends here, so registering a name the table lacks changes
    // nothing.
    if (row < 0 || row >= kRowCount) return nullptr;
    Factory old = g_factories[row];
    g_factories[row] = factory;
    return old;
}

} // namespace fpevents
