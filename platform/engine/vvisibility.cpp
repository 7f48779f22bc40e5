/*
 * Decides which entities and zones a view's frustum takes in, and keeps the links between zones
 * and their 3D objects. Zones enter themselves in one shared list when constructed, and
 * PerformVisibilityDetermination walks that list as well as the game's entities. It stores the
 * frustum and both results in the collector, so it must run before IsEntityVisible or
 * IsLightVisible can answer for the current view.
 */
#include "platform/engine/vvisibility.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"

#include <algorithm>

namespace {
// Never destroyed: zones living in statics may go after it at exit.
std::vector<VisVisibilityObject_cl*>& AllZones() {
    static auto* all = new std::vector<VisVisibilityObject_cl*>();
    return *all;
}
} // namespace

VisVisibilityObject_cl::VisVisibilityObject_cl() {
    AllZones().push_back(this);
}

VisVisibilityObject_cl::~VisVisibilityObject_cl() {
    // The objects outlive the zone, so their back pointers are cleared here. RemoveObject3D would
    // erase from the list being walked.
    for (VisObject3D_cl* o : m_objects) o->m_pVisibilityObject = nullptr;
    auto& all = AllZones();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int VisVisibilityObject_cl::GetZoneCount() {
    return int(AllZones().size());
}

VisVisibilityObject_cl* VisVisibilityObject_cl::GetZone(int i) {
    // i must lie in 0 to GetZoneCount() - 1; destroying a zone moves the later ones down by one.
    return AllZones()[size_t(i)];
}

void VisVisibilityObject_cl::AddObject3D(VisObject3D_cl* obj) {
    if (!obj || obj->m_pVisibilityObject == this) return;
    // Leaving the old zone comes first, because RemoveObject3D nulls the back pointer that is set
    // below.
    if (obj->m_pVisibilityObject) obj->m_pVisibilityObject->RemoveObject3D(obj);
    m_objects.push_back(obj);
    obj->m_pVisibilityObject = this;
    m_bNeedsUpdate = true;
}

void VisVisibilityObject_cl::RemoveObject3D(VisObject3D_cl* obj) {
    auto it = std::find(m_objects.begin(), m_objects.end(), obj);
    if (it == m_objects.end()) return;
    m_objects.erase(it);
    obj->m_pVisibilityObject = nullptr;
    m_bNeedsUpdate = true;
}

void VisVisibilityObject_cl::SetWorldSpaceBoundingBox(const VisBoundingBox_cl& box) {
    m_box = box;
    m_bNeedsUpdate = true;
}

VisRenderContext_cl* VisVisibilityCollector_cl::GetContext() const {
    return m_pContext ? m_pContext : Vision::Contexts.GetMainRenderContext();
}

void VisVisibilityCollector_cl::PerformVisibilityDetermination(VisGame_cl* game) {
    VisGame_cl& g = game ? *game : Vision::Game;
    m_frustum = GetContext()->GetViewFrustum();
    m_visible.clear();
    // A shadow map's view sees the entities that cast shadows, by its context's filter.
    const unsigned int filter = m_bShadowView ? GetContext()->GetRenderFilterMask() : m_iFilter;
    for (int i = 0; i < g.GetEntityCount(); ++i) {
        VisBaseEntity_cl* e = g.GetEntity(i);
        bool seen = (e->GetVisibleBitmask() & filter) != 0 && (!m_bShadowView || e->GetCastShadows());
        // Excluded entities skip only the frustum test; the bitmask and shadow conditions above
        // still decide for them.
        if (seen && !e->IsExcludedFromVisTest()) {
            // The model's box in the world; entities without one count as a point.
            VisBoundingBox_cl local = e->GetLocalBoundingBox();
            if (local.IsValid()) {
                const VisVector_cl& s = e->GetScaling();
                VisBoundingBox_cl scaled;
                // Growing the box by both scaled corners keeps it ordered under a negative scale:
                // x from -1 to 3 scaled by -2 gives 2 and -6, hence a box from -6 to 2.
                scaled.Inflate(
                    VisVector_cl(local.m_vMin.x * s.x, local.m_vMin.y * s.y, local.m_vMin.z * s.z));
                scaled.Inflate(
                    VisVector_cl(local.m_vMax.x * s.x, local.m_vMax.y * s.y, local.m_vMax.z * s.z));
                seen = m_frustum.Overlaps(scaled.Transformed(e->GetRotationMatrix(), e->GetPosition()));
            } else {
                seen = m_frustum.Contains(e->GetPosition());
            }
        }
        if (seen) m_visible.push_back(e);
        // Written for unseen entities too, so that a flag left from an earlier frame is cleared.
        if (m_bUpdatesFlag && !m_bShadowView) e->SetVisibleLastFrame(seen);
    }
    m_zones.clear();
    for (VisVisibilityObject_cl* z : AllZones())
        if (!z->GetWorldSpaceBoundingBox().IsValid() || m_frustum.Overlaps(z->GetWorldSpaceBoundingBox()))
            m_zones.push_back(z);
    // Sent last, so callbacks find both lists complete.
    VisObjectDataObject_cl data(&Vision::Callbacks.OnVisibilityPerformed, this);
    Vision::Callbacks.OnVisibilityPerformed.TriggerCallbacks(&data);
}

bool VisVisibilityCollector_cl::IsEntityVisible(const VisBaseEntity_cl* e) const {
    return std::find(m_visible.begin(), m_visible.end(), e) != m_visible.end();
}

bool VisVisibilityCollector_cl::IsLightVisible(const VisLightSource_cl* light) const {
    if (!light || !light->GetStatus()) return false;
    // A directional light has no bounded reach, so the sphere test below does not apply to it.
    if (light->GetType() == VIS_LIGHT_DIRECTED) return (light->GetVisibleBitmask() & m_iFilter) != 0;
    return (light->GetVisibleBitmask() & m_iFilter) != 0 &&
           m_frustum.Overlaps(light->GetPosition(), light->GetRadius());
}
