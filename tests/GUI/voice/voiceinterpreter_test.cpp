// The voice-command interpreter: the console words and the tokens they make, the queue's
// rules, and every sentence against panels whose answers the tests set, with the spoken
// answers read from the sound front end. A last group runs select, the camera look and the
// transport menu against the real scene and panels.

#include "GUI/voice/voiceinterpreter.h"
#include "GUI/voice/voicepanels.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "support/audio/recordedsounds.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Wide names are turned into plain text so that logs and sets can hold std::string. The characters
// are copied into the returned string at once, so it does not depend on the temporary narrow
// string.
std::string VoiceNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Panels with answers the test sets; every call that changes something is logged.
class VoiceTestPanels : public EVoicePanels {
public:
    bool HasGame() const override { return game; }
    int CountSelected() const override { return selected; }
    bool IsSingleVehicleSelected() const override { return selected == 1 && selectedIsVehicle; }
    bool IsSelectionControllable() const override { return controllable; }
    int GetSelectedVehicleNumber() const override { return vehicleNumber; }
    BLString GetSelectedGenderName() const override { return gender; }
    void DeselectAll() override { Log("deselect"); }
    // The attempt is logged before the answer is known, so a number missing from numbers still
    // leaves its "select" line. A test tells a failed select by the spoken answer, not by the log.
    bool SelectVehicleByNumber(int number) override {
        Log("select " + std::to_string(number));
        return numbers.count(number) > 0;
    }
    // Builds lines such as "run MoveTo at 4000,12000". Coordinates are cut to whole numbers, a
    // null position leaves the "at" part out, and the answer depends on the command name alone.
    bool ExecuteCommand(const char* command, const VisVector_cl* position, bool flag) override {
        std::string line = std::string("run ") + command;
        if (position)
            line += " at " + std::to_string(int(position->x)) + "," + std::to_string(int(position->y));
        Log(line + (flag ? " flag" : ""));
        return succeeding.count(command) > 0;
    }
    bool ExecuteCommandOnSelection(const char* command, bool flag) override {
        Log(std::string("run ") + command + " on selection" + (flag ? " flag" : ""));
        return succeeding.count(command) > 0;
    }
    // Logs nothing, and leaves position untouched when the number is unknown. A refused location
    // therefore shows only in what does not follow it.
    bool FindLocation(int number, VisVector_cl& position) const override {
        auto it = locations.find(number);
        if (it == locations.end()) return false;
        position = it->second;
        return true;
    }
    // Cells of 1000 units, the grid 26 x 26.
    bool GetCellCenter(int column, int row, VisVector_cl& center) const override {
        // The interface makes this query const while the log has to grow. The cast is well defined
        // because the fixture creates the panels as a non-const object. Logging comes before the
        // range check, so a refused cell such as "cell 3,40" can still be seen.
        const_cast<VoiceTestPanels*>(this)->Log("cell " + std::to_string(column) + "," + std::to_string(row));
        if (column < 1 || row < 1 || column > 26 || row > 26) return false;
        // Column and row count from 1, so cell 3,7 has its centre at 3000,7000.
        center = VisVector_cl(column * 1000.0f, row * 1000.0f, 5.0f, 1.0f);
        return true;
    }
    bool IsWorldInputBlocked() const override { return inputBlocked; }
    bool GetCamera(VisVector_cl& position, VisVector_cl& angles, float& max) const override {
        position = cameraPosition;
        angles = cameraAngles;
        max = maxPitch;
        return true;
    }
    float DistanceToOuterBoundary(const VisVector_cl&) const override { return boundaryDistance; }
    // Moves are counted and kept, not logged. A test that expects an empty log therefore says
    // nothing about the camera and has to look at cameraMoves. The camera answers of GetCamera
    // stay as the test set them.
    void MoveCamera(const VisVector_cl& position, const VisVector_cl& angles) override {
        ++cameraMoves;
        movedTo = position;
        movedAngles = angles;
    }
    bool IsModalOpen() const override { return modal; }
    bool AreOrdersRestricted() const override { return restricted; }
    bool IsOrderPending() const override { return pending; }
    bool IsMapShown() const override { return mapShown; }
    int GetFreeplayMode() const override { return freeplayMode; }
    bool IsMissionRunning() const override { return mission; }
    bool AreBasesLocked() const override { return basesLocked; }
    bool DispatchPendingOrder(const VisVector_cl& p) override {
        Log("dispatch " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        return dispatch;
    }
    void CancelPendingOrders() override { Log("cancel"); }
    bool IsVehicleInfoOpen() const override { return infoOpen; }
    // Leaves infoOpen as it is. The panel counts as open until HideVehicleInfo is called, as it
    // would be after a refused order.
    bool VehicleInfoSend(bool wait) override {
        Log(wait ? "info send waiting" : "info send");
        return infoSend;
    }
    // Really closes the panel, which later answers depend on. A test that sends twice has to set
    // infoOpen again before the second sentence.
    void HideVehicleInfo() override {
        Log("hide info");
        infoOpen = false;
    }
    bool VehicleInfoAllowsBaseSwitch() const override { return allowsBaseSwitch; }
    // This query is not logged, unlike the add and remove calls below, so selecting a crew kind
    // that the info panel offers leaves the log empty.
    bool VehicleInfoHasCrewKind(const BLWString& kind) const override {
        return infoOpen && infoCrew.count(VoiceNarrow(kind));
    }
    // Logged even when the panel refuses, which lets a test see that the info panel was asked
    // before the transport menu.
    bool VehicleInfoAddCrew(const BLWString& kind) override {
        Log("info add " + VoiceNarrow(kind));
        return infoOpen && infoCrew.count(VoiceNarrow(kind));
    }
    bool VehicleInfoRemoveCrew(const BLWString& kind) override {
        Log("info remove " + VoiceNarrow(kind));
        return infoOpen && infoCrew.count(VoiceNarrow(kind));
    }
    bool IsTransportMenuOpen() const override { return transportOpen; }
    void TransportSelectDepartment(const BLWString& department) override {
        Log("tab " + VoiceNarrow(department));
    }
    void TransportSend() override { Log("transport send"); }
    // Answers from transportEntries without looking at transportOpen, as do the add and remove
    // calls below. A call made while the menu is closed would therefore show up in the log.
    bool TransportSelectEntry(const BLWString& name) override {
        Log("transport select " + VoiceNarrow(name));
        return transportEntries.count(VoiceNarrow(name)) > 0;
    }
    bool TransportAddVehicle(const BLWString& name) override {
        Log("transport add vehicle " + VoiceNarrow(name));
        return transportEntries.count(VoiceNarrow(name)) > 0;
    }
    bool TransportRemoveVehicle(const BLWString& name) override {
        Log("transport remove vehicle " + VoiceNarrow(name));
        return transportEntries.count(VoiceNarrow(name)) > 0;
    }
    bool TransportAddCrew(const BLWString& kind) override {
        Log("transport add crew " + VoiceNarrow(kind));
        return transportEntries.count(VoiceNarrow(kind)) > 0;
    }
    bool TransportRemoveCrew(const BLWString& kind) override {
        Log("transport remove crew " + VoiceNarrow(kind));
        return transportEntries.count(VoiceNarrow(kind)) > 0;
    }
    // Only logs. The pending flag that IsOrderPending reports is set by the tests alone, so a
    // sendto sentence does not by itself make an order pending here.
    void SetOrderPending(bool on) override { Log(on ? "pending on" : "pending off"); }
    void SwitchBase(int department) override { Log("base " + std::to_string(department)); }
    void SwitchMenu() override { Log("menu"); }
    int GetSideWindowState() const override { return sideState; }
    void ExpandSideWindow() override { Log("expand"); }
    void HideBrowsers() override { Log("hide browsers"); }
    bool IsFireBrowserOpen() const override { return fireBrowserOpen; }
    bool IsVehicleAvailable(const BLWString& name) const override {
        return available.count(VoiceNarrow(name));
    }
    void ChooseFireVehicle(const BLWString& name) override { Log("choose " + VoiceNarrow(name)); }
    // Slots arrive counted from 0: the spoken slot 2 is logged as "camera go 1". The three slot
    // calls share radarAnswer, so one flag makes the radar refuse them all.
    bool GoToCameraPosition(int slot) override {
        Log("camera go " + std::to_string(slot));
        return radarAnswer;
    }
    bool StoreCameraPosition(int slot) override {
        Log("camera store " + std::to_string(slot));
        return radarAnswer;
    }
    bool DeleteCameraPosition(int slot) override {
        Log("camera delete " + std::to_string(slot));
        return radarAnswer;
    }

    void Log(const std::string& line) { log.push_back(line); }

    bool game = true;
    // With nothing selected a named place goes to the camera. Tests that want a vehicle to move
    // have to set this to 1.
    int selected = 0;
    bool selectedIsVehicle = true, controllable = true;
    int vehicleNumber = 7;
    BLString gender{"Woman"};
    std::set<int> numbers;
    // Names of the commands that report success. It starts empty, so a command fails unless the
    // test lists it here.
    std::set<std::string> succeeding;
    std::map<int, VisVector_cl> locations;
    bool inputBlocked = false;
    // The second angle is the pitch, the one the camera test compares with maxPitch.
    VisVector_cl cameraPosition{0, 0, 3000, 1}, cameraAngles{0, 45, 0, 0};
    float maxPitch = 80.0f;
    // Far away from the edge unless a test brings it close, so the steepest pitch is not forced by
    // default.
    float boundaryDistance = 1e9f;
    int cameraMoves = 0;
    VisVector_cl movedTo, movedAngles;
    bool modal = false, restricted = false, pending = false, mapShown = false;
    int freeplayMode = 0;
    // These defaults let a department word open its base: a mission runs and the bases are not
    // locked.
    bool mission = true, basesLocked = false, dispatch = true;
    bool infoOpen = false, infoSend = true, allowsBaseSwitch = true;
    std::set<std::string> infoCrew;
    bool transportOpen = false;
    std::set<std::string> transportEntries;
    int sideState = 0;
    bool fireBrowserOpen = false;
    std::set<std::string> available;
    bool radarAnswer = true;
    std::vector<std::string> log;
};

// Ends before the sample number, so tests can add numbers that Speech cannot form: those with a
// leading zero, as in "speech03.wav", and those beyond the range of int.
const std::string kSpeech = "mod:Audio/FX/voices/Speech/speech";
const std::string kError = "mod:Audio/FX/misc/error.wav";

// Writes the number without padding: 47 gives "speech47.wav", while 3 would give "speech3.wav" and
// not the two-digit name the vehicle samples use.
std::string Speech(int n) {
    return kSpeech + std::to_string(n) + ".wav";
}

class VoiceInterpreterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<VoiceTestPanels>();
        // The plain pointer is taken before ownership moves to the interpreter. It stays usable
        // only as long as the interpreter keeps these panels, so tests must not replace them or
        // use the pointer after TearDown.
        panels = owned.get();
        EVoiceInterpreter::Instance().SetPanels(std::move(owned));
    }
    void TearDown() override {
        // The interpreter is shared by the whole process, so words left waiting by one test would
        // otherwise join the first sentence of the next.
        EVoiceInterpreter::Destroy();
        // The console variable is global too, and the camera test switches it on and off.
        q4_voicecamctrl.ResetToDefault();
    }
    // Success means that the console ran the command, not that the sentence was accepted: refused
    // sentences pass here as well. The assertion ends only this helper, so after a failure the
    // calling test goes on.
    static void Say(const std::string& line) {
        ASSERT_TRUE(GetCommandManager()->Execute(line.c_str())) << line;
    }
    static EVoiceInterpreter& Queue() { return EVoiceInterpreter::Instance(); }
    // Every play since the last look, a queued one as its samples joined by " + ".
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const auto& p : sounds.Requests()) {
            std::string line = VoiceNarrow(p.file);
            for (const BLWString& next : p.queued) line += " + " + VoiceNarrow(next);
            out.push_back(line);
        }
        // Forgets what was returned, so the next call reports new plays only. Tests also call this
        // just to drop sounds they do not check.
        sounds.Clear();
        return out;
    }
    std::vector<std::string> Log() {
        std::vector<std::string> out = std::move(panels->log);
        // A moved-from vector may hold anything valid, so it is cleared to make sure the next look
        // starts empty.
        panels->log.clear();
        return out;
    }
    using Lines = std::vector<std::string>;

    VoiceTestPanels* panels = nullptr;
    // As a member it exists before SetUp runs and outlives TearDown, so plays are recorded for the
    // interpreter's whole life in a test.
    audiotest::RecordedSounds sounds;
};

// --- The console words ---

TEST_F(VoiceInterpreterTest, TheTwentyFiveWordsAreConsoleCommands) {
    for (const char* name :
         {"selecttoken",   "gohometoken",     "emptycartoken",   "switchtoken",        "quittoken",
          "vehicletoken",  "sendtoken",       "sendtotoken",     "postoken",           "crewtoken",
          "addcrewtoken",  "removecrewtoken", "addvehicletoken", "removevehicletoken", "loctoken",
          "briefingtoken", "objectivestoken", "maptoken",        "tipstoken",          "questtoken",
          "mainmenutoken", "cameratoken",     "campostoken",     "settoken",           "deletetoken"})
        EXPECT_NE(GetCommandManager()->Find(name), nullptr) << name;
}

// Leading blanks and one sign are accepted, reading stops at the first character that is not a
// digit, and text without digits gives 0. Values beyond 32 bits stop at the limit instead of
// wrapping, even with ten thousand digits.
TEST_F(VoiceInterpreterTest, NumbersAreReadAsTheConsoleReadsThem) {
    const std::string huge(10000, '9');
    const struct {
        std::string text;
        int32_t value;
    } cases[] = {{"12", 12},
                 {"   12", 12},
                 {"\t+7", 7},
                 {"-3", -3},
                 {"12abc", 12},
                 {"x12", 0},
                 {"", 0},
                 {"-", 0},
                 {" 2147483647", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {huge, INT_MAX},
                 {"-" + huge, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(EVoiceInterpreter::ReadNumber(c.text.c_str()), c.value) << c.text;
}

// The transport menu is open so that each word shows its department as a tab name. The mixed
// spellings check that upper and lower case are taken alike.
TEST_F(VoiceInterpreterTest, SwitchWordsNameTheirDepartmentAndUnknownOnesQueueNothing) {
    panels->transportOpen = true;
    const struct {
        const char* argument;
        const char* tab;
    } cases[] = {
        {"fire", "tab Fire Dept"}, {"POL", "tab Police"}, {"Amb", "tab Ambulance"}, {"tec", "tab THW"}};
    for (const auto& c : cases) {
        Say(std::string("switchtoken ") + c.argument);
        EXPECT_EQ(Log(), Lines{c.tab}) << c.argument;
        EXPECT_EQ(Queue().GetCount(), 0);
    }
    // A lone camera word waits; a word not known leaves it waiting.
    Say("cameratoken");
    Say("switchtoken xyz");
    Say("switchtoken");
    // Had an unknown or absent word queued a token, the camera word would not stand alone any
    // more: it would have been joined or spoiled.
    EXPECT_EQ(Queue().GetCount(), 1);
    EXPECT_TRUE(Log().empty());
}

// The letter gives the column, so "c" is 2 letters after "a" and becomes column 3. At most two
// characters are then read as the row: " 7" gives 7, "05" gives 5, and of "123" only "12" counts.
TEST_F(VoiceInterpreterTest, PositionsReadTheLetterAndTheNextTwoCharacters) {
    const struct {
        const char* argument;
        const char* cell;
    } cases[] = {{"c7", "cell 3,7"}, {"c 7", "cell 3,7"},   {"c12", "cell 3,12"}, {"a05", "cell 1,5"},
                 {"a5", "cell 1,5"}, {"z26", "cell 26,26"}, {"c123", "cell 3,12"}};
    for (const auto& c : cases) {
        Say(std::string("postoken ") + c.argument);
        const Lines log = Log();
        ASSERT_FALSE(log.empty()) << c.argument;
        EXPECT_EQ(log.front(), c.cell) << c.argument;
        EXPECT_EQ(Queue().GetCount(), 0);
    }
}

// The column is the character's distance from 'a' plus 1, with no check at this stage. 'A' is 65
// and 'a' is 97, so the column is -32 + 1 = -31. The grid refuses it and the error sound follows.
TEST_F(VoiceInterpreterTest, ACapitalOrAMissingLetterNamesNoCell) {
    Say("postoken A5");
    EXPECT_EQ(Log(), Lines{"cell -31,5"});
    EXPECT_EQ(Heard(), Lines{kError});
    // Nothing at all: the letter is the end of the text, the row absent.
    Queue().Push(new EVoiceLetterToken(-97));
    Queue().Push(new EVoiceNumberToken(0));
    // What the two tokens pushed by hand did is thrown away, so the checks below see only the
    // console's own route.
    Log();
    Heard();
    // Running the command object directly hands it an exactly empty argument. The end of the text
    // has code 0, which gives 0 - 97 + 1 = -96 as the column.
    GetCommandManager()->Find("postoken")->Run("");
    EXPECT_EQ(Log(), Lines{"cell -96,0"});
    EXPECT_EQ(Heard(), Lines{kError});
}

TEST_F(VoiceInterpreterTest, ArgumentsOfTenThousandCharactersAreHarmless) {
    const std::string junk(10000, 'q');
    for (const char* command :
         {"selecttoken", "switchtoken", "vehicletoken", "postoken", "crewtoken", "loctoken", "campostoken"}) {
        Say(std::string(command) + " " + junk);
        EXPECT_LE(Queue().GetCount(), 3);
    }
    Say("postoken q" + std::string(10000, '7'));
    // Only two of the ten thousand digits are read, and "q" is the 17th letter. The last log line
    // is taken because the loop above has left lines of its own.
    EXPECT_EQ(Log().back(), "cell 17,77");
}

// --- The queue ---

TEST_F(VoiceInterpreterTest, ANumberOrSlotFirstIsDroppedAtOnce) {
    // A number cannot begin a sentence, so it leaves at once and nothing waits for a second word.
    Queue().Push(new EVoiceNumberToken(5));
    EXPECT_EQ(Queue().GetCount(), 0);
    Say("campostoken 2");
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Heard().empty());
}

// Where a select word goes depends on how many words already wait. Behind one it is judged as part
// of that sentence; behind two it empties the queue and begins its own.
TEST_F(VoiceInterpreterTest, SelectBehindOneTokenJoinsItsSentenceAndBehindTwoStartsAnew) {
    panels->infoOpen = true;
    panels->infoCrew = {"DIVER"};
    Say("crewtoken 4");
    ASSERT_EQ(Queue().GetCount(), 1);
    Heard();
    // The crew waits for addcrew: select joins and spoils the sentence; its number then
    // stands first and goes too.
    Say("selecttoken 5");
    EXPECT_EQ(Queue().GetCount(), 0);
    // The empty log shows that number 5 was not used for a select of its own after the sentence
    // was spoiled.
    EXPECT_EQ(Log(), Lines{});

    Say("cameratoken");
    Say("settoken");
    ASSERT_EQ(Queue().GetCount(), 2);
    // The log would read the same without this line, since attempts are logged too. It makes the
    // select succeed, so the sentence ends the normal way.
    panels->numbers = {5};
    Say("selecttoken 5");
    EXPECT_EQ(Log(), Lines{"select 5"});
    EXPECT_EQ(Queue().GetCount(), 0);
}

TEST_F(VoiceInterpreterTest, WordsThatDoNothingOnlyEmptyTheQueue) {
    for (const char* word : {"briefingtoken", "objectivestoken", "maptoken", "tipstoken", "questtoken"}) {
        Say("cameratoken");
        ASSERT_EQ(Queue().GetCount(), 1);
        Heard();
        Say(word);
        EXPECT_EQ(Queue().GetCount(), 0) << word;
        // The second time the queue is already empty, which has to be just as quiet as emptying a
        // waiting sentence.
        Say(word);
        EXPECT_TRUE(Log().empty()) << word;
        EXPECT_TRUE(Heard().empty()) << word;
    }
}

// Once a sendto word waits, an order is pending in the panels. Each way out of the queue has to
// withdraw it, or the order would stay pending after its sentence is gone.
TEST_F(VoiceInterpreterTest, AQueuedSendToWithdrawsThePendingOrderHoweverItGoes) {
    panels->infoOpen = true;
    Say("sendtotoken");
    // The panel's order is taken first, then marked as pending, and only then is the panel hidden.
    // The word stays queued because it still needs a target.
    EXPECT_EQ(Log(), (Lines{"info send waiting", "pending on", "hide info"}));
    ASSERT_EQ(Queue().GetCount(), 1);
    // Spoiled by a word that cannot follow.
    Say("sendtoken");
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_EQ(Log(), Lines{"cancel"});

    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    // Emptied by a word that starts anew.
    Say("cameratoken");
    Say("gohometoken");
    // Only the first line is compared, because the go-home word may log a command of its own after
    // the cancel.
    EXPECT_EQ(Log().front(), "cancel");
    // Left in the queue at shut-down.
    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    Queue().Clear();
    EXPECT_EQ(Log(), Lines{"cancel"});
}

TEST_F(VoiceInterpreterTest, TenThousandUnfinishedSentencesNeverQueueMoreThanThree) {
    // A fixed seed gives the same words on each run, so a failure at step i can be repeated.
    os::srand(151);
    panels->infoOpen = false;
    panels->transportOpen = true;
    panels->transportEntries = {"RW", "DIVER"};
    panels->locations[3] = VisVector_cl(1, 2, 3, 1);
    for (int i = 0; i < 10000; ++i) {
        // Values run from -2 to 27, so the tokens also get numbers below zero, and commands get
        // some that no console word makes.
        const int kind = os::rand() % 7, value = os::rand() % 30 - 2;
        switch (kind) {
            case 0: Queue().Push(new EVoiceCommandToken(value)); break;
            case 1: Queue().Push(new EVoiceLetterToken(value)); break;
            case 2: Queue().Push(new EVoiceNumberToken(value)); break;
            case 3: Queue().Push(new EVoiceVehicleToken(value)); break;
            case 4: Queue().Push(new EVoiceCrewToken(value)); break;
            case 5: Queue().Push(new EVoiceLocationToken(value)); break;
            // Takes the one remaining kind, 6.
            default: Queue().Push(new EVoiceCameraSlotToken(value)); break;
        }
        ASSERT_LE(Queue().GetCount(), 3) << i;
        // A sendto closes the info panel, so it is opened again about one time in four. Cells and
        // crew words thus meet it both open and closed.
        panels->infoOpen = os::rand() % 4 == 0;
    }
}

TEST_F(VoiceInterpreterTest, NoSentenceGrowsBeyondThreeWords) {
    // A word no console command makes heads a sentence that never ends; cells named while
    // the info panel opens and closes keep putting sendto words in front.
    Queue().Push(new EVoiceCommandToken(25));
    Queue().Push(new EVoiceCommandToken(EVoiceCommandToken::kGoHome));
    Queue().Push(new EVoiceCommandToken(EVoiceCommandToken::kSend));
    // Three words may wait. The fourth below is not queued behind them, and the three that waited
    // are dropped with it.
    EXPECT_EQ(Queue().GetCount(), 3);
    Queue().Push(new EVoiceCommandToken(EVoiceCommandToken::kSend));
    EXPECT_EQ(Queue().GetCount(), 0);

    panels->infoOpen = true;
    Say("sendtotoken");
    Queue().Push(new EVoiceLetterToken(1));
    ASSERT_EQ(Queue().GetCount(), 2);
    Log();
    // The first sendto closed the panel. Open again, it makes the second cell put another sendto
    // in front of itself, and the sentence would then hold four words: sendto, letter, sendto,
    // letter.
    panels->infoOpen = true;
    Queue().Push(new EVoiceLetterToken(2));
    EXPECT_EQ(Queue().GetCount(), 0);
    // There is one cancel for each sendto word. No second "info send waiting" appears, so the
    // sentence is dropped before the new sendto asks the panel.
    EXPECT_EQ(Log(), (Lines{"cancel", "cancel"})) << "both sendto words leave";
}

TEST_F(VoiceInterpreterTest, WithoutAGameEveryWordIsRefusedInSilence) {
    panels->game = false;
    // Both panels are open so that a word slipping past the check for a game would have something
    // to act on and would show in the log.
    panels->transportOpen = panels->infoOpen = true;
    for (const char* line : {"cameratoken", "selecttoken 1", "switchtoken fire", "sendtoken", "quittoken",
                             "mainmenutoken", "postoken a1", "loctoken 1", "vehicletoken 1", "crewtoken 1"}) {
        Say(line);
        EXPECT_EQ(Queue().GetCount(), 0) << line;
    }
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Heard().empty());
}

// --- Sentences ---

TEST_F(VoiceInterpreterTest, SelectTakesTheVehicleOfThatNumberOrSaysItHasNone) {
    panels->numbers = {12};
    Say("selecttoken 12");
    EXPECT_EQ(Log(), Lines{"select 12"});
    EXPECT_TRUE(Heard().empty());
    Say("selecttoken 13");
    // The answer comes from the folder of the selected gender, here the default "Woman". Names are
    // compared exactly, and this folder is spelt "speech" with a small letter, unlike kSpeech.
    EXPECT_EQ(Heard(), Lines{"mod:Audio/FX/voices/speech/Woman/call161.wav"});
    EXPECT_EQ(Queue().GetCount(), 0);
}

// Both words pass the flag as true, and both leave the queue whether the command succeeds or not.
// Only GoHome is listed as succeeding, so EmptyCar gives the error sound, while success is silent.
TEST_F(VoiceInterpreterTest, GoHomeAndEmptyCarRunOnTheSelectedVehicle) {
    panels->succeeding = {"GoHome"};
    Say("gohometoken");
    EXPECT_EQ(Log(), Lines{"run GoHome on selection flag"});
    EXPECT_TRUE(Heard().empty());
    Say("emptycartoken");
    EXPECT_EQ(Log(), Lines{"run EmptyCar on selection flag"});
    EXPECT_EQ(Heard(), Lines{kError});
    EXPECT_EQ(Queue().GetCount(), 0);
}

TEST_F(VoiceInterpreterTest, DepartmentWordsOpenABaseUnlessSomethingForbidsIt) {
    struct Case {
        const char* what;
        bool modal, restricted, allows, mission, locked, opens;
    };
    // The columns are modal, restricted, allows, mission, locked and opens. The "free" row has
    // allows set to false and still opens a base: the panel's consent counts only while orders are
    // restricted.
    const Case cases[] = {
        {"free", false, false, false, true, false, true},
        {"modal dialog", true, false, true, true, false, false},
        {"restricted, panel forbids", false, true, false, true, false, false},
        {"restricted, panel allows", false, true, true, true, false, true},
        {"no mission", false, false, true, false, false, false},
        {"bases locked", false, false, true, true, true, false},
    };
    const char* words[] = {"fire", "pol", "amb", "tec"};
    for (const Case& c : cases) {
        panels->modal = c.modal;
        panels->restricted = c.restricted;
        panels->allowsBaseSwitch = c.allows;
        panels->mission = c.mission;
        panels->basesLocked = c.locked;
        // The position in words is also the department number: "fire" is 0 and "tec" is 3. The
        // announcement follows it, from speech165 to speech168.
        for (int i = 0; i < 4; ++i) {
            Say(std::string("switchtoken ") + words[i]);
            EXPECT_EQ(Log(), c.opens ? Lines{"base " + std::to_string(i)} : Lines{})
                << c.what << " " << words[i];
            EXPECT_EQ(Heard(), c.opens ? Lines{Speech(165 + i)} : Lines{}) << c.what << " " << words[i];
            EXPECT_EQ(Queue().GetCount(), 0);
        }
    }
    // The transport menu takes the word as its tab, whatever else holds.
    panels->transportOpen = true;
    // The bases are still locked from the last case, so this word could open no base. The tab
    // alone shows which way it went.
    Say("switchtoken amb");
    EXPECT_EQ(Log(), Lines{"tab Ambulance"});
    EXPECT_TRUE(Heard().empty());
}

// Side window state 2 is looked at first and expands the window even while an order is pending. In
// state 1 the browsers are closed instead, and that a pending order prevents.
TEST_F(VoiceInterpreterTest, CloseExpandsTheSideWindowOrClosesTheBrowsers) {
    panels->sideState = 2;
    panels->pending = true;
    Say("switchtoken close");
    EXPECT_EQ(Log(), Lines{"expand"});
    panels->sideState = 1;
    Say("switchtoken close");
    EXPECT_EQ(Log(), Lines{}) << "refused while an order waits";
    panels->pending = false;
    Say("switchtoken close");
    EXPECT_EQ(Log(), Lines{"hide browsers"});
    EXPECT_TRUE(Heard().empty());
}

// The info panel is asked first, and only when it refuses does the transport menu get the word.
// Both successes share one announcement; when neither takes it, nothing is said.
TEST_F(VoiceInterpreterTest, SendTakesTheInfoPanelsOrderElseTheTransportMenus) {
    panels->infoOpen = true;
    Say("sendtoken");
    EXPECT_EQ(Log(), (Lines{"info send", "hide info", "hide browsers"}));
    EXPECT_EQ(Heard(), Lines{Speech(47)});

    // The first send hid the panel, so it has to be opened again before the next word can ask it.
    panels->infoOpen = true;
    panels->infoSend = false;
    panels->transportOpen = true;
    Say("sendtoken");
    EXPECT_EQ(Log(), (Lines{"info send", "transport send"}));
    EXPECT_EQ(Heard(), Lines{Speech(47)});

    panels->transportOpen = false;
    Say("sendtoken");
    EXPECT_EQ(Log(), Lines{"info send"});
    EXPECT_TRUE(Heard().empty());
}

TEST_F(VoiceInterpreterTest, SendToAWaitsForItsTargetAndDispatchesToALocation) {
    // Numbers 0 and -1 are given places on purpose: they must be refused for their value, not
    // because the map lacks them. Number 9 covers the missing location.
    panels->locations = {
        {4, VisVector_cl(400, 40, 0, 1)}, {0, VisVector_cl(1, 1, 0, 1)}, {-1, VisVector_cl()}};
    // Without an open info panel there is nothing to send (and nothing left waiting).
    Say("sendtotoken");
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_EQ(Log(), Lines{"cancel"});

    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    Say("loctoken 4");
    // The cancel follows a successful dispatch too, because it belongs to the sendto word leaving
    // the queue and not to the outcome.
    EXPECT_EQ(Log(), (Lines{"dispatch 400,40", "cancel"}));
    // Both samples are queued as one play. The location's sample is 127 plus its number, so
    // location 4 gives 131.
    EXPECT_EQ(Heard(), Lines{Speech(48) + " + " + Speech(131)});

    for (const char* refused : {"loctoken 0", "loctoken -1", "loctoken 9"}) {
        panels->infoOpen = true;
        Say("sendtotoken");
        Log();
        Say(refused);
        EXPECT_EQ(Log(), Lines{"cancel"}) << refused;
        EXPECT_TRUE(Heard().empty()) << refused;
    }
    // A dispatch that fails is tried once and then cancelled like the others, but without the
    // spoken confirmation.
    panels->dispatch = false;
    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    Say("loctoken 4");
    EXPECT_EQ(Log(), (Lines{"dispatch 400,40", "cancel"}));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(VoiceInterpreterTest, SendToACellDispatchesToItsCentre) {
    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    Say("postoken c7");
    EXPECT_EQ(Log(), (Lines{"cell 3,7", "dispatch 3000,7000", "cancel"}));
    // The column sample is 48 plus the column and the row sample 75 plus the row: cell 3,7 gives
    // 51 and 82.
    EXPECT_EQ(Heard(), Lines{Speech(48) + " + " + Speech(51) + " + " + Speech(82)});

    panels->infoOpen = true;
    Say("sendtotoken");
    Log();
    // Row 40 has two digits and so is read in full, but it lies outside the grid. There is no
    // centre to dispatch to, and the sentence ends in silence.
    Say("postoken c40");
    EXPECT_EQ(Log(), (Lines{"cell 3,40", "cancel"}));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(VoiceInterpreterTest, ACellNamedWhileTheInfoPanelIsOpenIsASendTo) {
    panels->infoOpen = true;
    Say("postoken b3");
    // The whole sendto sequence runs before the cell is looked up. The letter therefore puts the
    // sendto in front of itself, and the number that completes the cell triggers the dispatch.
    EXPECT_EQ(Log(), (Lines{"info send waiting", "pending on", "hide info", "cell 2,3", "dispatch 2000,3000",
                            "cancel"}));
    EXPECT_EQ(Heard(), Lines{Speech(48) + " + " + Speech(50) + " + " + Speech(78)});
    // The panel refusing the order spoils the sentence; the cell's number then goes too.
    panels->infoOpen = true;
    panels->infoSend = false;
    Say("postoken b3");
    // No "cell" line follows: once the panel refuses, the letter is gone and the number has
    // nothing to complete.
    EXPECT_EQ(Log(), (Lines{"info send waiting", "cancel"}));
    EXPECT_EQ(Queue().GetCount(), 0);
}

TEST_F(VoiceInterpreterTest, ACellMovesTheSelectedVehicleWithItsAcknowledgement) {
    panels->selected = 1;
    panels->vehicleNumber = 7;
    panels->gender = "Man";
    const std::string call = "mod:Audio/FX/voices/Speech/Man/call";
    // The acknowledgement is one play of four samples in the folder of the selected gender. It
    // must be the same whether the vehicle drives or flies.
    const std::string ack = call + "61.wav + " + call + "105.wav + " + call + "109.wav + " + call + "143.wav";
    panels->succeeding = {"MoveTo"};
    Say("postoken d12");
    EXPECT_EQ(Log(), (Lines{"cell 4,12", "run MoveTo at 4000,12000"}));
    EXPECT_EQ(Heard(), Lines{ack});
    // With only FlyTo succeeding, the log shows that MoveTo is tried first and that FlyTo is used
    // only after it fails.
    panels->succeeding = {"FlyTo"};
    Say("postoken d12");
    EXPECT_EQ(Log(), (Lines{"cell 4,12", "run MoveTo at 4000,12000", "run FlyTo at 4000,12000"}));
    EXPECT_EQ(Heard(), Lines{ack});
    panels->succeeding = {};
    Say("postoken d12");
    EXPECT_EQ(Heard(), Lines{kError});
    EXPECT_EQ(panels->cameraMoves, 0) << "something is selected";
}

// Unlike a cell, a location tries MoveTo for its selected vehicle and confirms with two general
// samples, the second being 127 plus the location number.
TEST_F(VoiceInterpreterTest, ALocationMovesTheSelectedVehicle) {
    panels->selected = 1;
    panels->succeeding = {"MoveTo"};
    panels->locations[2] = VisVector_cl(250, 350, 0, 1);
    Say("loctoken 2");
    EXPECT_EQ(Log(), Lines{"run MoveTo at 250,350"});
    EXPECT_EQ(Heard(), Lines{Speech(103) + " + " + Speech(129)});
    // None of these numbers has a place on this map yet, the largest included. Each ends before a
    // command is run, and without the error sound.
    for (const char* refused : {"loctoken 0", "loctoken -1", "loctoken 3", "loctoken 2147483647"}) {
        Say(refused);
        EXPECT_EQ(Log(), Lines{}) << refused;
        EXPECT_TRUE(Heard().empty()) << refused;
    }
    // A map may number a location up to the 32-bit limit: its sample number is formed
    // without overflow.
    panels->locations[INT_MAX] = VisVector_cl(1, 1, 0, 1);
    Say("loctoken 2147483647");
    // 2147483647 + 127 is 2147483774, which does not fit in an int. The expected name is therefore
    // written out, as Speech could not form it.
    EXPECT_EQ(Heard(), Lines{Speech(103) + " + " + kSpeech + "2147483774.wav"});
}

TEST_F(VoiceInterpreterTest, WithNothingSelectedTheCameraLooksAtThePlace) {
    // The camera look needs this variable on. TearDown puts it back to its default.
    q4_voicecamctrl.SetBool(true);
    panels->locations[1] = VisVector_cl(5000, 0, 0, 1);
    panels->cameraPosition = VisVector_cl(0, 0, 0, 1);
    panels->cameraAngles = VisVector_cl(0, 0, 0, 0); // facing +x
    Say("loctoken 1");
    EXPECT_EQ(panels->cameraMoves, 1);
    // The camera stops 2000 units short of the place along its viewing direction: 5000 - 2000 =
    // 3000 on x.
    EXPECT_NEAR(panels->movedTo.x, 3000.0f, 0.01f);
    EXPECT_NEAR(panels->movedTo.y, 0.0f, 0.01f);
    EXPECT_NEAR(panels->movedTo.z, 0.0f, 0.01f);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Queue().GetCount(), 0);

    // Near the map's edge the pitch is the camera's steepest.
    panels->boundaryDistance = 499.0f;
    panels->maxPitch = 90.0f;
    Say("loctoken 1");
    ASSERT_EQ(panels->cameraMoves, 2);
    EXPECT_NEAR(panels->movedAngles.y, 90.0f, 1e-4f);
    // The first column of the rotation is the viewing direction. Taking it from the same matrix
    // function avoids assuming which way a pitch of 90 degrees points. The new position is the
    // place minus 2000 times this direction.
    const VisVector_cl facing = VisMath_cl::EulerToMatrix(VisVector_cl(0, 90, 0, 0)).GetColumn(0);
    EXPECT_NEAR(panels->movedTo.x, 5000.0f - 2000.0f * facing.x, 0.5f);
    EXPECT_NEAR(panels->movedTo.z, -2000.0f * facing.z, 0.5f);

    // Already there (within 50 units): no move, still done, still silent.
    panels->boundaryDistance = 1e9f;
    // The camera would go to x = 3000 and stands 40 units from there, inside the limit of 50. The
    // test has to place it by hand because MoveCamera does not change what GetCamera reports.
    panels->cameraPosition = VisVector_cl(3040, 0, 0, 1);
    Say("loctoken 1");
    EXPECT_EQ(panels->cameraMoves, 2);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(Queue().GetCount(), 0);

    // Blocked input, or the control off: refused.
    panels->cameraPosition = VisVector_cl(0, 0, 0, 1);
    panels->inputBlocked = true;
    Say("loctoken 1");
    EXPECT_EQ(Heard(), Lines{kError});
    panels->inputBlocked = false;
    q4_voicecamctrl.SetBool(false);
    Say("postoken e5");
    EXPECT_EQ(Heard(), Lines{kError});
    // The count is still 2, so neither the blocked input nor the switched-off control moved the
    // camera.
    EXPECT_EQ(panels->cameraMoves, 2);
}

TEST_F(VoiceInterpreterTest, VehicleKindsInTheTransportMenuAreSelectedThenAddedOrRemoved) {
    panels->transportOpen = true;
    panels->transportEntries = {"TLF HISTORIC"};
    Say("vehicletoken 3");
    EXPECT_EQ(Log(), Lines{"transport select TLF HISTORIC"});
    // Vehicle samples have two digits, so the name is put together here: Speech(3) would lack the
    // zero.
    EXPECT_EQ(Heard(), Lines{kSpeech + "03.wav + " + Speech(42)});
    // The kind stays queued after it is selected, since the add or remove word that follows needs
    // it.
    ASSERT_EQ(Queue().GetCount(), 1);
    Say("addvehicletoken");
    EXPECT_EQ(Log(), Lines{"transport add vehicle TLF HISTORIC"});
    EXPECT_EQ(Heard(), Lines{Speech(45)});
    Say("vehicletoken 3");
    Heard();
    Say("removevehicletoken");
    EXPECT_EQ(Heard(), Lines{Speech(46)});
    EXPECT_EQ(Queue().GetCount(), 0);
    // A kind the menu lacks, values outside the table, and any other second word.
    Log();
    // Kind 2 is a real kind but is not in this menu; 29 and -1 lie just outside the table at
    // either end.
    for (const char* refused : {"vehicletoken 2", "vehicletoken 29", "vehicletoken -1"}) {
        Say(refused);
        EXPECT_EQ(Queue().GetCount(), 0) << refused;
        EXPECT_TRUE(Heard().empty()) << refused;
    }
    Say("vehicletoken 3");
    Heard();
    // A crew word cannot complete a vehicle sentence, so both words go and nothing is added.
    Say("addcrewtoken");
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(VoiceInterpreterTest, VehicleKindsAreChosenInTheFireBrowser) {
    // The announcement does not follow from the kind by a fixed step: 0 gives 1 and 16 gives 17,
    // but 9 gives 9 and 28 gives 16. The rows pick kinds from both ends of the table and from
    // places where the step changes.
    const struct {
        int kind;
        const char* name;
        int announcement;
    } table[] = {{0, "RW", 1},       {2, "TLF", 3},   {9, "LF", 9},     {15, "PHC", 15},
                 {16, "FLIGHT", 17}, {27, "TRL", 28}, {28, "SEKHC", 16}};
    panels->fireBrowserOpen = true;
    for (const auto& row : table) {
        // Just this one name is available, so a kind turned into the wrong name would not be
        // chosen.
        panels->available = {row.name};
        Say("vehicletoken " + std::to_string(row.kind));
        EXPECT_EQ(Log(), Lines{std::string("choose ") + row.name});
        char nn[8];
        // Pads to two digits, turning 1 into "01" and leaving 28 as it is.
        std::snprintf(nn, sizeof(nn), "%02d", row.announcement);
        EXPECT_EQ(Heard(), Lines{kSpeech + nn + ".wav + " + Speech(29)}) << row.name;
    }
    panels->available = {};
    Say("vehicletoken 0");
    EXPECT_EQ(Log(), Lines{}) << "not available";
    panels->available = {"RW"};
    // The kind is available again, so the closed browser alone is the reason for the refusal.
    panels->fireBrowserOpen = false;
    Say("vehicletoken 0");
    EXPECT_EQ(Log(), Lines{}) << "browser closed";
    EXPECT_TRUE(Heard().empty());
}

// A crew kind is looked for in the info panel first and in the transport menu second, when it is
// selected and again when it is added. A kind that is accepted waits in the queue for its add or
// remove word.
TEST_F(VoiceInterpreterTest, CrewKindsAreSelectedThenAddedOrRemoved) {
    panels->infoOpen = true;
    panels->infoCrew = {"FIREFIGHTER", "FIREFIGHTER HISTORIC"};
    Say("crewtoken 0");
    EXPECT_EQ(Heard(), Lines{Speech(30) + " + " + Speech(42)});
    Say("addcrewtoken");
    EXPECT_EQ(Log(), Lines{"info add FIREFIGHTER"});
    EXPECT_EQ(Heard(), Lines{Speech(43)});
    Say("crewtoken 0");
    Heard();
    Say("removecrewtoken");
    EXPECT_EQ(Log(), Lines{"info remove FIREFIGHTER"});
    EXPECT_EQ(Heard(), Lines{Speech(44)});

    // The historic firefighter can be selected but not added.
    Say("crewtoken 3");
    EXPECT_EQ(Heard(), Lines{Speech(33) + " + " + Speech(42)});
    ASSERT_EQ(Queue().GetCount(), 1);
    Say("addcrewtoken");
    EXPECT_EQ(Queue().GetCount(), 0);
    // The panel does list this kind, so the empty log means that the interpreter refuses the add
    // itself, before asking a panel.
    EXPECT_EQ(Log(), Lines{});
    EXPECT_TRUE(Heard().empty());

    // Kinds the panel does not offer go to the transport menu; the dog leader has his own
    // announcement.
    panels->transportOpen = true;
    panels->transportEntries = {"DOG LEADER"};
    Say("crewtoken 13");
    EXPECT_EQ(Log(), Lines{"transport select DOG LEADER"});
    EXPECT_EQ(Heard(), Lines{Speech(169) + " + " + Speech(42)});
    Say("addcrewtoken");
    // The info panel is still open and is asked first. It does not know the dog leader, so the
    // request goes on to the transport menu, and the confirmation is spoken once.
    EXPECT_EQ(Log(), (Lines{"info add DOG LEADER", "transport add crew DOG LEADER"}));
    EXPECT_EQ(Heard(), Lines{Speech(43)});

    // Neither knows it, the value is outside the table, or no panel is open.
    for (const char* refused : {"crewtoken 4", "crewtoken 14", "crewtoken -1"}) {
        Say(refused);
        EXPECT_EQ(Queue().GetCount(), 0) << refused;
    }
    panels->infoOpen = panels->transportOpen = false;
    Say("crewtoken 0");
    EXPECT_EQ(Queue().GetCount(), 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(VoiceInterpreterTest, CameraSentencesRecallStoreAndForgetSlots) {
    Say("cameratoken");
    EXPECT_EQ(Heard(), Lines{Speech(118)});
    ASSERT_EQ(Queue().GetCount(), 1);
    Say("campostoken 2");
    // Spoken slots count from 1 and the radar's from 0, so 2 becomes 1. The store and delete
    // sentences below shift the number in the same way.
    EXPECT_EQ(Log(), Lines{"camera go 1"});
    EXPECT_EQ(Heard(), Lines{Speech(123)});

    Say("cameratoken");
    Say("settoken");
    EXPECT_EQ(Queue().GetCount(), 2);
    Say("campostoken 2");
    EXPECT_EQ(Log(), Lines{"camera store 1"});
    // The set word has no sound of its own. Between the camera announcement and the confirmation
    // nothing is heard, although three words were spoken.
    EXPECT_EQ(Heard(), (Lines{Speech(118), Speech(120)}));

    Say("cameratoken");
    Say("deletetoken");
    Say("campostoken 3");
    EXPECT_EQ(Log(), Lines{"camera delete 2"});
    EXPECT_EQ(Heard(), (Lines{Speech(118), Speech(127)}));

    // Slot 0 (a number outside 1-3) and a radar that refuses.
    for (const char* slot : {"campostoken 4", "campostoken 0"}) {
        Say("cameratoken");
        Say(slot);
        EXPECT_EQ(Queue().GetCount(), 0);
    }
    EXPECT_EQ(Log(), Lines{});
    // Drops the announcements of the two camera words above, so that the next check hears only the
    // refused recall.
    Heard();
    panels->radarAnswer = false;
    Say("cameratoken");
    Say("campostoken 1");
    // The radar was asked and said no. The camera word has already been announced, and neither a
    // confirmation nor an error sound follows it.
    EXPECT_EQ(Heard(), Lines{Speech(118)});
    EXPECT_EQ(Log(), Lines{"camera go 0"});
    // Camera behind another word is no sentence.
    Queue().Push(new EVoiceCommandToken(EVoiceCommandToken::kSelect));
    // The select word is pushed by hand because its console command would bring a number along and
    // finish the sentence. Alone it waits, and the camera word then has something to stand behind.
    ASSERT_EQ(Queue().GetCount(), 1);
    Say("cameratoken");
    EXPECT_EQ(Queue().GetCount(), 0);
}

// Each case after the first breaks one condition: the selection is not controllable, is not a
// vehicle, holds two things or is empty. The word leaves the queue in every case.
TEST_F(VoiceInterpreterTest, QuitDeselectsASingleControllableVehicle) {
    const struct {
        int selected;
        bool vehicle, controllable, deselects;
    } cases[] = {{1, true, true, true},
                 {1, true, false, false},
                 {1, false, true, false},
                 {2, true, true, false},
                 {0, true, true, false}};
    for (const auto& c : cases) {
        panels->selected = c.selected;
        panels->selectedIsVehicle = c.vehicle;
        panels->controllable = c.controllable;
        Say("quittoken");
        EXPECT_EQ(Log(), c.deselects ? Lines{"deselect"} : Lines{});
        EXPECT_EQ(Queue().GetCount(), 0);
    }
}

// The mode counts only while a map is shown: 2 then still opens the menu, while 0 and 1 do not.
// Without a map the menu opens in both modes tried, 0 and 2.
TEST_F(VoiceInterpreterTest, MainMenuOpensUnlessAMapIsShownOutsideTheStaticCampaign) {
    const struct {
        bool mapShown;
        int mode;
        bool opens;
    } cases[] = {{false, 0, true}, {true, 0, false}, {true, 1, false}, {true, 2, true}, {false, 2, true}};
    for (const auto& c : cases) {
        panels->mapShown = c.mapShown;
        panels->freeplayMode = c.mode;
        Say("mainmenutoken");
        EXPECT_EQ(Log(), c.opens ? Lines{"menu"} : Lines{});
        EXPECT_EQ(Queue().GetCount(), 0);
    }
}

} // namespace
