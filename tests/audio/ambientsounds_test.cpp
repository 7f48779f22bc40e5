/*
 * Checks EAmbientSounds from two sides: as a table of sound names with volume factors, and as the
 * thing that starts and stops loops from what is in view. The first group of tests needs no sound
 * device and covers lookup, factors, the pause flag and the stored form. From the fixture on,
 * samples are written to temporary files, loaded through the sound system on a loopback device,
 * and driven by cell counts handed straight to UpdateFromCounts, so no scene is needed. A name's
 * position in the table ties it all together: position i has bit 1 << i, slot i and factor i.
 */
#include "Game/scene/ambientsounds.h"
#include "Game/state/Game.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/bytebuilder.h"
#include "support/consolemark.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// Gives each index its own file name, also when letter case is ignored: 0 is "loopAa.wav", 1 is
// "loopBa.wav", 26 is "loopAb.wav". The first letter runs through the alphabet before the second
// one moves, so names repeat only from 676 on.
BLWString Name(int i) {
    return BLWString(std::u16string(u"loop") + char16_t(u'A' + i % 26) + char16_t(u'a' + i / 26) + u".wav");
}

// The whole name with its extension has to match, so "Birds" finds nothing. "traffic.wav" equals
// the second and third entries and gets bit 2, the second one's, not 4.
TEST(EAmbientSounds, FindIgnoresLetterCaseAndAnswersTheFirstEqualName) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    sounds.AddSound(u"Traffic.wav");
    sounds.AddSound(u"TRAFFIC.WAV"); // registered twice: the scene normally asks first
    const struct {
        const char16_t* name;
        bool found;
        int bit;
    } cases[] = {{u"traffic.wav", true, 2}, {u"BIRDS.WAV", true, 1}, {u"Birds", false, 77}, {u"", false, 77}};
    for (const auto& c : cases) {
        // 77 is no single bit, so finding it unchanged after a failed search shows that FindSound
        // leaves its output alone when it returns false.
        int bit = 77;
        EXPECT_EQ(sounds.FindSound(c.name, bit), c.found);
        EXPECT_EQ(bit, c.bit);
    }
}

TEST(EAmbientSounds, AFactorIsSetOnEveryEqualNameWideOrNarrow) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Wind.wav");
    sounds.AddSound(u"Stra\u00dfe.wav");
    sounds.AddSound(u"WIND.wav");
    sounds.SetVolumeFactor(BLWString(u"wind.WAV"), 0.5f);
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.5f);
    EXPECT_EQ(sounds.GetVolumeFactor(1), 1.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(2), 0.5f);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // would otherwise become part of the character code.
    sounds.SetVolumeFactor("Stra\xdf"
                           "e.wav",
                           0.0f); // Windows-1252 text from a script
    EXPECT_EQ(sounds.GetVolumeFactor(1), 0.0f);
    sounds.SetVolumeFactor("unknown.wav", 3.0f);
    // The cast picks the narrow overload. Neither an unknown name nor a null one may alter an
    // entry, which the next line checks on the first one.
    sounds.SetVolumeFactor(static_cast<const char*>(nullptr), 3.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.5f);
}

TEST(EAmbientSounds, PauseHoldsUntilResumeOrStop) {
    EAmbientSounds sounds;
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Pause();
    // An update must not lift the pause by itself.
    sounds.Update();
    EXPECT_TRUE(sounds.IsPaused());
    sounds.Resume();
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Pause();
    sounds.StopAll();
    EXPECT_FALSE(sounds.IsPaused());
    sounds.Resume(); // not paused: still fine
    EXPECT_FALSE(sounds.IsPaused());
}

// The reference bytes for the stored form: a 32-bit count, then name and factor for each sound in
// order of registration. The writing test compares against them, and the reading and damage tests
// start from them.
std::vector<uint8_t> StoredTwoSounds() {
    return ByteBuilder().I32(2).Wide(u"Birds.wav").F32(0.5f).Wide(u"Traffic.wav").F32(0.0f).bytes;
}

TEST(EAmbientSounds, StoredFormIsTheCountThenNameAndFactorOfEachSound) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    sounds.AddSound(u"Traffic.wav");
    // The factors are set through lower-case names, yet the stored names must keep the spelling
    // they were registered with.
    sounds.SetVolumeFactor(BLWString(u"birds.wav"), 0.5f);
    sounds.SetVolumeFactor(BLWString(u"traffic.wav"), 0.0f);
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(sounds.SerializeTo(out)); }),
              StoredTwoSounds());
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EAmbientSounds().SerializeTo(out); }),
              ByteBuilder().I32(0).bytes);
}

// Reading matches stored names to registered ones without regard to case. Both spellings of the
// traffic sound take the stored 0, "Sea.wav" is not in the data and stays at 1, and the stored
// "Birds.wav" is passed over.
TEST(EAmbientSounds, ReadingSetsTheFactorsOfRegisteredNamesOnly) {
    EAmbientSounds sounds; // as rebuilt from the map before the save game's factors
    sounds.AddSound(u"TRAFFIC.wav");
    sounds.AddSound(u"Sea.wav");
    sounds.AddSound(u"traffic.WAV");
    EXPECT_TRUE(
        worldtest::ReadStored(StoredTwoSounds(), [&](EArchive& in) { return sounds.SerializeFrom(in); }));
    EXPECT_EQ(sounds.GetSoundCount(), 3) << "stored names are not registered by reading";
    EXPECT_EQ(sounds.GetVolumeFactor(0), 0.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(1), 1.0f);
    EXPECT_EQ(sounds.GetVolumeFactor(2), 0.0f);
    int bit = 0;
    EXPECT_FALSE(sounds.FindSound(u"Birds.wav", bit));
}

TEST(EAmbientSounds, WrittenFactorsComeBackThroughTheArchive) {
    EAmbientSounds sounds;
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i) {
        sounds.AddSound(Name(i));
        // Eighths are exact in a float, so the comparison below can ask for equality. They run up
        // to 31 / 8 = 3.875, which also shows that factors above 1 survive storing.
        sounds.SetVolumeFactor(Name(i), float(i) / 8.0f);
    }
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { sounds.SerializeTo(out); });
    EAmbientSounds back;
    // Registered in reverse, so that a reader going by position instead of by name would fail: the
    // factor written for index 0 must turn up at index 31.
    for (int i = EAmbientSounds::kMaxSounds - 1; i >= 0; --i) back.AddSound(Name(i));
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i)
        EXPECT_EQ(back.GetVolumeFactor(EAmbientSounds::kMaxSounds - 1 - i), float(i) / 8.0f) << i;
}

TEST(EAmbientSounds, ADamagedStoredFormIsRefusedAndChangesNothing) {
    const std::vector<uint8_t> full = StoredTwoSounds();
    std::vector<std::vector<uint8_t>> damaged;
    // The cuts fall, among other places, before the count, inside it, right after it, and one byte
    // short of the end.
    for (size_t cut : {size_t(0), size_t(2), size_t(4), size_t(10), size_t(26), size_t(30), full.size() - 1})
        damaged.emplace_back(full.begin(), full.begin() + long(cut));
    damaged.push_back(ByteBuilder().I32(3).Wide(u"Birds.wav").F32(0.5f).bytes); // count beyond the data
    damaged.push_back(ByteBuilder().I32(0x7FFFFFFF).Wide(u"Birds.wav").F32(0.5f).bytes); // huge count
    damaged.push_back(ByteBuilder().I32(-1).bytes);                                      // negative count
    damaged.push_back(ByteBuilder().I32(1).I32(0x40000000).U16(u'B').F32(0.5f).bytes); // name beyond the data
    for (size_t k = 0; k < damaged.size(); ++k) {
        EAmbientSounds sounds;
        sounds.AddSound(u"Birds.wav");
        EXPECT_FALSE(worldtest::ReadStored(damaged[k], [&](EArchive& in) {
            return sounds.SerializeFrom(in);
        })) << k;
        // Several of the damaged forms hold a complete first entry that gives "Birds.wav" 0.5. The
        // factor must still be 1, so a reader may apply nothing until the whole data has been read
        // successfully.
        EXPECT_EQ(sounds.GetVolumeFactor(0), 1.0f) << k;
    }
}

// The first entry matches no registered sound, but its factor must still be consumed for the next
// name to be read from the right place.
TEST(EAmbientSounds, AnEmptyStoredNameIsReadAsAName) {
    EAmbientSounds sounds;
    sounds.AddSound(u"Birds.wav");
    const auto bytes = ByteBuilder().I32(2).Wide(u"").F32(0.1f).Wide(u"birds.wav").F32(0.3f).bytes;
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return sounds.SerializeFrom(in); }));
    EXPECT_FLOAT_EQ(sounds.GetVolumeFactor(0), 0.3f);
}

using namespace audiotest;
using testsupport::ConsoleMark;

// The sound system on the loopback device with the fire loops and a sample for every
// test name under "mod:/Audio/Ambient/", the 2-D volume at 0.5 (g = -600).
class AmbientAudioTest : public ::testing::Test {
protected:
    // The files have to be on disk before Initialize, which loads the fire loops, and before a
    // test calls AddSound, which loads the named sample.
    void SetUp() override {
        a_2dvolume.SetFloat(0.5f);
        for (int i = 1; i <= 3; ++i)
            files.Write("Audio/Ambient/fire0" + std::to_string(i) + ".wav",
                        Wav(Tone(200.0 * i, 48000, 48000)));
        for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i)
            files.Write(std::string("Audio/Ambient/") + BLString(Name(i).GetText()).GetText(),
                        Wav(Tone(300, 8000, 800)));
        for (const char* n : {"a.wav", "b.wav", "c.wav"})
            files.Write(std::string("Audio/Ambient/") + n, Wav(Tone(300, 8000, 800)));
        ASSERT_TRUE(StartAudio());
        helper = AHelper::GetInstance();
        sounds = std::make_unique<EAmbientSounds>();
        sounds->Initialize();
    }
    void TearDown() override {
        // The set goes first, because its slots refer to samples of the sound system that
        // StopAudio shuts down. The volume variable and the call recording outlive the fixture and
        // are put back for later tests.
        sounds.reset();
        StopAudio();
        a_2dvolume.SetFloat(0.5f);
        SoundFaults::SetRecording(false);
    }

    // One update with the named sound on `cells` of `visible` cells and `burning` of them on fire.
    void Counts(int sound, int cells, int visible, int burning = 0) {
        // Each call describes the whole view: sounds other than the chosen one count as unseen, so
        // one that was playing stops. Pass -1 as the sound to give only fire counts.
        int counts[EAmbientSounds::kMaxSounds] = {};
        if (sound >= 0) counts[sound] = cells;
        sounds->UpdateFromCounts(counts, visible, burning);
    }
    static bool Playing(const ASampleRef& slot) { return slot.mSample && slot.mSample->IsPlaying(); }
    static int Volume(const ASampleRef& slot) {
        // Levels are hundredths of a decibel at or below 0, so 1 can stand for "no sample or no
        // answer" without being mistaken for a level.
        int v = 1;
        return slot.mSample && slot.mSample->GetVolume(v) ? v : 1;
    }
    // The fire loops playing, as 1, 2, 3.
    std::vector<int> FireLoops() const {
        // Collects all the loops that play instead of the first, so that comparing with a
        // one-element list also proves the other two silent.
        std::vector<int> loops;
        for (int i = 0; i < EAmbientSounds::kFireLoops; ++i)
            if (Playing(sounds->GetFireSlot(i))) loops.push_back(i + 1);
        return loops;
    }

    SoundTestDevice device;
    TempDevices files;
    // Borrowed from AHelper::GetInstance and not deleted here.
    AHelper* helper = nullptr;
    std::unique_ptr<EAmbientSounds> sounds;
};

// The failure answer -1 has all bits set and so can't be confused with a sound's single bit.
TEST_F(AmbientAudioTest, SoundsGetBitValuesUntil32AreRegistered) {
    for (int i = 0; i < EAmbientSounds::kMaxSounds; ++i) {
        EXPECT_EQ(sounds->AddSound(Name(i)), int(1u << i)) << i;
        EXPECT_EQ(sounds->GetVolumeFactor(i), 1.0f) << i;
    }
    EXPECT_EQ(sounds->AddSound(u"one_too_many.wav"), -1);
    EXPECT_EQ(sounds->GetSoundCount(), 32);
    int bit = 0;
    EXPECT_FALSE(sounds->FindSound(u"one_too_many.wav", bit));
    ASSERT_TRUE(sounds->FindSound(Name(31), bit));
    // Bit 31 makes the int negative, so it is compared as unsigned.
    EXPECT_EQ(uint32_t(bit), 0x80000000u);
}

// A sample that does not load gives no bit, but its name stays registered (silent).
TEST_F(AmbientAudioTest, AMissingSampleAnswersMinusOneAndKeepsTheName) {
    // The failed sound still uses up position 0, which is why "a.wav" gets bit 2 and not 1.
    // FindSound goes on answering bit 1 for the missing name even though AddSound returned -1.
    EXPECT_EQ(sounds->AddSound(u"missing.wav"), -1);
    EXPECT_EQ(sounds->AddSound(u"a.wav"), 2);
    EXPECT_EQ(sounds->GetSoundCount(), 2);
    int bit = 0;
    ASSERT_TRUE(sounds->FindSound(u"MISSING.WAV", bit));
    EXPECT_EQ(bit, 1);
    EXPECT_EQ(sounds->GetSlot(0).mSample, nullptr);
    Counts(0, 50, 100); // an empty slot is skipped
    EXPECT_FALSE(Playing(sounds->GetSlot(1)));
}

TEST_F(AmbientAudioTest, ClearForgetsNamesAndFactorsAndEndsThePause) {
    sounds->AddSound(u"a.wav");
    sounds->AddSound(u"b.wav");
    sounds->SetVolumeFactor(BLWString(u"b.wav"), 0.25f);
    Counts(0, 50, 100);
    ASSERT_TRUE(Playing(sounds->GetSlot(0)));
    sounds->Pause();
    sounds->Clear();
    EXPECT_FALSE(sounds->IsPaused());
    EXPECT_EQ(sounds->GetSoundCount(), 0);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    int bit = 0;
    EXPECT_FALSE(sounds->FindSound(u"a.wav", bit));
    // Bits are handed out from 0 again, with fresh factors.
    EXPECT_EQ(sounds->AddSound(u"c.wav"), 1);
    // "b.wav" had a factor of 0.25 before Clear, so the 1 checked next shows that no old factor
    // sticks to the name or to its position.
    EXPECT_EQ(sounds->AddSound(u"b.wav"), 2);
    EXPECT_EQ(sounds->GetVolumeFactor(1), 1.0f);
}

// Heard from 11 cells in view on, at g + min(E, -700) with E from the share of the view.
TEST_F(AmbientAudioTest, ASoundIsHeardFromElevenCellsAtItsShareOfTheView) {
    // The cases share one sound and run in order, so they also cover changes: 10 cells after a
    // playing case must stop the loop. In the full view the -700 limit applies, giving -600 - 700
    // = -1300. With 50 of 100 cells at factor 0.5, E is -3228, giving -3828.
    sounds->AddSound(u"a.wav");
    const struct {
        int cells, visible;
        float factor;
        bool playing;
        int volume;
    } cases[] = {
        {10, 100, 1.0f, false, 0},    {11, 100, 1.0f, true, -600 - 4142}, {100, 100, 1.0f, true, -600 - 700},
        {50, 100, 0.5f, true, -3828}, {10, 100, 1.0f, false, 0},          {50, 100, 0.0f, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " of " << c.visible << " factor " << c.factor);
        sounds->SetVolumeFactor(BLWString(u"a.wav"), c.factor);
        Counts(0, c.cells, c.visible);
        ASSERT_EQ(Playing(sounds->GetSlot(0)), c.playing);
        if (c.playing) {
            EXPECT_EQ(Volume(sounds->GetSlot(0)), c.volume);
        }
    }
}

// The rows run on the same set, so each step from one loop to another also checks that the
// previous one stops. A louder fire need not mean a higher level: 26 of 100 on the second loop is
// quieter than 20 of 100 on the first. The last row has no visible cells at all and must leave
// everything silent.
TEST_F(AmbientAudioTest, TheBurningShareOfTheViewChoosesOneFireLoop) {
    const struct {
        int burning, visible;
        std::vector<int> loops;
        int volume;
    } cases[] = {
        {20, 100, {1}, -3004}, {26, 100, {2}, -3768}, {51, 100, {3}, -2476}, {100, 100, {3}, -1100},
        {5, 100, {}, 0},       {20, 100, {1}, -3004}, {0, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.burning << " of " << c.visible);
        Counts(-1, 0, c.visible, c.burning);
        ASSERT_EQ(FireLoops(), c.loops);
        if (!c.loops.empty()) {
            // Loops are numbered from 1 here, slots from 0.
            EXPECT_EQ(Volume(sounds->GetFireSlot(c.loops[0] - 1)), c.volume);
        }
    }
}

// -3004 hundredths of a decibel: 10^(-3004 / 2000) = 0.0315 of the loop at full volume.
TEST_F(AmbientAudioTest, TheFirstFireLoopRendersAtItsVolume) {
    const int frames = SoundTestDevice::GetRate() / 4;
    Counts(-1, 0, 100, 20);
    ASSERT_EQ(FireLoops(), std::vector<int>{1});
    device.Render(frames); // past the start
    const double quiet = Rms(device.Render(frames), 0, 0, frames);
    // Sets the same loop to full level behind the set's back. Comparing the two renderings cancels
    // out the tone's own strength. No update may run in between, since it would set the level
    // again.
    ASSERT_TRUE(sounds->GetFireSlot(0).mSample->SetVolume(0));
    device.Render(frames);
    const double full = Rms(device.Render(frames), 0, 0, frames);
    ASSERT_GT(full, 0.0);
    EXPECT_NEAR(Db(quiet / full), Db(std::pow(10.0, -3004.0 / 2000.0)), 0.5);
}

TEST_F(AmbientAudioTest, MutingFreezesTheAmbienceAndASilentCategoryStopsIt) {
    sounds->AddSound(u"a.wav");
    Counts(0, 50, 100, 30);
    ASSERT_TRUE(Playing(sounds->GetSlot(0)));
    const int volume = Volume(sounds->GetSlot(0));
    helper->SetMute(true);
    // With nothing in view and nothing burning, this update would normally stop both sounds. That
    // they survive shows that updates are ignored while muted.
    Counts(0, 0, 100, 0);
    helper->SetMute(false);
    // Muting may pause the sound layer's own slots; ours kept their state and level.
    EXPECT_EQ(Volume(sounds->GetSlot(0)), volume);
    // 30 burning cells of 100 choose the second loop, as before the muting.
    EXPECT_EQ(FireLoops(), std::vector<int>{2});
    Counts(0, 50, 100, 30);
    ASSERT_TRUE(Playing(sounds->GetSlot(0)));
    // The counts stay as they were, so only the volume of 0 can be what stops the sounds.
    a_2dvolume.SetFloat(0.0f);
    Counts(0, 50, 100, 30);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    EXPECT_TRUE(FireLoops().empty());
}

TEST_F(AmbientAudioTest, BeforeTheGamesFirstStepEverythingIsStopped) {
    sounds->AddSound(u"a.wav");
    Counts(0, 50, 100, 30);
    ASSERT_TRUE(Playing(sounds->GetSlot(0)));
    // The counts before and after are the same. The existence of a Game that has not stepped yet
    // is the only difference, and it is enough to silence both the named sound and the fire.
    Game game; // no simulation step yet
    Counts(0, 50, 100, 30);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    EXPECT_TRUE(FireLoops().empty());
}

// Resume restarts every loaded slot silently, then the update (here without a scene:
// nothing in view) silences or sets each.
TEST_F(AmbientAudioTest, ResumeRestartsEveryLoadedSlotSilentlyAndLetsTheUpdateDecide) {
    sounds->AddSound(u"a.wav");
    sounds->AddSound(u"missing.wav");
    sounds->AddSound(u"b.wav");
    // Recording starts after the sounds are added, so calls made while loading don't enter the
    // counts.
    SoundFaults::ClearCalls();
    SoundFaults::SetRecording(true);
    sounds->Resume(); // not paused before
    int silenced = 0, played = 0, stopped = 0;
    for (const SoundCall& c : SoundFaults::GetCalls()) {
        silenced += c.name == "SetVolume" && !c.args.empty() && c.args[0] == -10000.0;
        played += c.name == "Play";
        stopped += c.name == "Stop";
    }
    // The two are "a.wav" and "b.wav". "missing.wav" has no sample, so it adds to none of the
    // counts.
    EXPECT_EQ(silenced, 2);
    EXPECT_EQ(played, 2 + EAmbientSounds::kFireLoops);
    // A lower bound, because further stops do no harm; the exact number of Play calls is what
    // shows that each loaded slot starts once.
    EXPECT_GE(stopped, 2 + EAmbientSounds::kFireLoops);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    EXPECT_TRUE(FireLoops().empty());

    // Paused: nothing changes until Resume.
    Counts(0, 50, 100, 30);
    sounds->Pause();
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    Counts(0, 50, 100, 30);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
    EXPECT_TRUE(sounds->IsPaused());
}

TEST_F(AmbientAudioTest, AMissingFireLoopIsReported) {
    // Fire loops are loaded by Initialize, so the set is dropped and built again once the file is
    // gone. The mark is placed just before that, to see only the messages of this start.
    sounds.reset();
    files.Remove("Audio/Ambient/fire02.wav");
    ConsoleMark mark;
    sounds = std::make_unique<EAmbientSounds>();
    sounds->Initialize();
    EXPECT_TRUE(mark.Has("Couldnt reference sound mod:/Audio/Ambient/fire02.wav"));
    int reported = 0;
    // rfind from position 0 tests whether the line begins with the text, so each matching message
    // counts once.
    for (const std::string& line : mark.Since()) reported += line.rfind("Couldnt reference sound", 0) == 0;
    EXPECT_EQ(reported, 1); // the other two loaded
    EXPECT_EQ(sounds->GetFireSlot(1).mSample, nullptr);
    // No other loop steps in for the missing one.
    Counts(-1, 0, 100, 30); // the second loop's share: nothing to play
    EXPECT_TRUE(FireLoops().empty());
}

// A factor that is not a number would reach the logarithm and an integer conversion.
TEST_F(AmbientAudioTest, FactorsThatAreNotFiniteReadAsZero) {
    sounds->AddSound(u"a.wav");
    sounds->AddSound(u"b.wav");
    const auto bytes = ByteBuilder()
                           .I32(2)
                           .Wide(u"a.wav")
                           .F32(std::numeric_limits<float>::quiet_NaN())
                           .Wide(u"b.wav")
                           .F32(std::numeric_limits<float>::infinity())
                           .bytes;
    // Reading succeeds: unlike damaged data, such factors are replaced by 0 and not refused.
    EXPECT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return sounds->SerializeFrom(in); }));
    EXPECT_EQ(sounds->GetVolumeFactor(0), 0.0f);
    EXPECT_EQ(sounds->GetVolumeFactor(1), 0.0f);
    // A negative factor (a script's) is silent too.
    sounds->SetVolumeFactor("a.wav", -5.0f);
    // 90 of 100 cells is far above the 11 needed, so too few cells can't be the reason for the
    // silence.
    Counts(0, 90, 100);
    EXPECT_FALSE(Playing(sounds->GetSlot(0)));
}

TEST_F(AmbientAudioTest, TheConsoleCommandsPauseAndResumeSoundsAndMusic) {
    // The music commands act on this player although it is never passed to them, so it has to
    // exist before they run.
    MusicPlayer music;
    BLCommandManager* commands = GetCommandManager();
    EXPECT_TRUE(commands->Execute("q4_pausesounds"));
    EXPECT_TRUE(helper->IsPaused());
    EXPECT_TRUE(commands->Execute("q4_resumesounds"));
    EXPECT_FALSE(helper->IsPaused());
    EXPECT_TRUE(commands->Execute("q4_pausemusic"));
    EXPECT_TRUE(music.IsPaused());
    EXPECT_TRUE(commands->Execute("q4_resumemusic"));
    EXPECT_FALSE(music.IsPaused());
    // Without a scene the ambient commands have no set to act on.
    EXPECT_TRUE(commands->Execute("q4_pauseambient"));
    // Both commands still report success.
    EXPECT_TRUE(commands->Execute("q4_resumeambient"));
}

} // namespace
