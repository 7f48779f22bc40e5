// A contaminating object's reach: the persons near it (in the same house, not carried)
// catch its contamination, and a person caught by another person passes on its tag.

#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"

#include <vector>

void EGenericObject::SpreadContamination() {
    if (!mContaminating) return;
    EScene* scene = GetScene();
    if (!scene) return;
    // Carried along by a vehicle or another object, the source is shut away.
    if (mHolderId >= 0) {
        EGenericObject* holder = scene->FindObject(mHolderId);
        if (holder && holder->mType != kActorPerson) return;
    }
    const float r = mContaminationRadius;
    std::vector<Actor*> owners;
    ERouteFinder::Get().QueryObstacles(VisVector_cl(mPosition.x - r, mPosition.y - r, mPosition.z - r),
                                       VisVector_cl(mPosition.x + r, mPosition.y + r, mPosition.z + r),
                                       owners);
    EPerson* source = AsPerson(this);
    for (Actor* actor : owners) {
        EPerson* person = AsPerson(actor);
        if (!person || person == this || person->mHolderId >= 0 || person->IsContaminated()) continue;
        if (person->mContainingHouseId != mContainingHouseId) continue;
        const float dx = person->mPosition.x - mPosition.x, dy = person->mPosition.y - mPosition.y,
                    dz = person->mPosition.z - mPosition.z;
        if (dx * dx + dy * dy + dz * dz > r * r) continue;
        person->TryContaminate(mContaminationKind, mContaminationTag);
        // A contaminated person passes on the tag of the person it caught it from.
        if (person->IsContaminated() && source && source->mContaminationTag >= 0 &&
            person->mContaminationTag < 0)
            person->mContaminationTag = source->mContaminationTag;
    }
}
