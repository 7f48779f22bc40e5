#pragma once
// The campaign missions' test harness: a recorder of what a mission's script asks of the
// music, sounds, effects and panels; a journal that writes down, after every event the
// test injects and every simulation step, what a player could observe (hints and
// supervisor messages, objectives with their numbers, timers, the cutscene, highlights
// and visibility of the named actors, the script's calls, the result); a temporary
// "base:" device for a mission's parameter file; and the comparison of a journal with
// its reviewed file in tests/data/missions/ (UPDATE_GOLDEN=1 writes it instead).

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace missiontest {

inline std::string Fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Every call of a mission's script on the music, sounds, effects and panels, as text.
class ScriptRecorder : public EMissionScriptDisplay {
public:
    ScriptRecorder() { SetMissionScriptDisplay(this); }
    ~ScriptRecorder() override { SetMissionScriptDisplay(nullptr); }

    void PlaySoundtrack(const char* name, float level) override {
        log.push_back(std::string("soundtrack ") + name + " " + Fixed(level));
    }
    void SetMusicLevel(float level) override {
        musicLevel = level;
        log.push_back("music " + Fixed(level));
    }
    float GetMusicLevel() override { return musicLevel; }
    void PlaySample3d(const char16_t* file, const VisVector_cl& at) override {
        log.push_back(std::string("sample ") + BLWString(file).ToNarrow().GetText() + " at " + Fixed(at.x) +
                      " " + Fixed(at.y));
    }
    void PlayScream(EPerson* person, const char* reason) override {
        log.push_back(std::string("scream ") + reason + " " +
                      (person ? person->GetNarrowName().GetText() : "-"));
    }
    void StartEffect(const char* name, const VisVector_cl& at) override {
        log.push_back(std::string("effect ") + name + " at " + Fixed(at.x) + " " + Fixed(at.y));
    }
    int32_t StartHeldEffect(const char* name, const VisVector_cl& at) override {
        log.push_back(std::string("held effect ") + name + " at " + Fixed(at.x) + " " + Fixed(at.y) +
                      " handle " + std::to_string(nextHandle));
        return nextHandle++;
    }
    void FinishEffect(int32_t handle) override { log.push_back("effect finished " + std::to_string(handle)); }
    void HighlightCommand(const char* command) override {
        log.push_back(std::string("command bar highlight ") + (command ? command : "off"));
    }
    void ShowAchievement(int number) override { log.push_back("achievement " + std::to_string(number)); }
    bool IsAchievementShowing() override { return achievementShowing; }
    void CloseUnitBarsAnimated() override { log.push_back("unit bars closed"); }
    void ShowUnitHelp(const char16_t* prototype) override {
        log.push_back(std::string("unit help ") + BLWString(prototype).ToNarrow().GetText());
    }
    void ShowObjectivesView() override { log.push_back("objectives view"); }
    void ShowEditionProgress(int stage) override {
        log.push_back("progress window " + std::to_string(stage));
    }
    int32_t PlayLoopingSample3d(const char16_t* file, const VisVector_cl& at) override {
        log.push_back(std::string("looping sample ") + BLWString(file).ToNarrow().GetText() + " at " +
                      Fixed(at.x) + " " + Fixed(at.y) + " handle " + std::to_string(nextHandle));
        return nextHandle++;
    }
    void StopSample(int32_t handle) override { log.push_back("sample stopped " + std::to_string(handle)); }
    void PlaySample2d(const char16_t* file) override {
        log.push_back(std::string("sample 2d ") + BLWString(file).ToNarrow().GetText());
    }
    void SetRadarPicture(const char16_t* file) override {
        log.push_back(std::string("radar ") + BLWString(file).ToNarrow().GetText());
    }
    void UpdateSpeedButtons() override { log.push_back("speed buttons"); }
    // The derrick window's value when it changes (the missions keep it shown every step),
    // and each call that opens the 2013 progress window (a test may close it again).
    void SetDerrickPercent(int percent) override {
        if (percent != derrickPercent) log.push_back("derrick " + std::to_string(percent));
        derrickPercent = percent;
    }
    void ShowProgress2013(int stage) override {
        progress2013Open = true;
        log.push_back("progress 2013 " + std::to_string(stage));
    }
    void ShowProgress2014(int stage) override { log.push_back("progress 2014 " + std::to_string(stage)); }
    void SetHistoricLook(bool historic) override {
        log.push_back(historic ? "historic look" : "normal look");
    }
    void FitFilmEffect(bool betweenLetterbox) override {
        if (betweenLetterbox != filmBetweenBars)
            log.push_back(betweenLetterbox ? "film effect between bars" : "film effect full screen");
        filmBetweenBars = betweenLetterbox;
    }

    std::vector<std::string> log;
    bool achievementShowing = false;
    float musicLevel = 0.0f;
    bool filmBetweenBars = false;
    int32_t nextHandle = 1;
    int derrickPercent = -1;
    bool progress2013Open = false;
};

// Writes down what changed after each event and each step.
class MissionJournal {
public:
    // The application clock starts over with the journal's own, whatever an earlier
    // journal (of this test or the one before) left it at.
    MissionJournal(EMission& mission, ScriptRecorder& script, RecordingDisplay& display)
        : mMission(&mission), mScript(script), mDisplay(display) {
        sNow = 1000.0f;
    }

    // A mission loaded from a saved game takes the place of the one followed so far.
    void SetMission(EMission& mission) { mMission = &mission; }
    // Actors whose tutorial highlight and visibility are followed, by name.
    void Follow(EGenericObject* object) {
        if (object)
            mFollowed.push_back(Followed{object->GetID(), object->GetNarrowName().GetText(), false, false});
    }
    // Mission-specific state, as lines (compared with the last ones each time).
    void Probe(std::function<std::vector<std::string>()> probe) { mProbe = std::move(probe); }

    // An event the test injected; what it changed is written down under its name.
    void Event(const std::string& name) {
        mLog.push_back("== " + name);
        Collect("");
    }
    // Steps the mission (Update, then CheckResult as the game does) for the seconds at 20
    // steps per second, collecting after each; stops early at a result.
    int Advance(float seconds) {
        mLog.push_back("== " + Fixed(seconds) + " s");
        const int steps = int(seconds * 20.0f + 0.5f);
        int result = 0;
        for (int i = 0; i < steps && result == 0; ++i) result = Step();
        return result;
    }
    int Step() {
        mClock += 0.05f;
        ++mSteps;
        mMission->Update();
        const int result = mMission->CheckResult();
        FrameStep();
        Collect("  " + Fixed(mClock) + ": ");
        if (result != 0 && result != mResult) mLog.push_back("  result " + std::to_string(result));
        mResult = result;
        return result;
    }
    float Clock() const { return mClock; }
    std::string Text() const {
        std::string all;
        for (const std::string& line : mLog) all += line + "\n";
        return all;
    }
    // The application clock the cutscene's bars run on goes with the steps.
    static float Now() { return sNow; }

private:
    struct Followed {
        int32_t id;
        std::string name;
        bool highlighted, hidden;
    };

    // The frame's camera step (flights and moves end by themselves) and the cutscene's.
    void FrameStep() {
        sNow = 1000.0f + mClock;
        if (EScene* scene = GetScene()) scene->UpdateCameraMoves(0.05f);
        if (ECutscene* cutscene = mMission->GetCutscene()) cutscene->Update();
    }
    void Add(const std::string& prefix, const std::string& line) { mLog.push_back(prefix + line); }
    void Collect(const std::string& prefix) {
        for (const SupervisorMessage& message : Supervisor::GetQueue()) {
            const std::string name = message.mName.ToNarrow().GetText();
            Add(prefix,
                message.mKind == 0 ? (name.empty() ? "voice only" : "hint " + name) : "supervisor " + name);
        }
        Supervisor::Clear();
        std::map<std::string, std::string> now;
        auto& objectives = mMission->GetObjectives().GetObjectives();
        for (auto* n = objectives.First(); n; n = objectives.Next(n)) {
            const EObjective* o = n->value.get();
            now[o->mName.GetText()] = std::string(o->mDone ? "done" : "open") + " " +
                                      std::to_string(o->mCount) + "/" + std::to_string(o->mTotal);
        }
        for (const auto& [name, state] : now) {
            auto was = mObjectives.find(name);
            if (was == mObjectives.end())
                Add(prefix, "objective " + name + " added " + state);
            else if (was->second != state)
                Add(prefix, "objective " + name + " " + state);
        }
        for (const auto& [name, state] : mObjectives)
            if (!now.count(name)) Add(prefix, "objective " + name + " removed");
        mObjectives = now;
        const EMissionTimers::TimerMap& timers = mMission->GetTimers().GetActiveTimers();
        std::map<std::string, std::string> timerNow;
        for (auto* n = timers.First(); n; n = timers.Next(n)) {
            const EMissionTimer* timer = n->value.get();
            std::ostringstream s;
            s << timer->mDuration << (timer->mRunning ? "" : " stopped");
            timerNow[timer->mName.GetText()] = s.str();
        }
        for (const auto& [name, state] : timerNow)
            if (mTimers[name] != state) Add(prefix, "timer " + name + " " + state);
        mTimers = timerNow;
        const bool running = mMission->GetCutscene() && mMission->GetCutscene()->IsRunning();
        if (running != mCutsceneRunning) Add(prefix, running ? "cutscene runs" : "cutscene over");
        mCutsceneRunning = running;
        EScene* scene = GetScene();
        for (Followed& f : mFollowed) {
            EGenericObject* object = scene ? scene->FindObject(f.id) : nullptr;
            const bool highlighted = object && object->mTutorialHighlight;
            const bool hidden = !object || object->mHidden;
            if (highlighted != f.highlighted)
                Add(prefix, f.name + (highlighted ? " highlighted" : " not highlighted"));
            if (hidden != f.hidden) Add(prefix, f.name + (hidden ? " hidden" : " shown"));
            f.highlighted = highlighted;
            f.hidden = hidden;
        }
        for (const std::string& line : mScript.log) Add(prefix, line);
        mScript.log.clear();
        for (const std::string& line : mDisplay.log) Add(prefix, line);
        mDisplay.log.clear();
        if (mProbe) {
            std::vector<std::string> lines = mProbe();
            for (size_t i = 0; i < lines.size(); ++i)
                if (i >= mProbed.size() || mProbed[i] != lines[i]) Add(prefix, lines[i]);
            mProbed = lines;
        }
    }

    EMission* mMission;
    ScriptRecorder& mScript;
    RecordingDisplay& mDisplay;
    std::vector<std::string> mLog;
    std::map<std::string, std::string> mObjectives;
    std::map<std::string, std::string> mTimers;
    std::vector<Followed> mFollowed;
    std::function<std::vector<std::string>()> mProbe;
    std::vector<std::string> mProbed;
    bool mCutsceneRunning = false;
    float mClock = 0.0f;
    int mSteps = 0;
    int mResult = 0;
    static inline float sNow = 1000.0f;
};

// A journal compared with its reviewed file below tests/data/missions/.
inline void ExpectGolden(const std::string& text, const std::string& relative) {
    const char* data = std::getenv("Q4_TEST_DATA");
    const std::string path = std::string(data ? data : "tests/data") + "/missions/" + relative;
    if (std::getenv("UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << path << " is missing (UPDATE_GOLDEN=1 writes it)";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << "the journal differs from " << path;
}

// A temporary "base:" device with the folder of the missions' parameter files.
class TempBase {
public:
    TempBase() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4missionbase_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "specs" / "missions");
        if (BLDevice* old = BLFileSystem::FindDevice(u"base")) {
            mHadOld = true;
            mOldFolder = old->GetFolder();
            for (int i = 0; i < old->GetMountCount(); ++i) mOldMounts.push_back(old->GetMount(i));
        }
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((mRoot.string() + "/").c_str()));
        os::InvalidatePathCache();
    }
    ~TempBase() {
        BLFileSystem::RemoveDevice(u"base");
        if (mHadOld) {
            BLFileSystem::AddDevice(u"base", mOldFolder);
            for (const BLWString& mount : mOldMounts) BLFileSystem::AddMount(u"base", mount);
        }
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    TempBase(const TempBase&) = delete;
    TempBase& operator=(const TempBase&) = delete;
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(mRoot / "specs" / "missions" / name, std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    // A parameter file of "key value" pairs.
    void WriteParameters(const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& values) const {
        std::string text = "<missioninfo>\n";
        for (const auto& [key, value] : values) text += "  <" + key + " value=\"" + value + "\"/>\n";
        Write(name, text + "</missioninfo>\n");
    }

private:
    std::filesystem::path mRoot;
    bool mHadOld = false;
    BLWString mOldFolder;
    std::vector<BLWString> mOldMounts;
};

} // namespace missiontest
