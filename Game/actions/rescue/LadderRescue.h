#pragma once
// The turntable ladder's rescue from the upper floors of an open house. On the ladder
// vehicle, EActionInstallAndSaveWithDLK puts out the supports, lowers the basket and sends
// the crew member of the first seat through the basket into the house to fetch the person
// waiting there. On a person, EActionEnterBasket steps into the basket and sends it to the
// other end; it ends when the basket has arrived. One person at a time rides the basket.
//
// Saved forms after the base part:
//   EActionInstallAndSaveWithDLK  int32 house | int32 step (read: 4 or more, or below 0,
//                                 as 0)
//   EActionEnterBasket            int32 vehicle (its two flags start clear after loading)

#include "Game/objects/EAction.h"

class EVehicle;
class EVehicleKindDLK;

class EActionInstallAndSaveWithDLK : public EAction {
    Q4_ACTION_CLASS(EActionInstallAndSaveWithDLK)
public:
    // 0 supports out, 1 basket down, 2 wait for the basket and send the crew, 3 done.
    enum Step : int32_t { kSupportsOut = 0, kBasketDown = 1, kSendCrew = 2, kDone = 3 };

    EActionInstallAndSaveWithDLK();

    using EAction::Init;
    // The open house to serve, or the vehicle itself.
    bool Init(EGenericObject* owner, int32_t houseId);
    int32_t Update() override;
    // The house's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mHouseId = -1;
    int32_t mStep = kSupportsOut;

private:
    void SendCrew(EVehicle& vehicle, EGenericObject& house);
};

class EActionEnterBasket : public EAction {
    Q4_ACTION_CLASS(EActionEnterBasket)
public:
    // How far from the basket a person may step in.
    static constexpr float kReach = 200.0f;

    EActionEnterBasket() = default;

    using EAction::Init;
    // Refuses a null vehicle.
    bool Init(EGenericObject* owner, EGenericObject* vehicle);
    int32_t Update() override;
    // The vehicle's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mVehicleId = -1;
    bool mEntered = false;
    bool mBasketWasUp = false;
};
