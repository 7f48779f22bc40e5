#pragma once
// The smog: the town lies in coloured fog for a while, passers-by cough and collapse and
// cars crash in the haze. The event hands the fog's timeline to its observer, which calls
// back here for the accidents and the victims; the event watches them until nobody of it
// is hurt or dead and no car of it is broken any more.
//
// The freezing rain is a hail storm in winter: its hail observer strikes the victims, the
// event watches them.
//
// Saved forms after the base:
//   smog            colour (r, g, b, a), float FogIntensity, FogFadeInOutTime,
//                   FogDuration, int32 MaxInjured, injured count, MaxInjuredInHouse, the
//                   struck persons and the accident vehicles (each a count and
//                   identifiers), int32 MapType
//   freezing rain   int32 MinVictims, MaxVictims

#include "Game/freeplay/events/EFPEvent.h"
#include "re_dodeziz/color.h"

#include <vector>

class EFPSmog : public EFPEvent {
public:
    EFPSmog();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    // Refused while another event holds the special weather; the observer announces it.
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // The fog's accidents: 1 + rand() % 2 staged through the car-accident event; each
    // staged car's set vehicle joins the accident vehicles (-1 when none was staged).
    void CauseAccidents();
    // MaxInjured unhurt civilians outdoors cough and are contaminated (kind 2), tagged.
    void InjurePersons();
    // One more such person, with half its life; counts an injured one.
    void InjureOnePerson();
    bool HasRoomForInjured() const { return mInjuredCount < mMaxInjuredInHouse; }
    // A passer-by the fog may strike.
    bool IsVictimCandidate(const EPerson* person);

    BLColor mFogColor{255, 255, 255, 255};
    float mFogIntensity = 1.0f;
    float mFogFadeInOutTime = 10.0f;
    float mFogDuration = 120.0f;
    int32_t mMaxInjured = 3;
    int32_t mInjuredCount = 0;
    int32_t mMaxInjuredInHouse = 3;
    std::vector<int32_t> mStruckPersons;
    std::vector<int32_t> mAccidentVehicles;
    VisVector_cl mLastStruckPosition{0, 0, 0, 1};
    int32_t mMapType = 1;

private:
    EPerson* StrikeOne();
    // The staged accidents' set vehicles go back to the car-accident event's free sets.
    void ReturnAccidentVehicles();
};

class EFPFreezingRain : public EFPEvent {
public:
    EFPFreezingRain();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    // Starts even when the special weather is taken: only the observer's warning says so.
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    int32_t mMaxVictims = 1;
    int32_t mMinVictims = 1;
};
