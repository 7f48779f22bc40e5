#pragma once
// One scripted camera flight of a mission: the base name of its camera locations, the
// speed (metres per second) it begins at and the one it speeds up to. A disabled flight
// does not start. Saved as name, end speed, both flags and start speed.

#include "re_dodeziz/string.h"

class EArchive;
class EMission;

class EMissionCameraPath {
public:
    virtual bool SerializeTo(EArchive& archive);
    // False when the archive runs out.
    virtual bool SerializeFrom(EArchive& archive);

    // Stores the name and speeds; both flags clear.
    void Set(const char* name, float endSpeed, float startSpeed);
    // With the letterbox the bars come in at once; the cursor is frozen and hidden and
    // the flight starts. Answers how many camera locations it passes (0: none, disabled,
    // or no scene), so that a caller can end a flight that never begins.
    int Start(EMission& mission, bool letterbox);

    BLString mPathName;
    bool mDisabled = false;
    bool mSecondFlag = false;
    float mEndSpeed = 1.0f;
    float mStartSpeed = 0.0f;
};
