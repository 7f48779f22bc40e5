/*
 * Shows supervisor messages in a window that slides in at the right edge and closes itself once
 * the film or voice has ended. Create registers the window as the Supervisor's view; from then on
 * its Update also steps the message player, which calls back through PlayMessage and StopMessage.
 * A non-zero mVoiceHandle makes the window wait for that sample, zero makes it wait for the film.
 * A queued interference sequence runs between the end of a message and the closing.
 */
#include "GUI/hud/CSw3SupervisorWindow.h"

#include "GUI/SW3Interface.h"
#include "GUI/UIAnimatedNoise.h"
#include "GUI/hud/CSw3MPAlarm.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "audio/helper.h"
#include "platform/os/random.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

namespace {

bool SupervisorWindowAlarmOpen() {
    return SW3Interface::MPAlarm && SW3Interface::MPAlarm->IsOpen();
}

// A message waits while the loading page still covers the game: nobody would see it.
bool SupervisorWindowCovered() {
    const CSw3LoadingPage* page = SW3Interface::LoadingPage;
    return page && page->IsAttached() && !page->IsHidden();
}

// Converted to float before dividing, since an integer division would drop the fraction.
float SupervisorWindowRandom() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}

} // namespace

CSw3SupervisorWindow::~CSw3SupervisorWindow() {
    // Another window may have registered since, and its registration must stay.
    if (Supervisor::GetView() == this) Supervisor::SetView(nullptr);
}

void CSw3SupervisorWindow::ForgetElements() {
    mOpen = mClose = nullptr;
    mVideo = nullptr;
    mText = nullptr;
    mBackground = mImage = nullptr;
    mNoise = nullptr;
}

void CSw3SupervisorWindow::Clear() {
    // The pointers refer to elements of the layout, so they are dropped before the base class
    // clears it.
    ForgetElements();
    CSw3Dialog::Clear();
}

bool CSw3SupervisorWindow::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    auto find = [this](const char* id) -> UIBase* { return FindById(id); };
    // A missing element or one of another type gives null, which the other methods check for.
    mOpen = dynamic_cast<UIGeneralButton*>(find("btnOpen"));
    mClose = dynamic_cast<UIGeneralButton*>(find("btnClose"));
    mVideo = dynamic_cast<UIStaticVideo*>(find("video"));
    mText = dynamic_cast<UIStaticText*>(find("text"));
    mBackground = dynamic_cast<UIStaticBitmap*>(find("background"));
    mImage = dynamic_cast<UIStaticBitmap*>(find("supervisorimage"));
    UIBase* noise = find("noise");
    // Kept as a plain element because SetNoiseStrength accepts both an animated noise and a still
    // picture.
    mNoise = noise ? noise->AsElement() : nullptr;
    if (mText) mText->SetTextId(BLWString(u"ID_HEADLINE_SUPERVISOR"));
    if (mImage) mImage->Hide();
    if (mNoise) mNoise->Hide();
    // Both ends share one y, so the slide is purely horizontal: on a 1024 x 768 screen from x 1001
    // to x 767, at y 421.
    SetSlide(OpenX(), SlideY(), ClosedX(), SlideY(), kSlideTime, false);
    // Registered last, so a window whose layout failed to load does not become the view here.
    Supervisor::SetView(this);
    return true;
}

bool CSw3SupervisorWindow::VoicePlaying() const {
    if (mVoiceHandle == 0) return false;
    AHelper* helper = AHelper::GetInstance();
    return helper && helper->IsSamplePlaying(mVoiceHandle);
}

bool CSw3SupervisorWindow::IsVideoPlaying() const {
    return mVideo && mVideo->IsPlaying();
}

// The glitch state counts as well, because its first phase has neither voice nor film running.
bool CSw3SupervisorWindow::IsActive() const {
    return IsAnimating() || VoicePlaying() || IsVideoPlaying() || mGlitchState != 0;
}

// The flag names the button on offer, not the window's state: true shows the open button and
// belongs to a closed window.
void CSw3SupervisorWindow::ShowButtons(bool open) {
    if (mOpen) open ? mOpen->Show() : mOpen->Hide();
    if (mClose) open ? mClose->Hide() : mClose->Show();
}

void CSw3SupervisorWindow::OpenForMessage() {
    Show();
    if (Game::IsMultiplayer()) {
        // Asked before the alarm box is hidden below. When the box is open, the window takes its
        // place without a slide.
        if (SupervisorWindowAlarmOpen())
            OpenNow();
        else
            OpenAnimated(0.0f);
        if (SW3Interface::MPAlarm) SW3Interface::MPAlarm->Hide();
        return;
    }
    OpenAnimated(0.0f);
}

void CSw3SupervisorWindow::PlayMessage(const BLWString& video, int voiceHandle) {
    // A message while the window is open keeps its place: no second slide.
    if (!IsOpen()) OpenForMessage();
    // May still be showing from an earlier interference sequence.
    if (mNoise) mNoise->Hide();
    const Game* game = Game::Current();
    if (game && game->IsHistoricMode()) {
        // Kept so that Update holds the window open until this voice ends; no film runs in this
        // mode.
        mVoiceHandle = voiceHandle;
        if (mImage) mImage->Show();
        if (mVideo) mVideo->Hide();
    } else if (mVideo) {
        if (mImage) mImage->Hide();
        mVideo->Show();
        mVideo->SetSource(video);
        mVideo->SetDecoderSetting(10);
        if (voiceHandle > 0) {
            AHelper* helper = AHelper::GetInstance();
            // For example, a voice of 4.5 seconds starts the film with (4.5, handle), while one of
            // length 0 starts it with (0, -1).
            const float duration = helper ? helper->GetSampleDuration(voiceHandle) : 0.0f;
            // A voice of no measurable length leaves the film untimed.
            mVideo->StartVideo(duration > 0.0f ? duration : 0.0f, duration > 0.0f ? voiceHandle : -1);
        } else {
            mVideo->StartVideo(0.0f, -1);
        }
        // The film now decides when the message is over, so Update must not wait for a voice.
        mVoiceHandle = 0;
    }
    ShowButtons(false);
}

// Ends a running interference sequence too, but leaves the window open and a queued sequence
// pending.
void CSw3SupervisorWindow::StopMessage() {
    if (mVideo) mVideo->StopVideo();
    if (VoicePlaying()) ESoundPlayer::StopSampleLocal(mVoiceHandle);
    mVoiceHandle = 0;
    mGlitchState = 0;
}

void CSw3SupervisorWindow::PauseVideo() {
    if (mVideo) mVideo->Pause();
}

void CSw3SupervisorWindow::ResumeVideo() {
    if (mVideo) mVideo->Resume();
}

void CSw3SupervisorWindow::CloseAnimated() {
    // Stopped before closing, since CloseNow shows a hidden window again while its film plays.
    if (mVideo) mVideo->StopVideo();
    if (VoicePlaying()) ESoundPlayer::StopSampleLocal(mVoiceHandle);
    mVoiceHandle = 0;
    if (Game::IsMultiplayer() && SupervisorWindowAlarmOpen())
        CloseNow();
    else
        CSw3Dialog::CloseAnimated();
}

void CSw3SupervisorWindow::CloseNow() {
    CSw3Dialog::CloseNow();
    if (Game::Current() && !IsHidden()) Hide();
    // Tests the result of the line above: in a game, a shown window whose film still plays is
    // hidden there and shown again here.
    if (IsHidden() && IsVideoPlaying()) Show();
    if (Game::IsMultiplayer() && SW3Interface::MPAlarm) SW3Interface::MPAlarm->Show();
}

// Only stores the request; Update starts it when voice and film are silent. A sequence already
// running is dropped.
void CSw3SupervisorWindow::QueueGlitch(const BLWString& sample) {
    mGlitchPending = true;
    mGlitchSample = sample;
    mGlitchState = 0;
}

void CSw3SupervisorWindow::SetNoiseStrength(float strength) {
    mNoiseStrength = strength;
    // The noise is laid over the picture as strongly as it is set (a still picture in a
    // layout without the moving noise).
    if (auto* noise = dynamic_cast<UIAnimatedNoise*>(mNoise))
        noise->SetStrength(strength);
    else if (mNoise)
        mNoise->SetModulationColor(BLColor(1.0f, 1.0f, 1.0f, strength));
}

// Enters state 1: noise and picture appear, and the sound follows after half a second.
void CSw3SupervisorWindow::StartGlitch() {
    if (mVideo && !mVideo->IsHidden()) {
        mVideo->StopVideo();
        mVideo->Hide();
    }
    if (mNoise) mNoise->Show();
    if (mImage) {
        mImage->Show();
        mImage->SetImage(BLWString(kGlitchPicture), false);
    }
    mGlitchPending = false;
    mGlitchState = 1;
    mGlitchTimer = 0.5f;
}

// State 1 returns true so that Update does not take the silence before the sound for the end of
// the sequence. State 2 returns false, letting Update watch the sample.
bool CSw3SupervisorWindow::StepGlitch(float dt) {
    mGlitchTimer -= dt;
    if (mGlitchState == 1) {
        if (mGlitchTimer > 0.0f) return true;
        // Stored as the current voice, so the sequence lasts as long as this sample.
        mVoiceHandle = ESoundPlayer::PlaySample2dLocal(mGlitchSample, false);
        mGlitchState = 2;
        mGlitchTimer = 0.8f;
        SetNoiseStrength(0.1f);
        return true;
    }
    if (mGlitchState == 2 && !(mGlitchTimer > 0.0f)) {
        const float r = SupervisorWindowRandom();
        // Once the timer has run out, noise stays at full strength until this test passes. With a
        // frame of 0.02 seconds the chance is about 0.025 per frame, and after one second it is
        // forced.
        if (dt * 1.25f > r || mGlitchTimer < -1.0f) {
            // A weaker phase of 0.1 to 0.4 seconds, at strength 0.1 or, about half the time, at a
            // random one up to 0.8.
            mGlitchTimer = 0.1f + 0.3f * SupervisorWindowRandom();
            SetNoiseStrength(SupervisorWindowRandom() < 0.5f ? 0.8f * SupervisorWindowRandom() : 0.1f);
        } else {
            SetNoiseStrength(1.0f);
        }
    }
    return false;
}

void CSw3SupervisorWindow::Update() {
    CSw3Dialog::Update();
    const float dt = GetFrameTime();
    // The message player's step: the next message starts once the window is idle.
    if (Supervisor::GetView() == this && !SupervisorWindowCovered()) Supervisor::Update(dt);
    // Placed after the message player's step, so a hidden window can still receive a message and
    // open.
    if (IsHidden()) return;
    if (IsOpen() && mGlitchState != 0 && StepGlitch(dt)) return;
    if (mVoiceHandle != 0 ? VoicePlaying() : IsVideoPlaying()) return;
    // One step per frame: a queued sequence starts first, a finished one swaps the picture, and
    // only a later frame with neither closes the window.
    if (mGlitchPending) {
        StartGlitch();
    } else if (mGlitchState != 0) {
        mGlitchState = 0;
        if (mImage) mImage->SetImage(BLWString(kAfterGlitchPicture), false);
    } else if (IsOpen()) {
        CloseAnimated();
        ShowButtons(true);
    }
}

bool CSw3SupervisorWindow::OnEvent(UIEvent* event) {
    if (!event || event->GetType() != 2) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    // Without the null check, an event with no sender would match a button missing from the
    // layout.
    if (sender && sender == mClose) {
        StopMessage();
        CloseAnimated();
        ShowButtons(true);
        return true;
    }
    if (sender && sender == mOpen) {
        OpenForMessage();
        ShowButtons(false);
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

// Changes pictures only; whether a message plays as film or still picture is asked of the game in
// PlayMessage.
void CSw3SupervisorWindow::ApplyHistoricSkin() {
    const BLWString folder(u"base:gui/2014/button/");
    if (mOpen) CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_standard-open_2014m01"));
    if (mClose) CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_standard-close_2014m01"));
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_comlink_2014m01.dds"), false);
}

void CSw3SupervisorWindow::ApplyStandardSkin() {
    const BLWString folder(u"base:gui/ui_standard/");
    if (mOpen) CSw3MainMenu::SetButtonImages(mOpen, folder, BLWString(u"btn_standard-open"));
    if (mClose) CSw3MainMenu::SetButtonImages(mClose, folder, BLWString(u"btn_standard-close"));
    if (mBackground) mBackground->SetImage(BLWString(u"base:gui/Supervisor/ui_comlink.dds"), false);
}
