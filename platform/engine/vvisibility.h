#pragma once
// Visibility per render context: which entities a view sees this frame.

#include "platform/engine/vmath.h"

#include <cstddef>
#include <vector>

class VisBaseEntity_cl;
class VisGame_cl;
class VisObject3D_cl;
class VisLightSource_cl;
class VisRenderContext_cl;

// A visibility zone's object: a box and the 3D objects culled with it. The renderer
// re-sorts it when it is flagged for an update.
class VisVisibilityObject_cl {
public:
    VisVisibilityObject_cl();
    ~VisVisibilityObject_cl();
    VisVisibilityObject_cl(const VisVisibilityObject_cl&) = delete;
    VisVisibilityObject_cl& operator=(const VisVisibilityObject_cl&) = delete;

    // Adds the object (leaving any visibility object it was in); flags an update.
    void AddObject3D(VisObject3D_cl* obj);
    // Detaches the object when it is here; flags an update.
    void RemoveObject3D(VisObject3D_cl* obj);
    int GetObject3DCount() const { return int(m_objects.size()); }
    VisObject3D_cl* GetObject3D(int i) const { return m_objects[size_t(i)]; }
    void SetWorldSpaceBoundingBox(const VisBoundingBox_cl& box);
    const VisBoundingBox_cl& GetWorldSpaceBoundingBox() const { return m_box; }
    void SetNeedsUpdate(bool on = true) { m_bNeedsUpdate = on; }
    bool GetNeedsUpdate() const { return m_bNeedsUpdate; }

    // Every visibility object (zone) alive, in creation order.
    static int GetZoneCount();
    static VisVisibilityObject_cl* GetZone(int i);

private:
    std::vector<VisObject3D_cl*> m_objects;
    VisBoundingBox_cl m_box;
    bool m_bNeedsUpdate = false;
};

class VisVisibilityCollector_cl {
public:
    // Collects for ctx (null: the main context at the time of the call).
    explicit VisVisibilityCollector_cl(VisRenderContext_cl* ctx = nullptr) : m_pContext(ctx) {}
    virtual ~VisVisibilityCollector_cl() = default;

    void SetContext(VisRenderContext_cl* ctx) { m_pContext = ctx; }
    VisRenderContext_cl* GetContext() const;
    // Entities are seen when their visible bitmask shares a bit with this (1 main views,
    // 2 shadow views).
    void SetFilterBitmask(unsigned int mask) { m_iFilter = mask; }
    unsigned int GetFilterBitmask() const { return m_iFilter; }
    // Whether this collector writes the entities' was-visible-last-frame flag (the main
    // view's does).
    void SetUpdatesVisibleFlag(bool on) { m_bUpdatesFlag = on; }

    // Determines the visible entities of game (the engine's when null): visible bitmask
    // matches and, unless the entity is excluded from the test, its world box (its
    // position when it has none) lies at least partly inside the view frustum. Then
    // sends the visibility-determined callback with this collector.
    virtual void PerformVisibilityDetermination(VisGame_cl* game = nullptr);
    const std::vector<VisBaseEntity_cl*>& GetVisibleEntities() const { return m_visible; }
    bool IsEntityVisible(const VisBaseEntity_cl* e) const;
    // The frustum of the last determination.
    const VisFrustum_cl& GetViewFrustum() const { return m_frustum; }
    // Zones of the last determination: those whose box meets the frustum (a zone without
    // a box is always seen).
    const std::vector<VisVisibilityObject_cl*>& GetVisibleZones() const { return m_zones; }
    // Whether a light can touch what this view sees: point and spot lights by their
    // sphere against the frustum, directional lights by their visible bitmask against the
    // filter mask; switched-off lights never.
    bool IsLightVisible(const VisLightSource_cl* light) const;
    // A collector of a shadow map's view: it sees only entities that cast shadows, takes
    // its filter from the render filter mask of the context it serves, and never writes
    // the was-visible flag.
    void SetShadowView(bool on) { m_bShadowView = on; }
    bool IsShadowView() const { return m_bShadowView; }

private:
    VisRenderContext_cl* m_pContext;
    unsigned int m_iFilter = 1;
    bool m_bUpdatesFlag = false;
    VisFrustum_cl m_frustum;
    std::vector<VisBaseEntity_cl*> m_visible;
    std::vector<VisVisibilityObject_cl*> m_zones;
    bool m_bShadowView = false;
};
