/*
 * Keeps 3D objects and entities, and the game object that owns entities from creation to deletion.
 * A change of an entity's place, box or trace accuracy queues it in the game's dirty list, and
 * GetEntityIndex works that list off, so the index is current only when fetched through it.
 * CreateEntity links an entity into the game and RemoveEntity unlinks it, with deletion put off
 * while an entity loop runs. Debug drawing calls append to queues that stay filled until
 * ClearDebugQueue.
 */
#include "platform/engine/ventity.h"

#include "platform/engine/vanim.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvisibility.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

VIS_IMPLEMENT_TYPE(VisObject3D_cl, VisTypedEngineObject_cl, &Vision::GetEngineModule());
VIS_IMPLEMENT_CREATABLE(VisBaseEntity_cl, VisObject3D_cl, &Vision::GetEngineModule(), nullptr);

VisGame_cl Vision::Game;

// ---- VisObject3D_cl ----

void VisObject3D_cl::SetPosition(const VisVector_cl& p) {
    m_vPosition = VisVector_cl(p.x, p.y, p.z);
    NotifyChanged(VIS_OBJECT3D_POSCHANGED);
}

// The Euler angles are derived again only while they are in use; otherwise GetOrientation computes
// them from the matrix on request.
void VisObject3D_cl::SetRotationMatrix(const VisMatrix3x3_cl& m) {
    m_mRotation = m;
    if (m_bUseEuler) m_vOrientation = VisMath_cl::MatrixToEuler(m);
    NotifyChanged(VIS_OBJECT3D_ORICHANGED);
}

void VisObject3D_cl::SetOrientation(const VisVector_cl& euler) {
    m_vOrientation = euler;
    m_mRotation = VisMath_cl::EulerToMatrix(euler);
    NotifyChanged(VIS_OBJECT3D_ORICHANGED);
}

void VisObject3D_cl::SetScaling(const VisVector_cl& s) {
    m_vScaling = VisVector_cl(s.x, s.y, s.z);
    NotifyChanged(VIS_OBJECT3D_SCALECHANGED);
}

VisObject3D_cl::~VisObject3D_cl() {
    if (m_pVisibilityObject) m_pVisibilityObject->RemoveObject3D(this);
}

// The engine's part runs first: an entity in a game is already queued when OnObject3DChanged
// starts, so a hook that fetches the entity index finds the new place in it.
void VisObject3D_cl::NotifyChanged(int flags) {
    TransformChanged(flags);
    OnObject3DChanged(flags);
}

// ---- VisBaseEntity_cl ----

VisBaseEntity_cl::VisBaseEntity_cl() = default;

VisBaseEntity_cl::~VisBaseEntity_cl() {
    // Deleted directly (not through the game): leave no dangling index entry.
    if (m_pGame) m_pGame->Unlink(this);
    if (m_pModel) m_pModel->Release();
    if (m_pTechnique) m_pTechnique->Release();
}

void VisBaseEntity_cl::SetTechnique(VCompiledTechnique* technique, bool overSurfaces) {
    // The new reference is taken before the old one is dropped, so setting the same technique
    // again cannot release its last reference in between.
    if (technique) technique->AddRef();
    if (m_pTechnique) m_pTechnique->Release();
    m_pTechnique = technique;
    m_bTechniqueOverSurfaces = technique && overSurfaces;
}

void VisBaseEntity_cl::TraceStateChanged() {
    // The flag keeps an entity in the list at most once, so ten moves between two index fetches
    // cost one update. Without a game there is no index to tell.
    if (m_pGame && !m_bTraceDirty) {
        m_bTraceDirty = true;
        m_pGame->m_traceDirty.push_back(this);
    }
}

void VisBaseEntity_cl::Remove() {
    if (m_pGame) m_pGame->RemoveEntity(this);
}

void VisBaseEntity_cl::TransformChanged(int flags) {
    (void)flags;
    TraceStateChanged();
}

void VisBaseEntity_cl::UpdateEntityChangedStatus() {
    TraceStateChanged();
}

void VisBaseEntity_cl::SetModel(const char* modelFile) {
    m_modelFile = modelFile ? modelFile : "";
    // A missing file still gives a (empty) model.
    SetMesh(m_modelFile.empty() ? nullptr : Vision::Models.LoadModel(m_modelFile.c_str()));
    TraceStateChanged();
}

void VisBaseEntity_cl::SetTraceMesh(std::shared_ptr<const VisTraceMesh_cl> mesh) {
    m_traceMesh = std::move(mesh);
    TraceStateChanged();
}

// A box set explicitly wins, then the mesh's collision box, then a box built from its vertices,
// which is computed anew on each call.
VisBoundingBox_cl VisBaseEntity_cl::GetLocalBoundingBox() const {
    if (m_bHasLocalBox) return m_localBox;
    if (m_traceMesh) {
        if (m_traceMesh->m_collisionBox.IsValid()) return m_traceMesh->m_collisionBox;
        VisBoundingBox_cl b;
        for (const VisVector_cl& v : m_traceMesh->m_vertices) b.Inflate(v);
        return b;
    }
    return {};
}

void VisBaseEntity_cl::SetLocalBoundingBox(const VisBoundingBox_cl& b) {
    m_localBox = b;
    m_bHasLocalBox = b.IsValid();
    TraceStateChanged();
}

void VisBaseEntity_cl::SetTraceAccuracy(int acc) {
    m_iTraceAccuracy = acc;
    TraceStateChanged();
}

void VisBaseEntity_cl::SetCustomTraceBBox(const VisBoundingBox_cl* box) {
    m_bHasCustomTraceBox = box != nullptr;
    m_customTraceBox = box ? *box : VisBoundingBox_cl();
    TraceStateChanged();
}

bool VisBaseEntity_cl::GetCustomTraceBBox(VisBoundingBox_cl& out) const {
    if (!m_bHasCustomTraceBox) return false;
    out = m_customTraceBox;
    return true;
}

// A custom box is returned even when it is invalid; GetWorldTraceBoundingBox then gives an empty
// box and does not fall back to the model's.
VisBoundingBox_cl VisBaseEntity_cl::GetTraceBoundingBox() const {
    return m_bHasCustomTraceBox ? m_customTraceBox : GetLocalBoundingBox();
}

VisBoundingBox_cl VisBaseEntity_cl::GetWorldTraceBoundingBox() const {
    VisBoundingBox_cl local = GetTraceBoundingBox();
    if (!local.IsValid()) return {};
    local.m_vMin = VisVector_cl(local.m_vMin.x * m_vScaling.x, local.m_vMin.y * m_vScaling.y,
                                local.m_vMin.z * m_vScaling.z);
    local.m_vMax = VisVector_cl(local.m_vMax.x * m_vScaling.x, local.m_vMax.y * m_vScaling.y,
                                local.m_vMax.z * m_vScaling.z);
    // Negative scales swap the corners.
    VisBoundingBox_cl fixed;
    // With x from -1 to 2 and a scale of -2, the scaled corners are 2 and -4; inflating by both
    // restores the order, -4 to 2.
    fixed.Inflate(local.m_vMin);
    fixed.Inflate(local.m_vMax);
    return fixed.Transformed(m_mRotation, m_vPosition);
}

void VisBaseEntity_cl::SetCustomProjectionMatrixForForeGroundObject(const VisMatrix4x4_cl* m) {
    m_bHasForegroundProjection = m != nullptr;
    if (m) m_foregroundProjection = *m;
}

void VisBaseEntity_cl::HandleAnimations(float dt) {
    if (m_pAnimConfig) m_pAnimConfig->Update(dt);
}

// ---- VisGame_cl ----

VisGame_cl::VisGame_cl() : m_index(std::make_unique<VisEntityIndex_cl>()) {}

VisGame_cl::~VisGame_cl() {
    RemoveAllEntities();
}

VisBaseEntity_cl* VisGame_cl::CreateEntity(const char* className, const VisVector_cl& pos,
                                           const char* modelFile, const char* params) {
    const VType* type = Vision::GetTypeManager().FindType(className);
    if (!type || !type->IsDerivedFrom(&VisBaseEntity_cl::classVisBaseEntity_cl)) return nullptr;
    VTypedObject* obj = type->CreateInstance();
    if (!obj) return nullptr;
    auto* e = static_cast<VisBaseEntity_cl*>(obj);
    // The game must be set before SetPosition below, otherwise TraceStateChanged would not queue
    // the new entity and the index would miss it until a later change.
    e->m_pGame = this;
    e->m_iListIndex = int(m_entities.size());
    m_entities.push_back(e);
    // Defaults come first so that params override them, and pos and modelFile are applied after
    // both. InitFunction runs last and sees the finished state.
    e->SetVariablesToDefaults();
    if (params && *params) e->SetVariablesFromText(params);
    e->SetPosition(pos);
    if (modelFile && *modelFile) e->SetModel(modelFile);
    e->InitFunction();
    return e;
}

void VisGame_cl::Unlink(VisBaseEntity_cl* e) {
    m_index->Remove(e);
    // A pointer left in this list would be used by GetEntityIndex after the entity is deleted.
    m_traceDirty.erase(std::remove(m_traceDirty.begin(), m_traceDirty.end(), e), m_traceDirty.end());
    const int i = e->m_iListIndex;
    // The last entity fills the gap, so nothing is shifted but the list order changes: removing B
    // from A, B, C, D gives A, D, C, with D's index now 1. If e is itself last, it is simply
    // popped.
    if (i >= 0 && i < int(m_entities.size()) && m_entities[size_t(i)] == e) {
        m_entities[size_t(i)] = m_entities.back();
        m_entities[size_t(i)]->m_iListIndex = i;
        m_entities.pop_back();
    }
    e->m_iListIndex = -1;
    e->m_pGame = nullptr;
}

void VisGame_cl::RemoveEntity(VisBaseEntity_cl* e) {
    if (!e || e->m_bRemoved || e->m_pGame != this) return;
    // Set before DeInitFunction, so a Remove call from inside that hook returns at once and
    // messages sent to the entity are dropped.
    e->m_bRemoved = true;
    e->DeInitFunction();
    Unlink(e);
    // Inside an entity loop the copied list still holds this pointer and m_bRemoved is read
    // through it, so the memory must last until the loop ends.
    if (m_iLoopDepth > 0)
        m_pendingDelete.push_back(e);
    else
        delete e;
}

// Looks up the last entity afresh each time, since a DeInitFunction may create or remove others.
// Inside an entity loop the deletions wait for its end.
void VisGame_cl::RemoveAllEntities() {
    while (!m_entities.empty()) RemoveEntity(m_entities.back());
    FlushPendingDeletes();
}

void VisGame_cl::FlushPendingDeletes() {
    if (m_iLoopDepth > 0) return;
    std::vector<VisBaseEntity_cl*> pending;
    // Swapped out first, so a destructor that calls back into the game cannot change the vector
    // being walked.
    pending.swap(m_pendingDelete);
    for (VisBaseEntity_cl* e : pending) delete e;
}

bool VisGame_cl::IsEntityAlive(const VisBaseEntity_cl* e) const {
    // Compares addresses without reading through e, so a pointer to a deleted entity may be
    // passed; a new entity at the same address counts as alive.
    return e && std::find(m_entities.begin(), m_entities.end(), e) != m_entities.end();
}

void VisGame_cl::SendMsg(VisBaseEntity_cl* e, int id, intptr_t p1, intptr_t p2) {
    if (e && !e->m_bRemoved) e->MessageFunction(id, p1, p2);
}

// The entity loops walk a copy of the list, so entities may create and remove
// entities (themselves included) from their hooks.
void VisGame_cl::RunEntityPreThink() {
    ++m_iLoopDepth;
    const std::vector<VisBaseEntity_cl*> list = m_entities;
    for (VisBaseEntity_cl* e : list)
        if (!e->m_bRemoved && e->m_bPreThink) e->PreThinkFunction();
    --m_iLoopDepth;
    FlushPendingDeletes();
}

void VisGame_cl::RunEntityThink() {
    ++m_iLoopDepth;
    const std::vector<VisBaseEntity_cl*> list = m_entities;
    for (VisBaseEntity_cl* e : list) {
        if (e->m_bRemoved) continue;
        if (e->m_bThink) e->ThinkFunction();
        // Entities with thinking switched off are counted too; the second check leaves out one
        // that was removed during its own ThinkFunction.
        if (!e->m_bRemoved) ++e->m_iUpdateCounter;
    }
    --m_iLoopDepth;
    FlushPendingDeletes();
}

void VisGame_cl::RunEntityAnimation(float dt) {
    ++m_iLoopDepth;
    const std::vector<VisBaseEntity_cl*> list = m_entities;
    for (VisBaseEntity_cl* e : list)
        if (!e->m_bRemoved && !e->m_bNoAnimUpdate) e->HandleAnimations(dt);
    --m_iLoopDepth;
    FlushPendingDeletes();
}

VisEntityIndex_cl& VisGame_cl::GetEntityIndex() {
    for (VisBaseEntity_cl* e : m_traceDirty) {
        e->m_bTraceDirty = false;
        m_index->Update(e);
    }
    m_traceDirty.clear();
    return *m_index;
}

// ---- debug drawing ----

void VisGame_cl::DrawSingleLine(const VisVector_cl& a, const VisVector_cl& b, VColorRef c, float width) {
    m_lines.push_back({a, b, c, width});
}

void VisGame_cl::DrawBoundingBox(const VisBoundingBox_cl& box, VColorRef c, float width) {
    DrawOrientedBoundingBox(box, VisMatrix3x3_cl(), VisVector_cl(0, 0, 0), c, width);
}

void VisGame_cl::DrawCube(const VisVector_cl& centre, float size, VColorRef c, float width) {
    const float h = size * 0.5f;
    DrawBoundingBox(VisBoundingBox_cl(centre - VisVector_cl(h, h, h), centre + VisVector_cl(h, h, h)), c,
                    width);
}

void VisGame_cl::DrawOrientedBoundingBox(const VisBoundingBox_cl& box, const VisMatrix3x3_cl& rot,
                                         const VisVector_cl& pos, VColorRef c, float width) {
    if (!box.IsValid()) return;
    VisVector_cl p[8];
    // The edge loop below relies on GetCorner giving each axis one bit of i. Going only towards
    // clear bits draws each edge once: corner 1 leads to 3 and 5, corner 7 to none.
    for (int i = 0; i < 8; ++i) p[i] = rot * box.GetCorner(i) + pos;
    // The twelve edges: corners that differ in exactly one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) DrawSingleLine(p[i], p[i | bit], c, width);
}

void VisGame_cl::DrawSingleTriangle(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c,
                                    VColorRef col, float transparency) {
    m_triangles.push_back({a, b, c, col, transparency});
}

void VisGame_cl::DrawMessage3D(const char* text, const VisVector_cl& pos, int mode, VColorRef c) {
    m_texts.push_back({text ? text : "", pos, mode, c});
}

void VisGame_cl::DrawLine2D(float x1, float y1, float x2, float y2, VColorRef c, float width) {
    m_lines2D.push_back({VisVector_cl(x1, y1, 0), VisVector_cl(x2, y2, 0), c, width});
}

bool VisGame_cl::Project2D(const VisVector_cl& p, float& x, float& y) const {
    return Vision::Contexts.GetMainRenderContext()->Project2D(p, x, y);
}

void VisGame_cl::ClearDebugQueue() {
    m_lines.clear();
    m_lines2D.clear();
    m_triangles.clear();
    m_texts.clear();
    m_screenTexts.clear();
}

void VisGame_cl::PrintScreen(int mode, int x, int y, const char* text) {
    m_screenTexts.push_back({text ? text : "", x, y, mode});
}

void VisMessage_cl::DrawMessage3D(const char* text, const VisVector_cl& pos, int mode) {
    Vision::Game.DrawMessage3D(text, pos, mode);
}

void VisMessage_cl::Print(int mode, int x, int y, const char* format, ...) {
    if (!format) return;
    va_list args, again;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    // The count leaves out the terminating zero: "HP 42" gives 5, and 6 is passed as the size
    // below. A formatting error gives a negative count, and an empty text is queued.
    if (n > 0) {
        text.resize(size_t(n));
        std::vsnprintf(text.data(), size_t(n) + 1, format, again);
    }
    va_end(again);
    Vision::Game.PrintScreen(mode, x, y, text.c_str());
}

void VisPhysics_cl::GetEntityBoundingBox(const VisBaseEntity_cl* e, VisBoundingBox_cl& box) {
    if (!e) return;
    const VisBoundingBox_cl local = e->GetLocalBoundingBox();
    if (local.IsValid()) box = local;
}

void VisGame_cl::RenderLines() {
    VisRenderer_DrawDebugQueue(*this, *Vision::Contexts.GetMainRenderContext());
}
