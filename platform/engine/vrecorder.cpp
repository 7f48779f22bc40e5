/*
 * Stores render events in memory and gives them back as objects, counts or lines of text. The
 * filling methods each set the fields their kind uses and pass the event to Record, which alone
 * decides whether it is kept; the rest only read the list. What a field holds depends on the kind,
 * so a filling method and its case in ToString must agree.
 */
#include "platform/engine/vrecorder.h"

#include "platform/os/text.h"

#include <cstdio>

VisRenderRecorder_cl Vision::Recorder;

namespace {

constexpr size_t kMaxEvents = 1000000;

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

std::string VisRecordedEvent_t::ToString() const {
    // Only numbers are printed into this buffer; names and texts, which can be any length, are
    // joined as strings, so they are not cut.
    char buf[160];
    switch (kind) {
        case VREC_CONTEXT_RENDER:
            std::snprintf(buf, sizeof buf, " priority %g", double(number));
            return "context " + Quote(name) + buf;
        case VREC_CONTEXT_ACTIVATE: return "activate " + Quote(name);
        case VREC_CLEAR:
            std::snprintf(buf, sizeof buf, "clear %d %08x %g %d", index, color, double(number), value);
            return buf;
        case VREC_TARGET:
            std::snprintf(buf, sizeof buf, " format %d %dx%d", value, width, height);
            return "target " + std::to_string(index) + " " + Quote(name) + buf;
        case VREC_TECHNIQUE:
            return "technique " + Quote(name) + " params " + Quote(text) + " flags " + std::to_string(value);
        // Constants, textures and the stencil number kept in value are left out of the line; read
        // them from the event.
        case VREC_PASS: return "pass " + Quote(name) + "#" + std::to_string(index);
        case VREC_DRAW:
            return "draw " + Quote(name) + "#" + std::to_string(index) + " " + text + " " +
                   std::to_string(value);
        case VREC_HOOK: return "hook " + std::to_string(index);
        case VREC_SCREENMASK: return "mask " + Quote(name) + " order " + std::to_string(index);
        case VREC_PROJECTION: return index ? "projection reset" : "projection";
    }
    return {};
}

// Names compare without regard to case and the first match wins; a null name finds nothing. The
// pointer goes into this event, so it lasts only as long as the event does.
const std::vector<float>* VisRecordedEvent_t::FindConstant(const char* constantName) const {
    for (const auto& c : constants)
        if (constantName && os::CompareNoCase(c.first, constantName) == 0) return &c.second;
    return nullptr;
}

std::vector<std::string> VisRenderRecorder_cl::GetLines(int kind) const {
    std::vector<std::string> out;
    for (const VisRecordedEvent_t& e : m_events)
        if (kind < 0 || int(e.kind) == kind) out.push_back(e.ToString());
    return out;
}

int VisRenderRecorder_cl::CountEvents(VisRecordKind_e kind) const {
    int n = 0;
    for (const VisRecordedEvent_t& e : m_events) n += e.kind == kind;
    return n;
}

// Searches from the newest event back. The pointer goes into the recorder's list: the next event
// added or a Clear can make it stale.
const VisRecordedEvent_t* VisRenderRecorder_cl::FindLast(VisRecordKind_e kind, const char* name) const {
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
        if (it->kind == kind && name && os::CompareNoCase(it->name, name) == 0) return &*it;
    return nullptr;
}

void VisRenderRecorder_cl::Record(VisRecordedEvent_t e) {
    if (!m_bEnabled) return;
    if (m_events.size() >= kMaxEvents) {
        // The event is given up but counted, so that a reader can tell a list that was cut short.
        ++m_iDropped;
        return;
    }
    m_events.push_back(std::move(e));
}

void VisRenderRecorder_cl::RecordContext(const char* name, float priority) {
    // Record tests this too; testing here first saves building the strings of an event that would
    // be thrown away.
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_CONTEXT_RENDER;
    e.name = name ? name : "";
    e.number = priority;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordActivate(const char* name) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_CONTEXT_ACTIVATE;
    e.name = name ? name : "";
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordClear(int flags, unsigned int rgba, float depth, int stencil) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_CLEAR;
    // A clear has no name: its flags go into index and its stencil value into value.
    e.index = flags;
    e.color = rgba;
    e.number = depth;
    e.value = stencil;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordTarget(int slot, const char* name, int format, int w, int h) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_TARGET;
    e.index = slot;
    e.name = name ? name : "";
    e.value = format;
    e.width = w, e.height = h;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordTechnique(const char* name, const char* params, int flags) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_TECHNIQUE;
    e.name = name ? name : "";
    e.text = params ? params : "";
    e.value = flags;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordDraw(const char* owner, int pass, const char* primitive, int primitives) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_DRAW;
    e.name = owner ? owner : "";
    e.index = pass;
    e.text = primitive ? primitive : "";
    e.value = primitives;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordHook(int hookConstant) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_HOOK;
    e.index = hookConstant;
    Record(std::move(e));
}

void VisRenderRecorder_cl::RecordScreenMask(const char* texture, int order) {
    if (!m_bEnabled) return;
    VisRecordedEvent_t e;
    e.kind = VREC_SCREENMASK;
    e.name = texture ? texture : "";
    e.index = order;
    Record(std::move(e));
}

// No test for being enabled is needed here: the event holds no strings and Record does the test.
void VisRenderRecorder_cl::RecordProjection(bool reset) {
    VisRecordedEvent_t e;
    e.kind = VREC_PROJECTION;
    e.index = reset ? 1 : 0;
    Record(std::move(e));
}
