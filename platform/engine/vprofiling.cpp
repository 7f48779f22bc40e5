#include "platform/engine/vprofiling.h"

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

VisProfilingElement_t* Find(ProfilingState& s, int id) {
    for (VisProfilingElement_t& e : s.elements)
        if (e.id == id) return &e;
    return nullptr;
}

void AppendTree(const ProfilingState& s, int parent, int depth, std::string& out) {
    if (depth > 32) return;
    for (const VisProfilingElement_t& e : s.elements) {
        if (e.parent != parent) continue;
        char line[256];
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
    if (!e || e->startNs == 0) return;
    e->frameSeconds += double(NowNs() - e->startNs) * 1e-9;
    e->startNs = 0;
    ++e->callsThisFrame;
}

void VisProfiling_cl::EndFrame() {
    ProfilingState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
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
    AppendTree(s, -1, 0, out);
    return out;
}

void VisProfiling_cl::RenderProfilingInfo() {
    // The overlay needs the font renderer of the next engine stage; until then the
    // report is available as text.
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
    s.elements.clear();
}
