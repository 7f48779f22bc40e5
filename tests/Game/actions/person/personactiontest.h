#pragma once
// Persons doing things in a test scene: a running game and mission, persons of a role
// with box entities the traces hit (filed in the scene grid), the animations the person
// actions play named on their prototypes, the sounds asked for, and one step of an
// object's list at the game's step length.

#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <memory>
#include <string>
#include <vector>

namespace personactiontest {

class PersonActionTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        SetRunningMission(nullptr);
        VehicleTest::TearDown();
    }
    // Loading a prototype's animations (there are no files here) leaves none: named here.
    static void NameAnimations(EGenericObject* o, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = name;
            o->mPrototype->mAnimations[BLString(name)] = std::move(info);
        }
    }
    EPerson* Person(int32_t id, int role, float x, float y, int32_t equipment = 0,
                    std::initializer_list<const char*> commands = {}) {
        EPerson* p = Add(Proto(role, commands), id);
        NameAnimations(p, {"pistoltarget", "pistolshoot", "standrifle", "kneelrifle", "kneelrifleidle",
                           "targetrifle", "shootrifle", "mg_lie01", "mg_shoot01", "throwgrenade01",
                           "throwgrenade02", "jump", "jump02", "wave"});
        p->mEntity = MakeEntity(VisVector_cl(-20, -20, -20), VisVector_cl(20, 20, 180));
        Place(p, x, y);
        p->mEquipment = equipment;
        p->mObjectFlags |= 0x100; // shootable
        return p;
    }
    void Place(EGenericObject* o, float x, float y, float z = 0.0f) {
        o->SetPosition(x, y, z);
        if (o->mEntity) o->mEntity->SetPosition(VisVector_cl(x, y, z));
        o->UpdateBounds();
        scene->get()->GetGrid().AddActor(o);
    }
    int32_t Step(EGenericObject* o) {
        const_cast<GameClock&>(game->GetClock()).Tick(0.0f, 20, 1.0f);
        return o->GetActionList()->Update();
    }
    static const char* Playing(const EPerson* p) { return p->mAnimationName.GetText(); }

    std::vector<std::string> sounds;
};

} // namespace personactiontest
