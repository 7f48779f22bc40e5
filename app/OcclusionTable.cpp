/*
 * Works as a cycle over one slot array: Submit records a box and at once returns the answer
 * already stored, and PerformQueries later polls results, frees unasked slots and issues new
 * queries. The client pointer serves purely as a key and is never dereferenced here. Query objects
 * stay with their slot when clients change and are deleted with the table.
 */
#include "app/OcclusionTable.h"

#include "platform/engine/vrender.h"

OcclusionTable::OcclusionTable() = default;

OcclusionTable::~OcclusionTable() {
    for (Slot& s : m_slots)
        if (s.query) Vision::Renderer.DeleteOcclusionQuery(s.query);
}

int OcclusionTable::FindSlot(const void* client) const {
    if (!client) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[size_t(i)].client == client) return i;
    return -1;
}

int OcclusionTable::GetUsedSlotCount() const {
    int n = 0;
    for (const Slot& s : m_slots)
        if (s.client) ++n;
    return n;
}

bool OcclusionTable::Submit(const void* client, const VisVector_cl& point, const VisFrustum_cl* frustum) {
    const VisVector_cl half(kBoxHalfSize, kBoxHalfSize, kBoxHalfSize);
    return Submit(client, VisBoundingBox_cl(point - half, point + half), frustum);
}

bool OcclusionTable::Submit(const void* client, const VisBoundingBox_cl& box, const VisFrustum_cl* frustum) {
    if (!client || !box.IsValid()) return false;
    if (frustum && !frustum->Overlaps(box)) return false;
    int slot = FindSlot(client);
    if (slot < 0)
        for (int i = 0; i < kSlots && slot < 0; ++i)
            if (!m_slots[size_t(i)].client) slot = i;
    if (slot < 0) return false;
    Slot& s = m_slots[size_t(slot)];
    // A new client starts as not hidden, so it never inherits the previous holder's answer, but it
    // takes over the slot's query object.
    if (s.client != client) s = Slot{client, box, false, false, false, s.query};
    s.box = box;
    s.submitted = true;
    return s.hidden;
}

void OcclusionTable::PerformQueries() {
    for (Slot& s : m_slots) {
        if (!s.client) continue;
        if (s.queryPending) {
            const int result = Vision::Renderer.GetOcclusionQueryResult(s.query);
            // Zero means hidden and a positive result visible; a negative one keeps the old answer
            // and polls again next call.
            if (result >= 0) s.hidden = result == 0, s.queryPending = false;
        }
        if (!s.submitted) {
            // Nobody asked this frame: the slot is free again (its query object stays).
            s = Slot{nullptr, {}, false, false, false, s.query};
            continue;
        }
        // With one call per frame, a box first submitted in frame 1 is polled in frame 2 at the
        // earliest, so Submit can first return true in frame 3.
        s.submitted = false;
        // A query still in flight is not restarted: its answer is on its way.
        if (s.queryPending || !Vision::Renderer.HasOcclusionQueries()) continue;
        if (!s.query) s.query = Vision::Renderer.CreateOcclusionQuery();
        if (!s.query) continue;
        Vision::Renderer.DrawOcclusionQueryBox(s.query, s.box);
        s.queryPending = true;
    }
}
