/*
 * Saves, restores and launches one scripted camera flight. The save calls pass bare values without
 * field names, so SerializeFrom must read in exactly the order SerializeTo writes.
 */
#include "Game/mission/EMissionCameraPath.h"

#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "render/ViewHelper.h"

bool EMissionCameraPath::SerializeTo(EArchive& archive) {
    archive.WriteString(mPathName);
    archive.WriteFloat(mEndSpeed);
    archive.WriteBool(mDisabled);
    archive.WriteBool(mSecondFlag);
    archive.WriteFloat(mStartSpeed);
    return true;
}

bool EMissionCameraPath::SerializeFrom(EArchive& archive) {
    archive.ReadString(mPathName);
    archive.ReadFloat(mEndSpeed);
    archive.ReadBool(mDisabled);
    archive.ReadBool(mSecondFlag);
    archive.ReadFloat(mStartSpeed);
    return !archive.IsDamaged();
}

void EMissionCameraPath::Set(const char* name, float endSpeed, float startSpeed) {
    mPathName = BLString(name ? name : "");
    mEndSpeed = endSpeed;
    mStartSpeed = startSpeed;
    mDisabled = false;
    mSecondFlag = false;
}

int EMissionCameraPath::Start(EMission& mission, bool letterbox) {
    if (mDisabled) return 0;
    // From here on the screen changes before the scene is looked up: an answer of 0 from a
    // disabled flight has touched nothing, while one from a missing scene leaves the bars and the
    // hidden cursor for the caller to undo.
    if (letterbox) mission.BeginLetterbox(0.0f);
    GetMissionDisplay()->FreezeCursor();
    GetMissionDisplay()->HideCursor();
    EScene* scene = GetScene();
    if (!scene) return 0;
    // The end speed goes first, as in Set.
    return scene->StartCameraPath(mPathName.GetText(), MetersToUnits(mEndSpeed), MetersToUnits(mStartSpeed));
}
