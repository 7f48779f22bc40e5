#pragma once
// Built media as a game finds them: "base:" and "mod:" both at the folder; for fixtures that
// load models, the engine reads them from that folder with the game's entity classes known.
#include "Game/BaseGameEntity.h"
#include "Game/physics/PhysXEntity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vtypes.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/support/entitytypes.h"

#include <filesystem>

inline void MountMediaDevices(const std::filesystem::path& media) {
    const BLWString root((media.string() + "/").c_str());
    BLFileSystem::AddDevice(u"base", root);
    BLFileSystem::AddDevice(u"mod", root);
    os::InvalidatePathCache();
}

inline void MountMediaForModels(const std::filesystem::path& media, ScopedEntityTypes& types) {
    MountMediaDevices(media);
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    types.Register(SwPhysXEntity::classSwPhysXEntity);
    Vision::File.GetDiskManager().AddDataDirectory(media.string());
}
