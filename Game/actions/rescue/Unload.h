#pragma once
// EActionUnloadPerson: a carrier sets its carried person down: a diver on land at once,
// a carrier over the shoulder with its two animations, a stretcher team at a free place
// near it. It may not be interrupted. Saved form after the base part:
//   int32 person | int32 state (0 start, 1 setting down, 2 getting up)

#include "Game/objects/EAction.h"

class EPerson;

class EActionUnloadPerson : public EAction {
    Q4_ACTION_CLASS(EActionUnloadPerson)
public:
    enum State : int32_t { kStart = 0, kSettingDown = 1, kGettingUp = 2 };

    EActionUnloadPerson();

    // Refused when the owner carries nobody.
    bool Init(EGenericObject* owner) override;
    int32_t Update() override;
    // The person's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mPersonId = -1;
    int32_t mState = kStart;

private:
    int32_t UpdateDiver(EPerson* person);
    int32_t UpdateShoulder(EPerson* person);
    int32_t UpdateStretcher(EPerson* person);
};
