#pragma once
// The events of a season of the calendar. The Halloween zombies: in its season (or with
// IgnoreDate) a zombie made from the map's hidden "Zombie" person walks the template's path
// and bites passers-by, who turn into zombies while fewer than MaxZombiesInMap walk the
// map and fall injured once that many do. Out of season the map's pumpkins and zombie
// particles are hidden. The event fails when MaxInjuredPersons of its persons are hurt
// and is won when none of them is left. The other seasonal events stay stand-ins.

#include "Game/freeplay/events/EFPEvent.h"
#include "platform/os/time.h"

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
    // Where the local date comes from: the computer's clock unless replaced (null puts
    // the clock back).
    using CalendarFn = os::SYSTEMTIME (*)();
    static void SetCalendar(CalendarFn fn);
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

namespace fpcommon {
void RegisterSeasonalEvents();
} // namespace fpcommon
