/*
 * Times named sections of the program and shows the results as an indented text tree. Elements are
 * registered under an id, each start/stop pair adds to the element's running total, and EndFrame
 * publishes the totals as last-frame values and zeroes them. The report and the on-screen panel
 * read those published values, so they show the last finished frame. All functions share one
 * static state, whose mutex guards the elements and group names.
 */
#include "platform/engine/vprofiling.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"
#include "platform/engine/vrender2d_gl.h"
#include "platform/engine/vvideo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct ProfilingState {
    std::mutex lock;
    std::deque<VisProfilingElement_t> elements; // stable addresses for GetElement
    int group = 0;
    std::vector<std::string> groupNames; // group n is groupNames[n - 1]
    bool show = false;
};

ProfilingState& State() {
    static ProfilingState s;
    return s;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Walks the list in place, so the caller must already hold s.lock.
VisProfilingElement_t* Find(ProfilingState& s, int id) {
    for (VisProfilingElement_t& e : s.elements)
        if (e.id == id) return &e;
    return nullptr;
}

// Depth-first: each element's line is followed by its children's, siblings in order of
// registration. An element with both id and parent -1 would be its own child; the depth limit ends
// that recursion.
void AppendTree(const ProfilingState& s, int parent, int depth, std::string& out) {
    if (depth > 32) return;
    for (const VisProfilingElement_t& e : s.elements) {
        if (e.parent != parent) continue;
        char line[256];
        // The empty string padded to width depth * 2 makes the indent: four spaces at depth 2.
        std::snprintf(line, sizeof line, "%*s%s: %.3f ms (%d)\n", depth * 2, "", e.name.c_str(),
                      e.lastFrameSeconds * 1000.0, e.lastFrameCalls);
        out += line;
        AppendTree(s, e.id, depth + 1, out);
    }
}

} // namespace

bool VisProfiling_cl::AddElement(int id, const char* name, int flags, int parentId) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // The first registration of an id wins; a repeat leaves its name, parent and timings
    // untouched.
    if (Find(s, id)) return false;
    VisProfilingElement_t e;
    e.id = id;
    e.name = name ? name : "";
    e.flags = flags;
    e.parent = parentId;
    e.group = s.group;
    s.elements.push_back(e);
    return true;
}

const VisProfilingElement_t* VisProfiling_cl::GetElement(int id) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return Find(s, id);
}

int VisProfiling_cl::GetElementCount() {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return int(s.elements.size());
}

int VisProfiling_cl::AddGroup(const char* name) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    const std::string text = name ? name : "";
    // Equal names share one number. Numbers start at 1: after "A" and "B", adding "B" again
    // returns 2. GetGroupName gives an empty string for 0.
    for (size_t i = 0; i < s.groupNames.size(); ++i)
        if (s.groupNames[i] == text) return int(i) + 1;
    s.groupNames.push_back(text);
    return int(s.groupNames.size());
}

std::string VisProfiling_cl::GetGroupName(int group) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    return group >= 1 && size_t(group) <= s.groupNames.size() ? s.groupNames[size_t(group) - 1]
                                                              : std::string();
}

void VisProfiling_cl::SetCurrentGroup(int group) {
    State().group = group;
}

int VisProfiling_cl::GetCurrentGroup() {
    return State().group;
}

void VisProfiling_cl::StartElement(int id) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    if (VisProfilingElement_t* e = Find(s, id)) e->startNs = NowNs();
}

void VisProfiling_cl::StopElement(int id) {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    VisProfilingElement_t* e = Find(s, id);
    // A startNs of 0 marks an element that is not running, so a stop without a start adds neither
    // time nor a call.
    if (!e || e->startNs == 0) return;
    // Adds up over several runs in a frame. A start at 1,000,000 ns and a stop at 3,500,000 ns add
    // 0.0025 s, reported as 2.500 ms.
    e->frameSeconds += double(NowNs() - e->startNs) * 1e-9;
    e->startNs = 0;
    ++e->callsThisFrame;
}

void VisProfiling_cl::EndFrame() {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // startNs is left alone: an element still running here puts its whole span into the frame in
    // which it stops.
    for (VisProfilingElement_t& e : s.elements) {
        e.lastFrameSeconds = e.frameSeconds;
        e.lastFrameCalls = e.callsThisFrame;
        e.frameSeconds = 0.0;
        e.callsThisFrame = 0;
    }
}

std::string VisProfiling_cl::GetReportText() {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    std::string out;
    // Roots are the elements with parent -1; one whose chain of parents does not lead there is not
    // listed.
    AppendTree(s, -1, 0, out);
    return out;
}

int VisProfiling_cl::RenderProfilingInfo(IVRender2DInterface& r2d, const VisFont_cl& font, float height) {
    const float lineHeight = font.GetFontHeight();
    if (lineHeight <= 0.0f) return 0;
    // GetReportText takes the lock itself, and std::mutex is not recursive, so this function must
    // not hold it.
    const std::string report = GetReportText();
    std::vector<std::string> lines;
    for (size_t start = 0; start < report.size();) {
        // Without a further newline, find returns npos and min cuts it to the text's end. "a\nb\n"
        // gives "a" and "b", with no empty last line.
        const size_t end = std::min(report.find('\n', start), report.size());
        lines.push_back(report.substr(start, end - start));
        start = end + 1;
    }
    // Whole lines only: 200 units between the margins at a line height of 16 give 12. A height
    // smaller than the margins gives 0, and nothing is drawn.
    const int fit = std::max(0, int((height - 2.0f * kMargin) / lineHeight));
    const int count = std::min(int(lines.size()), fit);
    if (count == 0) return 0;
    float width = 0.0f;
    for (int i = 0; i < count; ++i) {
        VRectanglef r;
        if (font.GetTextDimension(lines[size_t(i)].c_str(), r)) width = std::max(width, r.right - r.left);
    }
    VSimpleRenderState_t backing = VisFont_cl::DEFAULT_STATE;
    // Issued before the text so that the panel lies behind it; sized to the widest line that is
    // shown.
    r2d.DrawSolidQuad(VRender2DPoint{kMargin - 4.0f, kMargin - 4.0f},
                      VRender2DPoint{kMargin + width + 4.0f, kMargin + lineHeight * float(count) + 4.0f},
                      VColorRef(0, 0, 0, 160), backing);
    for (int i = 0; i < count; ++i)
        font.PrintText(&r2d, VRender2DPoint{kMargin, kMargin + lineHeight * float(i)},
                       lines[size_t(i)].c_str(), VColorRef(255, 255, 255, 255), VisFont_cl::DEFAULT_STATE);
    return count;
}

void VisProfiling_cl::RenderProfilingInfo() {
    if (!GetShowProfiling()) return;
    // A missing font is reported once, not every frame.
    static bool fontMissing = false;
    if (fontMissing) return;
    VisFont_cl* font = Vision::Fonts.LoadFont(kFontFile);
    if (!font) {
        fontMissing = true;
        return;
    }
    // The drawing's GL objects go with the engine's context.
    struct Window : IVisCallbackHandler_cl {
        VGL2DInterface r2d;
        Window() { Vision::Callbacks.OnEngineDeInit.RegisterCallback(this); }
        void OnHandleCallback(IVisCallbackDataObject_cl*) override { r2d.ReleaseGL(); }
    };
    static Window* window = new Window; // lives as long as the engine's callbacks
    const int height = VVideo::GetYRes();
    RenderProfilingInfo(window->r2d, *font, float(height));
    window->r2d.Flush(VVideo::GetXRes(), height);
}

void VisProfiling_cl::SetShowProfiling(bool on) {
    State().show = on;
}

bool VisProfiling_cl::GetShowProfiling() {
    return State().show;
}

void VisProfiling_cl::RemoveAllElements() {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Group names and the current group stay. Pointers obtained from GetElement are invalid after
    // this.
    s.elements.clear();
}
