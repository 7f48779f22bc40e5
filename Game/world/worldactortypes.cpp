/*
 * Ties the world's actor classes to the actor factory and gives the scene its typed ways to add
 * and remove them. The factory makes an actor from its type number alone, while the scene's makers
 * construct a known class and hand it to AddActor at once.
 */
#include "Game/world/worldactortypes.h"

#include "Game/scene/actorfactory.h"
#include "Game/scene/scene.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"
#include "re_dodeziz/console/console.h"

#include <new>

// The nothrow new makes a creator return null when memory runs out, where the scene's makers below
// throw. Each number must stay with its class, since callers get only an Actor pointer back.
void InstallWorldActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorDetailPolygon,
                             []() -> Actor* { return new (std::nothrow) EDetailPolygon(); });
    factory.InstallActorType(kActorDecal, []() -> Actor* { return new (std::nothrow) EDecal(); });
    factory.InstallActorType(kActorForceField, []() -> Actor* { return new (std::nothrow) EForceField(); });
    factory.InstallActorType(kActorForceVolume, []() -> Actor* { return new (std::nothrow) EForceVolume(); });
    factory.InstallActorType(kActorBridgeInstallPoint,
                             []() -> Actor* { return new (std::nothrow) EBridgeInstallPoint(); });
    factory.InstallActorType(kActorLiquid, []() -> Actor* { return new (std::nothrow) ELiquid(); });
}

// The scene's typed makers of the world's parts: a new part with its defaults, added
// with an automatic identifier.

EDecal* EScene::CreateDecal() {
    // The cast is unchecked and relies on AddActor returning the actor it was given.
    return static_cast<EDecal*>(AddActor(new EDecal(), false));
}

// Copies the original's settings through the copy constructor, yet joins the scene as an actor of
// its own.
EDecal* EScene::CreateDecal(const EDecal& original) {
    return static_cast<EDecal*>(AddActor(new EDecal(original), false));
}

ELiquid* EScene::CreateLiquid() {
    return static_cast<ELiquid*>(AddActor(new ELiquid(), false));
}

EDetailPolygon* EScene::CreateDetailPolygon() {
    return static_cast<EDetailPolygon*>(AddActor(new EDetailPolygon(), false));
}

EBridgeInstallPoint* EScene::CreateBridgeInstallPoint() {
    return static_cast<EBridgeInstallPoint*>(AddActor(new EBridgeInstallPoint(), false));
}

EForceVolume* EScene::CreateForceVolume() {
    return static_cast<EForceVolume*>(AddActor(new EForceVolume(), false));
}

EForceField* EScene::AddForceField(const VisVector_cl& position) {
    // Logged on every call, and the field is still made and added afterwards.
    ConPrintAndLog("!EScene::AddForceField aufgerufen, aber ForceFields nicht unterst\xfctzt!");
    return static_cast<EForceField*>(AddActor(new EForceField(position, 100.0f, 100.0f), false));
}

void EScene::RemoveLiquid(ELiquid* liquid) {
    // Hidden while the pointer is still good, as the liquid is not touched after RemoveActor. Null
    // skips only this step and is still passed on.
    if (liquid) liquid->SetVisible(false);
    RemoveActor(liquid);
}

void EScene::RemoveDetailPolygon(EDetailPolygon* polygon) {
    if (polygon) polygon->SetVisible(false);
    RemoveActor(polygon);
}
