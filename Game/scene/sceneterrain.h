#pragma once
// What the scene asks of the ground it owns: the floor file, the specular settings, the
// surface built from its height grid and the count of tiles the map outline rests on. The
// world's terrain implements it and installs its maker at start-up; until then a scene
// has no terrain, which every caller already allows.

#include <cstdint>
#include <memory>

class BLString;

class ESceneTerrain {
public:
    using Maker = std::unique_ptr<ESceneTerrain> (*)();
    static void SetMaker(Maker maker) { s_maker = maker; }
    // A new terrain of the installed kind, or none.
    static std::unique_ptr<ESceneTerrain> Make() { return s_maker ? s_maker() : nullptr; }

    virtual ~ESceneTerrain() = default;
    virtual bool LoadFloor(const BLString& fileName) = 0;
    virtual void UpdateMaterials() = 0;
    // From the height grid (null: flat), whole or for the cells x0..x1, y0..y1.
    virtual void BuildSurface(const uint16_t* heights, int width, int height) = 0;
    virtual void BuildSurfaceIn(const uint16_t* heights, int width, int height, int x0, int y0, int x1,
                                int y1) = 0;
    // The tiles along x (row 8) and along y (column 8).
    virtual void CountCentreTiles(int& rowCount, int& columnCount) const = 0;

private:
    inline static Maker s_maker = nullptr;
};
