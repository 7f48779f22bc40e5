// The freeplay training: the introduction event (its cutscene, saved form and start once
// per game) and the guide that walks the player through the first incident step by step.

#include "Game/freeplay/events/EFPTraining.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserverTraining.h"
#include "Game/mission/ECutscene.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

std::string TrainingTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// The HUD as the guide sees it: what the player has done is set by the test.
class GuideDisplay : public freeplaytest::RecordingFreeplayDisplay {
public:
    // Each call becomes one log line holding the text id, the lowering cut to a whole number, and
    // " paused" when the hint stops the game. A hint lowered by 280.0 reads "hint
    // ID_FREEPLAY_TUTORIAL_08 280 paused". The tests look for these exact strings, so a change of
    // format here has to be made in them too.
    void ShowGuideHint(const BLWString& textId, float lowered, bool paused) override {
        hint = TrainingTestNarrow(textId);
        hintOpen = true;
        log.push_back("hint " + hint + " " + std::to_string(int(lowered)) + (paused ? " paused" : ""));
    }
    void CloseGuideHint() override {
        // Logged only if a hint was open, so "close hint" in the log proves that a shown hint was
        // taken down. The text in hint stays, which lets a test still read which hint came last.
        if (hintOpen) log.push_back("close hint");
        hintOpen = false;
    }
    // The guide learns through this that the player has closed a hint. Tests play that click by
    // setting hintOpen to false directly, which leaves no "close hint" in the log.
    bool IsGuideHintOpen() override { return hintOpen; }
    bool IsSupervisorWindowOpen() override { return supervisorOpen; }
    void OpenSupervisorWindow() override {
        supervisorOpen = true;
        log.push_back("open supervisor");
    }
    // Panels are logged by their enum value, so "open 0" and "front 3" in the tests are GuidePanel
    // numbers. Reordering that enum would break the expected strings.
    void OpenGuidePanel(GuidePanel panel) override { log.push_back("open " + std::to_string(panel)); }
    void BringGuidePanelToFront(GuidePanel panel) override {
        log.push_back("front " + std::to_string(panel));
    }
    bool IsGuidePanelOpen(GuidePanel panel) override {
        // The conditional binds more loosely than &&, so this reads as: the order menu answers
        // with its own flag, the vehicle browser with browserOpen, and any other panel counts as
        // closed.
        return panel == kGuideOrderMenu ? orderMenuOpen : panel == kGuideVehicleBrowser && browserOpen;
    }
    bool IsOrderMenuBusy() override { return orderMenuBusy; }
    void CloseOrderMenu() override {
        orderMenuOpen = false;
        log.push_back("close order menu");
    }
    bool IsUnitSelected(const char* unit) override {
        // Both sides are turned into wide BL strings first, so the comparison follows that class's
        // rules and not those of std::u16string.
        return BLWString(selected.c_str()) == BLString(unit).ToWide();
    }
    void LockVehicleSelection(bool locked) override { log.push_back(locked ? "lock" : "unlock"); }
    void PrepareCrewLesson() override { log.push_back("prepare crew"); }
    int CountFilledCrewSlots() override { return crew; }
    bool IsPointerRestricted() override { return restricted; }
    void ReleaseGuidePanels() override { log.push_back("release panels"); }

    std::string hint;
    bool hintOpen = false;
    bool supervisorOpen = false;
    bool orderMenuOpen = false;
    bool orderMenuBusy = false;
    bool browserOpen = false;
    std::u16string selected;
    int crew = 0;
    bool restricted = false;
};

// Stands in for the brawl the guide starts in step 3: it starts where it is told to.
class TrainingTestBrawl : public EFPEvent {
public:
    TrainingTestBrawl() : EFPEvent(BLWString(u"EFPPunchFest")) {}
    float GetFrequency() override { return 0.0f; }
    int Start(VisVector_cl& position, EGenericObject*& focus, bool /*overLimit*/) override {
        // Counted before the refusal below, so starts also includes the tries that failed. Step 3
        // relies on this to tell a second try from none.
        ++starts;
        if (!startable) return 0;
        // The position is handed out only on a successful start. The answer is 2 for a brawl that
        // freeplay announces at once and 1 for a quiet one that does not raise the announced
        // count.
        position = at;
        focus = nullptr;
        return answer;
    }
    void Update() override {}
    bool startable = true;
    int answer = 2;
    int starts = 0;
    VisVector_cl at{0, 0, 0, 1};
};

class TrainingTest : public FreeplayTest {
protected:
    TrainingTest() {
        fpcommon::RegisterBuiltEventClasses();
        SetFreeplayDisplay(&guide);
        freeplay.mTrainingEvent = std::make_unique<EFPTraining>();
        // Freeplay gets a plain pointer to a member of this fixture and must not delete it. The
        // destructor sets the slot back to null.
        freeplay.mEventMembers[int(EFPEventSlot::EFPPunchFest)] = &brawl;
        freeplay.mTrainingMode = true;
        main = Vision::Contexts.GetMainRenderContext();
        main->GetSize(width, height);
        // A square target with 90 degrees both ways gives a symmetric view, so a point on the x
        // axis is either straight ahead or straight behind. The former size is kept in width and
        // height and restored in the destructor.
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        LookAlong(VisVector_cl(1, 0, 0));
    }
    ~TrainingTest() override {
        // This body runs before any member is destroyed, so the pointers into brawl and guide are
        // cleared while both still exist.
        freeplay.mEventMembers[int(EFPEventSlot::EFPPunchFest)] = nullptr;
        freeplay.mObservers.clear();
        // A paused hint may still be open when a test ends, and the game object comes from the
        // base fixture, so the pause is lifted here.
        if (game->IsPaused()) game->Resume();
        main->SetSize(width, height);
        SetFreeplayDisplay(nullptr);
    }
    // The main camera at the origin looking along +x or -x.
    void LookAlong(const VisVector_cl& direction) {
        VisMatrix3x3_cl rotation;
        // Negating both the x and the y entry is a half turn about z. Negating only one would
        // mirror the view instead of turning it. For +x the matrix stays as constructed.
        if (direction.x < 0) {
            rotation(0, 0) = -1.0f;
            rotation(1, 1) = -1.0f;
        }
        main->GetCamera()->Set(rotation, VisVector_cl(0, 0, 0));
    }
    // Asks freeplay on each call instead of keeping a pointer, because a test that starts a
    // session may work with another event object than the one set in the constructor. The cast is
    // unchecked, so the slot must hold an EFPTraining.
    EFPTraining& Training() { return *static_cast<EFPTraining*>(freeplay.GetTrainingEvent()); }
    // A guide past its start, at the step.
    EFPObserverTraining* GuideAt(int32_t step) {
        // Freeplay holds the guide once AddObserver has run, so the returned pointer is only
        // borrowed. It must not be used after mObservers is cleared or the guide has ended.
        auto* o = new EFPObserverTraining(7);
        o->mWaitingForStart = false;
        o->mStep = step;
        freeplay.AddObserver(o);
        return o;
    }
    EVehicle* Vehicle(int32_t type) {
        auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(false), false));
        car->SetVehicleType(type);
        return car;
    }

    // Declared before guide and brawl, so it is destroyed after them. That is why the destructor
    // body has to detach both by hand.
    EFreeplay freeplay;
    GuideDisplay guide;
    TrainingTestBrawl brawl;
    VisRenderContext_cl* main = nullptr;
    int width = 0, height = 0;
};

// --- The training event --------------------------------------------------------------------

TEST_F(TrainingTest, TheTrainingReadsNoParametersScoresNothingAndIsNeverDrawn) {
    EFPTraining training;
    EXPECT_EQ(TrainingTestNarrow(training.GetClassName()), "EFPTraining");
    EXPECT_TRUE(training.GetDisplayName().IsEmpty());
    const float frequency = training.mAverageFrequency;
    // A null section is accepted because nothing is read from it. An event that read its base keys
    // would have no source for them here.
    EXPECT_TRUE(training.LoadParameters(nullptr, true));
    EXPECT_FLOAT_EQ(training.mAverageFrequency, frequency) << "not even the base keys";
    EXPECT_FLOAT_EQ(training.GetFrequency(), 0.0f);
    EXPECT_EQ(training.GetScore(), 0);
}

TEST_F(TrainingTest, TheTrainingsSavedFormRoundTripsAndACutFormChangesNothing) {
    EFPTraining saved;
    // The two flags get different values on purpose: if saving and loading disagreed about their
    // order, the flag check or the byte comparison below would fail.
    saved.mCutsceneRunning = true;
    saved.mSecondFlag = false;
    saved.mSequenceNumber = 12;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPTraining loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_TRUE(loaded.mCutsceneRunning);
    // Saving the loaded event again and comparing bytes also covers the fields that are not
    // checked by name, such as the sequence number.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), body);

    // One byte short is the hardest cut to notice, since all but the last value can still be read.
    // The load has to fail without having written mCutsceneRunning on the way.
    std::vector<uint8_t> cut(body.begin(), body.end() - 1);
    EFPTraining untouched;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_FALSE(untouched.mCutsceneRunning);
}

TEST_F(TrainingTest, TheTrainingStartsOnceWithItsCutsceneAndItsGuide) {
    ASSERT_TRUE(freeplay.StartTrainingEvent());
    EXPECT_FALSE(freeplay.StartTrainingEvent()) << "once per game";
    EXPECT_TRUE(freeplay.mTrainingStarted);
    EXPECT_TRUE(freeplay.mGuidedStart) << "the accidents keep their supervisor back";
    EXPECT_TRUE(Training().IsRunning());
    EXPECT_GE(Training().GetSequenceNumber(), 0);
    EXPECT_TRUE(Training().mCutsceneRunning);
    EXPECT_TRUE(freeplay.GetCutscene()->IsRunning());
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
    EXPECT_FALSE(guide.Has("minimap 0 0")) << "no marker for the training";
    ASSERT_TRUE(freeplay.HasObserver(EFPObserverTraining::kTypeId));
}

TEST_F(TrainingTest, EndingTheCutsceneTwiceEndsItOnce) {
    ASSERT_TRUE(freeplay.StartTrainingEvent());
    Training().EndCutscene();
    EXPECT_FALSE(Training().mCutsceneRunning);
    // The second call finds the cutscene already over and must do nothing. The guide's end and the
    // end of the opening flight can both lead to this call.
    Training().EndCutscene();
    EXPECT_FALSE(Training().mCutsceneRunning);
}

// --- The guide ---------------------------------------------------------------------------

TEST_F(TrainingTest, TheGuideWaitsForTheOpeningFlightThenShowsItsFirstHintPaused) {
    ASSERT_TRUE(freeplay.StartTrainingEvent());
    // The guide is taken to be the newest observer, so it is read from the end of the list. The
    // type check in the start test is what backs the unchecked cast.
    auto* o = static_cast<EFPObserverTraining*>(freeplay.GetObserver(freeplay.GetObserverCount() - 1));
    // An answer of 0 keeps an observer alive. While it waits, the guide already opens the
    // supervisor window but shows no hint.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(o->Update(), 0);
    EXPECT_TRUE(o->mWaitingForStart);
    EXPECT_TRUE(guide.Has("open supervisor"));
    EXPECT_FALSE(guide.hintOpen);

    // The flight's end is the mission's camera hook.
    freeplay.OnCameraPathEnded();
    EXPECT_FALSE(Training().IsCameraHeld());
    EXPECT_FALSE(Training().mCutsceneRunning) << "the player gets the camera back";
    // This tick only leaves the waiting state. The hint of step 0 needs one more Update, which the
    // sound hook below is set up to catch.
    EXPECT_EQ(o->Update(), 0);
    EXPECT_FALSE(o->mWaitingForStart);
    EXPECT_FALSE(guide.hintOpen) << "the first hint comes a tick later";

    std::vector<std::string> sounds;
    // The hook captures the local vector by reference, so it has to be reset to nullptr before the
    // vector goes out of scope. The rfind test at position 0 means "starts with Play" and drops
    // requests that play nothing.
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (std::string(r.operation).rfind("Play", 0) == 0) sounds.push_back(TrainingTestNarrow(r.file));
    });
    EXPECT_EQ(o->Update(), 0);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(guide.hint, "ID_FREEPLAY_TUTORIAL_01");
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_01 0 paused"));
    EXPECT_TRUE(game->IsPaused());
    EXPECT_EQ(sounds, (std::vector<std::string>{"lang:Audio/FX/Voices/Hints/ID_FREEPLAY_TUTORIAL_01.wav"}));
}

TEST_F(TrainingTest, ClosingThePausedHintResumesTheGameAndMovesOnByOneStep) {
    struct Case {
        int32_t step;
        const char* hint;
        int lowered;
    };
    // These are the steps that end when the player closes a paused hint. Steps 3, 5, 6, 8 and 9
    // wait for something else and have their own tests. The hint number is the step plus one, so
    // step 7 shows hint 08.
    const Case cases[] = {{0, "ID_FREEPLAY_TUTORIAL_01", 0},   {1, "ID_FREEPLAY_TUTORIAL_02", 0},
                          {2, "ID_FREEPLAY_TUTORIAL_03", 0},   {4, "ID_FREEPLAY_TUTORIAL_05", 0},
                          {7, "ID_FREEPLAY_TUTORIAL_08", 280}, {10, "ID_FREEPLAY_TUTORIAL_11", 0},
                          {11, "ID_FREEPLAY_TUTORIAL_12", 0}};
    for (const Case& c : cases) {
        // Every row needs a new guide at its own step. Clearing the log as well keeps the count of
        // 1 further down from including lines of an earlier row.
        freeplay.mObservers.clear();
        guide.log.clear();
        EFPObserverTraining* o = GuideAt(c.step);
        std::vector<std::string> voices;
        ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
            if (std::string(r.operation).rfind("Play", 0) == 0) voices.push_back(TrainingTestNarrow(r.file));
        });
        EXPECT_EQ(o->Update(), 0);
        ESoundPlayer::SetRequestObserver(nullptr);
        EXPECT_TRUE(guide.Has("hint " + std::string(c.hint) + " " + std::to_string(c.lowered) + " paused"))
            << c.step;
        ASSERT_EQ(voices.size(), 1u) << c.step;
        EXPECT_EQ(voices[0], "lang:Audio/FX/Voices/Hints/" + std::string(c.hint) + ".wav");
        EXPECT_TRUE(game->IsPaused()) << c.step;
        // The hint stays while it is read.
        for (int i = 0; i < 3; ++i) o->Update();
        EXPECT_EQ(o->mStep, c.step);
        // Three more ticks must not log the hint again: it is shown when the step begins, not on
        // each Update.
        EXPECT_EQ(guide.Count("hint " + std::string(c.hint) + " " + std::to_string(c.lowered) + " paused"),
                  1);

        // This stands for the player closing the hint. The next Update resumes the game and
        // advances, but leaves the following hint to a later tick; otherwise the game would be
        // paused again for a step such as 1.
        guide.hintOpen = false;
        o->Update();
        EXPECT_EQ(o->mStep, c.step + 1) << "exactly one step";
        EXPECT_FALSE(game->IsPaused()) << c.step;
    }
}

TEST_F(TrainingTest, StepThreeStartsTheBrawlAndWaitsUntilItComesIntoView) {
    // The camera sits at the origin looking along +x, so x = -1000 lies straight behind it.
    brawl.at = VisVector_cl(-1000, 0, 0, 1);
    brawl.startable = false;
    EFPObserverTraining* o = GuideAt(3);
    o->Update();
    EXPECT_EQ(brawl.starts, 1);
    EXPECT_FALSE(guide.hintOpen) << "no incident, no hint";
    brawl.startable = true;
    // A refused start leaves the step untouched, so the next tick simply tries again. With the
    // brawl now willing, the same tick starts it, announces it and opens the panels.
    o->Update();
    EXPECT_EQ(brawl.starts, 2) << "tried again";
    EXPECT_TRUE(brawl.IsRunning()) << "announced";
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_04 0"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_TRUE(guide.Has("open 0") && guide.Has("open 1") && guide.Has("front 0") && guide.Has("front 1"));

    // Behind the camera: the guide waits.
    for (int i = 0; i < 5; ++i) o->Update();
    EXPECT_EQ(o->mStep, 3);
    EXPECT_EQ(brawl.starts, 2) << "started once";
    // Only the camera changes here, so the step to 4 must come from the view test and not from
    // time passing.
    LookAlong(VisVector_cl(-1, 0, 0));
    o->Update();
    EXPECT_EQ(o->mStep, 4);
    o->Update();
    EXPECT_TRUE(guide.Has("close hint")) << "the hint goes once the incident is seen";
    EXPECT_EQ(guide.hint, "ID_FREEPLAY_TUTORIAL_05");
}

TEST_F(TrainingTest, AQuietBrawlIsLeftToAnnounceItselfButStillWatched) {
    // With an answer of 1 the announced count stays at 0, yet the guide still takes over the
    // brawl's position. The first Update starts it and shows the hint, the second finds it in view
    // and moves on.
    brawl.answer = 1;
    brawl.at = VisVector_cl(1000, 0, 0, 1);
    EFPObserverTraining* o = GuideAt(3);
    o->Update();
    EXPECT_EQ(freeplay.mAnnouncedCount, 0);
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_04 0"));
    o->Update();
    EXPECT_EQ(o->mStep, 4) << "in view ahead of the camera";
}

TEST_F(TrainingTest, StepFiveClosesTheOrderMenuAndWaitsForTheVehicleBrowser) {
    EFPObserverTraining* o = GuideAt(5);
    o->Update();
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_06 0"));
    EXPECT_TRUE(guide.Has("front 2"));
    // A menu that is open and busy is left alone. Once it is no longer busy the guide closes it,
    // but that alone does not finish the step: only the open vehicle browser does.
    guide.orderMenuOpen = guide.orderMenuBusy = true;
    o->Update();
    EXPECT_TRUE(guide.orderMenuOpen) << "a busy menu stays";
    guide.orderMenuBusy = false;
    o->Update();
    EXPECT_FALSE(guide.orderMenuOpen);
    EXPECT_EQ(o->mStep, 5);
    guide.browserOpen = true;
    o->Update();
    EXPECT_EQ(o->mStep, 6);
}

TEST_F(TrainingTest, StepSixWaitsForTheUnitRw) {
    EFPObserverTraining* o = GuideAt(6);
    o->Update();
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_07 280"));
    EXPECT_TRUE(guide.Has("front 3") && guide.Has("lock"));
    // An empty selection, another unit, and a name that merely begins with the right letters. The
    // last would slip through a prefix comparison.
    for (const char16_t* other : {u"", u"lf", u"rwx"}) {
        guide.selected = other;
        o->Update();
        EXPECT_EQ(o->mStep, 6) << TrainingTestNarrow(BLWString(other));
    }
    guide.selected = u"RW";
    o->Update();
    EXPECT_EQ(o->mStep, 7);
    o->Update();
    EXPECT_TRUE(guide.Has("close hint"));
}

TEST_F(TrainingTest, StepEightWaitsForThreeOfTheSixCrewSlotsOfRw) {
    struct Case {
        int crew;
        const char16_t* unit;
        bool advances;
    };
    // Both conditions have to hold. The first row fails on the count alone and the second on the
    // unit alone, while the last shows that three is a minimum and not an exact number.
    const Case cases[] = {{2, u"rw", false}, {3, u"lf", false}, {3, u"rw", true}, {6, u"rw", true}};
    for (const Case& c : cases) {
        freeplay.mObservers.clear();
        guide.log.clear();
        EFPObserverTraining* o = GuideAt(8);
        o->Update();
        EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_09 280"));
        EXPECT_TRUE(guide.Has("front 3") && guide.Has("front 4") && guide.Has("prepare crew"));
        // The crew and selection are set after the tick that shows the hint. The display is shared
        // between rows, so until this point it still holds the values of the row before.
        guide.crew = c.crew;
        guide.selected = c.unit;
        o->Update();
        EXPECT_EQ(o->mStep, c.advances ? 9 : 8) << c.crew << " " << TrainingTestNarrow(BLWString(c.unit));
    }
}

TEST_F(TrainingTest, StepNineReleasesThePanelsOnceThePointerIsRestricted) {
    EFPObserverTraining* o = GuideAt(9);
    o->Update();
    EXPECT_TRUE(guide.Has("hint ID_FREEPLAY_TUTORIAL_10 280"));
    o->Update();
    EXPECT_FALSE(guide.Has("release panels"));
    guide.restricted = true;
    // Ticking twice with the pointer restricted checks that the panels are released once and not
    // on every Update.
    o->Update();
    o->Update();
    EXPECT_EQ(guide.Count("release panels"), 1);
    EXPECT_FALSE(guide.hintOpen);
    EXPECT_EQ(o->mStep, 9) << "the unit's departure moves on";
}

TEST_F(TrainingTest, OnlyTheMoveOfATypeSevenVehicleMovesTheGuideOn) {
    EFPObserverTraining* o = GuideAt(9);
    o->Update();
    EPerson* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    struct Case {
        const char* action;
        EGenericObject* owner;
        bool training;
        int32_t step;
    };
    EVehicle* ambulance = Vehicle(7);
    // Each of the first four rows breaks one condition: the vehicle type, the owner being a
    // vehicle at all, the action name, and the training mode. The matching row has to stay last
    // because it moves the guide to step 10.
    const Case cases[] = {
        {"EActionMove", Vehicle(3), true, 9}, {"EActionMove", person, true, 9},
        {"EActionWait", ambulance, true, 9},  {"EActionMove", ambulance, false, 9},
        {"EActionMove", ambulance, true, 10},
    };
    for (const Case& c : cases) {
        freeplay.mTrainingMode = c.training;
        EActionInfo info;
        info.Owner = c.owner;
        EXPECT_EQ(freeplay.OnActionStart(c.action, &info), 0);
        EXPECT_EQ(o->mStep, c.step) << c.action << " " << c.training;
    }
    EXPECT_FALSE(guide.hintOpen);
    // The pointer was never restricted in this test, so the release has to come from leaving step
    // 9 itself.
    EXPECT_EQ(guide.Count("release panels"), 1) << "leaving early gives the panels back";
    o->mStep = EFPObserverTraining::kLastStep;
    EActionInfo info;
    info.Owner = ambulance;
    freeplay.OnActionStart("EActionMove", &info);
    EXPECT_EQ(o->mStep, EFPObserverTraining::kLastStep) << "never past the end";
}

TEST_F(TrainingTest, StepTwelveEndsTheGuideAndTheTraining) {
    freeplay.StartSession(0, u"2012_fp1.q4m");
    // Set again after StartSession, so the test does not depend on which mode the session chose.
    freeplay.mTrainingMode = true;
    ASSERT_NE(dynamic_cast<EFPTraining*>(freeplay.GetTrainingEvent()), nullptr) << "registered";
    // In training mode this Update starts the training event, which brings the guide with it. The
    // flight and the steps are then skipped by writing the guide's members.
    freeplay.Update();
    ASSERT_TRUE(freeplay.mTrainingStarted);
    ASSERT_TRUE(freeplay.HasObserver(EFPObserverTraining::kTypeId));
    auto* o = static_cast<EFPObserverTraining*>(freeplay.GetObserver(freeplay.GetObserverCount() - 1));
    o->mWaitingForStart = false;
    o->mStep = EFPObserverTraining::kLastStep;
    // At the last step the guide ends and freeplay drops it, so o must not be touched after this
    // call.
    freeplay.Update();
    EXPECT_FALSE(freeplay.mGuidedStart);
    EXPECT_TRUE(Training().IsGuideDone());
    EXPECT_FALSE(freeplay.HasObserver(EFPObserverTraining::kTypeId)) << "the guide ended";

    // The mission's next training step ends the cutscene and hands over to the scheduler.
    freeplay.Update();
    EXPECT_FALSE(Training().mCutsceneRunning);
    EXPECT_FALSE(freeplay.mTrainingMode);
}

TEST_F(TrainingTest, TheGuideIsNotSaved) {
    EFPObserverTraining* o = GuideAt(4);
    o->Update();
    // The guide writes no bytes at all, so loading from an empty archive must succeed and leave it
    // in its initial waiting state. The factory still knows its type, and the caller owns what it
    // makes.
    EXPECT_TRUE(SaveWith([&](EArchive& a) { return o->SerializeTo(a); }).empty());
    EFPObserverTraining loaded;
    EXPECT_TRUE(LoadWith({}, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_TRUE(loaded.mWaitingForStart);
    std::unique_ptr<EFPObserver> made(fpobservers::Create(EFPObserverTraining::kTypeId));
    EXPECT_NE(dynamic_cast<EFPObserverTraining*>(made.get()), nullptr);
}

} // namespace
