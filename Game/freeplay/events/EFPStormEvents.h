#pragma once
// The storm incidents: pieces of debris fall on passers-by and trap them. The storm
// disaster also sets houses on fire and may be drawn in any weather; its smaller follow-up
// only buries persons and belongs to the weather state "storm" (the weather gate). Both
// keep every debris object they ever laid (earlier runs included) and leave a removal
// marker for each one still standing when a run ends.

#include "Game/freeplay/events/EFPEvent.h"

#include <vector>

class EPerson;

class EFPStormDebrisEvent : public EFPEvent {
public:
    explicit EFPStormDebrisEvent(const char16_t* className);

    int32_t GetScore() override;
    // The counts of the class, then every "debrisPart" element's "prototype" appended
    // (never emptied: each pass appends again).
    bool LoadParameters(const BLXmlElement* element, bool reset) override;

    // Strikes one person down under a piece of debris. The person: unhurt, no diver, no
    // animal, not drowning, held and carried by nobody, shown, in no house (and with
    // notInVehicle in no vehicle), named "" or "Unnamed", at a usable position. It is
    // renamed "EVID<event>ACID<person>" and struck down tagged even when no debris
    // prototype can be had. Null when nobody qualified; debris is the object laid (null
    // without a prototype).
    EPerson* BuryOne(bool notInVehicle, EGenericObject*& debris);
    // A removal marker for every listed debris object the scene still holds.
    void LeaveDebrisMarkers();
    // A tagged person died: failure; else success once nobody tagged is hurt (and, with
    // fires, no fire of the event burns). Either end leaves the markers.
    void UpdateEnd(bool watchFires);

    int32_t mMinCountInjured = 4;
    int32_t mMaxCountInjured = 6;
    std::vector<int32_t> mDebrisObjects;
    std::vector<BLWString> mDebrisPrototypes;

protected:
    // The next number of the freeplay's counter when the event has none.
    void TakeNumber();
    // MinCountInjured + rand() % (Max - Min + 1); a span below 1 gives the minimum.
    int32_t DrawInjuredCount() const;
    bool WriteDebrisList(EArchive& archive);
    static bool ReadDebrisList(EArchive& archive, std::vector<int32_t>& out);
};

class EFPStormDisaster : public EFPStormDebrisEvent {
public:
    EFPStormDisaster();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    float GetFrequency() override { return mAverageFrequency; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    bool LoadParameters(const BLXmlElement* element, bool reset) override;
    void Update() override { UpdateEnd(true); }

    void BuryPersonUnderDebris();
    // Four starts in five a house, else an open house with a low entrance; one of its
    // active fire children outside the house's interior catches fire at 0.2 x maxtemp.
    void IgniteRandomHouse();
    void LeaveDebrisMarkers() { EFPStormDebrisEvent::LeaveDebrisMarkers(); }

    int32_t mMinCountBurningHouses = 0;
    int32_t mMaxCountBurningHouses = 0;
};

class EFPInjuredPersonAfterStorm : public EFPStormDebrisEvent {
public:
    EFPInjuredPersonAfterStorm();

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    // Only while the weather state is "storm" (the weather gate).
    float GetFrequency() override;
    int Start(VisVector_cl& position, EGenericObject*& focus, bool overLimit) override;
    void Update() override { UpdateEnd(false); }

    // True once debris lies on a person; position is that person's.
    bool BuryPersonUnderDebris(VisVector_cl& position);
    void LeaveDebrisMarkers() { EFPStormDebrisEvent::LeaveDebrisMarkers(); }
};

namespace fpcommon {
void RegisterStormEvents();
}
