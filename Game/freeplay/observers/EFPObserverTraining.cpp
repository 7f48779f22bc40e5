/*
 * Drives the player through a fixed sequence of steps, with mStep as the state and Update as the
 * clock. Explaining steps go through ShowHint on each Update, which shows, waits and moves on by
 * itself; steps that ask for something show their hint on a first tick and then poll the display
 * or the view. Nothing runs until the training event lets go of the camera, and that moment also
 * resets the step state. A vehicle move reported to OnActionStarting pushes the sequence on from
 * outside Update. Pausing and resuming are paired through mPausedByHint.
 */
#include "Game/freeplay/observers/EFPObserverTraining.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPTraining.h"
#include "Game/objects/EAction.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"

#include <algorithm>

namespace {

// The unit the guide has the player choose and crew.
constexpr char kTrainingUnit[] = "rw";
// The vehicle type whose move ends the ordering lesson.
constexpr int32_t kTrainingVehicleType = 7;
constexpr int kTrainingCrewSlots = 3;

} // namespace

EFPObserverTraining::EFPObserverTraining() : EFPObserver(kTypeId, -1) {}

EFPObserverTraining::EFPObserverTraining(int32_t eventNumber)
    : EFPObserver(kTypeId, -1), mEventNumber(eventNumber) {}

// A negative mHintSound means no voice has been started, so there is nothing to stop.
EFPObserverTraining::~EFPObserverTraining() {
    if (mHintSound >= 0) ESoundPlayer::StopSampleLocal(mHintSound);
}

bool EFPObserverTraining::SerializeTo(EArchive& /*archive*/) {
    return true;
}

bool EFPObserverTraining::SerializeFrom(EArchive& /*archive*/) {
    return true;
}

// The text ids count from one and the steps from zero: step 3 gives "ID_FREEPLAY_TUTORIAL_04".
BLWString EFPObserverTraining::GetHintTextId(int32_t step) {
    return BLWString(u"ID_FREEPLAY_TUTORIAL_%02d", int(step + 1));
}

BLWString EFPObserverTraining::GetHintVoice(int32_t step) {
    return BLWString(u"lang:Audio/FX/Voices/Hints/ID_FREEPLAY_TUTORIAL_%02d.wav", int(step + 1));
}

// The radius is zero, so the point itself has to be inside the frustum. Without a main context or
// camera the answer is false, and step 3 simply goes on waiting.
bool EFPObserverTraining::IsPositionInView(const VisVector_cl& position) {
    const VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main || !main->GetCamera()) return false;
    return main->GetViewFrustum().Overlaps(position, 0.0f);
}

EFPTraining* EFPObserverTraining::GetTrainingEvent() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<EFPTraining*>(freeplay->GetTrainingEvent()) : nullptr;
}

// The flag is cleared before the game is looked at, so a second call does nothing. When no hint
// has set it, a paused game stays paused.
void EFPObserverTraining::ResumeIfPaused() {
    const bool paused = mPausedByHint;
    mPausedByHint = false;
    Game* game = Game::Current();
    if (paused && game && game->IsPaused()) game->Resume();
}

void EFPObserverTraining::Advance() {
    // Past the last step the guide could never end.
    mStep = std::min(mStep + 1, kLastStep);
}

// Meant to be called again on every tick for a pausing step: the first call shows the hint, later
// calls return while it is open, and the first call after it closes resumes the game and advances.
// The steps that wait for an action call this once, so they never reach that last part.
void EFPObserverTraining::ShowHint(int32_t step, bool pause) {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    if (step < 0 || step > kLastStep) return;
    if (!mShown[step]) {
        if (pause) {
            // The voice goes on while the game stands still.
            if (Game* game = Game::Current()) game->Pause(false, false);
            mPausedByHint = true;
        }
        mShown[step] = true;
        const bool lowered = step >= 6 && step <= 9;
        display->ShowGuideHint(GetHintTextId(step), lowered ? kLoweredHintOffset : 0.0f, pause);
        // The previous hint's voice may still be playing; its handle is about to be overwritten,
        // after which it could no longer be stopped.
        if (mHintSound >= 0) ESoundPlayer::StopSampleLocal(mHintSound);
        mHintSound = ESoundPlayer::PlaySample2dLocal(GetHintVoice(step), false);
        return;
    }
    if (display->IsGuideHintOpen()) return;
    ResumeIfPaused();
    Advance();
}

// Leaves mIncidentStarted false when there is no brawl event or its Start answers zero or less,
// which is what makes Update try again. An answer of 1 counts as started but is not announced
// here.
void EFPObserverTraining::StartIncident() {
    EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* brawl = freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPPunchFest) : nullptr;
    if (!brawl) return;
    VisVector_cl position(0, 0, 0, 1);
    EGenericObject* focus = nullptr;
    const int answer = brawl->Start(position, focus, false);
    if (answer <= 0) return;
    mIncidentStarted = true;
    mEventPosition = position;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    display->OpenGuidePanel(EFreeplayDisplay::kGuideEventList);
    // A brawl that started quietly is announced by its own observer once it breaks out.
    if (answer >= 2) freeplay->TriggerEvent(brawl, position, focus);
    ShowHint(3, false);
    display->BringGuidePanelToFront(EFreeplayDisplay::kGuideEventList);
    display->BringGuidePanelToFront(EFreeplayDisplay::kGuideRadar);
    display->OpenGuidePanel(EFreeplayDisplay::kGuideRadar);
}

int EFPObserverTraining::Update() {
    EFreeplayDisplay* display = GetFreeplayDisplay();
    if (mWaitingForStart) {
        if (!display->IsSupervisorWindowOpen()) display->OpenSupervisorWindow();
        const EFPTraining* training = GetTrainingEvent();
        // Without a training event there is no camera to wait for and the guide starts at once.
        // The first hint comes one Update after the reset.
        if (training && training->IsCameraHeld()) return 0;
        mWaitingForStart = false;
        mStep = 0;
        std::fill(std::begin(mShown), std::end(mShown), false);
        mStep3First = mStep5First = mStep6First = mStep8First = mStep9First = true;
        mStep9Held = true;
        mIncidentStarted = false;
        return 0;
    }
    // A finished step only sets the flag, and the hint closes here one tick later, before the
    // switch. When step 5 ends, the next tick closes its hint and then shows that of step 6;
    // closing after the switch would take away the new hint.
    if (mHintClosed) {
        display->CloseGuideHint();
        mHintClosed = false;
    }
    switch (mStep) {
        case 3:
            // No brawl could start yet (nobody to fight): the next tick tries again.
            if (mStep3First) {
                StartIncident();
                if (mIncidentStarted) mStep3First = false;
                break;
            }
            if (IsPositionInView(mEventPosition)) {
                mHintClosed = true;
                ResumeIfPaused();
                Advance();
            }
            break;
        case 5:
            if (mStep5First) {
                mStep5First = false;
                ShowHint(5, false);
                display->BringGuidePanelToFront(EFreeplayDisplay::kGuideOrderMenu);
                break;
            }
            if (display->IsGuidePanelOpen(EFreeplayDisplay::kGuideOrderMenu) && !display->IsOrderMenuBusy())
                display->CloseOrderMenu();
            if (display->IsGuidePanelOpen(EFreeplayDisplay::kGuideVehicleBrowser)) {
                mHintClosed = true;
                Advance();
            }
            break;
        case 6:
            if (mStep6First) {
                mStep6First = false;
                ShowHint(6, false);
                display->BringGuidePanelToFront(EFreeplayDisplay::kGuideVehicleBrowser);
                display->LockVehicleSelection(true);
                break;
            }
            if (display->IsUnitSelected(kTrainingUnit)) {
                mHintClosed = true;
                Advance();
            }
            break;
        case 8:
            if (mStep8First) {
                mStep8First = false;
                ShowHint(8, false);
                display->BringGuidePanelToFront(EFreeplayDisplay::kGuideVehicleBrowser);
                display->BringGuidePanelToFront(EFreeplayDisplay::kGuideCrewPanel);
                display->PrepareCrewLesson();
                break;
            }
            // Three filled slots count only while the training unit is still the selected one.
            if (display->CountFilledCrewSlots() >= kTrainingCrewSlots &&
                display->IsUnitSelected(kTrainingUnit)) {
                mHintClosed = true;
                Advance();
            }
            break;
        case 9:
            if (mStep9First) {
                mStep9First = false;
                ShowHint(9, false);
                display->PrepareCrewLesson();
                break;
            }
            // Closes the hint and releases the panels once, but does not advance: step 9 is left
            // only through OnActionStarting.
            if (mStep9Held && display->IsPointerRestricted()) {
                mHintClosed = true;
                mStep9Held = false;
                display->ReleaseGuidePanels();
            }
            break;
        case kLastStep:
            if (EFreeplay* freeplay = EFreeplay::GetRunning()) freeplay->mGuidedStart = false;
            if (EFPTraining* training = GetTrainingEvent()) training->SetGuideDone();
            ResumeIfPaused();
            return 1;
        // Steps 0, 1, 2, 4, 7, 10 and 11 come here.
        default: ShowHint(mStep, true); break;
    }
    return 0;
}

// The current step is not tested, so a matching move advances the guide by one from wherever it
// stands. Before the start it is ignored, since the reset would discard the step anyway.
int EFPObserverTraining::OnActionStarting(const char* action, EActionInfo* info) {
    if (mWaitingForStart || !action || !info || BLString(action).Compare("EActionMove") != 0) return 0;
    const EVehicle* vehicle = Actor::AsVehicle(info->Owner);
    if (!vehicle || vehicle->GetVehicleType() != kTrainingVehicleType) return 0;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    display->CloseGuideHint();
    // Leaving the ordering lesson early still gives its panels back, and a hint that
    // paused the game does not keep it paused.
    if (mStep == 9 && mStep9Held) {
        mStep9Held = false;
        display->ReleaseGuidePanels();
    }
    ResumeIfPaused();
    Advance();
    return 0;
}

namespace fpobservers {

void RegisterTrainingObserver() {
    SetFactory(EFPObserverTraining::kTypeId, &MakeObserver<EFPObserverTraining>);
}

} // namespace fpobservers
