#pragma once
// The application's table of occlusion tests: objects (light coronas, squad units) ask
// each frame whether a box (a small one around a point, or their own bounds) shows
// through the opaque scene. Each asker keeps
// its slot from frame to frame; the G-buffer loop draws every box asked for in the
// frame into a GPU query after the opaque geometry, and the answer a caller gets is the
// last result that has arrived (a frame or more old). A slot nobody asked for during a
// frame is given up when the boxes are drawn.

#include "platform/engine/vmath.h"

#include <array>

class OcclusionTable {
public:
    static constexpr int kSlots = 256;
    // Half the side of the box around a submitted point, in world units.
    static constexpr float kBoxHalfSize = 8.0f;

    OcclusionTable();
    ~OcclusionTable();
    OcclusionTable(const OcclusionTable&) = delete;
    OcclusionTable& operator=(const OcclusionTable&) = delete;

    // Asks for the box around the point this frame. False when a frustum is given and
    // the box lies wholly outside it, or when every slot is taken by other askers;
    // otherwise true when the slot's last finished query found the box hidden.
    bool Submit(const void* client, const VisVector_cl& point, const VisFrustum_cl* frustum);
    // The same for a box of the caller's (a unit's bounds); an invalid box is refused.
    bool Submit(const void* client, const VisBoundingBox_cl& box, const VisFrustum_cl* frustum);
    // Takes the results that have arrived, draws a query for every box asked for since
    // the last call and frees the slots nobody asked for (GL only; the engine's current
    // view and projection, with the opaque scene's depth bound).
    void PerformQueries();
    // The slot a client holds (-1 when none).
    int FindSlot(const void* client) const;
    int GetUsedSlotCount() const;

private:
    struct Slot {
        const void* client = nullptr;
        VisBoundingBox_cl box;
        bool submitted = false;
        bool queryPending = false;
        bool hidden = false;
        unsigned int query = 0;
    };
    std::array<Slot, kSlots> m_slots;
};
