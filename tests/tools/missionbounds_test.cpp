// The boundary of every mission map the media generator makes: round the play area, with the
// points its vehicles come in from and go home to beyond it, since a vehicle sent home hands
// over what it carries only outside the boundary. Whatever the map puts in play stands
// inside it.
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/run/MapFile.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vmodel.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/entitytypes.h"
#include "tests/support/world/groundworld.h"
#include "tests/tools/mediadevices.h"
#include "tools/mediagen/town.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

class MissionBounds : public ::testing::Test {
protected:
    MissionBounds() {
        MountMediaForModels(fs::path(Q4_BUILD_MEDIA), mTypes);
        SetPrototypeEditorModeQuery([] { return false; });
        GetTerrainTypes()->Load();
        ECommandManager::CreateInstance()->CreateCommands();
        EPrototypeManager::DestroyInstance();
        GetPrototypeManager()->Rescan();
    }
    ~MissionBounds() override {
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        SetPrototypeEditorModeQuery(nullptr);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
    ScopedEntityTypes mTypes;
    groundworld::ScopedGround ground{groundworld::Flat(mediagen::TownLayout::kGround)};
};

const char* const kMissionMaps[] = {"2012_m01", "2012_m02", "2012_m03", "2012_m04", "2012_m05", "2012_m06",
                                    "2012_m07", "2012_m08", "2012_m09", "2012_m10", "2012_m11", "2012_m12",
                                    "2013_m01", "2013_m02", "2013_m03", "2013_m04", "2014_m01", "2014_m02",
                                    "2014_m03", "2014_m04", "2012_d01", "2012_d02", "2012_d03"};

// The media's mission map of the name read into the scene.
bool ReadMissionMap(const char* map, EScene& scene) {
    scene.LoadAnimationInfos();
    BLFile* in =
        BLFileSystem::Open(BLWString((std::string("mod:Maps/") + map + ".q4m").c_str()), BLFM_READ, true, 0);
    if (!in) return false;
    const bool read = ReadMapFile(in, scene);
    BLFileSystem::Close(&in);
    return read;
}

TEST_F(MissionBounds, EveryMissionMapsVehiclesComeAndGoBeyondItsBoundary) {
    // The river disaster's freighter sails in along the river from beyond the map.
    const std::string comesIn = "collidingShip";
    for (const char* map : kMissionMaps) {
        SCOPED_TRACE(map);
        scenetest::ScopedScene scene;
        ASSERT_TRUE(ReadMissionMap(map, *scene));
        int starts = 0;
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
            auto* start =
                vehicle && vehicle->mStartEntryPointId != -1
                    ? dynamic_cast<EStartEntryPoint*>(scene->FindStartEntryPoint(vehicle->mStartEntryPointId))
                    : nullptr;
            if (!start) continue;
            ++starts;
            EXPECT_FALSE(scene->IsInsideMapPolygon(start->mPosition.x, start->mPosition.y))
                << vehicle->GetNarrowName().GetText() << " comes in from inside the map, at "
                << start->mPosition.x << " " << start->mPosition.y;
        }
        EXPECT_GT(starts, 0) << "no vehicle comes in";
        // The world's (outer) boundary holds the map's: the radar shows where the view is
        // and moves it there only within it, from the first view on.
        const EPolygon& outer = *scene->mMapOuterBoundaries;
        ASSERT_GE(outer.GetPointCount(), 3) << "no world boundary";
        for (auto* point = scene->mMapInnerBoundaries->mPointList.GetHead(); point; point = point->next)
            EXPECT_TRUE(outer.ContainsPoint(point->value->GetPosition().x, point->value->GetPosition().y));
        const VisVector_cl view =
            VisMath_cl::EulerToMatrix(scene->mCameraStartRot.x, scene->mCameraStartRot.y,
                                      scene->mCameraStartRot.z)
                .GetColumn(0);
        ASSERT_LT(view.z, 0.0f) << "the first view looks down";
        const float along = (mediagen::TownLayout::kGround - scene->mCameraStartPos.z) / view.z;
        const VisVector_cl looked = scene->mCameraStartPos + view * along;
        EXPECT_TRUE(outer.ContainsPoint(looked.x, looked.y))
            << "the first view looks at " << looked.x << " " << looked.y << ", beyond the world";
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || object->GetNarrowName().GetText() == comesIn) continue;
            EXPECT_TRUE(scene->IsInsideMapPolygon(object->mPosition.x, object->mPosition.y))
                << object->GetNarrowName().GetText() << " at " << object->mPosition.x << " "
                << object->mPosition.y << " lies beyond the boundary";
        }
    }
}

// A mission map laid on a town's floor keeps its houses off that town's streets: a hall
// stood across the first town's main street on the laboratories' map, where the cars drove
// into it and the player saw it sit on the road.
TEST_F(MissionBounds, EveryMissionMapsHousesStandOffTheStreetsOfItsFloor) {
    for (const char* map : kMissionMaps) {
        SCOPED_TRACE(map);
        scenetest::ScopedScene scene;
        ASSERT_TRUE(ReadMissionMap(map, *scene));
        const std::string floor = scene->mFloorFile.GetText();
        int town = 0;
        for (int n = 1; n <= 6; ++n)
            if (floor == "mod:Maps/" + mediagen::Town(n).stem + ".eft") town = n;
        if (town == 0) continue;
        const mediagen::TownLayout& layout = mediagen::Town(town);
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
            auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
            if (!object || (object->GetType() != kActorHouse && object->GetType() != kActorOpenHouse))
                continue;
            if (!object->mEntity || !object->mEntity->GetMesh()) continue;
            VisBoundingBox_cl box;
            object->mEntity->GetMesh()->GetCollisionBoundingBox(box);
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int c = 0; c < 8; ++c) {
                const VisVector_cl corner((c & 1) ? box.m_vMax.x : box.m_vMin.x,
                                          (c & 2) ? box.m_vMax.y : box.m_vMin.y, 0.0f);
                const VisVector_cl at = object->mRotation * corner + object->mPosition;
                x0 = std::min(x0, at.x), x1 = std::max(x1, at.x), y0 = std::min(y0, at.y),
                y1 = std::max(y1, at.y);
            }
            // The streets run from edge to edge of the town's ground.
            const float edge = mediagen::TownLayout::kExtent, half = mediagen::TownLayout::kStreetHalfWidth;
            const bool onGround = x0 < edge && x1 > -edge && y0 < edge && y1 > -edge;
            for (float street : layout.streets) {
                const bool across = onGround && x0 < street + half && x1 > street - half; // north-south
                const bool along = onGround && y0 < street + half && y1 > street - half;  // east-west
                EXPECT_FALSE(across || along)
                    << object->GetNarrowName().GetText() << " (" << x0 << " " << y0 << " to " << x1 << " "
                    << y1 << ") stands on the street at " << street;
            }
        }
    }
}

} // namespace
