#pragma once
// The events of a season of the calendar, each starting only on its days by the local date
// (os::GetLocalTime) unless IgnoreDate is set.
//   Christmas trees (December but the 24th to 26th): the map's "Christmastree" objects are
//     hidden until MinBurnTrees..MaxBurnTrees of them are shown and set on fire together.
//   Halloween zombies (16 October to 14 November): a zombie made from the map's hidden
//     "Zombie" person walks the template's path and bites passers-by, who turn into zombies
//     while fewer than MaxZombiesInMap walk the map and fall injured once that many do.
//     Out of season the map's pumpkins and zombie particles are hidden. The event fails
//     when MaxInjuredPersons of its persons are hurt and is won when none is left.
//   Zombie (31 October): one zombie from the map's "zombie..." persons; won once it is gone.
//   Fireworks (1 January, 00:00 to 00:03): the map's "firework..." emitters burst again and
//     again with their looping sound for Duration seconds.
//
// Saved forms after the base:
//   Christmas trees  int32 count, count x int32 tree, byte IgnoreDate, int32 MinBurnTrees,
//                    int32 MaxBurnTrees
//   Halloween        int32 count, count x int32 pumpkin, int32 count, count x int32 zombie
//                    particle, byte IgnoreDate, int32 MaxZombiesInMap, int32 template,
//                    int32 MaxInjuredPersons
//   Zombie           byte IgnoreDate, int32 count, count x int32 template
//   Fireworks        byte IgnoreDate, float Duration, int32 count, count x int32 firework,
//                    int32 sound handle, 4 x float position

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EFPHalloweenZombie : public EFPEvent {
public:
    EFPHalloweenZombie();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // Shows the pumpkins and zombie particles again (nothing calls it in the game).
    void RestoreDecorations();
    // 16 October to 14 November by the local date, or always with IgnoreDate.
    bool IsInSeason() const;
    static bool IsHalloweenDate(int month, int day);
    // One more bitten person may turn: fewer visible zombies (civilians of the zombie
    // behaviour without the hidden flag) than MaxZombiesInMap.
    bool CanAddZombie() const;
    // The zombie bite's question, through the running freeplay's event (false without).
    static bool MayAddZombieInRunningGame();

    std::vector<int32_t> mPumpkins;
    std::vector<int32_t> mZombieParticles;
    int32_t mTemplateId = -1;
    int32_t mMaxZombiesInMap = 6;
    int32_t mMaxInjuredPersons = 5;
    bool mIgnoreDate = false;
};

class EFPChristmastreeBurn : public EFPEvent {
public:
    EFPChristmastreeBurn();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // Any day of December but the 24th, 25th and 26th.
    static bool IsChristmasTreeDate(int month, int day);

    std::vector<int32_t> mTrees;
    bool mIgnoreDate = false;
    int32_t mMinBurnTrees = 1;
    int32_t mMaxBurnTrees = 1;
};

class EFPZombie : public EFPEvent {
public:
    EFPZombie();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    static bool IsZombieDate(int month, int day) { return month == 10 && day == 31; }

    std::vector<int32_t> mTemplates;
    bool mIgnoreDate = false;
};

class EFPSylvester : public EFPEvent {
public:
    EFPSylvester();
    ~EFPSylvester() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void Prepare() override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void Update() override;

    // 1 January from 00:00 to 00:03.
    static bool IsNewYearTime(int month, int day, int hour, int minute);

    std::vector<int32_t> mFireworks;
    bool mIgnoreDate = false;
    float mElapsed = 0.0f;
    float mDuration = 180.0f;
    int32_t mSoundHandle = -1;
    VisVector_cl mFireworksPosition{0, 0, 0, 1};
};

namespace fpcommon {
void RegisterSeasonalEvents();
} // namespace fpcommon
