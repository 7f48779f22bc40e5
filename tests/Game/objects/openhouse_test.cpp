// Open houses: door states and turns, grouped, locked and broken doors, door and entrance
// points, approach kinds, the open display and its rules, the upper parts and lights,
// the house lights, occupants and the jump pad, the burn-down, the editor's carrying
// along, and the map, save-game and network forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/pendingpush.h"
#include "Game/common/archive.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scenegrid.h"
#include "Game/world/lightsource.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/filesystem.h"
#include "support/bytebuilder.h"
#include "support/entitytypes.h"
#include "tests/Game/persons/persontestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a rotation from the first Euler angle alone, which the tests use as a turn about z.
// Yaw(90) takes the direction (100, 0, 0) to (0, 100, 0), and two such turns about the same axis
// add up, so a part turned by 90 in a house turned by 90 is compared with Yaw(180).
VisMatrix3x3_cl Yaw(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
}

// Checks x, y and z one by one and leaves w out, so a test that cares whether it got a point or a
// direction has to check w itself.
void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, const char* what, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Compares the nine elements with an absolute tolerance. Rotations built from sines and cosines do
// not come out as exact zeros and ones, so an exact comparison would fail on rounding alone.
bool Near(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, float eps = 1e-4f) {
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a[i] - b[i]) > eps) return false;
    return true;
}

// The expected texts include the leading "?" of the console line. Tests clear the console first
// where an older message could be mistaken for the one they wait for.
std::string LastLine() {
    return scenetest::LastConsoleLine();
}

} // namespace

class OpenHouseTest : public persontest::PersonTest {
protected:
    // A member and not a local of SetUp, because the registration has to last as long as the
    // houses of the test create part models.
    ScopedEntityTypes entityTypes;
    // The base fixture comes first since the rest builds on it. The route finder and the pending
    // pushes are shared between tests, so both are emptied before the game starts; otherwise
    // update counts or queued actions of an earlier test would carry over.
    void SetUp() override {
        PersonTest::SetUp();
        // Part models are physics entities.
        entityTypes.Register(SwPhysXEntity::classSwPhysXEntity);
        ERouteFinder::Get().Clear();
        PendingPushes().clear();
        StartGame();
    }
    // The order matters: houses in the scene hold plain pointers to their prototypes. The scene
    // goes first, then the prototypes owned here, and the manager with its own prototypes after
    // that. Turned round, a house could be destroyed with a dangling prototype.
    void TearDown() override {
        scene.reset();
        houses.clear();
        ERouteFinder::Get().Clear();
        EPrototypeManager::DestroyInstance();
        PersonTest::TearDown();
    }

    // The fixture keeps ownership and the caller gets a plain pointer. It stays valid when the
    // vector grows, because the vector moves the unique pointers and not the prototypes they hold.
    EPrototypeHouse* HouseProto() {
        houses.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
        return houses.back().get();
    }
    // Appends a door record to the prototype. A house built earlier does not know it until
    // RefreshChildStates() runs again. The action type decides the starting state (16 open, 17
    // locked, 18 always open, 0 closed), and group 0 leaves the door on its own.
    static EPrototypeDoor* Door(EPrototypeHouse* p, int id, const VisVector_cl& at, int actionType = 0,
                                int group = 0, bool entrance = false) {
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = id;
        door->mPosition = at;
        door->mActionType = actionType;
        door->mGroupId = group;
        door->mEntrance = entrance;
        // Taken before the move, which leaves the unique pointer empty. The prototype owns the
        // record from then on.
        EPrototypeDoor* raw = door.get();
        p->mDoors.push_back(std::move(door));
        return raw;
    }
    // Places the child on the z axis alone, since the display tests tell children apart by their
    // height above the entrance.
    static EPrototypeChild* Child(EPrototype* p, int id, float z) {
        auto child = std::make_unique<EPrototypeChild>();
        child->mId = id;
        child->mPosition = VisVector_cl(0, 0, z);
        EPrototypeChild* raw = child.get();
        p->mChildren.push_back(std::move(child));
        return raw;
    }
    // A house of the prototype in the scene, its parts and doors built.
    EOpenHouse* House(EPrototype* p, const VisVector_cl& at = VisVector_cl(0, 0, 0),
                      const VisMatrix3x3_cl& rotation = VisMatrix3x3_cl()) {
        // The scene owns the house once it is added, so tests do not delete it; removing it from
        // the scene deletes it.
        auto* house = new EOpenHouse();
        house->mPrototype = p;
        // The first house gets 500, the next 501. The persons of these tests use identifiers from
        // 20 upwards, which keeps the two apart in scene lookups.
        house->mID = 500 + int(scene->get()->mOpenHouses.GetCount());
        scene->get()->AddActor(house, false);
        // The w of 1 marks a point. The transform is set before the parts and doors are built from
        // the prototype, so they are made at the place and angle where the test wants the house.
        house->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), rotation);
        house->RefreshChildStates();
        return house;
    }
    // Adds a person and puts it into the house, which files it by role: squad members in one list,
    // the others in a second one. The life state is set before entering, so the house meets the
    // person in the state under test.
    EPerson* Inside(EOpenHouse* house, int role, int32_t id, int32_t lifeState = EPerson::kHealthy) {
        EPerson* person = Add(Proto(role), id);
        person->mLifeState = lifeState;
        person->SetContainingHouse(house);
        return person;
    }
    // A burning fire child of the house (in the scene, as its prototype's only one).
    void Burn(EOpenHouse* house) {
        house->mPrototype->mFireChildren.push_back(std::make_unique<EPrototypeFireChild>());
        auto* fire = new EFireObject(VisVector_cl(0, 0, 0), 50, 100, "Standard");
        scene->get()->AddActor(fire, false);
        fire->mParent = house;
        // Both marks are set by hand, so the house has a burning child at once and no test has to
        // wait for a fire to catch.
        fire->mActive = true;
        fire->mBurning = true;
        house->mFireChildren.push_back(fire);
    }
    // Updates the house alone and not the whole scene, so persons, fires and other actors do not
    // move on in between. One call stands for one game step.
    void Step(EOpenHouse* house, int n = 1) {
        for (int i = 0; i < n; ++i) house->Update();
    }
    // A map chunk: the house's generic part and the version.
    std::vector<uint8_t> Chunk(EOpenHouse* house, uint32_t version) {
        const std::string path = mod.Path("head.bin").string();
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
        // The qualified call bypasses the open house's own override, which would write its version
        // too. That leaves the caller free to append a version of its choice, even one the reader
        // refuses.
        EXPECT_TRUE(house->EGenericObject::WriteMapChunk(file));
        BLFileSystem::Close(&file);
        ByteBuilder b;
        b.Raw(scenetest::ReadFileBytes(path)).U32(version);
        return b.bytes;
    }
    // Goes through a real file because the reader takes an open BLFile. The result is kept in a
    // variable so that the file is closed on failure too. The mode argument is 0 for reading,
    // where Chunk() passes 1 for writing.
    bool ReadChunk(EOpenHouse* into, const std::vector<uint8_t>& bytes) {
        const std::string path = mod.Path("chunk.bin").string();
        scenetest::WriteFileBytes(path, bytes);
        BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 0, true, 0);
        const bool ok = into->ReadMapChunk(file);
        BLFileSystem::Close(&file);
        return ok;
    }

    // Owns the prototypes made by HouseProto(). Houses point into it, so it may be cleared only
    // after the scene is gone.
    std::vector<std::unique_ptr<EPrototypeHouse>> houses;
};

// ---- doors -------------------------------------------------------------------------------

TEST_F(OpenHouseTest, DoorsStartFromTheirActionTypeAndAlwaysOpenDoorsStayOpen) {
    EPrototypeHouse* p = HouseProto();
    struct Case {
        int actionType;
        int32_t state;
    };
    // The states are given as plain numbers: 1 closed, 2 open, 3 always open, 4 locked. Type 7
    // stands for a type without a starting state of its own and falls back to closed, as type 0
    // does.
    const Case cases[] = {{0, 1}, {16, 2}, {17, 4}, {18, 3}, {7, 1}};
    // The identifiers follow the order of the cases: door 11 has type 16 (open), door 12 type 17
    // (locked) and door 13 type 18 (always open). The checks below rely on this.
    for (int i = 0; i < 5; ++i) Door(p, 10 + i, VisVector_cl(100.0f * i, 0, 0), cases[i].actionType);
    EOpenHouse* house = House(p);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(house->GetDoorState(10 + i), cases[i].state) << cases[i].actionType;

    // Doors that start open are open at once, without animation time.
    for (int id : {11, 13}) {
        const EPartAnimation& turn = house->mDoorStates[id].mAnimation;
        EXPECT_EQ(turn.mState, EPartAnimation::kOpen) << id;
        EXPECT_TRUE(house->IsDoorIdle(id));
        EXPECT_TRUE(Near(house->mDoorParts[id].mEntity->GetRotationMatrix(), Yaw(90))) << "turned 90 about z";
    }
    // An always open door ignores the request: neither its state nor its animation may change.
    house->CloseDoor(13);
    EXPECT_EQ(house->GetDoorState(13), EOpenHouse::kDoorAlwaysOpen);
    EXPECT_TRUE(house->IsDoorOpen(13) && house->IsDoorAlwaysOpen(13));
    EXPECT_EQ(house->mDoorStates[13].mAnimation.mState, EPartAnimation::kOpen);
    EXPECT_TRUE(house->IsDoorLocked(12));
    EXPECT_FALSE(house->IsDoorOpen(99) || house->IsDoorLocked(99)) << "no such door";
    // A missing door answers no to open and locked but yes to idle, so code that waits for a door
    // to come to rest does not wait for ever on a wrong identifier.
    EXPECT_TRUE(house->IsDoorIdle(99));
    EXPECT_FALSE(house->mDoorsChanged) << "the initial states are no change";
}

TEST_F(OpenHouseTest, OpeningTurnsTheDoorOverOneSecondAndClosingOverPointEight) {
    EPrototypeHouse* p = HouseProto();
    EPrototypeDoor* door = Door(p, 3, VisVector_cl(100, 0, 0));
    // The house itself is turned by 90, so the test also shows that the opening angle is added to
    // the house's rotation and does not replace it.
    EOpenHouse* house = House(p, VisVector_cl(0, 0, 0), Yaw(90));
    EPartAnimation& turn = house->mDoorStates[3].mAnimation;
    ASSERT_EQ(turn.mPart, door) << "a rotating door is a part animation of its record";
    // Building the house may already have reported updates, so the test compares differences and
    // not absolute counts.
    const int updates = ERouteFinder::Get().GetObjectUpdateCount();

    house->OpenDoor(3);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorOpen);
    EXPECT_EQ(turn.mState, EPartAnimation::kOpening);
    EXPECT_FLOAT_EQ(turn.mOpenDuration, 1.0f);
    EXPECT_FALSE(house->IsDoorIdle(3));
    EXPECT_TRUE(house->mDoorsChanged);
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), updates + 1) << "the route finder hears of it";
    const float step = game->GetStepTime();
    // Enough steps to cover the whole second, plus one so that rounding in the summed time cannot
    // leave the door just short of open. With a step of 0.25 this would be 4 + 1 = 5 updates.
    Step(house, int(std::ceil(1.0f / step)) + 1);
    EXPECT_EQ(turn.mState, EPartAnimation::kOpen);
    // 90 from the house plus 90 from the opened door.
    EXPECT_TRUE(Near(house->mDoorParts[3].mEntity->GetRotationMatrix(), Yaw(180)));

    const int before = ERouteFinder::Get().GetObjectUpdateCount();
    house->CloseDoor(3);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorClosed);
    EXPECT_EQ(turn.mState, EPartAnimation::kClosing);
    EXPECT_FLOAT_EQ(turn.mCloseDuration, 0.8f);
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), before + 1);
    // The second call finds the door closed and changes nothing, so no update may reach the route
    // finder. Reports without a change would make it do needless work.
    house->CloseDoor(3);
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), before + 1) << "closed already";
}

TEST_F(OpenHouseTest, LockedDoorsDoNotOpenAndTellTheRouteFinderNothing) {
    EPrototypeHouse* p = HouseProto();
    Door(p, 3, VisVector_cl(100, 0, 0), 17);
    EOpenHouse* house = House(p);
    // Set by hand so that the check at the end speaks of the refused opening alone.
    house->mDoorsChanged = false;
    const int updates = ERouteFinder::Get().GetObjectUpdateCount();
    // The lock has to be checked before anything else happens: state, animation, change mark and
    // route finder all stay as they were.
    house->OpenDoor(3);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorLocked);
    EXPECT_EQ(house->mDoorStates[3].mAnimation.mState, EPartAnimation::kClosed);
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), updates);
    EXPECT_FALSE(house->mDoorsChanged);
    house->OpenDoor(77); // no such door: nothing
    EXPECT_EQ(ERouteFinder::Get().GetObjectUpdateCount(), updates);
}

TEST_F(OpenHouseTest, GroupedDoorsOpenTogetherAndAreLocatedAtTheirMean) {
    EPrototypeHouse* p = HouseProto();
    // Doors 1 and 2 share group 5, and door 3 with group 0 is on its own. Opening one member must
    // reach the other and leave door 3 closed.
    Door(p, 1, VisVector_cl(100, 0, 0), 0, 5);
    Door(p, 2, VisVector_cl(100, 200, 50), 0, 5);
    Door(p, 3, VisVector_cl(-100, 0, 0));
    EOpenHouse* house = House(p, VisVector_cl(1000, 0, 0));
    house->OpenDoor(1);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorOpen);
    EXPECT_EQ(house->GetDoorState(2), EOpenHouse::kDoorOpen);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorClosed);
    EXPECT_EQ(house->mDoorStates[2].mAnimation.mState, EPartAnimation::kOpening);
    EXPECT_FALSE(house->IsDoorIdle(2)) << "the group turns";

    // The mean of (100, 0, 0) and (100, 200, 50) is (100, 100, 25), moved by the house to (1100,
    // 100, 25). Asking for either member gives this same point, so persons head for the middle of
    // a double door.
    ExpectNear(house->GetDoorPosition(2, VisVector_cl(0, 0, 0)), VisVector_cl(1100, 100, 25), "group mean");
    ExpectNear(house->GetDoorPosition(3, VisVector_cl(0, 0, 0)), VisVector_cl(900, 0, 0), "alone");
    // A group is answered with its first door. No match gives -1 and not 0, because 0 can be a
    // real door identifier.
    EXPECT_EQ(house->FindDoorByGroup(5), 1);
    EXPECT_EQ(house->FindDoorByGroup(9), -1);

    GetConsole()->Clear();
    // An unknown door yields the zero vector and a console message; the house position is not used
    // as a fallback here, unlike in the case of a missing state below.
    ExpectNear(house->GetDoorPosition(42, VisVector_cl(0, 0, 0)), VisVector_cl(0, 0, 0), "unknown door");
    EXPECT_EQ(LastLine(), "?door not found in EOpenHouse::GetDoorPosition()");
    house->PlayDoorAnim(42, true, 1.0f);
    EXPECT_EQ(LastLine(), "?EOpenHouse::PlayDoorAnim() door not found 42");
    // A door without a state stands at the house.
    house->mDoorStates.erase(3);
    ExpectNear(house->GetDoorPosition(3, VisVector_cl(0, 0, 0)), VisVector_cl(1000, 0, 0), "no state");
}

TEST_F(OpenHouseTest, BreakingAGroupedDoorRemovesEveryMembersModelForGood) {
    EPrototypeHouse* p = HouseProto();
    Door(p, 1, VisVector_cl(100, 0, 0), 0, 5);
    // Door 2 is locked, so breaking it also shows that a lock does not stop the breaking, and that
    // the effect spreads from the door named to its group partner.
    Door(p, 2, VisVector_cl(100, 200, 0), 17, 5);
    Door(p, 3, VisVector_cl(-100, 0, 0));
    EOpenHouse* house = House(p);
    ASSERT_NE(house->mDoorParts[1].mEntity, nullptr);
    house->mDoorsChanged = false;
    house->BreakDoor(2);
    for (int id : {1, 2}) {
        EXPECT_EQ(house->mDoorParts[id].mEntity, nullptr) << id;
        EXPECT_FALSE(house->mDoorParts[id].mVisible);
        // A broken door becomes always open. This is what makes later close requests fail and what
        // keeps the way free for good.
        EXPECT_EQ(house->GetDoorState(id), EOpenHouse::kDoorAlwaysOpen);
        EXPECT_EQ(house->mDoorStates[id].mAnimation.mEntity, nullptr) << "never turns again";
    }
    EXPECT_NE(house->mDoorParts[3].mEntity, nullptr);
    EXPECT_EQ(house->GetDoorState(3), EOpenHouse::kDoorClosed);
    EXPECT_TRUE(house->mDoorsChanged);
    // Rebuilding the parts does not bring the broken models back.
    house->RefreshChildStates();
    EXPECT_EQ(house->mDoorParts[1].mEntity, nullptr);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorAlwaysOpen);
    // Even after the rebuild the state still refuses to close, so the door cannot turn into an
    // invisible barrier.
    house->CloseDoor(1);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorAlwaysOpen);
}

TEST_F(OpenHouseTest, AnimatedDoorsPlayTheAnimationsOfTheirModel) {
    // The model is loaded by name through the engine's file system, so it has to exist as a file,
    // and its directory has to be registered before the house is built.
    std::filesystem::create_directories(mod.Path("Models/Objects/Misc"));
    scenetest::WriteFileBytes(mod.Path("Models/Objects/Misc/door.MODEL").string(),
                              VisStockMedia::MakeDoorModel());
    Vision::File.GetDiskManager().AddDataDirectory(mod.Path("").string());
    // The door records hold a plain pointer to this local prototype, so the scene with the house
    // has to be gone before the test function ends.
    std::unique_ptr<EPrototype> leaf = MakePrototype();
    leaf->mModelName = u"mod:Models/Objects/Misc/door.MODEL";
    EPrototypeHouse* p = HouseProto();
    for (int id : {1, 2}) {
        EPrototypeDoor* door = Door(p, id, VisVector_cl(100.0f * id, 0, 0));
        // Door type 1 is an animated door: it plays sequences of its model where the default type
        // turns the whole part.
        door->mDoorType = 1;
        door->mPrototype = leaf.get();
    }
    EOpenHouse* house = House(p);
    // The house looks up the sequences while it builds its doors, so they are there before the
    // first door is opened.
    ASSERT_NE(house->mOpenAnimation, nullptr);
    ASSERT_NE(house->mCloseAnimation, nullptr);
    ASSERT_NE(house->mClosedAnimation, nullptr);
    EXPECT_EQ(house->mOpenAnimation->mName, BLString("open"));
    EXPECT_EQ(house->mClosedAnimation->mName, BLString("closed"));
    EXPECT_TRUE(house->mOpenAnimation->mOwnerFlag && house->mOpenAnimation->mValid);

    house->OpenDoor(1);
    EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorOpen);
    const auto& controller = house->mDoorParts[1].mController;
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(house->mDoorParts[1].mEntity->GetAnimConfig(), nullptr) << "its \"open\" plays";
    EXPECT_EQ(house->mDoorStates[1].mAnimation.mState, EPartAnimation::kClosed) << "no turn of its own";
    // Both doors use the same model, yet opening door 1 must not give door 2 a controller: the
    // sequences are shared, the playback belongs to one door.
    EXPECT_EQ(house->mDoorParts[2].mController, nullptr);

    // The local prototype dies before TearDown() runs, so the scene is ended here. Once the house
    // has released its models they can be purged, and neither the directory nor the model remains
    // for later tests.
    scene.reset();
    Vision::File.GetDiskManager().ClearDataDirectories();
    Vision::Models.PurgeUnusedResources();
}

TEST_F(OpenHouseTest, DoorFrontPointsLieSixtyAlongTheDoorsOwnXAxis) {
    EPrototypeHouse* p = HouseProto();
    EPrototypeDoor* door = Door(p, 4, VisVector_cl(200, 0, 0), 0, 0, true);
    // A turned door in a turned house tells the two rotations apart: leaving either one out would
    // put the points in a different place.
    door->mRotation = Yaw(90); // the door's x axis along the house's y
    EOpenHouse* house = House(p, VisVector_cl(0, 1000, 0), Yaw(90));
    // House space: (200, ±60); turned by the house: (∓60, 200).
    ExpectNear(house->GetDoorFrontPosition(4, true), VisVector_cl(-60, 1200, 0), "outside");
    ExpectNear(house->GetDoorFrontPosition(4, false), VisVector_cl(60, 1200, 0), "inside");
    // The entrance point is the front point of the flagged door, so it must match the one asked
    // for by identifier.
    ExpectNear(house->GetEntrancePosition(true), VisVector_cl(-60, 1200, 0), "entrance");
    // ExpectNear() does not look at w, which has to be 1 for a point.
    EXPECT_EQ(house->GetDoorFrontPosition(4, true).w, 1.0f);
}

TEST_F(OpenHouseTest, TheEntranceIsTheFirstFlaggedDoorAndLowWithoutOne) {
    EPrototypeHouse* p = HouseProto();
    // This door is not flagged, so the house counts as having no entrance even though it has a
    // door.
    Door(p, 1, VisVector_cl(0, 0, 300));
    EOpenHouse* house = House(p, VisVector_cl(50, 60, 0));
    // Without a flagged door the entrance identifier is 0 and not a negative number, so a door
    // numbered 0 stands in for the entrance.
    EXPECT_EQ(house->GetEntranceDoorId(), 0);
    EXPECT_TRUE(house->IsEntranceLow());
    EXPECT_FALSE(house->IsEntranceLocked());
    EXPECT_FALSE(house->HasEntranceDoorChild());
    GetConsole()->Clear();
    ExpectNear(house->GetEntrancePosition(true), VisVector_cl(50, 60, 0), "house position");
    EXPECT_EQ(LastLine(), "?open house has NO entrance door! (50 / 60)");

    // Both new doors are flagged. Door 2 wins because it comes first in the prototype, although
    // door 3 is lower, and the questions about height and lock are answered from door 2.
    Door(p, 2, VisVector_cl(0, 0, 150), 17, 0, true);
    Door(p, 3, VisVector_cl(0, 0, 20), 0, 0, true);
    // The house was built before these doors were added, so it has to take them over from the
    // prototype first.
    house->RefreshChildStates();
    EXPECT_EQ(house->GetEntranceDoorId(), 2);
    EXPECT_FALSE(house->IsEntranceLow()) << "150 above the floor";
    EXPECT_TRUE(house->IsEntranceLocked());
    // This asks for the flag of the given door, so a second entrance counts as well, while
    // GetEntranceDoorId() settles on the first.
    EXPECT_TRUE(house->IsEntranceDoor(3));
    EXPECT_FALSE(house->IsEntranceDoor(1));
    EXPECT_TRUE(house->HasEntranceDoorChild());
}

TEST_F(OpenHouseTest, ApproachKindsFourteenAndTwentyTwo) {
    EPrototypeHouse* p = HouseProto();
    // The door lies 40 above the house's origin, which separates an approach point put on the
    // floor from one kept at door height.
    Door(p, 4, VisVector_cl(200, 0, 40), 0, 0, true);
    EOpenHouse* house = House(p, VisVector_cl(1000, 0, 0));
    EPerson* unit = Add(Proto(EPerson::kRoleSquad), 30);
    unit->SetTransform(VisVector_cl(1200, 500, 0, 1), VisMatrix3x3_cl());

    VisVector_cl at, direction(0, 0, 0);
    house->GetApproachPosition(at, unit, EOpenHouse::kApproachEntranceDoor, &direction);
    // The floor is asked for from 140, which is 100 above the door's 40, so that the search starts
    // above the ground at the door.
    const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(1200, 0, 140));
    ExpectNear(at, VisVector_cl(1200, 0, floor), "the door on the floor");
    VisVector_cl from;
    unit->GetPosition(from);
    // The points are rebuilt from x, y and z so that a w of 1 on one side does not enter the
    // difference or its length.
    VisVector_cl towards = VisVector_cl(at.x, at.y, at.z) - VisVector_cl(from.x, from.y, from.z);
    towards.Normalize();
    ExpectNear(direction, towards, "towards it");
    EXPECT_NEAR(direction.GetLength(), 1.0f, 1e-4f);

    // House at 1000, door at 200 and 60 in front of it give x = 1260. This kind keeps the door's
    // height of 40 and is not put on the floor. The direction is optional and may be null.
    house->GetApproachPosition(at, unit, EOpenHouse::kApproachOutsideEntrance, nullptr);
    ExpectNear(at, VisVector_cl(1260, 0, 40), "outside the entrance");
}

TEST_F(OpenHouseTest, TheWindowParkingPlaceIsTheFirstCandidateWithAFreeLineToTheDoor) {
    EPrototypeHouse* p = HouseProto();
    // High above the ground, where the traces meet nothing.
    EOpenHouse* house = House(p, VisVector_cl(0, 0, 500));
    VisVector_cl at;
    GetConsole()->Clear();
    // This kind works without a unit. With no door to measure from it reports the failure and
    // falls back to the house position, so the caller still gets a usable point.
    house->GetApproachPosition(at, nullptr, EOpenHouse::kApproachWindowParking, nullptr);
    EXPECT_EQ(LastLine(), "?door not found for ETP_ENTRY_WINDOW_PARKING");
    ExpectNear(at, VisVector_cl(0, 0, 500), "the house position");

    Door(p, 4, VisVector_cl(200, 0, 0), 0, 0, true);
    house->RefreshChildStates();
    VisVector_cl direction(0, 0, 0);
    house->GetApproachPosition(at, nullptr, EOpenHouse::kApproachWindowParking, &direction);
    // A free line: the first candidate, 450 before the door.
    float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(650, 0, 500));
    ExpectNear(at, VisVector_cl(650, 0, floor), "first candidate");
    EXPECT_NEAR(direction.GetLength(), 1.0f, 1e-4f);

    // A wall across the straight line: the next candidate to the side, 128 to the right.
    auto wall = std::make_shared<VisTraceMesh_cl>();
    // Two triangles form an upright wall at x = 450, 100 wide. Seen from above, the line from the
    // door (200, 0) to (650, 0) crosses it at y = 0 and is blocked. The line to (650, -128)
    // reaches x = 450 at about y = -71, beyond the edge at -50, and is free.
    wall->AddTriangle(VisVector_cl(450, -50, 400), VisVector_cl(450, 50, 400), VisVector_cl(450, 50, 600));
    wall->AddTriangle(VisVector_cl(450, -50, 400), VisVector_cl(450, 50, 600), VisVector_cl(450, -50, 600));
    const int id = Vision::CollisionToolkit.AddStaticGeometry(wall, VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    house->GetApproachPosition(at, nullptr, EOpenHouse::kApproachWindowParking, nullptr);
    // The static geometry is shared by everything that traces, so the wall goes right after the
    // query and cannot affect the floor height asked for next.
    Vision::CollisionToolkit.RemoveStaticGeometry(id);
    floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(650, -128, 500));
    ExpectNear(at, VisVector_cl(650, -128, floor), "around the wall");
}

TEST_F(OpenHouseTest, TheJumppadTargetTurnsAndMovesWithTheHouse) {
    EPrototypeHouse* p = HouseProto();
    EOpenHouse* house = House(p, VisVector_cl(1000, 0, 0), Yaw(90));
    EXPECT_FALSE(house->HasJumppadTarget());
    // Set on the prototype after the house was built: the house reads the target from there on
    // request and needs no refresh.
    p->SetJumppadTarget(VisVector_cl(100, 0, 50), Yaw(30));
    EXPECT_TRUE(house->HasJumppadTarget());
    const VisVector_cl at = house->GetJumppadTargetPosition();
    // The turn takes (100, 0) to (0, 100), and the house adds 1000 in x. The floor is asked for
    // from 150, which is 100 above the target's own 50.
    const float floor = scene->get()->GetGrid().GetFloorHeight(VisVector_cl(1000, 100, 150));
    ExpectNear(at, VisVector_cl(1000, 100, floor), "turned with the house, on the floor");
    // 90 from the house plus 30 from the target.
    EXPECT_TRUE(Near(house->GetJumppadTargetRotation(), Yaw(120)));
    // A house without a prototype must answer too, with the zero vector, and must not follow the
    // null pointer.
    EOpenHouse bare;
    ExpectNear(bare.GetJumppadTargetPosition(), VisVector_cl(0, 0, 0), "no prototype");
}

// ---- the open display --------------------------------------------------------------------

class OpenHouseDisplayTest : public OpenHouseTest {
protected:
    // A house with its entrance at height 0, a ceiling, a wall and two children (at +100
    // and +200 above the floor).
    EOpenHouse* Villa(bool entrance = true) {
        // Kept in the fixture so that a test can add lights to the prototype after the house has
        // been built.
        p = HouseProto();
        // Without an entrance the door gets the identifier 0, the same number the house reports
        // when it has no entrance. One of the tests depends on this match.
        Door(p, entrance ? 4 : 0, VisVector_cl(200, 0, 0), 0, 0, entrance);
        p->mCeiling = std::make_unique<EPrototypeChild>();
        p->mCeiling->mId = 90;
        p->mCeiling->mPosition = VisVector_cl(0, 0, 300);
        auto wall = std::make_unique<EPrototypeChild>();
        wall->mId = 91;
        p->mWalls.push_back(std::move(wall));
        Child(p, 80, 100);
        Child(p, 81, 200);
        EOpenHouse* house = House(p);
        // The child states are filled in by hand as enabled and visible before CreateChildren()
        // makes the models, so the children start out shown and a test can see them disappear.
        for (int id : {80, 81}) {
            house->mChildModels[id].mChildId = id;
            house->mChildModels[id].mEnabled = true;
            house->mChildModels[id].mVisible = true;
        }
        house->CreateChildren(false);
        return house;
    }
    // Asks for the house's own mark and for what the engine draws. Checking one of them alone
    // would miss the case where mark and model disagree.
    bool ChildVisible(EOpenHouse* house, int id) {
        const EChildState& state = house->mChildModels[id];
        return state.mVisible && state.mEntity && state.mEntity->GetVisibleBitmask() != 0;
    }
    EPrototypeHouse* p = nullptr;
};

TEST_F(OpenHouseDisplayTest, InACampaignAHealthySquadMemberInsideOpensTheHouse) {
    EOpenHouse* house = Villa();
    ASSERT_NE(house->mCeiling.mEntity, nullptr);
    // In a campaign an injured civilian is no reason to open the house; the free game test below
    // has the same person do it.
    EPerson* civilian = Inside(house, EPerson::kRoleCivilian, 20, EPerson::kInjured);
    house->RefreshOpenState();
    EXPECT_FALSE(house->mShownOpen) << "an injured civilian alone does not open it";

    EPerson* squad = Inside(house, EPerson::kRoleSquad, 21);
    house->RefreshOpenState();
    EXPECT_TRUE(house->mShownOpen);
    EXPECT_TRUE(house->IsShownOpen());
    EXPECT_EQ(house->GetDoorState(4), EOpenHouse::kDoorOpen) << "the entrance opens";
    EXPECT_FALSE(house->mCeiling.mVisible);
    EXPECT_EQ(house->mCeiling.mEntity->GetVisibleBitmask(), 0u);
    // Hiding is not enough: with its trace accuracy at 0 the ceiling no longer stops traces, so a
    // click can reach the persons below it.
    EXPECT_EQ(house->mCeiling.mEntity->GetTraceAccuracy(), 0);
    EXPECT_FALSE(ChildVisible(house, 81)) << "200 above the entrance storey";
    EXPECT_TRUE(ChildVisible(house, 80)) << "100: the entrance storey";

    // The state is changed directly and nobody tells the house, so the update has to notice it by
    // looking at the persons again.
    squad->mLifeState = EPerson::kInjured;
    Step(house);
    EXPECT_FALSE(house->mShownOpen) << "an injured squad member keeps nothing open in a campaign";
    EXPECT_EQ(house->GetDoorState(4), EOpenHouse::kDoorClosed);
    EXPECT_TRUE(house->mCeiling.mVisible);
    EXPECT_TRUE(ChildVisible(house, 81));
    (void)civilian;
}

TEST_F(OpenHouseDisplayTest, InAFreeGameOnlyAccessibleHousesOpenForPersons) {
    game->SetFreeMap(true);
    EOpenHouse* house = Villa();
    Inside(house, EPerson::kRoleCivilian, 20, EPerson::kInjured);
    // In a campaign this healthy squad member would open the house. In a free game the accessible
    // flag is asked first.
    Inside(house, EPerson::kRoleSquad, 21);
    house->RefreshOpenState();
    EXPECT_FALSE(house->mShownOpen) << "not accessible";

    // A basket opens the house without the accessible flag, and taking it away closes the house
    // again at the next refresh.
    house->mBasketAtHouse = true;
    house->RefreshOpenState();
    EXPECT_TRUE(house->mShownOpen) << "a basket at the house";
    house->mBasketAtHouse = false;
    house->RefreshOpenState();
    EXPECT_FALSE(house->mShownOpen);
    house->SetForcedOpen(true, true, true);
    EXPECT_TRUE(house->mShownOpen) << "forced";
    // Forced open outranks the request to close. The house closes once the force is withdrawn,
    // since nothing else keeps it open.
    house->ShowClosed(true);
    EXPECT_TRUE(house->mShownOpen) << "not while forced";
    house->SetForcedOpen(false, true, true);
    EXPECT_FALSE(house->mShownOpen);

    // Accessible: an injured civilian alone opens it.
    house->mObjectFlags |= EOpenHouse::kFlagAccessible;
    // With the squad member gone the injured civilian is the one reason left, which shows that in
    // an accessible house of a free game this suffices.
    house->RemoveSquadPerson(scene->get()->FindObject(21));
    house->RefreshOpenState();
    EXPECT_TRUE(house->mShownOpen);
}

TEST_F(OpenHouseDisplayTest, AFreeplayMissionWithoutAFreeMapKeepsTheCampaignRules) {
    ECampaignProgress campaign;
    ECampaignMission mission;
    mission.index = 3;
    campaign.AddMission(mission);
    // The campaign reaches the game through the current one, so this game has to be registered
    // before a mission is launched.
    game->MakeCurrent();
    EOpenHouse* house = Villa();
    house->mObjectFlags |= EOpenHouse::kFlagAccessible;
    // An accessible house with an injured civilian opens under the free game rules and stays shut
    // under the campaign rules, so the display tells which set of rules applied.
    Inside(house, EPerson::kRoleCivilian, 20, EPerson::kInjured);
    struct Case {
        const char* what;
        bool freeplay, freeMap;
        bool open;
    };
    // Freeplay flag and free map are varied separately. The result follows the free map alone; the
    // flag makes no difference by itself or together with it.
    const Case cases[] = {
        {"a freeplay flag alone", true, false, false},
        {"a free map", false, true, true},
        {"both", true, true, true},
    };
    for (const Case& c : cases) {
        if (c.freeplay)
            game->SetFreeplay(0, 1);
        else
            game->ClearFreeplayFlag();
        game->SetFreeMap(c.freeMap);
        house->RefreshOpenState();
        EXPECT_EQ(house->mShownOpen, c.open) << c.what;
    }
    // Launching a campaign mission ends the free map; an unknown mission leaves it.
    EXPECT_FALSE(campaign.LaunchMission(4, 0));
    EXPECT_TRUE(game->IsFreeMap());
    // (The launch clears the scene for the mission's map: the house goes with it.)
    EXPECT_TRUE(campaign.LaunchMission(3, 0));
    EXPECT_FALSE(game->IsFreeMap());
    // The campaign is a local of this test, so the game lets go of the launched mission before the
    // campaign is destroyed.
    game->Reset(); // the launched mission is the game's
}

TEST_F(OpenHouseDisplayTest, AForcedHideHidesThePartsOfAHouseAlreadyHidden) {
    EOpenHouse* house = Villa();
    VisBaseEntity_cl* wall = house->mWallParts[91].mEntity;
    ASSERT_NE(wall, nullptr);
    house->Hide();
    // Something showed a part again behind the hidden house's back.
    wall->SetVisibleBitmask(0xFFFFFFFFu);
    house->mCeiling.mEntity->SetVisibleBitmask(0xFFFFFFFFu);
    // The house is already marked hidden, so this call returns without touching its parts, and the
    // wall shown by hand stays visible.
    house->Hide();
    EXPECT_NE(wall->GetVisibleBitmask(), 0u) << "the plain hide asks first";
    // Skips the question whether the house is hidden and hides the parts again. A plain Show()
    // must still undo it, so the mark has to stay in step.
    house->ForceHide();
    EXPECT_EQ(wall->GetVisibleBitmask(), 0u);
    EXPECT_EQ(house->mCeiling.mEntity->GetVisibleBitmask(), 0u);
    EXPECT_TRUE(house->mHidden);
    house->Show();
    EXPECT_NE(wall->GetVisibleBitmask(), 0u);

    // A shown house: the same as its hide.
    house->ForceHide();
    EXPECT_EQ(wall->GetVisibleBitmask(), 0u);
    // The prototype names no model, so the house may have no entity of its own; that counts as
    // hidden here.
    EXPECT_EQ(house->mEntity ? house->mEntity->GetVisibleBitmask() : 0u, 0u);
}

TEST_F(OpenHouseDisplayTest, ABurningHouseStaysOpenUntilFiveUpdatesAfterTheLastExtinguishingHit) {
    game->SetFreeMap(true);
    EOpenHouse* house = Villa();
    house->mObjectFlags |= EOpenHouse::kFlagAccessible;
    Burn(house);
    house->RefreshOpenState();
    EXPECT_FALSE(house->mShownOpen) << "burning alone does not open it";
    // A fire opens the house only together with a recent extinguishing hit, and this call records
    // one.
    house->KeepOpen();
    house->RefreshOpenState();
    ASSERT_TRUE(house->mShownOpen);
    for (int i = 1; i <= 4; ++i) {
        Step(house);
        EXPECT_TRUE(house->mShownOpen) << "update " << i;
    }
    // A new hit starts the count again and does not add to it. Four updates had passed, so without
    // the restart the next one would close the house; with it four more keep it open and the fifth
    // closes it.
    house->KeepOpen(); // another hit
    Step(house, 4);
    EXPECT_TRUE(house->mShownOpen);
    Step(house);
    EXPECT_FALSE(house->mShownOpen) << "the fifth update after the last hit";
}

TEST_F(OpenHouseDisplayTest, WithoutAnEntranceOnlyTheCeilingHidesAndDoorZeroOpens) {
    EOpenHouse* house = Villa(false);
    // The house's one door carries the number 0 and is not flagged as an entrance.
    ASSERT_EQ(house->GetDoorState(0), EOpenHouse::kDoorClosed);
    Inside(house, EPerson::kRoleSquad, 21);
    GetConsole()->Clear();
    house->RefreshOpenState();
    EXPECT_TRUE(house->mShownOpen);
    EXPECT_FALSE(house->mCeiling.mVisible);
    // Which children are hidden is measured from the entrance's height. With no entrance there is
    // no height to measure from, so the upper child stays while the ceiling goes.
    EXPECT_TRUE(ChildVisible(house, 81)) << "no storey to hide above";
    EXPECT_EQ(house->GetDoorState(0), EOpenHouse::kDoorOpen) << "the entrance id 0";
    house->RemoveSquadPerson(scene->get()->FindObject(21));
    house->RefreshOpenState();
    EXPECT_FALSE(house->mShownOpen);
    EXPECT_TRUE(house->mCeiling.mVisible);
    EXPECT_EQ(house->GetDoorState(0), EOpenHouse::kDoorClosed);
}

TEST_F(OpenHouseDisplayTest, LightsHighAboveTheEntranceGoOutWhileLowerOnesStayOn) {
    EOpenHouse* house = Villa();
    ELightDefinition* middle = p->AddLight(nullptr);
    middle->mId = 1;
    middle->mOffset = VisVector_cl(0, 0, 300); // its points at +300: between +125 and +375
    ELightDefinition* high = p->AddLight(nullptr);
    high->mId = 2;
    high->mOffset = VisVector_cl(0, 0, 200);
    // The polygon points count for the height of the light. They lie at 200 + 0 and 200 + 190, and
    // the top one at 390 is above the limit of 375, although the offset itself is lower than that
    // of the light which stays on.
    high->mPolygonsOn = true;
    high->mPolygons.emplace_back();
    high->mPolygons.back().mPoints = {VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 190)}; // +390
    // The house was built before the lights were added to the prototype, so they have to be made
    // now.
    house->RebuildLights();
    ASSERT_EQ(house->mLights.size(), 2u);
    for (ELightSource* light : house->mLights) light->SetEnabled(true);
    // Emptied so that the first showing has no recorded states to go by and has to use its
    // default, which is on.
    house->mLightStates.clear();

    house->SetUpperPartsVisible(false);
    EXPECT_TRUE(house->mLights[0]->IsEnabled());
    EXPECT_FALSE(house->mLights[1]->IsEnabled());
    EXPECT_FALSE(ChildVisible(house, 81));
    // Shown again: the recorded state, on when none is recorded.
    house->SetUpperPartsVisible(true);
    EXPECT_TRUE(house->mLights[1]->IsEnabled());
    // The states are filed under the light's identifier, here 2, not under its index 1 in mLights.
    // The recorded 0 means that showing the upper parts leaves this light off.
    house->mLightStates[2] = 0;
    house->SetUpperPartsVisible(false);
    house->SetUpperPartsVisible(true);
    EXPECT_FALSE(house->mLights[1]->IsEnabled());
}

TEST_F(OpenHouseDisplayTest, HouseLightsStandAboveThePointOutsideTheEntrance) {
    for (const char* file : {"houselight.q4p", "houselight2.q4p"}) {
        // The prototype file is written as UTF-16 in little-endian order: the two bytes of the
        // byte order mark, then each plain ASCII character followed by a zero byte. '<' becomes
        // 0x3C 0x00.
        std::vector<uint8_t> utf16 = {0xFF, 0xFE};
        for (char c : std::string("<Prototype Name=\"houselight\"/>"))
            utf16.insert(utf16.end(), {uint8_t(c), 0});
        std::filesystem::create_directories(mod.Path("Prototypes/Objects/Dummy"));
        scenetest::WriteFileBytes(mod.Path(std::string("Prototypes/Objects/Dummy/") + file).string(), utf16);
    }
    // The manager knows the files it found earlier, so it has to look again before the house asks
    // for its lights.
    GetPrototypeManager()->Rescan();
    EOpenHouse* house = Villa();
    house->SetHouseLight(1);
    EObject* first = house->mHouseLights[0].get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(scene->get()->FindObject(first->mID), nullptr) << "not filed in the scene";
    // The point outside the entrance is 200 + 60 = 260 in x, and the light stands 100 above it.
    ExpectNear(first->GetLogicalPosition(), VisVector_cl(260, 0, 100), "first light");

    // The second light is made on first use. The first is hidden and kept, so switching back needs
    // no new object.
    house->SetHouseLight(2);
    EObject* second = house->mHouseLights[1].get();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->mHidden);
    EXPECT_FALSE(second->mHidden);
    ExpectNear(second->GetLogicalPosition(), VisVector_cl(260, 0, 100), "second light");

    house->SetHouseLight(0);
    EXPECT_TRUE(first->mHidden && second->mHidden);
    // A mode without a light of its own is remembered but shows nothing, and it must not index
    // past the two lights.
    house->SetHouseLight(7);
    EXPECT_EQ(house->mHouseLightMode, 7);
    EXPECT_TRUE(first->mHidden && second->mHidden) << "only stored";
    house->SetHouseLight(1);
    EXPECT_FALSE(first->mHidden);
    EXPECT_EQ(house->mHouseLights[0].get(), first) << "made once";
}

TEST_F(OpenHouseDisplayTest, HidingTheHouseHidesItsPartsAndShowingBringsThemBack) {
    EOpenHouse* house = Villa();
    VisBaseEntity_cl* wall = house->mWallParts[91].mEntity;
    VisBaseEntity_cl* door = house->mDoorParts[4].mEntity;
    ASSERT_TRUE(wall && door);
    house->Hide();
    EXPECT_EQ(wall->GetVisibleBitmask(), 0u);
    // A hidden part must not be hit by traces either, so the accuracy drops to 0 and returns to 7
    // when the house is shown.
    EXPECT_EQ(door->GetTraceAccuracy(), 0);
    EXPECT_FALSE(house->mCeiling.mVisible);
    house->Show();
    EXPECT_NE(wall->GetVisibleBitmask(), 0u);
    EXPECT_EQ(door->GetTraceAccuracy(), 7);
    EXPECT_TRUE(house->mCeiling.mVisible);
    // Leads from a model back to its part, for walls and doors alike, as code that hit a model
    // with a trace needs.
    EXPECT_EQ(house->GetChildIdOfEntity(wall), 91);
    EXPECT_EQ(house->GetChildIdOfEntity(door), 4);
    // Unlike Hide() this spares the ceiling, so the two calls cannot be exchanged for one another.
    house->MakeInvisible();
    EXPECT_EQ(wall->GetVisibleBitmask(), 0u);
    EXPECT_NE(house->mCeiling.mEntity->GetVisibleBitmask(), 0u) << "the ceiling keeps its visibility";
}

// ---- occupants ---------------------------------------------------------------------------

TEST_F(OpenHouseTest, OccupantsAreListedOnceAndAbsentOnesAreNotRemoved) {
    EOpenHouse* house = House(HouseProto());
    EPerson* a = Add(Proto(EPerson::kRoleSquad), 20);
    EPerson* b = Add(Proto(EPerson::kRoleCivilian), 21);
    EPerson* c = Add(Proto(EPerson::kRoleCivilian), 22);
    house->AddSquadPerson(a);
    // Entering twice must not list the person twice, or a single removal would leave a stale
    // identifier behind.
    house->AddSquadPerson(a);
    house->AddOtherPerson(b);
    house->AddOtherPerson(c);
    EXPECT_EQ(house->mSquadPersons, std::vector<int32_t>{20});
    // Each call names a person who is in the other list. Nothing is found, and nobody else may be
    // removed in their place.
    house->RemoveOtherPerson(a);
    house->RemoveSquadPerson(b);
    EXPECT_EQ(house->mOtherPersons, (std::vector<int32_t>{21, 22}));
    house->RemoveOtherPerson(b);
    EXPECT_EQ(house->mOtherPersons, std::vector<int32_t>{22}) << "the rest keep their order";
    EXPECT_TRUE(house->HasSquadInside() && house->HasNonSquadInside());
}

TEST_F(OpenHouseTest, RemovingTheHouseFromTheSceneEvictsEveryoneInside) {
    EOpenHouse* house = House(HouseProto());
    EPerson* squad = Inside(house, EPerson::kRoleSquad, 20);
    EPerson* civilian = Inside(house, EPerson::kRoleCivilian, 21);
    ASSERT_EQ(squad->GetContainingHouse(), house);
    // The persons outlive the house, so both their pointer and their stored identifier have to be
    // cleared; a pointer left behind would dangle, and an identifier could later lead to another
    // house.
    scene->get()->RemoveActor(house); // and deleted
    EXPECT_EQ(squad->GetContainingHouse(), nullptr);
    EXPECT_EQ(civilian->GetContainingHouse(), nullptr);
    EXPECT_EQ(civilian->mContainingHouseId, -1);
    EXPECT_EQ(squad->mContainingHouseId, -1);
}

TEST_F(OpenHouseTest, APersonRemovedFromTheSceneLeavesItsHouse) {
    EOpenHouse* house = House(HouseProto());
    EPerson* squad = Inside(house, EPerson::kRoleSquad, 20);
    Inside(house, EPerson::kRoleCivilian, 21);
    house->RefreshOpenState();
    ASSERT_TRUE(house->mShownOpen);
    // The house keeps identifiers of its occupants, so the person has to be taken off the list as
    // it goes, without disturbing the others.
    scene->get()->RemoveActor(squad);
    EXPECT_TRUE(house->mSquadPersons.empty());
    EXPECT_EQ(house->mOtherPersons, std::vector<int32_t>{21});
    Step(house);
    EXPECT_FALSE(house->mShownOpen) << "nobody keeps it open any more";
}

TEST_F(OpenHouseTest, OnlyInterruptiblePersonsLeaveOverTheJumppad) {
    EOpenHouse* house = House(HouseProto());
    EPerson* busy = Inside(house, EPerson::kRoleCivilian, 20);
    EPerson* staying = Inside(house, EPerson::kRoleCivilian, 21);
    EPerson* leaving = Inside(house, EPerson::kRoleCivilian, 22);
    Inside(house, EPerson::kRoleSquad, 23);
    // The wait is long enough to be still running, and with the interruptible mark off it must not
    // be pushed aside by the order to leave.
    EActionWait* wait = busy->PushActionWait(kPushAppend, 10.0f);
    ASSERT_NE(wait, nullptr);
    wait->mInterruptible = false;
    staying->mObjectFlags |= EOpenHouse::kFlagStaysInside;
    EGenericObject* pad = MakeObject();
    house->LeaveByJumppad(pad);
    EAction* leave = leaving->GetActionList()->GetFirst();
    ASSERT_NE(leave, nullptr);
    EXPECT_STREQ(leave->GetName(), "EActionLeaveHouseByJumppad");
    // The leave action is the one entry in the list. The person with the running wait keeps it in
    // first place, and the one marked to stay gets no action.
    EXPECT_EQ(leaving->GetActionList()->GetCount(), 1);
    EXPECT_EQ(busy->GetActionList()->GetFirst(), wait);
    EXPECT_TRUE(staying->GetActionList()->IsEmpty());
}

TEST_F(OpenHouseTest, BurningDownKillsTheHealthyCiviliansAndAnimalsInside) {
    EOpenHouse* house = House(HouseProto());
    EPerson* civilian = Inside(house, EPerson::kRoleCivilian, 20);
    EPerson* animal = Inside(house, EPerson::kRoleAnimal, 21);
    EPerson* squad = Inside(house, EPerson::kRoleSquad, 22);
    EPerson* injured = Inside(house, EPerson::kRoleCivilian, 23, EPerson::kInjured);
    EPerson* lying = Inside(house, EPerson::kRoleCivilian, 24);
    // Healthy by its life state but already lying, which is enough to be passed over.
    lying->mLyingBox = 1;
    // Remembered to show that the burn-down does not take further life from a person who was
    // already injured.
    const float injuredLife = injured->mLife;
    house->SetBurnState(EGenericObject::kBurnFull, false);
    EXPECT_EQ(lying->mLifeState, EPerson::kHealthy) << "one already lying is spared";
    EXPECT_NE(civilian->mLifeState, EPerson::kHealthy);
    EXPECT_NE(animal->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(civilian->mInjuryReason, EPerson::kReasonFire);
    EXPECT_EQ(squad->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(injured->mLifeState, EPerson::kInjured);
    EXPECT_FLOAT_EQ(injured->mLife, injuredLife);
}

TEST_F(OpenHouseTest, InTheEditorTheHouseCarriesItsObjectsAndPersonsAlong) {
    EScene::SetEditorRunning(true);
    EOpenHouse* house = House(HouseProto(), VisVector_cl(0, 0, 0));
    // A model that traces hit over -1000..1000 around the house.
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity("SwPhysXEntity", VisVector_cl(0, 0, 0));
    const VisBoundingBox_cl box(VisVector_cl(-1000, -1000, -50), VisVector_cl(1000, 1000, 50));
    entity->SetCustomTraceBBox(&box);
    // The cast to Actor matters: user data is an untyped pointer, and whoever reads it back as an
    // Actor needs exactly the address of that base part.
    entity->SetUserData(static_cast<Actor*>(house));
    entity->SetUserType(kActorOpenHouse);
    house->mEntity = entity;
    EPerson* person = Inside(house, EPerson::kRoleCivilian, 20);
    EPerson* selected = Inside(house, EPerson::kRoleSquad, 21);
    person->SetTransform(VisVector_cl(100, 0, 0, 1), VisMatrix3x3_cl());
    selected->SetTransform(VisVector_cl(-100, 0, 0, 1), VisMatrix3x3_cl());
    // A selected object is moved by the editor itself. If the house carried it along as well, it
    // would move twice as far.
    selected->SelectForPlayer(Game::CurrentPlayerIndex());
    house->SetPosition(0, 500, 0);
    EXPECT_NEAR(person->GetLogicalPosition().y, 500.0f, 1e-3f);
    EXPECT_NEAR(selected->GetLogicalPosition().y, 0.0f, 1e-3f) << "the editor moves the selected one";
    // The house stands at (0, 500) and the person at (100, 500). The offset (100, 0) turns into
    // (0, 100), which puts the person at (0, 600).
    house->SetRotation(Yaw(90));
    EXPECT_NEAR(person->GetLogicalPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(person->GetLogicalPosition().y, 600.0f, 1e-3f);
    EXPECT_EQ(person->GetContainingHouse(), house);

    // A person put down in the house joins its list; one taken out leaves it.
    EPerson* newcomer = Add(Proto(EPerson::kRoleCivilian), 22);
    // Placing with an update makes the person look for the house beneath it, while the plain
    // SetTransform() above was used for persons already inside.
    newcomer->SetTransformAndUpdate(VisVector_cl(0, 300, 0, 1), VisMatrix3x3_cl());
    EXPECT_EQ(newcomer->GetContainingHouse(), house);
    EXPECT_EQ(house->mOtherPersons, (std::vector<int32_t>{20, 22}));
    EXPECT_TRUE(house->mContainedIds.empty()) << "persons are not filed as objects";
    newcomer->SetTransformAndUpdate(VisVector_cl(5000, 0, 0, 1), VisMatrix3x3_cl());
    EXPECT_EQ(newcomer->GetContainingHouse(), nullptr);
    EXPECT_EQ(house->mOtherPersons, std::vector<int32_t>{20});
    // The model belongs to the test, so it is taken from the house before it is removed and the
    // house keeps no pointer to it.
    house->mEntity = nullptr;
    entity->Remove();
}

// ---- stored forms ------------------------------------------------------------------------

class OpenHouseSaveTest : public OpenHouseTest {
protected:
    void SetUp() override {
        OpenHouseTest::SetUp();
        // Created by the manager under a file name, because a stored house refers to its prototype
        // and has to find it there again. The manager owns it, so it is not put into the fixture's
        // list.
        p = static_cast<EPrototypeHouse*>(GetPrototypeManager()->CreatePrototype(
            EPrototype::kOpenHouse, u"Villa", u"mod:Prototypes/OpenHouses/Villa/villa_floor.q4p"));
        ASSERT_NE(p, nullptr);
        Door(p, 1, VisVector_cl(100, 0, 0), 0, 0, true);
        Door(p, 2, VisVector_cl(-100, 0, 0), 17);
        Door(p, 3, VisVector_cl(0, 100, 0));
        auto wall = std::make_unique<EPrototypeChild>();
        wall->mId = 91;
        p->mWalls.push_back(std::move(wall));
    }
    // Saves into memory and hands back a second archive over the same bytes for reading. Both get
    // version 291: the form depends on it, so writer and reader must agree.
    std::unique_ptr<EMemoryArchive> Save(EOpenHouse* house) {
        auto out = std::make_unique<EMemoryArchive>();
        out->SetVersion(291);
        EXPECT_TRUE(house->SerializeTo(*out));
        auto in = std::make_unique<EMemoryArchive>(*out->GetStream());
        in->SetVersion(291);
        return in;
    }
    EPrototypeHouse* p = nullptr;
};

TEST_F(OpenHouseSaveTest, MapChunksOfVersion256And257ReadAlikeAnd258IsRefused) {
    EOpenHouse* house = House(p, VisVector_cl(300, 40, 0));
    // The flag locks the entrance, door 1, whose action type would leave it closed. Door 2 is
    // locked by its type 17, so the two causes are checked apart.
    house->mObjectFlags = EOpenHouse::kFlagLocked;
    for (uint32_t version : {256u, 257u}) {
        // The bytes are taken while the old house still exists, since it is deleted in the next
        // step.
        const std::vector<uint8_t> chunk = Chunk(house, version);
        scene->get()->RemoveActor(house); // and deleted: the read house takes its identifier
        house = new EOpenHouse();
        ASSERT_TRUE(ReadChunk(house, chunk)) << version << " " << LastLine();
        EXPECT_EQ(house->mPrototype, p);
        EXPECT_EQ(house->GetDoorState(1), EOpenHouse::kDoorLocked) << "the locked entrance " << version;
        EXPECT_EQ(house->GetDoorState(2), EOpenHouse::kDoorLocked) << "locked by its action type";
        EXPECT_EQ(house->mPosition.x, 300.0f);
        // Reading also files the house in the scene under its stored identifier.
        EXPECT_EQ(scene->get()->FindOpenHouse(house->mID), house);
    }
    GetConsole()->Clear();
    auto* refused = new EOpenHouse();
    // A failed read leaves the new house out of the scene, so the test still owns it and deletes
    // it itself.
    EXPECT_FALSE(ReadChunk(refused, Chunk(house, 258)));
    EXPECT_EQ(LastLine(), "?Invalid open house version");
    delete refused;
    // Written: the generic part and 257.
    const std::string path = mod.Path("out.bin").string();
    BLFile* file = BLFileSystem::Open(BLWString(path.c_str()), 1, true, 0);
    ASSERT_TRUE(house->WriteMapChunk(file));
    BLFileSystem::Close(&file);
    // The chunk put together by hand serves as the reference: the real writer must produce the
    // same bytes, ending in version 257.
    EXPECT_TRUE(scenetest::ReadFileBytes(path) == Chunk(house, 257));
}

TEST_F(OpenHouseSaveTest, TheSaveFormKeepsDoorsPersonsAndMarks) {
    EOpenHouse* house = House(p, VisVector_cl(100, 200, 0));
    house->OpenDoor(1);
    EPerson* squad = Inside(house, EPerson::kRoleSquad, 20);
    EPerson* civilian = Inside(house, EPerson::kRoleCivilian, 21);
    house->RefreshOpenState();
    house->mForcedOpen = true;
    house->mLadderInstalled = true;
    house->mLadderVehicle = 77;
    house->mJumppadState = EOpenHouse::kJumppadPlaced;
    house->mJumppadObject = 78;
    house->mBasketAtHouse = true;
    // Set to a value other than 0 so that the check after loading can tell that this counter is
    // not kept: a loaded house starts with no recent hit.
    house->mExtinguishCounter = 3;
    std::unique_ptr<EMemoryArchive> in = Save(house);

    EOpenHouse read;
    ASSERT_TRUE(read.SerializeFrom(*in)) << LastLine();
    EXPECT_EQ(read.mPrototype, p);
    EXPECT_EQ(read.GetDoorState(1), EOpenHouse::kDoorOpen);
    EXPECT_EQ(read.GetDoorState(2), EOpenHouse::kDoorLocked);
    EXPECT_EQ(read.GetDoorState(3), EOpenHouse::kDoorClosed);
    EXPECT_EQ(read.mDoorStates[1].mAnimation.mState, EPartAnimation::kOpen) << "snapped open after loading";
    ASSERT_NE(read.mDoorParts[1].mEntity, nullptr) << "the parts are made again";
    EXPECT_NE(read.mWallParts[91].mEntity, nullptr);
    EXPECT_TRUE(read.mShownOpen);
    EXPECT_EQ(read.mSquadPersons, std::vector<int32_t>{20});
    EXPECT_EQ(read.mOtherPersons, std::vector<int32_t>{21});
    EXPECT_TRUE(read.mForcedOpen && read.mLadderInstalled && read.mBasketAtHouse);
    EXPECT_EQ(read.mLadderVehicle, 77);
    EXPECT_EQ(read.mJumppadState, EOpenHouse::kJumppadPlaced);
    EXPECT_EQ(read.mJumppadObject, 78);
    EXPECT_EQ(read.mExtinguishCounter, 0);
    // Both houses now list the same persons. With the lists emptied first, the destruction of the
    // copy has no occupants of the original to deal with.
    read.mSquadPersons.clear();
    read.mOtherPersons.clear();
    (void)squad;
    (void)civilian;
}

TEST_F(OpenHouseSaveTest, ClientsDoNotRestoreOtherPersonsAndUnknownOnesAreLeftOut) {
    EOpenHouse* house = House(p);
    Inside(house, EPerson::kRoleSquad, 20);
    Inside(house, EPerson::kRoleCivilian, 21);
    house->mOtherPersons.push_back(999); // gone from the scene
    std::unique_ptr<EMemoryArchive> in = Save(house);
    // Type 6 makes this game a client. It takes the squad list from the save and leaves the other
    // persons out.
    game->SetSessionType(6);
    EOpenHouse read;
    ASSERT_TRUE(read.SerializeFrom(*in));
    EXPECT_EQ(read.mSquadPersons, std::vector<int32_t>{20});
    EXPECT_TRUE(read.mOtherPersons.empty());
    // Back as a single game the other persons are restored, apart from 999, which the scene cannot
    // find. A fresh save is made because the first archive has been read to its end.
    game->SetSessionType(0);
    in = Save(house);
    EOpenHouse again;
    ASSERT_TRUE(again.SerializeFrom(*in));
    EXPECT_EQ(again.mOtherPersons, std::vector<int32_t>{21});
    read.mSquadPersons.clear();
    again.mSquadPersons.clear();
    again.mOtherPersons.clear();
}

TEST_F(OpenHouseSaveTest, ACutShortSaveFormFailsAndSavedDoorsThePrototypeLostAreDropped) {
    EOpenHouse* house = House(p);
    // A door that only the save knows.
    house->mDoorStates[55].mDoorId = 55;
    house->mDoorStates[55].mState = EOpenHouse::kDoorOpen;
    std::unique_ptr<EMemoryArchive> in = Save(house);
    EOpenHouse read;
    ASSERT_TRUE(read.SerializeFrom(*in));
    // Saved states are matched with the doors of the prototype, and the three it has remain. A
    // state without a door record would have no part to turn.
    EXPECT_EQ(read.mDoorStates.count(55), 0u);
    EXPECT_EQ(read.mDoorStates.size(), 3u);

    // The same form without its last bytes.
    const std::string path = mod.Path("house.sav").string();
    {
        // The inner block ends the archive's life, so the file is complete before its bytes are
        // read back and shortened.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.SetVersion(291);
        ASSERT_TRUE(house->SerializeTo(out));
    }
    std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    bytes.resize(bytes.size() - 12);
    scenetest::WriteFileBytes(path, bytes);
    EArchive cut;
    ASSERT_TRUE(cut.OpenRead(path.c_str(), nullptr));
    cut.SetVersion(291);
    EOpenHouse damaged;
    // The missing bytes have to be noticed and reported as a failure, so that a half-filled house
    // is not taken for a loaded one.
    EXPECT_FALSE(damaged.SerializeFrom(cut));
}

TEST_F(OpenHouseSaveTest, EveryByteAFullNetWriteComparesCountsIntoTheStatistics) {
    EOpenHouse* host = House(p);
    // Type 3 makes this game the host, which compares a house with its net copy to decide what to
    // send.
    game->SetSessionType(3);
    scene->get()->MakeNetCopy(host);
    host->mForcedOpen = true;
    ResetObjectUpdateStats();
    EMemoryArchive probe;
    // Mode 0 only asks how urgent an update is: 0 nothing, 1 may wait, 2 at once. It is asked
    // often, so counting it would distort the statistics.
    EXPECT_EQ(host->WriteNetState(probe, 0), 2);
    EXPECT_EQ(GetObjectUpdateStats().changed + GetObjectUpdateStats().unchanged, 0u)
        << "a probe counts nothing";
    EMemoryArchive record;
    host->WriteNetState(record, 1);
    EXPECT_EQ(GetObjectUpdateStats().changed, 1u) << "forced open";
    EXPECT_EQ(GetObjectUpdateStats().unchanged, 2u) << "ladder and basket";
    host->mBasketAtHouse = true;
    // Now the basket differs, while forced open was brought up to date in the copy by the last
    // write and counts as unchanged. That makes 1 + 1 = 2 changed and 2 + 2 = 4 unchanged.
    host->WriteNetState(record, 2);
    EXPECT_EQ(GetObjectUpdateStats().changed, 2u);
    EXPECT_EQ(GetObjectUpdateStats().unchanged, 4u);
    game->SetSessionType(0);
}

TEST_F(OpenHouseSaveTest, NetUpdatesCarryChangedDoorsAndSkipDoorsTheClientLacks) {
    EOpenHouse* host = House(p);
    game->SetSessionType(3);
    scene->get()->MakeNetCopy(host);
    // Holds what the clients were last told. It moves on with a real write and not with a probe,
    // which is why repeated probes give the same answer.
    EOpenHouse* copy = static_cast<EOpenHouse*>(host->mNetCopy);
    ASSERT_NE(copy, nullptr) << "the scene keeps the last sent state";
    EMemoryArchive probe;
    EXPECT_EQ(host->WriteNetState(probe, 0), 0);

    host->OpenDoor(1);
    host->OpenDoor(3);
    host->mLadderInstalled = true;
    EXPECT_EQ(host->WriteNetState(probe, 0), 1) << "doors and the ladder may wait";
    // The strongest urgency among the changes decides, so one urgent mark lifts the answer from 1
    // to 2 and the waiting doors travel along.
    host->mForcedOpen = true;
    EXPECT_EQ(host->WriteNetState(probe, 0), 2) << "forced open is sent at once";
    EMemoryArchive record;
    EXPECT_EQ(host->WriteNetState(record, 1), 1);
    // A real write takes over the door changes into the copy and clears the mark; a mark left set
    // would report the same doors again.
    EXPECT_FALSE(host->mDoorsChanged);
    EXPECT_EQ(copy->GetDoorState(1), EOpenHouse::kDoorOpen);
    EXPECT_TRUE(copy->mForcedOpen);
    EXPECT_EQ(host->WriteNetState(probe, 0), 0) << "all sent";

    // The client's house has no door 3.
    game->SetSessionType(6);
    // The client's house is built by hand outside the scene, with an identifier of its own, and is
    // deleted at the end of the test.
    auto* client = new EOpenHouse();
    client->mPrototype = p;
    client->mID = 900;
    client->RefreshChildStates();
    client->mDoorStates.erase(3);
    // The record holds the changes of doors 1 and 3. The reader must pass over door 3 without
    // creating a state for it.
    EMemoryArchive reader(*record.GetStream());
    client->ReadNetState(reader);
    EXPECT_EQ(client->GetDoorState(1), EOpenHouse::kDoorOpen);
    EXPECT_EQ(client->mDoorStates[1].mAnimation.mState, EPartAnimation::kOpening) << "turned as on the host";
    EXPECT_EQ(client->mDoorStates.count(3), 0u) << "an unknown door changes nothing";
    EXPECT_EQ(client->GetDoorState(2), EOpenHouse::kDoorLocked);
    EXPECT_TRUE(client->mForcedOpen);
    EXPECT_TRUE(client->mLadderInstalled);
    // The display follows on reading, without an update of the house in between.
    EXPECT_TRUE(client->mShownOpen) << "forced open shows it open";
    delete client;
    game->SetSessionType(0);
}
