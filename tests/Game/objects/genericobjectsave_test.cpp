// The stored forms of the generic object: the save-game form (round trip with a value in
// every field, the doubled stored transform, damaged and cut-short input, the scene's
// multiplayer copy) and the map chunk (the newest form byte for byte, older versions,
// prototype fallbacks and bad input).

#include "Game/BaseGameEntity.h"
#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/world/lightsource.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "support/entitytypes.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// The name and the body go into the XML as they are, so neither may hold a character that needs
// escaping. Proto("lid") gives an empty prototype element with the name lid, which is enough for a
// file that only has to be found.
std::string Proto(const std::string& name, const std::string& body = "") {
    return "<Prototype Name=\"" + name + "\">" + body + "</Prototype>";
}

// Little-endian bytes of a hand-built map chunk.
struct Bytes {
    // Open to the tests on purpose: Chunk puts the actor's bytes in first, and the finished vector
    // is handed straight to ReadChunk or Find.
    std::vector<uint8_t> b;
    // Shifting, not copying memory, fixes the byte order whatever the host uses: 284 is 0x11C and
    // becomes 1C 01 00 00. Each writer returns the object itself so that a row of fields can be
    // chained in the order of the file.
    Bytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v) { return U32(uint32_t(v)); }
    // Copies the bit pattern and not the value, so infinities and NaN get into a chunk unchanged;
    // the illegal position test depends on that. 1.0f is 0x3F800000 and becomes 00 00 80 3F.
    Bytes& F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U32(u);
    }
    Bytes& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    // The length leaves out the closing zero, which is written all the same: "Open" takes 4 + 4 +
    // 1 = 9 bytes. Strings in the save-game form have no such zero, so tests of that form spell
    // their strings out by hand.
    Bytes& Narrow(const std::string& s) {
        I32(int32_t(s.size()));
        for (char c : s) b.push_back(uint8_t(c));
        b.push_back(0);
        return *this;
    }
    // The length counts UTF-16 units, not bytes, and the closing zero is two bytes wide: "Kid"
    // takes 4 + 6 + 2 = 12 bytes.
    Bytes& Wide(const std::u16string& s) {
        I32(int32_t(s.size()));
        for (char16_t c : s) {
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
        }
        b.push_back(0);
        b.push_back(0);
        return *this;
    }
    Bytes& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
};

// SetUp builds a small tree of prototype files, a command set and a scene for each test. Save and
// Load carry an object through the archive form, WriteChunk and ReadChunk through the map chunk.
// Filled supplies the values to carry, and ActorChunk and Chunk supply the start of chunks built
// by hand.
class ObjectSaveTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the scene and the temporary directories.
    ScopedEntityTypes entityTypes;
    void SetUp() override {
        // The application registers its entity classes at start-up; child models need them.
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        // Drops a manager that an earlier test of the same process may have left, so the one
        // fetched below starts without that test's prototypes.
        EPrototypeManager::DestroyInstance();
        ECommandManager::CreateInstance();
        // The numbers are the keys under which the round trip test expects an object's commands: 4
        // for Extinguish, 9 for both Open and Close. Changing one here changes the expected list
        // there.
        for (auto [name, group] : {std::pair{"Extinguish", 4}, std::pair{"Open", 9}, std::pair{"Close", 9}}) {
            auto* command = new ECommand(name);
            command->mGroup = group;
            command->Init();
        }
        mod.MakeDir("Specs");
        // Both children use the same model file and differ only by ID; Filled uses 5 and 6 as its
        // child keys. The commands stand in another order than their group numbers, so the round
        // trip can tell sorting by key from the order of the file.
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p",
                     Proto("crate",
                           "<Children><Child Type=\"0\" ID=\"5\" "
                           "Filename=\"mod:Prototypes/Objects/Misc/lid.q4p\"/><Child Type=\"0\" ID=\"6\" "
                           "Filename=\"mod:Prototypes/Objects/Misc/lid.q4p\"/></Children>"
                           "<commands><command name=\"Open\"/><command name=\"Close\"/>"
                           "<command name=\"Extinguish\"/></commands>"));
        mod.WriteXml("Prototypes/Objects/Misc/lid.q4p", Proto("lid"));
        mod.WriteXml("Prototypes/Objects/Misc/old.q4p", Proto("old"));
        mod.WriteXml("Prototypes/Objects/Dummy/missing.q4p", Proto("missing"));
        mod.WriteXml("Prototypes/OpenHouses/Dummy/missing_floor.q4p", Proto("missing_floor"));
        manager = GetPrototypeManager();
        // Has to follow the writes above, since the scan can only find files that are already
        // there. A test that adds a prototype later must scan again, as the particle test does.
        manager->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        // Comes last in the set-up, so messages from scanning and from making the scene can't be
        // taken for those a test looks for.
        GetConsole()->Clear();
    }
    void TearDown() override {
        // The scene goes first, while the managers still exist: its objects hold pointers to
        // prototypes that the prototype manager hands out.
        scene.reset();
        EPrototypeManager::DestroyInstance();
        ECommandManager::DestroyInstance();
        EScene::SetEditorRunning(false);
    }

    // Looks the prototype up anew at each call and yields the same pointer each time, so tests can
    // compare mPrototype with it by address. The manager keeps ownership.
    EPrototype* Crate() { return manager->GetPrototype(u"mod:Prototypes/Objects/Misc/crate.q4p"); }

    // The save form of an object in an archive file of version 291.
    std::vector<uint8_t> Save(EGenericObject& o) {
        const std::string path = dir.File("object.sav");
        {
            // The block ends the archive's life before the file is read back, so nothing it may
            // still hold is missing from the returned bytes.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            // The version decides which fields the form carries, so it has to be set before
            // serializing, and Load must set the same number before reading.
            out.SetVersion(291);
            EXPECT_TRUE(o.SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    // Opening the file must succeed even for damaged input, but the result of the read is returned
    // unjudged, because the tests with cut and altered bytes expect false.
    bool Load(const std::vector<uint8_t>& bytes, EGenericObject& o) {
        const std::string path = dir.File("load.sav");
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        EXPECT_TRUE(in.OpenRead(path.c_str(), nullptr));
        in.SetVersion(291);
        return o.SerializeFrom(in);
    }
    std::vector<uint8_t> WriteChunk(EGenericObject& o) {
        const std::string path = dir.File("chunk.bin");
        // The second argument selects the direction: 1 here for writing, 0 in ReadChunk for
        // reading. The file is closed before its bytes are read back.
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(o.WriteMapChunk(file));
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    bool ReadChunk(const std::vector<uint8_t>& bytes, EGenericObject& o) {
        const std::string path = dir.File("chunkin.bin");
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        EXPECT_NE(file, nullptr);
        // The result is kept until the file is closed, so a refused chunk doesn't leave a file
        // open. The test of cut chunks comes through here once for every length.
        const bool ok = o.ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }
    // The actor chunk of an object with id 9, the start of every hand-built chunk.
    std::vector<uint8_t> ActorChunk() {
        Actor a(kActorObject);
        // Id and name must stay those of Filled: the test of the newest chunk compares these bytes
        // with the start of a filled object's chunk. The id also appears in the message about an
        // illegal position.
        a.mID = 9;
        a.mName = u"Kiste";
        const std::string path = dir.File("actor.bin");
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        EXPECT_TRUE(a.WriteMapChunk(file));
        BLFileSystem::Close(&file);
        return scenetest::ReadFileBytes(path);
    }
    // Ends right behind the version number; the caller appends the fields that this version
    // carries. The version isn't checked here, so numbers the reader refuses can be built as well.
    Bytes Chunk(uint32_t version) {
        Bytes b;
        b.b = ActorChunk();
        b.U32(version);
        return b;
    }

    // An object of the crate prototype with a distinct value in nearly every field.
    std::unique_ptr<EGenericObject> Filled() {
        auto o = std::make_unique<EGenericObject>(kActorObject, Crate(), false);
        EGenericObject& g = *o;
        g.mID = 9;
        g.mName = u"Kiste";
        g.mBoundsCentre = VisVector_cl(1.5f, 2.5f, 3.5f);
        g.mBoundingRadius = 4.25f;
        g.mRadius = 5.25f;
        g.mPosition = VisVector_cl(100, 200, 300, 1);
        g.mHeightOffset = 6.5f;
        g.mRotation = VisMath_cl::EulerToMatrix(30, 10, 5);
        g.mAttachedToId = 7;
        g.mPlacementMode = 3;
        g.mCurrentSpeed = 7.75f;
        g.mMissingPrototype = u"mod:Prototypes/Objects/gone.q4p";
        // The transform test finds this vector by its twelve bytes and expects exactly two hits in
        // the form, so no other field may be given 11, 12, 13 as floats.
        g.mStoredPosition = VisVector_cl(11, 12, 13);
        g.mStoredRotation = VisMath_cl::EulerToMatrix(45, 0, 0);
        g.mPhysicsHeightAccum = 8.5f;
        // Sets the highest bit and two low ones, so a mask narrowed on its way through the form
        // would show.
        g.mSelectionMask = 0x80000005u;
        // Neighbouring flags of the form differ, so a swap of two shows.
        g.mManualRotation = g.mNetMoving = g.mCanDive = true;
        g.mKinematic = false;
        // A value beyond 0 and 1 shows that the field travels as a number and isn't reduced to a
        // yes or no.
        g.mHoseConnected = 3;
        g.mPositionBeforeHide = VisVector_cl(-1, -2, -3);
        g.mInSceneGrid = false;
        g.mChildrenReady = true;
        g.mPhysicsSettled = false;
        g.mTouched = true;
        g.mPhysicsFrozenAtStart = false;
        g.mHolderId = 41;
        // The test with huge counts looks for this list as the integers 2, 12, 13, so a change
        // here must be made there too.
        g.mAttachedIds = {12, 13};
        EChildState child;
        child.mChildId = 5;
        child.mEnabled = true;
        child.mVisible = true;
        child.mFlag = true;
        child.mValue = 77;
        child.mPosition = VisVector_cl(1, 2, 3);
        child.mRotation = VisMath_cl::EulerToMatrix(90, 0, 0);
        g.mChildModels[5] = child;
        // The same struct serves again, so child 6 differs from child 5 only in its id and in
        // being disabled. The save-game form returns both, value 77 included, while the map chunk
        // keeps only child 5.
        child.mChildId = 6;
        child.mEnabled = false;
        g.mChildModels[6] = child;
        g.mSavedText1 = "eins";
        g.mSavedText2 = "zwei";
        g.mTransformDirty = true;
        g.mPendingAnimation = "none";
        g.mHitByEffect = 1;
        g.mObjectFlags = 0x1004;
        // Two layers of five floats with no number repeated, so a lost or shifted value shows: the
        // last one, [1][4], must come back as 10. The test with huge counts searches for the count
        // 2 followed by 1, 2, 3.
        g.mEmitterLayers = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
        g.mSwayFlag = true;
        g.mSmoothing.mActive = true;
        g.mSmoothing.mProgress = 0.25f;
        g.mSmoothing.mLength = 40.0f;
        g.mSmoothing.mDirection = VisVector_cl(0, 1, 0);
        // A unit quaternion, as 0.36 + 0.64 = 1. The round trip checks that 0.6 comes back in z.
        g.mSmoothing.mStartRotation = VisQuaternion_cl(0, 0, 0.6f, 0.8f);
        g.mSmoothing.mStartPosition = VisVector_cl(90, 190, 300);
        g.mLastMarkPosition = VisVector_cl(5, 6, 7);
        g.mBurnState = 3;
        g.mSavedInts[0] = 17;
        g.mTerrainClass = 2;
        g.mContainingHouseId = 55;
        // Light id to state, where 0 is off and 1 is on. The newest chunk carries only lights that
        // are off, so there it's id 1 that gets checked.
        g.mLightStates = {{1, 0}, {2, 1}};
        g.mLastDarkenFuel = 0.4f;
        g.mCarriedPersonId = 60;
        g.mTrailingObjectId = 61;
        g.mLedObjectId = 62;
        g.mPathForward = false;
        g.mPathSpeed = 3.5f;
        g.mPathSpeedStep = 0.5f;
        g.mPathSpeedTarget = 9.0f;
        g.mPhysicsDriven = true;
        g.mDeferredAnimation = "wave";
        g.mSteerAngle = 0.3f;
        g.mSavedBools[0] = true;
        g.mTrafficState = 2;
        g.mTrafficBlinkOn = true;
        g.mTrafficTimer = 1.25f;
        g.mTrafficGroup = 4;
        g.mTrafficIndex = 1;
        g.mTrafficDuration = 12.0f;
        g.mOcclusionCounter = 6;
        g.mLastHiddenPosition = VisVector_cl(8, 9, 10);
        g.mTrailingOffset = VisVector_cl(0, -300, 0);
        g.mTrailingRotation = VisMath_cl::EulerToMatrix(180, 0, 0);
        g.mSavedBools[1] = true;
        g.mSavedInts[1] = 23;
        g.mSavedFarVector = VisVector_cl(1, 1, 1);
        g.mSavedBytes[0] = 1;
        g.mFireSignal = true;
        g.mRouteFinderSphere = true;
        g.mMissionFlag = 1;
        g.mSpeed = 22.0f;
        g.mSavedFloat = 50.0f;
        g.mHasEnclosedPerson = true;
        // The umlaut lies outside ASCII, so a name pushed through plain narrow text on the way has
        // a character to lose.
        g.mEnclosedPersonName = u"Frau M\u00fcller";
        g.mWaitForAnimation = true;
        g.mContaminating = true;
        g.mContaminationRadius = 250.0f;
        g.mContaminationKind = 2;
        g.mObserverType = 1;
        g.mOwnerPlayer = 3;
        g.mIsJumpPad = g.mIsHydrant = g.mMouseOverHighlight = true;
        g.mIsRoadBlock = g.mIsAreaLight = g.mTutorialHighlight = false;
        g.mRouterPath->Reset(ERouterPath::kStraight);
        g.mRouterPath->AddNode(VisVector_cl(1, 2, 0), 0.5f, 1);
        g.mRouterPath->AddNode(VisVector_cl(50, 2, 0), 0.5f, 1);
        g.mLocalPathDistance = 10.0f;
        g.mNetPathDistance = 11.0f;
        g.mRouteSentDistance = 12.0f;
        g.mHasLights = true;
        g.mHasSecondPerson = true;
        g.mSecondPersonName = u"Kind";
        g.mMayUseWaitingPoints = true;
        g.mIsBarrierTape = true;
        // This value and the next three are the end of the save-game form. The test of the form's
        // order spells them out byte for byte, so both places have to change together.
        g.mFireLevel = 0.75f;
        g.mBarMaximum = 30.0f;
        g.mBarCountdown = 14;
        g.mPickDisabledCommands = {"Open", "Extinguish"};
        return o;
    }

    prototest::TempMod mod;
    scenetest::TempDir dir;
    EPrototypeManager* manager = nullptr;
    // A pointer, so that the scene can be made after the prototype manager in SetUp and ended
    // before it in TearDown.
    std::unique_ptr<scenetest::ScopedScene> scene;
};

// The offset of the n-th occurrence of the needle in the haystack, -1 when none.
long Find(const std::vector<uint8_t>& hay, const std::vector<uint8_t>& needle, int n) {
    // Adding the needle's size to i, where a subtraction could wrap below zero, makes a needle
    // longer than the haystack end the loop at once. n is counted down only on a match, since &&
    // stops before it otherwise: with n = 1 the first hit lowers it to 0 and the second is
    // returned. The search moves on by one byte, so overlapping hits count too.
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (std::memcmp(&hay[i], needle.data(), needle.size()) == 0 && n-- == 0) return long(i);
    return -1;
}

std::vector<uint8_t> VecBytes(float x, float y, float z) {
    Bytes b;
    b.Vec(x, y, z);
    return b.b;
}

} // namespace

// ---- save-game form ----

TEST_F(ObjectSaveTest, EveryFieldComesBackAndSavesToTheSameBytes) {
    ASSERT_NE(Crate(), nullptr);
    auto o = Filled();
    // Reading loads the model, which measures the object anew: the written object carries
    // its model's measurements too.
    // (The route finder's sphere flag is read after the model, so it does not hold then.)
    const bool routeFinderSphere = o->mRouteFinderSphere;
    // Lowered for the load so that the written object is measured under the same condition as the
    // one read back, then put back so that the flag itself still travels through the form.
    o->mRouteFinderSphere = false;
    o->LoadModel(nullptr);
    o->mRouteFinderSphere = routeFinderSphere;
    // Proves that the load really measured the object. If Filled's sphere were still there,
    // comparing the spheres below would say nothing about measuring.
    ASSERT_FALSE(o->mBoundsCentre == VisVector_cl(1.5f, 2.5f, 3.5f));
    const std::vector<uint8_t> first = Save(*o);
    EGenericObject back(kActorObject);
    ASSERT_TRUE(Load(first, back));
    // Comparing the bytes also covers fields not named below. It can't show a field that writer
    // and reader both leave out, because the two forms would still agree; the single checks that
    // follow are there for that.
    EXPECT_EQ(Save(back), first);

    EXPECT_EQ(back.mPrototype, Crate());
    EXPECT_EQ(back.mID, 9);
    EXPECT_TRUE(back.mBoundsCentre == o->mBoundsCentre);
    EXPECT_EQ(back.mBoundingRadius, o->mBoundingRadius);
    EXPECT_EQ(back.mRadius, o->mRadius);
    EXPECT_TRUE(back.mPosition == VisVector_cl(100, 200, 300));
    EXPECT_EQ(back.mHeightOffset, 6.5f);
    EXPECT_EQ(back.mAttachedToId, 7);
    EXPECT_EQ(back.mPlacementMode, 3);
    EXPECT_EQ(back.mCurrentSpeed, 7.75f);
    EXPECT_EQ(back.mSelectionMask, 0x80000005u);
    const bool flags[] = {back.mManualRotation,   back.mKinematic,   back.mNetMoving,
                          back.mCanDive,          back.mIsJumpPad,   back.mIsRoadBlock,
                          back.mIsHydrant,        back.mIsAreaLight, back.mMouseOverHighlight,
                          back.mTutorialHighlight};
    EXPECT_EQ(std::vector<bool>(std::begin(flags), std::end(flags)),
              (std::vector<bool>{true, false, true, true, true, false, true, false, true, false}));
    EXPECT_EQ(back.mHoseConnected, 3);
    EXPECT_FALSE(back.mInSceneGrid);
    EXPECT_FALSE(back.mPhysicsFrozenAtStart);
    EXPECT_EQ(back.mHolderId, 41);
    EXPECT_EQ(back.mAttachedIds, (std::vector<int32_t>{12, 13}));
    // Checked before the look-ups, because operator[] on a map adds a missing child with default
    // values where a failure is wanted.
    ASSERT_EQ(back.mChildModels.size(), 2u);
    EXPECT_TRUE(back.mChildModels[5].mEnabled);
    EXPECT_FALSE(back.mChildModels[6].mEnabled);
    EXPECT_EQ(back.mChildModels[6].mValue, 77);
    EXPECT_TRUE(back.mChildModels[6].mFlag);
    // Commands come back under their keys in their order, by name.
    std::vector<std::string> commands;
    // Joins key and name, so key 4 with Extinguish gives "4Extinguish". The prototype lists Open,
    // Close, Extinguish; rising keys put 4 before 9, and within 9 Open stays ahead of Close as in
    // the file.
    for (const auto& [key, entries] : back.mCommands)
        for (const auto& entry : entries)
            commands.push_back(std::to_string(key) + entry.mCommand->GetName().GetText());
    EXPECT_EQ(commands, (std::vector<std::string>{"4Extinguish", "9Open", "9Close"}));
    EXPECT_TRUE(back.mCommandsChanged);
    EXPECT_EQ(std::string(back.mSavedText1.GetText()), "eins");
    EXPECT_EQ(std::string(back.mSavedText2.GetText()), "zwei");
    EXPECT_EQ(back.mObjectFlags, 0x1004u);
    ASSERT_EQ(back.mEmitterLayers.size(), 2u);
    EXPECT_EQ(back.mEmitterLayers[1][4], 10.0f);
    // Value 54 (no current animation) overwrites value 50; the model's set-up then
    // plays it and clears it.
    EXPECT_EQ(std::string(back.mPendingAnimation.GetText()), "");
    EXPECT_TRUE(back.mSmoothing.mActive);
    EXPECT_EQ(back.mSmoothing.mLength, 40.0f);
    EXPECT_EQ(back.mSmoothing.mStartRotation.z, 0.6f);
    EXPECT_EQ(back.mBurnState, 3);
    EXPECT_EQ(back.mSavedInts[0], 17);
    EXPECT_EQ(back.mTerrainClass, 2);
    EXPECT_EQ(back.mContainingHouseId, 55);
    EXPECT_EQ(back.mLightStates, (std::map<int32_t, uint8_t>{{1, 0}, {2, 1}}));
    // Exact comparison works although 0.4 has no exact binary form: the literal and the written
    // field are the same float, and the form stores its bits, not a decimal text.
    EXPECT_EQ(back.mLastDarkenFuel, 0.4f);
    EXPECT_EQ(back.mCarriedPersonId, 60);
    EXPECT_EQ(back.mTrailingObjectId, 61);
    EXPECT_EQ(back.mLedObjectId, 62);
    // Filled sets no path. The path's direction and speeds must come back even so, as the next
    // checks show.
    EXPECT_EQ(back.mPath, nullptr);
    EXPECT_FALSE(back.mPathForward);
    EXPECT_EQ(back.mPathSpeedTarget, 9.0f);
    EXPECT_EQ(std::string(back.mDeferredAnimation.GetText()), "wave");
    EXPECT_EQ(back.mTrafficState, 2);
    EXPECT_EQ(back.mTrafficGroup, 4);
    EXPECT_EQ(back.mTrafficIndex, 1);
    EXPECT_EQ(back.mTrafficDuration, 12.0f);
    EXPECT_EQ(back.mOcclusionCounter, 6);
    EXPECT_TRUE(back.mTrailingOffset == VisVector_cl(0, -300, 0));
    EXPECT_EQ(back.mSavedInts[1], 23);
    EXPECT_EQ(back.mMissionFlag, 1);
    EXPECT_TRUE(back.mMayUseWaitingPoints);
    EXPECT_EQ(back.mSpeed, 22.0f);
    EXPECT_EQ(back.mSavedFloat, 50.0f);
    EXPECT_TRUE(back.mEnclosedPersonName.EqualsExact(u"Frau M\u00fcller"));
    EXPECT_EQ(back.mContaminationRadius, 250.0f);
    EXPECT_EQ(back.mContaminationKind, 2);
    EXPECT_EQ(back.mObserverType, 1);
    EXPECT_EQ(back.mOwnerPlayer, 3);
    EXPECT_EQ(back.mRouterPath->GetNodeCount(), 2);
    EXPECT_EQ(back.mRouteSentDistance, 12.0f);
    EXPECT_TRUE(back.mSecondPersonName.EqualsExact(u"Kind"));
    EXPECT_EQ(back.mFireLevel, 0.75f);
    EXPECT_EQ(back.mBarMaximum, 30.0f);
    EXPECT_EQ(back.mBarCountdown, 14);
    // An assertion, since the next line reads element 1 and would reach past the end of a shorter
    // list.
    ASSERT_EQ(back.mPickDisabledCommands.size(), 2u);
    EXPECT_EQ(std::string(back.mPickDisabledCommands[1].GetText()), "Extinguish");

    // The current animation (value 54) overwrites the pending one (value 50); seen in a
    // scene copy, which loads no model that would play it.
    o->mPendingAnimation = "idle";
    EGenericObject again(kActorObject);
    // Must be raised before the read. The form then holds idle as value 50 and none as value 54,
    // both read into the same member, and without a model nothing plays and clears what is left
    // there.
    again.mIsNetCopy = true;
    ASSERT_TRUE(Load(Save(*o), again));
    EXPECT_EQ(std::string(again.mPendingAnimation.GetText()), "none");
}

// A mission's mark and the scripts' waiting-point switch outlive a save: a marked drone
// stays out of the recall, and an object the scripts forbade a waiting point gets none.
TEST_F(ObjectSaveTest, TheMissionMarkAndTheWaitingPointSwitchComeBack) {
    // The mark comes back as a plain 0 or 1: 3 and -2 both return as 1, and 0 stays 0. The switch
    // varies independently of it, so one value read in place of the other shows in some row.
    struct Case {
        int32_t mark;
        bool uses;
        int32_t markBack;
    } cases[] = {{0, false, 0}, {1, true, 1}, {3, false, 1}, {-2, true, 1}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mark " << c.mark << ", uses " << c.uses);
        EGenericObject o(kActorObject, Crate(), false);
        o.mMissionFlag = c.mark;
        o.mMayUseWaitingPoints = c.uses;
        // The reader starts from the opposite values, so a value left unread shows.
        EGenericObject back(kActorObject);
        // Where 0 is expected the reader starts at 5, and where 1 is expected it starts at 0.
        back.mMissionFlag = c.markBack ? 0 : 5;
        back.mMayUseWaitingPoints = !c.uses;
        const std::vector<uint8_t> bytes = Save(o);
        ASSERT_TRUE(Load(bytes, back));
        EXPECT_EQ(back.mMissionFlag, c.markBack);
        EXPECT_EQ(back.mMayUseWaitingPoints, c.uses);
    }
}

// A unit a script keeps from the player stays so in a save game; a save from before the
// flag was kept loads with its units selectable and its other values in place.
TEST_F(ObjectSaveTest, TheSelectableFlagComesBackFromItsVersionOn) {
    // The last version without the flag and the first one with it. Naming the constant keeps both
    // cases at the border if that number moves.
    for (const int version :
         {EGenericObject::kSelectableSaveVersion - 1, EGenericObject::kSelectableSaveVersion}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        EGenericObject o(kActorObject, Crate(), false);
        // The value an old save can't give back: without the flag in the form, the object must
        // load with 1.
        o.mSelectable = 0;
        o.mMissionFlag = 1;
        // Save and Load are tied to version 291, so this test opens its archives itself and sets
        // the version under test on both sides.
        const std::string path = dir.File("selectable.sav");
        {
            EArchive out;
            ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            out.SetVersion(version);
            ASSERT_TRUE(o.SerializeTo(out));
        }
        EGenericObject back(kActorObject);
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        in.SetVersion(version);
        ASSERT_TRUE(back.SerializeFrom(in));
        EXPECT_EQ(back.mSelectable, version >= EGenericObject::kSelectableSaveVersion ? 0 : 1);
        EXPECT_EQ(back.mMissionFlag, 1);
    }
}

// A buoy keeps the place of the object it marks through a save game; a save from before
// the anchor was kept loads with no anchor and its later values in place.
TEST_F(ObjectSaveTest, TheAnchorComesBackFromItsVersionOn) {
    for (const int version : {EGenericObject::kAnchorSaveVersion - 1, EGenericObject::kAnchorSaveVersion}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        EGenericObject o(kActorObject, Crate(), false);
        o.SetAnchorPosition(VisVector_cl(410.5f, -220.25f, 35.0f, 1.0f));
        o.mSelectable = 0;
        o.mHoseConnected = 3;
        const std::string path = dir.File("anchor.sav");
        {
            EArchive out;
            ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            out.SetVersion(version);
            ASSERT_TRUE(o.SerializeTo(out));
        }
        // The reader starts from another anchor, so one left unread shows.
        EGenericObject back(kActorObject);
        back.SetAnchorPosition(VisVector_cl(1, 2, 3, 1));
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        in.SetVersion(version);
        ASSERT_TRUE(back.SerializeFrom(in));
        // At the older version the anchor must become the origin, not merely stay unread: the
        // reader started at 1, 2, 3, and keeping that would fail too.
        const VisVector_cl expected = version >= EGenericObject::kAnchorSaveVersion
                                          ? VisVector_cl(410.5f, -220.25f, 35.0f, 1.0f)
                                          : VisVector_cl(0, 0, 0, 1);
        EXPECT_FLOAT_EQ(back.mAnchorPosition.x, expected.x);
        EXPECT_FLOAT_EQ(back.mAnchorPosition.y, expected.y);
        EXPECT_FLOAT_EQ(back.mAnchorPosition.z, expected.z);
        // Expected at both versions, so the version just below kAnchorSaveVersion must already
        // carry the selectable flag. The two constants can't be brought into the opposite order
        // without breaking this.
        EXPECT_EQ(back.mSelectable, 0);
        EXPECT_EQ(back.mHoseConnected, 3) << "the values after the anchor";
    }
}

// The scene raises its copying flag while it reads a save game; an object read there is
// no network copy and reads its whole form back, its lights and every value after them.
// An object hidden since its model last measured it (or whose sphere the route finder set)
// has another sphere than its model gives: it comes back as it was saved.
TEST_F(ObjectSaveTest, TheSphereSavedComesBackThoughTheModelMeasuresAnother) {
    ASSERT_NE(Crate(), nullptr);
    auto o = Filled();
    // With the flag down the model measures the object during the load, which gives the test a
    // measured centre to move away from.
    o->mRouteFinderSphere = false;
    o->LoadModel(nullptr);
    const VisVector_cl measured = o->mBoundsCentre;
    // Moves the centre by 40 and -7 and replaces both radii, so the sphere no longer matches the
    // model. Reading loads the model, which measures again, yet the saved numbers must be the ones
    // that remain.
    o->mBoundsCentre = VisVector_cl(measured.x + 40.0f, measured.y, measured.z - 7.0f, 1.0f);
    o->mBoundingRadius = 58.5f;
    o->mRadius = 19.75f;
    const std::vector<uint8_t> first = Save(*o);
    EGenericObject back(kActorObject);
    ASSERT_TRUE(Load(first, back));
    EXPECT_FLOAT_EQ(back.mBoundsCentre.x, measured.x + 40.0f);
    EXPECT_FLOAT_EQ(back.mBoundsCentre.z, measured.z - 7.0f);
    EXPECT_FLOAT_EQ(back.mBoundingRadius, 58.5f);
    EXPECT_FLOAT_EQ(back.mRadius, 19.75f);
    EXPECT_EQ(Save(back), first);
}

// Runs the same read with the scene's copying flag down and then up. The object itself is no copy
// in either case, so its own flag and not the scene's must decide how the form is read.
TEST_F(ObjectSaveTest, AnObjectReadFromASaveGameKeepsItsLights) {
    struct Case {
        bool sceneCopying;
        bool netCopy;
    } cases[] = {{false, false}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene copying " << c.sceneCopying);
        // Declared before the object and so destroyed after it; the light put into mLights is
        // given this definition's address.
        ELightDefinition definition;
        EGenericObject o(kActorObject, Crate(), false);
        o.mLights.push_back(new ELightSource(&o, &definition));
        o.mBurnState = 2;
        o.mTerrainClass = 7;
        EGenericObject back(kActorObject);
        back.mIsNetCopy = c.netCopy;
        const std::vector<uint8_t> bytes = Save(o);
        (*scene)->mMakingNetCopy = c.sceneCopying;
        // Kept in a variable and not asserted on the spot: a failing ASSERT leaves the test at
        // once and would leave the scene's flag raised.
        const bool loaded = Load(bytes, back);
        (*scene)->mMakingNetCopy = false;
        ASSERT_TRUE(loaded) << scenetest::LastConsoleLine();
        // Distinct values that show the reader is still in step with the form. Had it left out the
        // lights that the writer stored, it would take other bytes for the values that follow
        // them.
        EXPECT_EQ(back.mBurnState, 2);
        EXPECT_EQ(back.mTerrainClass, 7);
    }
}

// A burning object read back from a save game: its fire children are the scene's fires
// of the saved ids, and they report to it again, so that putting them out ends its
// burning (it burned for ever, and a mission waiting for its fires to go out never ended).
TEST_F(ObjectSaveTest, TheFiresOfALoadedObjectReportToIt) {
    // Must come before the object is made and added, so that the object gets its fire from the
    // prototype. The prototype is shared, but the change ends with this test because TearDown
    // destroys the manager.
    Crate()->AddFireChild(new EFireChild(u"top", VisVector_cl(0, 0, 50), 10, 30, "wood"));
    auto* o = static_cast<EGenericObject*>(
        (*scene)->AddActor(new EGenericObject(kActorObject, Crate(), false), true));
    ASSERT_EQ(o->mFireChildren.size(), 1u);
    ASSERT_NE(o->mFireChildren[0], nullptr);
    EFireObject* fire = o->mFireChildren[0];
    const std::vector<uint8_t> bytes = Save(*o);
    EGenericObject back(kActorObject);
    // The scene reads a save game with its copying flag raised: the fires are its own
    // saved ones, not made anew.
    (*scene)->mMakingNetCopy = true;
    // As in the lights test, the result waits until the scene's flag is down again.
    const bool loaded = Load(bytes, back);
    (*scene)->mMakingNetCopy = false;
    ASSERT_TRUE(loaded) << scenetest::LastConsoleLine();
    ASSERT_EQ(back.mFireChildren.size(), 1u);
    EXPECT_EQ(back.mFireChildren[0], fire) << "the scene's fire of the saved id";
    // Reading moves the fire over to the loaded object, although the object it was made for is
    // still in the scene.
    EXPECT_EQ(fire->mParent, &back);
    // Drives the link from the fire's side: nothing is called on the object, so mBurning can only
    // change if the fire reports to it, first on igniting and then on going out.
    fire->Ignite(false);
    EXPECT_TRUE(back.mBurning) << "the object burns with its fire";
    fire->Extinguish();
    EXPECT_FALSE(back.mBurning) << "and goes out with it";
    // The loaded object is a local and ends with this test, while the fire lives on in the scene.
    // The object lets go of the fire and the fire gets its first parent back, so neither is left
    // pointing at the other.
    back.mFireChildren.clear();
    fire->mParent = o;
}

TEST_F(ObjectSaveTest, TheFormBeginsAndEndsWithItsFieldsInOrder) {
    // No model is loaded here, so the sphere in the form is still the one Filled set and can be
    // written out as literals.
    auto o = Filled();
    const std::vector<uint8_t> bytes = Save(*o);
    // Behind the actor's part: the bounds centre, both radii, then the position.
    Bytes head;
    // Nine floats in a row, 36 bytes. A hit at any offset will do, since the actor's part in front
    // isn't measured here; the unbroken run is what proves the order.
    head.Vec(1.5f, 2.5f, 3.5f).F32(4.25f).F32(5.25f).Vec(100, 200, 300).F32(6.5f);
    EXPECT_GE(Find(bytes, head.b, 0), 0);
    // The end: fire level, bar maximum, countdown, then the two pick-disabled names.
    Bytes tail;
    // Here a string is its length and its characters with no closing zero, so Narrow can't be
    // used. The tail comes to 16 bytes up to and including the list's count, 8 for Open and 14 for
    // Extinguish, 38 in all.
    tail.F32(0.75f).F32(30.0f).I32(14).U32(2).I32(4);
    for (char c : std::string("Open")) tail.U8(uint8_t(c));
    tail.I32(10);
    for (char c : std::string("Extinguish")) tail.U8(uint8_t(c));
    // Keeps the subtraction in the next line from reaching back before the start of the bytes.
    ASSERT_GE(bytes.size(), tail.b.size());
    EXPECT_TRUE(std::equal(tail.b.begin(), tail.b.end(), bytes.end() - long(tail.b.size())));
}

TEST_F(ObjectSaveTest, TheStoredTransformIsWrittenTwiceAndTheSecondCopyWins) {
    auto o = Filled();
    std::vector<uint8_t> bytes = Save(*o);
    const std::vector<uint8_t> stored = VecBytes(11, 12, 13);
    const long firstAt = Find(bytes, stored, 0), secondAt = Find(bytes, stored, 1);
    ASSERT_GE(firstAt, 0);
    ASSERT_GT(secondAt, firstAt);
    // A third hit would mean that another field holds the same vector, and the two offsets might
    // then not be those of the stored transform.
    EXPECT_EQ(Find(bytes, stored, 2), -1);

    std::vector<uint8_t> changedFirst = bytes, changedSecond = bytes;
    const std::vector<uint8_t> other = VecBytes(21, 22, 23);
    // Twelve bytes replace twelve, so the length and all later offsets stay as they are. Each
    // buffer gets the change in just one of the two places.
    std::copy(other.begin(), other.end(), changedFirst.begin() + firstAt);
    std::copy(other.begin(), other.end(), changedSecond.begin() + secondAt);
    EGenericObject a(kActorObject), b(kActorObject);
    ASSERT_TRUE(Load(changedFirst, a));
    ASSERT_TRUE(Load(changedSecond, b));
    // With only the first copy changed the old vector is read, and with only the second changed
    // the new one. Together the two loads show which copy decides.
    EXPECT_TRUE(a.mStoredPosition == VisVector_cl(11, 12, 13));
    EXPECT_TRUE(b.mStoredPosition == VisVector_cl(21, 22, 23));
}

TEST_F(ObjectSaveTest, ACutShortFormFailsAtEveryLength) {
    auto o = Filled();
    const std::vector<uint8_t> bytes = Save(*o);
    // Every cut inside the object's own part (the archive's flag byte and empty header
    // come first); a cut in the actor's part fails there already.
    for (size_t cut = 5; cut < bytes.size(); cut += 3) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        // A new object for each cut, because a read that fails partway may leave some fields
        // already set.
        EGenericObject back(kActorObject);
        EXPECT_FALSE(Load(part, back)) << cut << " of " << bytes.size();
    }
}

TEST_F(ObjectSaveTest, HugeCountsFailWithoutSizingAnything) {
    auto o = Filled();
    const std::vector<uint8_t> bytes = Save(*o);
    struct Case {
        const char* what;
        // A bare 2 occurs in too many places, so each needle also holds the values behind the
        // count. The count stands at its start, hence the offset 0 in each case.
        std::vector<uint8_t> needle; // the count and what follows it
        size_t countOffset;
    };
    Bytes layers, attached, pick;
    layers.I32(2).F32(1).F32(2).F32(3);
    attached.U32(2).I32(12).I32(13);
    pick.U32(2).I32(4).U8('O').U8('p').U8('e').U8('n');
    const Case cases[] = {
        {"emitter layers", layers.b, 0}, {"attached", attached.b, 0}, {"pick-disabled", pick.b, 0}};
    for (const Case& c : cases) {
        const long at = Find(bytes, c.needle, 0);
        ASSERT_GE(at, 0) << c.what;
        // The largest signed number, one that is negative when taken as signed (-16), and one that
        // looks ordinary but is far above the two entries stored. Taken at its word, the first
        // would ask for about 43 GB of emitter layers at 20 bytes each.
        for (uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFF0u, 100000u}) {
            std::vector<uint8_t> bad = bytes;
            for (int i = 0; i < 4; ++i)
                bad[size_t(at) + c.countOffset + size_t(i)] = uint8_t(huge >> (8 * i));
            EGenericObject back(kActorObject);
            EXPECT_FALSE(Load(bad, back)) << c.what << " " << huge;
        }
    }
}

TEST_F(ObjectSaveTest, TheSceneCopyOfAnObjectSavesLikeTheOriginal) {
    auto filled = Filled();
    auto* o = new EObject(Crate(), false);
    o->mPosition = filled->mPosition;
    o->mChildModels = filled->mChildModels;
    o->mAttachedIds = filled->mAttachedIds;
    o->mLightStates = filled->mLightStates;
    o->mSmoothing = filled->mSmoothing;
    o->mTrafficState = 2;
    o->mTrafficGroup = 4;
    o->mSavedText1 = "";
    // The form carries the pending animation and then the current one into the same
    // member; an object whose pending animation is its current one copies exactly (set
    // once the object is in the scene: loading its model plays the pending one).
    (*scene)->AddActor(o, false);
    o->mPendingAnimation = "none";
    // The copy never loads a model; the original's form is compared without one either
    // (the entity adds its animation state).
    if (o->mEntity) {
        // The entity's link back to the object is cut before the entity is removed, and the
        // object's own pointer is cleared after, so neither side keeps a pointer to something
        // gone.
        o->mEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(o->mEntity);
        o->mEntity = nullptr;
    }
    (*scene)->MakeNetCopy(o);
    ASSERT_NE(o->mNetCopy, nullptr);
    // mNetCopy is held as a more general type, and the cast also proves that the scene made a copy
    // of the right class.
    auto* copy = dynamic_cast<EGenericObject*>(o->mNetCopy);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->mIsNetCopy);
    EXPECT_EQ(copy->mPrototype, o->mPrototype);
    EXPECT_EQ(Save(*copy), Save(*o));
}

// ---- map chunk ----

TEST_F(ObjectSaveTest, TheNewestChunkIsTheActorsThenVersion284AndReadsBackToTheSameBytes) {
    auto o = Filled();
    o->mShaderEffect = "glow";
    // Fire child id to a pair of switches, first active, then burning: 3 is off in both, 4 on in
    // both.
    o->mFireChildStates = {{3, {0, 0}}, {4, {1, 1}}};
    const std::vector<uint8_t> bytes = WriteChunk(*o);
    const std::vector<uint8_t> actor = ActorChunk();
    ASSERT_GT(bytes.size(), actor.size() + 4);
    EXPECT_TRUE(std::equal(actor.begin(), actor.end(), bytes.begin()));
    // 0x11C is 256 + 28 = 284, lowest byte first. Raising the chunk version means changing these
    // bytes.
    EXPECT_EQ(
        std::vector<uint8_t>(bytes.begin() + long(actor.size()), bytes.begin() + long(actor.size()) + 4),
        (std::vector<uint8_t>{0x1C, 0x01, 0x00, 0x00}));
    // Class code, name and path of the prototype follow.
    Bytes proto;
    // Both strings are wide, as from version 280 on. The 2 after them is the terrain class, which
    // stands between the prototype and the position.
    proto.I32(0).Wide(u"crate").Wide(u"mod:Prototypes/Objects/Misc/crate.q4p").I32(2).Vec(100, 200, 300);
    EXPECT_EQ(Find(bytes, proto.b, 0), long(actor.size()) + 4);

    EGenericObject back(kActorObject);
    ASSERT_TRUE(ReadChunk(bytes, back));
    EXPECT_EQ(WriteChunk(back), bytes);
    EXPECT_EQ(back.mPrototype, Crate());
    EXPECT_TRUE(back.mChildModels.count(5));
    EXPECT_FALSE(back.mChildModels.count(6)); // only enabled children are stored
    EXPECT_EQ(std::string(back.mShaderEffect.GetText()), "glow");
    EXPECT_EQ(back.mFireChildStates.size(), 2u);
    EXPECT_EQ(back.mLightStates.at(1), 0);
    EXPECT_EQ(back.mObjectFlags, 0x1004u);
    EXPECT_TRUE(back.mTransformDirty);
}

TEST_F(ObjectSaveTest, AVersion256ChunkHasEulerAnglesNoPrototypeAndNoAnimation) {
    Bytes b = Chunk(256);
    b.Vec(10, 20, 30).Vec(90, 0, 0).I32(2);
    EGenericObject o(kActorObject);
    // Set to something else beforehand, so that "none" afterwards shows the reader wrote it
    // although this version stores no animation.
    o.mPendingAnimation = "walk";
    ASSERT_TRUE(ReadChunk(b.b, o));
    EXPECT_EQ(o.mPrototype, nullptr);
    EXPECT_TRUE(o.mPosition == VisVector_cl(10, 20, 30));
    const VisMatrix3x3_cl expected = VisMath_cl::EulerToMatrix(90, 0, 0);
    // A comparison of raw bits is possible because test and reader turn the same three angles into
    // a matrix with the same function.
    EXPECT_EQ(std::memcmp(&o.mRotation, &expected, sizeof expected), 0);
    EXPECT_EQ(o.mPlacementMode, 2);
    EXPECT_EQ(o.mHeightOffset, 0.0f);
    EXPECT_EQ(std::string(o.mPendingAnimation.GetText()), "none");
    EXPECT_TRUE(o.mLightStates.empty());
}

// Every version the chunk reader takes, built field by field from the versions that carry
// each field, with a value no other field has: each version must read exactly its own
// fields (to the end of the chunk, no more and no less) and leave the others as they were.
TEST_F(ObjectSaveTest, EveryChunkVersionReadsExactlyItsOwnFields) {
    // Not a real rotation: nine different numbers let a transposed or shifted matrix show. From
    // version 262 on the values must arrive bit for bit.
    const float matrix[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    // The upper end is the constant, so a raised version is swept at once; if it brings a new
    // field, that field needs its own row below and its own check.
    for (uint32_t v = 256; v <= EGenericObject::kObjectChunkVersion; ++v) {
        SCOPED_TRACE(v);
        // Both ends count, and the default upper end means the field is still carried. has(262,
        // 264) holds for 262, 263 and 264, while has(274, 274) marks a field of one single
        // version.
        const auto has = [v](uint32_t from, uint32_t to = 100000) { return v >= from && v <= to; };
        // For strings that changed from narrow to wide at version 280. Animation, commands and
        // shader effect stay narrow at every version and so don't go through here. Widening works
        // character by character, which is enough for the plain ASCII used.
        const auto text = [&](Bytes& b, const std::string& t) {
            if (has(280))
                b.Wide(std::u16string(t.begin(), t.end()));
            else
                b.Narrow(t);
        };
        Bytes b = Chunk(v);
        // The rows stand in the order of the file, which isn't the order of the versions: the
        // shader effect of 283 comes before the list of 274. A new field belongs where the reader
        // takes it, not at the end by habit.
        if (has(258)) {
            b.I32(0);
            text(b, "crate");
            text(b, "mod:Prototypes/Objects/Misc/crate.q4p");
        }
        if (has(266)) b.I32(5); // terrain class
        b.Vec(10, 20, 30);
        if (has(262))
            for (float f : matrix) b.F32(f);
        else
            b.Vec(30, 0, 0);
        b.I32(3);                                    // placement
        if (has(257)) b.F32(6.5f);                   // height offset
        if (has(259)) b.I32(1).I32(5).I32(77);       // enabled children: 5; then an ignored int
        if (has(260)) b.Narrow("wave");              // animation
        if (has(261)) b.I32(1).Narrow("Open");       // commands
        if (has(262, 264)) b.I32(1).I32(12);         // lights on
        if (has(263)) b.I32(55).I32(1).I32(66);      // containing house, contained ids
        if (has(264)) b.I32(2);                      // burn state
        if (has(265)) b.I32(1).I32(13);              // lights off
        if (has(267)) b.U8(1);                       // physics active
        // A retired byte must be stepped over without landing anywhere. 0xEE is used for no live
        // field here, so it would stand out in one.
        if (has(268, 276)) b.U8(0xEE);               // retired byte
        if (has(269)) b.U32(0x1004);                 // flags
        if (has(270, 275)) b.U8(0xEE).U8(0xEE);      // retired bytes
        if (has(272)) b.I32(41);                     // holder
        if (has(273)) b.U8(0);                       // frozen at start
        if (has(283)) b.Narrow("glow");              // shader effect
        if (has(274, 274)) b.I32(2).I32(-7).I32(-8); // retired list
        if (has(277)) b.I32(1).I32(4).U8(1).U8(0);   // fire child 4: active, not burning
        if (has(278)) b.U8(7);                       // first saved byte
        if (has(279)) {                              // enclosed person
            b.U8(1);
            text(b, "Bob");
        }
        if (has(281)) b.U8(1).Wide(u"Kid"); // second person
        if (has(282)) b.U8(9);              // the waiting-point switch

        const std::string path = dir.File("sweep.bin");
        scenetest::WriteFileBytes(path, b.b);
        // Opened by hand where other tests use ReadChunk, because the read position is needed
        // before the file is closed.
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        ASSERT_NE(file, nullptr);
        EGenericObject o(kActorObject);
        // Supplies the default for each field a version doesn't carry, so the checks hold without
        // repeating the constructor's values.
        const EGenericObject fresh(kActorObject);
        const bool ok = o.ReadMapChunk(file);
        const int consumed = file->GetPosition();
        BLFileSystem::Close(&file);
        ASSERT_TRUE(ok) << scenetest::LastConsoleLine();
        // Catches what the field checks can't: a byte read and thrown away, or one left over.
        // Either would put a reader out of step with whatever follows the object in a map.
        EXPECT_EQ(consumed, int(b.b.size())) << "the whole chunk and no more";

        EXPECT_EQ(o.mPrototype, has(258) ? Crate() : nullptr);
        EXPECT_EQ(o.mTerrainClass, has(266) ? 5 : fresh.mTerrainClass);
        EXPECT_TRUE(o.mPosition == VisVector_cl(10, 20, 30));
        if (has(262)) {
            EXPECT_EQ(std::memcmp(&o.mRotation, matrix, sizeof matrix), 0);
        } else {
            const VisMatrix3x3_cl euler = VisMath_cl::EulerToMatrix(30, 0, 0);
            EXPECT_EQ(std::memcmp(&o.mRotation, &euler, sizeof euler), 0);
        }
        EXPECT_EQ(o.mPlacementMode, 3);
        EXPECT_EQ(o.mHeightOffset, has(257) ? 6.5f : fresh.mHeightOffset);
        EXPECT_EQ(o.mChildModels.count(5), has(259) ? 1u : 0u);
        EXPECT_EQ(std::string(o.mPendingAnimation.GetText()), has(260) ? "wave" : "none");
        // Tells a light that isn't listed (-1) from one listed as off (0). The count comes first
        // because at() throws for an id that is missing.
        const auto light = [&](int32_t id) {
            return o.mLightStates.count(id) ? int(o.mLightStates.at(id)) : -1;
        };
        // Version 264 still lists the lights that are on, and 265 lists those that are off
        // instead, so from then on light 12 is unknown and light 13 is 0.
        EXPECT_EQ(light(12), has(262, 264) ? 1 : -1);
        EXPECT_EQ(light(13), has(265) ? 0 : -1);
        EXPECT_EQ(o.mContainingHouseId, has(263) ? 55 : fresh.mContainingHouseId);
        EXPECT_EQ(o.mContainedIds, has(263) ? std::vector<int32_t>{66} : std::vector<int32_t>{});
        EXPECT_EQ(o.mBurnState, has(264) ? 2 : fresh.mBurnState);
        EXPECT_EQ(o.mPhysicsActive, has(267) ? true : fresh.mPhysicsActive);
        // The flags are in the chunk from 269 on but count only from 271. For 269 and 270 they
        // must be read, to stay in step, and then dropped.
        EXPECT_EQ(o.mObjectFlags, has(271) ? 0x1004u : fresh.mObjectFlags);
        EXPECT_EQ(o.mHolderId, has(272) ? 41 : fresh.mHolderId);
        EXPECT_EQ(o.mPhysicsFrozenAtStart, has(273) ? false : fresh.mPhysicsFrozenAtStart);
        EXPECT_EQ(std::string(o.mShaderEffect.GetText()), has(283) ? "glow" : fresh.mShaderEffect.GetText());
        using Switches = std::map<int32_t, std::pair<uint8_t, uint8_t>>;
        EXPECT_EQ(o.mFireChildStates, (has(277) ? Switches{{4, {1, 0}}} : Switches{}));
        EXPECT_EQ(o.mSavedBytes[0], has(278) ? 7 : fresh.mSavedBytes[0]);
        EXPECT_EQ(o.mHasEnclosedPerson, has(279));
        EXPECT_TRUE(o.mEnclosedPersonName.EqualsExact(has(279) ? u"Bob" : u""));
        EXPECT_EQ(o.mHasSecondPerson, has(281));
        EXPECT_TRUE(o.mSecondPersonName.EqualsExact(has(281) ? u"Kid" : u""));
        // The byte written was 9, so any value but zero has to count as true and not just 1.
        EXPECT_EQ(o.mMayUseWaitingPoints, has(282) ? true : fresh.mMayUseWaitingPoints);
    }
}

TEST_F(ObjectSaveTest, PrototypePathsFallBackToTheirNewNameOrToTheDummy) {
    struct Case {
        int32_t classCode;
        std::u16string path;
        const char16_t* expected;
        const char16_t* missing;
    };
    // First a path with the old ending whose file exists under the new one: it's replaced and
    // nothing is noted as missing. The other two have no such file, so the dummy of their folder
    // steps in, and the path asked for is kept in mMissingPrototype.
    const Case cases[] = {
        {0, u"mod:Prototypes/Objects/Misc/old.q3p", u"mod:Prototypes/Objects/Misc/old.q4p", u""},
        {5, u"mod:Prototypes/OpenHouses/x/gone.q4p", u"mod:Prototypes/OpenHouses/Dummy/missing_floor.q4p",
         u"mod:Prototypes/OpenHouses/x/gone.q4p"},
        {4, u"mod:Prototypes/Objects/gone.q4p", u"mod:Prototypes/Objects/Dummy/missing.q4p",
         u"mod:Prototypes/Objects/gone.q4p"},
    };
    for (const Case& c : cases) {
        Bytes b = Chunk(258);
        b.I32(c.classCode).Narrow("n");
        b.Narrow(std::string(c.path.begin(), c.path.end()));
        b.Vec(1, 2, 3).Vec(0, 0, 0).I32(0).F32(0).I32(0).I32(0);
        EGenericObject o(kActorObject);
        ASSERT_TRUE(ReadChunk(b.b, o)) << c.classCode;
        ASSERT_NE(o.mPrototype, nullptr);
        EXPECT_TRUE(o.mPrototype->GetFilePath().EqualsExact(c.expected)) << c.classCode;
        EXPECT_TRUE(o.mMissingPrototype.EqualsExact(c.missing)) << c.classCode;
    }
    // Without the dummy the chunk cannot be read.
    Bytes b = Chunk(258);
    b.I32(2).Narrow("n").Narrow("mod:Prototypes/Houses/gone.q4p");
    b.Vec(1, 2, 3).Vec(0, 0, 0).I32(0).F32(0).I32(0).I32(0);
    EGenericObject o(kActorObject);
    EXPECT_FALSE(ReadChunk(b.b, o));
    EXPECT_TRUE(prototest::ConsoleHas(
        "Couldn't load dummy prototype mod:Prototypes/Houses/Dummy/missing.q4p. Missing directories?"));
}

TEST_F(ObjectSaveTest, AnIllegalPositionBecomesAPlaceAboveTheOrigin) {
    // NaN is a case of its own: every ordered comparison with it is false, so a test against
    // bounds that catches both infinities can still let it through.
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        Bytes b = Chunk(257);
        // Only y is bad, yet the expected place is (0, 0, 800): the whole position is replaced,
        // and the good values 5 in x and z aren't kept.
        b.Vec(5, bad, 5).Vec(0, 0, 0).I32(0).F32(0);
        EGenericObject o(kActorObject);
        ASSERT_TRUE(ReadChunk(b.b, o));
        EXPECT_TRUE(o.mPosition == VisVector_cl(0, 0, 800));
        EXPECT_TRUE(prototest::ConsoleHas("Object with illegal position found! ID: 9"));
    }
}

TEST_F(ObjectSaveTest, FlagsOfVersions269And270AreDropped) {
    for (uint32_t version : {269u, 270u, 271u}) {
        EGenericObject back(kActorObject);
        Bytes b = Chunk(version);
        b.I32(0).Narrow("crate").Narrow("mod:Prototypes/Objects/Misc/crate.q4p").I32(2);
        b.Vec(1, 2, 3);
        // Indices 0, 4 and 8 are the diagonal, which makes this the identity matrix.
        for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
        b.I32(0).F32(0);                   // placement, height offset
        b.I32(0).I32(0);                   // enabled children, ignored
        b.Narrow("none");                  // animation
        b.I32(0);                          // commands
        b.I32(-1).I32(0);                  // containing house, contained
        b.I32(1);                          // burn state
        b.I32(0);                          // lights off
        b.U8(0);                           // physics
        b.U8(0);                           // retired byte
        b.U32(0x1004);                     // flags
        // The two retired bytes came in with 270, so the chunk of 269 ends with the flags.
        if (version >= 270) b.U8(0).U8(0); // retired bytes
        ASSERT_TRUE(ReadChunk(b.b, back)) << version;
        EXPECT_EQ(back.mObjectFlags, version <= 270 ? 0u : 0x1004u) << version;
    }
}

TEST_F(ObjectSaveTest, NewerVersionsAndCutChunksAreRefused) {
    // One above the newest version, 284. When the chunk version goes up, this number has to go up
    // with it, or it names a version the reader accepts.
    Bytes b = Chunk(285);
    b.I32(0);
    EGenericObject o(kActorObject);
    EXPECT_FALSE(ReadChunk(b.b, o));
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Invalid object version");

    auto filled = Filled();
    const std::vector<uint8_t> bytes = WriteChunk(*filled);
    // Starts at an empty file and takes every single length. The full length is left out, since
    // that chunk would load.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EGenericObject back(kActorObject);
        EXPECT_FALSE(ReadChunk(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)), back)) << cut;
    }
    // A count beyond the rest of the chunk: the enabled children of a version 259 chunk.
    Bytes huge = Chunk(259);
    // The fields of version 259 up to the height offset, so that the reader stands exactly at the
    // count of enabled children when it meets the next number.
    huge.I32(0)
        .Narrow("n")
        .Narrow("mod:Prototypes/Objects/Misc/crate.q4p")
        .Vec(0, 0, 0)
        .Vec(0, 0, 0)
        .I32(0)
        .F32(0);
    // 0x40000000 entries of four bytes are 2 to the power of 32 bytes, which is 0 in 32-bit
    // arithmetic. A check that multiplied that way would find the count fitting, so the number
    // also tests how the limit is worked out.
    huge.I32(0x40000000);
    EGenericObject h(kActorObject);
    EXPECT_FALSE(ReadChunk(huge.b, h));
}

// ---- plain objects and houses ----

TEST_F(ObjectSaveTest, TheSceneMakesPlainObjectsAndHousesByClassCode) {
    struct Case {
        int classCode;
        uint32_t type;
    };
    // Codes 0, 4 and 6 share one class and 2 stands for the house. The two casts below compare in
    // both directions, so a type number that doesn't fit the C++ class fails either way.
    for (const Case& c :
         {Case{0, kActorObject}, Case{4, kActorObject}, Case{6, kActorObject}, Case{2, kActorHouse}}) {
        std::unique_ptr<EGenericObject> o((*scene)->CreateObjectOfClassCode(c.classCode, -1));
        ASSERT_NE(o, nullptr) << c.classCode;
        EXPECT_EQ(o->GetType(), c.type) << c.classCode;
        EXPECT_EQ(o->GetType() == kActorObject, dynamic_cast<EObject*>(o.get()) != nullptr);
        EXPECT_EQ(o->GetType() == kActorHouse, dynamic_cast<EHouse*>(o.get()) != nullptr);
    }
    for (uint32_t type : {uint32_t(kActorObject), uint32_t(kActorHouse)}) {
        // The last argument asks for a network copy, which the check of mIsNetCopy confirms. The
        // smart pointer frees the actor, which this test doesn't add to the scene.
        std::unique_ptr<Actor> a((*scene)->CreateActorOfType(type, 12, true));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetType(), type);
        EXPECT_TRUE(a->mIsNetCopy);
    }
}

TEST_F(ObjectSaveTest, TheClassSectionSkipsTheOldNameOnlyBelowVersion257) {
    struct Case {
        uint32_t version;
        bool oldName;
    };
    // 256 is the last version with the name and 257 the first without it. 300 shows that, unlike
    // the object's own chunk, this section takes versions above the one written.
    for (const Case& c : {Case{256, true}, Case{257, false}, Case{300, false}}) {
        Bytes b;
        b.U32(c.version);
        if (c.oldName) b.Narrow("Bank");
        // A marker behind the section. It only reads back correctly if the section took exactly
        // its own bytes: one name left unread, or bytes skipped without need, would shift it.
        b.U32(0xC0FFEE);
        const std::string path = dir.File("section.bin");
        scenetest::WriteFileBytes(path, b.b);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(ReadObjectSection(file)) << c.version;
        uint32_t marker = 0;
        EXPECT_TRUE(file->ReadU32(marker));
        EXPECT_EQ(marker, 0xC0FFEEu) << c.version;
        BLFileSystem::Close(&file);
    }
    // An object's chunk ends with the class version 257.
    EObject o(Crate(), false);
    const std::vector<uint8_t> bytes = WriteChunk(o);
    ASSERT_GE(bytes.size(), 4u);
    // 257 is 0x101, so its four bytes are 01 01 00 00.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x01, 0x01, 0, 0}));
    // Read back, the object joins the scene.
    EObject* back = new EObject();
    // Made on the heap and not deleted here, because a successful read puts the object into the
    // scene.
    ASSERT_TRUE(ReadChunk(bytes, *back));
    EXPECT_EQ((*scene)->FindActor(back->mID), back);
}

TEST_F(ObjectSaveTest, AParticleObjectSavesItsEmittersRunningEffect) {
    // The model name is the name of the effect template made below, which is how the emitter made
    // during loading finds its effect.
    mod.WriteXml("Prototypes/Objects/Misc/fountain.q4p",
                 "<Prototype Name=\"fountain\" isparticle=\"1\" ModelName=\"spray\"/>");
    manager->Rescan();
    EPrototype* fountain = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/fountain.q4p");
    ASSERT_NE(fountain, nullptr);
    ASSERT_TRUE(fountain->mIsParticle);
    // Comes before the first CreateEntity, which looks its class up by the name Emitter_cl.
    RegisterEffectEntityTypes();
    VisGame_cl game;
    ParticleEffectTemplate effectTemplate(BLString("spray"));
    effectTemplate.AddLayer()->mMaxParticles = 8;
    // Gives the object an emitter that is switched off and names no effect file, for the form with
    // the empty state.
    auto emitterWith = [&](EGenericObject& o) {
        auto* entity = static_cast<Emitter_cl*>(
            game.CreateEntity("Emitter_cl", VisVector_cl(0, 0, 0), nullptr, "Active=FALSE"));
        o.mEntity = entity;
        return entity;
    };
    EGenericObject o(kActorObject, fountain, false);
    emitterWith(o);
    // An entity without an effect writes the empty state.
    const std::vector<uint8_t> empty = Save(o);
    // The same object whose emitter runs an effect: its block is in the form.
    ParticleEffect* running = ParticleManager::Instance().InstantiateTemplate(effectTemplate);
    ParticleEffect* effect = running;
    effect->SetPosition(VisVector_cl(1, 2, 3));
    // Lets the effect run for a few steps first, so the stored state is that of a running effect
    // and not just of a new one.
    for (int i = 0; i < 5; ++i) ParticleManager::Instance().Update();
    auto* withEffect = static_cast<Emitter_cl*>(
        game.CreateEntity("Emitter_cl", VisVector_cl(0, 0, 0), nullptr, "EmitterFile=\"spray\""));
    ASSERT_NE(withEffect->GetEffect(), nullptr);
    // Far larger than needed. WriteState returns how many bytes it used, and only these count from
    // here on.
    std::vector<uint8_t> block(100000);
    const int size = effect->WriteState(block.data(), int(block.size()));
    // The state of an entity without an effect takes 167 bytes, as the size comparison below
    // shows. A larger block means there is something to store beyond the empty state.
    ASSERT_GT(size, 167);
    // Moves the running effect's state into the emitter's own effect, so block describes exactly
    // what saving the object will write. ReadState must use up all the bytes it's given.
    ASSERT_EQ(withEffect->GetEffect()->ReadState(block.data(), size), size);
    game.RemoveEntity(static_cast<VisBaseEntity_cl*>(o.mEntity));
    o.mEntity = withEffect;
    const std::vector<uint8_t> saved = Save(o);
    // The two forms differ only in the emitter's block: take the 167 bytes of the empty state
    // away, add the size of the real one, and the lengths agree.
    EXPECT_EQ(saved.size(), empty.size() - 167 + size_t(size));

    EGenericObject back(kActorObject, fountain, false);
    auto* backEntity = static_cast<Emitter_cl*>(
        game.CreateEntity("Emitter_cl", VisVector_cl(0, 0, 0), nullptr, "EmitterFile=\"spray\""));
    back.mEntity = backEntity;
    ASSERT_TRUE(Load(saved, back));
    // Reading loads the model: a new emitter of the prototype's effect takes the state.
    EXPECT_NE(back.mEntity, static_cast<VisBaseEntity_cl*>(backEntity));
    auto* loaded = static_cast<Emitter_cl*>(back.mEntity);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetEffect(), nullptr);
    std::vector<uint8_t> again(100000);
    ASSERT_EQ(loaded->GetEffect()->WriteState(again.data(), int(again.size())), size);
    // Both buffers are cut to the bytes used, as the rest is only the filling they were made with.
    again.resize(size_t(size));
    block.resize(size_t(size));
    EXPECT_EQ(again, block);
    // The entities are removed two lines on, while the object lives until the end of the test, so
    // it must let go of its emitter first. The effect made directly from the manager belongs to no
    // emitter and is ended separately.
    o.mEntity = nullptr;
    ParticleManager::Instance().DestroyEffect(running);
    game.RemoveAllEntities();
}
