#include "tools/mediagen/town.h"
#include "tools/mediagen/getaway.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/camera.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/terrain.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/os/files.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tools/mediagen/fe179.h"
#include "tools/mediagen/fe180.h"
#include "tools/mediagen/fe181.h"
#include "tools/mediagen/fe182.h"
#include "tools/mediagen/m170.h"
#include "tools/mediagen/maps170.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pers167.h"
#include "tools/mediagen/px183.h"
#include "tools/mediagen/towndistricts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace mediagen {
namespace {

constexpr float kTownPi = 3.14159265f;

const char* const kTownCivilians[] = {
    "Prototypes/Persons/Civil/civilman01_white.q4p",    "Prototypes/Persons/Civil/civilman01_red.q4p",
    "Prototypes/Persons/Civil/civilwoman03_blue.q4p",   "Prototypes/Persons/Civil/civilwoman06_red.q4p",
    "Prototypes/Persons/Civil/civilmother01_green.q4p", "Prototypes/Persons/Civil/civildeliveryman.q4p",
};
// The walker who looks like a gangster (a civilian still).
constexpr const char* kTownRoughWalker = "Prototypes/Persons/Civil/gangster02.q4p";
const char* const kTownCars[] = {
    "Prototypes/Vehicles/Civil/civilcar01.q4p",
    "Prototypes/Vehicles/Civil/civilcar02.q4p",
    "Prototypes/Vehicles/Civil/civilcar03.q4p",
};

TownLayout MakeTown(const TownPlan& plan) {
    TownLayout t;
    t.number = plan.number;
    t.stem = plan.stem;
    // The blocks the map's districts take keep no house, parked car or corner trees.
    const std::set<int> districts = TownDistrictBlocks(plan);
    t.streets = {-2000, 0, 2000};
    const float edge = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk;
    // The land between the sidewalks; the outer blocks reach to 150 inside the inner boundary.
    const float cuts[] = {-TownLayout::kInner + 150 - edge, -2000, 0, 2000, TownLayout::kInner - 150 + edge};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            t.blocks.push_back(
                {cuts[col] + edge, cuts[row] + edge, cuts[col + 1] - edge, cuts[row + 1] - edge});

    const std::vector<HouseKind> kinds = HouseKinds();
    const HouseKind& station = kinds.back();
    // Block 8 (west column, just north of the middle street) holds the fire station, its
    // bays towards the street at x = -2000 with the paved yard in front.
    const int stationBlock = 8;
    // Which house goes where: plain houses by turns (each map starting with another), the
    // two tall ones in the middle.
    const int towerBlocks[] = {5, 10};
    // The hospital (block 11, east of the middle, north of the middle street) and the police
    // station (block 9, across the street from the fire station) stand where a plain house
    // would, which keeps every other house, car and tree of the first town in its place.
    const HouseKind hospital{kTownHospital, kTownHospitalSize[0], kTownHospitalSize[1], kTownHospitalSize[2]};
    const HouseKind police{kTownPoliceStation, kTownPoliceStationSize[0], kTownPoliceStationSize[1],
                           kTownPoliceStationSize[2]};
    int plain = 0;
    // The turns of the parked cars' places and models.
    size_t parked = 0;
    for (int b = 0; b < 16; ++b) {
        const TownRect& r = t.blocks[size_t(b)];
        const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
        // The helicopters' landing place keeps no house, parked car or corner trees; it takes
        // its house's and its car's turns, so that every other house and car stays as it was.
        if (b == plan.landing) {
            ++plain;
            parked += b % 2 == 1 && parked < 8;
            continue;
        }
        if (b == stationBlock || districts.count(b)) continue;
        // Off a shopping street, the shop and the bank take the plain house's place and its
        // turn (the block's number is even: no car's turn).
        if (!plan.shopping && b == kTownCornerShopsBlock) {
            ++plain;
            TownAddCornerShops(t, r);
            continue;
        }
        const HouseKind* kind = nullptr;
        if (b == towerBlocks[0])
            kind = &kinds[4];
        else if (b == towerBlocks[1])
            kind = &kinds[5];
        else
            kind = &kinds[size_t((plain++ + plan.number - 1) % 4)];
        // The door looks at a street along y beside the block: the west column's and the
        // third column's to the east, the others' to the west.
        const bool east = b % 4 == 0 || b % 4 == 2;
        const float heading = east ? 0 : kTownPi;
        // Plain houses stand a little off the middle, towards their door's street.
        const float offset = (kind == &kinds[4] || kind == &kinds[5]) ? 0 : (east ? 120.0f : -120.0f);
        const float x = cx + offset;
        const HouseKind* built = b == kTownHospitalBlock ? &hospital : b == kTownPoliceBlock ? &police : kind;
        const char* name = b == kTownHospitalBlock ? "hospital"
                           : b == kTownPoliceBlock ? "policestation"
                                                   : "";
        t.houses.push_back(
            {{built->prototype, x, cy, heading, name},
             {x - built->sizeX / 2, cy - built->sizeY / 2, x + built->sizeX / 2, cy + built->sizeY / 2},
             built->height});
        // A car parked beside every other house, along y.
        if (b % 2 == 1 && parked < 8) {
            const float carX = x - (east ? 1 : -1) * (kind->sizeX / 2 + 130);
            t.cars.push_back({kTownCars[parked++ % 3], carX, cy - 40, kTownPi / 2});
        }
    }
    // The car a rough-looking walker may steal: parked along the north edge of block 5,
    // beside the sidewalk where those walkers come by, its way off through the town along
    // the streets (the long way round, so that the police can give chase) to the east edge.
    {
        const TownRect& r = t.blocks[5];
        // West of the street lamp by the sidewalk at x = -1000 and of the passer-by who
        // stands east of it; its way begins on the street just ahead of it, so that it
        // pulls out across the sidewalk at once.
        t.cars.push_back({kTownCars[2], r.x0 + 250, r.y1 - 120, 0, "stolencar"});
        const float far = TownLayout::kExtent - 60;
        t.paths.push_back({"carthief_01",
                           {{r.x0 + 50, 0},
                            {r.x0 + 550, 0},
                            {2000, 0},
                            {2000, 2000},
                            {-2000, 2000},
                            {-2000, -2000},
                            {2000, -2000},
                            {far, -2000}},
                           false});
    }
    // A small flat in the south-western corner of block 6 (a plain house on every map), its
    // door west to the sidewalk: an open house where two people live, with the hidden
    // "house_person" marking where a hostage taker who walks in goes to. The widest plain
    // house still leaves the flat clear of it, and the trees keep off it.
    {
        const TownRect& r = t.blocks[6];
        const float x = r.x0 + 30 + kTownFlat.sizeX / 2, y = r.y0 + 60 + kTownFlat.sizeY / 2;
        t.houses.push_back({{kTownFlat.prototype, x, y, kTownPi, "hostages", kOpenHouseAccessible},
                            {x - kTownFlat.sizeX / 2, y - kTownFlat.sizeY / 2, x + kTownFlat.sizeX / 2,
                             y + kTownFlat.sizeY / 2},
                            kTownFlat.height});
        t.people.push_back({"Prototypes/Persons/Civil/civilwoman06_red.q4p", x - 60, y - 100, 0});
        // The door swings in against its northern post: the second resident keeps past the
        // opened door's edge, where a player looking in from the south still sees him.
        t.people.push_back({"Prototypes/Persons/Civil/civilman01_white.q4p", x + 10, y + 120, kTownPi});
        t.people.push_back({"Prototypes/Persons/Civil/civilman01_red.q4p", x - 20, y, 0, "house_person"});
        AddGetawayPath(t);
    }
    {
        const TownRect& r = t.blocks[stationBlock];
        const float x = r.x1 - 300 - station.sizeX / 2, y = (r.y0 + r.y1) / 2;
        t.houses.push_back(
            {{station.prototype, x, y, 0},
             {x - station.sizeX / 2, y - station.sizeY / 2, x + station.sizeX / 2, y + station.sizeY / 2},
             station.height});
        t.yard = {x + station.sizeX / 2, y - station.sizeY / 2 - 60, r.x1, y + station.sizeY / 2 + 60};
    }
    // A small house in the strip between the middle street and the tall house of block 10,
    // its door and window towards the street and the start camera, west of the electric box
    // on the sidewalk; a police negotiator may talk to those inside. At its window, the
    // hidden place of the window incident, looking out: below it, where the jump pad goes.
    {
        const TownRect& r = t.blocks[10];
        const float cx = (r.x0 + r.x1) / 2 - 150, cy = r.y0 + 80 + kTownWindowHouse.sizeX / 2;
        const float heading = -kTownPi / 2, c = std::cos(heading), s = std::sin(heading);
        const float halfX =
            std::fabs(c) * kTownWindowHouse.sizeX / 2 + std::fabs(s) * kTownWindowHouse.sizeY / 2;
        const float halfY =
            std::fabs(s) * kTownWindowHouse.sizeX / 2 + std::fabs(c) * kTownWindowHouse.sizeY / 2;
        constexpr uint32_t kNegotiable = 0x400; // usable with the megaphone
        t.houses.insert(t.houses.end() - 1, TownHouse{{kTownWindowHouse.prototype, cx, cy, heading, "",
                                                       kOpenHouseAccessible | kNegotiable},
                                                      {cx - halfX, cy - halfY, cx + halfX, cy + halfY},
                                                      kTownWindowHouse.height});
        const float px = kTownWindowPlace[0], py = kTownWindowPlace[1];
        t.people.push_back({"Prototypes/Persons/Civil/civilwoman03_blue.q4p", cx + c * px - s * py,
                            cy + s * px + c * py, heading, "person_suicide_window"});
    }
    // Up to three trees at the corners of each block, clear of its house.
    for (int b = 0; b < 16; ++b) {
        if (districts.count(b) || b == plan.landing) continue;
        const TownRect& r = t.blocks[size_t(b)];
        const float inset = 110;
        const float corners[4][2] = {{r.x0 + inset, r.y0 + inset},
                                     {r.x1 - inset, r.y0 + inset},
                                     {r.x0 + inset, r.y1 - inset},
                                     {r.x1 - inset, r.y1 - inset}};
        int planted = 0;
        for (int c = 0; c < 4 && planted < 3; ++c) {
            if ((c + b) % 4 == 3) continue;
            const float x = corners[c][0], y = corners[c][1];
            bool clear = !t.yard.Contains(x, y);
            for (const TownHouse& h : t.houses)
                if (x > h.footprint.x0 - 120 && x < h.footprint.x1 + 120 && y > h.footprint.y0 - 120 &&
                    y < h.footprint.y1 + 120)
                    clear = false;
            for (const TownPlacement& car : t.cars)
                if (std::fabs(car.x - x) < 200 && std::fabs(car.y - y) < 260) clear = false;
            if (!clear) continue;
            t.trees.push_back(
                {(b + c) % 3 ? "Prototypes/Objects/Trees/tree01.q4p" : "Prototypes/Objects/Trees/tree02.q4p",
                 x, y, float((b * 37 + c * 11) % 360) * kTownPi / 180});
            ++planted;
        }
    }
    // Street furniture on the sidewalks (their middle is 275 from a street's centre line).
    const float walk = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2;
    for (float s : t.streets) {
        for (float along : {-3000.0f, -1000.0f, 1000.0f, 3000.0f}) {
            const int k = int(t.props.size());
            const char* file = k % 3 == 0   ? "Prototypes/Objects/Misc/bench01.q4p"
                               : k % 3 == 1 ? "Prototypes/Objects/Misc/bin01.q4p"
                                            : "Prototypes/Objects/Misc/hydrant01.q4p";
            // Along the streets in x on their north side, along the streets in y on their east side.
            if (t.props.size() < 20) t.props.push_back({file, along + 300, s + walk, -kTownPi / 2});
            if (t.props.size() < 20) t.props.push_back({file, s + walk, along - 300, kTownPi});
        }
    }
    // Traffic lights at the middle crossing, a group of two phases (named "traffic_<group>_
    // <phase>_<seconds>" as the lights set themselves up), one light to a phase: the group
    // keeps one light for each phase and steps only that one, so a second light of a phase
    // would show its first colour all game. Each stands across the crossing from the lane it
    // holds, facing the cars that wait there: the busy street's on the north-east corner,
    // the east lane's on the north-west one; the control box they fail and are repaired at
    // ("trafficobj_<group>") on the sidewalk south of the crossing.
    // They stand by the kerb a little back from the corners, off the walkers' paths along
    // the sidewalks' middle and their turns at the corners.
    const float kerb = TownLayout::kStreetHalfWidth + 25, back = TownLayout::kStreetHalfWidth + 220;
    t.props.push_back(
        {"Prototypes/Objects/Misc/trafficlight01.q4p", kerb, -back, kTownPi / 2, "traffic_1_1_75"});
    t.props.push_back({"Prototypes/Objects/Misc/trafficlight01.q4p", -back, -kerb, 0, "traffic_1_2_50"});
    t.props.push_back(
        {"Prototypes/Objects/Misc/controlbox01.q4p", kerb, -back - 150, kTownPi, "trafficobj_1"});
    // Where each phase holds its cars at red (a light without its area never changes): the
    // street into the crossing from the south, where the busy street's cars come up, from
    // sidewalk to sidewalk so that none drives round it; for the other phase the lane into
    // it from the east, which no traffic of the town drives (the units come in from the
    // west and leave to the east). Each starts as its light sets it, the first phase green.
    // The busy street has the long green, in which its queue drives off however long it
    // grew; the other phase's green is its red, which at a car every twelve seconds holds
    // four of them or more: a traffic jam.
    {
        const float h = TownLayout::kStreetHalfWidth;
        t.areas.push_back({"traffic_1_1",
                           {-h - TownLayout::kSidewalk, h + 30, h + TownLayout::kSidewalk, h + 230},
                           "Road"});
        t.areas.push_back({"traffic_1_2", {h + 30, 10, h + 230, h - 10}, "TLRed"});
    }
    // The bombs a bomber may come for, hidden until then: on the middle street's north
    // sidewalk west of the centre and on the east sidewalk of the street through it, by the
    // kerb.
    t.props.push_back({"Prototypes/Objects/Misc/bomb01.q4p", -1500, kerb, 0, "bomb"});
    t.props.push_back({"Prototypes/Objects/Misc/bomb01.q4p", kerb, -1700, 0, "bomb"});
    // A few people about from the start, on the sidewalks of the middle blocks.
    for (int b : {5, 6, 9, 10}) {
        const TownRect& r = t.blocks[size_t(b)];
        const float m = TownLayout::kSidewalk / 2;
        t.people.push_back({kTownCivilians[size_t(b) % 6], (r.x0 + r.x1) / 2 + 200, r.y1 + m, kTownPi});
        t.people.push_back(
            {kTownCivilians[size_t(b + 3) % 6], r.x1 + m, (r.y0 + r.y1) / 2 - 250, kTownPi / 2});
    }
    // The incidents of suicides and dogs: a street dog on the sidewalk of block 9, the
    // walk to the "water" at the south-east edge of block 6 (two nodes, the last one's
    // direction is the jump's), and an escape path from the middle to the east edge.
    {
        const TownRect& r = t.blocks[9];
        t.people.push_back({"Prototypes/Persons/Animals/Dog 01.q4p", r.x1 + TownLayout::kSidewalk / 2,
                            (r.y0 + r.y1) / 2 + 150, kTownPi / 2});
        // The rabid pack's pattern, hidden until an outbreak lets its dogs loose beside the
        // sidewalk of block 10, where the passers-by walk (off their path, which it would
        // block).
        const TownRect& pack = t.blocks[10];
        t.people.push_back({"Prototypes/Persons/Animals/Dog 01.q4p", pack.x0 + 50, pack.y0 + 300, kTownPi / 2,
                            "hydrophobiadog1"});
    }
    // Lamps along the middle streets, their arm over the road.
    for (float along : {-3000.0f, -1000.0f, 1000.0f, 3000.0f})
        t.lamps.push_back({"Prototypes/Objects/Misc/streetlamp01.q4p", along, -walk, kTownPi / 2});
    for (float along : {-1000.0f, 1000.0f})
        t.lamps.push_back({"Prototypes/Objects/Misc/streetlamp01.q4p", -walk, along, 0});

    // Traffic: one path along every street from edge to edge (the lanes lie either side of
    // the centre line); walking paths around the blocks in the sidewalks' middle.
    const float far = TownLayout::kExtent - 60;
    for (size_t i = 0; i < t.streets.size(); ++i) {
        const float s = t.streets[i];
        // Named as the traffic jam looks for the paths whose cars may queue up.
        TownPath we{"traffic_car_we_" + std::to_string(i), {}, false},
            sn{"traffic_car_sn_" + std::to_string(i), {}, false};
        for (float a : {-far, -2000.0f, 0.0f, 2000.0f, far}) {
            we.points.push_back({a, s});
            sn.points.push_back({s, a});
        }
        t.paths.push_back(we);
        t.paths.push_back(sn);
    }
    for (int b = 0; b < 16; ++b) {
        const TownRect& r = t.blocks[size_t(b)];
        const float m = TownLayout::kSidewalk / 2;
        t.paths.push_back(
            {"walk_" + std::to_string(b),
             {{r.x0 - m, r.y0 - m}, {r.x1 + m, r.y0 - m}, {r.x1 + m, r.y1 + m}, {r.x0 - m, r.y1 + m}},
             true});
    }
    {
        const TownRect& r = t.blocks[6];
        const float m = TownLayout::kSidewalk / 2;
        t.paths.push_back({"drowning_01", {{r.x1 + m, r.y1 - 400}, {r.x1 + m, r.y1 + m}}, false});
        t.paths.push_back({"escapepath_01", {{0, 100}, {TownLayout::kExtent - 100, 100}}, false});
    }
    // Offenders: the escape paths thieves, rowdies, bombers and gunmen run off along;
    // whoever reaches the end has got away. A culprit joins the path where it passes
    // nearest to him, so each first runs round the sidewalks of two of the middle blocks,
    // where the passers-by walk, and then the long way round the outer sidewalks to an
    // edge: wherever he joins, a police car called at once has a minute to cut him off.
    // He stops for breath at the corners ("Gangster stop" points) as well.
    {
        const float side = TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2; // 275
        const float inner = 2000 - side, outer = 2000 + side;                        // 1725, 2275
        for (const float s : {1.0f, -1.0f}) {
            // The north one and, turned half round, the south one (no leg longer than those
            // the game splits on reading a map, so that the map reads back as written).
            TownPath flight{s > 0 ? "escapepath_north" : "escapepath_south", {}, false};
            for (const auto& [x, y] : {std::pair{0.0f, side},
                                       {-inner, side},
                                       {-inner, inner},
                                       {inner, inner},
                                       {inner, side},
                                       {outer, side},
                                       {outer, outer},
                                       {0.0f, outer},
                                       {-outer, outer},
                                       {-far, outer}})
                flight.points.push_back({s * x, s * y});
            t.paths.push_back(flight);
            for (const float corner : {inner, outer}) {
                t.gangsterStops.push_back({s * corner, s * corner});
                t.gangsterStops.push_back({-s * corner, s * corner});
            }
        }
    }
    // Civilians come out at four blocks around the middle, civil cars at two road ends.
    std::vector<std::string> civilians(std::begin(kTownCivilians), std::end(kTownCivilians));
    std::vector<std::string> cars(std::begin(kTownCars), std::end(kTownCars));
    for (int b : {5, 6, 9, 10}) {
        const TownRect& r = t.blocks[size_t(b)];
        t.spawners.push_back({"people_" + std::to_string(b), true, civilians, "walk_" + std::to_string(b),
                              r.x0 - TownLayout::kSidewalk / 2, (r.y0 + r.y1) / 2, 40, 15});
    }
    // Now and then a rough-looking walker comes out among them, on the sidewalks of block 5
    // by the sniper's first spot: the sniper's incident takes its gunman from those.
    {
        const TownRect& r = t.blocks[5];
        t.spawners.push_back({"people_rough",
                              true,
                              {kTownRoughWalker},
                              "walk_5",
                              r.x1 + TownLayout::kSidewalk / 2,
                              (r.y0 + r.y1) / 2,
                              150,
                              40});
    }
    t.spawners.push_back({"traffic_in_north", false, cars, "traffic_car_sn_0", -2000, -far, 25, 10});
    t.spawners.push_back({"traffic_in_south", false, cars, "traffic_car_we_2", -far, 2000, 25, 10});
    // The busy street: a car every twelve seconds up the street through the middle crossing
    // from the south edge, whose red holds a queue long enough for a traffic jam (south of
    // the crossing, clear of the flat and of the units' way in) and whose green lets it go.
    t.paths.push_back({"traffic_car_ns_1", {{0, far}, {0, 2000}, {0, 0}, {0, -2000}, {0, -far}}, false});
    t.spawners.push_back({"traffic_through_middle", false, cars, "traffic_car_ns_1", 0, far, 12, 1});

    // Units come in on the middle street from the west and leave to the east; aircraft at
    // the north-west corner.
    t.entryX = -TownLayout::kExtent + 100, t.entryY = -100;
    t.exitX = TownLayout::kExtent - 100, t.exitY = 100;
    t.airX = -TownLayout::kInner + 200, t.airY = TownLayout::kInner - 200;
    // The bases: every ground unit of the first town enters at the west, our first three
    // vehicles' task types also by name; on the other maps ambulances drive out of the
    // hospital and patrol cars out of the police station. The ambulances take their
    // patients back to the hospital, the police their prisoners to the station, the fire
    // engines go home to the fire station, and whatever else leaves at the east end. All
    // on the lane beside the door (the hospital's and the police station's on the streets'
    // northbound lanes, the fire station's on the southbound).
    {
        const TownRect& hospitalBlock = t.blocks[kTownHospitalBlock];
        const TownRect& policeBlock = t.blocks[kTownPoliceBlock];
        const TownRect& stationBlock = t.blocks[8];
        const float hospitalX = 2000 + 100, hospitalY = (hospitalBlock.y0 + hospitalBlock.y1) / 2;
        const float policeX = -2000 + 100, policeY = (policeBlock.y0 + policeBlock.y1) / 2;
        const float stationX = -2000 - 100, stationY = (stationBlock.y0 + stationBlock.y1) / 2;
        const std::vector<int> west =
            plan.number == 1 ? std::vector<int>{500, 4, 24, 17} : std::vector<int>{500, 4};
        t.gates.push_back({0, 0, west, t.entryX, t.entryY, 1, 0, 1200});
        if (plan.number != 1) {
            t.gates.push_back({0, 0, {24}, hospitalX, hospitalY - 300, 0, 1, 300});
            t.gates.push_back({0, 0, {17, 302}, policeX, policeY - 300, 0, 1, 300});
        }
        t.gates.push_back({1, 0, {500}, t.exitX, t.exitY, 1, 0, 600});
        t.gates.push_back({1, 0, {24}, hospitalX, hospitalY, 0, 1, 600});
        t.gates.push_back({1, 0, {17, 18, 302}, policeX, policeY, 0, 1, 600});
        t.gates.push_back({1, 0, {5, 6, 7, 8, 30, 200, 400}, stationX, stationY, 0, -1, 600});
        // Aircraft enter at the north-west corner and, going home, leave where they came in.
        t.gates.push_back({0, 2, {500}, t.airX, t.airY, 0.7071f, -0.7071f, 1500});
        t.gates.push_back({1, 2, {500}, t.airX, t.airY, 0.7071f, -0.7071f, 1500});
    }
    // The start camera above the crossing by the station, looking north (yaw 90) along
    // the town's west side.
    t.cameraX = -2600, t.cameraY = 400, t.cameraZ = TownLayout::kGround + 1800, t.cameraYaw = 90,
    t.cameraPitch = 50;
    // A traffic accident set on the east street south of the middle, far from the start
    // camera: the free-play accident events stage copies of it (the sources stay hidden).
    // Three sets, so that one staged accident leaves the others to the next, each on a
    // street without through traffic (a passing car keeps an accident from being staged): on
    // the east street south of the middle, on the south street west of the middle and on the
    // east street north of the middle.
    const struct {
        float x, y, heading, dx, dy;
    } sets[] = {{2100, -2600, kTownPi / 2, -200, 220},
                {-2600, -2100, 0, 220, 200},
                {2100, 2600, kTownPi / 2, -200, 220}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const auto& a = sets[i];
        t.accident.push_back({kTownCars[size_t(i) % 3], a.x, a.y, a.heading, "ccar" + n});
        t.accident.push_back({kTownCivilians[size_t(i) % 6], a.x, a.y, a.heading, "ccarp" + n});
        t.accident.push_back(
            {kTownCars[size_t(i + 1) % 3], a.x + a.dx, a.y + a.dy, a.heading + kTownPi + 0.4f, "ccard" + n});
    }
    TownAddDistricts(t, plan);
    return t;
}

BLWString TownW(const std::string& s) {
    return BLWString(s.c_str());
}

VisMatrix3x3_cl TownHeading(float heading) {
    VisMatrix3x3_cl m;
    const float c = std::cos(heading), s = std::sin(heading);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

bool TownFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// As the map reader does: the model loaded before the object joins the scene.
bool TownPlace(MediaOut& out, EScene& scene, const TownPlacement& p, std::vector<EGenericObject*>& placed) {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(TownW("mod:" + p.prototype));
    if (!prototype) return TownFail(out, "the town names a missing prototype " + p.prototype);
    EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
    if (!object) return TownFail(out, "no object of the prototype " + p.prototype);
    object->LoadModel(nullptr);
    object->SetPosition(p.x, p.y, TownLayout::kGround);
    // Objects that are not put on the floor keep their height as their offset.
    if (object->GetPlacementMode() == EGenericObject::kPlaceNone) object->mHeightOffset = TownLayout::kGround;
    object->SetRotation(TownHeading(p.heading));
    scene.AddActor(object, false);
    if (!p.name.empty()) object->SetName(TownW(p.name));
    if (p.flags) object->AddFlags(p.flags);
    placed.push_back(object);
    return true;
}

// The town's flat ground for the placement's rays, as the terrain's collision gives it in
// a game (metres in and out).
bool TownGroundRay(const VisVector_cl& start, const VisVector_cl& end, int32_t, VisVector_cl& point,
                   VisVector_cl& normal, float& distance) {
    const float ground = TownLayout::kGround / 50.0f;
    if ((start.z - ground) * (end.z - ground) > 0 || start.z == end.z) return false;
    const float t = (start.z - ground) / (start.z - end.z);
    point = start + (end - start) * t;
    point.z = ground;
    normal = VisVector_cl(0, 0, 1);
    distance = (point - start).GetLength();
    return true;
}

std::unique_ptr<EPolygon> TownSquare(float half) {
    auto polygon = std::make_unique<EPolygon>();
    polygon->AddPoint(-half, -half, TownLayout::kGround, false);
    polygon->AddPoint(half, -half, TownLayout::kGround, false);
    polygon->AddPoint(half, half, TownLayout::kGround, false);
    polygon->AddPoint(-half, half, TownLayout::kGround, false);
    polygon->SetClosed(true);
    return polygon;
}

bool TownFill(MediaOut& out, EScene& scene, const TownLayout& t) {
    scene.mFloorFile = BLString(("mod:Maps/" + t.stem + ".eft").c_str());
    scene.mMapOuterBoundaries = TownSquare(TownLayout::kExtent);
    scene.mMapInnerBoundaries = TownSquare(TownLayout::kInner);
    scene.mMapBoundsEnabled = true;
    // The voice grid covers the town in ten by ten cells (A-J, 1-10), so that every cell a
    // player names lies on the map.
    scene.mVoiceGridOrigin = VisVector_cl(-TownLayout::kExtent, -TownLayout::kExtent, TownLayout::kGround, 1);
    scene.mVoiceCellSize = 2 * TownLayout::kExtent / 10;
    scene.mVoiceGridWidth = scene.mVoiceGridHeight = 10;
    // The day's colours of the sky and the sun from the stock gradients.
    scene.mAmbientGradient = BLString("default.tga");
    scene.mSunGradient = BLString("default.tga");
    scene.mTimeOfDay = ETimeOfDay();
    scene.mTimeOfDay.mHours = 12;
    scene.mCameraStartPos = VisVector_cl(t.cameraX, t.cameraY, t.cameraZ, 1);
    scene.mCameraStartRot = VisVector_cl(t.cameraYaw, t.cameraPitch, 0, 1);
    // Named views a camera move can go to: the start and high over the middle of the town.
    scene.AddCameraLocation("town_start", scene.mCameraStartPos, scene.mCameraStartRot);
    scene.AddCameraLocation("town_above", VisVector_cl(0, -2600, TownLayout::kGround + 6500, 1),
                            VisVector_cl(90, 65, 0, 1));

    std::vector<EGenericObject*> placed;
    for (const TownHouse& h : t.houses)
        if (!TownPlace(out, scene, h.place, placed)) return false;
    for (const auto* list : {&t.trees, &t.props, &t.lamps, &t.cars, &t.people, &t.accident})
        for (const TownPlacement& p : *list)
            if (!TownPlace(out, scene, p, placed)) return false;
    if (!AddIncidentPlaces(out, scene, t, placed)) return false;
    if (!AddDisasterPlaces(out, scene, t, placed)) return false;
    if (!AddThreatPlaces(out, scene, t, placed)) return false;
    if (!AddSeasonalPlaces(out, scene, t, placed)) return false;
    if (!AddStormIncidentPlaces(out, scene, t, placed)) return false;
    // The accident car names its trapped driver (the copy the accident makes holds the
    // driver's copy; the hidden source needs no hold of its own).
    for (const TownPlacement& p : t.accident) {
        if (p.name.rfind("ccarp", 0) != 0) continue;
        const std::string car = "ccar" + p.name.substr(5);
        if (auto* vehicle = static_cast<EGenericObject*>(scene.FindVehicleByName(car.c_str())))
            if (scene.FindPersonByName(p.name.c_str())) {
                vehicle->mHasEnclosedPerson = true;
                vehicle->mEnclosedPersonName = TownW(p.name);
            }
    }
    // Then, as after a map read, the stored transforms (which make the fire points) and
    // the placement, and the route finder's registration.
    for (EGenericObject* object : placed) {
        const VisVector_cl position = object->mPosition;
        const VisMatrix3x3_cl rotation = object->mRotation;
        object->SetTransform(position, rotation);
    }
    SetPhysicsRaycast(&TownGroundRay);
    for (EGenericObject* object : placed) {
        object->UpdatePlacement();
        ERouteFinder::Get().AddObject(object);
    }
    SetPhysicsRaycast(nullptr);
    // The persons standing in an open house are inside it (the houses come first).
    for (EGenericObject* object : placed)
        if (EPerson* person = Actor::AsPerson(object))
            for (size_t i = 0; i < t.houses.size() && i < placed.size(); ++i)
                if (auto* house = dynamic_cast<EOpenHouse*>(placed[i]);
                    house && t.houses[i].footprint.Contains(person->mPosition.x, person->mPosition.y))
                    person->SetContainingHouse(house);

    // The car streets, edge to edge, as the route finder's street graph.
    const float far = TownLayout::kExtent;
    for (size_t i = 0; i < t.streets.size(); ++i)
        for (int axis = 0; axis < 2; ++axis) {
            EStreet* street = scene.CreateStreet();
            street->SetName(TownW((axis ? "street_sn_" : "street_we_") + std::to_string(i)));
            for (float a : {-far, -2000.0f, 0.0f, 2000.0f, far}) {
                EPolygonPoint* point =
                    axis ? street->mPoints.AddPoint(t.streets[i], a, TownLayout::kGround, false)
                         : street->mPoints.AddPoint(a, t.streets[i], TownLayout::kGround, false);
                // A unit on the street graph drives along the outline on its right, so the
                // outline is the right lane's middle, not the kerb: at the kerb a car grazes
                // every lamp and bollard on the sidewalk and never gets past.
                street->SetWidth(point, TownLayout::kStreetHalfWidth / 2, false);
            }
            street->mPoints.SetClosed(false);
            street->SetStreetType(EStreet::kCarStreet);
            street->SetTerrainType("Road");
            street->Refresh();
        }

    for (const TownPath& p : t.paths) {
        EPath* path = scene.CreatePath();
        path->SetName(TownW(p.name));
        EPolygon points;
        for (const auto& [x, y] : p.points) points.AddPoint(x, y, TownLayout::kGround, false);
        points.SetClosed(p.loop);
        path->SetPoints(points);
        path->SetPathType(p.loop ? EPath::kLoop : EPath::kForward);
        // The train keeps its line and goes on past the end (its observer sends it on and
        // back); it stops for what stands on the rails rather than drive round it.
        const bool train = p.name.rfind("train", 0) == 0;
        path->mDeleteAtEnd = !p.loop && !train;
        // An escape path is run along on foot at a jog, below the four metres a second an
        // officer runs (a car's pace would have a culprit gone before a unit could reach him;
        // at an officer's own pace one who set off behind him came up with him only while he
        // stopped for breath); walks at a stroll.
        const bool onFoot = p.loop || p.name.rfind("escapepath", 0) == 0;
        path->mTravelSpeed = p.loop ? 2.0f : onFoot ? 3.0f : train ? 12.0f : 8.0f;
        // The busy street's cars wait too, behind the car ahead and at the red, rather than
        // drive round them: that is how its queue forms.
        if (train || p.name == "traffic_car_ns_1") path->mCollisionMode = EPath::kCollisionStop;
        // Cars keep to a lane 100 off the middle; walkers keep close to it; the train and
        // a fleeing culprit on it (the escape paths run along the sidewalks' middle).
        path->Refresh(true);
        for (auto* node = path->mPoints.mPointList.GetHead(); node; node = node->next)
            path->SetLaneOffset(node->value, p.loop ? 30.0f : onFoot || train ? 0.0f : 100.0f);
        path->Refresh(true);
    }

    // The crowd incidents' places. A demonstration needs a target object named
    // "demotarget_" + suffix and a virtual object "demoarea_" + the same suffix where the
    // crowd stands (the tall house of block 5 and the sidewalk before its door); the riot
    // mob gathers at a virtual object "MOB" and the punch fest at one named "PUNCHFEST"
    // (the sidewalks of blocks 6 and 9, where the passers-by walk).
    {
        const auto area = [&](const char* name, float x0, float y0, float x1, float y1) {
            EVirtualObject* v = scene.CreateVirtualObject();
            v->SetName(TownW(name));
            for (const auto& [x, y] :
                 {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}})
                v->mPolygon.AddPoint(x, y, TownLayout::kGround, false);
            v->mPolygon.SetClosed(true);
            v->SetTerrainType("Road");
            v->UpdateShape();
        };
        const TownRect& tower = t.blocks[5];
        const float towerY = (tower.y0 + tower.y1) / 2;
        for (size_t i = 0; i < t.houses.size() && i < placed.size(); ++i)
            if (t.houses[i].footprint.Contains((tower.x0 + tower.x1) / 2, towerY))
                placed[i]->SetName(TownW("demotarget_tower"));
        const float walk = TownLayout::kSidewalk;
        area("demoarea_tower", tower.x0 - walk - 100, towerY - 250, tower.x0 - 10, towerY + 250);
        const TownRect& mob = t.blocks[6];
        area("MOB", mob.x1 + 10, (mob.y0 + mob.y1) / 2 - 300, mob.x1 + walk + 100,
             (mob.y0 + mob.y1) / 2 + 300);
        const TownRect& fest = t.blocks[9];
        area("PUNCHFEST", (fest.x0 + fest.x1) / 2 - 300, fest.y1 + 10, (fest.x0 + fest.x1) / 2 + 300,
             fest.y1 + walk + 100);
    }

    // The crossing's area, where failed lights make cars crash ("traffic" and the group).
    {
        ETrigger* crossing = scene.CreateTrigger();
        crossing->SetName(TownW("traffic1"));
        EPolygon square;
        const float h = TownLayout::kStreetHalfWidth;
        for (const auto& [x, y] : {std::pair{-h, -h}, std::pair{h, -h}, std::pair{h, h}, std::pair{-h, h}})
            square.AddPoint(x, y, TownLayout::kGround, false);
        square.SetClosed(true);
        crossing->SetPoints(square);
        crossing->mFlags = ETrigger::kVehicles;
        crossing->UpdateShape();
    }

    // The districts' areas (water, quays, the gates' road, the square, the estate, the
    // woods) and their triggers (where walkers wait at a level crossing).
    for (const TownArea& a : t.areas) {
        EVirtualObject* v = scene.CreateVirtualObject();
        v->SetName(TownW(a.name));
        for (const auto& [x, y] : {std::pair{a.rect.x0, a.rect.y0}, std::pair{a.rect.x1, a.rect.y0},
                                   std::pair{a.rect.x1, a.rect.y1}, std::pair{a.rect.x0, a.rect.y1}})
            v->mPolygon.AddPoint(x, y, TownLayout::kGround + a.base, false);
        v->mPolygon.SetClosed(true);
        if (a.height > 0) v->mHeight = a.height;
        v->SetTerrainType(a.terrain.empty() ? "Freely accessible" : a.terrain.c_str());
        v->UpdateShape();
    }
    for (const TownCrossing& c : t.crossings) {
        EBridgeInstallPoint* point = scene.CreateBridgeInstallPoint();
        point->SetName(TownW(c.name));
        point->SetBox(EOrientedBox(VisVector_cl(c.halfLength, c.halfWidth, 50),
                                   VisVector_cl(c.x, c.y, TownLayout::kGround, 1), TownHeading(c.heading)));
    }
    for (const TownLandingStage& l : t.landingStages) {
        EWaitingPoint* stage = scene.CreateWaitingPoint();
        stage->SetName(TownW(l.name));
        stage->mKind = EWaitingPoint::kLargeLandingStage;
        stage->mEnabled = true;
        stage->mCenter = VisVector_cl(l.x, l.y, TownLayout::kGround, 1);
        stage->mDirection = VisVector_cl(l.dirX, l.dirY, 0, 1);
        stage->mRadius = l.radius;
        // A click on the water anywhere over the stage finds it.
        stage->mCatchmentRadius = l.radius;
        stage->Rebuild();
    }
    for (const TownArea& a : t.triggers) {
        ETrigger* trigger = scene.CreateTrigger();
        trigger->SetName(TownW(a.name));
        EPolygon zone;
        for (const auto& [x, y] : {std::pair{a.rect.x0, a.rect.y0}, std::pair{a.rect.x1, a.rect.y0},
                                   std::pair{a.rect.x1, a.rect.y1}, std::pair{a.rect.x0, a.rect.y1}})
            zone.AddPoint(x, y, TownLayout::kGround, false);
        zone.SetClosed(true);
        trigger->SetPoints(zone);
        trigger->mFlags = ETrigger::kPersons | ETrigger::kVehicles;
        trigger->UpdateShape();
    }

    // Where a fleeing culprit stops a few seconds on his escape path.
    for (const auto& [x, y] : t.gangsterStops) {
        EWaitingPoint* point = scene.CreateWaitingPoint();
        point->mKind = EWaitingPoint::kGangsterStop;
        point->mCenter = VisVector_cl(x, y, TownLayout::kGround, 1);
        point->mRadius = 150.0f;
        point->mCatchmentRadius = 150.0f;
        point->Rebuild();
    }

    for (const TownStop& stop : t.stops) {
        EStoppingPoint* point = scene.CreateStoppingPoint();
        point->mKind = stop.taxi ? EStoppingPoint::kTaxiStand : EStoppingPoint::kBusStop;
        // The point's y axis looks towards where the passengers wait.
        point->mRotation = TownHeading(stop.side - kTownPi / 2);
        point->mPosition = VisVector_cl(stop.x, stop.y, TownLayout::kGround, 1);
        point->UpdateArea();
        point->mPath = static_cast<EPath*>(scene.FindPathByNameA(stop.path.c_str()));
        if (!point->mPath) return TownFail(out, "a stop names no path " + stop.path);
    }

    for (const TownSpawner& s : t.spawners) {
        // Left unnamed: what a spawn point makes takes its name, and the medical cases
        // choose among unnamed passers-by.
        ESpawnPoint* spawner = scene.CreateSpawnPoint();
        spawner->mSpawnType = s.persons ? ESpawnPoint::kPerson : ESpawnPoint::kVehicle;
        spawner->mInterval = s.interval, spawner->mIntervalVariation = s.variation;
        spawner->mTimer = 3;
        spawner->mEnabled = true;
        spawner->mSpawnOnPath = true;
        spawner->mPosition = VisVector_cl(s.x, s.y, TownLayout::kGround, 1);
        spawner->mRadius = s.persons ? 150.0f : 300.0f;
        spawner->mInitialSpeed = s.persons ? 2.0f : 8.0f;
        spawner->mTargetPath = static_cast<EPath*>(scene.FindPathByNameA(s.path.c_str()));
        if (!spawner->mTargetPath)
            return TownFail(out, "the spawn point " + s.name + " has no path " + s.path);
        for (const std::string& file : s.prototypes) {
            EPrototype* prototype = GetPrototypeManager()->GetPrototype(TownW("mod:" + file));
            if (!prototype) return TownFail(out, "the spawn point " + s.name + " names a missing " + file);
            spawner->mSpawnObjects.push_back({prototype, 1.0f});
        }
    }
    if (!AddCivilLife(out, scene, t)) return false;

    for (const TownGate& gate : t.gates)
        for (int type : gate.types) {
            EEntryExitPoint point;
            point.mKind = gate.kind, point.mKey = gate.category, point.mValue = type;
            point.mX = gate.x, point.mY = gate.y;
            point.mZ = TownLayout::kGround + (gate.category == 2 ? 1500 : 0);
            point.mDirX = gate.dirX, point.mDirY = gate.dirY, point.mDistance = gate.distance;
            scene.mEntryExitPoints.push_back(point);
        }
    return true;
}

} // namespace

// The floor through the terrain's own import and save, as the editor makes it from a
// picture: the picture goes to a file of its own beside the media folder for the import.
bool TownWriteFloor(MediaOut& out, const Image& floor, const std::string& floorFile) {
    namespace fs = std::filesystem;
    const fs::path picture =
        fs::path(out.Root()).parent_path() / ("q4_townfloor_" + std::to_string(::getpid()) + ".tga");
    const std::vector<uint8_t> tga = WriteTga(floor);
    {
        FILE* f = std::fopen(picture.c_str(), "wb");
        if (!f || std::fwrite(tga.data(), 1, tga.size(), f) != tga.size()) {
            if (f) std::fclose(f);
            return TownFail(out, "cannot write " + picture.string());
        }
        std::fclose(f);
    }
    os::InvalidatePathCache();
    const bool wasEditor = EScene::IsEditorRunning();
    EScene::SetEditorRunning(true);
    bool ok = false;
    {
        ETerrainTiles tiles{ETerrainTiles::NoThread{}};
        ok = tiles.RebuildFromImport(BLString(picture.c_str())) &&
             tiles.SaveFloorFile(BLString(("mod:" + floorFile).c_str()));
    }
    EScene::SetEditorRunning(wasEditor);
    std::error_code ec;
    fs::remove(picture, ec);
    if (!ok) return TownFail(out, "cannot make the floor file " + floorFile);
    return out.Record(floorFile);
}

bool TownLayout::OnStreet(float x, float y) const {
    for (float s : streets)
        if (std::fabs(x - s) <= kStreetHalfWidth || std::fabs(y - s) <= kStreetHalfWidth) return true;
    return false;
}

std::vector<std::string> TownLoadingPictures(int mapNumber) {
    const std::string base = "gui/loading/bg_fp" + std::to_string(mapNumber);
    return {base + ".dds", base + "_01.dds", base + "_02.dds", base + "_03.dds", base + "_04.dds"};
}

std::vector<std::string> TownLoadingPictures() {
    std::vector<std::string> names;
    for (const TownPlan& plan : TownPlans())
        for (const std::string& name : TownLoadingPictures(plan.number)) names.push_back(name);
    return names;
}

std::vector<TownMenuPicture> TownMenuPictures(int mapNumber) {
    const std::string folder = "gui/MainMenu/Freeplay/";
    std::vector<TownMenuPicture> pictures;
    if (mapNumber >= 1 && mapNumber <= 4) {
        const std::string base = folder + "fp_thumb" + std::to_string(mapNumber);
        const char* const looks[] = {"", "_over", "_down", "_disabled"};
        for (int look = 0; look < 4; ++look)
            pictures.push_back({base + looks[look] + ".dds", 244, 164, look});
    }
    const std::string server = mapNumber <= 4   ? "za2012_fp0" + std::to_string(mapNumber)
                               : mapNumber == 5 ? std::string("sw2013_fp01")
                                                : std::string("sw2014_fp01");
    pictures.push_back({folder + server + "_thumb_server.dds", 196, 132, 0});
    return pictures;
}

std::vector<std::string> TownMenuPictureNames() {
    std::vector<std::string> names;
    for (const TownPlan& plan : TownPlans())
        for (const TownMenuPicture& p : TownMenuPictures(plan.number)) names.push_back(p.file);
    return names;
}

const TownLayout& Town(int number) {
    static const std::vector<TownLayout> towns = [] {
        std::vector<TownLayout> made;
        for (const TownPlan& plan : TownPlans()) made.push_back(MakeTown(plan));
        return made;
    }();
    return towns.at(size_t(std::clamp(number, 1, int(towns.size())) - 1));
}

namespace {

std::map<std::string, Image>& FloorRadars() {
    static std::map<std::string, Image> radars;
    return radars;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
    return s;
}

} // namespace

const Image* FloorRadar(const std::string& floorFile) {
    const auto found = FloorRadars().find(Lower(floorFile));
    return found == FloorRadars().end() ? nullptr : &found->second;
}

bool WriteTown(MediaOut& out) {
    std::string folder;
    if (!out.MakeFolders("Maps", folder)) return false;
    // The pictures of every map at once (they need nothing but the layout): the floor,
    // the radar picture and the loading pictures, which the loading page shows first and
    // flips through, picked by the map's number.
    struct Pictures {
        Image floor{1, 1};
        Image streets{1, 1};
        std::vector<std::vector<uint8_t>> radarAndLoading;
    };
    std::vector<std::future<Pictures>> drawn;
    for (const TownPlan& plan : TownPlans())
        drawn.push_back(std::async(std::launch::async, [number = plan.number] {
            const TownLayout& t = Town(number);
            Pictures p{DrawTownFloor(t), Image{1, 1}, {}};
            p.streets = DrawFloorRadar(p.floor);
            const Image radar = DrawTownRadar(t, p.streets);
            p.radarAndLoading.push_back(WriteDds(radar, DdsFormat::Dxt1));
            for (int view = 0; view < int(TownLoadingPictures(number).size()); ++view)
                p.radarAndLoading.push_back(WriteDds(DrawTownLoading(p.floor, radar, view), DdsFormat::Dxt1));
            for (const TownMenuPicture& m : TownMenuPictures(number))
                p.radarAndLoading.push_back(
                    WriteDds(DrawTownMenuPicture(radar, m.width, m.height, m.look), DdsFormat::Dxt1));
            return p;
        }));
    for (size_t m = 0; m < drawn.size(); ++m) {
        const Pictures p = drawn[m].get();
        const TownLayout& t = Town(TownPlans()[m].number);
        FloorRadars()[Lower("mod:Maps/" + t.stem + ".eft")] = p.streets;
        if (!TownWriteFloor(out, p.floor, "Maps/" + t.stem + ".eft") ||
            !out.Write("Maps/" + t.stem + ".dds", p.radarAndLoading[0]))
            return false;
        const std::vector<std::string> loading = TownLoadingPictures(t.number);
        for (size_t view = 0; view < loading.size(); ++view)
            if (!out.Write(loading[view], p.radarAndLoading[view + 1])) return false;
        const std::vector<TownMenuPicture> menu = TownMenuPictures(t.number);
        for (size_t i = 0; i < menu.size(); ++i)
            if (!out.Write(menu[i].file, p.radarAndLoading[loading.size() + 1 + i])) return false;
    }
    if (!WriteTownDistrictProps(out) || !WriteMaps170Houses(out)) return false;

    // The scene as a map read makes it: the commands the prototypes name, the registry
    // over the written prototypes, the engine reading models from the folder.
    // The entity classes the application registers at start-up (the physics entity gives
    // every model its box from the physics model).
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    if (!Vision::GetTypeManager().FindType(SwPhysXEntity::classSwPhysXEntity.m_lpszClassName))
        Vision::GetTypeManager().RegisterType(&SwPhysXEntity::classSwPhysXEntity);
    Vision::File.GetDiskManager().AddDataDirectory(out.Root());
    os::InvalidatePathCache();
    GetTerrainTypes()->Load();
    ECommandManager::CreateInstance()->CreateCommands();
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    bool ok = true;
    for (const TownPlan& plan : TownPlans()) {
        if (!ok) break;
        const TownLayout& t = Town(plan.number);
        ok = WriteSceneMap(out, "Maps/" + t.stem + ".q4m", "", [&](EScene& scene) {
            if (!TownFill(out, scene, t)) return false;
            AddTownAnswers(scene, t.stem.c_str());
            return true;
        });
    }
    EndMapWriting();
    return ok;
}

} // namespace mediagen
