/*
 * Drives ScriptedCommand as the owner of one ECommand: constructing the wrapper creates and
 * registers the command, and leaving the wrapper's scope removes it again. The fixture's
 * CommandWorld supplies the command manager that lookups go through and the icons and images that
 * names resolve to. Calls are made on the wrapper, but results are mostly read from the ECommand
 * behind it, so each wrapper has to outlive the use of its GetCommand pointer.
 */
#include "../commands/commandtestutil.h"

#include "Game/facade/ScriptedCommand.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace commandtest;

class ScriptedCommandTest : public ::testing::Test {
protected:
    CommandWorld world;
};

TEST_F(ScriptedCommandTest, AScriptedCommandIsAPlainRegisteredCommandNamedAndTextedByTheScript) {
    ECommand* made = nullptr;
    {
        ScriptedCommand scripted(12345, "MyCmd");
        made = scripted.GetCommand();
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->mName.GetText(), "MyCmd");
        EXPECT_STREQ(made->mText.GetText(), "MyCmd");
        EXPECT_TRUE(made->mIconName.IsEmpty());
        EXPECT_TRUE(made->mRegistered);
        // The name was given as MyCmd and is found as mycmd, so the manager's lookup ignores case.
        EXPECT_EQ(world.Manager()->FindCommand("mycmd"), made);
        EXPECT_EQ(made->mTargetTypes, -1) << "the command's own start-up ran";
        EXPECT_FALSE(made->CheckTarget(nullptr, nullptr, 0)) << "accepts no target";
    }
    EXPECT_EQ(world.Manager()->FindCommand("MyCmd"), nullptr) << "the wrapper deletes its command";
}

TEST_F(ScriptedCommandTest, EachSetterWritesItsField) {
    ScriptedCommand s(0, "Setters");
    ECommand* c = s.GetCommand();
    // Pairs a setter with a predicate on the command's field. The predicate must fail before the
    // call and hold after it, so a new row needs a value other than the field's starting one:
    // SetShowText(false) proves something only because mShowText starts true.
    struct Case {
        const char* label;
        std::function<void()> set;
        std::function<bool()> check;
    };
    const std::vector<Case> cases = {
        {"text", [&] { s.SetText("txt_key"); }, [&] { return c->mText == "txt_key"; }},
        {"show text", [&] { s.SetShowText(false); }, [&] { return !c->mShowText; }},
        {"target types", [&] { s.SetTargetTypes(6); }, [&] { return c->mTargetTypes == 6; }},
        {"alt click", [&] { s.SetAltClickPreferred(true); }, [&] { return c->mAltClickPreferred; }},
        {"group", [&] { s.SetGroup(100); }, [&] { return c->mGroup == 100; }},
        {"group default", [&] { s.SetGroupDefault(true); }, [&] { return c->mGroupDefault; }},
        {"target flags", [&] { s.SetTargetFlags(0x44); },
         [&] { return c->mTargetFlags == 0x44 && s.GetTargetFlags() == 0x44; }},
        {"target flags 2", [&] { s.SetTargetFlags2(0x5); },
         [&] { return c->mTargetFlags2 == 0x5 && s.GetTargetFlags2() == 0x5; }},
        {"show markers", [&] { s.SetShowMarkers(false); }, [&] { return !c->mShowMarkers; }},
        {"stays armed", [&] { s.SetStaysArmed(true); }, [&] { return c->mStaysArmed; }},
        {"equipment source", [&] { s.SetEquipmentSource(0x4000); },
         [&] { return c->mEquipmentSource == 0x4000; }},
        {"priority", [&] { s.SetPriority(-7); }, [&] { return c->mPriority == -7; }},
        {"pick on own unit", [&] { s.SetPickOnOwnUnit(true); }, [&] { return c->mPickOnOwnUnit; }},
    };
    // The rows share one command, so a setter that also wrote a later row's value would trip that
    // row's first check.
    for (const Case& k : cases) {
        EXPECT_FALSE(k.check()) << k.label << " already had the value";
        k.set();
        EXPECT_TRUE(k.check()) << k.label;
    }
}

TEST_F(ScriptedCommandTest, IconAndCursorGoThroughTheCommandsOwnResolution) {
    world.AddIcon("mine");
    world.AddImage("base/gui/Icons/Cursor/cur_mine.dds");
    ScriptedCommand s(0, "WithPictures");
    s.SetIcon("mine");
    s.SetCursor("mine");
    ECommand* c = s.GetCommand();
    EXPECT_EQ(Narrow(c->mIconName), "mine");
    EXPECT_EQ(Narrow(c->mIconFiles[ECommand::kIconNormal]), "base:/gui/Icons/Commands/btn_action-mine.dds");
    EXPECT_EQ(Narrow(c->mCursorFile), "base:/gui/Icons/Cursor/cur_mine.dds");
    EXPECT_EQ(world.Bitmaps()->GetBitmapCount(), 4);
}

TEST_F(ScriptedCommandTest, AddingThenRemovingTheSameBitsRestoresTheFlags) {
    ScriptedCommand s(0, "Flags");
    struct Case {
        int before, bits;
    };
    // In each row the added bits are clear in the starting value, which is what lets removal
    // restore it: 0x3 plus 0x4 is 0x7, and taking 0x4 off leaves 0x3. The fourth row uses the sign
    // bit.
    const Case cases[] = {{0, 0x10}, {0x3, 0x4}, {0x7F, 0x100}, {0, int(0x80000000u)}, {0x0F0F, 0x3000}};
    for (const Case& k : cases) {
        s.SetTargetFlags(k.before);
        s.AddTargetFlags(k.bits);
        EXPECT_EQ(s.GetTargetFlags(), k.before | k.bits);
        s.RemoveTargetFlags(k.bits);
        EXPECT_EQ(s.GetTargetFlags(), k.before);
        s.SetTargetFlags2(k.before);
        s.AddTargetFlags2(k.bits);
        s.RemoveTargetFlags2(k.bits);
        EXPECT_EQ(s.GetTargetFlags2(), k.before);
    }
    // Removing bits that were set before takes them off.
    s.SetTargetFlags(0x6);
    s.RemoveTargetFlags(0x2);
    EXPECT_EQ(s.GetTargetFlags(), 0x4);
}

TEST_F(ScriptedCommandTest, AScriptedMoveToStandsInForTheBuiltInUntilItGoes) {
    // The built-in commands must exist first, or there would be nothing for the scripted one to
    // replace.
    world.Manager()->CreateCommands();
    ECommand* builtIn = world.Manager()->FindCommand("MoveTo");
    ASSERT_NE(builtIn, nullptr);
    {
        ScriptedCommand scripted(0, "moveto");
        EXPECT_EQ(world.Manager()->FindCommand("MoveTo"), scripted.GetCommand());
        EXPECT_EQ(world.Manager()->mMoveTo, builtIn) << "the click handling keeps the built-in";
        EXPECT_EQ(world.Manager()->GetCommandCount(), 113);
    }
    // The same pointer comes back, so the manager keeps the replaced command alive while the
    // scripted one answers to its name.
    EXPECT_EQ(world.Manager()->FindCommand("MoveTo"), builtIn);
    EXPECT_EQ(world.Manager()->GetReplacedCount(), 0);
}

} // namespace
