#pragma once
// What both halves of the info bar (CSw3Infos.cpp, CSw3InfosStatus.cpp) look up and hold
// the same way.

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "ui/core/UIColor.h"

namespace infobar {

inline BLWString PrototypeName(const EGenericObject* object) {
    return object && object->mPrototype ? object->mPrototype->GetName() : BLWString();
}

inline bool CanBark(const EPerson* person) {
    return person && person->GetRole() && person->GetRole()->CanBark();
}

// The person of an identifier of 0 or more, or null.
inline EPerson* FindPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
}

inline UIColor Colour(float r, float g, float b) {
    UIColor c;
    c.SetFloats(r, g, b, 1.0f);
    return c;
}

// Fractions of objects whose values a modification or a damaged save can set to
// anything: NaN and values outside 0..1 are held inside.
inline float Clamp01(float f) {
    if (!(f >= 0.0f)) return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

} // namespace infobar
