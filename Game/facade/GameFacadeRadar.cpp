// The radar's map picture: the picture file beside a map (or one a mission names).

#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "re_dodeziz/filesystem.h"

bool Game::SetRadarMapTexture(const BLWString& fileName) {
    std::u16string name(fileName.View());
    // The extension is what follows the last dot of the file part; the device and the
    // folders may hold dots of their own.
    const size_t part = name.find_last_of(u"/\\:");
    const size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos && (part == std::u16string::npos || dot > part)) name.resize(dot);
    name += u".dds";
    const BLWString picture{std::u16string_view(name)};
    if (!BLFileSystem::Exists(picture)) return false;
    GetGameDisplay()->SetRadarMapTexture(picture);
    return true;
}
