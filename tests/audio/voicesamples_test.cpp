/*
 * Checks how spoken commands and screams are chosen from XML tables and reach the sound front end.
 * The fixture writes the tables before it makes the game, controls the time and seeds the audio's
 * random numbers; tests then add sound files and read the recorded requests to see what was
 * played. A command picks a sample of its entry and looks for the file from the given voice number
 * downwards, with a waiting time per command. Screams fall back in the same way, but are limited
 * to one per clock tick and are sent to clients by a host. The static calls depend on a living
 * game and play nothing without one.
 */
#include "Game/sound/voicesamples.h"
#include "Game/state/Game.h"
#include "Game/state/SessionType.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "net/game/mpsoundevents.h"
#include "platform/os/random.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/recordedsounds.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/consolemark.h"

#include <chrono>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace audiotest;
using testsupport::ConsoleMark;

namespace {

// Time in seconds, moved by hand in the tests. Each test starts at 100, so the expected limits can
// be worked out from that number.
double gVoiceNow = 0.0;
double Now() {
    return gVoiceNow;
}

// Covers the odd forms of an entry: one without samples, one whose samples name no file, and an
// element that is not a command and must not be counted or replace "select".
const char* kCommands = R"(<commands>
  <command name="select"><sample file="sel1.wav"/><sample file="sel2.wav"/></command>
  <command name="move"><sample file="move.wav"/></command>
  <command name="nofile"><sample file="later.wav"/></command>
  <command name="silent"/>
  <command name="empty"><sample file=""/><sample/></command>
  <other name="select"><sample file="other.wav"/></other>
</commands>)";

// "gone.wav" is never written by a test, so "collapse" is a known reason whose file cannot be
// found.
const char* kScreams = R"(<screams>
  <reason name="shot"><sample file="shot.wav"/></reason>
  <reason name="collapse"><sample file="gone.wav"/></reason>
</screams>)";

// The sound system on the loopback device, a hosting game whose voice tables were read
// from "mod:", the engine time under the test's control.
class VoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        a_2dvolume.SetFloat(0.5f);
        a_3dvolume.SetFloat(1.0f);
        gVoiceNow = 100.0;
        VoiceSamples::SetTimeSource(&Now);
        // The step of the last scream outlives the game object, so it is cleared here and in
        // TearDown. Otherwise a scream of one test could silence the first of another.
        VoiceSamples::ForgetLastScream();
        // A fixed seed makes the picks repeatable; the historic test relies on the exact numbers
        // that follow it.
        AudioSrand(1);
        // Both tables have to be on disk before the game is made, since the tests use its tables
        // without loading them first.
        files.WriteText("Specs/audiocommands.xml", kCommands);
        files.WriteText("Specs/audioscreams.xml", kScreams);
        ASSERT_TRUE(StartAudio());
        helper = AHelper::GetInstance();
        game = std::make_unique<Game>();
        game->SetSessionType(session::Host);
    }
    void TearDown() override {
        game.reset();
        StopAudio();
        // Hands the time back, so that no later code reads this file's counter.
        VoiceSamples::SetTimeSource(nullptr);
        VoiceSamples::ForgetLastScream();
    }
    // The argument is a path below the voices folder and includes the file name, as in
    // "Man/0/move.wav".
    void Voice(const std::string& folder) {
        files.Write("Audio/fx/voices/" + folder, Wav(Tone(440, 8000, 400)));
    }
    // The files the front end was asked to play, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> out;
        for (const auto& p : recorded.Requests())
            if (p.handle > 0) out.push_back(BLString(p.file.GetText()).GetText());
        return out;
    }

    SoundTestDevice device;
    TempDevices files;
    AHelper* helper = nullptr;
    std::unique_ptr<Game> game;
    RecordedSounds recorded;
};

TEST_F(VoiceTest, TheGameReadsBothTablesAndALaterEntryReplacesAnEarlierOne) {
    VoiceSamples* commands = game->GetCommandVoices();
    ASSERT_NE(commands, nullptr);
    ASSERT_NE(game->GetScreamVoices(), nullptr);
    EXPECT_EQ(commands->GetEntryCount(), 5);
    EXPECT_EQ(game->GetScreamVoices()->GetEntryCount(), 2);
    // Names are found whatever their case: the table says "select".
    const VoiceSamples::Entry* select = commands->Find(u"SELECT");
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->samples.size(), 2u);
    EXPECT_TRUE(select->samples[1] == BLWString(u"sel2.wav"));
    EXPECT_TRUE(commands->Find(u"empty")->samples.empty()); // samples without a file
    EXPECT_EQ(game->GetScreamVoices()->Find(u"select"), nullptr);

    VoiceSamples table;
    files.WriteText("x.xml", R"(<a><command name="Go"><sample file="1.wav"/></command>
        <command name="GO"><sample file="2.wav"/><sample file="3.wav"/></command></a>)");
    EXPECT_TRUE(table.LoadCommands(u"mod:x.xml"));
    // "Go" and "GO" count as one entry. The later one replaces the samples, leaving two instead of
    // one, but the name keeps its first spelling.
    ASSERT_EQ(table.GetEntryCount(), 1);
    EXPECT_TRUE(table.Find(u"go")->name == BLWString(u"Go"));
    EXPECT_EQ(table.Find(u"go")->samples.size(), 2u);
    // A missing or damaged document leaves the table empty.
    files.WriteText("bad.xml", "<a><command name=");
    for (const char16_t* name : {u"mod:none.xml", u"mod:bad.xml"}) {
        // Filled before each failing load, so that a count of 0 proves the old entries were
        // dropped.
        table.LoadCommands(u"mod:x.xml");
        EXPECT_FALSE(table.LoadCommands(name));
        EXPECT_EQ(table.GetEntryCount(), 0);
    }
}

// Once in 4 s per command; the time counts even when no file was found.
TEST_F(VoiceTest, ACommandIsThrottledForFourSecondsAndOthersAreNot) {
    Voice("Man/0/move.wav");
    Voice("Man/0/sel1.wav");
    Voice("Man/0/sel2.wav");
    VoiceSamples::PlayCommandVoice(u"move", "Man", 0);
    // "move" plays at 100, is refused at 103.99 and plays again at exactly 104. The refused try
    // does not restart the wait, and "select" has a time of its own.
    gVoiceNow += 3.99;
    VoiceSamples::PlayCommandVoice(u"move", "Man", 0);
    VoiceSamples::PlayCommandVoice(u"select", "Man", 0);
    gVoiceNow = 104.0;
    VoiceSamples::PlayCommandVoice(u"move", "Man", 0);
    const std::vector<std::string> played = Played();
    // The middle entry is one of two "select" samples picked at random, so only its presence is
    // counted.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0], "mod:/Audio/fx/voices/Man/0/move.wav");
    EXPECT_EQ(played[2], "mod:/Audio/fx/voices/Man/0/move.wav");
    // Local plays: odd handles, nothing sent although this side hosts.
    for (const auto& r : recorded.Requests()) EXPECT_EQ(r.operation, std::string("PlaySample2dLocal"));
    for (const auto& r : recorded.Requests()) EXPECT_EQ(r.handle % 2, 1);
    EXPECT_TRUE(game->GetClientQueue().empty());

    recorded.Clear();
    // The try at 104 finds no file but still starts the wait. The file exists by 105, yet the
    // command stays silent until 108.
    VoiceSamples::PlayCommandVoice(u"nofile", "Man", 0);
    Voice("Man/0/later.wav");
    gVoiceNow += 1.0;
    VoiceSamples::PlayCommandVoice(u"nofile", "Man", 0);
    EXPECT_TRUE(Played().empty());
    gVoiceNow += 3.0;
    VoiceSamples::PlayCommandVoice(u"nofile", "Man", 0);
    EXPECT_EQ(Played().size(), 1u);
    // Reading the table again forgets the times.
    recorded.Clear();
    // The clock still stands at 108, so without the reload this command would be refused.
    game->LoadVoiceTables();
    VoiceSamples::PlayCommandVoice(u"nofile", "Man", 0);
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(VoiceTest, AVoiceWithoutTheFileFallsBackToTheLowerNumbers) {
    ConsoleMark mark;
    // The file only behind a redirect of "mod:".
    const std::filesystem::path other =
        std::filesystem::temp_directory_path() / ("q4voices_" + std::to_string(::getpid()));
    std::filesystem::create_directories(other / "Audio/fx/voices/Woman/0");
    {
        const auto wav = Wav(Tone(440, 8000, 400));
        std::FILE* f = std::fopen((other / "Audio/fx/voices/Woman/0/move.wav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wav.data(), 1, wav.size(), f);
        std::fclose(f);
    }
    BLFileSystem::AddDevice(u"voiceext", BLWString((other.string() + "/").c_str()));
    // The mount makes the other folder answer for "mod:", and the request must still carry the
    // "mod:" path rather than the place where the file was found.
    BLFileSystem::AddMount(u"mod", u"voiceext");
    Voice("Woman/2/other.wav"); // the folder of voice 2 exists, without the sample
    VoiceSamples& table = *game->GetCommandVoices();
    // Voice 2 has a folder but no such sample and voice 1 has nothing, so the search ends at voice
    // 0.
    table.PlayCommand(u"move", "Woman", 2, false);
    BLFileSystem::RemoveDevice(u"voiceext");
    std::filesystem::remove_all(other);
    ASSERT_EQ(Played(), std::vector<std::string>{"mod:/Audio/fx/voices/Woman/0/move.wav"});
    // Nothing found anywhere: nothing played, nothing said.
    recorded.Clear();
    // Past the four seconds, so the silence comes from the missing file and not from the waiting
    // time.
    gVoiceNow += 10;
    table.PlayCommand(u"move", "Woman", 2, false);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(mark.Since().empty());
}

TEST_F(VoiceTest, AHugeVoiceNumberFromAModificationStillFindsItsVoiceAtOnce) {
    Voice("Woman/0/move.wav");
    Voice("Woman/1/shot.wav");
    const auto start = std::chrono::steady_clock::now();
    // Trying every number from two billion down, with a file lookup for each, would take far
    // longer than the limit allows. The scream uses the largest int, where adding one would
    // overflow.
    game->GetCommandVoices()->PlayCommand(u"move", "Woman", 2000000000, false);
    EXPECT_GT(VoiceSamples::PlayScream("shot", "Woman", 2147483647, 0, 0, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Played(), (std::vector<std::string>{"mod:/Audio/fx/voices/Woman/0/move.wav",
                                                  "mod:/Audio/fx/voices/Woman/1/shot.wav"}));
}

TEST_F(VoiceTest, HistoricModeSpeaksOneOfFourAcknowledgementsWhateverTheCommand) {
    // The acknowledgements come from the lower-case "man" folder at voice 0, whichever person and
    // voice the caller names; the second call asks for "Kid", voice 3.
    for (int k = 0; k < 4; ++k) Voice("man/0/command_historic_0" + std::to_string(k) + ".wav");
    Voice("Man/0/move.wav");
    game->SetHistoricMode(true);
    // Seeded 1, the audio numbers go 41 (the pick), 18467 (k = 3), 6334 (the pick), 26500 (k = 0).
    VoiceSamples::PlayCommandVoice(u"move", "Man", 0);
    VoiceSamples::PlayCommandVoice(u"select", "Kid", 3);
    EXPECT_EQ(Played(), (std::vector<std::string>{"mod:/Audio/fx/voices/man/0/command_historic_03.wav",
                                                  "mod:/Audio/fx/voices/man/0/command_historic_00.wav"}));
    // Variants missing above k fall back to the lower ones.
    files.Remove("Audio/fx/voices/man/0/command_historic_03.wav");
    files.Remove("Audio/fx/voices/man/0/command_historic_02.wav");
    recorded.Clear();
    // The same seed gives k = 3 again. With 03 and 02 removed, the search goes down to 01.
    AudioSrand(1);
    gVoiceNow += 10;
    VoiceSamples::PlayCommandVoice(u"move", "Man", 0);
    EXPECT_EQ(Played(), std::vector<std::string>{"mod:/Audio/fx/voices/man/0/command_historic_01.wav"});
}

TEST_F(VoiceTest, UnknownCommandsEntriesWithoutSamplesAndNoGamePlayNothing) {
    Voice("Man/0/sel1.wav");
    Voice("Man/0/sel2.wav");
    for (const char16_t* command : {u"unknown", u"silent", u"empty"})
        VoiceSamples::PlayCommandVoice(command, "Man", 0);
    EXPECT_TRUE(Played().empty());
    // Without a game there are no tables to ask, so the static calls must cope with its absence:
    // the command does nothing and the scream returns 0.
    game.reset();
    VoiceSamples::PlayCommandVoice(u"select", "Man", 0);
    EXPECT_EQ(VoiceSamples::PlayScream("shot", "Man", 0, 0, 0, 0), 0);
    EXPECT_TRUE(Played().empty());
    // Three commands with a game and one without. Requests are recorded before any table is looked
    // at, and the scream is not among them.
    EXPECT_EQ(recorded.CommandVoices().size(), 4u); // asked for all the same
}

// Screams: 3-D at the person, sent by a host, one per step of the game's clock.
TEST_F(VoiceTest, OneScreamPlaysPerStepWhoeverScreams) {
    Voice("Woman/1/shot.wav");
    // Voice 3 has no file, so the search goes down to voice 1. A sound the host sends has an even
    // handle, unlike the odd ones of local plays.
    const int handle = VoiceSamples::PlayScream("shot", "Woman", 3, 10, 20, 30);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(handle % 2, 0);
    ASSERT_EQ(game->GetClientQueue().size(), 1u);
    // The cast is unchecked and relies on the scream being the one event in the queue, which the
    // size asserted above ensures.
    const auto& sent = static_cast<const MPPlaySample3dEvent&>(*game->GetClientQueue()[0]);
    EXPECT_EQ(sent.mFile, u"mod:/Audio/fx/voices/Woman/1/shot.wav");
    EXPECT_EQ(sent.mPosition.y, 20.0f);
    EXPECT_EQ(sent.mHandle, handle);
    // All of these fall on the same clock tick as the first scream, so they return 0 and queue
    // nothing for the clients.
    for (int i = 0; i < 10000; ++i) EXPECT_EQ(VoiceSamples::PlayScream("shot", "Woman", 1, 0, 0, 0), 0);
    EXPECT_EQ(game->GetClientQueue().size(), 1u);
    // The next step of the clock screams again.
    const int32_t tick = game->GetClock().GetTickCount();
    // Passing the tick directly stands for a step of the game without having to advance its clock.
    EXPECT_GT(game->GetScreamVoices()->PlayScreamAt(u"shot", "Woman", 1, 0, 0, 0, tick + 1), 0);

    // No voice, an unknown reason, missing files: 0, and the step stays free.
    VoiceSamples::ForgetLastScream();
    EXPECT_EQ(VoiceSamples::PlayScream("shot", "Woman", -1, 0, 0, 0), 0);
    EXPECT_EQ(VoiceSamples::PlayScream("laugh", "Woman", 1, 0, 0, 0), 0);
    EXPECT_EQ(VoiceSamples::PlayScream("collapse", "Woman", 1, 0, 0, 0), 0);
    // Succeeds on the same tick as the three failures, which shows that only a scream that really
    // plays takes the step.
    EXPECT_GT(VoiceSamples::PlayScream("shot", "Woman", 1, 0, 0, 0), 0);
}

// The picks use the audio's own numbers: voices never move the simulation's sequence.
TEST_F(VoiceTest, VoicesDoNotDrawFromTheSimulationsRandomNumbers) {
    Voice("Man/0/sel1.wav");
    Voice("Man/0/sel2.wav");
    Voice("Man/0/shot.wav");
    // The first two numbers after seed 7 are noted and the sequence is started again. Voices play
    // between the two draws, so a single number taken by them would make the second draw differ.
    os::srand(7);
    const int first = os::rand(), second = os::rand();
    os::srand(7);
    EXPECT_EQ(os::rand(), first);
    VoiceSamples::PlayCommandVoice(u"select", "Man", 0);
    VoiceSamples::PlayScream("shot", "Man", 0, 0, 0, 0);
    EXPECT_EQ(os::rand(), second);
    // Both voices did play, so the picks that could have disturbed the sequence were really made.
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(VoiceTest, TenThousandCommandsAreReadAndFound) {
    std::string xml = "<a>";
    for (int i = 0; i < 10000; ++i)
        xml += "<command name=\"c" + std::to_string(i) + "\"><sample file=\"s.wav\"/></command>";
    xml += "</a>";
    files.WriteText("many.xml", xml);
    VoiceSamples table;
    ASSERT_TRUE(table.LoadCommands(u"mod:many.xml"));
    EXPECT_EQ(table.GetEntryCount(), 10000);
    // Looked up with a capital letter, so names match in any case in a large table too, here for
    // the last entry read.
    ASSERT_NE(table.Find(u"C9999"), nullptr);
}

} // namespace
