#pragma once
// A scripted camera flight as the add-on missions keep it: the name of the course (the
// scene's camera locations "<name>0", "<name>1" ...), its end and start speed in metres
// per second, and two flags (a disabled flight does not start). It is saved with the
// mission: the name as narrow text, the end speed, both flags and the start speed.

#include "re_dodeziz/string.h"

class EArchive;
class EMission;

class EMissionCameraPath {
public:
    EMissionCameraPath() = default;
    virtual ~EMissionCameraPath() = default;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);

    // Stores the course and its speeds and clears both flags.
    void Set(const char* name, float endSpeed, float startSpeed);
    // Nothing while disabled. Otherwise the bars come in first when asked, the mouse
    // cursor is frozen and hidden, and the scene flies the course (speeds in world units).
    // The number of locations the course has (0: the scene has none of that name, or the
    // flight is disabled).
    int Start(EMission& mission, bool letterbox);

    BLString mName;
    bool mDisabled = false;
    bool mSecondFlag = false;
    float mEndSpeed = 1.0f;
    float mStartSpeed = 0.0f;
};
