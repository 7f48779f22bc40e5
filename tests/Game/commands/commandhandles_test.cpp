// What a command's own operations receive: the unit wrapped as a valid game-object handle
// for the one call and the target as a plain handle (empty without a target); a unit the
// scene no longer holds is refused.

#include "commandtestutil.h"

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "platform/engine/vmath.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Notes each call of its own operations with what it was handed.
class CommandHandlesProbe : public ECommand {
public:
    explicit CommandHandlesProbe(const char* name) : ECommand(name) {}
    std::vector<std::string> calls;
    // Given back by all three yes/no operations, after the call is noted, so one flag shows
    // whether a caller passes the answer on.
    bool answer = true;

protected:
    // An invalid unit handle adds "!" after the id, so an expected line without it also proves the
    // handle valid. A null target pointer means the operation has no target parameter. That
    // differs from an empty handle, which is printed as "target 0 type 1".
    std::string Describe(const char* what, GameObject& unit, EActorRef* target) {
        std::string s =
            std::string(what) + " unit " + std::to_string(unit.GetID()) + (unit.IsValid() ? "" : "!");
        if (target)
            s += " target " + std::to_string(target->GetID()) + " type " + std::to_string(target->GetType());
        return s;
    }
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int part) override {
        calls.push_back(Describe("accepts", unit, &target) + " part " + std::to_string(part));
        return answer;
    }
    void OnExecute(GameObject& unit, EActorRef& target, int part) override {
        calls.push_back(Describe("execute", unit, &target) + " part " + std::to_string(part));
    }
    void OnExecuteAtPoint(GameObject& unit, float x, float y, float z) override {
        // The coordinates are cut to whole numbers so that the text can be compared exactly.
        calls.push_back(Describe("point", unit, nullptr) + " at " + std::to_string(int(x)) + "," +
                        std::to_string(int(y)) + "," + std::to_string(int(z)));
    }
    bool IsGroupVisible(GameObject& unit) override {
        calls.push_back(Describe("visible", unit, nullptr));
        return answer;
    }
    bool IsAvailable(GameObject& unit) override {
        calls.push_back(Describe("available", unit, nullptr));
        return answer;
    }
};

class CommandHandlesTest : public ::testing::Test {
protected:
    EGenericObject* Filed(uint32_t type, int32_t id) {
        auto* o = new EGenericObject(type);
        // The id is set before the object is added, since the tests look for these very ids in the
        // handles.
        o->mID = id;
        EXPECT_EQ(scene->AddActor(o, false), o);
        return o;
    }
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
};

TEST_F(CommandHandlesTest, OwnOperationsGetAValidUnitAndTheTargetAsAPlainHandle) {
    CommandHandlesProbe command("Probe");
    // Minus one sets every bit, so the common type test lets through the house as well as the
    // missing target, and the calls reach the command's own operations.
    command.mTargetTypes = -1;
    EGenericObject* unit = Filed(kActorObject, 10);
    EGenericObject* house = Filed(kActorHouse, 11);

    EXPECT_TRUE(command.CheckTarget(unit, house, 3));
    // The cursor's check ends in the same AcceptsTarget as the order's check, hence the second
    // "accepts" line.
    EXPECT_TRUE(command.CheckTargetForCursor(unit, nullptr, 0));
    command.Execute(unit, house, 2);
    // Without a target the operation still gets a reference, to a handle with id 0 and type 1, so
    // an override has no null pointer to guard against.
    command.Execute(unit, nullptr, 0);
    command.ExecuteAtPoint(unit, VisVector_cl(100, 200, 300));
    EXPECT_TRUE(command.CheckGroupVisibility(unit));
    EXPECT_TRUE(command.IsAvailableFor(unit));
    EXPECT_EQ(command.calls, (std::vector<std::string>{
                                 "accepts unit 10 target 11 type 4 part 3",
                                 "accepts unit 10 target 0 type 1 part 0",
                                 "execute unit 10 target 11 type 4 part 2",
                                 "execute unit 10 target 0 type 1 part 0",
                                 "point unit 10 at 100,200,300",
                                 "visible unit 10",
                                 "available unit 10",
                             }));
    // The operations still run but now say no, and each of the three callers has to return that
    // answer instead of one of its own.
    command.answer = false;
    EXPECT_FALSE(command.CheckTarget(unit, house, 0));
    EXPECT_FALSE(command.CheckGroupVisibility(unit));
    EXPECT_FALSE(command.IsAvailableFor(unit));
}

TEST_F(CommandHandlesTest, AUnitOrTargetThatLeftTheSceneIsNotHandedOn) {
    CommandHandlesProbe command("Probe");
    EGenericObject* unit = Filed(kActorObject, 20);
    EGenericObject* gone = Filed(kActorObject, 21);
    scene->RemoveActor(gone);
    // A unit that was never filed in the scene.
    EGenericObject stray(kActorObject);
    // Setting an id is not enough: the scene holds no object under 22, so no valid handle can be
    // made for this one.
    stray.mID = 22;
    EXPECT_FALSE(command.CheckTarget(&stray, nullptr, 0));
    command.Execute(&stray, nullptr, 0);
    command.ExecuteAtPoint(&stray, VisVector_cl(0, 0, 0));
    EXPECT_FALSE(command.CheckGroupVisibility(&stray));
    EXPECT_FALSE(command.IsAvailableFor(&stray));
    // The two void calls return nothing to test. The empty list is what shows that they, like the
    // three refusals, stopped before any operation of the command ran.
    EXPECT_TRUE(command.calls.empty());

    // The switches still come first.
    command.mCheckTargetEnabled = false;
    command.mExecuteEnabled = false;
    command.mExecuteAtPointEnabled = false;
    command.mGroupVisibilityEnabled = false;
    // This unit is in the scene, unlike the stray one, so the switches just turned off are what
    // stops these four calls.
    EXPECT_FALSE(command.CheckTarget(unit, unit, 0));
    command.Execute(unit, unit, 0);
    command.ExecuteAtPoint(unit, VisVector_cl(0, 0, 0));
    EXPECT_FALSE(command.CheckGroupVisibility(unit));
    // Has to come before the next check: IsAvailableFor does reach the probe, which would add an
    // "available" line.
    EXPECT_TRUE(command.calls.empty());
    EXPECT_TRUE(command.IsAvailableFor(unit)) << "no switch of its own";
}

} // namespace
