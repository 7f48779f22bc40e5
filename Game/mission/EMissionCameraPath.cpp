#include "Game/mission/EMissionCameraPath.h"

#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "render/ViewHelper.h"

bool EMissionCameraPath::SerializeTo(EArchive& archive) {
    archive.Write(mName);
    archive.Write(mEndSpeed);
    archive.Write(mDisabled);
    archive.Write(mSecondFlag);
    archive.Write(mStartSpeed);
    return !archive.IsDamaged();
}

bool EMissionCameraPath::SerializeFrom(EArchive& archive) {
    // A stored empty name leaves the text as it was: the record is read into a fresh one.
    mName = BLString();
    archive.Read(mName);
    archive.Read(mEndSpeed);
    archive.Read(mDisabled);
    archive.Read(mSecondFlag);
    archive.Read(mStartSpeed);
    return !archive.IsDamaged();
}

void EMissionCameraPath::Set(const char* name, float endSpeed, float startSpeed) {
    mName = BLString(name ? name : "");
    mEndSpeed = endSpeed;
    mStartSpeed = startSpeed;
    mDisabled = false;
    mSecondFlag = false;
}

int EMissionCameraPath::Start(EMission& mission, bool letterbox) {
    if (mDisabled) return 0;
    if (letterbox) mission.BeginLetterbox(0.0f);
    GetMissionDisplay()->FreezeCursor();
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    if (!scene) return 0;
    return scene->StartCameraPath(mName.GetText(), MetersToUnits(mEndSpeed), MetersToUnits(mStartSpeed));
}
