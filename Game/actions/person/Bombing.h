#pragma once
// A bomber walks to a hidden bomb, reveals and arms it, turns gangster and flees along
// the nearest path whose name begins with its escape prefix; the armed bomb counts down,
// explodes and sets fire to itself and to an open house under it. A pickpocket runs up
// to its victim the same way, robs it and flees; the victim protests and calls out.
//
// Saved forms after the base part:
//   EActionPlantBomb      i32 state | i32 bomb | 3 x f32 start point | wide escape prefix
//                         | bool armed | 3 x f32 bomb position | f32 timer | i32 originator
//   EActionBomb           f32 timer | f32 elapsed | i32 originator
//   EActionPickpocketing  i32 state | i32 victim | 3 x f32 start point
//                         | wide escape prefix | bool armed

#include "Game/objects/EAction.h"
#include "platform/engine/vmath.h"

class EPath;
class EPerson;

// The scene's path (in identifier order) whose name begins with the prefix (letter case
// ignored) and lies nearest to the person, strictly nearer winning; null for none.
EPath* FindEscapePath(EPerson* person, const BLWString& prefix);
// The flight of a bomber or thief along FindEscapePath's path, which becomes its escape
// path. False, with the error text on the console, when no path qualifies.
bool FleeToNearestPath(EPerson* person, const BLWString& prefix, bool clearActions, const char* error);

class EActionPlantBomb : public EAction {
    Q4_ACTION_CLASS(EActionPlantBomb)
public:
    enum State : int32_t { kStart = 0, kApproaching = 1, kClosingIn = 2, kDone = 4 };

    using EAction::Init;
    // Persons only, and a bomb is needed. Not interruptible from here on.
    bool Init(EGenericObject* owner, EGenericObject* bomb, const char* escapePrefix, float timer, bool armed,
              int32_t originator);
    int32_t Update() override;
    // Owner; Data0 the bomb.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = kStart;
    int32_t mBomb = -1;
    VisVector_cl mStartPoint{0, 0, 0, 1};
    BLWString mEscapePrefix;
    bool mArmed = false;
    VisVector_cl mBombPosition{0, 0, 0, 1};
    float mTimer = 0.0f;
    int32_t mOriginator = -1;
};

class EActionBomb : public EAction {
    Q4_ACTION_CLASS(EActionBomb)
public:
    using EAction::Init;
    bool Init(EGenericObject* owner, float timer, int32_t originator);
    // 1 at once while hidden; explodes in the first step in which elapsed exceeds the timer.
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    float mTimer = 0.0f;
    float mElapsed = 0.0f;
    int32_t mOriginator = -1;
};

class EActionPickpocketing : public EAction {
    Q4_ACTION_CLASS(EActionPickpocketing)
public:
    enum State : int32_t { kStart = 0, kApproaching = 1, kClosingIn = 2, kDone = 5 };

    using EAction::Init;
    // Both persons, and not the same one. Not interruptible from here on.
    bool Init(EGenericObject* owner, EGenericObject* victim, const char* escapePrefix, bool armed);
    int32_t Update() override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    int32_t mState = kStart;
    int32_t mVictim = -1;
    VisVector_cl mStartPoint{0, 0, 0, 1};
    BLWString mEscapePrefix;
    bool mArmed = false;
};
