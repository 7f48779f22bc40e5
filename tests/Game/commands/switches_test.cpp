// The self-targeted switches: their settings, the light mast's two states on one button,
// the searchlights taking effect at once and refused to a helicopter on the ground, and
// the water switches' interrupting pushes.

#include "Game/commands/ECommandSwitches.h"
#include "Game/objects/EActionList.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <memory>

namespace {

using equipmenttest::EquipmentTest;

// Fixture for commands a vehicle gives to itself: caller and target are the same vehicle in each
// accepted check. Executing pushes an action or, for the searchlights, changes the state directly.
// The actions are not run, so the tests set the resulting state in the vehicle's kind by hand
// before they ask for the opposite switch.
class SwitchesTest : public EquipmentTest {
protected:
    static std::vector<std::string> SwitchesTestNames(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // A vehicle of the code with a searchlight (a special light) besides its beacon.
    EVehicle* LitVehicle(int code, int32_t id, float x) {
        EPrototypeVehicle* p = VProto(0);
        // Without a light of this type on the prototype, switching the special lights would have
        // nothing to act on, and AreSpecialLightsOn could not become true.
        p->AddLight(nullptr)->mLightType = ELightDefinition::kSpecialLight;
        EVehicle* v = AddVehicle(p, id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        // The prototype is made with code 0 and the wanted code set on the finished vehicle; the
        // bounding box is then reset before the vehicle is placed, as the ground test reads it.
        v->SetVehicleType(code);
        v->ResetBoundingBox();
        Place(v, x);
        return v;
    }
};

// Checks the settings as a table. The order of the rows counts, because the icon checks after the
// loop pick rows 0, 2 and 3 by index.
TEST_F(SwitchesTest, EverySwitchHasItsSettings) {
    struct Row {
        std::unique_ptr<ECommand> command;
        const char* name;
        int marker, group;
        bool groupDefault;
        int priority, level;
        bool buttonOnly;
        const char* cursor;
    };
    Row rows[] = {
        {std::make_unique<ECommandLightOn>(), "LightOn", 10, 6, true, 50, -1, true, "lighton"},
        {std::make_unique<ECommandLightOff>(), "LightOff", 11, 6, false, 50, -1, true, "lightoff"},
        {std::make_unique<ECommandSearchLightOn>(), "SearchLightOn", 10, 10, true, 200, 2, false, "lighton"},
        {std::make_unique<ECommandSearchLightOff>(), "SearchLightOff", 11, 10, false, 200, 2, false,
         "lightoff"},
        {std::make_unique<ECommandWaterOn>(), "WaterOn", 14, 7, true, 200, 2, false, "WaterOn"},
        {std::make_unique<ECommandWaterOff>(), "WaterOff", 15, 7, false, 200, 2, false, "WaterOff"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ECommand& c = *row.command;
        EXPECT_EQ(c.mTargetTypes, 8);
        // Compared as unsigned, since the value is the top bit alone and would be negative as a
        // signed number.
        EXPECT_EQ(uint32_t(c.mTargetFlags), 0x80000000u);
        EXPECT_EQ(c.mMarkerSymbol, row.marker);
        EXPECT_EQ(c.mGroup, row.group);
        EXPECT_EQ(c.mGroupDefault, row.groupDefault);
        EXPECT_EQ(c.mPriority, row.priority);
        EXPECT_EQ(c.GetDefaultOrderLevel(), row.level);
        EXPECT_EQ(c.IsButtonOnly(), row.buttonOnly);
        const std::string cursor = c.mCursorFile.ToNarrow().GetText();
        // Where the cursor's file cannot be found the command carries a substitute with "missing"
        // in its path, and that is accepted too, so the test does not depend on installed game
        // data.
        EXPECT_TRUE(cursor.find(std::string("cur_") + row.cursor) != std::string::npos ||
                    cursor.find("missing") != std::string::npos)
            << cursor;
    }
    // The comparison minds upper and lower case: the searchlights use the small-letter icon names,
    // while the light mast's command has its own name as icon.
    EXPECT_EQ(std::u16string(rows[2].command->mIconName.GetText()), u"lighton");
    EXPECT_EQ(std::u16string(rows[3].command->mIconName.GetText()), u"lightoff");
    EXPECT_EQ(std::u16string(rows[0].command->mIconName.GetText()), u"LightOn");
}

// Of the two switches exactly one is shown for a mast, depending on mLightsOn. For another vehicle
// the pair is not symmetrical: switching on is shown, switching off is not.
TEST_F(SwitchesTest, TheLightMastAlternatesOnOneButton) {
    ECommandLightOn on;
    ECommandLightOff off;
    EVehicle* mast = Truck(EVehicleKindRW::kTypeCode);
    EVehicle* other = Truck(0, 41, 500.0f);
    EXPECT_TRUE(on.CheckGroupVisibility(mast));
    EXPECT_FALSE(off.CheckGroupVisibility(mast));
    EXPECT_TRUE(on.CheckGroupVisibility(other)) << "false for other vehicles: always offered";
    EXPECT_TRUE(on.CheckTarget(mast, mast, 0));
    EXPECT_FALSE(on.CheckTarget(mast, other, 0)) << "only the unit itself";
    on.Execute(mast, mast, 0);
    EXPECT_EQ(SwitchesTestNames(mast), std::vector<std::string>{"EActionLightOn"});

    // The pushed action has not run, so the mast still counts as dark; setting the flag stands for
    // its result and must turn all four answers round.
    static_cast<EVehicleKindRW*>(mast->GetKind())->mLightsOn = true;
    EXPECT_FALSE(on.CheckGroupVisibility(mast));
    EXPECT_TRUE(off.CheckGroupVisibility(mast));
    EXPECT_FALSE(on.CheckTarget(mast, mast, 0));
    EXPECT_TRUE(off.CheckTarget(mast, mast, 0));
    EXPECT_FALSE(off.CheckGroupVisibility(other));
}

// Being shown and being usable are two questions: on the ground the button is visible but refuses,
// and in the air it works.
TEST_F(SwitchesTest, SearchlightsSwitchAtOnceButNotForAHelicopterOnTheGround) {
    ECommandSearchLightOn on;
    ECommandSearchLightOff off;
    EVehicle* heli = LitVehicle(16, 40, 50.0f);
    ASSERT_TRUE(heli->IsOnGround());
    EXPECT_TRUE(on.CheckGroupVisibility(heli));
    EXPECT_FALSE(on.IsAvailableFor(heli)) << "standing on the ground";
    EXPECT_FALSE(on.CheckTarget(heli, heli, 0));
    // Lifts just the lower edge of the bounding box, which is enough for IsOnGround to say no; the
    // helicopter itself is not moved.
    heli->mBoxMin.z += 1000.0f;
    ASSERT_FALSE(heli->IsOnGround());
    EXPECT_TRUE(on.IsAvailableFor(heli));
    ASSERT_TRUE(on.CheckTarget(heli, heli, 0));
    // The wait is a witness: a pushed action would stand beside it or replace it, and a switch
    // that had to queue would leave the lights dark.
    heli->PushActionWait(kPushAppend, 10.0f);
    on.Execute(heli, heli, 0);
    EXPECT_TRUE(heli->AreSpecialLightsOn()) << "at once, while it waits";
    EXPECT_EQ(SwitchesTestNames(heli), std::vector<std::string>{"EActionWait"}) << "no action pushed";
    EXPECT_FALSE(on.CheckGroupVisibility(heli));
    EXPECT_TRUE(off.CheckGroupVisibility(heli));
    ASSERT_TRUE(off.CheckTarget(heli, heli, 0));
    off.Execute(heli, heli, 0);
    EXPECT_FALSE(heli->AreSpecialLightsOn());

    EVehicle* car = LitVehicle(0, 41, 500.0f);
    // The car has the same kind of light and it is burning, so the refusal can come from the
    // vehicle's type alone.
    car->SetSpecialLights(true);
    ASSERT_TRUE(car->AreSpecialLightsOn());
    EXPECT_FALSE(off.CheckGroupVisibility(car)) << "helicopter lights only";
}

TEST_F(SwitchesTest, TheWaterSwitchesPushInterrupting) {
    ECommandWaterOn on;
    ECommandWaterOff off;
    EVehicle* waw = Truck(18);
    // Gives the order something to interrupt; on an idle vehicle an appended push would look just
    // the same.
    waw->PushActionWait(kPushAppend, 10.0f);
    EXPECT_TRUE(on.CheckGroupVisibility(waw));
    ASSERT_TRUE(on.CheckTarget(waw, waw, 0));
    EXPECT_FALSE(off.CheckTarget(waw, waw, 0));
    on.Execute(waw, waw, 0);
    EXPECT_EQ(SwitchesTestNames(waw), std::vector<std::string>{"EActionWaterOn"}) << "the wait was cleared";

    // Stands for the finished action, as with the mast. From here on the switch for turning off is
    // the one offered.
    static_cast<EVehicleKindWaW*>(waw->GetKind())->mWaterOn = true;
    EXPECT_FALSE(on.CheckGroupVisibility(waw));
    EXPECT_TRUE(off.CheckGroupVisibility(waw));
    ASSERT_TRUE(off.CheckTarget(waw, waw, 0));
    off.Execute(waw, waw, 0);
    // WaterOn was still in the list, so its absence shows that the second switch interrupts as
    // well.
    EXPECT_EQ(SwitchesTestNames(waw), std::vector<std::string>{"EActionWaterOff"});
}

} // namespace
