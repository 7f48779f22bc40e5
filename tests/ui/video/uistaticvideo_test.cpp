// The film element built from screen XML: starting, stopping, looping, the shared colour
// picture, placement inside the element, and what the console is told.

#include "ui/video/UIStaticVideo.h"

#include "support/video/filmwriter.h"
#include "ui/uitestutil.h"
#include "ui/video/videotestutil.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/elements/UIBox.h"

#include <algorithm>
#include <memory>
#include <string>

using videotest::FilmOptions;
using videotest::MakeFilm;

namespace {

// Read by the clock on each call, so a test can change the pace of a film halfway through.
float g_uistaticvideoFrameTime = 0.04f;

class UIStaticVideoTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.frameTime = [] { return g_uistaticvideoFrameTime; };
        SetAppClockSources(clocks);
        // An earlier test may have left another pace behind.
        g_uistaticvideoFrameTime = 0.04f;
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        sound = std::make_unique<videotest::SoundServicesScope>();
    }
    void TearDown() override {
        // Tests that destroy the box themselves set it to null, so it is not destroyed twice. It
        // has to go before StopUI, because the manager does the destroying.
        if (box) manager->DestroyElement(box);
        box = nullptr;
        StopUI();
        sound.reset();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    // Replaces the box of an earlier call and returns whether the XML could be built. The console
    // is cleared again at the end, so the tests see only what playing prints, not what building
    // does.
    bool Build(const std::string& xml) {
        if (box) manager->DestroyElement(box);
        GetConsole()->Clear();
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        EXPECT_NE(box, nullptr);
        box->SetRect(0, 0, 1024, 768);
        const bool ok = box->Build(doc->RootElement());
        GetConsole()->Clear();
        return ok;
    }
    // Null when there is no box, no such id or an element of another type.
    UIStaticVideo* Video(const char* id) {
        return box ? dynamic_cast<UIStaticVideo*>(box->FindById(id)) : nullptr;
    }
    void Film(const std::string& name, const FilmOptions& o) { Write(name, MakeFilm(o)); }
    // Returns the drawing order after the box. It starts from 0, so the result is the number of
    // films drawn: 1 for one film, 0 when there is nothing to show.
    int Render() { return box->Render(manager->GetRootTransform(), 0); }
    // Compares whole lines, including the leading "?" of a warning. Finding a line without it
    // therefore also shows that it was not given as a warning.
    bool HasLine(const std::string& line) {
        const auto lines = ConsoleLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    AppClockSources saved;
    UIManager* manager = nullptr;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
    std::unique_ptr<videotest::SoundServicesScope> sound;
};

// Without other settings a film is 64 x 48 at 25 frames a second, so ten frames last 0.4 seconds,
// or ten updates at the usual pace.
FilmOptions Small(int frames = 10) {
    FilmOptions o;
    o.frames = frames;
    return o;
}

} // namespace

TEST_F(UIStaticVideoTest, AttributesAndTheFactory) {
    // Attribute names are written in mixed case on purpose, and "true" and "1" must both switch a
    // flag on.
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" SOURCE=\"base:a.ogv\" FitRatio=\"true\" "
                      "virtualcoords=\"1\" width=\"10\" height=\"10\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetSource(), BLWString(u"base:a.ogv"));
    EXPECT_TRUE(v->GetFitRatio());
    EXPECT_TRUE(v->GetVirtualCoords());
    EXPECT_STREQ(v->GetClassName(), "UIStaticVideo");
    // All seventeen framework factories, in their table order.
    const char* order[] = {"UIDefine",
                           "UIStyleSheet",
                           "UIBox",
                           "UIStaticBitmap",
                           "UIStaticText",
                           "UIStaticVideo",
                           "UIRenderView",
                           "UIButton",
                           "UIToggleButton",
                           "UIDualButton",
                           "UISlider",
                           "UITextEdit",
                           "UIMultiImage",
                           "UIMultiImageContents",
                           "UIMultiImageCenterBitmap",
                           "UIMultiImageBitmap",
                           "UIBitmapAnim"};
    const BLFactoryRegistry& registry = GetFactoryRegistry();
    // Starts below any index. Each name must then come later in the registry than the one before
    // it, but they need not be neighbours.
    int last = -1;
    for (const char* name : order) {
        int index = -1;
        for (int i = 0; i < registry.GetCount(); ++i)
            if (registry.GetAt(i)->GetName() == BLString(name)) index = i;
        ASSERT_GE(index, 0) << name;
        EXPECT_GT(index, last) << name;
        last = index;
    }
}

TEST_F(UIStaticVideoTest, EmptySourceFailsSilently) {
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" width=\"10\" height=\"10\"/></Box>"));
    // An element without a source refuses to play but has nothing to report, unlike one whose file
    // is missing.
    EXPECT_FALSE(Video("v")->Play());
    EXPECT_FALSE(Video("v")->IsPlaying());
    EXPECT_TRUE(ConsoleLines().empty());
}

TEST_F(UIStaticVideoTest, OpeningIsReported) {
    Film("films/a.ogv", Small());
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/none.ogv\" width=\"64\" "
                      "height=\"48\"/><StaticVideo id=\"w\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    EXPECT_FALSE(Video("v")->Play());
    EXPECT_FALSE(Video("v")->IsPlaying());
    EXPECT_TRUE(HasLine("?UIStaticVideo::StartVideo(): failed open video file 'base:films/none.ogv'"));
    // The player's own text is compared word for word, separately from the line on the console.
    EXPECT_EQ(Video("v")->GetPlayer().GetErrorText(), BLWString(u"Konnte Datei nicht oeffnen!"));
    EXPECT_EQ(Video("v")->GetTarget(), nullptr);
    EXPECT_TRUE(Video("w")->Play());
    EXPECT_TRUE(HasLine("UIStaticVideo::StartVideo(): successfully opened video file 'base:films/a.ogv'"))
        << "success is no warning";
    ASSERT_NE(Video("w")->GetTarget(), nullptr);
    EXPECT_TRUE(Video("w")->GetTarget()->IsVisible());
    EXPECT_FALSE(Video("w")->GetTarget()->IsUnfiltered());
}

TEST_F(UIStaticVideoTest, NoTargetBufferIsReported) {
    Film("films/a.ogv", Small());
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    // With no bitmap manager the element cannot create its target, although the film file itself
    // opens.
    BitmapManager::DestroyInstance();
    EXPECT_FALSE(Video("v")->Play());
    EXPECT_TRUE(HasLine("?UIStaticVideo::StartVideo(): failed to create target buffer"));
    // The player stays open until the next stop.
    EXPECT_TRUE(Video("v")->IsPlaying());
    EXPECT_TRUE(Video("v")->GetPlayer().IsOpen());
    Video("v")->StopVideo();
    EXPECT_FALSE(Video("v")->GetPlayer().IsOpen());
    // DestroyInstance ended the manager that bitmaps pointed to, so the pointer is renewed along
    // with it.
    bitmaps = BitmapManager::CreateInstance();
}

TEST_F(UIStaticVideoTest, ThePictureStartsBlackAndTakesEachDueFrameInColour) {
    Film("films/a.ogv", Small());
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    // Whatever an earlier film left in the shared picture.
    VTextureObject* picture = UIStaticVideo::GetCachedVideoTexture(64, 48, UIStaticVideo::kColourPicture);
    // Any value other than black will do; it makes a picture that was not reset show up.
    const std::vector<uint8_t> grey(64 * 48 * 4, 77);
    picture->UpdateRect(0, 0, 0, 64, 48, 64 * 4, grey.data());
    ASSERT_TRUE(v->Play());
    EXPECT_EQ(v->GetPlayer().GetColourTexture(), picture);
    // The name is made of width, height and the kind of picture, which is what keeps textures in
    // the cache apart.
    EXPECT_STREQ(picture->GetFilename(), "video_cached_texture_64_48_3");
    EXPECT_EQ(picture->GetTextureFormat(), VTF_R8G8B8A8);
    EXPECT_EQ(picture->GetMipMapLevelCount(), 1);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(v->GetPlayer().GetPlaneTexture(p), nullptr) << "no planes to fill";
    // GetTexel gives red in the highest byte and alpha in the lowest, so this is black at full
    // opacity. The last texel is looked at too, to see that the whole picture was cleared.
    EXPECT_EQ(picture->GetTexel(5, 5), 0x000000FFu) << "opaque black";
    EXPECT_EQ(picture->GetTexel(63, 47), 0x000000FFu);
    // A plain image: no shader to convert each pixel drawn.
    EXPECT_EQ(v->GetTarget()->GetTexture(), picture);
    EXPECT_EQ(v->GetTarget()->GetShader(), nullptr);
    // Playing replaces the black with the film's first frame in colour.
    v->Update();
    // Goes on until a frame that is not marked as skipped is current, because the picture is
    // compared with that frame's planes.
    for (int i = 0; i < 10; ++i) {
        v->Update();
        const VideoFrame* f = v->GetPlayer().GetCurrentFrame();
        if (f && !f->skip) break;
    }
    const VideoFrame* f = v->GetPlayer().GetCurrentFrame();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->skip);
    std::vector<uint8_t> want(64 * 48 * 4);
    // The film is converted here once more, with colour planes of half the size in both directions
    // (32 x 24), and the shared picture must match it exactly.
    VideoPlayer::ConvertToColour(*f, 64, 48, 32, 24, want.data());
    // Offsets in texels: 5 * 64 + 5 = 325 is taken apart again into column 325 % 64 = 5 and row
    // 325 / 64 = 5. The other is the last texel, (63, 47).
    for (int at : {5 * 64 + 5, 47 * 64 + 63}) {
        uint32_t texel = 0;
        // Packs the four bytes in the order GetTexel uses: shifts of 24, 16, 8 and 0.
        for (int k = 0; k < 4; ++k) texel |= uint32_t(want[size_t(at) * 4 + size_t(k)]) << (24 - 8 * k);
        EXPECT_EQ(picture->GetTexel(at % 64, at / 64), texel) << at;
    }
    // Stopping gives the target up.
    v->StopVideo();
    EXPECT_EQ(v->GetTarget(), nullptr);
    EXPECT_EQ(v->GetPlayer().GetColourTexture(), nullptr);
    // The target was the only bitmap, so none may remain once the film has stopped.
    EXPECT_EQ(bitmaps->GetBitmapCount(), 0);
    EXPECT_EQ(picture->GetRefCount(), 1) << "only the cache holds it";
}

// Each film frame is turned into colour once, when it falls due, however often the
// element is drawn: drawing a frame converts nothing.
TEST_F(UIStaticVideoTest, EachFilmFrameIsConvertedOnceWhenItFallsDue) {
    Film("films/a.ogv", Small(20));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_TRUE(v->Play());
    // Four drawn pictures to each film frame (25 a second).
    g_uistaticvideoFrameTime = 0.01f;
    int shown = 0;
    const VideoFrame* last = nullptr;
    // Forty updates of 0.01 s cover 0.4 s, or ten film frames. The first update only fills the
    // queue, hence the lower limit of eight further down.
    for (int i = 0; i < 40; ++i) {
        v->Update();
        // Three drawings per update: if drawing converted anything, the count compared below would
        // be well above the number of frames.
        for (int k = 0; k < 3; ++k) ASSERT_EQ(Render(), 1);
        const VideoFrame* f = v->GetPlayer().GetCurrentFrame();
        // A frame is new when the player points to another one than after the previous update.
        // Skipped frames are left out, since they bring no conversion.
        if (f && f != last && !f->skip) ++shown;
        last = f;
    }
    EXPECT_GE(shown, 8);
    EXPECT_EQ(v->GetPlayer().GetColourConversionCount(), shown);
    // Paused, nothing more is converted.
    v->Pause();
    for (int i = 0; i < 10; ++i) {
        v->Update();
        Render();
    }
    EXPECT_EQ(v->GetPlayer().GetColourConversionCount(), shown);
}

TEST_F(UIStaticVideoTest, ALongSilentFilmLoopsAndStopsWithItsSound) {
    // 21 s at 5 frames a second, with a sound track the element must not play.
    FilmOptions o = Small(105);
    // 105 frames at 5 a second make the 21 seconds.
    o.fpsNumerator = 5;
    o.audioChannels = 1;
    Film("films/long.ogv", o);
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/long.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    // Thirty seconds to play, together with sound number 7. Since the film is shorter than that,
    // it has to loop.
    ASSERT_TRUE(v->StartVideo(30.0f, 7));
    EXPECT_EQ(v->GetPlayer().GetAudioState(), 2) << "the film accompanies a sound of its own";
    EXPECT_TRUE(v->GetPlayer().GetFrameQueue().IsLooping());
    EXPECT_EQ(v->GetPlayer().GetFrameQueue().GetLoopStart(), 0.0f);
    // The loop ends at 20 seconds although the film runs to 21, so the clock must not go past 20.
    EXPECT_EQ(v->GetPlayer().GetFrameQueue().GetLoopEnd(), 20.0f);
    g_uistaticvideoFrameTime = 0.1f;
    int updates = 0;
    float highest = 0;
    bool wentBack = false;
    // The upper limit only keeps the test from running forever if the film fails to stop.
    while (v->IsPlaying() && updates < 400) {
        const float before = v->GetPlayer().GetClock();
        v->Update();
        ++updates;
        // Stopping closes the player, so its clock is not compared after the last update.
        if (!v->IsPlaying()) break;
        highest = std::max(highest, v->GetPlayer().GetClock());
        // Within a pass the clock only goes forward; a smaller value means the film jumped back to
        // the start of its loop.
        wentBack |= v->GetPlayer().GetClock() < before;
    }
    EXPECT_TRUE(wentBack);
    EXPECT_LE(highest, 20.0f);
    // Thirty seconds in steps of 0.1 are 300 updates; one either way allows for rounding in the
    // sum.
    EXPECT_GE(updates, 299);
    EXPECT_LE(updates, 301);
    // The accompanying sound ends with the film, and its handle is given up so that it cannot be
    // stopped a second time.
    EXPECT_EQ(sound->stopped, std::vector<int>{7});
    EXPECT_EQ(v->GetSoundHandle(), -1);
    EXPECT_FALSE(v->GetPlayer().IsOpen());
    const auto lines = ConsoleLines();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 tests for a beginning only. The rest of the line holds measured times
    // that differ from run to run.
    EXPECT_EQ(lines.back().rfind("UIStaticVideo: Playback stopped; ", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find(" decodings, time taken: min="), std::string::npos);
    EXPECT_NE(lines.back().find(" ms"), std::string::npos);
}

TEST_F(UIStaticVideoTest, AFilmWithItsSoundStopsItselfAtTheEnd) {
    FilmOptions o = Small(10);
    o.audioChannels = 2;
    Film("films/a.ogv", o);
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    // No length and no accompanying sound: the film plays its own track and ends where the film
    // ends.
    ASSERT_TRUE(v->StartVideo(0.0f, -1));
    v->Update();
    EXPECT_EQ(v->GetPlayer().GetAudioState(), 1);
    ASSERT_NE(sound->Last(), nullptr);
    EXPECT_TRUE(sound->Last()->playing);
    int updates = 0;
    while (v->IsPlaying() && updates < 100) {
        v->Update();
        ++updates;
    }
    EXPECT_FALSE(v->IsPlaying());
    // Ten frames at one frame per update take about ten updates; the wider upper limit leaves room
    // for the sound track to run out.
    EXPECT_GE(updates, 9);
    EXPECT_LE(updates, 20);
    EXPECT_EQ(v->GetTarget(), nullptr);
    // With -1 as the handle there was no outside sound to stop.
    EXPECT_TRUE(sound->stopped.empty());
    // "?" lines are errors; this one is not.
    int stopped = 0;
    for (const auto& l : ConsoleLines())
        stopped += l.rfind("UIStaticVideo: Playback stopped; 10 decodings", 0) == 0;
    EXPECT_EQ(stopped, 1);
}

TEST_F(UIStaticVideoTest, ALoopingFilmStartsAgainAndIsLoggedOnce) {
    Film("films/a.ogv", Small(5));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    v->SetLooping(true);
    GetConsole()->Clear();
    ASSERT_TRUE(v->Play());
    // The first pass counts from the start; each drop of the elapsed time adds one.
    int passes = 1;
    float last = 0.0f;
    for (int i = 0; i < 60; ++i) {
        v->Update();
        ASSERT_TRUE(v->IsPlaying()) << "update " << i;
        if (v->GetElapsed() < last) ++passes;
        last = v->GetElapsed();
    }
    // Five frames last 0.2 s, which is five updates, so sixty updates leave room for up to twelve
    // passes. Four is a loose lower limit.
    EXPECT_GE(passes, 4) << "60 updates of a 5-frame film";
    auto count = [](const char* text) {
        int n = 0;
        for (const auto& l : ConsoleLines()) n += l.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("successfully opened video file"), 1);
    // Going round again must not look like a stop followed by a start, neither in IsPlaying nor on
    // the console.
    EXPECT_EQ(count("Playback stopped"), 0);
    v->StopVideo();
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(count("Playback stopped"), 1) << "the stop is told once";
    // Lines that begin with "?" are warnings, and looping must not cause one.
    for (const auto& l : ConsoleLines()) EXPECT_NE(l[0], '?') << l;
}

TEST_F(UIStaticVideoTest, HidingStopsAndShowingStartsAgain) {
    Film("films/a.ogv", Small(20));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_TRUE(v->Play());
    for (int i = 0; i < 10; ++i) v->Update();
    // Ten updates of 0.04 s are 0.4 s, less what the first one spends on filling the queue.
    EXPECT_GT(v->GetPlayer().GetClock(), 0.3f);
    v->Hide();
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(v->GetTarget(), nullptr);
    EXPECT_EQ(Render(), 0) << "nothing to draw";
    v->Show();
    EXPECT_TRUE(v->IsPlaying());
    // Showing starts the film over instead of resuming it: clock, decode count and elapsed time
    // are all back at zero, without a call to Play.
    EXPECT_EQ(v->GetPlayer().GetClock(), 0.0f);
    EXPECT_EQ(v->GetPlayer().GetDecodeCount(), 0);
    EXPECT_EQ(v->GetElapsed(), 0.0f);
    EXPECT_EQ(Render(), 1);
}

// A film shown whole covers what is under it: drawn without blending, which gives the same
// pixels (its picture is opaque) for less work; see-through it blends.
TEST_F(UIStaticVideoTest, AFilmShownWholeIsDrawnWithoutBlending) {
    Film("films/a.ogv", Small(20));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_TRUE(v->Play());
    struct Case {
        unsigned char alpha;
        int transparency;
    };
    // One step below full opacity is already enough to need blending. The first case is repeated
    // at the end to show that the element goes back to drawing without it.
    for (const Case& c : {Case{255, 0}, Case{254, 2}, Case{0, 2}, Case{255, 0}}) {
        v->SetModulationColor(BLColor::FromBytes(255, 255, 255, c.alpha));
        ASSERT_EQ(Render(), 1);
        EXPECT_EQ(v->GetTarget()->GetTransparency(), c.transparency) << int(c.alpha);
        EXPECT_EQ(v->GetTarget()->GetColourAlpha(), c.alpha);
    }
}

// The picture's smaller levels are read only where the film is drawn smaller than it is:
// drawn at its size or larger (the menu's film over the screen) none are made for each of
// its frames.
TEST_F(UIStaticVideoTest, ThePictureGetsSmallerLevelsOnlyWhereTheFilmIsDrawnSmaller) {
    Film("films/a.ogv", Small(20));
    struct Case {
        int width, height;
        bool levels;
    };
    // Either direction is enough: 200 x 40 is wider than the film but not as tall, and 63 x 48 is
    // a single pixel too narrow. Both need the smaller levels, while exactly 64 x 48 does not.
    for (const Case& c : {Case{64, 48, false}, Case{200, 120, false}, Case{32, 24, true}, Case{200, 40, true},
                          Case{63, 48, true}}) {
        ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"" +
                          std::to_string(c.width) + "\" height=\"" + std::to_string(c.height) +
                          "\"/></Box>"));
        UIStaticVideo* v = Video("v");
        ASSERT_TRUE(v->Play());
        // A single drawing after Play settles the question; no update is needed first.
        ASSERT_EQ(Render(), 1);
        EXPECT_EQ(v->GetPlayer().GetColourTexture()->GetMipmapsMade(), c.levels)
            << c.width << "x" << c.height;
        v->StopVideo();
    }
}

TEST_F(UIStaticVideoTest, PauseHoldsTheFilm) {
    Film("films/a.ogv", Small(20));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    v->Pause(); // nothing open: nothing happens
    EXPECT_FALSE(v->GetPlayer().IsPaused());
    ASSERT_TRUE(v->Play());
    // Two updates, because the first only fills the queue and the clock has to have started for
    // the pause to mean anything.
    v->Update();
    v->Update();
    v->Pause();
    const float clock = v->GetPlayer().GetClock();
    v->Update();
    // Exact equality: a paused film must not move at all, not even by rounding.
    EXPECT_EQ(v->GetPlayer().GetClock(), clock);
    v->Resume();
    v->Update();
    EXPECT_GT(v->GetPlayer().GetClock(), clock);
}

TEST_F(UIStaticVideoTest, FitRatioLetterboxesAWideFilm) {
    // A 16:9 picture inside a 64 x 48 coded frame.
    FilmOptions o = Small(3);
    // The picture takes rows 6 to 41 of the 48 coded ones, which leaves six rows of padding above
    // and six below.
    o.width = 64, o.height = 36, o.frameWidth = 64, o.frameHeight = 48, o.picY = 6;
    Film("films/wide.ogv", o);
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/wide.ogv\" x=\"100\" y=\"50\" "
                      "width=\"400\" height=\"300\" fitratio=\"true\"/>"
                      "<StaticVideo id=\"w\" source=\"base:films/wide.ogv\" x=\"100\" y=\"50\" width=\"400\" "
                      "height=\"300\"/></Box>"));
    // Both elements have the same place and film; "w" without fitratio gives the position that "v"
    // is measured against.
    for (const char* id : {"v", "w"}) ASSERT_TRUE(Video(id)->Play());
    Render();
    float x, y, w, h, x0, y0;
    Video("w")->GetTarget()->GetPosition(x0, y0);
    Bitmap* fit = Video("v")->GetTarget();
    fit->GetPosition(x, y);
    fit->GetDisplaySize(w, h);
    // Bands of 37.5 above and below.
    EXPECT_FLOAT_EQ(w, 400);
    // At full width the height is 400 * 36 / 64 = 225, and half of the remaining 300 - 225 is the
    // band of 37.5.
    EXPECT_FLOAT_EQ(h, 225);
    EXPECT_FLOAT_EQ(x, x0);
    EXPECT_FLOAT_EQ(y, y0 + 37.5f);
    // Only the picture shows, not the frame's padding.
    float l, t, r, b;
    fit->GetSourceRect(l, t, r, b);
    EXPECT_FLOAT_EQ(l, 0);
    EXPECT_FLOAT_EQ(t, 6);
    EXPECT_FLOAT_EQ(r, 64);
    // The bottom edge is the first row plus the picture's height, 6 + 36.
    EXPECT_FLOAT_EQ(b, 42);
    Bitmap* stretched = Video("w")->GetTarget();
    stretched->GetDisplaySize(w, h);
    EXPECT_FLOAT_EQ(w, 400);
    // Without fitratio the picture is stretched over the whole element, so its proportions are
    // lost.
    EXPECT_FLOAT_EQ(h, 300);
}

TEST_F(UIStaticVideoTest, VirtualCoordsScaleBy1280x720) {
    Film("films/a.ogv", Small(3));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"640\" "
                      "height=\"360\" virtualcoords=\"true\"/></Box>"));
    ASSERT_TRUE(Video("v")->Play());
    // Created after Play, so the resolution has to be looked up when the film is drawn, not when
    // it is started.
    BLVariable xres("r_xres", 640), yres("r_yres", 360);
    Render();
    float w, h;
    Video("v")->GetTarget()->GetDisplaySize(w, h);
    // At half of 1280 x 720 the size is halved in both directions: 640 becomes 320, and 360
    // becomes 180.
    EXPECT_FLOAT_EQ(w, 640 * 640 / 1280.0f);
    EXPECT_FLOAT_EQ(h, 360 * 360 / 720.0f);
}

TEST_F(UIStaticVideoTest, FilmsOfOneSizeShareThePicture) {
    Film("films/a.ogv", Small(3));
    FilmOptions other = Small(3);
    // Only the width differs, which is enough for a picture of its own.
    other.width = 32;
    Film("films/b.ogv", Small(3));
    Film("films/c.ogv", other);
    ASSERT_TRUE(
        Build("<Box id=\"r\"><StaticVideo id=\"a\" source=\"base:films/a.ogv\" width=\"64\" height=\"48\"/>"
              "<StaticVideo id=\"b\" source=\"base:films/b.ogv\" width=\"64\" height=\"48\"/>"
              "<StaticVideo id=\"c\" source=\"base:films/c.ogv\" width=\"64\" height=\"48\"/></Box>"));
    for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(Video(id)->Play());
    EXPECT_EQ(Video("a")->GetPlayer().GetColourTexture(), Video("b")->GetPlayer().GetColourTexture());
    EXPECT_NE(Video("a")->GetPlayer().GetColourTexture(), Video("c")->GetPlayer().GetColourTexture());
    // One picture for the two films of 64 x 48 and one for the narrower film.
    EXPECT_EQ(UIStaticVideo::GetCachedTextureCount(), 2);
    // The last element gone, the cache is emptied; destruction stops no sound.
    ASSERT_TRUE(Video("a")->StartVideo(5.0f, 9));
    // Sound 9 is still attached to "a" here. Stopping a film ends its sound, but destroying the
    // element does not, as the next check shows.
    manager->DestroyElement(box);
    EXPECT_TRUE(sound->stopped.empty());
    box = nullptr;
    EXPECT_EQ(UIStaticVideo::GetInstanceCount(), 0);
    EXPECT_EQ(UIStaticVideo::GetCachedTextureCount(), 0);
}

TEST_F(UIStaticVideoTest, LosingTheDeviceStopsFilmsAndEmptiesTheCache) {
    Film("films/a.ogv", Small(10));
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/a.ogv\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_TRUE(v->Play());
    v->Update();
    // Each data object names the callback it is sent through, which is how the handler can tell
    // restoring from losing.
    IVisCallbackDataObject_cl restored(&Vision::Callbacks.OnGraphicsResourcesRestored);
    Vision::Callbacks.OnGraphicsResourcesRestored.TriggerCallbacks(&restored);
    // Only the loss is acted on. If restoring stopped films as well, one started after the loss
    // would be ended again.
    EXPECT_TRUE(v->IsPlaying()) << "getting the resources back changes nothing";
    IVisCallbackDataObject_cl lost(&Vision::Callbacks.OnGraphicsResourcesLost);
    Vision::Callbacks.OnGraphicsResourcesLost.TriggerCallbacks(&lost);
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(v->GetTarget(), nullptr);
    EXPECT_EQ(UIStaticVideo::GetCachedTextureCount(), 0);
    // Destroyed elements no longer listen.
    const int handlers = Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount();
    manager->DestroyElement(box);
    box = nullptr;
    // One film element existed, so exactly one handler must be gone. A handler left behind would
    // be called on a destroyed element.
    EXPECT_EQ(Vision::Callbacks.OnGraphicsResourcesLost.GetCallbackCount(), handlers - 1);
}

TEST_F(UIStaticVideoTest, ASoundOnlyFilmStartsAndDrawsNothing) {
    FilmOptions o;
    // A file with a sound track and no picture at all.
    o.video = false;
    o.audioChannels = 2;
    o.audioSeconds = 0.5;
    Film("films/sound.ogg", o);
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticVideo id=\"v\" source=\"base:films/sound.ogg\" width=\"64\" "
                      "height=\"48\"/></Box>"));
    UIStaticVideo* v = Video("v");
    ASSERT_TRUE(v->Play());
    // Play succeeds without a target, so code using GetTarget has to expect null even while a film
    // is playing.
    EXPECT_EQ(v->GetTarget(), nullptr);
    EXPECT_EQ(Render(), 0);
    v->Update();
    ASSERT_NE(sound->Last(), nullptr);
    EXPECT_TRUE(sound->Last()->playing);
    // Forty updates cover 1.6 seconds, well past the half second of sound, so the film must have
    // ended by itself.
    for (int i = 0; i < 40 && v->IsPlaying(); ++i) v->Update();
    EXPECT_FALSE(v->IsPlaying());
}
