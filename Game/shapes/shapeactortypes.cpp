/*
 * Connects the map's shape classes to the actor factory and to the scene. Installation gives the
 * factory one maker per shape kind, so a shape can be made from its kind value alone, while the
 * scene's typed makers build a shape directly and pass it to AddActor. The last two functions work
 * on shapes the scene already holds: one steps the spawn points from a copied list, the other
 * scans the paths for the closest one whose name starts with a given prefix.
 */
#include "Game/shapes/shapeactortypes.h"

#include "Game/scene/actorfactory.h"
#include "Game/scene/scene.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"

#include <cctype>
#include <cstring>
#include <new>
#include <vector>

void InstallShapeActorTypes(ActorFactory& factory) {
    // These makers use the non-throwing new, so a failed allocation of the shape yields null,
    // which whoever asks for the actor has to expect. The scene's typed makers below use plain
    // new, which throws instead.
    factory.InstallActorType(kActorVirtualObject,
                             []() -> Actor* { return new (std::nothrow) EVirtualObject(); });
    factory.InstallActorType(kActorPath, []() -> Actor* { return new (std::nothrow) EPath(); });
    factory.InstallActorType(kActorStreet, []() -> Actor* { return new (std::nothrow) EStreet(); });
    factory.InstallActorType(kActorAmbientPolygon,
                             []() -> Actor* { return new (std::nothrow) EAmbientPolygon(); });
    factory.InstallActorType(kActorTrigger, []() -> Actor* { return new (std::nothrow) ETrigger(); });
    factory.InstallActorType(kActorSpawnPoint, []() -> Actor* { return new (std::nothrow) ESpawnPoint(); });
    factory.InstallActorType(kActorWaitingPoint,
                             []() -> Actor* { return new (std::nothrow) EWaitingPoint(); });
    factory.InstallActorType(kActorStoppingPoint,
                             []() -> Actor* { return new (std::nothrow) EStoppingPoint(); });
    factory.InstallActorType(kActorStartEntryPoint,
                             []() -> Actor* { return new (std::nothrow) EStartEntryPoint(); });
}

// The scene's typed makers of the map's shapes: a new shape with its defaults, added
// with an automatic identifier.

EAmbientPolygon* EScene::CreateAmbientPolygon() {
    // The cast is unchecked; it relies on AddActor handing back the same actor it was given. The
    // other typed makers rest on the same rule.
    return static_cast<EAmbientPolygon*>(AddActor(new EAmbientPolygon(), false));
}

EStoppingPoint* EScene::CreateStoppingPoint() {
    return static_cast<EStoppingPoint*>(AddActor(new EStoppingPoint(), false));
}

EVirtualObject* EScene::CreateVirtualObject() {
    return static_cast<EVirtualObject*>(AddActor(new EVirtualObject(), false));
}

ETrigger* EScene::CreateTrigger() {
    return static_cast<ETrigger*>(AddActor(new ETrigger(), false));
}

EPath* EScene::CreatePath() {
    return static_cast<EPath*>(AddActor(new EPath(), false));
}

EStreet* EScene::CreateStreet() {
    return static_cast<EStreet*>(AddActor(new EStreet(), false));
}

ESpawnPoint* EScene::CreateSpawnPoint() {
    return static_cast<ESpawnPoint*>(AddActor(new ESpawnPoint(), false));
}

EWaitingPoint* EScene::CreateWaitingPoint() {
    return static_cast<EWaitingPoint*>(AddActor(new EWaitingPoint(), false));
}

EStartEntryPoint* EScene::CreateStartEntryPoint() {
    return static_cast<EStartEntryPoint*>(AddActor(new EStartEntryPoint(), false));
}

void EScene::UpdateSpawnPoints() {
    // Spawning adds actors; the walk holds the map's nodes while it runs.
    std::vector<ESpawnPoint*> points;
    for (auto* n = mSpawnPoints.First(); n; n = mSpawnPoints.Next(n))
        points.push_back(static_cast<ESpawnPoint*>(n->GetValue()));
    // A point added during this loop is not in the copy and gets its first update on the next
    // call. The copy holds plain pointers, so no listed point may be deleted while the loop runs.
    for (ESpawnPoint* p : points) p->Update();
}

// Compares names without regard to case and returns null for a null prefix or when no name
// matches. An empty prefix has length 0 and so matches each path.
EPath* EScene::FindNearestPathByPrefix(const char* prefix, const VisVector_cl& point) {
    if (!prefix) return nullptr;
    const size_t length = std::strlen(prefix);
    EPath* best = nullptr;
    float bestDistance = 0.0f;
    for (auto* n = mPaths.First(); n; n = mPaths.Next(n)) {
        auto* path = dynamic_cast<EPath*>(n->GetValue());
        if (!path) continue;
        const BLString& name = path->GetNarrowName();
        // Names shorter than the prefix are dropped first, so the loop below never reads past the
        // end of a name. With the prefix "road", "Roa" is skipped here and "Roadway" is compared
        // over four characters.
        if (std::strlen(name.GetText()) < length) continue;
        bool match = true;
        // The casts to unsigned char are needed because tolower is undefined for the negative
        // values a plain char can hold.
        for (size_t i = 0; i < length && match; ++i)
            match = std::tolower(static_cast<unsigned char>(name.GetText()[i])) ==
                    std::tolower(static_cast<unsigned char>(prefix[i]));
        if (!match) continue;
        VisVector_cl direction;
        int node = -1;
        const float d = path->FindNearestPoint(point, EPath::kNodeSet, direction, node);
        // Testing best first lets the first match in whatever its distance. On a tie the earlier
        // path stays: distances 12, 7 and 7 give the second path.
        if (best && d >= bestDistance) continue;
        best = path;
        bestDistance = d;
    }
    return best;
}
