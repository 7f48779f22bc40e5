#pragma once
// Mission 0: a test bed that never ends. It shows a fixed set of objectives and offers
// debug keys, polled every step: F1/F2 lower and raise the rain, F3 blows up every object
// named "ToExplode", Shift+Ctrl+F1..F5 play the camera moves "cam1".."cam5", Shift+Ctrl+
// Space ends the cutscene and Shift+Ctrl+F6 plays a hint voice.

#include "Game/mission/EMission.h"

class EMissionSandbox : public EMission {
public:
    static constexpr int32_t kMissionIndex = 0;

    EMissionSandbox();

    void OnMapLoaded() override;
    void Update() override;
    int CheckResult() override { return 0; }
    BLWString GetFailureTextId() override { return BLWString(u"TOO_MANY_UNITS_INJURED"); }
    BLWString GetFailureSupervisorId() override { return BLWString(u"SUPERV_M03_FAIL01"); }
    BLWString GetSuccessSupervisorId(const EMissionScore& /*score*/) override {
        return BLWString(u"SUPERV_M03_RES01");
    }
    // Every evacuation check passes.
    bool MayEvacuate(bool& answer, EGenericObject* /*house*/) override {
        answer = true;
        return true;
    }
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override;
    bool MaySendFirePlane() override { return true; }

private:
    void PollDebugKeys();
};
