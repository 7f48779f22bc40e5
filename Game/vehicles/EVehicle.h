#pragma once
// A vehicle (type 8). For now its kind, health, wreck state, voice-command number, the
// type code of its vehicle-kind controller, whether its lights are switched off, its crew
// flag, the identifiers of the persons it carries with the numbers of seats and places,
// and what a mission prepares for a vehicle's arrival.

#include "Game/objects/EGenericObject.h"

#include <vector>

class EVehicle : public EGenericObject {
public:
    EVehicle() : EGenericObject(kActorVehicle) {}

    // The type code of the vehicle-kind controller (the prototype's task type or one set
    // at run time); -1 while the vehicle has no controller. The controller classes with
    // their behaviour complete SetVehicleType; for now it records the code.
    int32_t GetVehicleType() const { return mVehicleType; }
    void SetVehicleType(int32_t code) { mVehicleType = code; }
    // Taxis, buses, driver cars, getaway cars, the TV helicopter and vehicles of code 0
    // ("No Squad Vehicle"); false without a controller.
    bool IsCivilVehicle() const { return mVehicleType == 0 || (mVehicleType >= 25 && mVehicleType <= 29); }
    // Type codes 16, 22, 29, 102, 203 and 301.
    bool IsHelicopter() const {
        const int32_t t = mVehicleType;
        return t == 16 || t == 22 || t == 29 || t == 102 || t == 203 || t == 301;
    }
    // Standing on the terrain: its height under the vehicle is at least the bottom of the
    // vehicle's box less 15 (a landed helicopter).
    bool IsOnGround() const;
    // Lights switched off: such a vehicle does not count as queued traffic on a path.
    // The lamps themselves come with the vehicle's lights.
    void SetLightsOff(bool off) { mLightsOff = off; }
    bool AreLightsOff() const { return mLightsOff; }

    // Builds the crew: asks the running mission for the crew text; making the crew
    // members comes with the crew and equipment work.
    void CreateCrew();
    bool IsCrewCreated() const { return mCrewCreated; }

    // Sends the vehicle back to base: its actions are cleared. The drive home and the
    // disabled commands come with the vehicle's own behaviour; the mark stays until then.
    void ReturnToBase();
    bool IsReturningToBase() const { return mReturningToBase; }

    // Seats and transport places: a full vehicle takes nobody more. The clear flag empties
    // them; otherwise the identifiers that still fit stay.
    void SetPassengerCapacity(int32_t count, bool clear);
    void SetTransportCapacity(int32_t count, bool clear);
    int32_t GetPassengerCapacity() const { return mPassengerCapacity; }
    int32_t GetTransportCapacity() const { return mTransportCapacity; }
    // False when every seat (place) is taken.
    bool AddPassenger(EGenericObject* person);
    bool AddTransport(EGenericObject* object);

    // A vehicle a mission keeps hidden until it lets it enter: after the arrival delay
    // (seconds) it shows itself and drives (or flies) to the destination.
    bool mWaitingToArrive = false;
    float mArrivalDelay = 0.0f;
    VisVector_cl mDestination{0, 0, 0, 1};
    const VisVector_cl& GetDestination() const { return mDestination; }

    float mHealth = 5000.0f;
    float mMaxHealth = 5000.0f;
    // Set when the vehicle has exploded: a burnt-out wreck.
    bool mWreck = false;
    // The number the player calls the vehicle by (1 to 99), -1 none.
    int32_t mVoiceNumber = -1;

    // Identifiers of the persons in the seats and in the transport places.
    std::vector<int32_t> mPassengers;
    std::vector<int32_t> mTransports;

private:
    int32_t mVehicleType = -1;
    int32_t mPassengerCapacity = 0;
    int32_t mTransportCapacity = 0;
    bool mReturningToBase = false;
    bool mLightsOff = false;
    bool mCrewCreated = false;
};
