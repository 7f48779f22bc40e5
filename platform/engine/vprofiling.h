#pragma once
// Profiling elements: named timers in a tree that the program starts and stops around
// its work, shown as an overlay when asked for.

#include <cstdint>
#include <string>
#include <vector>

class IVRender2DInterface;
class VisFont_cl;

struct VisProfilingElement_t {
    int id = 0;
    std::string name;
    int flags = 0;
    int parent = -1; // id of the parent element, -1 for a root
    int group = 0;
    int64_t startNs = 0;
    double frameSeconds = 0.0; // accumulated in the current frame
    double lastFrameSeconds = 0.0;
    int callsThisFrame = 0;
    int lastFrameCalls = 0;
};

class VisProfiling_cl {
public:
    // Adds an element; a second call with the same id is ignored (returns false).
    static bool AddElement(int id, const char* name, int flags, int parentId = -1);
    static bool AddElement(int id, const char* name, int flags, const VisProfilingElement_t* parent) {
        return AddElement(id, name, flags, parent ? parent->id : -1);
    }
    static const VisProfilingElement_t* GetElement(int id);
    static int GetElementCount();
    // A named group of elements (the program groups its own elements under its name):
    // the number of the group of that name, made when new (numbers from 1; 0 is the
    // engine's own, unnamed group).
    static int AddGroup(const char* name);
    // The group's name; "" for 0 and for numbers never given out.
    static std::string GetGroupName(int group);
    // The group new elements join.
    static void SetCurrentGroup(int group);
    static int GetCurrentGroup();
    static void StartElement(int id);
    static void StopElement(int id);
    // Moves this frame's sums to the last-frame values (the frame loop calls it).
    static void EndFrame();
    // The overlay text: one line per element, indented by depth.
    static std::string GetReportText();
    // Draws the report over the window's picture (top left, on a dark backing, in the
    // engine font kFontFile); nothing while it is not shown or without the font.
    static void RenderProfilingInfo();
    // Draws the report into r2d with font: the lines that fit in height pixels, the
    // first at (kMargin, kMargin). Drawn whether shown or not; returns the lines drawn.
    static int RenderProfilingInfo(IVRender2DInterface& r2d, const VisFont_cl& font, float height);
    static constexpr const char* kFontFile = "fonts/arial12.fnt";
    static constexpr float kMargin = 8.0f;
    static void SetShowProfiling(bool on);
    static bool GetShowProfiling();
    static void RemoveAllElements();
};
