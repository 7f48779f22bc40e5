// The second click of the tape, the roadblock and the dog: the previews follow the
// pointer, keep their turn close to the unit, go red on an obstacle and vanish with a
// second selected unit; the steps leave the mode first, and a click on the unit itself
// orders nothing.

#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/person/Leading.h"
#include "Game/commands/ECommandPick.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/state/Player.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using equipmenttest::EquipmentTest;

// The tape's second model in its free and its blocked look. The preview test makes a prototype
// from each path and later compares the preview's file path with the same constant, so path and
// prototype cannot drift apart.
const char16_t kPickTestGreen[] = u"mod:Prototypes/Objects/Equipment/barrier_tape2_green.q4p";
const char16_t kPickTestRed[] = u"mod:Prototypes/Objects/Equipment/barrier_tape2_red.q4p";

// Fixture for the second click of a two-step order. A test arms a person, puts the pointer
// somewhere with Point and then calls CheckTarget or Execute on one of the three picks. The picks
// get their place from the current player's command position, which is why the target argument is
// mostly null.
class PickCommandsTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        game->MakeCurrent();
        PendingPushes().clear();
        // The commands built below must land in this manager: the results of new are dropped, and
        // from then on AssignCommand and FindCommand reach them by name. Without a manager the
        // rest of the setup would make no sense, so it stops here.
        ASSERT_NE(ECommandManager::GetInstance(), nullptr);
        for (const char* name : {"Halt", "UseRoadBlock", "SendDog", "PickUp", "MoveTo", "Arrest"})
            new ECommand(name);
        halt = new ECommandPickHaltPosition();
        roadblock = new ECommandPickUseRoadblockPosition();
        dog = new ECommandPickSendDogPosition();
        // The faked collision query ignores the place asked about and reports each box in
        // obstacles. One pushed box therefore blocks the preview wherever it stands, and as the
        // list is read anew at each query, a test can block and free the way between two checks.
        router->collisions = [this](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            for (auto& s : obstacles) out.insert(s.get());
        };
    }
    void TearDown() override {
        // The units have to drop their commands while they still exist; the base class ends its
        // own world last, after the obstacles and the prototype manager have gone.
        for (EPerson* p : units) p->RemoveAllCommands();
        obstacles.clear();
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    // A person carrying the equipment with the pick's whole family, in the mode of the
    // starting command.
    EPerson* Armed(int32_t equipment, const char* start, const char* pick, int32_t id = 10, float x = 0.0f) {
        EPerson* p = Unit(equipment, id, x);
        for (const char* name : {"Halt", "UseRoadBlock", "SendDog", "PickUp", "MoveTo", "Arrest", pick})
            p->AssignCommand(name, true);
        // The name in start is not used beyond the null test. Null leaves all the assigned
        // commands enabled, as before the first click; any name narrows them to the pick, which is
        // what being in the mode means here.
        if (start) p->DisableCommandsExceptOne(pick);
        units.push_back(p);
        return p;
    }
    // Moves the pointer of the current player on the ground plane. Call it before CheckTarget or
    // Execute, since both take the clicked place from there.
    void Point(float x, float y) {
        Player::Position p;
        p.x = x, p.y = y, p.z = 0.0f;
        game->GetPlayer(game->GetCurrentPlayerIndex()).SetCommandPosition(p, 0.0);
    }
    // A failed ASSERT leaves just this helper, not the calling test, so a missing prototype also
    // shows up later as a preview that is null.
    static void Prototype(const char16_t* path) {
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Equipment", BLWString(path)), nullptr);
    }
    // Gives an empty string for a null object or one without a prototype, so a comparison with a
    // path fails instead of crashing.
    static std::string PickTestPrototypeOf(const EObject* o) {
        return o && o->mPrototype ? std::string(o->mPrototype->GetFilePath().ToNarrow().GetText()) : "";
    }
    // Lists the actions from head to tail, so the front name is the action that runs first and the
    // back name the one that runs last.
    static std::vector<std::string> PickTestNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    ECommandPickHaltPosition* halt = nullptr;
    ECommandPickUseRoadblockPosition* roadblock = nullptr;
    ECommandPickSendDogPosition* dog = nullptr;
    std::vector<EPerson*> units;
    std::vector<std::unique_ptr<ECollisionBox>> obstacles;
};

// One person goes through the whole life of a preview: not in the mode, free, turned, blocked,
// free again and dropped. The state kept in the command between checks is what is tested, so the
// order of the steps matters.
TEST_F(PickCommandsTest, TheTapePreviewFollowsThePointerAndKeepsItsTurnCloseToThePerson) {
    Prototype(kPickTestGreen);
    Prototype(kPickTestRed);
    EPerson* p = Armed(0x1000000, nullptr, "PickHaltPosition");
    Point(300, 0);
    EXPECT_FALSE(halt->CheckTarget(p, nullptr, 0)) << "not in the mode";
    EXPECT_EQ(halt->GetPreview(), nullptr);
    p->DisableCommandsExceptOne("PickHaltPosition");
    ASSERT_TRUE(halt->CheckTarget(p, nullptr, 0));
    ASSERT_NE(halt->GetPreview(), nullptr);
    EXPECT_EQ(PickTestPrototypeOf(halt->GetPreview()), BLWString(kPickTestGreen).ToNarrow().GetText());
    EXPECT_EQ(halt->GetPreview()->GetPlacementMode(), 2);
    // The pointer is 300 units away, but the tape stays at arm's length: from the person at the
    // origin, 40 units along the direction (1, 0) give (40, 0).
    EXPECT_NEAR(halt->GetPreview()->mPosition.x, 40.0f, 0.01f);
    EXPECT_NEAR(halt->GetPreview()->mPosition.y, 0.0f, 0.01f);
    // The person stands across the tape: a quarter turn from the tape's own direction.
    EXPECT_NEAR(p->GetDirection().y, 1.0f, 0.001f);

    Point(0, 300);
    ASSERT_TRUE(halt->CheckTarget(p, nullptr, 0));
    // The direction is now (0, 1), so the tape moves to (0, 40) and the person, a quarter turn
    // further, faces (-1, 0).
    EXPECT_NEAR(halt->GetPreview()->mPosition.x, 0.0f, 0.01f);
    EXPECT_NEAR(halt->GetPreview()->mPosition.y, 40.0f, 0.01f);
    // The distance is the root of 100 + 400, about 22.4. A turn taken from so near a pointer would
    // jump about with small movements.
    Point(-10, -20); // within 30 units: the last turn stays
    ASSERT_TRUE(halt->CheckTarget(p, nullptr, 0));
    EXPECT_NEAR(halt->GetPreview()->mPosition.y, 40.0f, 0.01f);
    EXPECT_NEAR(p->GetDirection().x, -1.0f, 0.001f);

    obstacles.push_back(std::make_unique<ECollisionBox>());
    EXPECT_FALSE(halt->CheckTarget(p, nullptr, 0)) << "the tape would touch an obstacle";
    EXPECT_TRUE(halt->mPreviewBlocked);
    EXPECT_EQ(PickTestPrototypeOf(halt->GetPreview()), BLWString(kPickTestRed).ToNarrow().GetText());
    // The pointer is still at (-10, -20), too near to give a direction, so the red preview can
    // have its place at (0, 40) only from the turn kept by the command.
    EXPECT_NEAR(halt->GetPreview()->mPosition.y, 40.0f, 0.01f) << "the new preview keeps the turn";
    obstacles.clear();
    EXPECT_TRUE(halt->CheckTarget(p, nullptr, 0));
    EXPECT_FALSE(halt->mPreviewBlocked);
    EXPECT_EQ(PickTestPrototypeOf(halt->GetPreview()), BLWString(kPickTestGreen).ToNarrow().GetText());

    // Any other equipment will do here; the failed check must also take down the preview that is
    // still standing.
    p->mEquipment = 16;
    EXPECT_FALSE(halt->CheckTarget(p, nullptr, 0)) << "the tape is no longer in the hand";
    EXPECT_EQ(halt->GetPreview(), nullptr);
}

// A missing prototype costs the preview but not the order, while a second unit in the selection
// costs both.
TEST_F(PickCommandsTest, APreviewIsGoneWithASecondSelectedUnitAndMissingPrototypesStillPick) {
    EPerson* p = Armed(16, "UseRoadBlock", "PickUseRoadblockPosition");
    EPerson* other = Armed(16, nullptr, "PickUseRoadblockPosition", 11, 200.0f);
    Point(300, 0);
    ASSERT_TRUE(roadblock->CheckTarget(p, nullptr, 0)) << "no prototype: accepted without a preview";
    EXPECT_EQ(roadblock->GetPreview(), nullptr);
    // Created only now, so that the same check on the same place runs once without and once with a
    // model to show.
    Prototype(u"mod:Prototypes/Objects/Equipment/roadblock02.q4p");
    ASSERT_TRUE(roadblock->CheckTarget(p, nullptr, 0));
    ASSERT_NE(roadblock->GetPreview(), nullptr);
    EXPECT_NEAR(p->GetDirection().x, 1.0f, 0.001f) << "the person faces the roadblock";
    EXPECT_TRUE(roadblock->IsAvailableFor(p));
    EScene::Selection* selection = scene->get()->GetSelection();
    ASSERT_NE(selection, nullptr);
    selection->Append(p);
    EXPECT_TRUE(roadblock->IsAvailableFor(p)) << "alone in the selection";
    selection->Append(other);
    // Between appending the second unit and the next line nothing but this question is asked, so
    // asking for availability is itself what removes the preview.
    EXPECT_FALSE(roadblock->IsAvailableFor(p));
    EXPECT_EQ(roadblock->GetPreview(), nullptr);
    selection->Clear();
}

// Checks the chain of actions from its two ends: using the equipment comes first, the last turn
// and the halt close it, and the walk aside between them may have any length.
TEST_F(PickCommandsTest, LayingTheTapeStepsAsideFacingOnAndLeavesOnlyPickingItUp) {
    EPerson* p = Armed(0x1000000, "Halt", "PickHaltPosition");
    Point(300, 0);
    ASSERT_TRUE(halt->CheckTarget(p, nullptr, 0));
    halt->Execute(p, nullptr, 7);
    const std::vector<std::string> names = PickTestNames(p);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "EActionUseEquipment");
    auto* use = dynamic_cast<EActionUseEquipment*>(p->GetActionList()->GetFirst());
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->mTarget, p->mID) << "the tape is laid from the person";
    EXPECT_FLOAT_EQ(use->mDuration, 3.0f);
    // The 7 handed to Execute as its last argument comes out again as the action's door.
    EXPECT_EQ(use->mDoor, 7);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "EActionTurnTo");
    EXPECT_EQ(names.back(), "EActionHalt") << "then it stops the pedestrians";
    auto* stop = dynamic_cast<EActionHalt*>(p->GetActionList()->GetLast());
    ASSERT_NE(stop, nullptr);
    EXPECT_FLOAT_EQ(stop->mRadius, 250.0f);
    EXPECT_EQ(stop->mHaltMode, EActionHalt::kHaltPersons);
    // With the tape on the ground the person is bound to it: PickUp is enabled, the orders below
    // are not.
    EXPECT_TRUE(p->IsCommandEnabled("PickUp"));
    for (const char* name : {"Halt", "PickHaltPosition", "MoveTo", "Arrest"})
        EXPECT_FALSE(p->IsCommandEnabled(name)) << name;
}

// Target and caller are the same person, which each pick must read as giving up: the mode ends,
// the starting command is back and the action list stays empty.
TEST_F(PickCommandsTest, ClickingTheUnitItselfLeavesEveryPickAndOrdersNothing) {
    struct Case {
        const char* pick;
        const char* start;
        int32_t equipment;
    } cases[] = {
        {"PickHaltPosition", "Halt", 0x1000000},
        {"PickUseRoadblockPosition", "UseRoadBlock", 16},
        {"PickSendDogPosition", "SendDog", 0},
    };
    // Each round takes two ids, one for the unit and one for the led person: 20 and 21, then 22
    // and 23, then 24 and 25.
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pick);
        EPerson* p = Armed(c.equipment, c.start, c.pick, id++);
        EPerson* led = Unit(0, id++, 50.0f);
        // The dog pick needs somebody on the lead; the other two get one as well, so that all
        // three run under the same conditions.
        p->mLedObjectId = led->mID;
        ECommand* pick = ECommandManager::GetInstance()->FindCommand(c.pick);
        ASSERT_NE(pick, nullptr);
        // Shows that the mode was really entered; otherwise the check after the click would prove
        // nothing.
        EXPECT_FALSE(p->IsCommandEnabled("Arrest"));
        pick->Execute(p, p, 0);
        EXPECT_TRUE(p->IsCommandEnabled("Arrest")) << "the mode is left";
        EXPECT_TRUE(p->IsCommandEnabled(c.start));
        EXPECT_TRUE(PickTestNames(p).empty());
    }
}

TEST_F(PickCommandsTest, TheDogIsUnleashedAndSentToThePoint) {
    EPerson* handler = Armed(0, "SendDog", "PickSendDogPosition");
    EPerson* rex = Unit(0, 30, 60.0f);
    EXPECT_FALSE(dog->IsAvailableFor(handler)) << "no dog on the lead";
    handler->mLedObjectId = rex->mID;
    EXPECT_TRUE(dog->IsAvailableFor(handler));
    EXPECT_TRUE(dog->CheckTarget(handler, nullptr, 0));
    Point(800, 100);
    // A click on the led dog counts like one on the handler: no action is pushed although the
    // pointer is at a valid place.
    dog->Execute(handler, rex, 0);
    EXPECT_TRUE(PickTestNames(handler).empty()) << "the dog itself was clicked";
    // The click before has already left the mode, so it is entered again for the real order.
    handler->DisableCommandsExceptOne("PickSendDogPosition");
    dog->Execute(handler, nullptr, 0);
    // The lead comes off first; the gesture then lies between two animation switches with a wait
    // in the middle, and the handler does not walk himself.
    EXPECT_EQ(PickTestNames(handler), (std::vector<std::string>{"EActionUnlinkPerson", "EActionSwitchAnim",
                                                                "EActionWait", "EActionSwitchAnim"}));
    EXPECT_FALSE(PickTestNames(rex).empty()) << "the dog runs";
    EXPECT_TRUE(handler->IsCommandEnabled("SendDog"));
}

} // namespace
