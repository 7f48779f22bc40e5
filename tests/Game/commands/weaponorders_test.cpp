// The police officer's pistol through its orders on a scene, the action lists stepped as
// the game steps them: the draw puts the pistol in hands that hold nothing, the traffic
// sign or the gloves; the shot order is taken only then and only on a person marked
// shootable; the shots take the pistol's aiming pose, are heard and hurt the gangster; and
// the holster gives the hands back what they held.

#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/actions/person/Shoot.h"
#include "Game/actions/units/Scripted.h"
#include "Game/commands/ECommandPolice.h"
#include "Game/commands/ECommandWeapons.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWeaponOrdersPistol = 64;

class WeaponOrdersTest : public personactiontest::PersonActionTest {
protected:
    void SetUp() override {
        PersonActionTest::SetUp();
        SetRunningMission(&mission);
    }
    EPerson* Officer(int32_t equipment, int32_t id = 1, float y = 0.0f) {
        EPerson* p = Person(id, EPerson::kRoleSquad, 0, y, equipment,
                            {"DrawWeapon", "HolsterWeapon", "Shoot", "MoveTo"});
        NameAnimations(p, {"idle", "idlegun", "idleequipped"});
        return p;
    }
    // Steps the unit's list until it is empty or the test holds; the steps taken.
    template <class Pred>
    int StepUntil(EGenericObject* o, int steps, Pred done) {
        int n = 0;
        while (n < steps && !done()) {
            Step(o);
            ++n;
        }
        return n;
    }
    int Heard(const char* file) const { return int(std::count(sounds.begin(), sounds.end(), file)); }

    EMission mission;
    ECommandDrawWeapon draw;
    ECommandHolsterWeapon holster;
    ECommandShoot shoot;
};

TEST_F(WeaponOrdersTest, TheDrawnPistolShootsTheGangsterAndTheHolsterGivesBackTheHands) {
    // What the hands may hold for the draw: nothing, the sign for directing traffic (the
    // officer's own from his car) or the gloves.
    int32_t id = 1;
    float y = 0.0f;
    for (int32_t held : {0, 0x1000, 0x200000}) {
        SCOPED_TRACE(held);
        // Each pair far from the others.
        EPerson* officer = Officer(held, id++, y);
        EPerson* gangster = Person(id++, EPerson::kRoleGangster, 400, y);
        y += 5000.0f;
        ASSERT_TRUE(draw.CheckGroupVisibility(officer));
        EXPECT_FALSE(shoot.IsAvailableFor(officer)) << "no weapon yet";
        EXPECT_FALSE(shoot.CheckTarget(officer, gangster, 0));

        ASSERT_TRUE(draw.CheckTarget(officer, officer, 0));
        draw.Execute(officer, officer, 0);
        StepUntil(officer, 5, [&] { return officer->mEquipment == kWeaponOrdersPistol; });
        EXPECT_EQ(officer->mEquipment, kWeaponOrdersPistol) << "the pistol drawn";
        EXPECT_STREQ(Playing(officer), "idlegun");
        EXPECT_FALSE(draw.CheckTarget(officer, officer, 0)) << "drawn once";
        EXPECT_TRUE(holster.CheckGroupVisibility(officer));

        ASSERT_TRUE(shoot.IsAvailableFor(officer));
        ASSERT_TRUE(shoot.CheckTarget(officer, gangster, 0));
        EXPECT_EQ(shoot.mPriority, 700);
        shoot.Execute(officer, gangster, 0);
        std::vector<std::string> poses;
        const float health = gangster->mHealth;
        StepUntil(officer, 400, [&] {
            if (poses.empty() || poses.back() != Playing(officer)) poses.push_back(Playing(officer));
            return gangster->mHealth < health && Heard("mod:Audio/FX/equipment/Shot01.wav") > 0;
        });
        EXPECT_LT(gangster->mHealth, health) << "hit";
        EXPECT_GE(Heard("mod:Audio/FX/equipment/Shot01.wav"), 1) << "the pistol's shot heard";
        EXPECT_NE(std::find(poses.begin(), poses.end(), "pistoltarget"), poses.end());

        // Holstered once the shooting is over.
        gangster->mLifeState = EPerson::kInjured;
        StepUntil(officer, 100, [&] { return officer->IsIdle(); });
        ASSERT_TRUE(officer->IsIdle()) << "the shooting ends on a target that is down";
        ASSERT_TRUE(holster.CheckTarget(officer, officer, 0));
        holster.Execute(officer, officer, 0);
        StepUntil(officer, 200, [&] { return officer->IsIdle() && officer->mEquipment == held; });
        EXPECT_EQ(officer->mEquipment, held) << "the hands hold what they held before";
        EXPECT_FALSE(shoot.IsAvailableFor(officer));
        EXPECT_EQ(CommandStoredEquipment(officer->mID), 0);
    }
}

TEST_F(WeaponOrdersTest, WhatTheHandsHeldGoesWithThePersonNotWithHisNumber) {
    EPerson* officer = Officer(0x1000);
    ASSERT_TRUE(draw.CheckTarget(officer, officer, 0));
    draw.Execute(officer, officer, 0);
    EXPECT_EQ(CommandStoredEquipment(officer->mID), 0x1000);
    // A later game whose officer has the same number and a pistol he never drew here: his
    // holster gives nothing back.
    scenetest::ScopedScene next;
    auto* other = new EPerson(officer->mPrototype, false);
    other->mID = officer->mID;
    ASSERT_EQ(next->AddActor(other, false), other);
    other->mEquipment = kWeaponOrdersPistol;
    EXPECT_EQ(CommandStoredEquipment(other->mID), 0);
    ASSERT_TRUE(holster.CheckTarget(other, other, 0));
    holster.Execute(other, other, 0);
    EXPECT_NE(other->FindAction(EActionEquipWeapon::kClassName), nullptr) << "holstered";
    EXPECT_EQ(other->FindAction(EActionGetEquipment::kClassName), nullptr) << "nothing to give back";
}

TEST_F(WeaponOrdersTest, TheShotIsTakenOnlyOnAPersonMarkedShootable) {
    EPerson* officer = Officer(kWeaponOrdersPistol);
    EPerson* gangster = Person(2, EPerson::kRoleGangster, 400, 0);
    EPerson* walker = Person(3, EPerson::kRoleCivilian, 0, 400);
    // A walker of the town's paths is not marked (a culprit turned gangster is).
    walker->RemoveFlags(0x100);
    EXPECT_TRUE(shoot.CheckTarget(officer, gangster, 0));
    EXPECT_FALSE(shoot.CheckTarget(officer, walker, 0));
    walker->SetRole(EPerson::kRoleGangster, false);
    EXPECT_TRUE(shoot.CheckTarget(officer, walker, 0)) << "the gangster's role marks him";
    EXPECT_FALSE(shoot.CheckTarget(officer, officer, 0)) << "not at himself";
}

} // namespace
