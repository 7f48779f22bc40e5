// The route finder's console tools: timings of the hot obstacle queries over 100000 fixed
// inputs, and a street search test with a generated vehicle.

#include "Game/routefinder/routerconsole.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char16_t kBenchVehicle[] = u"mod:Prototypes/Vehicles/Ambulance/rtw.q4p";
constexpr int kInputs = 100000;

// Maps a random number from 0 to 32767 onto -4000 to 4000, so 0 gives -4000 and 32767 gives 4000.
float RouterconsoleScaled(int r) {
    return float(r) / 32767.0f * 8000.0f - 4000.0f;
}

// The benchmark vehicle made from its prototype and added to the scene; null without
// the prototype or a scene.
ERouterObject* AddBenchVehicle() {
    EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(kBenchVehicle));
    EScene* scene = GetScene();
    if (!prototype || !scene) return nullptr;
    // The result is also null when the scene returns no object or one that is not a router object,
    // so callers need just one check.
    return dynamic_cast<ERouterObject*>(scene->AddObjectFromPrototype(prototype, -1));
}

// One prepared input of the two collision timings.
struct Placement {
    VisVector_cl position;
    VisMatrix3x3_cl rotation;
};

std::vector<Placement> MakePlacements() {
    // The fixed seed gives each run the same inputs, so timings can be compared between runs.
    os::srand(100);
    std::vector<Placement> out(kInputs);
    for (Placement& p : out) {
        // x and y are drawn in their own declarations because these run from left to right. As
        // arguments of one call, the order of the two draws would be unspecified and the inputs
        // could differ between compilers.
        const float x = RouterconsoleScaled(os::rand()), y = RouterconsoleScaled(os::rand());
        // The angle runs from -pi to pi, and the matrix turns about z alone, so the box stays
        // upright.
        const float a = float(os::rand()) / 32767.0f * 2.0f * VisMath_cl::kPi - VisMath_cl::kPi;
        p.position = VisVector_cl(x, y, -780.0f, 1.0f);
        p.rotation = VisMatrix3x3_cl(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    }
    return out;
}

// One of the three query timings: 0 speed factors, 1 collisions, 2 collision sets.
bool QueryBenchmark(int which) {
    std::vector<VisVector_cl> points;
    std::vector<Placement> placements;
    if (which == 0) {
        os::srand(100);
        points.resize(kInputs);
        for (VisVector_cl& p : points) {
            const float x = RouterconsoleScaled(os::rand()), y = RouterconsoleScaled(os::rand()),
                        z = RouterconsoleScaled(os::rand());
            p = VisVector_cl(x, y, z, 1.0f);
        }
    } else {
        placements = MakePlacements();
    }
    ERouterObject* vehicle = AddBenchVehicle();
    if (!vehicle) {
        ConPrint("?test_getspeed: no prototype found");
        return false;
    }
    ERouteFinder& router = ERouteFinder::Get();
    ERouterEnvironment& environment = router.GetEnvironment();
    TimeManager* clock = TimeManager::GetInstance();
    const double start = clock->GetTime();
    for (int i = 0; i < kInputs; ++i) {
        if (which == 0) {
            router.GetSpeedFactor(vehicle, points[size_t(i)]);
        } else if (which == 1) {
            const Placement& p = placements[size_t(i)];
            environment.HasCollision(vehicle, p.position, p.rotation, 0, 0.0f, false, 0);
        } else {
            const Placement& p = placements[size_t(i)];
            // The set is new for each call, so that results do not pile up; building and freeing
            // it is part of the measured time.
            ECollisionSet found;
            environment.FindCollisions(vehicle, p.position, p.rotation, found, 0, 0.0f);
        }
    }
    const double total = clock->GetTime() - start;
    if (which == 0)
        ConPrint("test_getspeed: %.4f", total);
    else
        ConPrint(which == 1 ? "test_hascollision: num: %d    total: %.4f s    per call: %.4f ms"
                            : "test_findcollisions: num: %d    total: %.4f s    per call: %.4f ms",
                 kInputs, total, total / kInputs * 1000.0);
    // The vehicle is taken out again after the clock has stopped, so repeated runs do not fill the
    // scene with obstacles.
    if (EScene* scene = GetScene()) scene->RemoveActor(vehicle);
    return true;
}

bool GetSpeedCommand(const BLCommand&) {
    return QueryBenchmark(0);
}

bool HasCollisionCommand(const BLCommand&) {
    return QueryBenchmark(1);
}

bool FindCollisionsCommand(const BLCommand&) {
    return QueryBenchmark(2);
}

// Times box tests between shapes already in the scene, so it needs no vehicle. Too few shapes are
// reported, but the command still returns true.
bool IntersectsCommand(const BLCommand&) {
    ECollisionSet found;
    ERouteFinder::Get().QueryObstacles(VisVector_cl(-4000, -4000, -4000, 1),
                                       VisVector_cl(4000, 4000, 4000, 1), found, 0);
    // Copied into a vector because the random picks below need access by index.
    const std::vector<ECollisionObject*> shapes(found.begin(), found.end());
    if (shapes.size() < 2) {
        ConPrint("?not enough boxes");
        return true;
    }
    os::srand(100);
    std::vector<ECollisionObject*> picked(1000);
    // Picks may repeat, and surely do when fewer than 1000 shapes were found. Every pick is later
    // paired with all 1000, itself included.
    for (ECollisionObject*& s : picked) s = shapes[size_t(os::rand()) % shapes.size()];
    TimeManager* clock = TimeManager::GetInstance();
    const double start = clock->GetTime();
    for (ECollisionObject* a : picked) {
        auto* box = dynamic_cast<ECollisionBox*>(a);
        // Only a box that is not a volume can take the left side of the test; the right side may
        // be any shape.
        if (!box || a->GetKind() == ECollisionObject::kVolume) continue;
        for (ECollisionObject* b : picked) box->Intersects(*b);
    }
    const double total = clock->GetTime() - start;
    ConPrint("test_intersects: num: %d    total: %.4f s    per call:    %.4f ms", 1000000, total,
             total / 1000000.0 * 1000.0);
    return true;
}

// "rss x1 y1 x2 y2": a street search for a new vehicle from the first point to the
// second (both at height -780); any other argument count searches from and to (0, 0).
bool StreetSearchCommand(const BLCommand& command) {
    std::vector<float> values;
    {
        std::istringstream in(std::string(command.GetArgs().GetText()));
        in.imbue(std::locale::classic());
        std::string token;
        while (in >> token) {
            char* end = nullptr;
            const float v = std::strtof(token.c_str(), &end);
            // A token counts as a number only if strtof read it to its end. Others become 0 but
            // keep their place: "10 abc 30 40" still gives four values, 10, 0, 30 and 40, and so a
            // search from (10, 0) to (30, 40).
            values.push_back(end && *end == 0 ? v : 0.0f);
        }
    }
    VisVector_cl from(0, 0, -780, 1), to(0, 0, -780, 1);
    if (values.size() == 4) {
        from = VisVector_cl(values[0], values[1], -780, 1);
        to = VisVector_cl(values[2], values[3], -780, 1);
    }
    ERouterObject* vehicle = AddBenchVehicle();
    if (!vehicle) {
        ConPrint("?no prototype found");
        return false;
    }
    // The vehicle must be moved first, because the search takes its start from the vehicle's own
    // position and rotation.
    vehicle->SetTransform(from, VisMatrix3x3_cl());
    EPointTarget target(to);
    ERouteFinder& router = ERouteFinder::Get();
    router.StartStreetSearch(vehicle, vehicle->GetLogicalPosition(), vehicle->GetRotation(), &target, 0, 0,
                             0);
    router.Update();
    return true;
}

} // namespace

namespace routerconsole {

// The commands above have internal linkage through the unnamed namespace; these forwarders make
// them callable from other files.
bool GetSpeed(const BLCommand& command) {
    return GetSpeedCommand(command);
}
bool HasCollision(const BLCommand& command) {
    return HasCollisionCommand(command);
}
bool FindCollisions(const BLCommand& command) {
    return FindCollisionsCommand(command);
}
bool Intersects(const BLCommand& command) {
    return IntersectsCommand(command);
}
bool StreetSearch(const BLCommand& command) {
    return StreetSearchCommand(command);
}

} // namespace routerconsole
