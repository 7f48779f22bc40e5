// The scene's console commands: counts, wiping, the clock's hour, what an identifier is,
// camera moves to named locations, and quick saves (the liquids' factor is the liquids').

#include "Game/scene/SaveGame.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "platform/os/text.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

#include <cstdlib>
#include <string>

namespace {

// The save file of the argument, "<name>.qsg" ("test.qsg" without one) in the folder of
// the save games (the program's own folders are no place for the player's files).
std::u16string QuickSaveName(const BLCommand& command) {
    // The whole argument text is the name: "serto a" writes "a.qsg".
    const std::string name = command.HasArgs() ? command.GetArgs().GetText() : "test";
    std::u16string folder = GetSaveFolder();
    // A folder ending in a colon is neither created nor given a slash, so "x:" leads to
    // "x:test.qsg". The folder must not be empty, since back() needs a last character.
    if (folder.back() != u':') {
        BLFileSystem::CreateDirectory(BLWString(folder.c_str()));
        folder += u'/';
    }
    return folder + os::NarrowToWide(name + ".qsg");
}

bool SceneInfo(const BLCommand&) {
    EScene* scene = GetScene();
    if (!scene) return false;
    ConPrint("GeneriObjects:%d persons:%d vehicles:%d houses:%d openhouses:%d",
             scene->mGameObjects.GetCount(), scene->mPersons.GetCount(), scene->mVehicles.GetCount(),
             scene->mHouses.GetCount(), scene->mOpenHouses.GetCount());
    return true;
}

bool WipeScene(const BLCommand&) {
    if (EScene* scene = GetScene()) scene->Clear();
    // Without a scene there is nothing to wipe, and that counts as success.
    return true;
}

bool SetTime(const BLCommand& command) {
    EScene* scene = GetScene();
    // atoi gives 0 for text that does not start with a number, so such an argument sets the hour
    // to 0.
    const int hour = std::atoi(command.GetArgs().GetText());
    if (!scene || hour < 0 || hour > 23) return false;
    const ETimeOfDay& now = scene->GetTimeOfDay();
    // Only the hour changes: 9 at 14:35:20 gives 9:35:20. The minutes and seconds are passed by
    // value, so replacing the stored time cannot disturb them.
    scene->SetTimeOfDay(hour, now.mMinutes, now.mSeconds);
    return true;
}

bool IdInfo(const BLCommand& command) {
    EScene* scene = GetScene();
    Actor* actor = scene ? scene->FindActor(std::atoi(command.GetArgs().GetText())) : nullptr;
    if (!actor) {
        ConPrint("?no such actor");
        return false;
    }
    const uint32_t type = actor->GetType();
    // An actor of an unknown type prints nothing here, yet the command still succeeds.
    if (EScene::IsKnownActorType(type)) ConPrint("%s", EScene::GetActorTypeName(type));
    switch (type) {
        case kActorObject:
        case kActorHouse:
        case kActorVehicle:
        case kActorPerson:
        case kActorOpenHouse: {
            // The local keeps the narrow copy alive until ConPrint has used its text.
            const BLString prototype = actor->GetPrototypeFile().ToNarrow();
            ConPrint("%i: %s (%s)", actor->GetID(), actor->GetNarrowName().GetText(), prototype.GetText());
            break;
        }
        default: break;
    }
    return true;
}

bool TransTo(const BLCommand& command) {
    EScene* scene = GetScene();
    if (!scene) return false;
    scene->StartNamedCameraMove(command.GetArgs().GetText(), 3.0f, true, false);
    // Success means only that a scene exists; the name is not checked here.
    return true;
}

bool SerTo(const BLCommand& command) {
    // SerFrom builds its path through the same function, so both commands meet at the same file
    // for the same argument.
    return SaveGame(QuickSaveName(command), u"");
}

bool SerFrom(const BLCommand& command) {
    return LoadSaveGame(QuickSaveName(command));
}

BLCommand sceneInfoCommand("sceneinfo", SceneInfo);
BLCommand wipeSceneCommand("wipescene", WipeScene);
BLCommand setTimeCommand("settime", SetTime);
BLCommand idInfoCommand("idinfo", IdInfo);
BLCommand transToCommand("transto", TransTo);
BLCommand serToCommand("serto", SerTo);
BLCommand serFromCommand("serfrom", SerFrom);

} // namespace

// Does nothing when run. A call from another file makes a linker take this object file out of a
// static library, and with it the command objects above, which no other file can name.
void EScene::LinkConsoleCommands() {}
