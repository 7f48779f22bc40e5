#pragma once
// The free-play towns ("Maps/2012_fp1.q4m" and the five others): each a grid of three by
// three car streets with sidewalks forming four by four blocks, a house in most blocks, a
// fire station by the west entry, two tall buildings, trees, street furniture, lamps and
// parked cars; traffic paths on the streets, walking paths around the blocks, spawn
// points for civilians and civil cars, the entry, exit and air-entry points, the start
// camera, noon and clear weather. The first town is that alone; the others give some of
// their outer blocks to districts of their own (a harbour with quays and bridges, a
// railway with level crossings, forest and fields, a shopping street with a square, an
// industrial estate). One layout feeds a map, its floor picture and its radar picture.

#include "tools/mediagen/formats.h"

#include <cstdint>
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
    uint32_t flags = 0;    // object flags it carries from the start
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

// A named area of the map that becomes a virtual object, a trigger or a part of the floor.
struct TownArea {
    std::string name;
    TownRect rect;
    std::string terrain = {}; // the virtual object's terrain type (empty: "Freely accessible")
    float base = 0;           // its outline's height over the ground (below it when negative)
    float height = 0;         // its height (0: a virtual object's own)
};

// What sets one free-play map apart: its number (1-6), the stem of its file names and the
// districts it has beside the street grid every map shares.
struct TownPlan {
    int number;
    std::string stem;
    bool harbour;  // the northern row of blocks: quays either side of water, a bridge per street
    bool railway;  // the southern row: a line from edge to edge, a level crossing per street,
                   // small houses north of it, woods and fields south of it
    bool shopping; // the southern row's middle: a square, a shop and a bank
    std::vector<int> woods, works; // whole blocks of forest; of the industrial estate
    int landing = -1;              // the block left open as the helicopters' landing place (-1: the
                                   // railway's fields are open enough)
};

// The six maps the free-play menus start, in map-number order.
const std::vector<TownPlan>& TownPlans();

// A stop on a street where civil traffic halts: a bus stop or a taxi stand at (x, y) by the
// kerb, the vehicles halting on the lane 250 away from `side` (radians from +x), their
// passengers waiting 250 towards it; the path is the way of the vehicles serving it.
struct TownStop {
    bool taxi;
    float x, y, side;
    std::string path;
};

// Where units come onto the map or leave it (kind 0 an entry, 1 an exit; category 0 on
// the ground, 2 in the air), for the vehicle types listed (500: any vehicle): an entry's
// units drive on along the direction by the distance. A base's exit is where its
// vehicles bring their people and leave the game.
struct TownGate {
    int kind, category;
    std::vector<int> types;
    float x, y, dirX, dirY, distance;
};

// A place where the bridge layer lays its bridge over the water: the gap's box (its local x
// along the bridge, the heading in radians from +x), the bridge itself 400 to the box's
// local +y side, where the bridge layer stands.
struct TownCrossing {
    std::string name;
    float x, y, halfLength, halfWidth, heading;
};

// A landing stage where the boat transporter puts its boat on the water and takes it back:
// its centre on the water's edge, its direction out over the water and the radius that
// reaches the transporter backed up to it on the land and the boat on the water.
struct TownLandingStage {
    std::string name;
    float x, y, dirX, dirY, radius;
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
    int number = 1;
    std::string stem = "2012_fp1";
    std::vector<float> streets;    // centre lines, the same on both axes
    std::vector<TownRect> blocks;  // the land between the sidewalks
    TownRect yard;                 // the fire station's paved yard
    std::vector<TownHouse> houses; // the fire station last; the hospital and the police
                                   // station named "hospital" and "policestation"
    std::vector<TownPlacement> trees, props, lamps, cars, people;
    // The traffic accidents' hidden sets n = 1 to 3: the accident car "ccar<n>" with its
    // trapped driver "ccarp<n>" (the car's enclosed person) and a second car "ccard<n>";
    // on a harbour map also set 4, a car gone off the quay into the water with its driver.
    std::vector<TownPlacement> accident;
    std::vector<TownPath> paths;
    std::vector<TownSpawner> spawners;
    // The districts: water, the paved quays beside it, the railway's bed, fields, woods,
    // the square's and the estate's paving (the floor paints them); the named areas and
    // triggers they bring.
    std::vector<TownRect> water, quays, rails, fields, woods, plazas, works;
    // The open ground where a helicopter can land: the fields, else a paved pad with its
    // mark on a block of its own.
    std::vector<TownRect> landings;
    std::vector<TownArea> areas, triggers;
    std::vector<TownStop> stops;
    // Where fleeing culprits stop a few seconds on their escape paths ("Gangster stop").
    std::vector<std::pair<float, float>> gangsterStops;
    std::vector<TownGate> gates;
    std::vector<TownCrossing> crossings;
    std::vector<TownLandingStage> landingStages;
    float entryX, entryY, exitX, exitY, airX, airY;
    float cameraX, cameraY, cameraZ, cameraYaw, cameraPitch;

    // Whether the point lies on a car street (kerbs included).
    bool OnStreet(float x, float y) const;
};

// The layout of a map by its number, 1-6 (the same every run).
const TownLayout& Town(int number = 1);

// For every map: the map file "Maps/<stem>.q4m" through the scene's own writer, its floor
// file "Maps/<stem>.eft" through the terrain's floor writer, its radar picture
// "Maps/<stem>.dds" and its loading pictures; first the props only the districts use.
// Needs "mod:" on the output folder with the prototypes, models and "Specs/terrain.xml"
// already written.
bool WriteTown(MediaOut& out);

// The map's loading pictures below the media folder for a map number (made by
// WriteTown; the layouts may name them before), and those of every map it writes.
std::vector<std::string> TownLoadingPictures(int mapNumber);
std::vector<std::string> TownLoadingPictures();

// A menu's picture of a map below the media folder, drawn from its radar picture: the
// free-play menu's town buttons (maps 1-4; looks 0 normal, 1 over, 2 down, 3 disabled)
// and the server list's thumbnail (every map, look 0).
struct TownMenuPicture {
    std::string file;
    int width, height, look;
};
std::vector<TownMenuPicture> TownMenuPictures(int mapNumber);
// Those of every map, by file name (the layouts may name them before they are made).
std::vector<std::string> TownMenuPictureNames();

// A floor picture (as DrawTownFloor draws it) through the terrain's own import and save
// as the floor file below the media folder; needs "mod:" on the output folder.
bool TownWriteFloor(MediaOut& out, const Image& floor, const std::string& floorFile);

// The floor picture of the whole town: 2048 x 2048 pixels (four world units each) over
// the square of +-4096, the top row at the north edge.
Image DrawTownFloor(const TownLayout& town);
// The radar picture: the streets' radar picture (DrawFloorRadar of the floor) with the
// houses' footprints on it.
constexpr int kRadarSide = 512;
Image DrawTownRadar(const TownLayout& town, Image streets);
// The floor picture made smaller, without houses; a footprint drawn on it as a roof.
Image DrawFloorRadar(const Image& floor);
void DrawRadarRoof(Image& radar, const TownRect& footprint, bool station);
// The streets' radar picture of a town's floor file ("mod:Maps/2012_fp1.eft"), kept once
// the town is written, for the maps laid on that floor; null before or for another file.
const Image* FloorRadar(const std::string& floorFile);
// The map's loading pictures (1024 x 768): 0 the whole town, 1-4 its quarters, from the
// floor and the town's radar picture (DrawTownRadar).
Image DrawTownLoading(const Image& floor, const Image& radar, int view);
// A menu picture of the size: the whole radar picture in the middle, in one of the looks.
Image DrawTownMenuPicture(const Image& radar, int width, int height, int look);

} // namespace mediagen
