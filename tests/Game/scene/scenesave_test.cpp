// The scene's save-game body: a world saved into an archive behind the save header reads
// back into a cleared scene and saves to the same bytes; the version and modification
// checks, older bodies, and damaged or cut-short bodies.

#include "Game/BaseGameEntity.h"
#include "Game/common/archive.h"
#include "Game/mission/ECampaignDisplay.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EDirtSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/polygon.h"
#include "Game/scene/savedradar.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SaveGameHeader.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"
#include "re_dodeziz/crc32.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the body starts in the file: the tag flag and the header blob before it.
constexpr size_t kBodyStart = 1 + 4 + SaveGameHeader::kSize;

class SceneSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"></Prototype>");
        mod.WriteXml("Prototypes/Houses/Town/hall.q4p", "<Prototype Name=\"hall\"></Prototype>");
        mod.WriteXml("Prototypes/Persons/Civil/man.q4p", "<Prototype Name=\"man\" Role=\"1\"/>");
        mod.WriteXml("Prototypes/Vehicles/TEC/crane.q4p", "<Prototype Name=\"crane\" TaskType=\"1\"/>");
        mod.WriteXml("Prototypes/Vehicles/Fire/pumper.q4p", "<Prototype Name=\"pumper\" TaskType=\"8\"/>");
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        SetMod("");
        GetConsole()->Clear();
    }
    void TearDown() override {
        SetMod("");
        game.reset();
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }

    static void SetMod(const char* name) { SetActiveModVariable(name); }

    EScene& S() { return **scene; }

    EGenericObject* Place(const char16_t* path, float x) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(path));
        auto* object = static_cast<EGenericObject*>(S().AddObjectFromPrototype(prototype, -1));
        object->mPosition = VisVector_cl(x, 0, 0, 1);
        return object;
    }

    std::vector<uint8_t> Save() {
        const std::string path = dir.File("world.sav");
        const std::vector<uint8_t> header = SaveGameHeader().Write();
        {
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), header.data(), int(header.size())));
            EXPECT_TRUE(S().SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    bool Load(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("load.sav");
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        std::vector<uint8_t> header;
        EXPECT_TRUE(in.OpenRead(path.c_str(), &header));
        EXPECT_EQ(header.size(), size_t(SaveGameHeader::kSize));
        const bool ok = S().SerializeFrom(in);
        EXPECT_FALSE(S().mMakingNetCopy);
        return ok;
    }
    // Where the game's part holds its mission flag (0, no mission running), which bodies
    // older than the mission block lack: where a save with a running mission parts from one
    // without.
    size_t MissionFlagAt(const std::vector<uint8_t>& without) {
        EMission plain;
        SetRunningMission(&plain);
        const std::vector<uint8_t> with = Save();
        SetRunningMission(nullptr);
        const size_t at =
            size_t(std::mismatch(without.begin(), without.end(), with.begin()).first - without.begin());
        EXPECT_LT(at, without.size());
        EXPECT_EQ(without[at], 0);
        EXPECT_EQ(with[at], 1);
        return at;
    }
    static void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
    // The offset of the first place the 8 bytes (a, b) stand, 0 when none.
    static size_t Find(const std::vector<uint8_t>& bytes, uint32_t a, uint32_t b, size_t from) {
        for (size_t i = from; i + 8 <= bytes.size(); ++i) {
            uint32_t x, y;
            std::memcpy(&x, &bytes[i], 4);
            std::memcpy(&y, &bytes[i + 4], 4);
            if (x == a && y == b) return i;
        }
        return 0;
    }

    prototest::TempMod mod;
    scenetest::TempDir dir;
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
};

TEST_F(SceneSaveTest, TheWorldReadsBackIntoAClearedSceneAndSavesToTheSameBytes) {
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    Place(u"mod:Prototypes/Houses/Town/hall.q4p", 200);
    EGenericObject* second = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300);
    EPath* path = S().CreatePath();
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path->mPoints.AddPoint(VisVector_cl(100, 0, 0), false);
    S().mSelections[1].Append(crate);
    auto* group = new EScene::TrafficLightGroup;
    group->mPosition = 1;
    group->mMembers = {{0, crate->mID}, {1, second->mID}};
    S().mTrafficLightGroups.Insert(4, group);
    // Plain crates are static and off the update list; the save keeps each membership.
    S().AddToUpdateList(crate);
    S().RemoveFromUpdateList(second);
    S().AddCameraLocation("tower", VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6));
    S().mCameraMoveState.mElapsed = 0.75f;
    S().mMapInnerBoundaries->AddPoint(VisVector_cl(10, 10, 0), false);
    EEntryExitPoint entry;
    entry.mValue = 12;
    S().AddEntryExitPoint(entry);
    S().mRain->SetIntensity(0.4f);
    S().mMeteor->SetIntensity(0.2f);
    S().mFog->SetDensity(0.5f);
    S().mStorm->SetIntensity(0.6f);
    S().mWind->SetStrength(0.7f);
    S().SetTimeOfDay(21, 5, 6);
    S().mTimeSpeed = 4;
    S().mGlowScale = 0.9f;
    S().AddMessagePool("calls");
    S().AddMessageToPool("calls", u"Fire!");
    S().mMapName = "Harbour";
    S().mMapWaypoints[1].emplace_back(3.0f, 4.0f, 0.0f, 1.0f);
    S().mMapTargetName = "Pier";
    for (int i = 0; i < 26; ++i) S().mScoring[i] = 1000 + i;
    S().mCurrentMaxFactor = 1.5f;
    S().mGroups[3].push_back(crate->mID);
    S().mNextVehicleNumber = 9;
    S().mFreeVehicleNumbers[39].push_back(4);
    S().AddVoiceLocation("square", VisVector_cl(7, 8, 9), 2);
    S().mMapMark = true;
    S().mHeights[77] = 4321;
    const int32_t next = S().mNextActorID;
    const int32_t crateId = crate->mID, secondId = second->mID;

    // The console gets the count of the actors; a line for each only while s_debug is on.
    const std::vector<uint8_t> first = Save();
    EXPECT_TRUE(prototest::ConsoleHas("EScene::SerializeTo()  4 actors"));
    EXPECT_EQ(prototest::ConsoleCount("EScene::SerializeTo()  index = "), 0);
    {
        BLVariable* debug = GetVariableManager()->Find("s_debug");
        ASSERT_NE(debug, nullptr);
        const bool was = debug->GetBool();
        debug->SetBool(true);
        GetConsole()->Clear();
        EXPECT_EQ(Save(), first);
        debug->SetBool(was);
    }
    EXPECT_EQ(prototest::ConsoleCount("EScene::SerializeTo()  index = "), 4);
    EXPECT_TRUE(prototest::ConsoleHas("EScene::SerializeTo()  index = " + std::to_string(path->mID) +
                                      ", ID = " + std::to_string(path->mID)));

    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(first)) << scenetest::LastConsoleLine();
    EXPECT_EQ(S().mNextActorID, next);
    EXPECT_EQ(S().mGameObjects.GetCount(), 3);
    EXPECT_EQ(S().mPaths.GetCount(), 1);
    ASSERT_EQ(S().mSelections[1].GetCount(), 1);
    EXPECT_EQ(S().mSelections[1].GetHead()->value->mID, crateId);
    EXPECT_FALSE(S().IsInUpdateList(S().FindActor(secondId)));
    EXPECT_TRUE(S().IsInUpdateList(S().FindActor(crateId)));
    ASSERT_NE(S().mTrafficLightGroups.Find(4), nullptr);
    EXPECT_EQ(S().mTrafficLightGroups.Find(4)->GetValue()->mMembers.size(), 2u);
    EXPECT_FLOAT_EQ(S().mCameraMoveState.mElapsed, 0.75f);
    EXPECT_FLOAT_EQ(S().mMeteor->GetIntensity(), 0.2f);
    EXPECT_FLOAT_EQ(S().mFog->GetDepth(), 1.0f);
    EXPECT_EQ(S().mTimeOfDay.mHours, 21);
    EXPECT_EQ(S().mTimeSpeed, 4);
    EXPECT_EQ(S().mScoring[0], 1000);
    EXPECT_EQ(S().mScoring[25], 1025);
    EXPECT_EQ(S().mFreeVehicleNumbers[39].size(), 1u);
    EXPECT_TRUE(S().mMapMark);
    EXPECT_EQ(S().mHeights[77], 4321);
    // An object's empty texts read as "unchanged" and come back as its defaults (an
    // animation name "none"), so the world settles after one round: from then on a save
    // of what was read is the same bytes.
    const std::vector<uint8_t> settled = Save();
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(settled)) << scenetest::LastConsoleLine();
    const std::vector<uint8_t> third = Save();
    size_t at = 0;
    while (at < settled.size() && at < third.size() && settled[at] == third[at]) ++at;
    EXPECT_TRUE(third == settled) << "sizes " << settled.size() << ", " << third.size()
                                  << "; first difference at " << at;
}

// The mode a mission script gives a person (held in a cabin, let down on a rope) and the
// value a script keeps on any other object come back with a loaded game: entering the
// scene again must not clear what was read.
TEST_F(SceneSaveTest, ThePersonsModeValueAndAnObjectsValueComeBackWithTheSave) {
    auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 100));
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->mSaveValue, 0) << "a person enters the scene with no mode";
    EGenericObject* crate = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 200);
    const int32_t manId = man->mID, crateId = crate->mID;
    man->mSaveValue = 2;
    crate->mSaveValue = 7;
    const std::vector<uint8_t> bytes = Save();

    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    Actor* loadedMan = S().FindActor(manId);
    Actor* loadedCrate = S().FindActor(crateId);
    ASSERT_NE(dynamic_cast<EPerson*>(loadedMan), nullptr);
    ASSERT_NE(loadedCrate, nullptr);
    EXPECT_EQ(loadedMan->mSaveValue, 2);
    EXPECT_EQ(loadedCrate->mSaveValue, 7);
}

// What a game keeps on its persons and vehicles for moves, scripts and the drawn pistol
// comes back with a loaded game: the counters of a person in the middle of a jump, the
// equipment a police officer gives back on holstering, the scripts' values, a vehicle's
// repair duration and sound switch, a water cannon's part values and the turn of a long
// load on the crane's hook.
TEST_F(SceneSaveTest, WhatMovesScriptsAndWeaponsKeepComesBackWithTheSave) {
    auto* man = static_cast<EPerson*>(Place(u"mod:Prototypes/Persons/Civil/man.q4p", 100));
    auto* crane = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/TEC/crane.q4p", 400));
    auto* pumper = dynamic_cast<EVehicle*>(Place(u"mod:Prototypes/Vehicles/Fire/pumper.q4p", 900));
    ASSERT_NE(man, nullptr);
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(pumper, nullptr);
    auto* boom = dynamic_cast<EVehicleKindBKF*>(crane->GetKind());
    auto* cannon = dynamic_cast<EVehicleKindCannon*>(pumper->GetKind());
    ASSERT_NE(boom, nullptr);
    ASSERT_NE(cannon, nullptr);
    man->mJumpCounter = 1;
    man->mSpecialMoveCounter = 2;
    man->mEquipmentBeforeWeapon = 0x4000;
    man->mToggleState = 1;
    man->mScriptValueA = 17;
    man->mPhase = 3;
    crane->mRepairDuration = 250.0f;
    pumper->mSoundFlag = 0;
    cannon->mPartValueA = 2.5f;
    cannon->mPartValueB = 4.5f;
    const VisQuaternion_cl across(VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f));
    boom->mAlignTo = across;
    boom->mAlignFraction = 0.4f;
    boom->mLoadAligned = true;
    const int32_t manId = man->mID, craneId = crane->mID, pumperId = pumper->mID;
    const std::vector<uint8_t> bytes = Save();

    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    auto* loadedMan = dynamic_cast<EPerson*>(S().FindActor(manId));
    auto* loadedCrane = dynamic_cast<EVehicle*>(S().FindActor(craneId));
    auto* loadedPumper = dynamic_cast<EVehicle*>(S().FindActor(pumperId));
    ASSERT_NE(loadedMan, nullptr);
    ASSERT_NE(loadedCrane, nullptr);
    ASSERT_NE(loadedPumper, nullptr);
    EXPECT_EQ(loadedMan->mJumpCounter, 1);
    EXPECT_TRUE(loadedMan->IsJumping()) << "the jump pads stay passable for the jumper";
    EXPECT_EQ(loadedMan->mSpecialMoveCounter, 2);
    EXPECT_EQ(loadedMan->mEquipmentBeforeWeapon, 0x4000) << "holstering gives the megaphone back";
    EXPECT_EQ(loadedMan->mToggleState, 1);
    EXPECT_EQ(loadedMan->mScriptValueA, 17);
    EXPECT_EQ(loadedMan->mPhase, 3);
    EXPECT_FLOAT_EQ(loadedCrane->mRepairDuration, 250.0f);
    EXPECT_EQ(loadedCrane->mSoundFlag, 1);
    EXPECT_EQ(loadedPumper->mSoundFlag, 0);
    auto* loadedCannon = dynamic_cast<EVehicleKindCannon*>(loadedPumper->GetKind());
    auto* loadedBoom = dynamic_cast<EVehicleKindBKF*>(loadedCrane->GetKind());
    ASSERT_NE(loadedCannon, nullptr);
    ASSERT_NE(loadedBoom, nullptr);
    EXPECT_FLOAT_EQ(loadedCannon->mPartValueA, 2.5f);
    EXPECT_FLOAT_EQ(loadedCannon->mPartValueB, 4.5f);
    EXPECT_NEAR(std::fabs(loadedBoom->mAlignTo.Dot(across)), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(loadedBoom->mAlignFraction, 0.4f);
    EXPECT_TRUE(loadedBoom->mLoadAligned);
}

// A save's load, like a map's, makes the units' models the start left for later.
TEST_F(SceneSaveTest, ASavesLoadMakesTheModelsThePrecacheLeftForLater) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    const std::vector<uint8_t> bytes = Save();
    EPrototypeManager* prototypes = GetPrototypeManager();
    ASSERT_TRUE(prototypes->PrecacheSinglePrototype(u"mod:Prototypes/Persons/Civil/man.q4p"));
    ASSERT_EQ(prototypes->GetDeferredModelCount(), 1);
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    EXPECT_TRUE(prototypes->IsLoaded(u"mod:Prototypes/Persons/Civil/man.q4p"));
    EXPECT_EQ(prototypes->GetDeferredModelCount(), 0);
}

// The stored form of a busy world stays what it is: persons and vehicles, each with values
// of its own, save to the very bytes (their count and CRC-32) this program has written for
// them so far, whichever way the writer takes to put them down. What follows the actors
// holds state other tests leave behind: the part the world shares with the same scene
// emptied is left out.
TEST_F(SceneSaveTest, ABusyWorldSavesToItsKnownBytes) {
    os::srand(5);
    EPrototypePerson person(BLWString(u""), BLWString(u"civilian"),
                            BLWString(u"mod:Prototypes/Persons/Civil/man.q4p"), EPrototype::New{});
    person.mRole = 1;
    EPrototypeVehicle truck(BLWString(u""), BLWString(u"truck"),
                            BLWString(u"mod:Prototypes/Vehicles/truck.q4p"), EPrototype::New{});
    truck.mTaskType = 6;
    truck.mNumPassengers = 6;
    truck.mNumTransports = 2;
    for (int i = 0; i < 24; ++i) {
        auto* p = new EPerson(&person, false);
        p->mPosition = VisVector_cl(float(i % 5) * 80.5f, float(i / 5) * 81.25f, 0.5f * float(i), 1);
        p->mHealth = 100.0f - 3.25f * float(i);
        p->mSaveValue = i % 3;
        S().AddActor(p, true);
    }
    for (int i = 0; i < 6; ++i) {
        auto* v = new EVehicle(&truck, false);
        v->mPosition = VisVector_cl(float(i) * 500.0f, 5000.0f + float(i) * 300.5f, 0, 1);
        v->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", v->mPosition);
        v->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150)));
        v->UpdateBounds();
        S().AddActor(v, true);
    }
    S().mHeights[4096] = 1234;
    const std::vector<uint8_t> bytes = Save();
    S().Clear();
    const std::vector<uint8_t> empty = Save();
    size_t shared = 0;
    while (shared < empty.size() && shared < bytes.size() &&
           bytes[bytes.size() - 1 - shared] == empty[empty.size() - 1 - shared])
        ++shared;
    const size_t own = bytes.size() - shared;
    // From save version 299 each of the 30 actors keeps its anchor (12 bytes) and each of
    // the 24 persons its injury records (a count of 0): 456 bytes more than before.
    EXPECT_EQ(own, 696190u);
    EXPECT_EQ(BLCrc32(0, bytes.data(), own), 1322841127u);
}

namespace {

uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

} // namespace

// Two marks of each kind, every saved field off its default, in an order the reader must keep.
TEST_F(SceneSaveTest, GroundMarksReadBackInOrderAndSaveToTheSameBytes) {
    for (int i = 0; i < 2; ++i) {
        const float k = float(i + 1);
        auto print = std::make_unique<EPrint>();
        print->Init(VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0), 8, i ? "skidmarks.dds" : "footsteps.dds",
                    3.5f * k, true);
        print->mCurrentTime = 11.25f * k;
        print->mCreationTime = 9.5f * k;
        S().AddPrint(std::move(print));

        auto spot = std::make_unique<EBloodSpot>();
        spot->Init(nullptr, VisVector_cl(100 * k, 200, 3), 32 + k, 45 * k, i == 1);
        spot->mOwnerId = 7 + i;
        spot->mAlpha = 0.5f * k;
        spot->mLastTime = 20 * k;
        spot->mStateTime = 15 * k;
        spot->mState = 2 + i;
        spot->mAxisA = VisVector_cl(0.6f, 0.8f, 0, 1);
        spot->mAxisB = VisVector_cl(0.8f, -0.6f, 0, 1);
        spot->mVisible = i == 0;
        S().mBloodSpots.push_back(std::move(spot));

        auto scorch = std::make_unique<EDirtSpot>();
        scorch->Init(nullptr, VisVector_cl(-50 * k, 60, 7), 140 * k, 180);
        scorch->mTexture = i ? "burned_spot02.dds" : "burned_spot03.dds";
        scorch->mDuration = 90 * k;
        scorch->mAlpha = 0.25f * k;
        scorch->mLastTime = 33 * k;
        scorch->mCreationTime = 30 * k;
        scorch->mState = 1 - i;
        scorch->mRotation.SetRow(0, VisVector_cl(0, 1, 0));
        scorch->mRotation.SetRow(1, VisVector_cl(-1, 0, 0));
        S().mDirtspots.push_back(std::move(scorch));
    }

    const std::vector<uint8_t> first = Save();
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(first)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mPrints.size(), 2u);
    ASSERT_EQ(S().mBloodSpots.size(), 2u);
    ASSERT_EQ(S().mDirtspots.size(), 2u);
    const EPrint& print = *S().mPrints[1];
    EXPECT_EQ(print.mTexture, BLString("skidmarks.dds"));
    EXPECT_FLOAT_EQ(print.mDuration, 7.0f);
    EXPECT_FLOAT_EQ(print.mCurrentTime, 22.5f);
    EXPECT_FLOAT_EQ(print.mCreationTime, 19.0f);
    const EBloodSpot& grown = *S().mBloodSpots[1];
    EXPECT_EQ(grown.mOwnerId, 8);
    EXPECT_FLOAT_EQ(grown.mDuration, 90.0f);
    EXPECT_FLOAT_EQ(grown.mTargetSize, 34 * 2.5f);
    EXPECT_FLOAT_EQ(grown.mSize, 34 * 2.5f);
    EXPECT_FLOAT_EQ(grown.mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(grown.mLastTime, 40.0f);
    EXPECT_FLOAT_EQ(grown.mStateTime, 30.0f);
    EXPECT_EQ(grown.mState, 3);
    EXPECT_FLOAT_EQ(grown.mPosition.x, 200.0f);
    EXPECT_FLOAT_EQ(grown.mPosition.z, 3.0f);
    EXPECT_FLOAT_EQ(grown.mAxisA.y, 0.8f);
    EXPECT_FLOAT_EQ(grown.mAxisB.y, -0.6f);
    EXPECT_FALSE(grown.mVisible);
    EXPECT_NE(grown.mTexture.Find("bloodspot0"), -1) << "a texture of its own";
    const EBloodSpot& growing = *S().mBloodSpots[0];
    EXPECT_FLOAT_EQ(growing.mSize, 2.0f);
    EXPECT_FLOAT_EQ(growing.mTargetSize, 33 * 2.5f);
    EXPECT_TRUE(growing.mVisible);
    EXPECT_EQ(growing.mState, 2);
    const EDirtSpot& scorch = *S().mDirtspots[1];
    EXPECT_EQ(scorch.mTexture, BLString("burned_spot02.dds"));
    EXPECT_TRUE(scorch.IsRegistered());
    EXPECT_FLOAT_EQ(scorch.mSize, 280.0f);
    EXPECT_FLOAT_EQ(scorch.mDuration, 180.0f);
    EXPECT_FLOAT_EQ(scorch.mAlpha, 0.5f);
    EXPECT_FLOAT_EQ(scorch.mLastTime, 66.0f);
    EXPECT_FLOAT_EQ(scorch.mCreationTime, 60.0f);
    EXPECT_EQ(scorch.mState, 0);
    EXPECT_FLOAT_EQ(scorch.mPosition.x, -100.0f);
    EXPECT_FLOAT_EQ(scorch.mPosition.z, 7.0f);
    EXPECT_FLOAT_EQ(scorch.mRotation.m[1], 1.0f);
    EXPECT_FLOAT_EQ(scorch.mRotation.m[3], -1.0f);
    EXPECT_EQ(S().mDirtspots[0]->mTexture, BLString("burned_spot03.dds"));

    // A scene built in code settles after one round (as the whole world's round trip does);
    // from then on the marks keep the bytes too.
    const std::vector<uint8_t> settled = Save();
    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(settled)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mDirtspots.size(), 2u);
    const std::vector<uint8_t> third = Save();
    size_t at = 0;
    while (at < settled.size() && at < third.size() && settled[at] == third[at]) ++at;
    EXPECT_TRUE(third == settled) << "sizes " << settled.size() << ", " << third.size()
                                  << "; first difference at " << at;
}

// A mark count larger than the body could hold is refused with the kind's text.
TEST_F(SceneSaveTest, AMarkCountTheBodyCannotHoldFailsWithItsKindsText) {
    auto spot = std::make_unique<EBloodSpot>();
    spot->Init(nullptr, VisVector_cl(0, 0, 0), 12345.5f, 6789.25f, false);
    S().mBloodSpots.push_back(std::move(spot));
    std::vector<uint8_t> bytes = Save();
    const size_t at = Find(bytes, FloatBits(6789.25f), FloatBits(12345.5f * 2.5f), kBodyStart + 526338);
    ASSERT_NE(at, 0u);
    PutU32(bytes, at - 4, 0x40000000u);
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(scenetest::LastConsoleLine(), "bloodspot->SerializeFrom failed");
}

TEST_F(SceneSaveTest, ANewerBodyIsRefusedBeforeAnythingElseIsRead) {
    S().mNextActorID = 55;
    std::vector<uint8_t> bytes = Save();
    PutU32(bytes, kBodyStart, uint32_t(EScene::kSaveVersion) + 1);
    bytes.resize(kBodyStart + 4);
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(scenetest::LastConsoleLine(), "Wrong fileversion detected!");
}

TEST_F(SceneSaveTest, TheModificationMustMatchUpToLetterCase) {
    SetMod("Harbour");
    const std::vector<uint8_t> bytes = Save();
    SetMod("HARBOUR");
    EXPECT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    SetMod("Mountains");
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(scenetest::LastConsoleLine(), "Wrong mod in use!");
}

TEST_F(SceneSaveTest, AnUnknownDirectoryTypeFailsTheRead) {
    EPath* path = S().CreatePath();
    const int32_t id = path->mID;
    std::vector<uint8_t> bytes = Save();
    const size_t at = Find(bytes, uint32_t(id), kActorPath, kBodyStart);
    ASSERT_NE(at, 0u);
    PutU32(bytes, at + 4, 1u << 30);
    EXPECT_FALSE(Load(bytes));
}

TEST_F(SceneSaveTest, AnOldBodyReads38VehicleNumberLists) {
    S().mFreeVehicleNumbers[37].push_back(6);
    std::vector<uint8_t> bytes = Save();
    // The tail: lists 39 and 40 (empty), voice grid (24 bytes), no voice locations, mark.
    const size_t tail = bytes.size() - 1 - 4 - 24 - 8;
    bytes.erase(bytes.begin() + long(tail), bytes.begin() + long(tail) + 8);
    // The mission flag, then the empty order stack behind it: two counts of 0 and an
    // unset lock time (-1).
    const size_t flag = MissionFlagAt(Save());
    const std::vector<uint8_t> noOrders = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0xBF};
    ASSERT_TRUE(std::equal(noOrders.begin(), noOrders.end(), bytes.begin() + long(flag) + 1));
    bytes.erase(bytes.begin() + long(flag), bytes.begin() + long(flag) + 1 + long(noOrders.size()));
    PutU32(bytes, kBodyStart, 288);
    S().mFreeVehicleNumbers[39].push_back(1);
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    ASSERT_EQ(S().mFreeVehicleNumbers[37].size(), 1u);
    EXPECT_EQ(S().mFreeVehicleNumbers[37][0], 6);
    EXPECT_TRUE(S().mFreeVehicleNumbers[38].empty());
    EXPECT_TRUE(S().mFreeVehicleNumbers[39].empty());
}

TEST_F(SceneSaveTest, EveryCutOfAValidBodyFailsCleanly) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100);
    S().CreatePath();
    const std::vector<uint8_t> full = Save();
    ASSERT_TRUE(Load(full));
    const size_t afterHeights = kBodyStart + 600000;
    for (size_t cut = kBodyStart + 4; cut < full.size(); cut += (cut < afterHeights ? 50000 : 37)) {
        std::vector<uint8_t> part(full.begin(), full.begin() + long(cut));
        EXPECT_FALSE(Load(part)) << cut;
    }
}

// An actor whose own part names another ID than its index entry fails the read, and the
// scene still finds it under its entry: clearing it for the next read once deleted the
// actor and kept its dangling place, and the next read crashed.
TEST_F(SceneSaveTest, AnActorSavedUnderAnotherIdFailsTheReadAndTheSceneStillClears) {
    EPath* path = S().CreatePath();
    const int32_t id = path->mID;
    const std::vector<uint8_t> good = Save();
    // The actor's part: its index entry's ID, then its type (a path) and its own ID; the
    // directory before it holds the entry's ID and type alone.
    size_t at = Find(good, uint32_t(id), uint32_t(kActorPath), kBodyStart + 526338);
    ASSERT_NE(at, 0u);
    at = Find(good, uint32_t(id), uint32_t(kActorPath), at + 4);
    ASSERT_NE(at, 0u);
    std::vector<uint8_t> bytes = good;
    uint32_t own = 0;
    std::memcpy(&own, &bytes[at + 8], 4);
    ASSERT_EQ(own, uint32_t(id));
    PutU32(bytes, at + 8, 0x7E000001u);
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Actor ID " + std::to_string(id) + " is saved as ID 2113929217");
    ASSERT_NE(S().FindActor(id), nullptr) << "kept under its entry";
    EXPECT_TRUE(Load(good)) << "the scene clears for the next read";
    ASSERT_NE(S().FindActor(id), nullptr);
    EXPECT_EQ(S().FindActor(id)->GetType(), uint32_t(kActorPath));
}

TEST_F(SceneSaveTest, AHoseOrMarkTheSceneCannotRestoreFailsTheRead) {
    std::vector<uint8_t> bytes = Save();
    // The hose count follows the empty directory: count 0, then hoses 0.
    const size_t at = Find(bytes, 0, 0, kBodyStart + 526338);
    ASSERT_NE(at, 0u);
    // More hoses than the bytes left could hold.
    PutU32(bytes, at + 4, 0x40000000u);
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(scenetest::LastConsoleLine(), "hose->SerializeFrom failed");
}

// A file that does not take the bytes (a full disk) fails the save.
TEST_F(SceneSaveTest, AFileThatRefusesTheBytesFailsTheSave) {
    Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100.0f);
    EArchive out;
    ASSERT_TRUE(out.OpenWrite("/dev/full", nullptr, 0));
    EXPECT_FALSE(S().SerializeTo(out));
}

TEST_F(SceneSaveTest, WithoutAGameNothingIsWrittenUnlessOneCanBeStarted) {
    game.reset();
    const std::string path = dir.File("nogame.sav");
    EArchive out;
    ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
    EXPECT_FALSE(S().SerializeTo(out));
    static Game* started = nullptr;
    EScene::SetGameStarter([] {
        started = new Game();
        return true;
    });
    EXPECT_TRUE(S().SerializeTo(out));
    EXPECT_EQ(Game::Current(), started);
    EScene::SetGameStarter(nullptr);
    delete started;
}

// The saved music: the soundtrack's name and the wanted level; an empty name only sets
// the level, any other starts that soundtrack at the level.
TEST_F(SceneSaveTest, TheSoundtrackAndItsLevelTravelWithTheSave) {
    std::unique_ptr<BLVariable> own;
    BLVariable* level = GetVariableManager()->Find("q4_musiclevel");
    if (!level) own = std::make_unique<BLVariable>("q4_musiclevel", 0.0f), level = own.get();
    static BLString sName;
    static std::vector<std::pair<std::string, float>> sStarts;
    sStarts.clear();
    EScene::SetMusicHooks([] { return sName; },
                          [](const BLString& name, float at) { sStarts.emplace_back(name.GetText(), at); });
    for (const char* name : {"Main", ""}) {
        SCOPED_TRACE(name);
        sName = name;
        level->SetFloat(0.35f);
        const auto bytes = Save();
        level->SetFloat(0.9f);
        sStarts.clear();
        ASSERT_TRUE(Load(bytes));
        if (*name) {
            ASSERT_EQ(sStarts.size(), 1u);
            EXPECT_EQ(sStarts[0].first, "Main");
            EXPECT_EQ(sStarts[0].second, 0.35f);
        } else {
            EXPECT_TRUE(sStarts.empty());
            EXPECT_EQ(level->GetFloat(), 0.35f);
        }
    }
    EScene::SetMusicHooks(nullptr, nullptr);
}

// The minimap's icon layer takes the three dispatch routes of the world a save brings
// back, once the game's part is read; without the layer nothing is handed over.
TEST_F(SceneSaveTest, TheMinimapTakesTheRoutesOfTheLoadedWorld) {
    struct RouteDisplay : ECampaignDisplay {
        bool HasMinimapIcons() override { return layer; }
        void SetMinimapPointLists(const std::vector<VisVector_cl> (&lists)[3]) override {
            handed.push_back({lists[0].size(), lists[1].size(), lists[2].size()});
            if (!lists[0].empty()) firstX = lists[0][0].x;
        }
        bool layer = true;
        std::vector<std::vector<size_t>> handed;
        float firstX = 0;
    } display;
    SetCampaignDisplay(&display);
    S().mMapWaypoints[0] = {VisVector_cl(5, 6, 0, 1), VisVector_cl(7, 8, 0, 1)};
    S().mMapWaypoints[2] = {VisVector_cl(9, 9, 0, 1)};
    const std::vector<uint8_t> bytes = Save();
    EXPECT_TRUE(display.handed.empty()) << "a save hands nothing over";
    for (std::vector<VisVector_cl>& list : S().mMapWaypoints) list.clear();
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    EXPECT_EQ(display.handed, (std::vector<std::vector<size_t>>{{2, 0, 1}}));
    EXPECT_EQ(display.firstX, 5.0f);

    display.layer = false;
    display.handed.clear();
    ASSERT_TRUE(Load(bytes));
    EXPECT_TRUE(display.handed.empty());
    SetCampaignDisplay(nullptr);
}

} // namespace

namespace {

// A radar whose saved state is its open flag and one bookmark position.
class TestRadar : public ESavedRadar {
public:
    bool SaveOpenState(EArchive& archive) override {
        archive.Write(open);
        archive.Write(bookmark);
        return !failSave;
    }
    bool LoadOpenState(EArchive& archive) override {
        ++loads;
        return archive.Read(open) && archive.Read(bookmark) && !failLoad;
    }
    bool open = false;
    VisVector_cl bookmark{0, 0, 0};
    bool failSave = false, failLoad = false;
    int loads = 0;
};

} // namespace

TEST_F(SceneSaveTest, TheRadarsStateTravelsWhileThereIsARadar) {
    TestRadar radar;
    SetSavedRadar(&radar);
    radar.open = true;
    radar.bookmark = VisVector_cl(1, 2, 3);
    const std::vector<uint8_t> with = Save();
    radar.open = false;
    radar.bookmark = VisVector_cl(0, 0, 0);
    ASSERT_TRUE(Load(with)) << scenetest::LastConsoleLine();
    EXPECT_TRUE(radar.open);
    EXPECT_EQ(radar.bookmark, VisVector_cl(1, 2, 3));

    SetSavedRadar(nullptr);
    const std::vector<uint8_t> without = Save();
    EXPECT_LT(without.size(), with.size());
    SetSavedRadar(&radar);

    // A body without the radar's state read by a game that has one: the radar reads what
    // follows, and the rest no longer fits.
    radar.loads = 0;
    EXPECT_FALSE(Load(without));
    EXPECT_EQ(radar.loads, 1);
    // A radar that refuses its state fails the read with the radar's text.
    radar.failLoad = true;
    EXPECT_FALSE(Load(with));
    EXPECT_EQ(scenetest::LastConsoleLine(), "SW3Interface::Radar->SerializeFrom failed");
    radar.failLoad = false;
    // A radar that cannot save fails the save.
    radar.failSave = true;
    {
        EArchive out;
        const std::vector<uint8_t> header = SaveGameHeader().Write();
        ASSERT_TRUE(out.OpenWrite(dir.File("fail.sav").c_str(), header.data(), int(header.size())));
        EXPECT_FALSE(S().SerializeTo(out));
    }
    SetSavedRadar(nullptr);
}

// A loaded save game's water is marked on the grid again, as after reading its map.
TEST_F(SceneSaveTest, TheWaterOfALoadedWorldIsMarkedOnTheGrid) {
    const std::string types = dir.File("terrain.xml");
    const std::string xml = R"(<terrains><terrain name="Lake"><boat value="1"/></terrain></terrains>)";
    scenetest::WriteFileBytes(types, std::vector<uint8_t>(xml.begin(), xml.end()));
    GetTerrainTypes()->LoadFrom(BLWString(types.c_str()).GetText());
    struct Forget {
        ~Forget() { GetTerrainTypes()->Clear(); }
    } forget;
    EVirtualObject* lake = S().CreateVirtualObject();
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {2000.0f, 0.0f}, {2000.0f, 2000.0f}, {0.0f, 2000.0f}})
        lake->mPolygon.AddPoint(VisVector_cl(x, y, 0, 1), false);
    lake->mPolygon.SetClosed(true);
    lake->SetTerrainType("Lake");
    ASSERT_TRUE(lake->IsWater());
    lake->UpdateShape();
    const std::vector<uint8_t> bytes = Save();

    scene.reset();
    scene = std::make_unique<scenetest::ScopedScene>();
    ASSERT_TRUE(Load(bytes)) << scenetest::LastConsoleLine();
    EXPECT_EQ(S().GetGrid().GetWaterState(1000, 1000, 0), 1);
    EXPECT_EQ(S().GetGrid().GetWaterState(3000, 1000, 0), 0);
}
