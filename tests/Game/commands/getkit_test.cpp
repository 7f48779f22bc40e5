// Small equipment from the unit's own kit: the five commands' settings, who is offered
// them, the gloves' refusal under a pointed object and the hose handed back first.

#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/commands/ECommandGetKit.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EActionList.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <memory>

namespace {

using equipmenttest::EquipmentTest;

class GetKitTest : public EquipmentTest {
protected:
    // A query set by one test would otherwise still answer in the next.
    void TearDown() override {
        SetCommandBarPointedObjectQuery(nullptr);
        EquipmentTest::TearDown();
    }
    static std::vector<std::string> GetKitTestNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // Gives the equipment value of the last queued action, or 0 when the queue is empty or ends in
    // another action. No expected kind is 0, so a missing take cannot pass for a match.
    static uint32_t GetKitTestLastKind(EGenericObject* o) {
        const EActionList::Node* last = nullptr;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next) last = n;
        auto* take = last ? dynamic_cast<EActionGetEquipment*>(last->value) : nullptr;
        return take ? take->mKind : 0u;
    }
};

TEST_F(GetKitTest, EachCommandTakesItsEquipmentWhereTheUnitStands) {
    struct Row {
        std::unique_ptr<ECommand> command;
        const char* name;
        const char16_t* icon;
        int types;
        uint32_t taken;
        // Tells whether the button stays on offer while the unit drags a hose; only the redirect
        // sign expects this.
        bool hoseAllowed;
    };
    Row rows[] = {
        {std::make_unique<ECommandGetBarrierTape>(), "GetBarrierTape", u"barrier", -1, 0x1000000, false},
        {std::make_unique<ECommandGetHandcuffs>(), "GetHandcuffs", u"Handcuffs", 10, 0x800000, false},
        {std::make_unique<ECommandGetMegaphone>(), "GetMegaphone", u"megaphone", -1, 0x4000, false},
        {std::make_unique<ECommandGetRedirectSign>(), "GetRedirectSign", u"handheldsignal", -1, 0x1000, true},
    };
    EVehicle* ladder = Truck(6, 90);
    int32_t id = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ECommand& c = *row.command;
        EXPECT_EQ(std::u16string(c.mIconName.GetText()), std::u16string(row.icon));
        EXPECT_EQ(c.mTargetTypes, row.types);
        EXPECT_EQ(c.mGroup, 100);
        // The sum of 0x800000 and 0x800, the two bits shared by the commands that fetch from a
        // source. None of the additional bits is set, and the source is 0.
        EXPECT_EQ(c.mTargetFlags, 0x800800);
        EXPECT_EQ(c.mEquipmentSource, 0);
        EXPECT_EQ(c.GetDefaultOrderLevel(), -1);

        // Each row gets a unit of its own, with ids from 10 to 13, so no state passes from one
        // command to the next.
        EPerson* p = Unit(0, id++);
        EXPECT_TRUE(c.IsAvailableFor(p));
        EXPECT_TRUE(c.CheckTarget(p, p, 0));
        c.Execute(p, p, 0);
        // The whole queue is compared: the target is the unit itself, so no path or turn may be
        // pushed.
        EXPECT_EQ(GetKitTestNames(p), std::vector<std::string>{"EActionGetEquipment"});
        EXPECT_EQ(GetKitTestLastKind(p), row.taken);
        p->ClearActions();

        p->mEquipment = int32_t(row.taken);
        EXPECT_FALSE(c.IsAvailableFor(p)) << "held already";
        p->mEquipment = 0;
        p->mCarriedPersonId = 77;
        EXPECT_FALSE(c.IsAvailableFor(p)) << "carrying";
        p->mCarriedPersonId = -1;
        p->mInVehicle = 1;
        // Riding does not remove the button, it only makes the target check fail. The two answers
        // differ on purpose and must not be merged into one test.
        EXPECT_TRUE(c.IsAvailableFor(p));
        EXPECT_FALSE(c.CheckTarget(p, p, 0)) << "riding";
        p->mInVehicle = 0;
        // In a ladder's basket or on a helicopter's rope the vehicle is the ride link.
        p->mTransportVehicleId = ladder->mID;
        EXPECT_FALSE(c.CheckTarget(p, p, 0)) << "in the basket";
        // No vehicle in this test has the id 999. The link must therefore be looked up, since
        // merely comparing it with -1 would refuse the unit here.
        p->mTransportVehicleId = 999;
        EXPECT_TRUE(c.CheckTarget(p, p, 0)) << "a vehicle that is gone holds nobody";
        p->mTransportVehicleId = -1;

        // The unit's equipment value is 0 at this point, so the hose pointer alone decides. It is
        // cleared again before the local hose is destroyed at the end of the pass.
        EFireHose hose(-1);
        p->mHose = &hose;
        EXPECT_EQ(c.IsAvailableFor(p), row.hoseAllowed) << "dragging a hose";
        p->mHose = nullptr;
    }
    // Index 3 is the redirect sign, so this line depends on the order of the table.
    EXPECT_STREQ(rows[3].command->mText.GetText(), "GetRedirectSign");
}

TEST_F(GetKitTest, GlovesNeedTheUnitItselfAndNoPointedObject) {
    ECommandGetGloves gloves;
    EXPECT_EQ(gloves.mTargetFlags, 0x800800);
    EXPECT_EQ(std::u16string(gloves.mIconName.GetText()), u"gloves");
    EPerson* p = Unit(0);
    EPerson* other = Unit(0, 11, 100.0f);
    EXPECT_TRUE(gloves.CheckTarget(p, p, 0));
    EXPECT_FALSE(gloves.CheckTarget(p, other, 0));
    // The ground is refused here, unlike for the flash grenade, although both are taken from the
    // unit's own kit.
    EXPECT_FALSE(gloves.CheckTarget(p, nullptr, 0));
    SetCommandBarPointedObjectQuery([] { return true; });
    EXPECT_FALSE(gloves.CheckTarget(p, p, 0)) << "the pointer rests on an object";
    SetCommandBarPointedObjectQuery(nullptr);
    // 0x200000 is the value of the gloves, the same number that the last test finds as the kind of
    // the take.
    p->mEquipment = 0x200000;
    EXPECT_FALSE(gloves.IsAvailableFor(p));
}

TEST_F(GetKitTest, AFirefighterHandsTheHoseBackBeforeTakingTheGloves) {
    ECommandGetGloves gloves;
    EPerson* p = Unit(256);
    EObject* hydrant = Thing(60, -200.0f, 100.0f);
    EFireHose hose(-1);
    hose.SetStartObject(p);
    hose.SetEndObject(hydrant);
    p->mHose = &hose;
    ASSERT_TRUE(gloves.CheckTarget(p, p, 0)) << "the hose is not tested for the gloves";
    gloves.Execute(p, p, 0);
    // Two actions deal with the hose and the third takes the gloves. There is just one take in the
    // queue, whereas the axe's sequence has a further one between using the hose and walking to
    // the source.
    EXPECT_EQ(GetKitTestNames(p), (std::vector<std::string>{"EActionMoveWithHose", "EActionUseEquipment",
                                                            "EActionGetEquipment"}));
    EXPECT_EQ(GetKitTestLastKind(p), 0x200000u);
    // The hose is local to the test, so neither the queue nor the unit may refer to it after this
    // point.
    p->ClearActions();
    p->mHose = nullptr;
}

} // namespace
