#include "tools/mediagen/towndistricts.h"

#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/m170.h"
#include "tools/mediagen/maps170.h"
#include "tools/mediagen/mapwriter.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace mediagen {
namespace {

constexpr float kDistrictPi = 3.14159265f;
// The land between the sidewalks of the streets along y, column by column, out to the
// map's edge.
constexpr float kBands[4][2] = {
    {-TownLayout::kExtent, -2350}, {-1650, -350}, {350, 1650}, {2350, TownLayout::kExtent}};
// The harbour's water across the northern row, the quays south and north of it.
constexpr float kWaterY0 = 2750, kWaterY1 = 3450;
// The railway's middle and its bed, across the southern row.
constexpr float kRailY = -3100, kRailHalfBed = 70;

const char* const kDistrictTrees[] = {"Prototypes/Objects/Trees/tree01.q4p",
                                      "Prototypes/Objects/Trees/tree02.q4p"};

uint32_t DistrictHash(int a, int b) {
    uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A house beside the others (the fire station stays the last house).
void DistrictHouse(TownLayout& t, const HouseKind& kind, float x, float y, float heading,
                   std::string name = {}, uint32_t flags = 0) {
    TownHouse house{{kind.prototype, x, y, heading, std::move(name), flags},
                    {x - kind.sizeX / 2, y - kind.sizeY / 2, x + kind.sizeX / 2, y + kind.sizeY / 2},
                    kind.height};
    t.houses.insert(t.houses.end() - 1, house);
}

// Trees in rows over the rectangle, each a little off its place; every eighth one is
// where a forest fire may start.
void DistrictWood(TownLayout& t, const TownRect& r, int seed) {
    t.woods.push_back(r);
    // Far enough apart that crews walk between the trees to a fire among them.
    const float step = 320, inset = 100;
    int n = 0;
    for (float y = r.y0 + inset; y <= r.y1 - inset; y += step)
        for (float x = r.x0 + inset; x <= r.x1 - inset; x += step) {
            const uint32_t h = DistrictHash(int(x) + seed, int(y));
            const float jx = float(h % 61) - 30, jy = float((h >> 8) % 61) - 30;
            t.trees.push_back({kDistrictTrees[(h >> 16) % 2], x + jx, y + jy,
                               float(h % 360) * kDistrictPi / 180, n % 8 == 1 ? "FORESTFIRE" : ""});
            ++n;
        }
}

void DistrictHarbour(TownLayout& t) {
    // A crossing for the bridge layer over the western basin, away from the street bridges:
    // the bridge runs north over the gap at x -3300, four of the layer's 202-unit pontoons
    // long so that it rests on both quays; the bridge layer stands on the southern quay 400
    // east of it, and its site there and over the water is kept free.
    constexpr float kCrossingX = -3300, kCrossingHalfLength = 2 * 202;
    // The landing stage on the eastern basin's southern quay, away from the crossing, the bus
    // stop and the car that goes into the water. Its centre lies a little out over the water:
    // the boat transporter backs up to the edge 0.7 of the radius back from it, its cab on
    // the kerb clear of the street's lanes, and lets its boat down onto the water as far out;
    // the crew boards the boat from the quay just behind its stern (0.2 of the radius back).
    constexpr float kStageX = 3000, kStageRadius = 600, kStageOut = 100;
    t.landingStages.push_back({"harbour_landingstage", kStageX, kWaterY0 + kStageOut, 0, 1, kStageRadius});
    t.crossings.push_back({"harbour_bridgepoint", kCrossingX, (kWaterY0 + kWaterY1) / 2, kCrossingHalfLength,
                           150, -kDistrictPi / 2});
    for (int c = 0; c < 4; ++c) {
        const float x0 = kBands[c][0], x1 = kBands[c][1];
        t.water.push_back({x0, kWaterY0, x1, kWaterY1});
        t.quays.push_back({x0, 2350, x1, kWaterY0});
        t.quays.push_back({x0, kWaterY1, x1, TownLayout::kExtent});
        t.areas.push_back({"water_" + std::to_string(c), {x0, kWaterY0, x1, kWaterY1}, "Diver"});
        t.areas.push_back({"quay_" + std::to_string(c), {x0, 2350, x1, kWaterY0}});
        // The street bridge east of the basin has the water under its deck, which joins
        // the basins for boats.
        if (c < 3)
            t.areas.push_back({"bridgewater_" + std::to_string(c),
                               {x1, kWaterY0, kBands[c + 1][0], kWaterY1},
                               kUnderDeckTerrain,
                               -kUnderDeckClearance - kUnderDeckDepth,
                               kUnderDeckDepth});
        // Bollards along the southern quay's edge, clear of the bridges, the map's edge and
        // the landing stage.
        for (float x = std::max(x0, -TownLayout::kInner) + 150; x < std::min(x1, TownLayout::kInner) - 100;
             x += 320)
            if ((x < kCrossingX - 250 || x > kCrossingX + 900) && std::fabs(x - kStageX) > 450)
                t.props.push_back({kTownBollard, x, kWaterY0 - 30, kDistrictPi / 2});
    }
    // Boats come in and leave on the water at the basin's eastern end (the western one has
    // the crossing, whose bridge would bar their way): a fire boat or a motor boat the player
    // buys sails in there, far enough in that its whole hull lies on the water.
    const float basinY = (kWaterY0 + kWaterY1) / 2, basinGateX = TownLayout::kExtent - 600;
    t.gates.push_back({0, 1, {500}, basinGateX, basinY, -1, 0, 600});
    t.gates.push_back({1, 1, {500}, basinGateX, basinY, 1, 0, 300});
    // A bus stop on the street along the quay: the bus halts on the lane by the quay (250 off
    // the stop's point), its passengers wait on the quay (250 beyond it). The bus comes over
    // the east street's bridge and turns west along the quay, on a way of its own (the cars'
    // way along the quay runs east).
    const float far = TownLayout::kExtent - 60;
    t.stops.push_back({false, -1000, 2350, kDistrictPi / 2, "bus_harbour"});
    t.paths.push_back(
        {"bus_harbour", {{2000, far}, {2000, 2000}, {0, 2000}, {-2000, 2000}, {-far, 2000}}, false});
    t.spawners.push_back({"bus_harbour", false, {kTownBus}, "bus_harbour", 2000, far, 60, 20});
    // Benches on the quay facing the water.
    for (float x : {-1200.0f, 1000.0f})
        t.props.push_back({"Prototypes/Objects/Misc/bench01.q4p", x, 2500, kDistrictPi / 2});
    // Someone may walk over the quay and jump into the water (the last node's direction is the jump's).
    t.paths.push_back({"drowning_02", {{-1000, 2450}, {-1000, kWaterY0 - 10}}, false});
    // A car that went off the quay: accident set 4 lies in the water a crane's reach from the
    // quay, its driver inside, marked for the crane (there is no diver to mark it), with the
    // bubbles rising over it and the diving area around it. Far from the bus stop, the
    // bridges and the jumper's path, so that the accident's clear square around it is empty
    // of walkers and traffic.
    const float carX = 1000, carY = kWaterY0 + 180;
    constexpr uint32_t kMarkedForCrane = 0x800;
    t.accident.push_back(
        {"Prototypes/Vehicles/Civil/civilcar03.q4p", carX, carY, 0, "ccar4", kMarkedForCrane});
    t.accident.push_back({"Prototypes/Persons/Civil/civilman01_red.q4p", carX, carY, 0, "ccarp4"});
    t.props.push_back({kTownBubbles, carX, carY, 0, "ccar_particle4"});
    t.areas.push_back({"ccar_diver4", {carX - 200, carY - 130, carX + 200, carY + 130}});
}

void DistrictRailway(TownLayout& t, const TownPlan& plan, const std::vector<HouseKind>& kinds) {
    t.rails.push_back(
        {-TownLayout::kExtent, kRailY - kRailHalfBed, TownLayout::kExtent, kRailY + kRailHalfBed});
    // The train's way from the western edge to the eastern.
    const float far = TownLayout::kExtent - 60;
    t.paths.push_back(
        {"train", {{-far, kRailY}, {-2000, kRailY}, {0, kRailY}, {2000, kRailY}, {far, kRailY}}, false});
    // The train waits at the line's western end (the railway's observer sends it from far
    // beyond the edge along "train" whenever the train cycle is over).
    // Its two coaches stand behind it, named as it is (the railway couples every car of the
    // line to the first), 40 apart: the locomotive is 360 long.
    const float lead = -far + 1150;
    t.cars.push_back({kTownTrain, lead, kRailY, 0, "train"});
    for (int coach = 1; coach <= 2; ++coach)
        t.cars.push_back({kTownTrainCoach,
                          lead - 180 - 40 - kTownCoachLength / 2 - (coach - 1) * kTownCoachSpacing, kRailY, 0,
                          "train"});
    // Someone may walk off the sidewalk to lie down on the line, just east of the middle crossing.
    t.paths.push_back({"path_suicide_track_01", {{275, -2800}, {420, -2960}, {600, kRailY}}, false});
    // A level crossing on every street along y: a gate either side of the line, lowered
    // over the road's lane towards it, its warning light beside it, the road under each
    // gate, and the zone where walkers wait while a train passes.
    for (size_t n = 0; n < t.streets.size(); ++n) {
        const float s = t.streets[n];
        const std::string i = std::to_string(n);
        const float gateY = kRailHalfBed + 90, h = TownLayout::kStreetHalfWidth;
        t.props.push_back({kTownRailGate, s + h + 30, kRailY - gateY, kDistrictPi, "railgate_a" + i});
        t.props.push_back({kTownRailGate, s - h - 30, kRailY + gateY, 0, "railgate_b" + i});
        t.props.push_back({"Prototypes/Objects/Misc/trafficlight01.q4p", s + h + 30, kRailY - gateY - 70,
                           -kDistrictPi / 2, "railgatelight_a" + i});
        t.props.push_back({"Prototypes/Objects/Misc/trafficlight01.q4p", s - h - 30, kRailY + gateY + 70,
                           kDistrictPi / 2, "railgatelight_b" + i});
        t.areas.push_back(
            {"railgatearea_a" + i, {s - h, kRailY - gateY - 60, s + h, kRailY - gateY + 30}, "Road"});
        t.areas.push_back(
            {"railgatearea_b" + i, {s - h, kRailY + gateY - 30, s + h, kRailY + gateY + 60}, "Road"});
        t.triggers.push_back({"railtrigger_" + i, {s - h - 160, kRailY - 240, s + h + 160, kRailY + 240}});
    }
    // Small houses north of the line, their doors towards the street on their side.
    for (int c = 0; c < 4; ++c) {
        if (plan.shopping && (c == 1 || c == 2)) continue;
        const float cx = (kBands[c][0] + kBands[c][1]) / 2;
        const float x = c == 0 ? -2950 + 120 : c == 3 ? 2950 - 120 : cx + (c == 2 ? 120.0f : -120.0f);
        const bool east = c == 0 || c == 2;
        DistrictHouse(t, kinds[2], x, -2690, east ? 0 : kDistrictPi);
    }
    // South of the line: woods in the west, fields in the east.
    for (int c = 0; c < 4; ++c) {
        const float x0 = c == 0 ? -3550 : kBands[c][0], x1 = c == 3 ? 3550 : kBands[c][1];
        const TownRect r{x0, -3550, x1, kRailY - kRailHalfBed - 60};
        if (c < 2)
            DistrictWood(t, r, c * 1000);
        else
            t.fields.push_back(
                {kBands[c][0], -TownLayout::kExtent, kBands[c][1], kRailY - kRailHalfBed - 20});
    }
}

void DistrictShopping(TownLayout& t) {
    // Block 1: the square, paved, with benches around its middle, lamps and four trees.
    const TownRect square = t.blocks[1];
    t.plazas.push_back(square);
    const float cx = (square.x0 + square.x1) / 2, cy = (square.y0 + square.y1) / 2;
    t.areas.push_back({"square", square});
    t.areas.push_back({"demoarea_square", {cx - 300, square.y1 - 260, cx + 300, square.y1 - 20}});
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * kDistrictPi / 2;
        t.props.push_back(
            {"Prototypes/Objects/Misc/bench01.q4p", cx + 220 * std::cos(a), cy + 220 * std::sin(a), a});
    }
    for (const auto& [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
        t.trees.push_back({kDistrictTrees[0], cx + float(dx) * 480, cy + float(dy) * 480, 0});
        t.lamps.push_back(
            {"Prototypes/Objects/Misc/streetlamp01.q4p", cx + float(dx) * 300, cy + float(dy) * 480, 0});
    }
    // Block 2: the shop on the shopping street's side, its door to the street along y on its
    // east; the bank behind it, its door east onto the block's yard. Both are open houses:
    // two customers shop in the shop; in the bank two customers wait at the counter and the
    // hidden "house_person" marks where a robber goes to.
    const TownRect shops = t.blocks[2];
    const float sx = (shops.x0 + shops.x1) / 2 + 120;
    // The bank keeps to the west of the block: its south-eastern corner is where a flood
    // leaves its car and person.
    const float shopY = shops.y1 - 280, bankX = shops.x0 + kTownBank.sizeX / 2 + 20, bankY = shops.y0 + 330;
    for (const auto& [kind, x, y, name] :
         {std::tuple{kTownShop, sx, shopY, "shop"}, {kTownBank, bankX, bankY, "bank"}})
        DistrictHouse(t, {kind.prototype, kind.sizeX, kind.sizeY, kind.height}, x, y, 0, name,
                      kOpenHouseAccessible);
    const char* const customers[] = {"Prototypes/Persons/Civil/civilwoman03_blue.q4p",
                                     "Prototypes/Persons/Civil/civilman01_white.q4p"};
    for (int i = 0; i < 2; ++i) {
        const float side = i ? 1.0f : -1.0f;
        t.people.push_back({customers[i], sx + 60, shopY + side * 120, kDistrictPi + side * 0.5f});
        t.people.push_back({customers[1 - i], bankX - 60, bankY + side * 140, kDistrictPi});
    }
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilman01_red.q4p", bankX - 120, bankY, 0, "house_person"});
    // A bus stop by the square and a taxi stand beside the shop: the vehicles halt on the
    // shopping street's eastbound lane, the passengers wait on the square and on the shop's
    // forecourt, clear of its walls.
    t.stops.push_back({false, cx, -2350, -kDistrictPi / 2, "traffic_car_we_0"});
    t.stops.push_back({true, 500, -2350, -kDistrictPi / 2, "taxi_shopping"});
    // The bus comes in from the west along the shopping street, the taxi up the middle
    // street from the south and then along it.
    const float far = TownLayout::kExtent - 60;
    t.spawners.push_back({"bus_shopping", false, {kTownBus}, "traffic_car_we_0", -far, -2000, 60, 20});
    t.paths.push_back({"taxi_shopping", {{0, -far}, {0, -2000}, {2000, -2000}, {far, -2000}}, false});
    t.spawners.push_back({"taxi_shopping", false, {kTownTaxi}, "taxi_shopping", 0, -far, 45, 15});
    t.paths.push_back(
        {"escapepath_square",
         {{cx, square.y1 + 75}, {-2000 + 275, square.y1 + 75}, {-TownLayout::kExtent + 60, -2000 + 275}},
         false});
}

void DistrictWorks(TownLayout& t, int block) {
    const TownRect r = t.blocks[size_t(block)];
    t.works.push_back(r);
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const bool east = block % 4 == 0 || block % 4 == 2;
    t.houses.insert(t.houses.end() - 1, TownHouse{{kTownHall, cx, cy + 180, east ? 0 : kDistrictPi},
                                                  {cx - 450, cy + 180 - 300, cx + 450, cy + 180 + 300},
                                                  420});
    for (float dx : {-380.0f, 380.0f})
        t.props.push_back({kTownTank, cx + dx, cy - 420, 0, "industry_tank_" + std::to_string(block)});
    t.areas.push_back({"industry_" + std::to_string(block), r});
}

} // namespace

const std::vector<TownPlan>& TownPlans() {
    static const std::vector<TownPlan> plans = {
        // Where it can, the landing place lies across the middle street from the hospital.
        {1, "2012_fp1", false, false, false, {}, {}, 7},
        {2, "2012_fp2", true, false, false, {}, {3, 7}, 0},
        {3, "2012_fp3", false, true, false, {12, 13, 14, 15}, {}},
        {4, "2012_fpd", true, true, false, {7}, {}},
        {5, "2013_fp", true, false, true, {3, 4}, {}, 7},
        {6, "2014_fp", false, false, true, {14, 15}, {12, 13}, 7},
    };
    return plans;
}

void TownAddCornerShops(TownLayout& t, const TownRect& block) {
    // Both keep west of the incidents' places in the block's free corners (the search area
    // after a snow storm in the north-east, the avalanche's slope in the south-east), their
    // jump pads north of their doors, off those places.
    const float x = block.x0 + 20 + kTownCornerShop.sizeX / 2;
    const float shopY = block.y1 - 20 - kTownCornerShop.sizeY / 2;
    const float bankY = shopY - kTownCornerShop.sizeY / 2 - 10 - kTownCornerBank.sizeY / 2;
    for (const auto& [kind, y, name] :
         {std::tuple{kTownCornerShop, shopY, "shop"}, {kTownCornerBank, bankY, "bank"}})
        t.houses.push_back({{kind.prototype, x, y, 0, name, kOpenHouseAccessible},
                            {x - kind.sizeX / 2, y - kind.sizeY / 2, x + kind.sizeX / 2, y + kind.sizeY / 2},
                            kind.height});
    // The customers in front of the counters, which run across the houses' back halves.
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilwoman03_blue.q4p", x + 60, shopY - 120, kDistrictPi - 0.5f});
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilman01_white.q4p", x + 60, shopY + 120, kDistrictPi + 0.5f});
    const float counter = x - kTownCornerBank.sizeX / 4;
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilman01_white.q4p", counter + 150, bankY - 140, kDistrictPi});
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilwoman03_blue.q4p", counter + 150, bankY + 140, kDistrictPi});
    t.people.push_back(
        {"Prototypes/Persons/Civil/civilman01_red.q4p", counter + 80, bankY, 0, "house_person"});
}

std::set<int> TownDistrictBlocks(const TownPlan& plan) {
    std::set<int> blocks(plan.woods.begin(), plan.woods.end());
    blocks.insert(plan.works.begin(), plan.works.end());
    if (plan.harbour) blocks.insert({12, 13, 14, 15});
    if (plan.railway) blocks.insert({0, 1, 2, 3});
    if (plan.shopping) blocks.insert({1, 2});
    return blocks;
}

void TownAddDistricts(TownLayout& t, const TownPlan& plan) {
    const std::vector<HouseKind> kinds = HouseKinds();
    if (plan.harbour) DistrictHarbour(t);
    if (plan.railway) DistrictRailway(t, plan, kinds);
    if (plan.shopping) DistrictShopping(t);
    for (int b : plan.works) DistrictWorks(t, b);
    t.landings = t.fields;
    if (plan.landing >= 0) {
        // A square pad in the block's corner across from the one the incidents' places use
        // (the trees leave the corner c with (c + b) % 4 == 3 free), clear of what they put
        // there.
        const TownRect& r = t.blocks[size_t(plan.landing)];
        const int used = (3 - plan.landing % 4 + 4) % 4, pad = 3 - used;
        const float side = 880;
        const float x0 = pad == 0 || pad == 2 ? r.x0 : r.x1 - side;
        const float y0 = pad == 0 || pad == 1 ? r.y0 : r.y1 - side;
        t.landings.push_back({x0, y0, x0 + side, y0 + side});
    }
    for (int b : plan.woods) {
        const TownRect& r = t.blocks[size_t(b)];
        DistrictWood(t, r, b * 100);
        t.areas.push_back({"forest_" + std::to_string(b), r});
    }
}

namespace {

GlbModel DistrictGateModel() {
    MeshKit k;
    // A post with the arm's pivot, the arm raised (red and white): the gate stands open and
    // keeps clear of the road until a train comes.
    k.Box(0x7C7C7C, -12, -12, 0, 12, 12, 110);
    for (int i = 0; i < 6; ++i)
        k.Box(i % 2 ? 0xF2F2EE : 0xC81E1E, -5, 12, 100 + float(i) * 60, 5, 22, 160 + float(i) * 60);
    return k.Finish();
}

GlbModel DistrictBollardModel() {
    MeshKit k;
    k.Cylinder(0x141414, 'z', 0, 0, 15, 12, 30, 10);
    k.Cylinder(0x141414, 'z', 0, 0, 32, 16, 4, 10);
    return k.Finish();
}

GlbModel DistrictHallModel() {
    MeshKit k;
    k.Box(0x9AA0A6, -450, -300, 0, 450, 300, 380);
    k.Gable(0x5A6068, -460, -310, 460, 310, 380, 60);
    // Loading doors in the front, a band of windows along the sides.
    for (float y : {-180.0f, 60.0f}) k.Box(0x3A4048, 451, y, 0, 453, y + 120, 220);
    k.Box(0x22303C, -400, -302, 260, 400, -300, 320);
    k.Box(0x22303C, -400, 300, 260, 400, 302, 320);
    return k.Finish();
}

GlbModel DistrictTankModel() {
    MeshKit k;
    k.Cylinder(0xD8DCE0, 'z', 0, 0, 170, 120, 340, 16);
    k.Cone(0xB8BCC2, 0, 0, 340, 122, 30, 16);
    k.Box(0xF2C81E, -122, -6, 120, -118, 6, 340);
    return k.Finish();
}

bool DistrictFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

} // namespace

bool TownWritePrototype(MediaOut& out, int classCode, const std::string& file, const std::string& model,
                        std::initializer_list<TownFire> fires) {
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return false;
    const std::string folder = file.substr(0, file.rfind('/'));
    const std::string leaf = folder.substr(folder.rfind('/') + 1);
    const std::string name = file.substr(file.rfind('/') + 1, file.rfind('.') - file.rfind('/') - 1);
    std::unique_ptr<EPrototype> p(CreatePrototypeObject(
        classCode, BLWString(leaf.c_str()), BLWString(name.c_str()), BLWString(("mod:" + file).c_str())));
    if (!p) return DistrictFail(out, "no prototype of class " + std::to_string(classCode));
    p->mModelName = BLWString(("mod:" + model).c_str());
    if (fires.size()) p->mFlags = EPrototype::kCoolable;
    for (const TownFire& fire : fires) {
        auto* f = new EFireChild;
        f->mPosition = VisVector_cl(fire.x, fire.y, fire.z);
        f->mInnerRadius = fire.radius * 0.3f;
        f->mOuterRadius = fire.radius;
        f->mMaterial = BLString("Wood");
        const VisVector_cl flames(fire.flamesX, 0, 0);
        f->mSmallFires.push_back({BLString(kSmallFireEffect), flames, VisVector_cl(0, 0, 0)});
        f->mLargeFires.push_back({BLString(kLargeFireEffect), flames, VisVector_cl(0, 0, 0)});
        p->AddFireChild(f);
    }
    if (!p->Save()) return DistrictFail(out, "cannot save the prototype " + file);
    return out.Record(file);
}

bool TownWriteModels(MediaOut& out, const std::vector<NamedModel>& models) {
    // The colours' pictures the object models wrote already stay as they are.
    std::set<uint32_t> colours, written;
    std::set<std::string> names(out.Names().begin(), out.Names().end());
    std::string error;
    for (const NamedModel& m : models) {
        const std::vector<uint8_t> bytes = WriteGlb(m.model, error);
        if (bytes.empty()) return DistrictFail(out, m.file + ": " + error);
        if (!out.Write(m.file, bytes)) return false;
        CollectColours(m.model, colours);
    }
    for (uint32_t c : colours)
        if (names.count(MeshKit::TextureName(c))) written.insert(c);
    return WriteColourTextures(out, colours, written);
}

bool WriteTownDistrictProps(MediaOut& out) {
    const struct {
        const char* model;
        GlbModel (*make)();
    } models[] = {{"Models/Objects/Rail/railgate01.MODEL", DistrictGateModel},
                  {"Models/Objects/Harbour/bollard01.MODEL", DistrictBollardModel},
                  {"Models/Houses/Industry/hall01.MODEL", DistrictHallModel},
                  {"Models/Objects/Industry/tank01.MODEL", DistrictTankModel}};
    std::vector<NamedModel> made;
    for (const auto& m : models) made.push_back({m.model, m.make()});
    return TownWriteModels(out, made) &&
           TownWritePrototype(out, EPrototype::kObject, kTownRailGate, models[0].model, {}) &&
           TownWritePrototype(out, EPrototype::kObject, kTownBollard, models[1].model, {}) &&
           // The hall burns near its end walls, as a house does, so that the crews reach
           // its fires from outside; its flames show at those walls.
           TownWritePrototype(out, EPrototype::kHouse, kTownHall, models[2].model,
                              {{330, -150, 120, 200, 135},
                               {330, 150, 200, 200, 135},
                               {-330, -150, 200, 200, -135},
                               {-330, 150, 120, 200, -135}}) &&
           TownWritePrototype(out, EPrototype::kObject, kTownTank, models[3].model, {{0, 0, 200, 140, 0}});
}

} // namespace mediagen
