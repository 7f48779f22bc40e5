#pragma once
// The name of what an object plays now: a person keeps the name of what it plays (also
// before its model shows it), other objects their current animation record's name.
// Empty when nothing plays.

#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "re_dodeziz/string.h"

inline BLString CurrentAnimationName(const EGenericObject* object) {
    if (!object) return BLString();
    if (const EPerson* person = Actor::AsPerson(const_cast<EGenericObject*>(object)))
        return person->mAnimationName;
    return object->mCurrentAnimation ? object->mCurrentAnimation->mName : BLString();
}

// Case ignored, as every animation name.
inline bool IsCurrentAnimation(const EGenericObject* object, const char* name) {
    const BLString current = CurrentAnimationName(object);
    return !current.IsEmpty() && current.Compare(name) == 0;
}
