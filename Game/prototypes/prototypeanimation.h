#pragma once
// One animation record: how a named animation of a model plays. Prototypes keep one per
// sequence of their model (with the settings their file gives); the scene's animation
// table keeps the default settings by name.

#include "re_dodeziz/string.h"

class EAnimationInfo {
public:
    // Playback modes.
    enum Mode { kSingle = 0, kLooped = 1, kLoopedPingPong = 2 };

    BLString mName;
    int mSetIndex = -1;          // sequence set of the model; -1 when not matched
    int mSequenceIndex = -1;     // sequence within that set; -1 when not matched
    bool mTakesDefaults = false; // the settings come from the scene's animation table
    int mKind = 1;               // the engine's sequence kind of the matched sequence
    int mMode = kSingle;
    float mSpeed = 1.0f; // 1 = normal
    bool mAnimateAlways = false;
    bool mForceUnique = false;
    bool mOwnerFlag = false; // set by owners that mark their own records (open-house doors,
                             // the pull's drag walk)
    bool mValid = false;     // the model still has this sequence
};
