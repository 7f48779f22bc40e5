#pragma once
// The smog: the town lies in coloured fog for a while, passers-by cough and collapse and
// cars crash in the haze. Its observer runs the fog's timeline and calls back here.
// Only the callbacks the observer makes are here so far; the event's own start, end,
// parameters and saved form come with the smog incident (its row stays a stand-in).

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFPSmog : public EFPEvent {
public:
    EFPSmog();

    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& /*position*/, EGenericObject*& /*focus*/, bool /*overLimit*/) override {
        return 0;
    }
    void Update() override {}

    // The fog's accidents: 1 + rand() % 2 staged through the car-accident event; each
    // staged car's set vehicle joins the accident vehicles (-1 when none was staged).
    void CauseAccidents();
    // MaxInjured unhurt civilians outdoors cough and are contaminated (kind 2), tagged.
    void InjurePersons();
    // One more such person, with half its life; counts an injured one.
    void InjureOnePerson();
    bool HasRoomForInjured() const { return mInjuredCount < mMaxInjuredInHouse; }

    int32_t mMaxInjured = 3;
    int32_t mMaxInjuredInHouse = 3;
    int32_t mInjuredCount = 0;
    std::vector<int32_t> mStruckPersons;
    std::vector<int32_t> mAccidentVehicles;
    VisVector_cl mLastStruckPosition{0, 0, 0, 1};

private:
    EPerson* StrikeOne();
};
