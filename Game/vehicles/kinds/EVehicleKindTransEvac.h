#pragma once
// Code 400: the evacuation transporter, which brings ordered units onto the map in its
// hold of 8 vehicle and 12 person places and unloads them (EActionUnloadTransEvac). The
// places hold identifiers, so that a unit taken out of the scene meanwhile is simply no
// longer aboard; the prototype's "dummydoor" child gives the door object the unloading
// places at the hatch.
//
// Saved form: int32 × 8 vehicle identifiers, then int32 × 12 person identifiers (-1 for a
// free place). After loading, identifiers the scene does not know free their places.
// The turbine is a part object made from the prototype's "turbine" child; its sound plays
// once, the first update after Init.

#include "Game/vehicles/kinds/EVehicleKind.h"
#include "re_dodeziz/string.h"

class EPerson;
class EPrototype;
struct EVehicleUnitEntry;

// The interface's transporter loading list: the units the transport menu holds for the next
// evacuation transporter (up to 8 vehicle entries and 12 personnel units by identifier).
// The interface installs it; without one a transporter arrives empty.
class TransEvacLoadingList {
public:
    virtual ~TransEvacLoadingList() = default;
    virtual int GetVehicleCount() const = 0;
    // Null for an index out of range.
    virtual const EVehicleUnitEntry* GetVehicle(int index) const = 0;
    virtual int GetPersonCount() const = 0;
    // The personnel unit's identifier in the catalogue; empty out of range.
    virtual BLWString GetPersonUnit(int index) const = 0;
    // Called once a transporter took what the list held: the list is emptied.
    virtual void Refresh() = 0;

    static void Install(TransEvacLoadingList* list);
    static TransEvacLoadingList* Get();
};

class EVehicleKindTransEvac : public EVehicleKind {
public:
    static constexpr int32_t kTypeCode = 400;
    static constexpr int kVehiclePlaces = 8;
    static constexpr int kPersonPlaces = 12;

    EVehicleKindTransEvac(EVehicle* vehicle, int32_t code);

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    void OnLoaded() override;
    ~EVehicleKindTransEvac() override;
    // Makes the turbine and notes the door prototype; the turbine sound has not played yet.
    // Unless the scene is being restored, the units of the installed loading list come
    // aboard (LoadUnits) and the list is refreshed.
    bool Init() override;
    // Each vehicle entry (its alternative prototype on an odd draw when it has one) and
    // each personnel unit (the catalogue's current base prototype, the campaign's upgrade
    // level, equipment by its first ability, a rescue dog led by a dog handler) is made,
    // loses "GoHome", goes into the hold hidden and is reported to the mission; entries
    // whose unit or prototype is unknown are skipped with a warning. Then the unloading is
    // queued (mode 4) unless the list is locked or busy with what may not be interrupted,
    // the transporter is no longer pickable and its arrival sound plays again.
    void LoadUnits(const TransEvacLoadingList& list);
    // Places the turbine; its sound the first time.
    bool Update() override;
    bool UpdateOnClient() override { return true; }
    bool UpdateChildTransforms(const VisVector_cl& /*motion*/) override { return true; }
    // Everything carried burns with the transporter: each is deleted and counted in the
    // mission's statistics ("Burnt Vehicles"; "Squad deaths" and "Person deaths").
    void OnDestroyed() override;
    // Empties the hold and deletes the turbine.
    void ReleaseResources() override;

    // Into the first free place, hidden; false for null or a full hold.
    bool AddVehicle(EVehicle* vehicle);
    bool AddPerson(EPerson* person);
    // Frees the place that holds it (the object stays hidden); false for null or an
    // object not in the hold.
    bool RemoveVehicle(EVehicle* vehicle);
    bool RemovePerson(EPerson* person);
    // The occupant of a place; null for a free place or an index out of range.
    EVehicle* GetVehicle(int index) const;
    EPerson* GetPerson(int index) const;
    int GetVehicleCount() const;
    int GetPersonCount() const;
    // One of the places is taken.
    bool HasEvacuees() const { return GetVehicleCount() + GetPersonCount() > 0; }
    // The scripts' way to put a person aboard: into the first free person place, hidden.
    bool AddEvacuee(EPerson* person) { return AddPerson(person); }

    // The prototype of the "dummydoor" child, or null when the transporter has none.
    EPrototype* GetDoorPrototype() const { return mDoorPrototype; }

    int32_t mVehicleIds[kVehiclePlaces];
    int32_t mPersonIds[kPersonPlaces];
    EPrototype* mDoorPrototype = nullptr;
    EGenericObject* mTurbine = nullptr;
    VisVector_cl mTurbineOffset{0, 0, 0, 1};
    VisMatrix3x3_cl mTurbineRotation;
    // -1 at construction, 0 after Init; the sound's handle once it played.
    int32_t mTurbineSound = -1;

private:
    void DeleteTurbine();
};
