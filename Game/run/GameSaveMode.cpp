// The game's saved part of the running freeplay or campaign mission. A loaded freeplay
// is set up on the save's map first, as a new game would be, and then reads its block over
// that set-up. A campaign game keeps its mission as its index, which the mission factory
// makes again on load, then the mission's own form and a closing mark that shows a block
// read with the wrong length.
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"

namespace {

constexpr uint32_t kMissionBlockEnd = 0x314E534Du;

} // namespace

bool Game::SerializeMissionTo(EArchive& archive) {
    // An older body has no place for the mission, as its reader expects.
    if (archive.GetVersion() < EScene::kMissionBlockVersion) return true;
    EMission* mission = GetRunningMission();
    archive.Write(mission != nullptr);
    if (!mission) return true;
    archive.Write(int32_t(mission->GetMissionIndex()));
    if (!mission->SerializeTo(archive)) return false;
    archive.Write(kMissionBlockEnd);
    return !archive.HasWriteFailed();
}

bool Game::SerializeMissionFrom(EArchive& archive) {
    // Saves from before the mission block load as they always did: without a mission.
    if (archive.GetVersion() < EScene::kMissionBlockVersion) return true;
    bool present = false;
    if (!archive.Read(present)) {
        ConPrintAndLog("Save game's mission block is missing");
        return false;
    }
    if (!present) return true;
    int32_t index = -1;
    if (!archive.Read(index)) {
        ConPrintAndLog("Save game's mission block is cut short");
        return false;
    }
    if (!IsKnownMissionIndex(index)) {
        ConPrintAndLog("Save game holds the unknown mission %d", int(index));
        return false;
    }
    LoadMission(index);
    EMission* mission = GetRunningMission();
    uint32_t end = 0;
    const bool read = mission && mission->SerializeFrom(archive) && !archive.IsDamaged() &&
                      mission->GetMissionIndex() == index && archive.Read(end) && end == kMissionBlockEnd;
    if (!read) {
        ConPrintAndLog("Save game's mission %d is damaged", int(index));
        // The half-read mission goes: nothing may run on its partial state.
        if (mission) {
            mission->Shutdown();
            delete mission;
        }
        SetRunningMission(nullptr);
        mOwnMission = nullptr;
        return false;
    }
    mission->OnSaveLoaded();
    return true;
}

bool Game::SerializeModeTo(EArchive& archive) {
    if (!mFreeplayRunning) return SerializeMissionTo(archive);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->SerializeTo(archive);
}

bool Game::SerializeModeFrom(EArchive& archive) {
    if (!mFreeplayRunning) return SerializeMissionFrom(archive);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    if (!freeplay) {
        freeplay = new EFreeplay(); // the game's mission from now on
        mOwnMission = freeplay;
    }
    // The name the game started the map with, else the file of the saved map number.
    BLWString map{std::u16string_view(mMapName)};
    if (map.IsEmpty() || EFreeplay::GetMapNumber(map) != mFreeplayMap)
        map = EFreeplay::GetMapFile(mFreeplayMap);
    if (map.IsEmpty()) map = BLWString(std::u16string_view(mMapName));
    // The world is being read: the set-up leaves the saved clock as it is.
    EScene* scene = GetScene();
    const bool wasReading = scene && scene->mReadingMap;
    if (scene) scene->mReadingMap = true;
    freeplay->StartSession(mFreeplayMode, map);
    if (scene) scene->mReadingMap = wasReading;
    return freeplay->SerializeFrom(archive);
}
