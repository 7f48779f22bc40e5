// Into and out of open houses: the distance tests, the door, the walk through it and the
// registration inside or outside, the locked door's throttled hint, the failed searches
// at the end of the walk, the high entrance, and the saved forms.

#include "Game/actions/entering/EActionEnterHouse.h"
#include "Game/actions/entering/EActionLeaveHouse.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/console/console.h"
#include "support/consolemark.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/persons/persontestutil.h"

#include <string>
#include <vector>

namespace {

bool EnterHouseTestConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

class EnterHouseTestDisplay : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float r, float g, float b) override {
        std::string narrow(text.begin(), text.end());
        messages.push_back(narrow + (r == 1.0f && g == 1.0f && b == 1.0f ? " white" : " coloured"));
    }
    std::vector<std::string> messages;
};

float gEnterHouseTestNow = 100.0f;

class EnterHouseTest : public persontest::PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        RegisterActionClasses();
        router = std::make_unique<actiontest::FakeRouter>();
        StartGame();
        game->MakeCurrent();
        SetGameDisplay(&display);
        entering::ResetHints();
        gEnterHouseTestNow = 100.0f;
        Game::SetTimeSource([] { return gEnterHouseTestNow; });
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
        house = MakeHouse(500, 0.0f);
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        Game::SetTimeSource(nullptr);
        SetGameDisplay(nullptr);
        router.reset();
        scene.reset();
        houseProtos.clear();
        PersonTest::TearDown();
    }
    // The person set walking out of the house (registered inside) or into it, stepped until
    // the walk has passed x (out is towards +x, in towards -x).
    void WalkThroughTheDoorPast(EPerson* p, bool leaving, float stopAt) {
        if (leaving) {
            p->SetContainingHouse(house);
            ASSERT_NE(p->PushActionLeaveHouse(kPushAppend, house), nullptr);
        } else {
            ASSERT_NE(p->PushActionEnterHouse(kPushAppend, house), nullptr);
        }
        auto past = [&] {
            const float x = p->GetLogicalPosition().x;
            return leaving ? x > stopAt : x < stopAt;
        };
        for (int i = 0; i < 400 && !past(); ++i) {
            ASSERT_EQ(p->GetActionList()->Update(), kActionContinue);
            house->UpdateDoorAnimations();
        }
        ASSERT_TRUE(past());
    }
    // A house at (1000, 0) whose entrance door stands 200 in front of its centre at the
    // height: its outer entrance point is (1260, 0), its inner one (1140, 0).
    EOpenHouse* MakeHouse(int32_t id, float doorHeight) {
        houseProtos.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
        EPrototypeHouse* proto = houseProtos.back().get();
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = 4;
        door->mPosition = VisVector_cl(200, 0, doorHeight);
        door->mEntrance = true;
        proto->mDoors.push_back(std::move(door));
        auto* h = new EOpenHouse();
        h->mPrototype = proto;
        h->mID = id;
        scene->get()->AddActor(h, false);
        h->SetTransform(VisVector_cl(1000, 0, 0, 1.0f), VisMatrix3x3_cl());
        h->RefreshChildStates();
        h->mDoorStates[4].mState = EOpenHouse::kDoorClosed;
        return h;
    }
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleCivilian) {
        EPerson* p = Add(Proto(role), id);
        p->SetPosition(x, 0, 0);
        p->mRadius = 0.0f;
        return p;
    }
    // Steps the person's list (and the house's doors) until it is empty; the last result.
    int32_t Run(EPerson* p, int n = 400) {
        int32_t result = kActionFinished;
        for (int i = 0; i < n && p->GetActionList()->GetFirst(); ++i) {
            result = p->GetActionList()->Update();
            house->UpdateDoorAnimations();
        }
        return result;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::unique_ptr<EPrototypeHouse>> houseProtos;
    EOpenHouse* house = nullptr;
    EnterHouseTestDisplay display;
    std::vector<std::string> sounds;
};

TEST_F(EnterHouseTest, APersonOpensTheDoorWalksInAndIsRegisteredInside) {
    EPerson* p = Person(10, 1260.0f);
    auto* a = static_cast<EActionEnterHouse*>(p->PushActionEnterHouse(kPushAppend, house));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionContinue);
    EXPECT_TRUE(p->IsMoving());
    EXPECT_EQ(house->GetDoorState(4), EOpenHouse::kDoorOpen);
    // A door without a model has no turn to wait for: the walk starts in the same step.
    EXPECT_FALSE(a->mDoorOpening);
    EXPECT_TRUE(a->mWalkingIn);
    EXPECT_FLOAT_EQ(a->mInsideTarget.x, 1140.0f);
    EXPECT_STREQ(p->GetActionList()->GetSecond()->GetName(), "EActionUpdateEnteredHouse");
    EXPECT_EQ(Run(p), kActionFinished);
    EXPECT_NEAR(p->GetLogicalPosition().x, 1140.0f, 1e-3f);
    EXPECT_EQ(p->GetContainingHouse(), house);
    EXPECT_TRUE(house->HasNonSquadInside());
    // The turn's room (10/0.5), the search at the start of the walk (30/0.5), then the
    // arrival (30/2.0), each with 1024.
    ASSERT_GE(router->freeTries.size(), 3u);
    EXPECT_EQ(router->freeTries[0], (std::array<float, 3>{10.0f, 0.5f, 1024.0f}));
    EXPECT_EQ(router->freeTries[1], (std::array<float, 3>{30.0f, 0.5f, 1024.0f}));
    EXPECT_EQ(router->freeTries.back(), (std::array<float, 3>{30.0f, 2.0f, 1024.0f}));
    EXPECT_FALSE(p->IsMoving()) << "the walk ended";

    // And out again: the door is open, the walk leads 60 in front of it.
    router->freeTries.clear();
    ASSERT_NE(p->PushActionLeaveHouse(kPushAppend, house), nullptr);
    EXPECT_EQ(Run(p), kActionFinished);
    EXPECT_NEAR(p->GetLogicalPosition().x, 1260.0f, 1e-3f);
    EXPECT_EQ(p->GetContainingHouse(), nullptr);
    EXPECT_FALSE(house->HasNonSquadInside());
    ASSERT_GE(router->freeTries.size(), 1u);
    EXPECT_EQ(router->freeTries.front(), (std::array<float, 3>{70.0f, 10.0f, 9216.0f}));
}

TEST_F(EnterHouseTest, TooFarFromTheDoorEndsWithTheConsoleText) {
    EPerson* p = Person(10, 1311.0f);
    ASSERT_NE(p->PushActionEnterHouse(kPushAppend, house), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionClearList);
    EXPECT_TRUE(EnterHouseTestConsoleHas(
        "?ActionEnterHouse: Entrance door is too far away to enter house at 1260/0"));
    EXPECT_EQ(house->GetDoorState(4), EOpenHouse::kDoorClosed);

    EPerson* inside = Person(11, 1000.0f);
    ASSERT_NE(inside->PushActionLeaveHouse(kPushAppend, house), nullptr);
    EXPECT_EQ(inside->GetActionList()->Update(), kActionClearList);
    EXPECT_TRUE(EnterHouseTestConsoleHas("?ActionLeaveHouse: Entrance door is too far away to leave house"));

    // Targets that are no open house are refused at the push.
    EXPECT_EQ(p->PushActionEnterHouse(kPushAppend, reinterpret_cast<EOpenHouse*>(inside)), nullptr);
    EXPECT_EQ(p->PushActionLeaveHouse(kPushAppend, nullptr), nullptr);
}

TEST_F(EnterHouseTest, ALockedDoorShowsItsHintOnceInTenSeconds) {
    house->mDoorStates[4].mState = EOpenHouse::kDoorLocked;
    EPerson* a = Person(10, 1260.0f, EPerson::kRoleSquad);
    EPerson* b = Person(11, 1250.0f, EPerson::kRoleSquad);
    for (EPerson* p : {a, b}) {
        ASSERT_NE(p->PushActionEnterHouse(kPushAppend, house), nullptr);
        EXPECT_EQ(p->GetActionList()->Update(), kActionClearList);
    }
    EXPECT_EQ(display.messages, (std::vector<std::string>{"ALLM_DOOR_CLOSED white"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/Voices/Hints/ALLM_DOOR_CLOSED.wav"}));
    // Ten seconds later it shows again; a clock that went back lets it through too.
    gEnterHouseTestNow = 110.5f;
    ASSERT_NE(a->PushActionEnterHouse(kPushAppend, house), nullptr);
    a->GetActionList()->Update();
    gEnterHouseTestNow = 50.0f;
    ASSERT_NE(b->PushActionEnterHouse(kPushAppend, house), nullptr);
    b->GetActionList()->Update();
    EXPECT_EQ(display.messages.size(), 3u);
    // The axe alone gets no hint.
    gEnterHouseTestNow = 500.0f;
    a->mEquipment = 512;
    ASSERT_NE(a->PushActionEnterHouse(kPushAppend, house), nullptr);
    EXPECT_EQ(a->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(display.messages.size(), 3u);
}

TEST_F(EnterHouseTest, NoRoomBehindTheDoorPutsThePersonInFrontAndClearsItsList) {
    EPerson* p = Person(10, 1260.0f);
    auto* a = static_cast<EActionEnterHouse*>(p->PushActionEnterHouse(kPushAppend, house));
    ASSERT_NE(a, nullptr);
    // Free at the start of the walk; behind the door taken once it has begun.
    bool frontFree = true;
    router->freePosition = [&](Actor*, VisVector_cl& position) {
        if (!a->mWalkingIn) return true;
        return position.x > 1200.0f && frontFree;
    };
    EXPECT_EQ(Run(p), kActionClearList);
    EXPECT_TRUE(EnterHouseTestConsoleHas("?ActionEnterHouse: No free position found behind entrance door."));
    EXPECT_NEAR(p->GetLogicalPosition().x, 1260.0f, 1e-3f);
    EXPECT_FALSE(p->HasActions()) << "the queued registration went with the list";
    EXPECT_EQ(p->GetContainingHouse(), nullptr);

    // Nothing free either way: it waits behind the door and tries again.
    EPerson* q = Person(11, 1260.0f);
    a = static_cast<EActionEnterHouse*>(q->PushActionEnterHouse(kPushAppend, house));
    frontFree = false;
    Run(q, 100);
    EXPECT_TRUE(EnterHouseTestConsoleHas("?ActionEnterHouse: No free position found before house."));
    EXPECT_NEAR(q->GetLogicalPosition().x, 1140.0f, 1e-3f);
    EXPECT_EQ(q->GetCurrentAction(), a) << "still trying";
}

TEST_F(EnterHouseTest, NoRoomInFrontOfTheDoorSendsThePersonBackInside) {
    house->mDoorStates[4].mState = EOpenHouse::kDoorOpen;
    EPerson* p = Person(10, 1140.0f);
    p->SetContainingHouse(house);
    auto* a = static_cast<EActionLeaveHouse*>(p->PushActionLeaveHouse(kPushAppend, house));
    ASSERT_NE(a, nullptr);
    // Room in front while the walk is chosen, none there on arrival; inside as asked.
    bool insideFree = true;
    router->freePosition = [&](Actor*, VisVector_cl& position) {
        if (!a->mWalkingOut) return true;
        return position.x < 1200.0f && insideFree;
    };
    EXPECT_EQ(Run(p), kActionClearList);
    EXPECT_TRUE(
        EnterHouseTestConsoleHas("?ActionLeaveHouse: No free position found in front of entrance door."));
    EXPECT_NEAR(p->GetLogicalPosition().x, 1140.0f, 1e-3f);
    EXPECT_EQ(p->GetContainingHouse(), nullptr) << "the house at the point takes it (none in this scene)";
    EXPECT_FALSE(p->HasActions());

    EPerson* q = Person(11, 1140.0f);
    a = static_cast<EActionLeaveHouse*>(q->PushActionLeaveHouse(kPushAppend, house));
    insideFree = false;
    Run(q, 100);
    EXPECT_TRUE(EnterHouseTestConsoleHas("?ActionLeaveHouse: No free position found inside house."));
    EXPECT_NEAR(q->GetLogicalPosition().x, 1260.0f, 1e-3f) << "back at the outside target, trying again";
    EXPECT_EQ(q->GetCurrentAction(), a);
}

// A walk through the door cut short by another order (a passer-by's flight, the player's
// next click): the registration queued behind the walk goes with the list, so the person
// counts as on the side of the door where he stands. Left inside while standing outside,
// each later way out led back to the inner entrance, which no path from outside reaches,
// and every leave was refused as too far from the door.
TEST_F(EnterHouseTest, AWalkThroughTheDoorInterruptedRegistersThePersonOnTheSideHeStandsOn) {
    house->mDoorStates[4].mState = EOpenHouse::kDoorOpen;
    struct Case {
        bool leaving;
        float stopAt; // interrupted once the walk has passed this x (door at 1200)
        bool inside;  // registered inside afterwards
    };
    const Case cases[] = {
        {true, 1180.0f, true}, {true, 1220.0f, false}, {false, 1220.0f, false}, {false, 1180.0f, true}};
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaving ? "leaving" : "entering") + " stopped past " +
                     std::to_string(int(c.stopAt)));
        EPerson* p = Person(id++, c.leaving ? 1140.0f : 1260.0f);
        EPerson* led = Person(id++, p->GetLogicalPosition().x);
        p->mLedObjectId = led->mID;
        if (c.leaving) led->SetContainingHouse(house);
        ASSERT_NO_FATAL_FAILURE(WalkThroughTheDoorPast(p, c.leaving, c.stopAt));
        ASSERT_NE(p->GetActionList()->GetSecond(), nullptr);
        ASSERT_STREQ(p->GetActionList()->GetSecond()->GetName(), "EActionUpdateEnteredHouse");
        // Another order interrupts the walk and clears the list.
        ASSERT_NE(p->PushActionWait(kPushInterrupt, 1.0f), nullptr);
        EXPECT_STREQ(p->GetActionList()->GetFirst()->GetName(), "EActionWait");
        EXPECT_EQ(p->GetContainingHouse(), c.inside ? house : nullptr);
        EXPECT_EQ(led->GetContainingHouse(), c.inside ? house : nullptr) << "whom he leads goes along";
        EXPECT_EQ(house->HasNonSquadInside(), c.inside);
        p->ClearActions();
        p->SetContainingHouse(nullptr);
        led->SetContainingHouse(nullptr);
    }
}

// The next order cuts the walk through the door short and is planned from the side of
// the door the interrupt leaves the person on. A passer-by fleeing out of a bank, turned
// back past the door's middle, was planned from inside (a plain walk back in) and then
// registered outside: he walked into the house counted as outside of it, and every later
// way led to the outer entrance behind the closed door, which no search reached.
TEST_F(EnterHouseTest, AnOrderThatInterruptsAWalkThroughTheDoorIsPlannedFromTheSideHeIsLeftOn) {
    house->mDoorStates[4].mState = EOpenHouse::kDoorOpen;
    EPerson* insider = Person(19, 1000.0f);
    insider->SetContainingHouse(house);
    struct Case {
        bool leaving;
        float stopAt;  // interrupted once the walk has passed this x (door at 1200)
        bool toInside; // ordered to the insider, else to (1500, 0) outdoors
        bool inside;   // registered inside afterwards
        std::vector<std::string> plan;
    };
    const Case cases[] = {
        {true, 1220.0f, true, false, {"EActionFindPath 1260", "EActionEnterHouse", "EActionFindPath 1000"}},
        {true, 1180.0f, true, true, {"EActionFindPath 1000"}},
        {false, 1180.0f, false, true, {"EActionFindPath 1140", "EActionLeaveHouse", "EActionFindPath 1500"}},
        {false, 1220.0f, false, false, {"EActionFindPath 1500"}},
    };
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaving ? "leaving" : "entering") + " stopped past " +
                     std::to_string(int(c.stopAt)));
        EPerson* p = Person(id++, c.leaving ? 1140.0f : 1260.0f);
        ASSERT_NO_FATAL_FAILURE(WalkThroughTheDoorPast(p, c.leaving, c.stopAt));
        p->MoveTo(kPushInterrupt, c.toInside ? insider : nullptr,
                  c.toInside ? insider->GetLogicalPosition() : VisVector_cl(1500, 0, 0, 1.0f), false);
        EXPECT_EQ(p->GetContainingHouse(), c.inside ? house : nullptr);
        std::vector<std::string> plan;
        for (const EActionList::Node* n = p->GetActionList()->GetHead(); n; n = n->next) {
            std::string step = n->value->GetName();
            if (step == "EActionFindPath") {
                EActionInfo info;
                n->value->GetInfo(info);
                step += " " + std::to_string(int(info.Data0.GetFloat()));
            }
            plan.push_back(step);
        }
        EXPECT_EQ(plan, c.plan);
        p->ClearActions();
        p->SetContainingHouse(nullptr);
    }
}

// An open house whose fire children are said to burn.
class EnterHouseTestBurning : public EOpenHouse {
public:
    bool IsAnyFireChildBurning() override { return true; }
};

TEST_F(EnterHouseTest, ABurningHouseTurnsSquadPersonsBackExceptShearlessAndFireResistantOnes) {
    houseProtos.push_back(std::make_unique<EPrototypeHouse>(u"", u""));
    auto door = std::make_unique<EPrototypeDoor>();
    door->mId = 4;
    door->mPosition = VisVector_cl(200, 0, 0);
    door->mEntrance = true;
    houseProtos.back()->mDoors.push_back(std::move(door));
    auto* burning = new EnterHouseTestBurning();
    burning->mPrototype = houseProtos.back().get();
    burning->mID = 510;
    scene->get()->AddActor(burning, false);
    burning->SetTransform(VisVector_cl(1000, 0, 0, 1.0f), VisMatrix3x3_cl());
    burning->RefreshChildStates();
    burning->mDoorStates[4].mState = EOpenHouse::kDoorClosed;

    EPerson* medic = Person(10, 1260.0f, EPerson::kRoleSquad);
    ASSERT_NE(medic->PushActionEnterHouse(kPushAppend, burning), nullptr);
    EXPECT_EQ(medic->GetActionList()->Update(), kActionClearList);
    EXPECT_EQ(display.messages, (std::vector<std::string>{"HINT_OPENHOUSE_NOGO white"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/Voices/Hints/HINT_OPENHOUSE_NOGO.wav"}));
    EXPECT_EQ(burning->GetDoorState(4), EOpenHouse::kDoorClosed);

    // A firefighter without shears goes in; so does a civilian.
    EPerson* firefighter = Add(Proto(EPerson::kRoleSquad, {"Extinguish"}), 11);
    firefighter->SetPosition(1260.0f, 0, 0);
    firefighter->mRadius = 0.0f;
    ASSERT_NE(firefighter->PushActionEnterHouse(kPushAppend, burning), nullptr);
    EXPECT_EQ(firefighter->GetActionList()->Update(), kActionContinue);
    EPerson* civilian = Person(12, 1260.0f);
    ASSERT_NE(civilian->PushActionEnterHouse(kPushAppend, burning), nullptr);
    EXPECT_EQ(civilian->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(display.messages.size(), 1u);
}

TEST_F(EnterHouseTest, FromATurntableBasketThePersonStepsStraightInside) {
    auto* ladder = new EVehicle(nullptr, false);
    ladder->mID = 60;
    scene->get()->AddActor(ladder, false);
    EPerson* p = Person(10, 1250.0f, EPerson::kRoleSquad);
    EPerson* led = Person(11, 1250.0f, EPerson::kRoleCivilian);
    p->mLedObjectId = led->mID;
    p->SetParentObject(ladder);
    ASSERT_NE(p->PushActionEnterHouse(kPushAppend, house), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_NEAR(p->GetLogicalPosition().x, 1140.0f, 1e-3f);
    EXPECT_EQ(p->GetPlacementMode(), 6);
    EXPECT_EQ(p->GetParentObject(), nullptr);
    EXPECT_EQ(p->GetContainingHouse(), house);
    EXPECT_EQ(led->GetContainingHouse(), house);
    EXPECT_STREQ(p->GetActionList()->GetFirst()->GetName(), "EActionUpdateEnteredHouse");
}

// Someone stands on the walk's end when the person arrives: the free spot found beside it
// lies beyond the 60 the queued registration allows around its target. The registration
// follows the person to that spot, so he counts as inside (or outside) where he stands.
TEST_F(EnterHouseTest, AWalkEndingBesideATakenTargetIsRegisteredWhereThePersonStands) {
    enum Way { kIn, kOut, kFromBasket };
    struct Case {
        Way way;
        const char* what;
    } cases[] = {{kIn, "walking in"}, {kOut, "walking out"}, {kFromBasket, "from the basket"}};
    auto* ladder = new EVehicle(nullptr, false);
    ladder->mID = 62;
    scene->get()->AddActor(ladder, false);
    int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        house->mDoorStates[4].mState = EOpenHouse::kDoorOpen;
        EPerson* p = Person(id++, c.way == kOut ? 1140.0f : 1260.0f, EPerson::kRoleSquad);
        EAction* a = nullptr;
        if (c.way == kOut) {
            p->SetContainingHouse(house);
            a = p->PushActionLeaveHouse(kPushAppend, house);
        } else {
            if (c.way == kFromBasket) p->SetParentObject(ladder);
            a = p->PushActionEnterHouse(kPushAppend, house);
        }
        ASSERT_NE(a, nullptr);
        // The target is free while the walk is chosen; on arrival the spot 90 to the side.
        router->freePosition = [&](Actor*, VisVector_cl& position) {
            const auto* in = dynamic_cast<EActionEnterHouse*>(a);
            const auto* out = dynamic_cast<EActionLeaveHouse*>(a);
            const bool chosen = (in && in->mWalkingIn) || (out && out->mWalkingOut) || c.way == kFromBasket;
            if (chosen && p->GetCurrentAction() == a) position.y += 90.0f;
            return true;
        };
        const testsupport::ConsoleMark mark;
        Run(p);
        EXPECT_FALSE(mark.Has("?ActionUpdateEnteredHouse: Owner is to far away from desired position."));
        EXPECT_NEAR(p->GetLogicalPosition().y, 90.0f, 1e-3f);
        EXPECT_EQ(p->GetContainingHouse(), c.way == kOut ? nullptr : house);
        EXPECT_FALSE(p->HasActions());
        router->freePosition = nullptr;
    }
}

TEST_F(EnterHouseTest, FromAMovingBasketThePersonWaitsAndLeavesTheBasketEmpty) {
    auto* ladder = new EVehicle(nullptr, false);
    ladder->mID = 61;
    scene->get()->AddActor(ladder, false);
    ladder->SetVehicleType(6);
    auto* dlk = dynamic_cast<EVehicleKindDLK*>(ladder->GetKind());
    ASSERT_NE(dlk, nullptr);
    EPerson* p = Person(12, 1250.0f, EPerson::kRoleSquad);
    p->SetParentObject(ladder);
    dlk->mBasketPersonId = p->mID;
    dlk->mBasketMoving = true;
    ASSERT_NE(p->PushActionEnterHouse(kPushAppend, house), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(p->GetContainingHouse(), nullptr) << "still in the basket";
    EXPECT_NEAR(p->GetLogicalPosition().x, 1250.0f, 1e-3f);
    dlk->mBasketMoving = false;
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(p->GetContainingHouse(), house);
    EXPECT_EQ(dlk->mBasketPersonId, -1) << "the basket is free again";
}

TEST_F(EnterHouseTest, AHighEntranceLetsThePersonOutAtOnceAndClosesTheHouse) {
    EOpenHouse* high = MakeHouse(501, 150.0f);
    EPerson* p = Person(10, 1140.0f, EPerson::kRoleSquad);
    p->SetPosition(1140.0f, 0.0f, 150.0f);
    p->SetContainingHouse(high);
    ASSERT_TRUE(high->HasSquadInside());
    ASSERT_NE(p->PushActionLeaveHouse(kPushAppend, high), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(p->GetContainingHouse(), nullptr);
    EXPECT_FALSE(high->HasSquadInside());
    EXPECT_NEAR(p->GetLogicalPosition().x, 1140.0f, 1e-3f) << "no walk";
}

TEST_F(EnterHouseTest, TheRegistrationTakesCompanionsAndTheObjectAlongAndRefusesADistantOwner) {
    EPerson* p = Person(10, 1140.0f, EPerson::kRoleSquad);
    EPerson* led = Person(11, 1150.0f);
    p->mLedObjectId = led->mID;
    auto* thing = new EGenericObject(kActorObject);
    thing->mID = 30;
    scene->get()->AddActor(thing, false);
    p->mAttachedIds.push_back(thing->mID);
    ASSERT_NE(p->PushActionUpdateEnteredHouse(kPushAppend, VisVector_cl(1140, 0, 0, 1), house), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(p->GetContainingHouse(), house);
    EXPECT_EQ(led->GetContainingHouse(), house);
    EXPECT_EQ(thing->mContainingHouseId, house->mID);
    EXPECT_EQ(house->mContainedIds, (std::vector<int32_t>{30}));

    // Outside again: the object leaves the house's list.
    ASSERT_NE(p->PushActionUpdateEnteredHouse(kPushAppend, VisVector_cl(1140, 0, 0, 1), nullptr), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionFinished);
    EXPECT_EQ(p->GetContainingHouse(), nullptr);
    EXPECT_EQ(thing->mContainingHouseId, -1);
    EXPECT_TRUE(house->mContainedIds.empty());

    ASSERT_NE(p->PushActionUpdateEnteredHouse(kPushAppend, VisVector_cl(1201, 0, 0, 1), house), nullptr);
    EXPECT_EQ(p->GetActionList()->Update(), kActionClearList);
    EXPECT_TRUE(
        EnterHouseTestConsoleHas("?ActionUpdateEnteredHouse: Owner is to far away from desired position."));
    EXPECT_EQ(p->GetContainingHouse(), nullptr);
}

TEST_F(EnterHouseTest, TheHouseObjectListGrowsByHalf) {
    std::vector<int32_t> capacities;
    for (int32_t id = 1; id <= 7; ++id) {
        house->AddObject(id);
        capacities.push_back(int32_t(house->mContainedIds.capacity()));
    }
    house->AddObject(3);
    EXPECT_EQ(house->mContainedIds.size(), 7u) << "listed once";
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 3, 4, 6, 6, 9}));
}

TEST_F(EnterHouseTest, TheSavedFormsKeepThePhaseAndTheTarget) {
    EPerson* p = Person(10, 1260.0f);
    auto* in = static_cast<EActionEnterHouse*>(p->PushActionEnterHouse(kPushAppend, house));
    ASSERT_NE(in, nullptr);
    in->mWalkingIn = true;
    in->mCheckDistance = false;
    in->mInsideTarget = VisVector_cl(1141, 2, 3, 1);
    EMemoryArchive out;
    ASSERT_TRUE(in->SerializeTo(out));
    EMemoryArchive base;
    in->EAction::SerializeTo(base);
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 32 + 3 + 3 * 32);
    EActionEnterHouse back;
    EMemoryArchive reader(*out.GetStream());
    ASSERT_TRUE(back.SerializeFrom(reader));
    EXPECT_EQ(back.mHouseId, house->mID);
    EXPECT_TRUE(back.mWalkingIn);
    EXPECT_FALSE(back.mCheckDistance);
    EXPECT_FALSE(back.mDoorOpening);
    EXPECT_FLOAT_EQ(back.mInsideTarget.x, 1141.0f);
    EXPECT_FLOAT_EQ(back.mInsideTarget.w, 1.0f);

    auto* leave = static_cast<EActionLeaveHouse*>(p->PushActionLeaveHouse(kPushAppend, house));
    ASSERT_NE(leave, nullptr);
    leave->mDoorOpening = true;
    leave->mOutsideTarget = VisVector_cl(1259, 1, 0, 1);
    EMemoryArchive out2;
    ASSERT_TRUE(leave->SerializeTo(out2));
    EXPECT_EQ(out2.GetBitCount() - base.GetBitCount(), 32 + 3 + 3 * 32 + 1);
    EActionLeaveHouse back2;
    EMemoryArchive reader2(*out2.GetStream());
    ASSERT_TRUE(back2.SerializeFrom(reader2));
    EXPECT_TRUE(back2.mDoorOpening);
    EXPECT_TRUE(back2.mCheckDistance);
    EXPECT_FLOAT_EQ(back2.mOutsideTarget.x, 1259.0f);

    auto* update = static_cast<EActionUpdateEnteredHouse*>(
        p->PushActionUpdateEnteredHouse(kPushAppend, VisVector_cl(5, 6, 7, 1), house));
    ASSERT_NE(update, nullptr);
    EActionInfo info;
    update->GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), house->mID);
    EXPECT_FLOAT_EQ(info.Data1.GetFloat(), 5.0f);
    EXPECT_FLOAT_EQ(info.Data2.GetFloat(), 6.0f);
    EMemoryArchive out3;
    ASSERT_TRUE(update->SerializeTo(out3));
    EXPECT_EQ(out3.GetBitCount() - base.GetBitCount(), 4 * 32);

    // Cut short: refused.
    for (EMemoryArchive* whole : {&out, &out2, &out3}) {
        EMemoryArchive copy(*whole->GetStream());
        std::vector<uint8_t> bytes(size_t(copy.GetByteCount()));
        copy.CopyBytes(bytes.data());
        EMemoryArchive shorter;
        shorter.AppendBits(bytes.data(), whole->GetBitCount() - 8);
        EActionEnterHouse a;
        EActionLeaveHouse b;
        EActionUpdateEnteredHouse c;
        EXPECT_FALSE(whole == &out    ? a.SerializeFrom(shorter)
                     : whole == &out2 ? b.SerializeFrom(shorter)
                                      : c.SerializeFrom(shorter));
    }
}

} // namespace
