#pragma once
// The comlink window at the right edge of a running game in which the supervisor speaks:
// it plays a message's film, or a substitute film for as long as a voice lasts, or, in
// the historic look, a still picture while the voice plays, and slides away when the
// message has ended. The supervisor message player drives it. One campaign mission adds
// an interference sequence (noise and a picture with a sound) after a message. In a
// game with others it shares its place with the alarm box, which it hides while it plays.

#include "GUI/Sw3Dialog.h"
#include "Game/sound/Supervisor.h"
#include "re_dodeziz/string.h"

class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UIStaticVideo;

class CSw3SupervisorWindow : public CSw3Dialog, public SupervisorView {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Supervisor/Supervisor.xml";
    // At the right edge of the screen (CSw3Dialog::GetScreenWidth), 347 points above its
    // bottom; closed, 23 points stay on the screen.
    static constexpr float kOpenFromRight = 257.0f, kClosedFromRight = 23.0f, kFromBottom = 347.0f;
    static float OpenX() { return GetScreenWidth() - kOpenFromRight; }
    static float ClosedX() { return GetScreenWidth() - kClosedFromRight; }
    static float SlideY() { return GetScreenHeight() - kFromBottom; }
    static constexpr float kSlideTime = 0.3f;
    static constexpr const char16_t* kGlitchPicture =
        u"base:gui/2014/background/ui_comlink_2014m04_Fanatic.dds";
    static constexpr const char16_t* kAfterGlitchPicture =
        u"base:gui/2014/background/ui_comlink_2014m01_SV.dds";

    ~CSw3SupervisorWindow() override;
    const char* GetClassName() const override { return "CSw3SupervisorWindow"; }
    // Builds from the layout: the headline's text, the still picture and the noise
    // hidden, the slide set. False when the layout cannot be read.
    bool Create() override;
    void Update() override;
    // The content goes; the elements are forgotten first.
    void Clear() override;
    // Stops the film and the voice; with the alarm box open in a game with others the
    // window closes at once, else animated.
    void CloseAnimated() override;
    // The closed position; in a game a shown window is hidden, a hidden one whose film
    // still plays is shown; in a game with others the alarm box comes back.
    void CloseNow() override;
    virtual void OpenForMessage();
    bool OnEvent(UIEvent* event) override;

    // SupervisorView.
    void PlayMessage(const BLWString& video, int voiceHandle) override;
    bool IsVideoPlaying() const override;
    bool IsActive() const override;
    void StopMessage() override;

    void PauseVideo();
    void ResumeVideo();
    // The interference sequence runs after the current message with that sample.
    void QueueGlitch(const BLWString& sample);
    void ApplyHistoricSkin();
    void ApplyStandardSkin();

    int GetVoiceHandle() const { return mVoiceHandle; }
    int GetGlitchState() const { return mGlitchState; }
    bool IsGlitchPending() const { return mGlitchPending; }
    float GetNoiseStrength() const { return mNoiseStrength; }
    UIStaticVideo* GetVideo() const { return mVideo; }
    UIStaticBitmap* GetImage() const { return mImage; }
    UIElement* GetNoise() const { return mNoise; }
    UIGeneralButton* GetOpenButton() const { return mOpen; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    UIStaticBitmap* GetBackground() const { return mBackground; }

private:
    void ForgetElements();
    bool VoicePlaying() const;
    void ShowButtons(bool open);
    void StartGlitch();
    // True when the frame ends here.
    bool StepGlitch(float dt);
    void SetNoiseStrength(float strength);

    UIGeneralButton* mOpen = nullptr;
    UIGeneralButton* mClose = nullptr;
    UIStaticVideo* mVideo = nullptr;
    UIStaticText* mText = nullptr;
    UIStaticBitmap* mBackground = nullptr;
    UIStaticBitmap* mImage = nullptr;
    UIElement* mNoise = nullptr;
    int mVoiceHandle = 0;
    bool mGlitchPending = false;
    BLWString mGlitchSample;
    int mGlitchState = 0;
    float mGlitchTimer = 0.0f;
    float mNoiseStrength = 0.0f;
};
