// Equipment models in a person's hand and the object held in both hands.

#include "Game/persons/PersonRoleSquad.h"
#include "platform/engine/ventity.h"
#include "support/entitywitness.h"
#include "tests/Game/persons/persontestutil.h"

#include <cmath>

using persontest::PersonTest;

namespace {

// Checks that an equipment value leads to the right model, first through the static lookup alone,
// then on a person whose SetEquipment makes an entity from that model. The person keeps the value,
// the entity and an animation name side by side, and the tests read these fields directly after a
// call. Further tests follow what depends on that entity: the info bar refresh, its place and turn
// at the hand, and its survival when the person's own model is loaded again. The object carried in
// both hands has its own entity and its own folder.
std::string ModelOf(const VisBaseEntity_cl* e) {
    return e ? e->GetModelFileName() : "(none)";
}

// Compares the nine elements with a tolerance of 1e-5, because the expected matrices are products
// of float rotations and need not match to the last bit.
bool SameMatrix(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b) {
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f) return false;
    return true;
}

} // namespace

// The lookup goes by the exact value, not by testing bits: 3 is 1 and 2 together, yet it gives
// null and neither of their two models. 0 and 0x4000000, the next bit after the last model row,
// give null as well.
TEST_F(PersonTest, EveryEquipmentValueHasItsModel) {
    // A null model means that the lookup must return null for that value.
    struct Case {
        int32_t value;
        const char* model;
    } cases[] = {{1, "fireextinguisher.MODEL"},
                 {2, "jawsoflife.MODEL"},
                 {4, "chainsaw.MODEL"},
                 {8, "jumppad01.MODEL"},
                 {16, "roadblock.MODEL"},
                 {32, "flashgrenade.MODEL"},
                 {64, "gun.MODEL"},
                 {128, "rifle.MODEL"},
                 {256, "firehose01.MODEL"},
                 {512, "fireaxe.MODEL"},
                 {1024, "swcase.MODEL"},
                 {2048, "starterflag.MODEL"},
                 {4096, "scoop.MODEL"},
                 {0x2000, "thwbag.MODEL"},
                 {0x4000, "megaphone.MODEL"},
                 {0x8000, "jackhammer.MODEL"},
                 {0x10000, "bottle.MODEL"},
                 {0x20000, "scoutlaptop01.MODEL"},
                 {0x40000, "dealerbag.MODEL"},
                 {0x80000, "tvcamera.MODEL"},
                 {0x100000, nullptr},
                 {0x200000, ""},
                 {0x400000, "tvcamera.MODEL"},
                 {0x800000, nullptr},
                 {0x1000000, "barriertape_01.MODEL"},
                 {0x2000000, "m04_welding_grip_01.MODEL"},
                 {0, nullptr},
                 {3, nullptr},
                 {0x4000000, nullptr}};
    for (const Case& c : cases) {
        const char* model = EPerson::GetEquipmentModel(c.value, false, false);
        // Null is turned into "(null)" on both sides, since a std::string must not be built from a
        // null pointer and a failed row should still print readably.
        EXPECT_EQ(model ? std::string(model) : "(null)", c.model ? std::string(c.model) : "(null)")
            << c.value;
    }
    // The second argument picks other models for 1 and 512, the third for 256. The gun has no such
    // variant, so with both set it keeps its usual model.
    EXPECT_STREQ(EPerson::GetEquipmentModel(1, true, false), "m01_extinguisher01.MODEL");
    EXPECT_STREQ(EPerson::GetEquipmentModel(512, true, false), "m01_axe01.MODEL");
    EXPECT_STREQ(EPerson::GetEquipmentModel(256, false, true), "firehose02.MODEL");
    EXPECT_STREQ(EPerson::GetEquipmentModel(64, true, true), "gun.MODEL");
}

TEST_F(PersonTest, SettingEquipmentMakesItsModelOnceAndTheHistoricExtinguisherIsOld) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    p->SetEquipment(64);
    // Kept so that the second call with 64 can be checked by address: a rebuilt model would
    // normally be a different entity.
    VisBaseEntity_cl* gun = p->mEquipmentEntity;
    EXPECT_EQ(ModelOf(gun), "mod:/Models/Objects/Equipment/gun.MODEL");
    EXPECT_EQ(gun->GetUserData(), p);
    EXPECT_EQ(std::string(p->mEquipmentAnimation.GetText()), "default");
    p->SetEquipment(64);
    EXPECT_EQ(p->mEquipmentEntity, gun) << "the same value twice makes one model";
    p->SetEquipment(1024);
    // The animation name changes with the value: 64 gave "default", 1024 gives "closed".
    EXPECT_EQ(std::string(p->mEquipmentAnimation.GetText()), "closed");
    EXPECT_EQ(ModelOf(p->mEquipmentEntity), "mod:/Models/Objects/Equipment/swcase.MODEL");

    // The behaviour has to be in place before SetEquipment, because the model is chosen during
    // that call. The result is the same model the lookup gives for 1 with its second argument set.
    ASSERT_TRUE(p->SetBehaviour(PersonRoleSquad::kHistoricFireFighter));
    p->SetEquipment(1);
    EXPECT_EQ(ModelOf(p->mEquipmentEntity), "mod:/Models/Objects/Equipment/m01_extinguisher01.MODEL");

    // These values leave the person without an entity. The first round also shows that the
    // extinguisher from the step above is taken away, not left in the hand, while the value itself
    // is still stored.
    for (int32_t value : {0x100000, 0x800000, 0x200000, 0x4000000}) {
        p->SetEquipment(value);
        EXPECT_EQ(p->mEquipment, value);
        EXPECT_EQ(p->mEquipmentEntity, nullptr) << value;
    }
}

TEST_F(PersonTest, GlovesRefreshTheInfoBarOfTheOnlySelectedPerson) {
    StartGame();
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    scene->get()->GetSelection()->Append(p);
    p->Select();
    // Selecting the person may already have asked for a refresh. Clearing the flag before a
    // SetEquipment call makes the next check speak for that call alone.
    game->ClearSelectionRefresh();
    p->SetEquipment(0x200000);
    EXPECT_TRUE(game->IsSelectionRefreshPending());
    game->ClearSelectionRefresh();
    p->SetEquipment(0x800000); // handcuffs: no model row refreshes either
    EXPECT_TRUE(game->IsSelectionRefreshPending());
    game->ClearSelectionRefresh();
    // The lookup gives null for this value just as for 0x800000, so its result cannot tell the two
    // apart; the missing refresh does.
    p->SetEquipment(0x4000000); // not in the table: stored, nothing more
    EXPECT_FALSE(game->IsSelectionRefreshPending());
}

TEST_F(PersonTest, WithoutASkeletonEquipmentSitsAtTheEntityTurnedByItsKind) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    VisVector_cl hand;
    VisMatrix3x3_cl rotation;
    // The object stands at (10, 20, 30) and the entity later at (100, 200, 0), so the coordinates
    // that come back show which of the two was used.
    p->SetPosition(10, 20, 30);
    p->GetRightHandPosition(hand, &rotation);
    EXPECT_EQ(hand.y, 20.0f) << "no entity: the object's own position";

    p->mEntity = MakeEntity(VisVector_cl(-10, -10, 0), VisVector_cl(10, 10, 180));
    p->mEntity->SetPosition(VisVector_cl(100, 200, 0));
    // A turn of 30 degrees, not the identity, so that a rotation lost on the way to the hand or
    // the equipment shows up in the comparisons.
    const VisMatrix3x3_cl turn = VisMath_cl::EulerToMatrix(30.0f, 0.0f, 0.0f);
    p->mEntity->SetRotationMatrix(turn);
    p->GetLeftHandPosition(hand, &rotation);
    EXPECT_EQ(hand.x, 100.0f);
    EXPECT_TRUE(SameMatrix(rotation, turn));

    p->SetEquipment(64); // hand
    EXPECT_EQ(p->mEquipmentEntity->GetPosition().y, 200.0f);
    EXPECT_TRUE(SameMatrix(p->mEquipmentEntity->GetRotationMatrix(), turn));
    p->SetEquipment(1024); // turned
    // Matrix products depend on their order: the entity's turn stands on the left and the extra
    // turn of this kind on the right. Swapping them gives another matrix.
    EXPECT_TRUE(SameMatrix(p->mEquipmentEntity->GetRotationMatrix(),
                           turn * VisMath_cl::EulerToMatrix(0.0f, -90.0f, 0.0f)));
    p->SetEquipment(0x40000); // case
    EXPECT_TRUE(SameMatrix(p->mEquipmentEntity->GetRotationMatrix(),
                           turn * (VisMath_cl::EulerToMatrix(0.0f, 0.0f, 90.0f) *
                                   VisMath_cl::EulerToMatrix(0.0f, -90.0f, 0.0f))));
    p->SetEquipment(0x1000000); // position only
    // The entity's 30 degrees must not get through here: the expected matrix is a default one. The
    // position still follows the entity, as the next check shows.
    EXPECT_TRUE(SameMatrix(p->mEquipmentEntity->GetRotationMatrix(), VisMatrix3x3_cl()));
    EXPECT_EQ(p->mEquipmentEntity->GetPosition().x, 100.0f);
}

TEST_F(PersonTest, TheTwoHandedObjectComesFromTheObjectsFolder) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    p->SetTwoHandedObject(u"stretcher.MODEL");
    EXPECT_EQ(ModelOf(p->mTwoHandedEntity), "mod:/Models/Objects/stretcher.MODEL");
    // The person stores the bare name as it was given; the folder appears only in the path of the
    // entity's model.
    EXPECT_TRUE(p->mTwoHandedModelName.EqualsExact(u"stretcher.MODEL"));
    // A second name replaces the first object: the same field now holds an entity with the new
    // model.
    p->SetTwoHandedObject(u"board.MODEL");
    EXPECT_EQ(ModelOf(p->mTwoHandedEntity), "mod:/Models/Objects/board.MODEL");
}

TEST_F(PersonTest, ReloadingTheModelInTheEditorKeepsTheEquipmentModel) {
    EPerson* p = Add(Proto(EPerson::kRoleSquad), 1);
    p->SetEquipment(64);
    VisBaseEntity_cl* before = p->mEquipmentEntity;
    ASSERT_NE(before, nullptr);
    // A new entity may be made at the old one's address: the witness tells them apart.
    const testsupport::EntityWitness old(before);
    // Both loads use the same path, so the editor flag set between them is what makes the
    // difference.
    p->LoadModel("mod:/Models/Persons/test.MODEL");
    EXPECT_EQ(old.Holder(), before) << "in a game the reload does not make it again";
    EXPECT_EQ(p->mEquipmentEntity, before);
    EScene::SetEditorRunning(true);
    p->LoadModel("mod:/Models/Persons/test.MODEL");
    // The witness answers null once the old entity is gone. Comparing addresses would not do, as
    // the new entity may sit where the old one was.
    EXPECT_EQ(old.Holder(), nullptr) << "in the editor it is made again";
    ASSERT_NE(p->mEquipmentEntity, nullptr);
    EXPECT_EQ(ModelOf(p->mEquipmentEntity), "mod:/Models/Objects/Equipment/gun.MODEL");
    // The stored value outlives the reload, and the model made again is the one that belongs to
    // it.
    EXPECT_EQ(p->mEquipment, 64);
}
