#include "tools/mediagen/pers167.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/town.h"

#include <memory>

namespace mediagen {

namespace {

// The ids of the bystanders' answers (their texts are in the string table, so that the
// ticker shows them in the player's language).
const char16_t* const kTownAnswers[] = {
    u"TOWN_ANSWER_01", u"TOWN_ANSWER_02", u"TOWN_ANSWER_03", u"TOWN_ANSWER_04",
    u"TOWN_ANSWER_05", u"TOWN_ANSWER_06", u"TOWN_ANSWER_07", u"TOWN_ANSWER_08",
};

constexpr char16_t kVanSource[] = u"mod:Prototypes/Vehicles/Civil/civilcar03.q4p";
constexpr char16_t kVanDriver[] = u"mod:Prototypes/Persons/Civil/civildeliveryman.q4p";
constexpr int kDriverCarType = 27;
constexpr float kVanInterval = 600.0f; // seconds of game time

bool DeliveryFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

} // namespace

void AddTownAnswers(EScene& scene, const char* mapName) {
    scene.mMapName = BLString(mapName);
    EMessagePool* pool = scene.FindMessagePool(mapName);
    if (!pool) pool = scene.AddMessagePool(mapName);
    pool->mMessages.clear();
    for (const char16_t* answer : kTownAnswers) pool->mMessages.push_back(BLWString(answer));
}

bool WriteDeliveryVanPrototype(MediaOut& out) {
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    auto* source =
        dynamic_cast<EPrototypeVehicle*>(GetPrototypeManager()->GetPrototype(BLWString(kVanSource)));
    if (!source) return DeliveryFail(out, "the delivery van's model car is missing");
    const std::string file = kDeliveryVan;
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return false;
    std::unique_ptr<EPrototype> made(CreatePrototypeObject(EPrototype::kVehicle, BLWString(u"Civil"),
                                                           BLWString(u"civildeliveryvan"),
                                                           BLWString(("mod:" + file).c_str())));
    auto* van = dynamic_cast<EPrototypeVehicle*>(made.get());
    if (!van) return DeliveryFail(out, "no vehicle prototype for the delivery van");
    const BLWString name = van->mName, path = van->mFilePath, folder = van->mFolderName;
    // Its wheels, doors and lights come with the car's.
    van->CopyFrom(*source);
    van->mName = name, van->mFilePath = path, van->mFolderName = folder;
    van->mTaskType = kDriverCarType;
    van->mDriver = BLWString(kVanDriver);
    const bool saved = van->Save();
    EPrototypeManager::DestroyInstance();
    if (!saved) return DeliveryFail(out, "cannot save the prototype " + file);
    return out.Record(file);
}

namespace {

bool AddDeliveryStop(MediaOut& out, EScene& scene, const TownLayout& t) {
    if (t.streets.empty()) return DeliveryFail(out, "the town has no streets for the delivery van");
    const float street = t.streets.back();
    // The van's round runs from the east edge to the west, 100 right of the centre line,
    // where no other traffic drives that way. It pulls over to the kerb there; the halt's
    // catching area lies 250 towards the road from it, along the lane.
    const float x = 1000.0f, y = street + 270.0f;
    EPath* walk = scene.CreatePath();
    walk->SetName(BLWString(u"delivery_walk_01"));
    EPolygon points;
    for (float along : {-80.0f, -260.0f, -80.0f})
        points.AddPoint(x + along, street + TownLayout::kStreetHalfWidth + TownLayout::kSidewalk / 2,
                        TownLayout::kGround, false);
    points.SetClosed(false);
    walk->SetPoints(points);
    walk->SetPathType(EPath::kForward);
    walk->mDeleteAtEnd = false; // the driver goes back to his van at its end
    walk->mTravelSpeed = 2.0f;
    walk->Refresh(true);

    EStoppingPoint* halt = scene.CreateStoppingPoint();
    halt->mKind = EStoppingPoint::kCarHalt;
    halt->mRandomHalt = false;
    // Its x axis against the traffic (the van faces along -x of the halt), its y axis
    // towards the sidewalk.
    halt->mRotation.SetColumns(VisVector_cl(1, 0, 0), VisVector_cl(0, 1, 0), VisVector_cl(0, 0, 1));
    halt->mPosition = VisVector_cl(x, y, TownLayout::kGround, 1);
    halt->UpdateArea();
    halt->mPath = walk;
    return true;
}

bool AddDeliveryRound(MediaOut& out, EScene& scene, const TownLayout& t) {
    EPrototype* van =
        GetPrototypeManager()->GetPrototype(BLWString(("mod:" + std::string(kDeliveryVan)).c_str()));
    if (!van) return DeliveryFail(out, "the delivery van's prototype is missing");
    const float street = t.streets.back(), far = TownLayout::kExtent - 60;
    // Along the street from the east edge to the west, on the lane 100 right of the centre
    // line.
    EPath* round = scene.CreatePath();
    round->SetName(BLWString(kDeliveryRound));
    EPolygon points;
    for (float a : {far, 2000.0f, 0.0f, -2000.0f, -far})
        points.AddPoint(a, street, TownLayout::kGround, false);
    points.SetClosed(false);
    round->SetPoints(points);
    round->SetPathType(EPath::kForward);
    round->mDeleteAtEnd = true;
    round->mTravelSpeed = 8.0f;
    round->Refresh(true);
    for (auto* node = round->mPoints.mPointList.GetHead(); node; node = node->next)
        round->SetLaneOffset(node->value, 100.0f);
    round->Refresh(true);

    // Its own spawn point at the east edge, made after every other one: one van soon after
    // the start, then one every ten minutes.
    ESpawnPoint* spawner = scene.CreateSpawnPoint();
    spawner->mSpawnType = ESpawnPoint::kVehicle;
    spawner->mInterval = kVanInterval, spawner->mIntervalVariation = 0.0f;
    spawner->mEnabled = true;
    spawner->mSpawnOnPath = true;
    spawner->mPosition = VisVector_cl(far, street, TownLayout::kGround, 1);
    spawner->mRadius = 300.0f;
    spawner->mInitialSpeed = 8.0f;
    spawner->mTargetPath = round;
    spawner->mSpawnObjects.push_back({van, 1.0f});
    return true;
}

} // namespace

bool AddCivilLife(MediaOut& out, EScene& scene, const TownLayout& t) {
    return AddDeliveryStop(out, scene, t) && AddDeliveryRound(out, scene, t);
}

} // namespace mediagen
