// The skater who breaks through the ice: the holes the map prepares (and one without its
// ground), which skaters may break in, the hole moved under the skater with its ground
// given back, the sound, the end either way with the marker that dries the hole, and the
// saved form.

#include "Game/freeplay/events/EFPCaveIceSkater.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/stormdamagefixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stormtest::StormDamageTest;
using testsupport::ConsoleMark;

class IceSkaterTest : public StormDamageTest {
protected:
    ~IceSkaterTest() override { ESoundPlayer::SetRequestObserver(nullptr); }
    // A hole of side 2 x half around (x, y) with its ground of the map's terrain type.
    ELiquid* Hole(const std::string& suffix, float x, float y, bool withGround = true, float half = 50.0f) {
        ELiquid* water = scene->CreateLiquid();
        water->SetName(BLWString(("IceSkater_Hole_" + suffix).c_str()));
        for (const VisVector_cl& p :
             {VisVector_cl(x - half, y - half, 0), VisVector_cl(x + half, y - half, 0),
              VisVector_cl(x + half, y + half, 0), VisVector_cl(x - half, y + half, 0)})
            if (half > 0.0f) water->mPoints.AddPoint(p, false);
        water->mPoints.SetClosed(true);
        if (withGround)
            Area(BLWString(("icesKATER_virtualobj_" + suffix).c_str()).GetText(), x, y, half, "Water");
        return water;
    }
    // A civilian skater at (x, y) out on the rink; off the screen at negative x.
    EPerson* Skater(float x, float y) {
        EPerson* person = Person(x, y);
        person->mBoxMin = VisVector_cl(x - 5.0f, y - 5.0f, 0, 1);
        person->mBoxMax = VisVector_cl(x + 5.0f, y + 5.0f, 100, 1);
        EXPECT_TRUE(person->SetBehaviour(PersonRoleCivilian::kIceSkater));
        static_cast<PersonRoleCivilian*>(person->GetRole())->mBehaviourState = 2;
        return person;
    }
    EVirtualObject* GroundOf(const EFPCaveIceSkater& event, int hole) {
        return dynamic_cast<EVirtualObject*>(
            scene->FindVirtualObject(event.mHoles[size_t(hole)].virtualObject));
    }
    void Ready(EFPCaveIceSkater& event) {
        event.Prepare();
        OpenArea(event);
    }
};

TEST_F(IceSkaterTest, HolesWaitHiddenOnFreeGroundAndOneWithoutItsGroundIsLeftOut) {
    ELiquid* first = Hole("a", -1000, 0);
    ELiquid* lonely = Hole("b", -2000, 0, false);
    ELiquid* other = scene->CreateLiquid();
    other->SetName(BLWString(u"pond"));
    ConsoleMark mark;
    EFPCaveIceSkater event;
    Ready(event);
    ASSERT_EQ(event.mHoles.size(), 1u);
    EXPECT_EQ(event.mHoles[0].liquid, first->GetID());
    EXPECT_EQ(std::string(event.mHoles[0].terrainType.GetText()), "Water") << "the map's own ground, kept";
    EXPECT_EQ(Ground(GroundOf(event, 0)), "Freely accessible");
    EXPECT_TRUE(first->mHidden);
    EXPECT_TRUE(lonely->mHidden);
    EXPECT_FALSE(other->mHidden);
    bool warned = false;
    for (const std::string& line : mark.Since())
        warned = warned || (line[0] == '!' && line.find("iceskater_hole_b") != std::string::npos);
    EXPECT_TRUE(warned) << "the hole without its ground is named";
    // A second preparation adds to the list.
    event.Prepare();
    EXPECT_EQ(event.mHoles.size(), 2u);
}

// Only a skater out on the rink, unhurt, clean, free, shown and out of sight breaks in.
TEST_F(IceSkaterTest, OnlyAnUnseenFreeSkaterOnTheIceBreaksIn) {
    Hole("1", -3000, 0);
    struct Row {
        const char* what;
        void (*spoil)(EPerson&);
        float x;
    };
    const Row rows[] = {
        {"a skater on the screen", [](EPerson&) {}, 1000.0f},
        {"not yet on the ice",
         [](EPerson& p) { static_cast<PersonRoleCivilian*>(p.GetRole())->mBehaviourState = 1; }, -1000.0f},
        {"a walker", [](EPerson& p) { p.SetBehaviour(PersonRoleCivilian::kZombie); }, -1000.0f},
        {"hurt", [](EPerson& p) { p.mLifeState = EPerson::kInjured; }, -1000.0f},
        {"contaminated", [](EPerson& p) { p.mContaminated[0] = true; }, -1000.0f},
        {"held", [](EPerson& p) { p.mHolderId = 5; }, -1000.0f},
        {"in a vehicle", [](EPerson& p) { p.mInVehicle = 1; }, -1000.0f},
        {"hidden", [](EPerson& p) { p.Hide(); }, -1000.0f},
    };
    for (const Row& row : rows) {
        EPerson* skater = Skater(row.x, 0);
        row.spoil(*skater);
        EFPCaveIceSkater event;
        Ready(event);
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        EXPECT_EQ(event.Start(at, focus, false), 0) << row.what;
        EXPECT_FALSE(event.IsRunning()) << row.what;
        scene->RemoveActor(skater);
    }
    EPerson* skater = Skater(-1000, 0);
    EFPCaveIceSkater event;
    Ready(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event.Start(at, focus, false), 2) << "the plain one";
    EXPECT_EQ(event.mSkater, skater->GetID());
}

TEST_F(IceSkaterTest, WithoutHolesNoSkaterBreaksIn) {
    Skater(-1000, 0);
    EFPCaveIceSkater event;
    Ready(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event.Start(at, focus, false), 0);
    EXPECT_FALSE(event.IsRunning());
}

// The drawn hole's water and ground come to the skater; the ground is the map's again;
// the skater drowns under the event's number and the ice is heard breaking, without place.
TEST_F(IceSkaterTest, TheHoleOpensUnderTheSkaterWhoDrownsAndTheIceIsHeard) {
    std::vector<ESoundPlayer::Request> sounds;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) { sounds.push_back(r); });
    ELiquid* holes[] = {Hole("1", -3000, 0), Hole("2", -5000, 0)};
    EPerson* skater = Skater(-1000, 400);
    EFPCaveIceSkater event;
    Ready(event);
    os::srand(3);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(event.Start(at, focus, false), 2);
    ASSERT_GE(event.mChosenHole, 0);
    ELiquid* water = holes[event.mChosenHole];
    EXPECT_FALSE(water->mHidden);
    VisVector_cl centre;
    water->mPoints.GetCenter(centre);
    EXPECT_NEAR(centre.x, -1000.0f, 0.5f);
    EXPECT_NEAR(centre.y, 400.0f, 0.5f);
    EVirtualObject* ground = GroundOf(event, event.mChosenHole);
    ground->mPolygon.GetCenter(centre);
    EXPECT_NEAR(centre.x, -1000.0f, 0.5f);
    EXPECT_NEAR(centre.y, 400.0f, 0.5f);
    EXPECT_EQ(Ground(ground), "Water");
    EXPECT_EQ(Ground(GroundOf(event, 1 - event.mChosenHole)), "Freely accessible") << "the other waits";
    EXPECT_TRUE(holes[1 - event.mChosenHole]->mHidden);
    EXPECT_EQ(skater->GetRoleType(), EPerson::kRoleDrowning);
    EXPECT_EQ(skater->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_EQ(skater->mPath, nullptr);
    EXPECT_FLOAT_EQ(at.x, -1000.0f);
    ASSERT_FALSE(sounds.empty());
    EXPECT_STREQ(sounds.back().operation, "PlaySample2d");
    EXPECT_EQ(sounds.back().file, BLWString(u"mod:Audio/FX/destruction/iceskater_breakin.wav"));
    EXPECT_FALSE(sounds.back().loop);

    // The holes are drawn among all of them.
    std::vector<int> drawn(2, 0);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        EPerson* next = Skater(-1500, 0);
        EFPCaveIceSkater again;
        again.mHoles = event.mHoles;
        OpenArea(again);
        os::srand(seed);
        ASSERT_EQ(again.Start(at, focus, false), 2);
        ++drawn[size_t(again.mChosenHole)];
        scene->RemoveActor(next);
    }
    EXPECT_GT(drawn[0], 5);
    EXPECT_GT(drawn[1], 5);
}

TEST_F(IceSkaterTest, AHoleWithoutPointsOpensWithoutHarm) {
    Hole("flat", -3000, 0, true, 0.0f);
    Skater(-1000, 0);
    EFPCaveIceSkater event;
    Ready(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event.Start(at, focus, false), 2);
}

// While the skater drowns the event runs; out of the water and unhurt it is won, dead it is
// lost; either end hands the hole to a marker and forgets it.
TEST_F(IceSkaterTest, TheEndWaitsForTheSkaterAndLeavesTheHoleToAMarker) {
    Hole("1", -3000, 0);
    freeplay.mMarkersEnabled = true;
    for (bool survives : {true, false}) {
        EPerson* skater = Skater(-1000, 0);
        EFPCaveIceSkater event;
        Ready(event);
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(event.Start(at, focus, false), 2);
        const int markers = freeplay.GetMarkerCount();
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "the skater is still in the water";
        if (survives) {
            skater->SetRole(EPerson::kRoleCivilian, false);
            skater->mLifeState = EPerson::kInjured;
            event.Update();
            EXPECT_TRUE(event.IsRunning()) << "pulled out but hurt";
            skater->mLifeState = EPerson::kHealthy;
        } else {
            skater->mLifeState = EPerson::kDead;
        }
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountFinished(survives), 1) << survives;
        EXPECT_EQ(freeplay.GetMarkerCount(), markers + 1);
        EXPECT_EQ(event.mChosenHole, -1);
        EXPECT_EQ(event.mSkater, -1);
        scene->RemoveActor(skater);
        freeplayDisplay.log.clear();
    }
}

// Every field reads back; a form cut anywhere, a hole count beyond what remains or a chosen
// hole outside the list is refused and changes nothing.
TEST_F(IceSkaterTest, TheSavedFormRoundTripsAndRefusesWhatIsCutOrOutOfRange) {
    EFPCaveIceSkater event;
    event.mChosenHole = 1;
    event.mSkater = 77;
    event.mTimeOnIce = 300.5f;
    event.mHoles = {{11, 12, BLString("Water")}, {13, 14, BLString("Diver")}};
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPCaveIceSkater read;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_EQ(read.mChosenHole, 1);
    EXPECT_EQ(read.mSkater, 77);
    EXPECT_FLOAT_EQ(read.mTimeOnIce, 300.5f);
    ASSERT_EQ(read.mHoles.size(), 2u);
    EXPECT_EQ(read.mHoles[1].liquid, 13);
    EXPECT_EQ(read.mHoles[1].virtualObject, 14);
    EXPECT_EQ(std::string(read.mHoles[1].terrainType.GetText()), "Diver");
    EXPECT_EQ(SaveWith([&](EArchive& a) { return read.SerializeTo(a); }), body);

    const size_t base = SaveWith([&](EArchive& a) { return event.EFPEvent::SerializeTo(a); }).size();
    for (size_t cut = base; cut < body.size(); ++cut) {
        EFPCaveIceSkater untouched;
        const std::vector<uint8_t> shorter(body.begin(), body.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(LoadWith(shorter, [&](EArchive& a) { return untouched.SerializeFrom(a); })) << cut;
        EXPECT_TRUE(untouched.mHoles.empty());
    }
    struct Patch {
        size_t offset;
        uint8_t value;
    } patches[] = {{base + 12 + 3, 0x40}, {base + 12 + 3, 0x80}, {base, 2}, {base, 0xFE}};
    for (const Patch& p : patches) {
        std::vector<uint8_t> broken = body;
        broken[p.offset] = p.value;
        EFPCaveIceSkater untouched;
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); })) << p.offset;
        EXPECT_EQ(untouched.mSkater, -1);
    }
}

} // namespace
