#pragma once
// An element that shows an Ogg Theora film inside its rectangle (menus, the supervisor's
// clips on result screens). Its player turns each frame that falls due into colour once
// and copies it into a colour texture of the frame's size taken from a process-wide cache
// (films of one frame size share it); one bitmap shows it as a plain image. Converting
// each film frame once at the film's size, not each pixel of each picture drawn (through
// the "yuv_converter" shader), keeps a software renderer's work over a film small.

#include "ui/core/UISelectable.h"
#include "ui/video/VideoPlayer.h"

#include "platform/engine/vcallback.h"

class Bitmap;
class VTextureObject;

class UIStaticVideo : public UISelectable {
public:
    // Films that must run longer loop their first this many seconds.
    static constexpr float kLoopLength = 20.0f;
    // The cache's index of a frame size's colour picture.
    static constexpr int kColourPicture = 3;

    UIStaticVideo();
    ~UIStaticVideo() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIStaticVideo"; }
    void Update() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override { StopVideo(); }
    void Hide() override;
    void Show() override;

    void SetSource(const BLWString& name) { mSource = name; }
    const BLWString& GetSource() const { return mSource; }
    // Plays the source; with a duration above 0 the film is silent (it accompanies the
    // sound `soundHandle`, stopped with it) and stops after that many seconds. False
    // when there is no source or the film cannot be opened or shown.
    bool StartVideo(float duration, int soundHandle);
    bool Play() { return StartVideo(0.0f, -1); }
    void StopVideo();
    bool IsPlaying() const { return mPlaying; }
    // A looping film (played without a duration) starts again by itself at its end; the
    // log hears of its opening and its stop once.
    void SetLooping(bool on) { mLooping = on; }
    bool IsLooping() const { return mLooping; }
    void Pause();
    void Resume();

    // Where the next started film begins (seconds; 0 from its beginning) and the most
    // post-processing its decoder may use (0: no limit). Both stay for later films.
    void SetStartPosition(float seconds) { mPlayer.SetStartPosition(seconds); }
    float GetStartPosition() const { return mPlayer.GetStartPosition(); }
    void SetDecoderSetting(int maxLevel) { mPlayer.SetDecoderSetting(maxLevel); }
    int GetDecoderSetting() const { return mPlayer.GetDecoderSetting(); }

    void SetFitRatio(bool on) { mFitRatio = on; }
    bool GetFitRatio() const { return mFitRatio; }
    void SetVirtualCoords(bool on) { mVirtualCoords = on; }
    bool GetVirtualCoords() const { return mVirtualCoords; }
    Bitmap* GetTarget() const { return mTarget; }
    VideoPlayer& GetPlayer() { return mPlayer; }
    float GetElapsed() const { return mElapsed; }
    float GetDuration() const { return mDuration; }
    int GetSoundHandle() const { return mSoundHandle; }

    // The cache's texture of that plane size and index (made on first use, one level,
    // held by the cache): 0 to 2 the 8-bit Y, Cb and Cr planes, kColourPicture the
    // frame in colour (RGBA8).
    static VTextureObject* GetCachedVideoTexture(int width, int height, int plane);
    static int GetCachedTextureCount();
    static void ClearTextureCache();
    static int GetInstanceCount();

private:
    // The engine tells every film before the device's resources go.
    class ResourceHandler : public IVisCallbackHandler_cl {
    public:
        explicit ResourceHandler(UIStaticVideo& owner) : mOwner(owner) {}
        void OnHandleCallback(IVisCallbackDataObject_cl* data) override;

    private:
        UIStaticVideo& mOwner;
    };

    ResourceHandler mHandler{*this};
    BLWString mSource;
    bool mFitRatio = false;
    bool mVirtualCoords = false;
    Bitmap* mTarget = nullptr;
    VideoPlayer mPlayer;
    bool mPlaying = false;
    bool mLooping = false;
    bool mRestarting = false; // a looping film's next pass: nothing to report
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    int mSoundHandle = -1;
    // The picture inside the padded frame, in texels of the Y plane.
    float mPicture[4] = {0, 0, 0, 0};
};
