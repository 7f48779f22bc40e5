/*
 * Asks the current scene's grid anew on every call, with 255 as the answer while there is no
 * scene.
 */
#include "Game/objects/objectzones.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

namespace objectzones {

int ZoneAt(const VisVector_cl& p) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetAreaAt(p) : 255;
}

int NearestZoneAt(const VisVector_cl& p) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().FindNearestArea(p) : 255;
}

} // namespace objectzones
