#pragma once
// The mission tests' fixture: a scene over a temporary "mod:" folder, a running game
// stepping at 20 steps per second, a display that records what the mission asks of the
// in-game interface, an empty supervisor queue, and helpers that write a mission's
// saved form to bytes and read bytes back.

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace missiontest {

// Every call the mission framework makes on the in-game interface, as text.
class RecordingDisplay : public EMissionDisplay {
public:
    void SetCountdownText(const char* text) override {
        countdown = text;
        log.push_back("countdown");
    }
    void SetCountdownDisplay(float a, float b, float c) override {
        log.push_back("display " + std::to_string(int(a)) + " " + std::to_string(int(b)) + " " +
                      std::to_string(int(c)));
    }
    void RefreshMoney() override { log.push_back("money"); }
    void RefreshGameSpeedWindow() override { log.push_back("speed window"); }
    void CloseDialog() override { log.push_back("close dialog"); }
    void RefreshCommandBar() override { log.push_back("command bar"); }
    void RefreshObjectivesPanel() override { log.push_back("objectives panel"); }
    void OpenResultScreen(int result) override { log.push_back(result == 1 ? "succeeded" : "failed"); }
    void ShowCursor() override { log.push_back("cursor"); }
    void CancelSelectionDrag() override { log.push_back("cancel drag"); }
    void HideIngameGui(bool close) override { log.push_back(close ? "hide gui close" : "hide gui"); }
    void ShowIngameGui(bool reopen, bool delayed) override {
        log.push_back(std::string("show gui") + (reopen ? " reopen" : "") + (delayed ? " delayed" : ""));
    }
    void SetTickerPaused(bool paused) override { log.push_back(paused ? "ticker paused" : "ticker running"); }
    void HideTutorialInstruction() override { log.push_back("hide instruction"); }
    bool UsesHardwareCursor() override { return hardwareCursor; }
    void CenterCursor() override { log.push_back("centre cursor"); }
    void FreezeCursor() override { log.push_back("freeze cursor"); }
    void HideCursor() override { log.push_back("hide cursor"); }
    // How often an entry was logged.
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

    std::vector<std::string> log;
    std::string countdown;
    bool hardwareCursor = false;
};

inline BLVariable* Variable(const char* name) {
    BLVariable* variable = GetVariableManager()->Find(name);
    EXPECT_NE(variable, nullptr) << name;
    return variable;
}

class MissionTest : public ::testing::Test {
protected:
    MissionTest() {
        SetMissionDisplay(&display);
        Supervisor::Clear();
        SetTicksPerSecondForTest(20);
        game = std::make_unique<Game>();
    }
    ~MissionTest() override {
        // A mission still installed belongs to the test that made it.
        SetRunningMission(nullptr);
        game.reset();
        SetMissionDisplay(nullptr);
        Supervisor::Clear();
        SetTicksPerSecondForTest(20);
    }
    static void SetTicksPerSecondForTest(int tps) { Variable("q4_tickspersecond")->SetInt(tps); }

    // The mission's saved form without the archive's own start.
    static std::vector<uint8_t> Save(EMission& mission, int version = 291) {
        return SaveBy([&](EArchive& a) { return mission.SerializeTo(a); }, version);
    }
    // What a writer puts in an archive of the version, without the archive's own start.
    static std::vector<uint8_t> SaveBy(const std::function<bool(EArchive&)>& writer, int version) {
        scenetest::TempDir dir;
        const std::string path = dir.File("m.sav");
        {
            EArchive archive;
            EXPECT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
            archive.SetVersion(version);
            EXPECT_TRUE(writer(archive));
        }
        std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin() + 5, bytes.end()); // flag byte, empty header
    }
    // Reads bytes (a saved form without the archive's start) with a reader.
    static bool Load(const std::vector<uint8_t>& body, const std::function<bool(EArchive&)>& reader,
                     int version = 291) {
        scenetest::TempDir dir;
        const std::string path = dir.File("m.sav");
        std::vector<uint8_t> file = {0, 0, 0, 0, 0};
        file.insert(file.end(), body.begin(), body.end());
        scenetest::WriteFileBytes(path, file);
        EArchive archive;
        std::vector<uint8_t> header;
        EXPECT_TRUE(archive.OpenRead(path.c_str(), &header));
        archive.SetVersion(version);
        return reader(archive);
    }
    static bool Load(EMission& mission, const std::vector<uint8_t>& body, int version = 291) {
        return Load(
            body, [&](EArchive& a) { return mission.SerializeFrom(a); }, version);
    }

    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    RecordingDisplay display;
    std::unique_ptr<Game> game;
};

} // namespace missiontest
