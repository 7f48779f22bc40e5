/*
 * Puts a freeplay test between a display that writes calls down as text and global freeplay state
 * that is set back around each test. The recorded lines land in one log in call order, so a test
 * can check what was asked, how often and in which sequence. The fixture's constructor installs
 * that display after the mission fixture is ready, and its destructor removes it before the base
 * is torn down. Finished events are counted by parsing the log's own text, while pending steps
 * come from a separate global log. The save helpers pass a body without its leading bytes from a
 * writer to a reader.
 */
#pragma once
// The freeplay tests' fixture: the mission fixture (scene over a temporary "mod:",
// running game at 20 steps per second, recording mission display), a display that
// records what the freeplay asks of the interface and the audio, an empty log of pending
// freeplay steps, and the multiplayer spawn limits back at their start values.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/freeplaypending.h"
#include "tests/Game/mission/missionfixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace freeplaytest {

// Each override appends one line: a word for the call, then its arguments with single spaces
// between. Tests compare whole lines, so a changed word or order here breaks them.
// GetRemainingCount isn't overridden and keeps the base's answer.
class RecordingFreeplayDisplay : public EFreeplayDisplay {
public:
    void SetTips(const char16_t* textId) override { log.push_back("tips " + Narrow(textId)); }
    void ClearEventList() override { log.push_back("clear events"); }
    void RefreshEventList() override { log.push_back("refresh events"); }
    void SetPointsText(const char* text) override { log.push_back(std::string("points ") + text); }
    void ShowNoonNotice() override { log.push_back("noon"); }
    // True tells the caller that the unit has an item on the ordering screen, here for any
    // prototype.
    bool SetRemainingCount(const BLWString& prototype, int count) override {
        log.push_back("remaining " + Narrow(prototype.GetText()) + " " + std::to_string(count));
        return true;
    }
    bool RestoreRemainingCount(const BLWString& prototype, int count) override {
        log.push_back("restored " + Narrow(prototype.GetText()) + " " + std::to_string(count));
        return true;
    }
    void PauseMusic() override { log.push_back("pause music"); }
    void PlaySoundtrack(const char* name, float level) override {
        // The cast cuts the fraction off, so a level of 0.7 is logged as 0.
        log.push_back(std::string("soundtrack ") + name + " " + std::to_string(int(level)));
    }
    void PauseSound(int handle) override { log.push_back("pause sound " + std::to_string(handle)); }
    void ResumeSound(int handle) override { log.push_back("resume sound " + std::to_string(handle)); }
    void AddMinimapMarker(const VisVector_cl& p) override {
        // Height isn't logged, and x and y are cut toward zero: 12.9 becomes 12.
        log.push_back("minimap " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    }
    void AddEventListEntry(const BLWString& nameId, const VisVector_cl& /*position*/, int32_t objectId,
                           int32_t number) override {
        log.push_back("entry " + Narrow(nameId.GetText()) + " " + std::to_string(objectId) + " " +
                      std::to_string(number));
    }
    void SetEventListResult(int32_t number, bool success, int32_t reward) override {
        // CountFinished parses this form: number 12, a success and a reward of 500 give "result 12
        // 1 500".
        log.push_back("result " + std::to_string(number) + " " + (success ? "1 " : "0 ") +
                      std::to_string(reward));
    }
    void ShowTickerText(const char16_t* textId, int32_t number, const BLWString& nameId) override {
        log.push_back("ticker " + Narrow(textId) + " " + std::to_string(number) + " " +
                      Narrow(nameId.GetText()));
    }
    void BlinkNavigatorField(int field, float seconds) override {
        log.push_back("blink " + std::to_string(field) + " " + std::to_string(int(seconds)));
    }
    void PlayLocalSample(const char16_t* file) override { log.push_back("sample " + Narrow(file)); }
    void ShowAchievement(int number) override { log.push_back("achievement " + std::to_string(number)); }
    void RequestSideWindowState(int state, float seconds) override {
        log.push_back("side " + std::to_string(state) + " " + std::to_string(int(seconds)));
    }
    void CollapseSideWindow(int state) override { log.push_back("collapse " + std::to_string(state)); }
    int StartLoopingSound(const BLWString& file, int flags, int /*volume*/) override {
        log.push_back("start sound " + Narrow(file.GetText()) + " " + std::to_string(flags));
        // Counted up before it is returned, so the first handle is 1 and no two sounds of one
        // display share a handle.
        return ++lastSound;
    }
    void ReleaseSound(int handle) override { log.push_back("release sound " + std::to_string(handle)); }
    void SetSoundVolume(int handle, int volume) override {
        log.push_back("volume " + std::to_string(handle) + " " + std::to_string(volume));
    }
    int lastSound = 0;
    void OpenFreeplayFailedScreen(const BLWString& reason, const BLWString& detail) override {
        log.push_back("failed screen " + Narrow(reason.GetText()) + " " + Narrow(detail.GetText()));
    }
    void OpenFreeplayFinishedScreen(const BLWString& reason, const BLWString& detail) override {
        log.push_back("finished screen " + Narrow(reason.GetText()) + " " + Narrow(detail.GetText()));
    }

    static std::string Narrow(const char16_t* text) { return BLWString(text).ToNarrow().GetText(); }
    // Counts whole lines only: "points 10" doesn't match a logged "points 100".
    int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }

    std::vector<std::string> log;
};

class FreeplayTest : public missiontest::MissionTest {
protected:
    FreeplayTest() {
        SetFreeplayDisplay(&freeplayDisplay);
        FreeplayPendingCalls().clear();
        EFreeplay::ResetMpSpawnLimitsForTest();
    }
    ~FreeplayTest() override {
        // The display is a member and dies before the base destructor runs, so the global pointer
        // has to be cleared here.
        SetFreeplayDisplay(nullptr);
        FreeplayPendingCalls().clear();
        EFreeplay::ResetMpSpawnLimitsForTest();
    }
    // Events the freeplay booked as finished with that outcome, as the display was told.
    int CountFinished(bool success) const {
        // The spaces on both sides keep an event number or reward of 1 from being taken for the
        // outcome.
        const std::string outcome = success ? " 1 " : " 0 ";
        return int(
            std::count_if(freeplayDisplay.log.begin(), freeplayDisplay.log.end(), [&](const std::string& e) {
                // Searching backwards from position 0 can only match at the start, so this is a
                // prefix test.
                if (e.rfind("result ", 0) != 0) return false;
                // The number starts at 7, behind "result ". In "result 12 1 500" the next space is
                // at 9, and the three characters from there are " 1 ".
                const size_t space = e.find(' ', 7);
                return space != std::string::npos && e.compare(space, 3, outcome) == 0;
            }));
    }
    static int CountPending(const std::string& call) {
        const std::vector<std::string>& log = FreeplayPendingCalls();
        return int(std::count(log.begin(), log.end(), call));
    }
    // A saved form written by writer, without the archive's start.
    static std::vector<uint8_t> SaveWith(const std::function<bool(EArchive&)>& writer) {
        scenetest::TempDir dir;
        const std::string path = dir.File("f.sav");
        {
            // The inner block destroys the archive before the file is read back below.
            EArchive archive;
            EXPECT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
            archive.SetVersion(291);
            EXPECT_TRUE(writer(archive));
        }
        std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin() + 5, bytes.end()); // flag byte, empty header
    }
    // Takes a body as SaveWith returns it, already without its first five bytes.
    static bool LoadWith(const std::vector<uint8_t>& body, const std::function<bool(EArchive&)>& reader) {
        return MissionTest::Load(body, reader);
    }
    // Writes a UTF-8 file below "mod:", making its folders.
    void WriteModFile(const std::string& relative, const std::string& text) {
        // Folders that already exist are no error, so a test may write several files into one
        // folder.
        std::filesystem::create_directories(mod.Path(relative).parent_path());
        mod.Write(relative, text);
    }

    RecordingFreeplayDisplay freeplayDisplay;
};

} // namespace freeplaytest
