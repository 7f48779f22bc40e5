#pragma once
// The first free-play town ("Maps/2012_fp1.q4m"): a grid of three by three car streets
// with sidewalks forming four by four blocks, a house in most blocks, a fire station by
// the west entry, two tall buildings, trees, street furniture, lamps and parked cars;
// traffic paths on the streets, walking paths around the blocks, spawn points for
// civilians and civil cars, the entry, exit and air-entry points, the start camera, noon
// and clear weather. One layout feeds the map, its floor picture and its radar picture.

#include "tools/mediagen/formats.h"

#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

struct TownRect {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// An object placed from a prototype: its file below the media folder, where it stands
// and which way its front (+x of its model) looks, in radians from +x.
struct TownPlacement {
    std::string prototype;
    float x, y, heading;
    std::string name = {}; // the map's name for it (empty: unnamed)
};

struct TownHouse {
    TownPlacement place;
    TownRect footprint;
    float height;
};

// A named path (points in order; closed paths loop).
struct TownPath {
    std::string name;
    std::vector<std::pair<float, float>> points;
    bool loop;
};

struct TownSpawner {
    std::string name;                    // for messages (the points themselves stay unnamed)
    bool persons;                        // else vehicles
    std::vector<std::string> prototypes; // files below the media folder
    std::string path;                    // the path it sends what it makes along
    float x, y, interval, variation;
};

struct TownLayout {
    static constexpr float kExtent = 4000; // the outer boundary, +- on both axes
    static constexpr float kInner = 3700;  // the inner boundary
    static constexpr float kStreetHalfWidth = 200;
    static constexpr float kSidewalk = 150;
    static constexpr float kKerb = 16;
    // The height of the flat ground: the scene's default height sample (20000) at the
    // terrain's 0.064 units per step, on the terrain's base of -2062. Everything stands
    // on it.
    static constexpr float kGround = 20000 * 0.064f - 2062;
    std::vector<float> streets;    // centre lines, the same on both axes
    std::vector<TownRect> blocks;  // the land between the sidewalks
    TownRect yard;                 // the fire station's paved yard
    std::vector<TownHouse> houses; // the fire station last
    std::vector<TownPlacement> trees, props, lamps, cars, people;
    // The traffic accidents' hidden sets n = 1 to 3: the accident car "ccar<n>" with its
    // trapped driver "ccarp<n>" (the car's enclosed person) and a second car "ccard<n>".
    std::vector<TownPlacement> accident;
    std::vector<TownPath> paths;
    std::vector<TownSpawner> spawners;
    float entryX, entryY, exitX, exitY, airX, airY;
    float cameraX, cameraY, cameraZ, cameraYaw, cameraPitch;

    // Whether the point lies on a car street (kerbs included).
    bool OnStreet(float x, float y) const;
};

// The layout (the same every run).
const TownLayout& Town();

// The map file "Maps/2012_fp1.q4m" through the scene's own writer, its floor file
// "Maps/2012_fp1.eft" through the terrain's floor writer and its radar picture
// "Maps/2012_fp1.dds", and the same town as the 2014 edition's "Maps/2014_fp.q4m" (with
// "Maps/2014_fp.dds"). Needs "mod:" on the output folder with the prototypes, models
// and "Specs/terrain.xml" already written.
bool WriteTown(MediaOut& out);

// The map's loading pictures below the media folder for a map number (made by
// WriteTown; the layouts may name them before), and those of every map it writes.
std::vector<std::string> TownLoadingPictures(int mapNumber);
std::vector<std::string> TownLoadingPictures();

// The floor picture of the whole town: 2048 x 2048 pixels (four world units each) over
// the square of +-4096, the top row at the north edge.
Image DrawTownFloor(const TownLayout& town);
// The radar picture: the floor picture made smaller, with the houses' footprints.
Image DrawTownRadar(const TownLayout& town, const Image& floor);
// The map's loading pictures (1024 x 768): 0 the whole town, 1-4 its quarters.
Image DrawTownLoading(const TownLayout& town, const Image& floor, int view);

} // namespace mediagen
