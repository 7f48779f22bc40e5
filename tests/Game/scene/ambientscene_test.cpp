// The scene's ambient sounds: the frame step that plays them (or stops them while
// q4_ambientsound is off), the rebuild from the ambient polygons, the game's pause and
// the console commands that reach the scene's set.

#include "Game/scene/ambientsounds.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/state/Game.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "platform/sound/loopback.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/support/audio/measure.h"
#include "tests/support/audio/wavwriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The sound system on the loopback device, a scene over a modification holding the
// fire loops and "sea.wav", and a view of the square (-1000, -1000)-(1000, 1000).
class AmbientSceneTest : public ::testing::Test {
protected:
    // A failed ASSERT in here makes gtest skip the test body but still run TearDown, which
    // therefore has to cope with a scene that was never made.
    void SetUp() override {
        a_2dvolume.SetFloat(0.5f);
        // The wave files have to be on disk before a rebuild, since that is when polygon names and
        // fire loops are turned into samples.
        std::filesystem::create_directories(mod.Path("Audio/Ambient"));
        const std::vector<uint8_t> wav = audiotest::Wav(audiotest::Tone(440, 8000, 8000));
        for (const char* name : {"fire01.wav", "fire02.wav", "fire03.wav", "sea.wav"})
            mod.Write(std::string("Audio/Ambient/") + name, std::string(wav.begin(), wav.end()));
        ASSERT_TRUE(StartAudio());
        scene = std::make_unique<scenetest::ScopedScene>();
        (*scene)->GetGrid().SetVisibleArea(VisVector_cl(-1000, -1000, 0), VisVector_cl(1000, -1000, 0),
                                           VisVector_cl(1000, 1000, 0), VisVector_cl(-1000, 1000, 0));
        sea = (*scene)->CreateAmbientPolygon();
        // The corners at 900 keep the square inside the view and around the origin, so the cell at
        // (0, 0) serves the tests as a probe for the marks of this polygon.
        for (auto [x, y] :
             {std::pair{-900.0f, -900.0f}, {900.0f, -900.0f}, {900.0f, 900.0f}, {-900.0f, 900.0f}})
            sea->mPolygon.AddPoint(x, y, 0, false);
        sea->mSoundName = u"sea.wav";
    }
    // The switch lives in the shared variable manager and would stay off for later tests, so it is
    // put back first. The scene goes before StopAudio, while the sound system its samples belong
    // to is still running.
    void TearDown() override {
        AmbientSwitch()->ResetToDefault();
        scene.reset();
        StopAudio();
    }
    static BLVariable* AmbientSwitch() { return GetVariableManager()->Find("q4_ambientsound"); }
    EAmbientSounds& Set() { return *(*scene)->GetAmbientSounds(); }
    // Reads slot 0, which is the sea's as long as its polygon is the first visible one with a
    // sound. An empty slot counts as silence, so this may also be asked after the set was cleared.
    bool SeaPlays() {
        ASample* s = Set().GetSlot(0).mSample;
        return s && s->IsPlaying();
    }

    SoundTestDevice device;
    scenetest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
    // Borrowed from the scene's CreateAmbientPolygon; the fixture never deletes it.
    EAmbientPolygon* sea = nullptr;
};

TEST_F(AmbientSceneTest, TheSceneStepPlaysTheSoundsInViewUnlessSwitchedOff) {
    ASSERT_NE(AmbientSwitch(), nullptr);
    EXPECT_TRUE(AmbientSwitch()->GetBool());
    (*scene)->RebuildAmbientSounds();
    ASSERT_EQ(Set().GetSoundCount(), 1);
    (*scene)->Update();
    EXPECT_TRUE(SeaPlays());
    // The switch is read by the frame step, so the change shows after the next Update.
    AmbientSwitch()->SetBool(false);
    (*scene)->Update();
    EXPECT_FALSE(SeaPlays());
    // Stopped again every frame, paused or not.
    Set().Pause();
    (*scene)->Update();
    // The set was paused just before the step, so a cleared flag shows that stopping also ends a
    // pause.
    EXPECT_FALSE(Set().IsPaused());
}

TEST_F(AmbientSceneTest, RebuildingLoadsTheFireLoopsAgainAndSkipsHiddenPolygons) {
    (*scene)->RebuildAmbientSounds();
    const ASample* fire = Set().GetFireSlot(0).mSample;
    ASSERT_NE(fire, nullptr);
    // The number is copied out because the rebuild may free the sample behind the pointer.
    // Comparing addresses would prove little, as a new sample can land where the old one was.
    const int number = fire->GetNumber();
    sea->Hide();
    (*scene)->RebuildAmbientSounds();
    ASSERT_NE(Set().GetFireSlot(0).mSample, nullptr);
    EXPECT_NE(Set().GetFireSlot(0).mSample->GetNumber(), number);
    // The fire loops are loaded at this point, yet the count is 0: it covers polygon sounds only.
    EXPECT_EQ(Set().GetSoundCount(), 0);
    EXPECT_EQ((*scene)->GetGrid().GetAmbientBits(ESceneGrid::ToIndex(0), ESceneGrid::ToIndex(0)), 0u);
    // A polygon whose sound does not load stays silent and marks nothing.
    sea->Show();
    sea->mSoundName = u"missing.wav";
    (*scene)->RebuildAmbientSounds();
    // The name still takes up an entry although nothing was loaded for it; only the grid bits show
    // that the polygon is silent.
    EXPECT_EQ(Set().GetSoundCount(), 1);
    EXPECT_EQ((*scene)->GetGrid().GetAmbientBits(ESceneGrid::ToIndex(0), ESceneGrid::ToIndex(0)), 0u);
}

// Polygons naming 40 sounds: the first 32 names get bits, the polygons of the others
// stay silent.
TEST_F(AmbientSceneTest, PolygonsBeyondThirtyTwoSoundsStaySilent) {
    const std::vector<uint8_t> wav = audiotest::Wav(audiotest::Tone(440, 8000, 800));
    // Hidden, the sea takes none of the 32 places, so polygon i gets exactly bit i.
    sea->Hide();
    std::vector<EAmbientPolygon*> polygons;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "s" + std::to_string(i) + ".wav";
        mod.Write("Audio/Ambient/" + name, std::string(wav.begin(), wav.end()));
        EAmbientPolygon* p = (*scene)->CreateAmbientPolygon();
        // The strips are 100 wide and start 256 apart, from -5000 up to 4984, so no two of them
        // overlap and each bit can be checked alone.
        const float x = -5000.0f + float(i) * 256.0f;
        for (auto [dx, dy] : {std::pair{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}, {0.0f, 100.0f}})
            p->mPolygon.AddPoint(x + dx, 3000.0f + 2 * dy, 0, false);
        p->mSoundName = BLWString(name.c_str());
        polygons.push_back(p);
    }
    (*scene)->RebuildAmbientSounds();
    EXPECT_EQ(Set().GetSoundCount(), EAmbientSounds::kMaxSounds);
    // Each polygon holds one grid node, (-4992 + 256 i, 3072): the cell it begins marks.
    const int row = ESceneGrid::ToIndex(3080.0f);
    for (int i = 0; i < 40; ++i) {
        // Probes the middle of strip i: for i = 0 that is x = -4950, just past the node at -4992.
        const uint32_t bits = (*scene)->GetGrid().GetAmbientBits(
            ESceneGrid::ToIndex(-5000.0f + float(i) * 256.0f + 50.0f), row);
        // Polygon 3 must show 8 and nothing else, polygon 32 must show 0. The condition also keeps
        // the shift below 32, beyond which it is undefined for a 32-bit value.
        EXPECT_EQ(bits, i < 32 ? 1u << i : 0u) << i;
    }
}

TEST_F(AmbientSceneTest, TheGamesPauseAndTheConsoleCommandsReachTheScenesSet) {
    (*scene)->RebuildAmbientSounds();
    {
        // The game is given no scene, so its pause has to find the scene's set by itself. The
        // block ends its life before the console commands are tried.
        Game game;
        game.Pause(true, false);
        EXPECT_TRUE(Set().IsPaused());
        game.Resume();
        EXPECT_FALSE(Set().IsPaused());
    }
    (*scene)->Update();
    // Without a sound running here, the silence expected after the pause command would prove
    // nothing.
    ASSERT_TRUE(SeaPlays());
    EXPECT_TRUE(GetCommandManager()->Execute("q4_pauseambient"));
    EXPECT_TRUE(Set().IsPaused());
    EXPECT_FALSE(SeaPlays());
    EXPECT_TRUE(GetCommandManager()->Execute("q4_resumeambient"));
    EXPECT_FALSE(Set().IsPaused());
    // No Update runs between the command and this check, so resuming itself must start the sound
    // again.
    EXPECT_TRUE(SeaPlays());
}

TEST_F(AmbientSceneTest, RefreshingWithEveryPolygonHiddenLeavesNoSoundAndNoMarkedCell) {
    // A second polygon with the same sound, lying wholly inside the sea's square, so the cells
    // around the origin are covered twice.
    EAmbientPolygon* shore = (*scene)->CreateAmbientPolygon();
    for (auto [x, y] : {std::pair{-500.0f, -500.0f}, {500.0f, -500.0f}, {500.0f, 500.0f}, {-500.0f, 500.0f}})
        shore->mPolygon.AddPoint(x, y, 0, false);
    shore->mSoundName = u"sea.wav";
    (*scene)->RebuildAmbientSounds();
    const ESceneGrid& grid = (*scene)->GetGrid();
    // Makes sure there is a mark to remove before the refresh is tested.
    ASSERT_NE(grid.GetAmbientBits(ESceneGrid::ToIndex(0), ESceneGrid::ToIndex(0)), 0u);
    sea->Hide();
    shore->Hide();
    (*scene)->RefreshAmbientSounds();
    EXPECT_EQ(Set().GetSoundCount(), 0);
    // Samples 21 by 21 points in steps of 100 over the whole view, past the edges of both
    // polygons, and stops at the first cell still marked.
    for (float x = -1000.0f; x <= 1000.0f; x += 100.0f)
        for (float y = -1000.0f; y <= 1000.0f; y += 100.0f)
            ASSERT_EQ(grid.GetAmbientBits(ESceneGrid::ToIndex(x), ESceneGrid::ToIndex(y)), 0u)
                << x << " " << y;
    (*scene)->Update();
    EXPECT_FALSE(SeaPlays());
}

TEST_F(AmbientSceneTest, StoppingAllSoundsSilencesTheWorldAndItsMusic) {
    (*scene)->RebuildAmbientSounds();
    (*scene)->Update();
    ASSERT_TRUE(SeaPlays());
    AHelper* helper = AHelper::GetInstance();
    ASSERT_NE(helper, nullptr);
    // A sound played through the helper belongs to no ambient slot, so it tests a separate path of
    // StopAllSounds.
    const int siren = helper->PlaySample2D(u"mod:Audio/Ambient/sea.wav", true, -1);
    ASSERT_TRUE(helper->IsMapped(siren));
    std::filesystem::create_directories(mod.Path("Audio/Soundtracks"));
    // The list must be written before LoadSoundtracks reads it, and its name "main" is the one
    // passed to PlaySoundtrack.
    mod.Write("Audio/Soundtracks/soundtracks.xml",
              R"(<t><soundtrack name="main"><music file="mod:Audio/Ambient/sea.wav"/></soundtrack></t>)");
    // StopAllSounds is not handed this player, yet must empty its channels.
    MusicPlayer music;
    music.LoadSoundtracks();
    music.PlaySoundtrack("main", 0.5f);
    ASSERT_NE(music.GetChannel(0).stream, nullptr);

    (*scene)->StopAllSounds();
    EXPECT_EQ(Set().GetSoundCount(), 0);
    EXPECT_EQ(Set().GetSlot(0).mSample, nullptr);
    for (int i = 0; i < EAmbientSounds::kFireLoops; ++i)
        EXPECT_EQ(Set().GetFireSlot(i).mSample, nullptr) << i;
    EXPECT_EQ((*scene)->GetGrid().GetAmbientBits(ESceneGrid::ToIndex(0), ESceneGrid::ToIndex(0)), 0u);
    // The helper must forget the sound as well as silence it, so both the mapping and the old
    // number are checked.
    EXPECT_EQ(helper->GetMappedCount(), 0);
    EXPECT_FALSE(helper->IsSamplePlaying(siren));
    for (int c = 0; c < MusicPlayer::kChannels; ++c) {
        EXPECT_EQ(music.GetChannel(c).stream, nullptr) << c;
        EXPECT_EQ(music.GetChannel(c).state, MusicPlayer::kIdle) << c;
    }
    // The next map's rebuild brings the sounds back.
    (*scene)->RebuildAmbientSounds();
    EXPECT_NE(Set().GetFireSlot(0).mSample, nullptr);
    (*scene)->Update();
    EXPECT_TRUE(SeaPlays());
    // TearDown resets only the ambient switch, so this shared variable is put back here.
    GetVariableManager()->Find("q4_musiclevel")->ResetToDefault();
}

} // namespace
