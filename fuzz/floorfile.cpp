// Floor files: any bytes load or are refused without a crash; every tile the table
// accepts lies wholly inside the file, and reading the visible tiles stays inside it.
// fuzz-link: q4_all
#include "fuzz/fuzz.h"

#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "Game/world/terrain.h"

#include <cstdlib>
#include <cstring>

namespace {

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = (unsigned char)(v >> (8 * i));
}

// A floor with the given tiles, each with a recognisable pattern.
std::vector<unsigned char> Floor(std::initializer_list<int> tiles) {
    std::vector<unsigned char> b(size_t(ETerrainTiles::kHeaderBytes) +
                                 tiles.size() * ETerrainTiles::kTileBytes);
    Put32(b, 0, uint32_t(ETerrainTiles::kFloorMagic));
    size_t at = ETerrainTiles::kHeaderBytes;
    for (int t : tiles) {
        Put32(b, 4 + size_t(t) * 4, uint32_t(at));
        std::memset(&b[at], t, ETerrainTiles::kTileBytes);
        at += ETerrainTiles::kTileBytes;
    }
    return b;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    std::vector<unsigned char> tableOnly(ETerrainTiles::kHeaderBytes, 0);
    Put32(tableOnly, 0, 512);
    Put32(tableOnly, 4 + 136 * 4, 1028);
    return {{"two_tiles.eft", Floor({136, 137})}, {"table_only.eft", tableOnly}, {"empty.eft", {}}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ETerrain* terrain = nullptr;
    if (!terrain) {
        q4fuzz::MountTemp();
        terrain = new ETerrain(ETerrainTiles::NoThread{});
    }
    q4fuzz::WriteTemp("fuzz.eft", data, size);
    ETerrainTiles& tiles = terrain->GetTiles();
    if (!terrain->LoadFloor(BLString("base:fuzz.eft"))) {
        if (tiles.HasFloorFile()) std::abort();
        return 0;
    }
    for (int i = 0; i < ETerrainTiles::kTileCount; ++i) {
        const uint32_t o = tiles.GetOffset(i);
        if (o != 0 &&
            (o < uint32_t(ETerrainTiles::kHeaderBytes) || uint64_t(o) + ETerrainTiles::kTileBytes > size))
            std::abort();
    }
    // Read what a camera over the whole map would ask for.
    EPlaneVolume all;
    terrain->UpdateVisibility(all);
    terrain->LoadVisibleTilesNow();
    return 0;
}
