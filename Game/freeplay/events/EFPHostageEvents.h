#pragma once
// The two hostage incidents: a civilian walks into one of the map's prepared open houses
// and holds the persons inside. The hostage taker ("hostages" houses) waits for a getaway
// vehicle; the bank robber ("bank" houses) stays for a while and then flees along an
// escape path. Both start quietly: their observers take the hostages and announce the
// incident once the culprit stands inside.
//
// Saved forms after the base: MaxDistance, TimeFlightCar or TimeInBank (floats), the
// culprit (int32). The house list is the map's and is collected again by Prepare.

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EOpenHouse;

class EFPHouseCrimeEvent : public EFPEvent {
public:
    // What a map prepares in each house: hidden walk targets for the culprit.
    static constexpr char kHousePersonName[] = "house_person";

    EFPHouseCrimeEvent(const char16_t* className, const char16_t* textId, const char16_t* houseName,
                       const char* secondKey, float secondValue);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Appends the scene's houses of the class's name (the list is not emptied first: a
    // second preparation lists them twice) and hides their "house_person" markers.
    void Prepare() override;
    float GetFrequency() override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    int32_t GetScore() override;
    void CollectActors(std::vector<int32_t>& ids) const override;

    // A listed house within MaxDistance (3-D) of the person that does not burn and is
    // intact, by the candidate rule; null when none.
    EOpenHouse* FindHouseFor(const EPerson* person, int minimumInside);

    float mMaxDistance = 50.0f;
    float mSecondValue;
    int32_t mCulpritId = -1;
    std::vector<int32_t> mHouses;

protected:
    // The civilian walk both share; the house comes back through house.
    EPerson* ChooseCulprit(EOpenHouse*& house, int minimumInside, bool refuseLeaving);
    // Draws the sequence number without marking the event running: the observer's
    // announcement does that.
    void TakeNumber();

private:
    const char16_t* mHouseName;
    const char* mSecondKey;
    float mSecondDefault;
};

class EFPHostageTaking : public EFPHouseCrimeEvent {
public:
    EFPHostageTaking();

    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    void Update() override;
    // Forgets the gangster, then finishes.
    virtual void Conclude(bool success);

    EOpenHouse* FindHouse(const EPerson* person) { return FindHouseFor(person, 2); }
    float GetTimeFlightCar() const { return mSecondValue; }
};

class EFPBankRobbery : public EFPHouseCrimeEvent {
public:
    EFPBankRobbery();

    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    void Update() override;

    EOpenHouse* FindBank(const EPerson* person) { return FindHouseFor(person, 0); }
    float GetTimeInBank() const { return mSecondValue; }
};

namespace fpcommon {
void RegisterHostageEvents();
}
