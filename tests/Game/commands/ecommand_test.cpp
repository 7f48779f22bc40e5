/*
 * Builds commands against a temporary media folder and checks the state they end up with:
 * defaults, ids, registration, icon and cursor files, and the guarded public operations. Each test
 * gets its own CommandWorld, so files, console lines, log and bitmap counts start afresh. The icon
 * tests put image files in place first, then set an icon, then compare names, textures, bitmap
 * counts and messages. The constructor itself already looks for icons under the command's name and
 * reports missing ones, so tests clear the console after building a command when they compare its
 * lines exactly.
 */
#include "commandtestutil.h"

#include "platform/engine/vmath.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace commandtest;

// Prefix of the names a command stores, with the device in front. The tests create the same files
// under "base/gui/..." relative to the world's folder.
const std::string kIcons = "base:/gui/Icons/Commands/btn_action-";
// Stored in place of a name whose file does not exist. The world creates no such file, and a slot
// with this name counts as not loaded.
const std::string kMissingIcon = "base:/gui/Icons/Commands/missing.dds";

// Keeps the slot order of the command: disabled, normal, over, down. Expected lists have to be
// written in that order, which is not the order in which AddIcon creates the files.
std::vector<std::string> IconNames(const ECommand& c) {
    std::vector<std::string> out;
    for (const BLWString& n : c.mIconFiles) out.push_back(Narrow(n));
    return out;
}

// Counts slots that hold an image, whatever their names say: a slot can keep its image after its
// name has turned into the missing one.
int LoadedSlots(const ECommand& c) {
    int n = 0;
    for (Bitmap* b : c.mIconTextures) n += b ? 1 : 0;
    return n;
}

class CommandTest : public ::testing::Test {
protected:
    CommandWorld world;
};

// "Probe" is a name without a level of its own, so it shows the fallback of 2. That automatic
// level is separate from mPriority, which starts at 0.
TEST_F(CommandTest, AFreshCommandHasTheTabledDefaults) {
    ECommand c("Probe");
    EXPECT_TRUE(c.mRegistered);
    EXPECT_EQ(c.mMarkerSymbol, -1);
    EXPECT_TRUE(c.mText.IsEmpty());
    EXPECT_TRUE(c.mShowText);
    EXPECT_EQ(c.mTargetTypes, -1);
    EXPECT_FALSE(c.mAltClickPreferred);
    EXPECT_EQ(c.mGroup, 0);
    EXPECT_FALSE(c.mGroupDefault);
    EXPECT_EQ(c.mTargetFlags, 0);
    EXPECT_EQ(c.mTargetFlags2, 0);
    EXPECT_TRUE(c.mShowMarkers);
    EXPECT_FALSE(c.mStaysArmed);
    EXPECT_EQ(c.mEquipmentSource, 0);
    EXPECT_EQ(c.mPriority, 0);
    EXPECT_FALSE(c.mPickOnOwnUnit);
    EXPECT_STREQ(c.mName.GetText(), "Probe");
    EXPECT_EQ(Narrow(c.mIconName), "Probe") << "the name is the icon base name";
    EXPECT_TRUE(c.mCheckTargetEnabled);
    EXPECT_TRUE(c.mExecuteEnabled);
    EXPECT_TRUE(c.mExecuteAtPointEnabled);
    EXPECT_TRUE(c.mGroupVisibilityEnabled);
    EXPECT_EQ(c.GetDefaultOrderLevel(), 2);
    EXPECT_FALSE(c.IsButtonOnly());
}

// The tests compare differences and not fixed ids, because only a start above 0 is relied on. If
// the first command got 5, the others would have to get 6 and 7.
TEST_F(CommandTest, IdsFollowTheCreationOrderAlsoForASecondCommandOfAName) {
    ECommand a("Alpha");
    ECommand b("Beta");
    ECommand again("alpha");
    EXPECT_GT(a.mId, 0);
    EXPECT_EQ(b.mId, a.mId + 1);
    EXPECT_EQ(again.mId, a.mId + 2) << "the same name does not give the same id";
}

// The inner block ends before a new manager is made, so both the constructor and the destructor of
// the command run without one. The new manager must not know the name, and the world deletes it at
// the end of the test.
TEST_F(CommandTest, WithoutAManagerACommandIsNotRegisteredAndLeavesNothingBehind) {
    ECommandManager::DestroyInstance();
    {
        ECommand c("Loose");
        EXPECT_FALSE(c.mRegistered);
    }
    ECommandManager* manager = ECommandManager::CreateInstance();
    EXPECT_EQ(manager->FindCommand("Loose"), nullptr);
}

// Which image files exist decides the four names and how many images are loaded.
struct IconCase {
    // Names the row in the trace of a failed expectation.
    const char* label;
    const char16_t* name;
    std::vector<std::string> files; // below the world's folder
    std::vector<std::string> names; // expected, disabled / normal / over / down
    // Number of filled slots, and also how many bitmaps the manager must have made for this row.
    int loaded;
    std::vector<std::string> lines; // expected console lines
};

// A missing file costs its own slot and one message but leaves the others alone: with just the
// normal image there is 1 texture and 3 lines. In the mount row the files lie in the stock folder,
// yet the stored names keep "base:", since the lookup goes through the device.
TEST_F(CommandTest, IconNamesImagesAndMessagesFollowTheFilesThatExist) {
    const std::string c = "base/gui/Icons/Commands/btn_action-";
    const std::vector<IconCase> cases = {
        {"all four",
         u"ic1",
         {c + "ic1.dds", c + "ic1_disabled.dds", c + "ic1_over.dds", c + "ic1_down.dds"},
         {kIcons + "ic1_disabled.dds", kIcons + "ic1.dds", kIcons + "ic1_over.dds", kIcons + "ic1_down.dds"},
         4,
         {}},
        {"only the normal image",
         u"ic2",
         {c + "ic2.dds"},
         {kMissingIcon, kIcons + "ic2.dds", kMissingIcon, kMissingIcon},
         1,
         {"command icon " + kIcons + "ic2_disabled.dds not found",
          "command icon " + kIcons + "ic2_over.dds not found",
          "command icon " + kIcons + "ic2_down.dds not found"}},
        {"found through the device's mount",
         u"ic3",
         {"stock/gui/Icons/Commands/btn_action-ic3.dds",
          "stock/gui/Icons/Commands/btn_action-ic3_disabled.dds",
          "stock/gui/Icons/Commands/btn_action-ic3_over.dds",
          "stock/gui/Icons/Commands/btn_action-ic3_down.dds"},
         {kIcons + "ic3_disabled.dds", kIcons + "ic3.dds", kIcons + "ic3_over.dds", kIcons + "ic3_down.dds"},
         4,
         {}},
    };
    // Has to come before the loop, or the last row's files in the stock folder would not be found
    // under "base:".
    BLFileSystem::AddMount(u"base", u"stock");
    for (const IconCase& k : cases) {
        SCOPED_TRACE(k.label);
        for (const std::string& f : k.files) world.AddImage(f);
        // Built before the console is cleared and the bitmap count is taken, so what the
        // constructor does for "Probe" counts towards neither.
        ECommand command("Probe");
        GetConsole()->Clear();
        // The manager's count runs on from row to row, so each row compares the difference: 4,
        // then 1, then 4.
        const int made = world.Bitmaps()->GetMadeCount();
        command.SetIcon(BLWString(k.name));
        EXPECT_EQ(IconNames(command), k.names);
        EXPECT_EQ(LoadedSlots(command), k.loaded);
        EXPECT_EQ(world.Bitmaps()->GetMadeCount() - made, k.loaded) << "loaded through the bitmap manager";
        EXPECT_EQ(ConsoleLines(), k.lines);
    }
}

// With no image under the new base name the old names are kept and looked up again. In a new
// command those are empty, which gives the messages their double space, and each then becomes the
// missing name.
TEST_F(CommandTest, ANameWithoutImagesGivesFourLinesAndFourMissingNames) {
    GetConsole()->Clear();
    ECommand command("NoPictures");
    EXPECT_EQ(IconNames(command), std::vector<std::string>(4, kMissingIcon));
    EXPECT_EQ(LoadedSlots(command), 0);
    const std::vector<std::string> lines = ConsoleLines();
    // Stops here if there are fewer than four lines, since the range built next would run past the
    // end of the vector.
    ASSERT_GE(lines.size(), 4u);
    // A new command has no names yet to report.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              std::vector<std::string>(4, "command icon  not found"));
    const std::vector<std::string> log = world.LogLines();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "command icon  not found") << "printed and logged";
}

// The counts follow from the steps. "first" makes 4 bitmaps. "second" makes 4 more and releases 4.
// "third" reloads the three files still present, which brings the totals to 11 made and 7
// released, with 4 alive. The destructor releases those, so both totals end at 11.
TEST_F(CommandTest, NewImagesReplaceTheOldOnesAndAMissingOneKeepsItsSlot) {
    world.AddIcon("first");
    world.AddIcon("second");
    BitmapManager* bitmaps = world.Bitmaps();
    {
        ECommand command("Probe");
        command.SetIcon(u"first");
        EXPECT_EQ(bitmaps->GetBitmapCount(), 4);

        command.SetIcon(u"second");
        EXPECT_EQ(bitmaps->GetBitmapCount(), 4) << "each old image is given back for the new one";
        EXPECT_EQ(bitmaps->GetReleasedCount(), 4);
        EXPECT_EQ(Narrow(command.mIconFiles[ECommand::kIconNormal]), kIcons + "second.dds");

        // No images of that base name: the names stay, their files are loaded again,
        // and a file that went missing meanwhile keeps its slot's image.
        world.RemoveFile("base/gui/Icons/Commands/btn_action-second_over.dds");
        // Remembered before the call, to show afterwards that the slot still holds the very same
        // bitmap and not a reloaded one.
        Bitmap* over = command.mIconTextures[ECommand::kIconOver];
        GetConsole()->Clear();
        // The base name changes to "third" although the file names still point at "second", so
        // mIconName does not tell which images are shown.
        command.SetIcon(u"third");
        EXPECT_EQ(Narrow(command.mIconName), "third");
        EXPECT_EQ(IconNames(command),
                  (std::vector<std::string>{kIcons + "second_disabled.dds", kIcons + "second.dds",
                                            kMissingIcon, kIcons + "second_down.dds"}));
        EXPECT_EQ(command.mIconTextures[ECommand::kIconOver], over) << "the slot is not reloaded";
        EXPECT_EQ(bitmaps->GetReleasedCount(), 7);
        EXPECT_EQ(bitmaps->GetBitmapCount(), 4);
        EXPECT_EQ(ConsoleLines(),
                  (std::vector<std::string>{"command icon " + kIcons + "second_over.dds not found"}));
    }
    // Checked outside the block, after the command is gone. This includes the image in the over
    // slot, which was kept although its name had become the missing one.
    EXPECT_EQ(bitmaps->GetBitmapCount(), 0) << "the destructor gives every image back";
    EXPECT_EQ(bitmaps->GetMadeCount(), bitmaps->GetReleasedCount());
}

// The two-argument form joins folder, base name and suffix without the btn_action- prefix. The
// down image is left out on purpose: its slot gets the missing name and the message names the path
// that was tried.
TEST_F(CommandTest, TheFolderFormBuildsItsFourNamesInSlotOrder) {
    world.AddImage("base/gui/Skin/axe.dds");
    world.AddImage("base/gui/Skin/axe_disabled.dds");
    world.AddImage("base/gui/Skin/axe_over.dds");
    ECommand command("GetAxe");
    GetConsole()->Clear();
    command.SetIcon(u"base:/gui/Skin/", u"axe");
    EXPECT_EQ(IconNames(command),
              (std::vector<std::string>{"base:/gui/Skin/axe_disabled.dds", "base:/gui/Skin/axe.dds",
                                        "base:/gui/Skin/axe_over.dds", kMissingIcon}));
    EXPECT_EQ(LoadedSlots(command), 3);
    EXPECT_EQ(ConsoleLines(),
              (std::vector<std::string>{"command icon base:/gui/Skin/axe_down.dds not found"}));
}

// One file exists per row, so each row reaches one step of the search. The message in the last row
// names the plain file, which is the last one tried, and not the cur_ file.
TEST_F(CommandTest, TheCursorIsTheCurFileElseThePlainFileElseTheMissingOne) {
    struct Case {
        const char* name;
        const char* file; // below base/gui/Icons/Cursor/, or null
        const char* cursor;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"cu1", "cur_cu1.dds", "base:/gui/Icons/Cursor/cur_cu1.dds", {}},
        {"cu2", "cu2.dds", "base:/gui/Icons/Cursor/cu2.dds", {}},
        {"cu3",
         nullptr,
         "base:/gui/Icons/Cursor/missing.dds",
         {"cursor base:/gui/Icons/Cursor/cu3.dds not found"}},
    };
    // One command serves all rows, so each SetCursor also has to replace the result of the row
    // before it, including with the missing cursor.
    ECommand command("Probe");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.file) world.AddImage(std::string("base/gui/Icons/Cursor/") + k.file);
        GetConsole()->Clear();
        command.SetCursor(BLWString(k.name));
        EXPECT_EQ(Narrow(command.mCursorFile), k.cursor);
        EXPECT_EQ(ConsoleLines(), k.lines);
    }
    // Clearing the console leaves the log file alone, so its last line is the one from the final
    // row.
    const std::vector<std::string> log = world.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "cursor base:/gui/Icons/Cursor/cu3.dds not found") << "printed and logged";
}

// Records whether its own operations are reached and would accept everything.
class EagerCommand : public ECommand {
public:
    explicit EagerCommand(const char* name) : ECommand(name) {}
    int calls = 0;

protected:
    // The increment makes the comparison true, so one expression both counts the call and accepts.
    bool AcceptsTarget(GameObject&, EActorRef&, int) override { return ++calls > 0; }
    void OnExecute(GameObject&, EActorRef&, int) override { ++calls; }
    void OnExecuteAtPoint(GameObject&, float, float, float) override { ++calls; }
    bool IsGroupVisible(GameObject&) override { return ++calls > 0; }
    bool IsAvailable(GameObject&) override { return ++calls > 0; }
};

// The unit is null in each call, and that alone has to stop them. The four enabled switches are on
// by default, and the command would accept everything if it were asked.
TEST_F(CommandTest, UntilUnitsCanBeWrappedThePublicOperationsRefuseAndDoNothing) {
    EagerCommand command("Eager");
    // Without the ground bit, the null target could be the reason for the refusal and the test
    // would not show that the unit is.
    command.mTargetTypes = 1; // orders on the ground allowed
    EXPECT_FALSE(command.CheckTarget(nullptr, nullptr, 0));
    EXPECT_FALSE(command.CheckTargetForCursor(nullptr, nullptr, 0));
    command.Execute(nullptr, nullptr, 0);
    command.ExecuteAtPoint(nullptr, VisVector_cl(1, 2, 3));
    EXPECT_FALSE(command.CheckGroupVisibility(nullptr));
    EXPECT_FALSE(command.IsAvailableFor(nullptr));
    EXPECT_EQ(command.calls, 0) << "no own operation runs on an unwrapped unit";
}

} // namespace
