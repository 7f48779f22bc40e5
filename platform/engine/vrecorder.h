#pragma once
// The render recorder: while switched on, the renderer notes what a frame does — contexts
// rendered and activated, clears, targets bound, techniques created, passes applied with
// their constant values and textures per stage, draw calls with primitive counts, hooks
// fired and screen masks drawn. It records the same in headless mode and with GL, so
// tests can check the work of a frame without pixels.
//
// Each event also reads as one line of text (GetLines), e.g.
//   "context 'Main' priority 0"        "clear 7 ffffff00 1 0"
//   "target 0 'DiffuseBuffer' format 2 64x48"
//   "technique 'vmDiffuse' params 'a=1;' flags 2"
//   "pass 'vmDiffuse'#0"               "draw 'vmDiffuse'#0 triangles 12"
//   "hook 32"                          "mask 'PlainWhite.dds' order 3"
//   "projection"                       "projection reset"

#include <string>
#include <utility>
#include <vector>

enum VisRecordKind_e {
    VREC_CONTEXT_RENDER = 0,
    VREC_CONTEXT_ACTIVATE,
    VREC_CLEAR,
    VREC_TARGET,
    VREC_TECHNIQUE,
    VREC_PASS,
    VREC_DRAW,
    VREC_HOOK,
    VREC_SCREENMASK,
    VREC_PROJECTION, // a projection set for some draws ("projection"), or reset ("projection reset")
};

struct VisRecordedEvent_t {
    VisRecordKind_e kind = VREC_DRAW;
    std::string name; // context, target, technique, pass owner or mask texture
    std::string text; // parameter text; primitive type of a draw
    int index = 0;    // pass index, target slot, hook constant, clear flags, mask order
    int value = 0;    // flags, primitive count, format
    int width = 0, height = 0;
    float number = 0;       // priority, clear depth
    unsigned int color = 0; // clear colour 0xRRGGBBAA
    // Pass: constants (name -> every float of its registers) and textures per stage
    // (sampler unit -> texture name, "" for none).
    std::vector<std::pair<std::string, std::vector<float>>> constants;
    std::vector<std::string> textures;

    std::string ToString() const;
    // The constant's values, null when the pass had no such constant.
    const std::vector<float>* FindConstant(const char* constantName) const;
};

class VisRenderRecorder_cl {
public:
    void SetEnabled(bool on) { m_bEnabled = on; }
    bool IsEnabled() const { return m_bEnabled; }
    void Clear() { m_events.clear(); }

    const std::vector<VisRecordedEvent_t>& GetEvents() const { return m_events; }
    // Events as text lines; only those of one kind when kind >= 0.
    std::vector<std::string> GetLines(int kind = -1) const;
    int CountEvents(VisRecordKind_e kind) const;
    // The last event of a kind with that name (null when none).
    const VisRecordedEvent_t* FindLast(VisRecordKind_e kind, const char* name) const;

    // Appends an event (ignored while switched off). Limited to 1,000,000 events so that a
    // forgotten recorder cannot eat the memory: later ones are dropped and counted.
    void Record(VisRecordedEvent_t e);
    int GetDroppedCount() const { return m_iDropped; }

    void RecordContext(const char* name, float priority);
    void RecordActivate(const char* name);
    void RecordClear(int flags, unsigned int rgba, float depth, int stencil);
    void RecordTarget(int slot, const char* name, int format, int w, int h);
    void RecordTechnique(const char* name, const char* params, int flags);
    void RecordDraw(const char* owner, int pass, const char* primitive, int primitives);
    void RecordHook(int hookConstant);
    void RecordScreenMask(const char* texture, int order);
    void RecordProjection(bool reset);

private:
    bool m_bEnabled = false;
    int m_iDropped = 0;
    std::vector<VisRecordedEvent_t> m_events;
};

namespace Vision {
extern VisRenderRecorder_cl Recorder;
} // namespace Vision
