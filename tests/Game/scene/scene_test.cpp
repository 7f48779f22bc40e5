/*
 * Follows a scene through its life: the state it starts with, what Clear removes and keeps, and
 * what its destruction deletes. Actors are handed over as bare pointers and belong to the scene
 * from then on, so the tests count destructor calls through CountedActor. That counter is static
 * and runs on from test to test, which is why differences are compared. TempMod is declared before
 * the scene, so it is there when the scene is built and outlives it.
 */
#include "Game/scene/material.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scenecamera.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

using scenetest::CountedActor;
using scenetest::ScopedScene;
using scenetest::TempMod;

TEST(SceneConstruction, NewSceneHasItsDefaults) {
    TempMod mod;
    ScopedScene scene;
    for (EScene::ActorMap* map :
         {&scene->mActors, &scene->mGameObjects, &scene->mObjects, &scene->mVehicles, &scene->mSquadVehicles,
          &scene->mPersons, &scene->mPaths, &scene->mStreets, &scene->mStartEntryPoints, &scene->mNetCopies})
        EXPECT_EQ(map->GetCount(), 0);
    EXPECT_EQ(scene->mUpdateList.GetCount(), 0);
    EXPECT_EQ(scene->mSyncList.GetCount(), 0);
    EXPECT_EQ(scene->mNextActorID, 0);
    EXPECT_EQ(scene->GetTimeOfDay(), (ETimeOfDay{12, 0, 0}));
    EXPECT_EQ(scene->mTimeFraction, 0.0f);
    EXPECT_EQ(scene->mTimeSpeed, 1);

    ASSERT_EQ(scene->mHeightFieldWidth, 513);
    ASSERT_EQ(scene->mHeightFieldHeight, 513);
    // Mismatches are counted so that a wrong default gives one message and not up to 263169.
    int wrong = 0;
    for (int i = 0; i < 513 * 513; ++i) wrong += scene->mHeights[i] != 20000;
    EXPECT_EQ(wrong, 0);

    EXPECT_EQ(scene->mVoiceGridWidth, 26);
    EXPECT_EQ(scene->mVoiceGridHeight, 26);
    EXPECT_EQ(scene->mVoiceCellSize, 1200.0f);
    EXPECT_EQ(scene->mFreeVehicleNumbers.size(), 40u);
    EXPECT_STREQ(scene->mMapName.GetText(), "Default");
    EXPECT_STREQ(scene->mAmbientGradient.GetText(), "default.tga");
    EXPECT_EQ(scene->mCameraPath->GetType(), ERouterPath::kCurved);

    EXPECT_EQ(scene->mCameraStartPos, VisVector_cl(0, 0, 1800));
    EXPECT_EQ(scene->mCameraStartRot, VisVector_cl(90, 50, 0));
    // Stops the test here if there is no camera, since the lines below dereference it.
    ASSERT_NE(scene->GetCamera(), nullptr);
    EXPECT_EQ(GetSceneCamera(), scene->GetCamera()) << "filed as \"SceneCamera\"";
    EXPECT_EQ(scene->GetCamera()->GetPosition(), VisVector_cl(0, 0, 1800));
    VisVector_cl orientation;
    scene->GetCamera()->GetOrientation(orientation);
    EXPECT_EQ(orientation, VisVector_cl(90, 50, 0));
}

TEST(SceneConstruction, ClearEmptiesTheMapButKeepsTheSpecTables) {
    TempMod mod;
    // The spec files must exist before the scene is constructed: no later call in this test loads
    // them.
    mod.Write("Specs/materials.xml", "<Materials><material name=\"Wood\"/></Materials>");
    mod.Write("Specs/animationinfo.xml",
              "<animationinfo><adultset><animation name=\"walk\" mode=\"1\"/></adultset></animationinfo>");
    mod.Write("Specs/missioninfos.xml", "<infos><missions><mission index=\"3\"/></missions></infos>");
    ScopedScene scene;
    // From here each kind of content gets an entry, and the name and mark leave their defaults, so
    // that the checks after Clear cannot pass merely because nothing was there.
    scene->AddActor(new CountedActor(kActorPath), false);
    scene->AddActor(new CountedActor(kActorObject), false);
    scene->AddCameraLocation("cam", VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0));
    scene->AddCameraMove(VisVector_cl(1, 2, 3), VisVector_cl(0, 0, 0), 2.0f, true, true);
    scene->AddMessagePool("pool");
    scene->AddVoiceLocation("v", VisVector_cl(0, 0, 0), 1);
    scene->mMapName = "Harbour";
    scene->mMapMark = true;
    // Taken just before Clear, so destructions in earlier tests do not count.
    const int destroyed = CountedActor::sDestroyed;

    scene->Clear();

    EXPECT_EQ(CountedActor::sDestroyed - destroyed, 2);
    EXPECT_EQ(scene->mActors.GetCount(), 0);
    EXPECT_EQ(scene->mPaths.GetCount(), 0);
    EXPECT_EQ(scene->mGameObjects.GetCount(), 0);
    EXPECT_EQ(scene->mUpdateList.GetCount(), 0);
    EXPECT_EQ(scene->mCameraLocations.GetCount(), 0);
    EXPECT_TRUE(scene->mCameraMoves.IsEmpty());
    EXPECT_EQ(scene->mMessagePools.GetCount(), 0);
    EXPECT_EQ(scene->mVoiceLocations.GetCount(), 0);
    EXPECT_STREQ(scene->mMapName.GetText(), "Default");
    EXPECT_FALSE(scene->mMapMark);
    // Two actors were added above, and Clear does not wind the count back to 0.
    EXPECT_EQ(scene->mNextActorID, 2) << "the counter survives";

    EXPECT_NE(scene->FindMaterial("Wood"), nullptr);
    // This name is not in the XML above, so the material is present without being listed there.
    EXPECT_NE(scene->FindMaterial("Standard"), nullptr);
    EXPECT_NE(scene->FindAnimationInfo("walk"), nullptr);
    EXPECT_NE(scene->FindMissionPlace(3), nullptr);
}

TEST(SceneConstruction, DestructionDeletesTheActorsStillInTheScene) {
    TempMod mod;
    ScopedScene scene;
    // The mix includes an unknown type, so deletion must not depend on an actor being in one of
    // the maps kept per type.
    for (uint32_t type : {kActorPath, kActorTrigger, kActorVehicle, kActorUnknown})
        scene->AddActor(new CountedActor(type), false);
    const int destroyed = CountedActor::sDestroyed;
    // Destroyed by hand, because at the end of the scope it would be too late to read the counter.
    scene.Destroy();
    EXPECT_EQ(CountedActor::sDestroyed - destroyed, 4);
}
