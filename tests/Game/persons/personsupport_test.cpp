// The person's support work: the water effect in deep water, a shot while a hit plays,
// letting go of a stretcher, the camera turning to a fallen historic fire fighter, and
// the equipment model's vertex animation.

#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/CameraLookAt.h"
#include "Game/scene/cameramove.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenecamera.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/persons/persontestutil.h"

#include <filesystem>

using persontest::PersonTest;

namespace {

// An action that only carries a class name.
class PersonsupportNamedAction : public EAction {
public:
    explicit PersonsupportNamedAction(const char* name) : mClassName(name) {}
    // The tests tell actions apart by class name, so a constant type id is enough here.
    uint8_t GetTypeId() const override { return 0; }
    const char* GetName() const override { return mClassName; }
    // Reports that it wants to continue on each update, so a queued instance does not end by
    // itself and leaves the queue only when something else removes it.
    int32_t Update() override { return kActionContinue; }
    // Borrowed pointer, not a copy: the text must outlive the action. The tests pass string
    // literals, which last for the whole run.
    const char* mClassName;
};

class PersonSupportTest : public PersonTest {
protected:
    // The base fixture is torn down first and the two singletons after it, so neither particle nor
    // prototype state carries over into the next test.
    void TearDown() override {
        PersonTest::TearDown();
        ParticleManager::DestroyInstance();
        EPrototypeManager::DestroyInstance();
    }
    actiontest::FakeRouter router;
};

TEST_F(PersonSupportTest, DeepWaterShowsWavesForDiversAndSplashesForOthers) {
    ParticleManager::Instance();
    // Both pairs deduce to bool and const char*, because the string arrays decay although their
    // lengths differ. The braced list needs that single element type.
    for (auto [diver, effect] : {std::pair{true, "waves01"}, std::pair{false, "watersplashes01"}}) {
        EPerson* p = Add(diver ? Proto(EPerson::kRoleSquad, {"Dive"}) : Proto(EPerson::kRoleSquad), 70);
        // The flag is set by hand, so the test depends on no terrain or water level.
        p->mInDeepWater = true;
        p->SetPosition(40, 50, 0);
        p->UpdateWaterEffect();
        ASSERT_NE(p->mWaterEffect, nullptr) << effect;
        EXPECT_EQ(std::string(p->mWaterEffect->GetEffectName().GetText()), effect);
        ParticleEffect* shown = p->mWaterEffect;
        p->UpdateWaterEffect();
        EXPECT_EQ(p->mWaterEffect, shown) << "one effect while in the water";
        // Out of the water, or dying in it, the effect goes.
        p->mLifeState = EPerson::kDying;
        // mInDeepWater is still true at this point, so it is the dying state alone that must clear
        // the effect.
        p->UpdateWaterEffect();
        EXPECT_EQ(p->mWaterEffect, nullptr);
        // Both passes add their person with the number 70, so the first one leaves the scene
        // before the second arrives.
        scene->get()->RemoveActor(p);
    }
}

TEST_F(PersonSupportTest, AShotDuringAHitKeepsOnlyTheHitAndAppendsTheStep) {
    EPerson* shooter = Add(Proto(EPerson::kRoleGangster), 9);
    shooter->SetPosition(0, 0, 0);
    EPerson* p = Add(Proto(EPerson::kRoleCivilian, {}, {"hit"}), 10);
    p->SetPosition(0, 100, 0);
    // The hit animation goes in first and is therefore the current action, with the two waits
    // queued behind it.
    p->mActions->Push(kPushAppend, new PersonsupportNamedAction("EActionInterruptAnim"));
    p->mActions->Push(kPushAppend, new PersonsupportNamedAction("EActionWait"));
    p->mActions->Push(kPushAppend, new PersonsupportNamedAction("EActionWait"));
    ASSERT_EQ(p->mActions->GetCount(), 3);
    p->ReactToDanger(2, 50.0f, shooter);
    ASSERT_GE(p->mActions->GetCount(), 1);
    EXPECT_TRUE(p->IsCurrentAction("EActionInterruptAnim"));
    // Three actions were queued. Dropping both waits leaves one, and an appended step makes two at
    // most, so a count of 3 would mean that a wait survived.
    EXPECT_LE(p->mActions->GetCount(), 2) << "the waits are gone; at most the step follows";
    EXPECT_EQ(p->mDangerReactionState, 2);

    // Without a hit playing the step interrupts everything.
    EPerson* q = Add(Proto(EPerson::kRoleCivilian), 11);
    // Same position, shooter and arguments as for p, but the queue holds only a wait with no hit
    // in front of it.
    q->SetPosition(0, 100, 0);
    q->mActions->Push(kPushAppend, new PersonsupportNamedAction("EActionWait"));
    q->ReactToDanger(2, 50.0f, shooter);
    EXPECT_FALSE(q->IsCurrentAction("EActionWait"));
}

TEST_F(PersonSupportTest, AFallingStretcherTeamLeavesASecondMedicDeadByItsReason) {
    StartGame();
    // Starts from a fresh prototype manager; the Rescan below, run after both files are written,
    // lets it find them.
    EPrototypeManager::DestroyInstance();
    std::filesystem::create_directories(mod.Path("Prototypes/Persons/Team"));
    mod.Write("Prototypes/Persons/Team/paramedicteam.q4p", "<Prototype Name=\"team\" Role=\"2\"/>");
    mod.Write("Prototypes/Persons/Team/paramedicteam_single.q4p", "<Prototype Name=\"medic\" Role=\"2\"/>");
    GetPrototypeManager()->Rescan();
    EPrototype* team =
        GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Persons/Team/paramedicteam.q4p"));
    ASSERT_NE(team, nullptr);
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = "paramedicput";
    // The map takes ownership of the animation info, so info is empty from here on.
    team->mAnimations[BLString("paramedicput")] = std::move(info);
    EPerson* p = Add(team, 80);
    p->SetPosition(1000, 0, 0);
    p->mInjuryReason = EPerson::kReasonFire;
    // Taken after p was added, so the count includes p and the split must raise it by exactly one.
    const int32_t before = scene->get()->mPersons.GetCount();
    p->ReleaseAll();
    EXPECT_EQ(BLWString(p->mPrototype->GetFilePath()),
              BLWString(u"mod:Prototypes/Persons/Team/paramedicteam_single.q4p"));
    ASSERT_EQ(scene->get()->mPersons.GetCount(), before + 1);
    EPerson* second = nullptr;
    // Skips p and keeps the last other person found; with p alone in the scene beforehand, that is
    // the medic who was added.
    for (auto* n = scene->get()->mPersons.First(); n; n = scene->get()->mPersons.Next(n))
        if (n->GetValue() != p) second = Actor::AsPerson(n->GetValue());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(second->mInjuryReason, EPerson::kReasonFire);
    // A single medic has nothing more to split.
    p->ReleaseAll();
    EXPECT_EQ(scene->get()->mPersons.GetCount(), before + 1);
}

TEST_F(PersonSupportTest, TheCameraTurnsToAFallenPersonOnlyInAMissionAndFromAfar) {
    EScene& s = *scene->get();
    ESceneCamera* camera = s.GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPosition(VisVector_cl(5000, 5000, 3000));
    camera->SetOrientation(VisVector_cl(30, 40, 0));
    VisVector_cl angles;
    // The angles are read back from the camera, so the expected poses build on what it really
    // holds.
    camera->GetOrientation(angles);
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 90);
    p->SetPosition(0, 0, 0);
    // No mission is running yet, so the call must neither set the flag nor queue a move.
    p->FocusCameraOnPerson();
    EXPECT_EQ(p->mCameraFocused, 0);
    EXPECT_TRUE(s.mCameraMoves.IsEmpty());

    StartMission();
    SetRunningMission(mission.get());
    struct Case {
        bool nearEdge;
        float pitch;
    };
    // The pitch is the expected one: the camera's own when the map edge is far off, its maximum
    // when the edge is near.
    for (const Case& c : {Case{false, angles.y}, Case{true, camera->mMaxPitch}}) {
        s.mMapOuterBoundaries->Clear();
        // Half the side of a square around the person at the origin. At a pitch of 40 degrees, a
        // point 2000 back lies about 1532 away on the ground (2000 * cos 40), which is outside the
        // 400 square but inside the 5000 one.
        const float edge = c.nearEdge ? 400.0f : 5000.0f;
        s.mMapOuterBoundaries->AddPoint(VisVector_cl(-edge, -edge, 0), false);
        s.mMapOuterBoundaries->AddPoint(VisVector_cl(edge, -edge, 0), false);
        s.mMapOuterBoundaries->AddPoint(VisVector_cl(edge, edge, 0), false);
        s.mMapOuterBoundaries->AddPoint(VisVector_cl(-edge, edge, 0), false);
        s.ClearCameraMoves();
        // Without this reset the second pass would find the 1 left by the first, and the check
        // below would prove nothing.
        p->mCameraFocused = 0;
        p->FocusCameraOnPerson();
        EXPECT_EQ(p->mCameraFocused, 1);
        ASSERT_EQ(s.mCameraMoves.GetCount(), 1) << c.nearEdge;
        const ECameraMove* move = s.mCameraMoves.GetHead()->value;
        VisVector_cl position, rotation;
        // The expected pose is built in two steps: first 2000 back from the person at the expected
        // pitch, then passed through the same function again to apply the limits.
        ComputeCameraLookAt(p->mPosition, VisVector_cl(angles.x, c.pitch, angles.z), position, rotation,
                            2000.0f, true);
        // A move queued in a game keeps its pose within the player's limits.
        ComputeCameraLookAt(position, rotation, position, rotation, -1.0f, true);
        EXPECT_NEAR(move->mPosition.x, position.x, 0.01f) << c.nearEdge;
        EXPECT_NEAR(move->mPosition.z, position.z, 0.01f) << c.nearEdge;
        EXPECT_FLOAT_EQ(move->mDuration, 1.0f);
    }
    // Already there (within 50 of the point 2000 back): no move.
    const VisVector_cl back =
        p->mPosition -
        VisMath_cl::EulerToMatrix(angles.x, camera->mMaxPitch, angles.z).GetColumn(0) * 2000.0f;
    // The camera ends up 30 from the target point, inside the limit of 50. The maximum pitch is
    // used because the small square from the last pass is still in place.
    camera->SetPosition(back + VisVector_cl(30, 0, 0));
    s.ClearCameraMoves();
    p->FocusCameraOnPerson();
    EXPECT_TRUE(s.mCameraMoves.IsEmpty());
}

TEST_F(PersonSupportTest, TheFirstAidCaseOpensClosedAndOtherModelsPlayTheirDefault) {
    // The models come from memory; an earlier test may have left the names in the cache.
    Vision::Models.PurgeUnusedResources(true);
    MemoryStreams streams;
    // Both paths get the same model, which has a "closed" sequence but no "default", so any
    // difference below comes from the animation name chosen.
    streams.Put("Models/Objects/Equipment/swcase.MODEL", VisStockMedia::MakeDoorModel());
    streams.Put("Models/Objects/Equipment/fireextinguisher.MODEL", VisStockMedia::MakeDoorModel());
    Vision::File.SetStreamManager(&streams);
    // Detaches the stream manager on every exit, including the early return of a failed ASSERT.
    // Declared after streams, it is destroyed first, so the engine does not keep a pointer to a
    // dead object.
    struct Restore {
        ~Restore() { Vision::File.SetStreamManager(nullptr); }
    } restore;
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 95);
    p->SetEquipment(1024);
    ASSERT_NE(p->mEquipmentEntity, nullptr);
    EXPECT_EQ(std::string(p->mEquipmentAnimation.GetText()), "closed");
    ASSERT_NE(p->mEquipmentEntity->GetMesh(), nullptr);
    ASSERT_NE(p->mEquipmentEntity->GetMesh()->GetSequence("closed", 0), nullptr)
        << p->mEquipmentEntity->GetMesh()->GetFilename();
    ASSERT_NE(p->mEquipmentAnimConfig, nullptr);
    EXPECT_EQ(p->mEquipmentEntity->GetAnimConfig(), p->mEquipmentAnimConfig);
    VisMorphingDeformer_cl* morph = p->mEquipmentAnimConfig->GetMorphingDeformer();
    ASSERT_EQ(morph->GetMorphTargetCount(), 1);
    EXPECT_STREQ(morph->GetMorphTargetSequence(0)->GetName(), "closed");
    // The door model has no "default": nothing plays.
    p->SetEquipment(1);
    EXPECT_EQ(std::string(p->mEquipmentAnimation.GetText()), "default");
    EXPECT_EQ(p->mEquipmentAnimConfig, nullptr);
    // Goes back to the case so that a configuration exists again; otherwise the null check after
    // RemoveEquipment would pass without testing anything.
    p->SetEquipment(1024);
    EXPECT_NE(p->mEquipmentAnimConfig, nullptr);
    p->RemoveEquipment();
    EXPECT_EQ(p->mEquipmentAnimConfig, nullptr);
    // The person goes before the purge so that its equipment no longer holds the in-memory models,
    // which could otherwise stay cached under these names for later tests.
    scene->get()->RemoveActor(p);
    Vision::Models.PurgeUnusedResources(true);
}

} // namespace
