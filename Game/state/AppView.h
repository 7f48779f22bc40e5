#pragma once
// What the world and the interface may ask of the running application, or tell it: the
// frame and running time, the modal frame of loading screens, the renderer's settings
// that a map or the weather sets, the time of day, the occlusion queries and the gamma.
// The application object implements it and makes itself the current one while it lives;
// without an application (tests, tools) there is none, and every caller does without.

#include <cstdint>

class GameTimeOfDay;
class OcclusionTable;
class VDeferredRenderingSystem;
class VisBoundingBox_cl;
class VisVector_cl;

class EAppView {
public:
    virtual ~EAppView() = default;

    // The running application; null when there is none.
    static EAppView* Current() { return s_current; }
    static void SetCurrent(EAppView* app) { s_current = app; }

    // The last measured frame time and the application's running time, in seconds.
    virtual float GetFrameTime() const = 0;
    virtual double GetRunningTime() const = 0;
    // The measured frame time becomes 0.
    virtual void ClearFrameTime() = 0;
    virtual bool IsEngineInitialized() const = 0;
    virtual bool IsMultiProcessor() const = 0;
    virtual bool IsEditorMode() const { return false; }
    // The reduced frame of loading screens and modal films.
    virtual void RunModalFrame() = 0;
    virtual bool WantsToQuit() = 0;

    // The renderer's settings.
    virtual bool SetGamma(float gamma) = 0;
    virtual void SetSunIntensity(float intensity) = 0;
    virtual void SetToneMapping(float saturation, float contrast, float brightness) = 0;
    virtual void SetGlow(bool active, float bias, float exponent, float scale, float blurOffset) = 0;
    virtual void SetFog(bool enabled, uint32_t colour, float start, float end) = 0;
    virtual void SetFlashBrightness(float value) = 0;
    virtual VDeferredRenderingSystem* GetRenderer() const = 0;
    virtual GameTimeOfDay* GetTimeOfDay() const = 0;
    virtual OcclusionTable* GetOcclusionTable() const = 0;
    // Whether the box at the point, queried for the client, was hidden in the last frame.
    virtual bool SubmitOcclusionBox(const void* client, const VisVector_cl& point) = 0;
    // The same for a box of the caller's: registers the client for this frame's queries and
    // answers true only when the box lies in the view and drew no pixel at its last query.
    virtual bool TestOcclusion(const void* client, const VisBoundingBox_cl& box) = 0;

private:
    inline static EAppView* s_current = nullptr;
};
