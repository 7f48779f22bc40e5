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

class EPerson;
class EPrototype;
class EScene;
class ETransporterLoadingList;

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
    // A transporter made in a running game (not read from a save or copied) takes the
    // interface's loading list aboard when it holds units, and the list is refreshed.
    bool Init() override;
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

    // Takes the list's units aboard: each vehicle record made (primary or alternative
    // prototype) with its seats, load space and speed, each personnel unit's person with
    // its upgrade level and first skill's equipment (a dog handler's dog led beside it),
    // all hidden in the hold and reported to the mission; then the unloading starts and
    // the transporter can no longer be picked.
    void LoadUnits(const ETransporterLoadingList& list);

    // A transevac mission's transporter comes down on the map's landing field (the virtual
    // object "transevac_landing") with the units the interface's loading list holds, and
    // unloads them to the gathering areas. Null, with a console line, when the list holds
    // nothing, the map has no landing field or the transporter's prototype is missing.
    static EVehicle* BringToLanding(EScene& scene);
    static constexpr const char16_t* kPrototypeFile =
        u"mod:Prototypes/Vehicles/Fire Department/transevac.q4p";
    static constexpr const char* kLandingName = "transevac_landing";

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
