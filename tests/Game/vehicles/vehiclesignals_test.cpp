// Sirens, lights, the number badge and health bar, and trains.

#include "Game/objects/EActionList.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/world/lightsource.h"
#include "Game/world/screenmask.h"
#include "audio/helper.h"
#include "audio/soundsystem.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vscreenmask.h"
#include "platform/engine/vvideo.h"
#include "platform/sound/loopback.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/support/audio/measure.h"
#include "tests/support/audio/wavwriter.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Turns each request the sound player reports into one line of text, the operation and file name
// with " loop" added for a looping one, so a test can compare whole requests, as in "PlaySample3d
// mod:Audio/mine.wav loop". The list runs through a whole test, so tests that go through several
// cases empty it before each one.
class VehicleSignalsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText() +
                             (r.loop ? " loop" : ""));
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it goes before the base takes the rest
        // down; requests made from then on no longer reach the list.
        ESoundPlayer::SetRequestObserver(nullptr);
        VehicleTest::TearDown();
    }
    // A missing mask and a mask that shows no file both give "", because dynamic_cast turns a null
    // pointer into null. The badge test relies on this to compare absent digits with an empty
    // name.
    static std::string Texture(EScreenMask* mask) {
        auto* file = dynamic_cast<EScreenMaskFile*>(mask);
        return file ? file->mTexture.GetText() : "";
    }
    std::vector<std::string> sounds;
};

// A time of 100 is cut to 60 and still loops, 20 is kept as it is, and -5 is stored as 0 and asks
// for a single pass, which shows as a request without " loop".
TEST_F(VehicleSignalsTest, TheSirenPlaysAtMostAMinuteAndANegativeTimeOnce) {
    struct Case {
        float seconds;
        float stored;
        const char* request;
    } cases[] = {{100.0f, 60.0f, "PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav loop"},
                 {-5.0f, 0.0f, "PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav"},
                 {20.0f, 20.0f, "PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav loop"}};
    for (const Case& c : cases) {
        sounds.clear();
        EVehicle* v = MakeVehicle(VProto(6));
        // A new vehicle of this type starts with its blue lights on. With them off it would play
        // nothing, as the next test shows, and the cases here would fail for the wrong reason.
        ASSERT_TRUE(v->AreBlueLightsOn());
        v->PlaySiren(c.seconds);
        EXPECT_EQ(v->mSirenTime, c.stored) << c.seconds;
        EXPECT_EQ(sounds, (std::vector<std::string>{c.request})) << c.seconds;
    }
}

// Type 30 sounds even without blue lights, while type 6 stays silent without them. Types 1 and 99
// have the lights on and still make no request.
TEST_F(VehicleSignalsTest, TheSirenNeedsBlueLightsAndAFileForTheFirstRow) {
    struct Case {
        int code;
        bool blue;
        size_t plays;
    } cases[] = {{6, false, 0}, {30, false, 1}, {1, true, 0}, {99, true, 0}, {10, true, 1}};
    for (const Case& c : cases) {
        sounds.clear();
        EVehicle* v = MakeVehicle(VProto(c.code));
        v->SetBlueLights(c.blue);
        v->PlaySiren(5.0f);
        EXPECT_EQ(sounds.size(), c.plays) << c.code;
    }
}

TEST_F(VehicleSignalsTest, AChosenSirenFileIsUsedOnlyWhenItExists) {
    std::filesystem::create_directories(mod.Path("Audio"));
    // Four bytes are enough here, since the choice depends on the file being there and the
    // observer sees the request itself. The second name has no file behind it, so the siren of the
    // vehicle's type is requested instead.
    mod.Write("Audio/mine.wav", "RIFF");
    EVehicle* v = MakeVehicle(VProto(6));
    v->mSirenFile = u"mod:Audio/mine.wav";
    v->PlaySiren(5.0f);
    v->mSirenFile = u"mod:Audio/none.wav";
    v->PlaySiren(5.0f);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/mine.wav loop");
    EXPECT_EQ(sounds[1], "PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav loop");
}

// Unlike PlaySiren with a positive time, StartSiren asks for one pass and leaves mSirenTime at 0.
// The second call must find the first sample still playing and add no request.
TEST_F(VehicleSignalsTest, AStartingVehicleSoundsOnePassOfItsSirenAndLeavesAPlayingOneAlone) {
    struct Case {
        int code;
        bool blue;
        const char* request; // null: no siren
    } cases[] = {{6, true, "PlaySample3d mod:Audio/FX/sirens/Swsiren01.wav"},
                 {6, false, nullptr},
                 {30, false, "PlaySample3d mod:Audio/FX/sirens/Swsiren06.wav"},
                 {99, true, nullptr}};
    std::filesystem::create_directories(mod.Path("Audio/FX/sirens"));
    // This test needs a handle of a sample that really plays, so complete sound files are written
    // rather than a bare header.
    const std::vector<uint8_t> wav = audiotest::Wav(audiotest::Tone(440, 8000, 8000));
    for (const char* name : {"Swsiren01.wav", "Swsiren06.wav"})
        mod.Write(std::string("Audio/FX/sirens/") + name, std::string(wav.begin(), wav.end()));
    StartGame();
    // Stops the audio in its destructor, so that also happens when an ASSERT leaves the test
    // early. The device is a member, so it exists before StartAudio runs and is destroyed only
    // after StopAudio has returned.
    struct Audio {
        Audio() { EXPECT_TRUE(StartAudio()); }
        ~Audio() { StopAudio(); }
        SoundTestDevice device;
    } audio;
    for (const Case& c : cases) {
        sounds.clear();
        EVehicle* v = MakeVehicle(VProto(c.code));
        v->SetBlueLights(c.blue);
        v->StartSiren();
        // Kept from the first call, so that the check after the second can tell the same sample
        // from a restarted one. A vehicle without a siren keeps -1.
        const int32_t handle = v->mSirenSound;
        v->StartSiren(); // the route is searched again while the siren still sounds
        if (!c.request) {
            EXPECT_TRUE(sounds.empty()) << c.code;
            EXPECT_EQ(handle, -1) << c.code;
            continue;
        }
        EXPECT_EQ(sounds, (std::vector<std::string>{c.request})) << c.code << ": once, not looped";
        ASSERT_GT(handle, 0) << c.code;
        EXPECT_EQ(v->mSirenSound, handle) << c.code;
        EXPECT_TRUE(AHelper::GetInstance()->IsSamplePlaying(handle)) << c.code;
        EXPECT_EQ(v->mSirenTime, 0.0f) << c.code;
        // Ends the sample so that it does not sound on into the next case.
        ESoundPlayer::StopSample(handle);
    }
}

// Slots 0 and 1 hold the digits, 2 the icon and 3 the backing. 42 splits into 4 and 2, 7 fills the
// first slot only, and 0 and 100 lie outside the range shown: the number is stored, but no mask is
// made.
TEST_F(VehicleSignalsTest, TheNumberBadgeHasADigitMaskPerDigit) {
    struct Case {
        int number;
        const char* first;
        const char* second;
        bool icon;
    } cases[] = {{7, "mod:Textures/number7.dds", "", true},
                 {42, "mod:Textures/number4.dds", "mod:Textures/number2.dds", true},
                 {0, "", "", false},
                 {100, "", "", false}};
    for (const Case& c : cases) {
        EVehicle* v = MakeVehicle(VProto(0));
        v->SetVoiceNumber(c.number);
        EXPECT_EQ(v->mVoiceNumber, c.number);
        EXPECT_EQ(Texture(v->GetNumberMask(0)), c.first) << c.number;
        EXPECT_EQ(Texture(v->GetNumberMask(1)), c.second) << c.number;
        EXPECT_EQ(Texture(v->GetNumberMask(2)), c.icon ? "mod:Textures/voice_vehicle.dds" : "") << c.number;
        EXPECT_EQ(v->GetNumberMask(3) != nullptr, c.icon) << c.number;
    }
}

TEST_F(VehicleSignalsTest, HazardLightsBlinkWhileASquadVehicleHasNothingToDo) {
    StartGame();
    EPrototypeVehicle* p = VProto(6);
    // The light record has to be on the prototype before RebuildLights makes the vehicle's light
    // sources from it.
    p->AddLight(nullptr)->mLightType = 8;
    EVehicle* v = AddVehicle(p, 7);
    v->RebuildLights();
    v->Update();
    EXPECT_TRUE(v->mHazardLights);
    // Counted so that the loop cannot pass merely because it met no light of this type.
    int blinkers = 0;
    for (ELightSource* light : v->mLights)
        if (light && light->GetLightType() == 8) {
            ++blinkers;
            EXPECT_EQ(light->mBlinkerState, 3);
        }
    EXPECT_EQ(blinkers, 1);
    // A pending wait already counts as something to do, so the next update takes the hazard lights
    // off again.
    v->PushActionWait(kPushAppend, 5.0f);
    v->Update();
    EXPECT_FALSE(v->mHazardLights);

    EVehicle* civil = AddVehicle(VProto(0), 8);
    civil->Update();
    EXPECT_FALSE(civil->mHazardLights) << "civil cars are left alone";
}

// Twenty updates use up the one second, so each stands for 0.05 seconds: after 19 some time is
// left, and the twentieth brings it to exactly 0.
TEST_F(VehicleSignalsTest, BrakeLightsGoOutAfterOneSecondOfGame) {
    StartGame();
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->SetBrakeLights(true);
    EXPECT_EQ(v->mBrakeLightTime, 1.0f);
    for (int i = 0; i < 19; ++i) v->Update();
    EXPECT_GT(v->mBrakeLightTime, 0.0f);
    v->Update();
    EXPECT_EQ(v->mBrakeLightTime, 0.0f);
}

// Switching off records the state each light had, and switching on brings those states back rather
// than lighting everything. SetAllLightsOn therefore comes before the second switch-off, so that
// the recorded states are known to be on.
TEST_F(VehicleSignalsTest, LightsOffSwitchesEveryLightAndOnRestoresTheirRecordedStates) {
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->RebuildLights();
    // With no lights the loops below would check nothing.
    ASSERT_FALSE(v->mLights.empty());
    v->SetLightsOff(true);
    for (ELightSource* light : v->mLights) EXPECT_FALSE(light->IsEnabled());
    v->SetAllLightsOn();
    v->SetLightsOff(true);
    v->SetLightsOff(false);
    for (ELightSource* light : v->mLights) EXPECT_TRUE(light->IsEnabled()) << "recorded on";
}

// The train keeps a pair of the wagon's identifier and its offset, and the wagon keeps the train's
// identifier in return. Attaching null is refused, and so is detaching a wagon that no longer
// hangs on the train.
TEST_F(VehicleSignalsTest, WagonsHangOnTheTrainByTheirOffset) {
    EVehicle* train = AddVehicle(VProto(0), 7);
    EVehicle* wagon = AddVehicle(VProto(0), 8);
    wagon->mPosition = VisVector_cl(-500, 0, 0, 1);
    EXPECT_FALSE(train->AttachWagon(nullptr));
    EXPECT_TRUE(train->AttachWagon(wagon));
    ASSERT_EQ(train->GetWagonCount(), 1);
    EXPECT_EQ(train->mWagons[0].first, 8);
    EXPECT_EQ(train->mWagons[0].second.x, -500.0f);
    EXPECT_EQ(wagon->mAttachedToId, 7);
    EXPECT_TRUE(train->DetachWagon(wagon));
    EXPECT_FALSE(train->DetachWagon(wagon));
    EXPECT_EQ(train->GetWagonCount(), 0);
}

// UpdateTrain reacts to the defective flag by setting the target speed to 0 with a step of 0.5, so
// the train slows down instead of stopping dead, and by requesting the brake sound first.
TEST_F(VehicleSignalsTest, ABurningLocomotiveStopsTheTrainWithItsBrakes) {
    StartGame();
    EVehicle* train = AddVehicle(VProto(0), 7);
    EVehicle* wagon = AddVehicle(VProto(0), 8);
    wagon->mPosition = VisVector_cl(-500, 0, 0, 1);
    train->AttachWagon(wagon);
    train->mHasMoved = true;
    train->mDefective = true;
    train->UpdateTrain();
    EXPECT_EQ(train->mPathSpeedTarget, 0.0f);
    EXPECT_EQ(train->mPathSpeedStep, 0.5f);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/Vehicles/Train05.wav");
}

} // namespace

namespace {

// A ground point the main camera shows with some room around it.
bool FindOnScreen(VisVector_cl& out) {
    // The margin of 60 pixels leaves room for the badge and bar, which spread out around the
    // projected point.
    auto on = [](const VisVector_cl& p) {
        float x = 0, y = 0;
        return Vision::Game.Project2D(p, x, y) && x >= 60 && y >= 60 && x < float(VVideo::GetXRes()) - 60 &&
               y < float(VVideo::GetYRes()) - 60;
    };
    // Tries 33 by 33 ground points, 250 apart, and takes the first that fits. The point 300 above
    // it must be in view too, because the overlay is drawn over the vehicle. Without a match the
    // output stays untouched, so callers assert the result.
    for (float x = -4000; x <= 4000; x += 250)
        for (float y = -4000; y <= 4000; y += 250)
            if (on(VisVector_cl(x, y, 0)) && on(VisVector_cl(x, y, 300))) {
                out = VisVector_cl(x, y, 0, 1);
                return true;
            }
    return false;
}

TEST_F(VehicleSignalsTest, TheBadgeAndHealthBarSitOverTheVehicleInTheirColours) {
    StartGame();
    VisVector_cl at;
    ASSERT_TRUE(FindOnScreen(at));
    struct Case {
        float health;
        unsigned frame, bar;
        float width;
    } cases[] = {{450.0f, 0x968C2828u, 0xAAFA5050u, 40.0f}, {550.0f, 0x96288C28u, 0xAA50FA50u, 4.4f}};
    int32_t id = 7;
    // Each case gets a vehicle with an identifier of its own, since the earlier one stays in the
    // scene. The two health values lie on either side of the change of colours.
    for (const Case& c : cases) {
        EVehicle* v = AddVehicle(VProto(6), id++);
        // The object and its engine entity each hold a position, so both are moved to the same
        // point.
        v->mPosition = at;
        v->mEntity->SetPosition(at);
        // Setting all bits selects the vehicle; the health bar is not drawn for an unselected one.
        v->mSelectionMask = 0xFFFFFFFFu;
        v->SetVoiceNumber(42);
        v->mHealth = c.health;
        v->DrawOverlay();
        EScreenMask* first = v->GetNumberMask(0);
        EScreenMask* second = v->GetNumberMask(1);
        EScreenMask* icon = v->GetNumberMask(2);
        EScreenMask* back = v->GetNumberMask(3);
        ASSERT_TRUE(first && second && icon && back);
        for (EScreenMask* m : {first, second, icon, back}) {
            EXPECT_TRUE(m->IsShown());
            EXPECT_EQ(m->GetColor(), 0xFFDCE200u);
        }
        // The digits begin 61 and 69 pixels from the icon's left edge. The backing runs from -1 to
        // 78, so it lies behind the icon and both digit positions.
        EXPECT_FLOAT_EQ(first->GetX() - icon->GetX(), 61.0f);
        EXPECT_FLOAT_EQ(second->GetX() - first->GetX(), 8.0f);
        EXPECT_FLOAT_EQ(icon->GetWidth(), 64.0f);
        EXPECT_FLOAT_EQ(first->GetHeight(), 16.0f);
        EXPECT_FLOAT_EQ(back->GetX(), icon->GetX() - 1.0f);
        EXPECT_FLOAT_EQ(back->GetWidth(), 79.0f);
        EXPECT_FLOAT_EQ(back->GetY(), icon->GetY() - 1.0f);
        ASSERT_TRUE(v->GetHealthBar() && v->GetHealthBarFrame());
        EXPECT_TRUE(v->GetHealthBar()->IsShown());
        EXPECT_EQ(v->GetHealthBarFrame()->GetColor(), c.frame) << c.health;
        EXPECT_EQ(v->GetHealthBar()->GetColor(), c.bar) << c.health;
        // Screen positions are large numbers: an eighth of a pixel is within their precision.
        EXPECT_NEAR(v->GetHealthBar()->GetWidth(), c.width, 0.13f) << c.health;
        EXPECT_FLOAT_EQ(v->GetHealthBarFrame()->GetWidth(), 42.0f);
        EXPECT_FLOAT_EQ(v->GetHealthBarFrame()->GetY() - icon->GetY(), 18.0f)
            << "the bar sits under the badge";
        // Over the vehicle in the picture, on the screen.
        float px = 0.0f, py = 0.0f;
        ASSERT_TRUE(Vision::Game.Project2D(VisVector_cl(at.x, at.y, 150), px, py));
        // 21 is half the frame's width of 42, so this compares the frame's middle with the
        // projected point.
        EXPECT_NEAR(v->GetHealthBarFrame()->GetX() + 21.0f, px, 0.5f) << c.health;
        // Screen y grows downwards, so a smaller value is higher up.
        EXPECT_LE(v->GetHealthBarFrame()->GetY() + 5.0f, py) << "above the box's top";
        // The line: one pixel wide under the badge's middle, from the badge down towards
        // the vehicle, in the badge's order so that what covers the badge covers it.
        ASSERT_NE(v->GetBadgeLine(), nullptr);
        EXPECT_TRUE(v->GetBadgeLine()->IsShown());
        EXPECT_FLOAT_EQ(v->GetBadgeLine()->GetWidth(), 1.0f);
        EXPECT_FLOAT_EQ(v->GetBadgeLine()->GetY(), icon->GetY() + 16.0f);
        EXPECT_GT(v->GetBadgeLine()->GetHeight(), 0.0f);
        EXPECT_GE(icon->GetY(), 0.0f);
        EXPECT_LT(icon->GetX() + icon->GetWidth(), float(VVideo::GetXRes()));
    }
}

} // namespace

namespace {

// The bar's masks shown, none made counting as hidden.
bool ProgressShown(const EVehicle* v) {
    // The masks may not have been made yet, so each pointer is tested before its bitmask is read.
    return v->mBarMasks[0] && v->mBarMasks[0]->GetVisibleBitmask() != 0 && v->mBarMasks[1] &&
           v->mBarMasks[1]->GetVisibleBitmask() != 0;
}

TEST_F(VehicleSignalsTest, AnUnselectedSmokingVehicleShowsItsSmokeLevelOnTheProgressBar) {
    StartGame();
    VisVector_cl at;
    ASSERT_TRUE(FindOnScreen(at));
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mPosition = at;
    v->mEntity->SetPosition(at);
    // Makes the vehicle smoke, which the bar needs; the level is then set by hand so that the
    // widths are known.
    v->SetDefective(true);
    ASSERT_TRUE(v->mSmoking);
    v->mBarCountdown = 10;
    // Below a level of 1 the bar stays hidden; from there it shows the level out of 10.
    v->mSmokeLevel = 0.5f;
    v->DrawOverlay();
    EXPECT_FALSE(ProgressShown(v));
    v->mSmokeLevel = 4.0f;
    v->DrawOverlay();
    EXPECT_EQ(v->mFireLevel, 4.0f);
    EXPECT_EQ(v->mBarMaximum, 10.0f);
    ASSERT_TRUE(ProgressShown(v));
    float w = 0.0f, h = 0.0f;
    // Level 4 of a maximum of 10 fills 0.4 of the full 40 pixels, which is 16.
    v->mBarMasks[1]->GetTargetSize(w, h);
    EXPECT_NEAR(w, 16.0f, 1e-4f);
    EXPECT_FALSE(v->GetHealthBar() && v->GetHealthBar()->IsShown()) << "no health bar while unselected";
    // The countdown over: hidden again.
    v->mBarCountdown = 0;
    v->DrawOverlay();
    EXPECT_FALSE(ProgressShown(v));
}

TEST_F(VehicleSignalsTest, TheScenesFrameStepDrawsEachVehiclesOverlay) {
    StartGame();
    VisVector_cl at;
    ASSERT_TRUE(FindOnScreen(at));
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mPosition = at;
    v->mEntity->SetPosition(at);
    v->mSelectionMask = 0xFFFFFFFFu;
    // The bar is made by the first overlay drawn, so a null here proves that the frame step below
    // made it and not the setup.
    EXPECT_EQ(v->GetHealthBar(), nullptr);
    scene->get()->RunObjectFrameSlots();
    ASSERT_NE(v->GetHealthBar(), nullptr);
    EXPECT_TRUE(v->GetHealthBar()->IsShown());
}

} // namespace

namespace {

// A display whose loading page stands in front or not.
class LoadingPageDisplay : public EGameDisplay {
public:
    bool IsLoadingPageOpen() override { return open; }
    bool open = false;
};

struct LoadingPageDisplayInstalled {
    // The destructor takes the display out again even when an ASSERT ends the test early. The
    // display is a local declared before this object, so it is destroyed after it and the game is
    // not left with a dangling pointer.
    explicit LoadingPageDisplayInstalled(EGameDisplay* display) { SetGameDisplay(display); }
    ~LoadingPageDisplayInstalled() { SetGameDisplay(nullptr); }
};

// While the loading page is up, the frame step places no badge, bar or badge line over a
// unit in view; once the page has gone they come back.
TEST_F(VehicleSignalsTest, NothingOverTheUnitsIsDrawnWhileTheLoadingPageIsUp) {
    LoadingPageDisplay display;
    const LoadingPageDisplayInstalled installed(&display);
    StartGame();
    VisVector_cl at;
    ASSERT_TRUE(FindOnScreen(at));
    EVehicle* v = AddVehicle(VProto(6), 7);
    v->mPosition = at;
    v->mEntity->SetPosition(at);
    v->mSelectionMask = 0xFFFFFFFFu;
    v->SetVoiceNumber(3);
    // Reads the masks afresh on each call, since they do not exist before the first frame step.
    // One visible part is enough for true, so a false result means that all of them are hidden.
    // The number 3 has one digit, which leaves a slot null.
    auto anyShown = [v] {
        bool shown = v->GetHealthBar() && v->GetHealthBar()->IsShown();
        shown = shown || (v->GetBadgeLine() && v->GetBadgeLine()->IsShown());
        for (int i = 0; i < 4; ++i) shown = shown || (v->GetNumberMask(i) && v->GetNumberMask(i)->IsShown());
        return shown;
    };
    // In play first: all of it shows, the badge's line with it.
    scene->get()->RunObjectFrameSlots();
    ASSERT_TRUE(anyShown());
    // Checked by itself, because anyShown would be satisfied by another part.
    ASSERT_TRUE(v->GetBadgeLine() && v->GetBadgeLine()->IsShown());
    // A load begins with the page up: everything goes.
    display.open = true;
    scene->get()->RunObjectFrameSlots();
    EXPECT_FALSE(anyShown());
    // Started: shown again.
    display.open = false;
    scene->get()->RunObjectFrameSlots();
    EXPECT_TRUE(anyShown());
}

} // namespace
