// The game's saved part of the running freeplay: the freeplay's whole block. A loaded
// freeplay is set up on the save's map first, as a new game would be, and then reads the
// block over that set-up.
#include "Game/freeplay/EFreeplay.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

bool Game::SerializeModeTo(EArchive& archive) {
    if (!mFreeplayRunning) return true;
    EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay && freeplay->SerializeTo(archive);
}

bool Game::SerializeModeFrom(EArchive& archive) {
    if (!mFreeplayRunning) return true;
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
