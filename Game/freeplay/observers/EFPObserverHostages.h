#pragma once
// The observers of the two hostage incidents. The event sends its culprit into an open
// house with a tag action last on his list; when that tag ends the culprit stands inside,
// and the observer turns everybody else in the house into hostages, switches the house's
// spawn points off and announces the incident. The hostage taker (type 7) then waits for
// a flight car until his deadline, after which he shoots; the bank robber (type 14) stays
// TimeInBank seconds, then leaves the bank and flees along the nearest escape path.
//
// Saved forms after the base fields:
//   hostage taking  bool done, int32 house, int32 getaway car, int32 count, count x int32
//                   spawn point, float timer
//   bank robbery    bool done, int32 house, int32 count, count x int32 spawn point,
//                   float timer

#include "Game/freeplay/observers/EFPObserver.h"

#include <vector>

class EOpenHouse;
class EPerson;

class EFPObserverHouseCrime : public EFPObserver {
public:
    EFPObserverHouseCrime(int32_t typeId, int32_t gangsterId, float timer);

    int32_t GetStandingHouseId() const override;

    bool mDone = false;
    int32_t mHouseId = 0;
    std::vector<int32_t> mSpawnPoints;
    float mTimer;

protected:
    // The tag's end with the class's text: hostages, announcement, spawn points, the armed
    // gangster. Answers whether hostages were taken (-1 when nothing happened at all).
    int TakeHostages(EActionInfo* info, const char* tag, bool bank);
    void SwitchSpawnPoints(bool on);
    // Every civilian hostage (behaviour 2) of the recorded house except the culprit back
    // to normal; the event-engaged mark says the person was let go.
    void ReleaseHostages(EPerson* except);
    EPerson* GetGangster() const;
    EOpenHouse* GetHouse() const;
    // Gone, held, in a vehicle or hurt.
    static bool IsOut(const EPerson* gangster);
    bool ReadCommon(EArchive& archive, bool withCar, int32_t& car);
    void WriteCommon(EArchive& archive, bool withCar, int32_t car);
};

class EFPObserverHostageTaking : public EFPObserverHouseCrime {
public:
    static constexpr int32_t kTypeId = 7;
    static constexpr float kStartTimer = 300.0f;
    // Vehicles of this type code near the gangster become his getaway car.
    static constexpr int32_t kFlightCarType = 19;
    static constexpr float kFlightCarReach = 1250.0f;
    static constexpr uint32_t kHouseFlagHostages = 0x400;

    EFPObserverHostageTaking() : EFPObserverHostageTaking(-1) {}
    explicit EFPObserverHostageTaking(int32_t gangsterId);

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    int32_t GetNegotiationTarget() const override { return mHouseId != 0 ? mHouseId : -1; }
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mCarId = 0;

private:
    void CleanUp();
    void SendToCar(EPerson* gangster, EGenericObject* car);
    // The car drives off along the nearest "carescapepath".
    static void DriveOff(EGenericObject* car);
    void FinishEvent();
};

class EFPObserverBankRobbery : public EFPObserverHouseCrime {
public:
    static constexpr int32_t kTypeId = 14;

    EFPObserverBankRobbery() : EFPObserverBankRobbery(-1) {}
    explicit EFPObserverBankRobbery(int32_t robberId);

    int Update() override;
    int OnActionFinished(const char* action, EActionInfo* info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

private:
    void LeaveBank(EPerson* robber);
};

namespace fpobservers {
void RegisterHostageObservers();
}
