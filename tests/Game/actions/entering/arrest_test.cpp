// Arresting and fist fights: the walk or the turn by distance, the fight before taking a
// person along, the refusals, the exchange rates and the decision, the polar bear's
// reach, an interrupted fight and a loaded fight's sound.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/entering/EActionArrestPerson.h"
#include "Game/actions/entering/EActionLinkPerson.h"
#include "Game/actions/entering/EnteringSupport.h"
#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/actions/pendingpush.h"
#include "Game/common/memoryarchive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Accepts a line that equals the text, or equals it once its first character is dropped. The empty
// check has to come before substr(1), which throws on an empty string, and unused slots are null
// and skipped.
bool ArrestTestConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Puts persons on a line along x and steps their action lists by hand. Sound requests are
// collected as text, operation first and then the file, so that a test can compare them as
// strings.
class ArrestTest : public persontest::PersonTest {
protected:
    void SetUp() override {
        PersonTest::SetUp();
        RegisterActionClasses();
        router = std::make_unique<actiontest::FakeRouter>();
        StartGame();
        game->MakeCurrent();
        for (const char* name : {"DriveAwayPerson", "GetGloves"})
            if (!ECommandManager::GetInstance()->FindCommand(name)) (new ECommand(name))->Init();
        // The observer captures this fixture, so TearDown has to remove it before the fixture goes
        // away; a later sound request would otherwise reach a dead object.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        PersonTest::TearDown();
    }
    // Each person gets a zero radius and a bounds centre on its position, so the gap between two
    // persons is the plain difference of their x values. Ids must be unused in the scene.
    EPerson* Person(int32_t id, float x, int role = EPerson::kRoleSquad,
                    std::initializer_list<const char*> commands = {}) {
        EPerson* p = Add(Proto(role, commands), id);
        p->SetPosition(x, 0, 0);
        p->mBoundsCentre = p->mPosition;
        p->mRadius = 0.0f;
        p->mBoxMin = VisVector_cl(-10, -10, 0);
        p->mBoxMax = VisVector_cl(10, 10, 180);
        return p;
    }
    std::vector<std::string> Names(EPerson* p) {
        std::vector<std::string> out;
        for (const EActionList::Node* n = p->GetActionList()->GetHead(); n; n = n->next)
            out.push_back(n->value->GetName());
        return out;
    }
    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
};

// The two gaps lie either side of the stop distance of 10: 9 - 0 = 9 needs no walk, 211 - 200 = 11
// does. The near case takes one update to face, one to reach kTakeAlong, and a third to put the
// link in front.
TEST_F(ArrestTest, NineUnitsAwayTheOfficerTurnsAtOnceElevenAwayItWalksFirst) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* near = Person(11, 9.0f, EPerson::kRoleGangster);
    auto* a = static_cast<EActionArrestPerson*>(officer->PushActionArrestPerson(kPushAppend, near));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(officer->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(a->mState, EActionArrestPerson::kFace);
    EXPECT_EQ(Names(officer), (std::vector<std::string>{"EActionArrestPerson"})) << "no walk";
    EXPECT_EQ(officer->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(a->mState, EActionArrestPerson::kTakeAlong);
    // Taking along: the link runs in front of the arrest, which then ends.
    EXPECT_EQ(officer->GetActionList()->Update(), kActionContinue);
    EXPECT_EQ(Names(officer), (std::vector<std::string>{"EActionLinkPerson", "EActionArrestPerson"}));
    // The bound of five updates makes a list that never empties fail the next check instead of
    // hanging the test.
    for (int i = 0; i < 5 && officer->HasActions(); ++i) officer->GetActionList()->Update();
    EXPECT_FALSE(officer->HasActions());
    EXPECT_EQ(officer->mLedObjectId, near->mID);

    EPerson* far = Person(12, 211.0f, EPerson::kRoleGangster);
    EPerson* other = Person(13, 200.0f);
    ASSERT_NE(other->PushActionArrestPerson(kPushAppend, far), nullptr);
    EXPECT_EQ(other->GetActionList()->Update(), kActionContinue);
    auto* walk = dynamic_cast<EActionFindPath*>(other->GetActionList()->GetFirst());
    ASSERT_NE(walk, nullptr) << "the walk runs in front of the arrest";
    EXPECT_EQ(walk->mKind, 25);
    EXPECT_EQ(walk->mStopDistance, 10.0f);
    EXPECT_EQ(walk->mWarnDistance, 250.0f);
}

// The horizontal gap of 5 is inside the stop distance, but the height of 360 is not. The state
// therefore falls back from 1 to 0 on every second update, and no walk is queued in front of the
// arrest.
TEST_F(ArrestTest, APersonOnABalconyAboveIsNeverNearEnough) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* up = Person(11, 5.0f, EPerson::kRoleGangster);
    up->SetPosition(5.0f, 0.0f, 360.0f);
    auto* a = static_cast<EActionArrestPerson*>(officer->PushActionArrestPerson(kPushAppend, up));
    ASSERT_NE(a, nullptr);
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i) {
        officer->GetActionList()->Update();
        states.push_back(a->mState);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 0, 1, 0}));
    EXPECT_EQ(Names(officer), (std::vector<std::string>{"EActionArrestPerson"}));
}

// With true as third argument, the second update pushes the fight in front and already moves the
// arrest on to kTakeAlong, so the arrest continues there once the fight has left the list.
TEST_F(ArrestTest, TheFightRunsBetweenFacingAndTakingAlongAndRefusalsClearTheList) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* gangster = Person(11, 5.0f, EPerson::kRoleGangster);
    auto* a = static_cast<EActionArrestPerson*>(officer->PushActionArrestPerson(kPushAppend, gangster, true));
    ASSERT_NE(a, nullptr);
    officer->GetActionList()->Update();
    officer->GetActionList()->Update();
    EXPECT_EQ(Names(officer), (std::vector<std::string>{"EActionFistFight", "EActionArrestPerson"}));
    EXPECT_EQ(a->mState, EActionArrestPerson::kTakeAlong);

    // Arresting oneself is refused by the push itself. The vanished and the injured target below
    // pass the push and are refused at the first update, which is why those checks look at the
    // result of Update.
    EXPECT_EQ(officer->PushActionArrestPerson(kPushAppend, officer), nullptr) << "no self-arrest";
    EPerson* cop = Person(20, 0.0f);
    EPerson* gone = Person(21, 5.0f, EPerson::kRoleGangster);
    ASSERT_NE(cop->PushActionArrestPerson(kPushAppend, gone), nullptr);
    scene->get()->RemoveActor(gone);
    EXPECT_EQ(cop->GetActionList()->Update(), kActionClearList);
    EXPECT_TRUE(ArrestTestConsoleHas("?target to arrest not found."));
    EPerson* hurt = Person(22, 5.0f, EPerson::kRoleGangster);
    // The life state is changed before the push, and the push still succeeds: the target's
    // condition is judged when the action runs.
    hurt->mLifeState = EPerson::kInjured;
    ASSERT_NE(cop->PushActionArrestPerson(kPushAppend, hurt), nullptr);
    EXPECT_EQ(cop->GetActionList()->Update(), kActionClearList);
}

// The figures depend on 20 ticks a second: 20 updates make one second, in which the officer loses
// 5% and the gangster 10% of the maximum. Sixty exchanges are three seconds, about 15% against
// 30%, so the officer has more life left and wins the decision.
TEST_F(ArrestTest, APoliceAttackerLosesFivePercentASecondDealsTenAndDecidesAfterSixtyExchanges) {
    ASSERT_EQ(GetTicksPerSecond(), 20);
    EPerson* officer = Person(10, 0.0f);
    EPerson* gangster = Person(11, 30.0f, EPerson::kRoleGangster);
    auto* fight = static_cast<EActionFistFight*>(officer->PushActionFistFight(kPushAppend, gangster));
    ASSERT_NE(fight, nullptr);
    // This update sets the fight up and counts no exchange. The loops of 20 and 40 updates that
    // follow therefore give exactly the sixty exchanges needed.
    EXPECT_EQ(officer->GetActionList()->Update(), kActionContinue) << "the set-up";
    EXPECT_FALSE(fight->mStarting);
    EXPECT_STREQ(gangster->GetActionList()->GetFirst()->GetName(), "EActionTurnTo");
    ASSERT_EQ(sounds.size(), 1u);
    // Either of the two samples may be picked, so both are accepted.
    EXPECT_TRUE(sounds[0] == "PlaySample3d mod:Audio/FX/misc/fistFight01.wav" ||
                sounds[0] == "PlaySample3d mod:Audio/FX/misc/fistFight02.wav")
        << sounds[0];
    const float officerStart = officer->mHealth, gangsterStart = gangster->mHealth;
    for (int i = 0; i < 20; ++i) ASSERT_EQ(officer->GetActionList()->Update(), kActionContinue);
    EXPECT_NEAR(officerStart - officer->mHealth, 0.05f * officer->mMaxHealth, 0.01f);
    EXPECT_NEAR(gangsterStart - gangster->mHealth, 0.10f * gangster->mMaxHealth, 0.01f);
    for (int i = 20; i < 60; ++i) officer->GetActionList()->Update();
    EXPECT_TRUE(fight->mEnded) << "more life left than the opponent";
    EXPECT_EQ(fight->mExchanges, 0);
    // The overpowered opponent faces the attacker and holds still; then the fight is over.
    gangster->SetRotation(HeadingRotation(0.0f));
    // The gangster was turned to heading 0 just before, so the heading of pi checked below must
    // come from this update: from x 30 the officer at x 0 lies in the direction of -x.
    EXPECT_EQ(officer->GetActionList()->Update(), kActionFinished);
    EXPECT_TRUE(entering::HoldsPose(*gangster));
    EXPECT_NEAR(GetHeadingOf(gangster->GetRotation()), 3.14159265f, 1e-4f) << "facing the attacker at x 0";
    // Any animation it plays afterwards ends the pose; the last one set it again.
    gangster->PlayAnimation(BLString("idle2"), false, true, false);
    EXPECT_FALSE(entering::HoldsPose(*gangster));
    // The animation has just ended the pose. It is set again so that the last check shows the link
    // clearing it, instead of finding it already gone.
    entering::SetHoldPose(*gangster, true);
    // Taken along, it holds its pose no more.
    ASSERT_NE(officer->PushActionLinkPerson(kPushAppend, gangster), nullptr);
    EXPECT_EQ(officer->GetActionList()->Update(), kActionFinished);
    EXPECT_FALSE(entering::HoldsPose(*gangster));
}

// Of the 70 updates the first is the set-up, which leaves 69 exchanges. That is past the sixtieth,
// where a deciding fight ends and sets its counter back to 0.
TEST_F(ArrestTest, ADriveAwayAttackerNeverHurtsNorDecides) {
    EPerson* officer = Person(10, 0.0f, EPerson::kRoleSquad, {"DriveAwayPerson"});
    EPerson* rioter = Person(11, 30.0f, EPerson::kRoleCivilian);
    auto* fight = static_cast<EActionFistFight*>(officer->PushActionFistFight(kPushAppend, rioter));
    ASSERT_NE(fight, nullptr);
    for (int i = 0; i < 70; ++i) officer->GetActionList()->Update();
    EXPECT_FLOAT_EQ(rioter->mHealth, rioter->mMaxHealth);
    EXPECT_FALSE(fight->mEnded);
    EXPECT_EQ(fight->mExchanges, 69) << "counting on past the decision";
}

// Runs the same set-up with and without the flag, so the unstunned pair shows that the flag makes
// the difference. Health must stay full in both, since a win at once involves no exchange of
// blows.
TEST_F(ArrestTest, AStunnedOpponentIsOverpoweredAtOnce) {
    // Blinded by a flash grenade whose stun action already ended its own list: the flag
    // alone decides.
    for (bool stunned : {false, true}) {
        SCOPED_TRACE(stunned);
        // Each round uses its own pair of ids, 22 and 23, then 20 and 21, because the persons of
        // the first round are still in the scene.
        EPerson* officer = Person(stunned ? 20 : 22, 0.0f);
        EPerson* gangster = Person(stunned ? 21 : 23, 30.0f, EPerson::kRoleGangster);
        gangster->mStunned = stunned;
        ASSERT_FALSE(gangster->HasAction("EActionSetStunned"));
        ASSERT_NE(officer->PushActionFistFight(kPushAppend, gangster), nullptr);
        EXPECT_EQ(officer->GetActionList()->Update(), stunned ? kActionFinished : kActionContinue);
        EXPECT_FLOAT_EQ(gangster->mHealth, gangster->mMaxHealth);
    }
}

// The 200 updates go well past the sixty exchanges after which a police attacker may win. The huge
// health on both sides keeps the fight from ending through injury instead.
TEST_F(ArrestTest, AGangsterAttackerNeverWinsByDecision) {
    EPerson* gangster = Person(10, 0.0f, EPerson::kRoleGangster);
    EPerson* victim = Person(11, 30.0f, EPerson::kRoleCivilian);
    victim->mMaxHealth = victim->mHealth = 1e6f; // never hurt enough to end it
    gangster->mMaxHealth = gangster->mHealth = 1e6f;
    auto* fight = static_cast<EActionFistFight*>(gangster->PushActionFistFight(kPushAppend, victim));
    ASSERT_NE(fight, nullptr);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(gangster->GetActionList()->Update(), kActionContinue);
    EXPECT_FALSE(fight->mEnded);
    EXPECT_LT(victim->mHealth, 1e6f);
    // The allowed loss is 200 times 0.5% of the maximum, which is all of it, so this bound asks
    // that the victim still has some life left.
    EXPECT_GT(victim->mHealth, 1e6f - 200 * 0.005f * 1e6f);
}

// Persons in the other tests start a fight from 30 units away. The bear is refused at 25 and
// starts at 15, so its shorter reach lies between those two. The refusal empties the list, and a
// second fight can be pushed afterwards.
TEST_F(ArrestTest, ThePolarBearReachesTwentyAndAnOutOfReachStartEndsTheList) {
    EPerson* bear = Person(10, 0.0f, EPerson::kRoleAnimal);
    static_cast<PersonRoleAnimal*>(bear->GetRole())->mAnimalKind = EActionFistFight::kKindPolarBear;
    EPerson* prey = Person(11, 25.0f, EPerson::kRoleCivilian);
    ASSERT_NE(bear->PushActionFistFight(kPushAppend, prey), nullptr);
    EXPECT_EQ(bear->GetActionList()->Update(), kActionClearList);
    prey->SetPosition(15.0f, 0.0f, 0.0f);
    auto* fight = static_cast<EActionFistFight*>(bear->PushActionFistFight(kPushAppend, prey));
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(bear->GetActionList()->Update(), kActionContinue);
    EXPECT_FALSE(fight->mStarting);
}

// One update is needed first, because the set-up is what gives the opponent its actions. Clearing
// the officer's list then has to empty the opponent's as well, or it would be left standing in the
// hold.
TEST_F(ArrestTest, AnInterruptedFightSendsBothBackAndClearsTheOpponent) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* gangster = Person(11, 30.0f, EPerson::kRoleGangster);
    ASSERT_NE(officer->PushActionFistFight(kPushAppend, gangster), nullptr);
    officer->GetActionList()->Update();
    ASSERT_TRUE(gangster->HasAction("EActionNOP"));
    officer->ClearActions();
    EXPECT_FALSE(gangster->HasActions()) << "its turn, fight animation and hold are gone";
}

TEST_F(ArrestTest, AStrengthThatIsNoNumberCountsAsNoneAndALoadedFightRestartsItsSound) {
    EPerson* officer = Person(10, 0.0f);
    EPerson* gangster = Person(11, 30.0f, EPerson::kRoleGangster);
    // The equipment is set before Init, which derives mOpponentWeapon from it: 128 gives 4.
    gangster->mEquipment = 128;
    EActionFistFight fight;
    // A NaN compares false with everything, so a check for values below zero does not catch it.
    // That is why it is tested apart from the -3 further down; both must end as 0.
    ASSERT_TRUE(fight.Init(officer, gangster, true, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(fight.mStrength, 0.0f);
    EXPECT_EQ(fight.mOpponentWeapon, 4);
    EXPECT_FALSE(fight.Init(officer, officer, false, 1.0f));
    EActionFistFight negative;
    ASSERT_TRUE(negative.Init(officer, gangster, false, -3.0f));
    EXPECT_EQ(negative.mStrength, 0.0f);

    fight.mStarting = false;
    fight.mSoundNumber = 2;
    fight.mExchanges = 17;
    EMemoryArchive out;
    ASSERT_TRUE(fight.SerializeTo(out));
    EMemoryArchive base;
    fight.EAction::SerializeTo(base);
    // The base class part is written separately and subtracted, so the check covers the fight's
    // own fields: five of 32 bits and three flags, 163 bits. A field added to the saved form must
    // change this number.
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 5 * 32 + 3);
    // Dropping earlier requests means the one sound compared below was asked for by SerializeFrom.
    // Its file number comes from mSoundNumber, 2 giving fistFight02.wav.
    sounds.clear();
    EActionFistFight back;
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.mExchanges, 17);
    EXPECT_TRUE(back.mStreetFight);
    EXPECT_FALSE(back.mStarting);
    EXPECT_EQ(sounds, (std::vector<std::string>{"PlaySample3d mod:Audio/FX/misc/fistFight02.wav"}));
    EActionInfo info;
    // This object was loaded and had no Init, so the opponent's id and weapon it reports here were
    // restored by loading.
    back.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), gangster->mID);
    EXPECT_EQ(info.Data2.GetInt(), 4);
}

} // namespace

namespace {

// Three cases separate the two conditions: the officer needs the GetGloves order and must not wear
// gloves yet. With either missing, the link comes first in the list.
TEST_F(ArrestTest, GlovesAreFetchedBeforeTheTakingAlongUnlessWornAlready) {
    struct Case {
        const char* what;
        bool order;
        int32_t equipment;
        bool fetches;
    } cases[] = {{"with the order", true, 0, true},
                 {"gloves on", true, EActionArrestPerson::kGloves, false},
                 {"without the order", false, 0, false}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* officer = c.order ? Person(id, 0.0f, EPerson::kRoleSquad, {"GetGloves"}) : Person(id, 0.0f);
        officer->mEquipment = c.equipment;
        EPerson* gangster = Person(id + 1, 5.0f, EPerson::kRoleGangster);
        auto* a = static_cast<EActionArrestPerson*>(officer->PushActionArrestPerson(kPushAppend, gangster));
        ASSERT_NE(a, nullptr);
        // Setting the state by hand skips the walk and the turn, so a single update reaches the
        // decision about the gloves.
        a->mState = EActionArrestPerson::kTakeAlong;
        officer->GetActionList()->Update();
        // The gloves are taken first (run first), then the taking along.
        const EAction* first = officer->GetActionList()->GetFirst();
        const auto* fetch = dynamic_cast<const EActionGetEquipment*>(first);
        EXPECT_EQ(fetch != nullptr, c.fetches);
        if (fetch) EXPECT_EQ(fetch->mKind, uint32_t(EActionArrestPerson::kGloves));
        // When gloves are fetched, the link waits in second place behind the fetching; otherwise
        // it is already in front. Reading the wrong place would compare the name of another
        // action.
        const EAction* link = c.fetches ? officer->GetActionList()->GetSecond() : first;
        ASSERT_NE(link, nullptr);
        EXPECT_STREQ(link->GetName(), "EActionLinkPerson");
        // Officer and gangster take two ids per case, so the next case starts two further on.
        id += 2;
    }
}

} // namespace
