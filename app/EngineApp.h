// The application object below the game, on the engine's application base: starts the
// base library and the engine, runs the frame with its timing and hook points, and
// shuts everything down again.
#pragma once

#include "Game/state/AppView.h"
#include "app/FrameTimer.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vrender2d_gl.h"

#include <cstdint>
#include <functional>
#include <string>

class EPhysicsWorld;
class GameTimeOfDay;
class GameVisibilitySource;
class OcclusionTable;
class ParticleRendererHooks;
class VManagedResource;
class VisLightSource_cl;
class VisRenderableTexture_cl;
class VPostProcessToneMapping;
class VDeferredShadingDepthFog;
class VDeferredShadingAntiAlias;
class VPostProcessGlow;
class VPostProcessSSAO;
class VDeferredRenderingSystem;
class VDeferredShadingLights;

struct EngineAppOptions {
    // Saved-data folder and executable name for the configuration, log and lock
    // (empty: the user's folder and the executable's own name).
    std::string savedDataFolder;
    std::string moduleName;
    bool singleInstance = true;
    bool changeDirectory = true;
    // Ask for the engine's headless mode (it also goes headless without a display).
    bool headless = false;
    // The view's size when headless (0: 1024 x 768), as a window of that size would have it.
    int headlessWidth = 0, headlessHeight = 0;
    // The frame sleeps this long first (1 ms; tests set 0).
    unsigned int frameSleepMs = 1;
    // Ends the frame loop after this many frames (0: no limit); for smoke runs and tests.
    int maxFrames = 0;
};

class EngineApp : public VisionApp_cl, public EAppView {
public:
    enum InitResult { kInitOk = 0, kAlreadyRunning = -1, kInitFailed = -2 };

    EngineApp();
    ~EngineApp() override;

    static EngineApp* Current() { return s_current; }
    // The engine application's own answers, seen through the application view.
    float GetFrameTime() const override { return VisionApp_cl::GetFrameTime(); }
    bool IsEngineInitialized() const override { return VisionApp_cl::IsEngineInitialized(); }
    void RunModalFrame() override { VisionApp_cl::RunModalFrame(); }

    // The base library, the start settings, then the engine and window, physics,
    // renderer, graphics managers, audio and input.
    int Init(const EngineAppOptions& options);
    // The engine side's shut-down, ending with the base library (configuration file
    // written).
    virtual void DeInit();
    bool IsInitialised() const { return mInitialised; }

    // One frame; false once the program is to end (window closed, quit asked for).
    bool RunFrame() override;
    // The console's quit and the base library's RequestQuit end the loop as well.
    bool WantsToQuit() override;

    // Sums of the measured and of the smoothed frame times; they run on while the game
    // is paused and ignore the game speed.
    double GetRunningTime() const override { return mTimer.GetRunningTime(); }
    double GetRawRunningTime() const { return mTimer.GetRawRunningTime(); }
    // Mode 0: the engine timer since start; 1: milliseconds since start / 1000; 2:
    // performance-counter ticks since start / counts per second; others 0.
    double TimerGetTime(int mode) const;
    // The measured frame time becomes 0 (before a modal loop, so its first frame does not
    // take the time that went before it).
    void ClearFrameTime() override { mTimer.ClearFrameTime(); }
    // Whether the machine has more than one processor (its thread manager's count at
    // construction); settable for tests.
    bool IsMultiProcessor() const override { return mMultiProcessor; }
    void SetMultiProcessor(bool on) { mMultiProcessor = on; }

    // Simulation time the physics world still has to simulate, in seconds; the game's
    // steps add to it, the frame hands it on once and sets it to 0.
    float& PhysicsTimeOwed() { return mPhysicsTimeOwed; }
    // Brightness added by lightning flashes (0 at construction).
    float GetFlashBrightness() const { return mFlashBrightness; }
    void SetFlashBrightness(float value) override { mFlashBrightness = value; }
    // The renderer's settings a map carries. The deferred renderer takes them from here
    // once it exists; until then they are only kept.
    struct RenderSettings {
        float sunIntensity = 1.0f;
        bool glowActive = false;
        float glowBias = 0.05f, glowExponent = 1.5f, glowScale = 0.333f, glowBlurOffset = 0.0f;
        float saturation = 1.0f, contrast = 1.0f, brightness = 0.0f;
    };
    // Stored, and the sun set up again with it once the renderer exists.
    void SetSunIntensity(float intensity) override;
    float GetSunIntensity() const { return mRenderSettings.sunIntensity; }
    // Stored; switches the start-up glow and, when switching it on, hands it the values
    // (blur offset = blur width in working texels).
    void SetGlow(bool active, float bias, float exponent, float scale, float blurOffset) override;
    // Stored, and handed to the tone mapping (mode SCALE, white tint, no motion blur) when
    // the render pipeline made one.
    void SetToneMapping(float saturation, float contrast, float brightness) override;
    // The map's fog: stored, the depth fog effect and the world's linear depth fog switched
    // with it, colour (0xAARRGGBB), start and end handed to the time-of-day handler, which
    // gives them to the world each frame. Nothing without the depth fog effect.
    void SetFog(bool enabled, uint32_t colour, float start, float end) override;
    bool IsFogEnabled() const { return mFogEnabled; }
    // Test access: sees every SetFog call with its values, with or without the effect.
    using FogObserver = std::function<void(bool enabled, uint32_t colour, float start, float end)>;
    static void SetFogObserver(FogObserver observer);
    // The depth fog effect the render pipeline made at start-up (null without a renderer).
    VDeferredShadingDepthFog* GetDepthFog() const { return mDepthFog; }
    // The edge smoothing made at start-up with the strength of r_aa_strength.
    VDeferredShadingAntiAlias* GetAntiAlias() const { return mAntiAlias; }
    // The ambient occlusion made at start-up (range 48, two half-size blur passes); its
    // range follows r_ssao_range once that changes.
    VPostProcessSSAO* GetAmbientOcclusion() const { return mAmbientOcclusion; }
    // The glow made at start-up (null at the low post-processing settings), off until SetGlow.
    VPostProcessGlow* GetGlow() const { return mGlow; }
    // The tone mapping the render pipeline ends with (null when it ends with a plain copy).
    VPostProcessToneMapping* GetToneMapping() const { return mToneMapping; }
    // A render target to share between passes of the frame: one of that size, format and
    // key when the cache has it, else a new one ("<ScratchTexture%i>", never purged)
    // filed in the cache (at most 128 entries). Textures only the cache still holds are
    // dropped first. Callers take their own reference.
    static VisRenderableTexture_cl* GetScratchTexture(int width, int height, int format, int key,
                                                      int unused1 = 0, int unused2 = 0);
    static int GetScratchTextureCount();
    // The shared cache of engine resources: each entry is held by the cache; the purge
    // releases the entries whose count is 2 or less and keeps the others in their order.
    static void AddToResourceCache(VManagedResource* r);
    static int GetResourceCacheCount();
    void PurgeResourceCache() override;
    const RenderSettings& GetRenderSettings() const { return mRenderSettings; }
    // The deferred renderer (null before the render pipeline starts and after it stops).
    VDeferredRenderingSystem* GetRenderer() const override { return mRenderer; }
    // The light pass the renderer carries (null without a renderer).
    VDeferredShadingLights* GetDeferredLights() const { return mLights; }
    // The time-of-day handler the renderer reads (null outside the render pipeline's life).
    GameTimeOfDay* GetTimeOfDay() const override { return mTimeOfDay; }
    // The sky's day layer as the time of day's other layers leave room for it (each sun
    // update).
    static void FadeDaySky();
    // The sun as the map and the settings want it: the renderer's sun is made again (no
    // corona, the shadow range of the shadow detail, 2048 texels, no alternate frames, no
    // back light, offset r_shadowoffs) unless it already has those values.
    void SetUpSun(float intensity);
    // The shadow range the shadow detail chose at start-up.
    float GetSunShadowRange() const { return mSunShadowRange; }
    // Whether the box of 8 units around the point was hidden behind the opaque scene at
    // the client's last finished test (see OcclusionTable); false outside the main view,
    // when the table is full, and always without the table (no GPU queries, headless).
    bool SubmitOcclusionBox(const void* client, const VisVector_cl& point) override;
    // The same for a box of the caller's (a squad unit's bounds).
    bool TestOcclusion(const void* client, const VisBoundingBox_cl& box) override;
    OcclusionTable* GetOcclusionTable() const override { return mOcclusion; }
    // Display gamma, the same for red, green and blue; on failure a warning and no change.
    bool SetGamma(float gamma) override;
    // Game speed as the engine's time scale (0 freezes particles).
    static void SetGameSpeed(float speed);

    // Records the name of every start-up and shut-down stage as it runs.
    using TraceHook = std::function<void(const char*)>;
    static void SetTraceHook(TraceHook hook);

    // The window's 2-D layer (what it drew last, its still layers' picture).
    const VGL2DInterface& GetOverlay2D() const { return mOverlay2D; }

protected:
    static void Trace(const char* stage);

    // The game side's part of a frame; false ends the program.
    virtual bool Tick(float frameTime);
    // After each of the frame's update stages: the terrain's ready tiles go up.
    virtual void OnUploadHook() {}
    // Right before rendering.
    virtual void OnEndOfUpdateHook() {}

    bool OnUpdatePhase(VisAppPhase_e phase) override;
    void OnPreRender() override;
    // Over the finished 3-D picture: the text manager hands this frame's glyphs to its page
    // bitmaps, then every visible interface bitmap (the software mouse pointer among them)
    // is drawn in draw order. Headless the bitmaps are drawn into the null interface, so
    // the queued glyphs are still used up every frame.
    void OnRenderOverlay() override;
    // The application's own 2-D layer of a frame, drawn under the interface bitmaps (so
    // that the mouse pointer stays on top) and flushed with them.
    virtual void DrawOverlay2D(IVRender2DInterface&) {}
    void OnAfterPhase(VisAppPhase_e phase) override;
    void OnEndOfUpdate() override { OnEndOfUpdateHook(); }
    // With the program's waiting loop: the picture is drawn while the world moves, and
    // otherwise only when it differs from the one shown: the interface's drawing (its
    // digest), the camera, or the window lost its picture.
    bool OnNeedsPicture() override;
    // The running world (or the editor) wants every frame. A still picture (the menus, a
    // paused game) wants a frame only for what moves in it: 25 a second while its picture
    // changes, else 10 a second for the clocks, sounds and messages; input wakes the loop
    // at once. After r_idle_rest seconds without input it rests: what moves on its own (a
    // menu's film, a glowing button) holds still on the screen until the player is back.
    double GetIdleWait() override;
    void OnPhysicsSimulate() override;
    void OnPhysicsFetch() override;
    void OnPhysicsFinishPending() override;

private:
    void ReadStartSettings(VisAppConfig& config);
    // The 2-D layer's calls of the frame go onto the window.
    void FlushOverlay();

    // Stages of the subsystems that join later, each at its final place.
    void InitPhysics();
    // The deferred renderer on the main context as renderer node 0, with the game's
    // visibility source and the project's shader libraries (app/RenderSetup.cpp).
    void InitRenderPipeline();
    void DestroyRenderPipeline();
    void ApplyToneMapping();
    // The renderer's sun update of the frame (the adjustment below runs inside it).
    void UpdateSunLight();
    // The sun light's colour and multiplier from the sun gradient and the flash brightness.
    void AdjustSunLight(VisLightSource_cl* sun);
    // The interface's bitmap manager, the particle manager and the view helper.
    void InitGraphicsManagers();
    // The sound system; without a sound device the game runs silent.
    void StartAudio();
    void InitInput();
    void ClearParticles();
    void DestroyGraphicsManagers();
    void StopAudio();
    void DestroyInput();
    void DestroyPhysics();

    inline static EngineApp* s_current = nullptr;

    bool mInitialised = false;
    bool mBaseStarted = false;
    // Init gave the engine's file search the base device's folder (it had none).
    bool mAddedDataDirectory = false;
    int mMaxFrames = 0;
    int mFramesRun = 0;
    FrameTimer mTimer;
    bool mMultiProcessor = false;
    int64_t mStartCounter = 0;
    uint32_t mStartTicks = 0;
    double mEngineStart = 0.0;
    float mPhysicsTimeOwed = 0.0f;
    EPhysicsWorld* mPhysicsWorld = nullptr;
    float mFlashBrightness = 0.0f;
    RenderSettings mRenderSettings;
    GameVisibilitySource* mVisibilitySource = nullptr;
    VDeferredRenderingSystem* mRenderer = nullptr;
    OcclusionTable* mOcclusion = nullptr;
    ParticleRendererHooks* mParticleHooks = nullptr;
    VPostProcessToneMapping* mToneMapping = nullptr;
    VDeferredShadingLights* mLights = nullptr;
    VDeferredShadingDepthFog* mDepthFog = nullptr;
    VDeferredShadingAntiAlias* mAntiAlias = nullptr;
    VPostProcessSSAO* mAmbientOcclusion = nullptr;
    VPostProcessGlow* mGlow = nullptr;
    bool mFogEnabled = false;
    GameTimeOfDay* mTimeOfDay = nullptr;
    float mSunShadowRange = 2500.0f;
    int mSunShadowMapSize = 2048; // the picture settings' size once the renderer is set up
    VGL2DInterface mOverlay2D;
    VNull2DInterface mNull2D;
    // Below this game speed the world counts as standing still (a pause keeps 0.001).
    static constexpr float kStillSpeed = 0.01f;
    static constexpr double kChangingInterval = 1.0 / kInterfaceFramesPerSecond;
    static constexpr double kStillInterval = 0.1;
    // Between the frames of a moving world without a window: above the steps' rate.
    static constexpr double kHeadlessWorldInterval = 1.0 / 30.0;
    bool WorldMoves() const;
    // The overlay of this frame is already in mOverlay2D (recorded for its digest).
    bool mOverlayRecorded = false;
    bool mPictureShown = false;
    bool mPictureChanged = true;
    uint64_t mShownDigest = 0;
    double mFrameStart = 0.0;
    uint32_t mInputEvents = 0;
    double mLastInput = 0.0;
    bool mPacedBefore = false;
};
