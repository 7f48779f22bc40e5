// The route finder's box of a person: upright, 28 wide and 110 high, wider for the larger
// animals, and grown by the lead of a person carried along.

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/scene/scene.h"

#include <algorithm>
#include <cmath>

// Works in half extents, so 14 stands for a side of 28. The animal kind first replaces the two
// ground extents and leaves the height alone, then the lead of a carried person is added on top.
// The centre lies 55 above the logical position, which puts the bottom of an ungrown box at that
// position. The box comes from new and nothing here keeps hold of it.
ECollisionBox* ERouterEnvironment::CreatePersonBox(EPerson* person) {
    VisVector_cl half(14.0f, 14.0f, 55.0f);
    if (person->IsAnimal()) {
        if (const auto* animal = dynamic_cast<const PersonRoleAnimal*>(person->GetRole())) {
            switch (animal->mAnimalKind) {
                case 2: half.x = half.y = 40.0f; break;
                case 3: half.x = half.y = 70.0f; break;
                case 5: half.x = half.y = 60.0f; break;
                case 6: half.x = half.y = 50.0f; break;
                case 12: half.x = half.y = 30.0f; break;
                default: break;
            }
        }
    }
    if (person->mCarriedPersonId != -1) {
        EScene* scene = GetScene();
        if (auto* carried = dynamic_cast<EGenericObject*>(scene ? scene->FindPerson(person->mCarriedPersonId)
                                                                : nullptr)) {
            VisVector_cl lead(0, 0, 0);
            carried->GetLeadOffset(lead);
            if (lead.y != 0.0f) {
                // The longer ground component is halved and added both ways: a lead of (30, -80,
                // 20) gives 40, taking 14, 14, 55 to 54, 54, 75.
                const float grow = std::max(std::fabs(lead.x), std::fabs(lead.y)) / 2.0f;
                half.x += grow;
                half.y += grow;
                half.z += std::fabs(lead.z);
            }
        }
    }
    const VisVector_cl offset(0.0f, 0.0f, 55.0f);
    return new ECollisionBox(half, person->GetLogicalPosition() + offset, VisMatrix3x3_cl(), offset,
                             VisMatrix3x3_cl(), person, false);
}
