#pragma once
// The map's terrain. For now only what the scene hands it and asks of it: the height
// field, the floor file name and the counts of used 2048-unit tiles along x and y; no
// tiles are built or drawn. The map-elements work completes the class.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

class ETerrain {
public:
    // Keeps a copy of the width x height samples.
    void SetHeights(const uint16_t* samples, int width, int height);
    const std::vector<uint16_t>& GetHeights() const { return mHeights; }
    int GetHeightWidth() const { return mWidth; }
    int GetHeightHeight() const { return mHeight; }

    void LoadFloor(const BLString& fileName) { mFloorFile = fileName; }
    const BLString& GetFloorFile() const { return mFloorFile; }

    void GetUsedTileCounts(int& nx, int& ny) const {
        nx = mTilesX;
        ny = mTilesY;
    }
    void SetUsedTileCounts(int nx, int ny) {
        mTilesX = nx;
        mTilesY = ny;
    }
    // The terrain's materials take the scene's specular settings (nothing drawn yet).
    void UpdateMaterials() {}

private:
    std::vector<uint16_t> mHeights;
    int mWidth = 0;
    int mHeight = 0;
    BLString mFloorFile;
    int mTilesX = 0;
    int mTilesY = 0;
};
