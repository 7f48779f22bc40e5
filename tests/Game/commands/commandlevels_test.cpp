// The automatic priority and the target-blind orders of the commands that have no class
// of their own: the command bar arms by them.

#include "Game/objects/ECommand.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLevels, TheLevelGoesByTheName) {
    const struct {
        const char* name;
        int level;
        bool buttonOnly;
    } cases[] = {
        {"GetExtinguisher", -1, false}, {"GetShears", -1, false}, {"GoHomeButton", -1, false},
        {"LightOn", -1, true},          {"LightOff", -1, true},   {"Redirect", -1, true},
        {"MoveTo", 1, false},           {"FlyTo", 1, false},      {"EnterCar", 1, false},
        {"CatchPerson", 1, false},      {"EnterHouse", 3, false}, {"UncatchPerson", 3, false},
        {"DriveAwayPerson", 4, false},  {"Extinguish", 2, false}, {"Heal", 2, false},
        {"moveto", 1, false}, // names ignore case
    };
    for (const auto& c : cases) {
        ECommand command(c.name);
        EXPECT_EQ(command.GetDefaultOrderLevel(), c.level) << c.name;
        EXPECT_EQ(command.IsButtonOnly(), c.buttonOnly) << c.name;
    }
}

} // namespace
