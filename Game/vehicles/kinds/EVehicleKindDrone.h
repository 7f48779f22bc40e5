#pragma once
// The drones: the police drone (code 303) that searches for gangsters and the fire drone
// (411) that scans its surroundings for persons and fires. Both ride on a carrier until
// launched, hover with a small sway while they stand in the air and play their flying
// sound while they fly; neither counts as an aircraft.
//
// Saved forms: float pitch, pitch step, roll, roll step | int32 flying sound; the fire
// drone appends bool airborne. A read never restarts the sound.

#include "Game/vehicles/kinds/EVehicleKind.h"

#include <map>

class DroneScanEffect;
class DroneScanSign;
class EGenericObject;

// What the police drone reads of its own actions: the first search's state and running
// time (state -1 without a search) and the phase of the last load-up before it (-1 none).
// The actions read their lists and install the reader.
struct DroneActionState {
    int32_t searchState = -1;
    float searchTime = 0.0f;
    int32_t loadUpPhase = -1;
};
using DroneActionReader = DroneActionState (*)(const EGenericObject& drone);

class EVehicleKindDrone : public EVehicleKind {
public:
    static constexpr float kSwayLimit = 0.5f;
    static constexpr const char* kFlyingSound = "mod:Audio/FX/Vehicles/sekd_flying.wav";

    using EVehicleKind::EVehicleKind;
    ~EVehicleKindDrone() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool Init() override { return true; }
    void InterpolateNetState() override {}

    // Standing in the air (not moving, physics on) it sways; otherwise it is level.
    void SwayOrLevel();
    void Sway();
    const VisMatrix3x3_cl& GetSwayRotation() const { return mSwayRotation; }
    // The looping flying sound at the drone, attached to it; stopped.
    void StartFlyingSound();
    void StopFlyingSound();

    float mSwayPitch = 0.0f;
    float mSwayPitchStep = 0.03f;
    float mSwayRoll = 0.0f;
    float mSwayRollStep = 0.01f;
    int32_t mFlyingSound = 0;
    // Off its carrier: set by the launch, cleared when "EActionLoadUpIntoVehicle" takes it
    // back on board (the police drone's launched flag, the fire drone's airborne flag).
    bool mFlying = false;
    VisMatrix3x3_cl mSwayRotation;
};

// Code 303. Its three flags and the search value go to the other players; the thermal view
// shows the launched drone with the highest search value.
class EVehicleKindSEKD : public EVehicleKindDrone {
public:
    static constexpr float kNoSearch = -100000.0f;
    // The search's states from its climb on and after it reached its height.
    static constexpr int32_t kSearchClimbing = 2;
    static constexpr int32_t kSearchReachedHeight = 3;
    using EVehicleKindDrone::EVehicleKindDrone;
    // Null: the drone sees no actions.
    static void SetActionReader(DroneActionReader reader);

    bool Update() override;
    bool UpdateOnClient() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // The search action is past its state 3 (searching, approaching or wandering).
    bool mSearching = false;
    // The search is in state 6 or 7, which the search never enters: it stays false.
    bool mSearchClosing = false;
    // The search's running time negated, +100 while searching, +1000 more while closing;
    // -100000 without a search.
    float mSearchRank = kNoSearch;
};

// Code 411. While airborne with nothing to do it scans: the drone-scan overlay under it and
// a marker on every person and burning thing within the overlay's radius.
class EVehicleKindFWD : public EVehicleKindDrone {
public:
    // Objects, houses, vehicles, persons and open houses.
    static constexpr uint32_t kScanMask = 8222;
    static constexpr int kFixedPlacement = 4;

    using EVehicleKindDrone::EVehicleKindDrone;
    // The overlay leaves the scene; the markers go.
    ~EVehicleKindFWD() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool Update() override;
    bool UpdateOnClient() override;
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    void Scan();
    DroneScanEffect* GetOverlay() const { return mOverlay; }
    // The identifiers that have a marker now, in order.
    std::vector<int32_t> GetMarkedIds() const;

    bool mScanning = false;
    DroneScanEffect* mOverlay = nullptr;
    struct Marker {
        DroneScanSign* sign = nullptr;
        bool seen = false;
    };
    std::map<int32_t, Marker> mMarkers;

private:
    void ClearMarkers();
};
