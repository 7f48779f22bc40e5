/*
 * Records game objects to a pair of files, plays them back and compares bytes, positions and
 * action lists. The .rec file holds the objects' states at the start; the .reca file holds, in
 * order of occurrence, the pushed actions and one entry per step. StartRecording, then pushes and
 * RecordStep calls, then StopRecording write the pair; StartReplay restores the states and
 * ReplayStep applies the entries up to the end of the next step. The tests share a scene and a
 * temporary folder mounted as the device "save", and some of them damage files byte by byte before
 * replaying them.
 */
#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/archive.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/run/GameRecording.h"
#include "Game/state/Game.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/bytebuilder.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using scenetest::LastConsoleLine;

class GameRecordingTest : public ::testing::Test {
protected:
    // The action classes are registered first, since a replay finds the class of an action by the
    // name in the file. The folder name carries the process id so that test programs running at
    // the same time keep apart, and the folder is emptied in case an earlier process with the same
    // id left files.
    void SetUp() override {
        RegisterActionClasses();
        folder = fs::temp_directory_path() / ("q4_rec_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The folder was made directly through std::filesystem, so cached path lookups are dropped
        // before the device is used.
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide(folder.string() + "/").c_str()));
    }
    void TearDown() override {
        BLFileSystem::RemoveDevice(u"save");
        fs::remove_all(folder);
    }
    // The identifier is set before AddActor, so that the scene files the object under the number
    // the tests look up later.
    EGenericObject* Object(int32_t id, float x) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        o->mPosition = VisVector_cl(x, 0, 0, 1);
        EXPECT_EQ(scene->AddActor(o, false), o);
        return o;
    }
    std::vector<uint8_t> FileBytes(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
    // Closes the stream before dropping the path cache, so a following StartReplay finds the
    // complete file.
    void WriteFileBytes(const char* name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        os::InvalidatePathCache();
    }
    // Records a wait on object 7 in the first step and a tag in the second, with object 7
    // at x = 100 after the first step and at x = 200 after the second.
    void RecordTwoSteps(GameRecording& recording) {
        // The start at x = 50 differs from both step positions, so a test can tell the restored
        // start state from step 1 or step 2.
        EGenericObject* o = Object(7, 50.0f);
        // In the scene but not in the list given to StartRecording, so it must not appear in the
        // files.
        Object(8, 0.0f);
        ASSERT_TRUE(recording.StartRecording("save:run", *scene, {o}));
        EXPECT_TRUE(o->mRecording);
        ASSERT_NE(o->PushActionWait(0, 2.0f), nullptr);
        o->mPosition = VisVector_cl(100, 0, 0, 1);
        recording.RecordStep();
        ASSERT_NE(o->PushActionTag(0, "door"), nullptr);
        o->mPosition = VisVector_cl(200, 0, 0, 1);
        recording.RecordStep();
        recording.StopRecording();
        EXPECT_FALSE(o->mRecording);
        EXPECT_EQ(o->mRecordingArchive, nullptr);
        EXPECT_EQ(recording.GetStep(), 2);
    }

    fs::path folder;
    scenetest::ScopedScene scene;
};

// "endstep", the step number, then object 7's step: x, 0, 0, the unit rotation, "---".
ByteBuilder StepEntry(int32_t step, float x) {
    ByteBuilder b;
    b.Narrow("endstep").I32(step).F32(x).F32(0).F32(0);
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix, so these nine floats are the
    // identity.
    for (int i = 0; i < 9; ++i) b.F32(i % 4 == 0 ? 1.0f : 0.0f);
    b.Narrow("---");
    return b;
}

} // namespace

TEST_F(GameRecordingTest, PushesAndStepsAreWrittenInTheOrderTheyHappened) {
    GameRecording recording;
    RecordTwoSteps(recording);
    ByteBuilder expected;
    expected.U8(0).I32(0); // no tags, empty header
    // The wait, pushed with mode 0 on object 7: base part, duration 2, elapsed 0.
    expected.Narrow("action").Narrow("EActionWait").I32(0).I32(7);
    // The leading 0 stands where the tag below has "door": the wait has an empty parameter.
    expected.I32(0).I32(7).U8(1).U8(0).F32(2.0f).F32(0.0f);
    expected.Raw(StepEntry(1, 100.0f).bytes);
    // The tag keeps its text as its parameter and has nothing of its own.
    expected.Narrow("action").Narrow("EActionTag").I32(0).I32(7);
    expected.Narrow("door").I32(7).U8(1).U8(0);
    expected.Raw(StepEntry(2, 200.0f).bytes);
    EXPECT_EQ(FileBytes("run.reca"), expected.bytes);
    // The states: one object, its type and identifier first.
    const std::vector<uint8_t> states = FileBytes("run.rec");
    ByteBuilder head;
    // Flag, header, object count, type and identifier take 1 + 4 + 4 + 4 + 4 = 17 bytes. The
    // identifier therefore starts at offset 13, which StartingFailsCleanly relies on when it
    // changes bytes 13 to 16.
    head.U8(0).I32(0).I32(1).U32(kActorObject).I32(7);
    ASSERT_GT(states.size(), head.bytes.size());
    EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), states.begin()));
}

TEST_F(GameRecordingTest, ReplayRestoresTheObjectsAndRepeatsEachStep) {
    GameRecording recording;
    RecordTwoSteps(recording);
    EGenericObject* before = scene->FindObject(7);
    before->GetActionList()->Clear();
    // A position found nowhere in the recording, so the 50 read after StartReplay must come from
    // the saved states.
    before->mPosition = VisVector_cl(-1000, 0, 0, 1);

    ASSERT_TRUE(recording.StartReplay("save:run", *scene));
    EXPECT_TRUE(recording.IsReplaying());
    // Looked up again instead of reusing the earlier pointer, so the test does not depend on the
    // restore keeping the same object.
    EGenericObject* o = scene->FindObject(7);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->mPosition.x, 50.0f) << "the state at the start of the recording";
    EXPECT_FALSE(o->HasActions());
    ASSERT_NE(scene->FindObject(8), nullptr) << "objects not recorded stay as they are";

    ASSERT_TRUE(recording.ReplayStep());
    EXPECT_EQ(recording.GetStep(), 1);
    ASSERT_TRUE(o->IsCurrentAction("EActionWait"));
    EXPECT_EQ(static_cast<EActionWait*>(o->GetActionList()->GetFirst())->mDuration, 2.0f);
    EXPECT_FALSE(o->GetActionList()->GetFirst()->mStarted) << "pushed without Init, not yet run";
    EXPECT_FLOAT_EQ(o->mPosition.x, 100.0f);

    ASSERT_TRUE(recording.ReplayStep());
    EXPECT_EQ(recording.GetStep(), 2);
    EXPECT_TRUE(o->IsNextAction("EActionTag"));
    EXPECT_TRUE(o->HasTagAction("DOOR"));
    EXPECT_FLOAT_EQ(o->mPosition.x, 200.0f);

    // Two steps were recorded, so the third call finds no further entry, returns false and ends
    // the replay by itself. The two replayed actions stay on the object.
    EXPECT_FALSE(recording.ReplayStep()) << "the end of the recording";
    EXPECT_FALSE(recording.IsReplaying());
    EXPECT_EQ(o->GetActionCount(), 2);
}

TEST_F(GameRecordingTest, AnObjectThatLeftTheGameKeepsItsPlaceInTheSteps) {
    GameRecording recording;
    EGenericObject* a = Object(7, 10.0f);
    EGenericObject* b = Object(8, 20.0f);
    ASSERT_TRUE(recording.StartRecording("save:gone", *scene, {a, b}));
    // Object 7 leaves between StartRecording and RecordStep. The step must still hold a place for
    // it; otherwise the x = 30 of object 8 would be read back as the position of object 7.
    scene->RemoveActor(a);
    b->mPosition = VisVector_cl(30, 0, 0, 1);
    recording.RecordStep();
    recording.StopRecording();
    EXPECT_FALSE(b->mRecording);

    // The saved states bring object 7 back at x = 10, where it stood when the recording started.
    ASSERT_TRUE(recording.StartReplay("save:gone", *scene));
    EGenericObject* a2 = scene->FindObject(7);
    EGenericObject* b2 = scene->FindObject(8);
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(b2, nullptr);
    ASSERT_TRUE(recording.ReplayStep());
    EXPECT_FLOAT_EQ(a2->mPosition.x, 10.0f) << "an unset place moves nothing";
    EXPECT_FLOAT_EQ(b2->mPosition.x, 30.0f);
}

TEST_F(GameRecordingTest, BadRecordingsEndTheReplayWithALineAndLoseNothing) {
    GameRecording recording;
    RecordTwoSteps(recording);
    const std::vector<uint8_t> good = FileBytes("run.reca");
    // Builds the layout of a recorded EActionWait entry under whatever name is given, with
    // duration 2 and elapsed 0.
    auto record = [](const char* name, int32_t mode, int32_t id) {
        ByteBuilder b;
        b.Narrow("action").Narrow(name).I32(mode).I32(id).I32(0).I32(id).U8(1).U8(0).F32(2.0f).F32(0.0f);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> entries; // after the file's flag and header
        int steps;                    // steps replayed before the end
        int actions;                  // actions on object 7 at the end
        const char* line;             // last console line, null: not checked
    };
    // A whole step follows the unknown record, yet 0 steps are expected: the replay stops at the
    // record and does not search on for the next entry.
    ByteBuilder unknown = record("EActionNoSuchThing", 0, 7);
    unknown.Raw(StepEntry(1, 1.0f).bytes);
    // Object 99 is not in the scene and 9 is not an accepted push mode. Both records are read in
    // full and dropped, so the step behind them still replays.
    ByteBuilder skipped = record("EActionWait", 0, 99);
    skipped.Raw(record("EActionWait", 9, 7).bytes).Raw(StepEntry(1, 1.0f).bytes);
    ByteBuilder cutRecord = record("EActionWait", 0, 7);
    // Cuts into the last float, the elapsed time.
    cutRecord.bytes.resize(cutRecord.bytes.size() - 3);
    ByteBuilder cutStep = StepEntry(1, 1.0f);
    // Cuts into the closing text: the position and rotation are complete, but the step must not
    // count as replayed.
    cutStep.bytes.resize(cutStep.bytes.size() - 2);
    ByteBuilder wrongEnd;
    // As long as a good step, so what gives it away is the text read after the twelve floats.
    wrongEnd.Narrow("endstep").I32(1).F32(0).F32(0).F32(0);
    for (int i = 0; i < 9; ++i) wrongEnd.F32(0);
    wrongEnd.Narrow("+++");
    ByteBuilder otherText;
    otherText.Narrow("something");
    const Case cases[] = {
        {"unknown class", unknown.bytes, 0, 0, "unknown action class"},
        {"unknown object and bad mode skipped", skipped.bytes, 1, 0, nullptr},
        {"record cut short", cutRecord.bytes, 0, 0, "damaged"},
        {"step cut short", cutStep.bytes, 0, 0, "damaged"},
        {"step without its end text", wrongEnd.bytes, 0, 0, "damaged"},
        {"another text", otherText.bytes, 0, 0, "damaged"},
        {"nothing", {}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Keeps the flag byte and the four-byte header, 1 + 4 = 5 bytes, and puts the case's
        // entries in place of the recorded ones. The states file stays as recorded, so each case
        // starts with object 7 restored and without actions.
        std::vector<uint8_t> file(good.begin(), good.begin() + 5);
        file.insert(file.end(), c.entries.begin(), c.entries.end());
        WriteFileBytes("run.reca", file);
        ASSERT_TRUE(recording.StartReplay("save:run", *scene)) << c.what;
        // The bound of 10 in the loop keeps a replay that does not end from hanging the test.
        int steps = 0;
        while (recording.ReplayStep() && steps < 10) ++steps;
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_FALSE(recording.IsReplaying()) << c.what;
        EXPECT_EQ(scene->FindObject(7)->GetActionCount(), c.actions) << c.what;
        if (c.line) {
            EXPECT_NE(LastConsoleLine().find(c.line), std::string::npos)
                << c.what << ": " << LastConsoleLine();
        }
    }
}

TEST_F(GameRecordingTest, StartingFailsCleanly) {
    GameRecording recording;
    EXPECT_FALSE(recording.StartReplay("save:none", *scene));
    EXPECT_NE(LastConsoleLine().find("Can't open the recording 'save:none'"), std::string::npos);
    EXPECT_FALSE(recording.IsReplaying());

    // States whose object count is more than the file could hold, or of a type that is no game object.
    for (const ByteBuilder& states : {ByteBuilder().U8(0).I32(0).I32(1000),
                                      ByteBuilder().U8(0).I32(0).I32(1).U32(0x40000).I32(7).I32(0)}) {
        WriteFileBytes("bad.rec", states.bytes);
        // The actions file is well formed, so the refusal must come from the states.
        WriteFileBytes("bad.reca", ByteBuilder().U8(0).I32(0).bytes);
        EXPECT_FALSE(recording.StartReplay("save:bad", *scene));
        EXPECT_NE(LastConsoleLine().find("holds damaged objects"), std::string::npos) << LastConsoleLine();
        EXPECT_FALSE(recording.IsReplaying());
    }

    // One at a time.
    EGenericObject* o = Object(7, 0.0f);
    ASSERT_TRUE(recording.StartRecording("save:one", *scene, {o}));
    // Refused although the name is new: what counts is that a recording is running, not which file
    // it writes.
    EXPECT_FALSE(recording.StartRecording("save:two", *scene, {o}));
    EXPECT_FALSE(recording.StartReplay("save:one", *scene));
    EXPECT_TRUE(recording.IsRecording());
    recording.StopRecording();
    EXPECT_FALSE(o->mRecording);

    // An entry whose identifier is not the one its saved form repeats: refused, and the
    // object made for it leaves the scene again.
    std::vector<uint8_t> states = FileBytes("one.rec");
    ASSERT_GT(states.size(), 17u);
    ASSERT_EQ(states[13], 7);
    // The entry now says 9 while the saved form behind it still says 7.
    states[13] = 9;
    WriteFileBytes("one.rec", states);
    EXPECT_FALSE(recording.StartReplay("save:one", *scene));
    EXPECT_EQ(scene->FindActor(9), nullptr);
    EXPECT_FALSE(recording.IsReplaying());

    // An entry without an identifier (-1): refused before the scene gives the object one
    // of its own, so nothing is left filed under a new identifier.
    const int32_t actors = scene->mActors.GetCount();
    // Four bytes of 0xff make the 32-bit identifier -1.
    for (int i = 13; i < 17; ++i) states[size_t(i)] = 0xff;
    WriteFileBytes("one.rec", states);
    EXPECT_FALSE(recording.StartReplay("save:one", *scene));
    EXPECT_EQ(scene->mActors.GetCount(), actors);
    EXPECT_FALSE(recording.IsReplaying());
}

// A clock that stands still. FrameStep is told the length of the frame, so steps run all the same.
float FakeNow() {
    return 100.0f;
}

TEST_F(GameRecordingTest, TheConsoleCommandsTakePlainNamesInTheSaveFolder) {
    // The time source is static and shared by games, so it is set back to null at the end of the
    // test.
    Game::SetTimeSource(FakeNow);
    Game game;
    const SimulationSettings settings; // 20 steps a second
    EGenericObject* o = Object(7, 0.0f);
    BLCommandManager* commands = GetCommandManager();
    // Parent folders, slashes, a device prefix and a missing name are refused. The command adds
    // the device itself, which is how "take-1" becomes take-1.rec and take-1.reca in the folder.
    for (const char* bad : {"record ../x", "record a/b", "record save:x", "record"})
        EXPECT_FALSE(commands->Execute(bad)) << bad;
    EXPECT_FALSE(game.GetRecording().IsRecording());

    ASSERT_TRUE(commands->Execute("record take-1"));
    EXPECT_TRUE(o->mRecording) << "no selection: every game object";
    // One second at 20 steps a second runs 20 steps, and the recording takes one entry from each.
    game.FrameStep(1.0f, settings);
    EXPECT_EQ(game.GetRecording().GetStep(), 20);
    ASSERT_TRUE(commands->Execute("stoprecord"));
    EXPECT_FALSE(o->mRecording);
    EXPECT_TRUE(fs::exists(folder / "take-1.rec"));
    EXPECT_TRUE(fs::exists(folder / "take-1.reca"));
    EXPECT_FALSE(commands->Execute("stoprecord"));

    ASSERT_TRUE(commands->Execute("replay take-1"));
    EXPECT_TRUE(game.GetRecording().IsReplaying());
    game.FrameStep(1.0f, settings);
    EXPECT_EQ(game.GetRecording().GetStep(), 20);
    // All 20 steps have been played, but the end shows only when another step is asked for, which
    // the next frame does.
    EXPECT_TRUE(game.GetRecording().IsReplaying());
    game.FrameStep(1.0f, settings);
    EXPECT_FALSE(game.GetRecording().IsReplaying()) << "the recording has ended";
    Game::SetTimeSource(nullptr);
}
