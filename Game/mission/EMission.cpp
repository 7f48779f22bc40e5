/*
 * Holds one program-wide mission pointer; setting it deletes nothing.
 */
#include "Game/mission/EMission.h"

namespace {
EMission* gRunningMission = nullptr;
} // namespace

EMission* GetRunningMission() {
    return gRunningMission;
}

void SetRunningMission(EMission* mission) {
    gRunningMission = mission;
}
