/*
 * Plays soundtracks through the music player on a loopback sound device and checks which piece
 * sits in which channel, in which state and at what volume. Load writes an XML description and
 * builds a fresh player from it; PlaySoundtrack or SetLevel states what is wanted, and the
 * following Update carries out level changes, fades and followers. Time is a counter the tests
 * advance, and the first Update only records it, so tests call Update once before they measure
 * anything. The stress tests also render audio frame by frame, so that streams really reach their
 * end.
 */
#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"

#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/variable.h"

#include "support/audio/measure.h"
#include "support/audio/oggwriter.h"
#include "support/audio/tempdevice.h"
#include "support/audio/wavwriter.h"
#include "support/consolemark.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace audiotest;
using testsupport::ConsoleMark;

namespace {

// Shared by all tests, because the tick source is a plain function that cannot reach a fixture
// member; SetUp sets it anew each time.
uint32_t gTick = 0;
uint32_t Tick() {
    return gTick;
}

// The sound system on the loopback device, a clock the test moves, files under "mod:".
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 0x1000 = 4096 ms before the 32-bit counter overflows, so the 41st step of 100 ms takes
        // it to 4. Elapsed time has to be an unsigned difference to survive this.
        gTick = 0xFFFFF000u; // the clock wraps during the tests
        MusicPlayer::SetTickSource(&Tick);
        a_musicvolume.SetFloat(0.5f);
        q4_musiclevel.SetFloat(0.0f);
        ASSERT_TRUE(StartAudio());
        manager = AManager::GetInstance();
    }
    void TearDown() override {
        // The player goes while the sound system that holds its streams is still up; the opposite
        // order has a test of its own.
        player.reset();
        StopAudio();
        MusicPlayer::SetTickSource(nullptr);
        a_musicvolume.SetFloat(0.3f);
        q4_musiclevel.SetFloat(0.0f);
    }

    void Load(const std::string& xml) {
        files.Write("Audio/Soundtracks/soundtracks.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
        // A new player for each load, so no soundtrack or channel state carries over from an
        // earlier one.
        player = std::make_unique<MusicPlayer>();
        player->LoadSoundtracks();
    }
    // One player update 100 ms after the last (the first call only records the time).
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            gTick += 100;
            player->Update();
        }
    }
    int Volume(int channel) {
        int v = 0;
        AStream* s = player->GetChannel(channel).stream;
        // DirectSound volumes are 0 or below, so 1 stands for "no stream or no volume" and cannot
        // be mistaken for a real one.
        return s && s->GetVolume(v) ? v : 1;
    }

    SoundTestDevice device;
    TempDevices files;
    AManager* manager = nullptr;
    std::unique_ptr<MusicPlayer> player;
};

TEST(MusicFade, TheCurveIsLogarithmicFromMinus2500ToZero) {
    // In hundredths of a decibel, so silence is -25 dB. Half a fade lies at -949, well above the
    // -1250 of a straight line.
    const struct {
        float fade;
        int volume;
    } cases[] = {{1.0f, 0}, {0.0f, -2500}, {0.5f, -949}, {0.4f, -1192}};
    for (const auto& c : cases) EXPECT_EQ(MusicFadeVolume(c.fade), c.volume) << c.fade;
}

TEST_F(MusicTest, TheFileKeepsFirstsDropsWhatLacksItsKeyAndFillsDefaults) {
    Load(R"(<tracks>
      <soundtrack><music file="x.ogg"/></soundtrack>
      <soundtrack name="Main">
        <music level="abc" id="a" next="b">
          <transition target="0.5" mode="FADE_SYNC" file="t.ogg"/>
          <transition target="0.5" mode="fade_start"/>
          <transition target="0.7" mode="sideways"/>
          <transition target="nan" mode="shortfade_start"/>
          <transition mode="ShortFade_Sync"/>
        </music>
        <music level="0.25"/>
        <music file="b.ogg"/>
      </soundtrack>
      <soundtrack name="MAIN"><music file="other.ogg"/></soundtrack>
      <other name="x"/>
    </tracks>)");
    // The soundtrack without a name is dropped, "MAIN" repeats "Main" because case does not count,
    // and the element `other` is ignored.
    EXPECT_EQ(player->GetSoundtrackCount(), 1);
    const Soundtrack* t = player->FindSoundtrack("main");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name.GetText(), "Main");
    ASSERT_EQ(t->entries.size(), 1u); // "level=abc" has no file either
    Load(R"(<tracks><soundtrack name="Main">
        <music file="a.ogg" level="abc" id="a" next="b">
          <transition target="0.5" mode="FADE_SYNC" file="t.ogg"/>
          <transition target="0.5" mode="fade_start"/>
          <transition target="0.7" mode="sideways"/>
          <transition target="nan" mode="shortfade_start"/>
          <transition target="0.2" mode="ShortFade_Sync"/>
        </music>
        <music file="b.ogg"/>
      </soundtrack></tracks>)");
    t = player->FindSoundtrack("MAIN");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->entries.size(), 2u);
    const MusicEntry& a = t->entries[0];
    // A level that is present but unreadable becomes 0, while a missing one becomes 0.5, as the
    // second entry shows.
    EXPECT_EQ(a.level, 0.0f);
    EXPECT_STREQ(a.id.GetText(), "a");
    EXPECT_STREQ(a.next.GetText(), "b");
    // Five are given, but the second repeats the target 0.5 and is dropped. The one with the
    // target "nan" is kept and counted.
    ASSERT_EQ(a.transitions.size(), 4u);
    ASSERT_NE(a.FindTransition(0.5f), nullptr);
    // Mode 1 and the file t.ogg prove that the first transition to 0.5 won over fade_start. Mode
    // names ignore case, and an unknown one such as "sideways" becomes 4.
    EXPECT_EQ(a.FindTransition(0.5f)->mode, 1);
    EXPECT_TRUE(a.FindTransition(0.5f)->file == BLWString(u"t.ogg"));
    EXPECT_EQ(a.FindTransition(0.7f)->mode, 4);
    EXPECT_EQ(a.FindTransition(0.2f)->mode, 3);
    // Targets must match the level: 0.51 does not find the transition to 0.5.
    EXPECT_EQ(a.FindTransition(0.51f), nullptr);
    const MusicEntry& b = t->entries[1];
    EXPECT_EQ(b.level, 0.5f);
    EXPECT_TRUE(b.id.IsEmpty());
    EXPECT_TRUE(b.next.IsEmpty());
    EXPECT_TRUE(b.Loops()); // neither id nor next
}

TEST_F(MusicTest, AMissingFileOnlySetsTheLevelAndUnknownNamesChangeNothing) {
    ConsoleMark mark;
    player = std::make_unique<MusicPlayer>();
    player->LoadSoundtracks();
    EXPECT_TRUE(mark.Has("?Could not open mod:Audio/Soundtracks/soundtracks.xml"));
    player->PlaySoundtrack("main", 0.4f);
    // The level is stored even when no soundtrack of that name exists, so it is already in place
    // for a later one.
    EXPECT_EQ(q4_musiclevel.GetFloat(), 0.4f);
    EXPECT_EQ(manager->GetStreamCount(), 0);

    files.Write("a.wav", Wav(Tone(440, 22050, 22050)));
    Load(R"(<t><soundtrack name="main"><music file="mod:a.wav"/></soundtrack></t>)");
    // The entry has no level and so gets 0.5, which this request just reaches and the 0.1 further
    // down does not.
    player->PlaySoundtrack("main", 0.5f);
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    ConsoleMark quiet;
    player->PlaySoundtrack("nothing", 0.7f);
    EXPECT_TRUE(quiet.Since().empty());
    // An unknown name does not interrupt the running piece, although the level variable does
    // change.
    EXPECT_NE(player->GetChannel(0).stream, nullptr);
    EXPECT_STREQ(player->GetSoundtrackName().GetText(), "main");
    EXPECT_EQ(q4_musiclevel.GetFloat(), 0.7f);
    // All entries above the level: stopped, and said.
    player->PlaySoundtrack("MAIN", 0.1f);
    EXPECT_TRUE(quiet.Has("?No music entry found for level 0.100000"));
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
}

TEST_F(MusicTest, TheEntryOfALevelIsTheNearestNotAboveIt) {
    Load(R"(<t><soundtrack name="m"><music file="a" level="0.0"/><music file="b" level="0.5"/>
            <music file="c" level="1.0"/></soundtrack></t>)");
    const Soundtrack* t = player->FindSoundtrack("m");
    // 0.495 finds the entry at 0.5, so an entry slightly above the level still counts. 0.7 falls
    // back to 0.5 and not forward to the nearer-sounding 1.0.
    const struct { float level, found; } cases[] = {{0.4f, 0.0f}, {0.495f, 0.5f}, {0.7f, 0.5f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        player->PlaySoundtrack("m", c.level); // files missing: only the level is taken
        const MusicEntry* e = player->FindEntry(t);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->level, c.found) << c.level;
    }
}

// A piece at 42 s fades over to the piece of level 0.5 in step with it.
TEST_F(MusicTest, AFadeSyncStartsInStepAndCrossFades) {
    files.Write("a.ogg", OggTone(50.0, 8000, 1, 300));
    files.Write("b.ogg", OggTone(50.0, 8000, 1, 500));
    // Each piece names itself as next, which makes it loop. Only the first has a transition, so
    // the change to level 0.5 goes through it.
    Load(R"(<t><soundtrack name="m">
        <music file="mod:a.ogg" level="0" id="a" next="a"><transition target="0.5" mode="fade_sync"/></music>
        <music file="mod:b.ogg" level="0.5" id="b" next="b"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    AStream* a = player->GetChannel(0).stream;
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsLooping());
    const int v = LinearToDirectSoundVolume(0.5f);
    EXPECT_EQ(Volume(0), v);
    player->Update(); // records the time
    // Well away from the start, so a piece that begins at 0 instead of in step is easy to tell
    // apart.
    ASSERT_TRUE(a->SetTimePosition(42.0));
    player->SetLevel(0.5f);
    Step();
    // The last idle channel is taken.
    AStream* b = player->GetChannel(2).stream;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(player->GetChannel(1).stream, nullptr);
    // The new piece becomes the active channel at once, while the old one is still fading out in
    // channel 0.
    EXPECT_EQ(player->GetActiveChannel(), 2);
    double at = 0;
    ASSERT_TRUE(b->GetTimePosition(at));
    EXPECT_NEAR(at, 45.0, 0.05); // started at 42 s, then the 3 s of the first fill
    EXPECT_EQ(player->GetChannel(2).state, MusicPlayer::kFadeIn);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kFadeOut);
    Step(10);
    // Ten steps of 100 ms raise the new piece by 0.04 each and lower the old one by 0.02 each, so
    // fading in takes 2.5 s and fading out 5 s. The step that started the fade moved neither.
    EXPECT_NEAR(player->GetChannel(2).fade, 0.4f, 1e-5);
    EXPECT_NEAR(player->GetChannel(0).fade, 0.8f, 1e-5);
    // Fade and music volume are both logarithmic, so they are added and not multiplied.
    EXPECT_EQ(Volume(2), MusicFadeVolume(player->GetChannel(2).fade) + v);
    EXPECT_EQ(Volume(0), MusicFadeVolume(player->GetChannel(0).fade) + v);
    Step(15); // 25 updates: the fade has reached 1
    EXPECT_EQ(player->GetChannel(2).state, MusicPlayer::kFadeIn);
    // The state changes one update after the fade reaches its end: the 26th step makes the new
    // piece a normally playing one.
    Step();
    EXPECT_EQ(player->GetChannel(2).state, MusicPlayer::kPlaying);
    EXPECT_EQ(Volume(2), v);
    // 26 + 24 = 50 steps bring the old piece to fade 0 with its stream still there; the next
    // update releases it. The clock overflows during these steps.
    Step(24);
    EXPECT_NE(player->GetChannel(0).stream, nullptr);
    Step(); // the 51st
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kIdle);
    EXPECT_EQ(manager->GetStreamCount(), 1);
}

TEST_F(MusicTest, LevelsCloserThanAFiftiethChangeNothingAndOthersStartHard) {
    files.Write("a.wav", Wav(Tone(440, 22050, 22050)));
    files.Write("b.wav", Wav(Tone(440, 22050, 22050)));
    Load(R"(<t><soundtrack name="m">
        <music file="mod:a.wav" level="0.3"><transition target="0.5" mode="fade_start"/></music>
        <music file="mod:b.wav" level="0.35"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.3f);
    player->Update();
    AStream* a = player->GetChannel(0).stream;
    ASSERT_NE(a, nullptr);
    // A change of 0.02 is not enough to look for another entry, so the same stream goes on.
    player->SetLevel(0.32f);
    Step();
    EXPECT_EQ(player->GetChannel(0).stream, a);
    // The nearest entry not above 0.51 is the one at 0.35. With no transition for this level it
    // replaces the old piece directly, without a second channel or a fade.
    player->SetLevel(0.51f); // the transition's 0.5 is not 0.51: a hard start in channel 0
    Step();
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    EXPECT_TRUE(player->GetChannel(0).stream->GetFileName() == BLWString(u"mod:b.wav"));
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kPlaying);
    EXPECT_EQ(manager->GetStreamCount(), 1);
}

TEST_F(MusicTest, MutingPausesAndRaisingResumesWithTheNewVolume) {
    files.Write("a.ogg", OggTone(10.0, 8000, 1));
    Load(R"(<t><soundtrack name="m"><music file="mod:a.ogg" level="0"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    AStream* s = player->GetChannel(0).stream;
    ASSERT_NE(s, nullptr);
    Step();
    // Volume 0 pauses the stream instead of playing it silently, so the piece resumes later from
    // where it stopped.
    a_musicvolume.SetFloat(0.0f);
    Step();
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kPaused);
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    a_musicvolume.SetFloat(0.25f);
    Step();
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kPlaying);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Volume(0), LinearToDirectSoundVolume(0.25f));
    // Paused by the game: a new soundtrack starts paused.
    player->Pause();
    player->PlaySoundtrack("m", 0.0f);
    // The player remembers the pause and applies it to pieces started later, until Resume is
    // called.
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kPaused);
    EXPECT_FALSE(player->GetChannel(0).stream->IsPlaying());
    player->Resume();
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kPlaying);
    // The stream is read from the channel again, because PlaySoundtrack has started a new one and
    // `s` belongs to the earlier piece.
    EXPECT_TRUE(player->GetChannel(0).stream->IsPlaying());
    EXPECT_GT(player->GetRemainingTime(), 0.0f);
    player->StopAll();
    EXPECT_EQ(manager->GetStreamCount(), 0);
    // With no stream left the remaining time is 0, not an error.
    EXPECT_EQ(player->GetRemainingTime(), 0.0f);
}

// A piece with an id and no next is followed at its end by the first entry without id;
// reading the soundtracks again meanwhile leaves the channels playing.
TEST_F(MusicTest, AnEndingPieceIsFollowedAndAReloadKeepsTheChannels) {
    files.Write("short.wav", Wav(Tone(440, 22050, 11025)));
    files.Write("loop.wav", Wav(Tone(440, 22050, 22050)));
    Load(R"(<t><soundtrack name="m">
        <music file="mod:short.wav" level="0" id="a"/>
        <music file="mod:loop.wav" level="0.9"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    // An id without a next means that the piece plays once. The entry at 0.9 has neither, so it
    // loops and is the one that follows.
    EXPECT_FALSE(player->GetChannel(0).stream->IsLooping());
    // The channel keeps its own copy of what it needs from the entry, so replacing the soundtracks
    // under it does not lose the follower.
    player->Reload();
    bool followed = false;
    // At most 300 frames, so a piece that is never followed fails the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 60 * 5 && !followed; ++frame) {
        device.Render(SoundTestDevice::GetRate() / 60);
        manager->Update();
        gTick += 17;
        player->Update();
        const MusicChannel& c = player->GetChannel(0);
        followed = c.stream && c.stream->GetFileName() == BLWString(u"mod:loop.wav");
    }
    EXPECT_TRUE(followed);
    // The level variable moves to the follower's 0.9. If it stayed at 0, the next update would see
    // a level change and leave the new piece again.
    EXPECT_EQ(q4_musiclevel.GetFloat(), 0.9f);
    EXPECT_EQ(player->GetCurrentLevel(), 0.9f);
    EXPECT_EQ(manager->GetStreamCount(), 1);
}

// A transition with a file plays it first, fading in; near its end the target piece
// starts in another channel and the transition plays out.
TEST_F(MusicTest, ATransitionFileLeadsIntoItsTargetInAnotherChannel) {
    files.Write("a.ogg", OggTone(20.0, 8000, 1, 300));
    files.Write("t.ogg", OggTone(8.0, 8000, 1, 400));
    files.Write("b.ogg", OggTone(20.0, 8000, 1, 500));
    Load(R"(<t><soundtrack name="m">
        <music file="mod:a.ogg" level="0" id="a" next="a">
          <transition target="0.5" mode="fade_start" file="mod:t.ogg"/></music>
        <music file="mod:b.ogg" level="0.5" id="b" next="b"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    player->SetLevel(0.5f);
    Step();
    // Refers to the player's channel itself and not to a copy, so the checks further down see its
    // state after later updates.
    const MusicChannel& t = player->GetChannel(2);
    ASSERT_NE(t.stream, nullptr);
    EXPECT_TRUE(t.stream->GetFileName() == BLWString(u"mod:t.ogg"));
    // The transition gets an entry of its own, with the id "-1" and the target's id as next; that
    // next is how the player finds b.ogg near the end.
    EXPECT_STREQ(t.entry.id.GetText(), "-1");
    EXPECT_STREQ(t.entry.next.GetText(), "b");
    EXPECT_EQ(t.state, MusicPlayer::kFadeIn);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kFadeOut);
    EXPECT_EQ(player->GetChannel(1).stream, nullptr);
    // The decoder is 3 s ahead after the first fill: 5 s remain, then 3 s after 2 s of fills.
    ASSERT_TRUE(t.stream->SetTimePosition(5.5));
    Step();
    const MusicChannel& b = player->GetChannel(1);
    ASSERT_NE(b.stream, nullptr);
    EXPECT_TRUE(b.stream->GetFileName() == BLWString(u"mod:b.ogg"));
    EXPECT_EQ(b.state, MusicPlayer::kFadeIn);
    EXPECT_EQ(b.fade, 0.0f);
    EXPECT_EQ(player->GetActiveChannel(), 1);
    // The next was "b" until the target started. "stop" keeps the transition from starting it a
    // second time when it ends.
    EXPECT_STREQ(t.entry.next.GetText(), "stop");
    ASSERT_NE(t.stream, nullptr); // plays out
    // 30 steps are more than the 26 that a fade-in needs, so both channels have reached the
    // playing state.
    Step(30);
    EXPECT_EQ(player->GetChannel(2).state, MusicPlayer::kPlaying);
    EXPECT_EQ(Volume(2), LinearToDirectSoundVolume(0.5f));
    EXPECT_EQ(player->GetChannel(1).state, MusicPlayer::kPlaying);
}

TEST_F(MusicTest, StoppingTheSoundSystemFirstLeavesNoStreamBehind) {
    files.Write("a.wav", Wav(Tone(440, 22050, 22050)));
    Load(R"(<t><soundtrack name="m"><music file="mod:a.wav" level="0"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    // Runs before the player's streams are stopped, and once more in TearDown, so stopping twice
    // has to be harmless.
    StopAudio();
    player->StopAll(); // the streams are gone with the sound system: nothing is touched
    // The channel must be emptied although its stream no longer exists, or the player would later
    // use a dead pointer.
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
}

} // namespace

namespace {

class MusicStressTest : public MusicTest {
protected:
    // One frame of 1/60 s: render, service the streams, update the music.
    void Frame() {
        device.Render(SoundTestDevice::GetRate() / 60);
        manager->Update();
        // 17 ms for a frame of 16.7 ms: the music clock runs slightly ahead of the audio, 1020 ms
        // for 60 frames.
        gTick += 17;
        player->Update();
    }
    BLWString ChannelFile(int channel) {
        const MusicChannel& c = player->GetChannel(channel);
        return c.stream ? c.stream->GetFileName() : BLWString(u"");
    }
};

TEST_F(MusicStressTest, TenThousandEntriesAreReadAndTheNearestIsFound) {
    files.Write("a.wav", Wav(Tone(440, 8000, 800)));
    std::string xml = "<t><soundtrack name=\"m\">";
    for (int i = 0; i < 10000; ++i) {
        char entry[96];
        // Four decimals keep the 10000 levels distinct, from 0.0000 to 0.9999. The longest element
        // has 51 characters, so the buffer is large enough.
        std::snprintf(entry, sizeof entry, "<music file=\"mod:a.wav\" level=\"%.4f\" id=\"e%d\"/>",
                      i / 10000.0, i);
        xml += entry;
    }
    xml += "</soundtrack></t>";
    Load(xml);
    const Soundtrack* t = player->FindSoundtrack("m");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->entries.size(), 10000u);
    player->PlaySoundtrack("m", 0.25f);
    // The neighbouring levels are only 0.0001 away, so the closest entry has to win and not merely
    // one within reach.
    EXPECT_STREQ(player->GetChannel(0).entry.id.GetText(), "e2500");
    player->Update();
    player->SetLevel(1.0f);
    Step();
    // No entry has the level 1.0; the highest one below it, 0.9999, is taken.
    EXPECT_STREQ(player->GetChannel(0).entry.id.GetText(), "e9999");
    EXPECT_EQ(manager->GetStreamCount(), 1);
}

// "prev" goes back to the last piece that did not say "prev": x, y, x, y ... one
// follower per ending, and a "prev" with no last id finds nothing and ends.
TEST_F(MusicStressTest, APrevCycleStartsOneFollowerPerEnding) {
    files.Write("x.wav", Wav(Tone(300, 8000, 400)));
    files.Write("y.wav", Wav(Tone(500, 8000, 400)));
    // The last piece has no id and also says "prev", so playing it first leaves nothing to go back
    // to.
    Load(R"(<t><soundtrack name="m">
        <music file="mod:x.wav" level="0" id="x" next="y"/>
        <music file="mod:y.wav" level="0.5" id="y" next="prev"/>
        <music file="mod:y.wav" level="0.9" next="prev"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    std::vector<std::string> order = {"x"};
    // A follower's stream may take the freed stream's address: streams are told apart by
    // their numbers, which the manager never gives twice.
    const auto number = [&] {
        const AStream* s = player->GetChannel(0).stream;
        // 0 stands for an empty channel, so a short gap between two pieces is not recorded as a
        // piece.
        return s ? s->GetNumber() : 0;
    };
    int last = number();
    ASSERT_NE(last, 0);
    for (int frame = 0; frame < 60 * 20 && order.size() < 5; ++frame) {
        const int before = manager->GetStreamCount();
        Frame();
        // Checked on each frame: an ending piece is replaced, so the count must not grow. After a
        // gap one new stream is allowed.
        EXPECT_LE(manager->GetStreamCount(), before > 0 ? before : 1);
        const int now = number();
        if (now && now != last) order.push_back(ChannelFile(0) == BLWString(u"mod:x.wav") ? "x" : "y");
        last = now;
    }
    // Going back from y leads to x and not to y itself, so x is remembered while y, which says
    // "prev", is not.
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "x", "y", "x"}));

    // A first piece saying "prev" leaves no last id: "prev" names no entry, so the
    // piece ends and the channel idles.
    player = std::make_unique<MusicPlayer>();
    // The fresh player reads the file written above again. The old one would still remember x and
    // could follow it.
    player->LoadSoundtracks();
    player->PlaySoundtrack("m", 0.9f);
    player->Update();
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    for (int frame = 0; frame < 60 * 5 && player->GetChannel(0).stream; ++frame) Frame();
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kIdle);
}

// A stream whose refill fails releases itself: its channel goes idle without starting
// the piece again, and the other channels play on.
TEST_F(MusicStressTest, AStreamFailingAtItsSeventeenthRefillLeavesItsChannelIdle) {
    files.Write("a.ogg", OggTone(20.0, 8000, 1, 300));
    files.Write("b.ogg", OggTone(20.0, 8000, 1, 500));
    Load(R"(<t><soundtrack name="m">
        <music file="mod:a.ogg" level="0" id="a" next="a"><transition target="0.5" mode="fade_start"/></music>
        <music file="mod:b.ogg" level="0.5" id="b" next="b"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    player->SetLevel(0.5f);
    Step();
    AStream* b = player->GetChannel(2).stream;
    ASSERT_NE(b, nullptr);
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    ConsoleMark mark;
    // Makes the next buffer lock fail, so the refill called directly below cannot write its data.
    SoundFaults::FailNext("Lock", DSERR_OUTOFMEMORY);
    EXPECT_FALSE(b->HandleNotification()); // its 17th refill
    SoundFaults::ClearFaults();
    EXPECT_TRUE(mark.Has("?AStream::HandleNotification(): Lockbuffer failed for stream 'mod:b.ogg'"));
    // The player notices the lost stream only in its next update. From here on `b` must not be
    // used, so the checks go through the channel.
    Step();
    EXPECT_EQ(player->GetChannel(2).stream, nullptr);
    EXPECT_EQ(player->GetChannel(2).state, MusicPlayer::kIdle);
    EXPECT_EQ(manager->GetStreamCount(), 1);
    AStream* a = player->GetChannel(0).stream;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kFadeOut);
    // 30 frames are 510 ms, a small part of the 5 s fade-out, so the old piece must still be
    // heard.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(a->IsPlaying());

    // A looping piece playing alone is not started again after the failure.
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    a = player->GetChannel(0).stream;
    ASSERT_NE(a, nullptr);
    // This piece names itself as next. Losing its stream must not count as reaching its end, or it
    // would be started again at each failure.
    SoundFaults::FailNext("Lock", DSERR_OUTOFMEMORY);
    EXPECT_FALSE(a->HandleNotification());
    SoundFaults::ClearFaults();
    Step();
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kIdle);
    EXPECT_EQ(manager->GetStreamCount(), 0);
}

TEST_F(MusicStressTest, AFollowerWhoseFileIsMissingLeavesTheChannelIdle) {
    files.Write("x.wav", Wav(Tone(300, 8000, 400)));
    Load(R"(<t><soundtrack name="m">
        <music file="mod:x.wav" level="0" id="x" next="y"/>
        <music file="mod:gone.ogg" level="0.5" id="y" next="y"/></soundtrack></t>)");
    player->PlaySoundtrack("m", 0.0f);
    player->Update();
    ASSERT_NE(player->GetChannel(0).stream, nullptr);
    ConsoleMark mark;
    // Ends as soon as the channel is empty, which happens when the follower's file cannot be
    // opened; 300 frames is the limit.
    for (int frame = 0; frame < 60 * 5 && player->GetChannel(0).stream; ++frame) Frame();
    EXPECT_TRUE(mark.Has("?AStream::Prepare(): failed to open stream file 'mod:gone.ogg'"));
    EXPECT_EQ(player->GetChannel(0).stream, nullptr);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kIdle);
    EXPECT_EQ(manager->GetStreamCount(), 0);
    // The level follows the follower all the same, so no level change starts it again.
    EXPECT_EQ(q4_musiclevel.GetFloat(), 0.5f);
    // Three more updates with level and entry in agreement: the missing file is not tried again,
    // and the channel stays idle.
    Step(3);
    EXPECT_EQ(player->GetChannel(0).state, MusicPlayer::kIdle);
}

} // namespace
