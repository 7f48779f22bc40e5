#pragma once
// The vehicle-kind controller: the special behaviour a vehicle gets from its type code
// (ladders, cannons, ropes, boats, drones, taxis...). Every vehicle owns exactly one;
// the base class is the controller of plain vehicles and gives each operation its
// neutral default. The vehicle calls these at fixed points of its life; the kind
// families add their own operations after them.

#include "Game/common/archive.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <vector>

class BLFile;
class EGenericObject;
class EVehicle;
class EWaitingPoint;

class EVehicleKind : public ESerializable {
public:
    EVehicleKind(EVehicle* vehicle, int32_t code) : mTypeCode(code), mVehicle(vehicle) {}
    // Empties the attached-object list; the objects themselves belong to the scene.
    ~EVehicleKind() override;
    EVehicleKind(const EVehicleKind&) = delete;
    EVehicleKind& operator=(const EVehicleKind&) = delete;

    // The controller class of a type code, or null for the codes whose vehicles keep
    // the controller they have (and for codes the program does not know).
    static EVehicleKind* Create(EVehicle* vehicle, int32_t code);
    // Tests only: a maker asked before the table for codes the table has no class for.
    using Maker = EVehicleKind* (*)(EVehicle* vehicle, int32_t code);
    static void SetTestMaker(Maker maker);

    // The save-game form: nothing for the base.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    virtual void SerializeExtra(int32_t /*value*/) {}
    // After a whole save game was read: identifiers become links.
    virtual void OnLoaded() {}
    virtual bool IsHelicopterKind() { return false; }
    // The map form: no kind writes or reads anything there.
    virtual bool WriteMapChunk(BLFile* /*file*/) { return true; }
    virtual bool ReadMapChunk(BLFile* /*file*/) { return true; }
    // Once after installation in a running game.
    virtual bool Init() { return true; }
    // Once per step (server or single play) and per frame on a client, while shown.
    virtual bool Update() { return true; }
    virtual bool UpdateOnClient() { return true; }
    // After the vehicle placed its doors, wheels and superstructures; the vehicle's result.
    virtual bool UpdateChildTransforms(const VisVector_cl& /*motion*/) { return true; }
    // When the vehicle becomes a wreck or explodes.
    virtual void OnDestroyed() {}
    // A client showing the explosion: the resources go and the attached list empties.
    void OnDestroyedOnClient();
    virtual void ReleaseResources() {}
    // The movement speed: the vehicle's speed value for the base.
    virtual float GetSpeed();
    // Multiplayer state: nothing for the base.
    virtual int WriteNetState(EArchive& /*archive*/, int /*mode*/) { return 0; }
    virtual void ReadNetState(EArchive& /*archive*/) {}
    virtual void InterpolateNetState() {}

    // The special animations a host's vehicle plays and its clients repeat. The kinds
    // that have them override these; every other kind has nothing to play.
    // Turntable ladder (6): the named animation on both basket parts.
    virtual void PlayBasketAnimation(const BLString& /*name*/) {}
    // Boat transporter (13) and loader transporter (101): a transfer of the other vehicle
    // onto (load) or off the transporter, and its abort.
    virtual void StartTransfer(bool /*load*/, EVehicle* /*other*/) {}
    virtual void AbortLoading() {}
    virtual void AbortUnloading() {}
    // Helicopters: the dust under the rotor.
    virtual void StartDustEffect() {}
    // Getaway car (28): the rifle at the window; false for every other kind.
    virtual bool AddRifle() { return false; }
    // Getaway car (28): lets its gangsters out (each heard of by the mission first) and
    // stops with its lights off; nothing for the other kinds.
    virtual void ReleaseGangsters() {}
    // Getaway car (28): the gangsters inside are armed (set when a getaway starts).
    virtual void SetGangstersArmed(bool /*armed*/) {}
    // Getaway car (28) on a scripted getaway: a breakable object under the tyres (the car's
    // position), the crash flag and bailing out after a crash, and a vehicle rammed.
    virtual void HitTyres(const VisVector_cl& /*position*/) {}
    virtual bool IsCrashFlagSet() const { return false; }
    virtual void BailOut() {}
    virtual void RamVehicle(EVehicle* /*other*/) {}
    // Light mast (7): the mast's animation (mode 0 up and on, 1 down and off) and lights.
    virtual void SetLightAnimation(int /*mode*/) {}
    virtual void SetLightState(bool /*on*/) {}
    // Historic engine (30): the breakdown of its first defect.
    virtual void Disable() {}
    // Approach positions: the object at the first slot (kind 16) and the local point
    // (kind 19) of the controllers that keep them; none for the base.
    virtual EGenericObject* GetFirstObjectSlot() const { return nullptr; }
    virtual bool GetLocalPoint(VisVector_cl& /*out*/) const { return false; }

    // The rope rescue helicopter's stretcher rope (its own kind's): whether a person hangs
    // on it, that person, and the rope and stretcher hidden; no rope for the others.
    virtual bool HasRopeLoad() const { return false; }
    virtual EGenericObject* GetStretcherPerson() const { return nullptr; }
    virtual void SetStretcherPerson(EGenericObject* /*person*/) {}
    virtual void HideRope() {}
    // The decontamination vehicle starts cleaning those inside; nothing for the others.
    virtual void StartDecontamination() {}

    // True when the ground lies at most 15 units below the bottom of the vehicle's box.
    bool IsOnGround() const;
    // The network form's mark before a value: true when the value follows and the record
    // read so far is whole.
    static bool ReadChangedMark(EArchive& archive);
    // The landing stage (a waiting point of kind 6 or 7) whose radius reaches the vehicle;
    // null when it lies at none. The unit info bar lets boat passengers off only there.
    EWaitingPoint* IsAtLandingStage() const;

    int32_t GetTypeCode() const { return mTypeCode; }
    void SetTypeCode(int32_t code) { mTypeCode = code; }
    EVehicle* GetVehicle() const { return mVehicle; }

    // Aircraft: the names the flight and the network code use for two slots above. A
    // flying vehicle is one whose controller is a helicopter's (drones do not count);
    // resetting a client's controller is the explosion's release of its parts.
    bool IsAircraft() { return IsHelicopterKind(); }
    void Reset() { OnDestroyedOnClient(); }

    int32_t mTypeCode = 0;
    EVehicle* mVehicle = nullptr;
    // Objects that move with the vehicle (cannons, ladders, carried boats); not owned.
    std::vector<EGenericObject*> mAttachedObjects;
};
