#pragma once
// 3D objects, entities and the game object of the engine that creates, removes and
// messages them and queues debug drawing.

#include "platform/engine/vtypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VisTraceMesh_cl;
class VisAnimConfig_cl;
class VisModel_cl;
class VisQuaternion_cl;
class VisBaseEntity_cl;
class VisGame_cl;
class VisLightSource_cl;
class VisEntityIndex_cl;
class VisVisibilityObject_cl;
class VCompiledTechnique;

// Flags handed to OnObject3DChanged.
enum {
    VIS_OBJECT3D_POSCHANGED = 1,
    VIS_OBJECT3D_ORICHANGED = 2,
    VIS_OBJECT3D_SCALECHANGED = 4,
};

// Trace accuracies: how an entity takes part in line traces.
enum {
    VIS_TRACEACC_NOCOLLISION = 0, // not traced
    VIS_TRACEACC_EXISTS = 1,      // traced by its box, as 2
    VIS_TRACEACC_AABOX = 2,       // the custom trace box, else the model's collision box
    VIS_TRACEACC_POLYGONS = 7,    // the model's triangles
};

// An object with a place and an orientation in the world.
class VisObject3D_cl : public VisTypedEngineObject_cl {
public:
    VIS_DECLARE_TYPE(VisObject3D_cl)

    const VisVector_cl& GetPosition() const { return m_vPosition; }
    virtual void SetPosition(const VisVector_cl& p);
    void SetPosition(float x, float y, float z) { SetPosition(VisVector_cl(x, y, z)); }
    const VisMatrix3x3_cl& GetRotationMatrix() const { return m_mRotation; }
    virtual void SetRotationMatrix(const VisMatrix3x3_cl& m);
    // Euler angles in degrees (see VisMath_cl).
    VisVector_cl GetOrientation() const {
        return m_bUseEuler ? m_vOrientation : VisMath_cl::MatrixToEuler(m_mRotation);
    }
    void SetOrientation(const VisVector_cl& euler);
    // With Euler angles off the rotation matrix is the only orientation kept.
    void SetUseEulerAngles(bool on) { m_bUseEuler = on; }
    bool GetUseEulerAngles() const { return m_bUseEuler; }

    const VisVector_cl& GetScaling() const { return m_vScaling; }
    void SetScaling(const VisVector_cl& s);
    void SetScaling(float s) { SetScaling(VisVector_cl(s, s, s)); }

    // Called after a change of position (1), orientation (2) or scaling (4).
    virtual void OnObject3DChanged(int flags) { (void)flags; }
    // The visibility object this object is culled with (null when none).
    VisVisibilityObject_cl* GetVisibilityObject() const { return m_pVisibilityObject; }
    ~VisObject3D_cl() override;

protected:
    // The engine's own bookkeeping of a change, before OnObject3DChanged (which the
    // program overrides and need not pass on).
    virtual void TransformChanged(int flags) { (void)flags; }
    void NotifyChanged(int flags);

    VisVector_cl m_vPosition{0, 0, 0};
    VisMatrix3x3_cl m_mRotation;
    VisVector_cl m_vOrientation{0, 0, 0};
    VisVector_cl m_vScaling{1, 1, 1};
    bool m_bUseEuler = true;

private:
    friend class VisVisibilityObject_cl;
    VisVisibilityObject_cl* m_pVisibilityObject = nullptr;
};

// The engine's entity: a 3D object with a model, visibility, tracing and per-frame hooks.
class VisBaseEntity_cl : public VisObject3D_cl {
public:
    VIS_DECLARE_TYPE(VisBaseEntity_cl)
    VisBaseEntity_cl();
    ~VisBaseEntity_cl() override;

    // Life cycle hooks: InitFunction after creation (variables and model set),
    // DeInitFunction before removal; ThinkFunction / PreThinkFunction once per frame
    // while switched on; MessageFunction for VisGame_cl::SendMsg.
    virtual void InitFunction() {}
    virtual void DeInitFunction() {}
    virtual void ThinkFunction() {}
    virtual void PreThinkFunction() {}
    virtual void MessageFunction(int id, intptr_t p1, intptr_t p2) { (void)id, (void)p1, (void)p2; }

    // Removes the entity from the game (VisGame_cl::RemoveEntity).
    void Remove();
    bool IsRemoved() const { return m_bRemoved; }

    // Tells the engine that state it derives from the entity has changed.
    void UpdateEntityChangedStatus();

    // Model. Until models are loaded the entity keeps the name; the collision data comes
    // from the trace mesh (set by the model loader or by the program).
    virtual void SetModel(const char* modelFile);
    const char* GetModelFileName() const { return m_modelFile.c_str(); }
    // The loaded model (held by reference; null without one). SetModel loads it through
    // the "Models" manager; SetMesh puts a model on directly (its triangles become the
    // trace mesh).
    VisModel_cl* GetMesh() const { return m_pModel; }
    void SetMesh(VisModel_cl* model);
    // A bone's place and turn in the world from the animation configuration's final
    // result; false without a skeleton or for a bad index.
    bool GetBoneCurrentWorldSpaceTransformation(int bone, VisVector_cl& pos, VisQuaternion_cl& rot) const;
    bool HasModel() const { return !m_modelFile.empty() || m_traceMesh != nullptr; }
    // Triangles and collision box in object space; null when the entity has none.
    void SetTraceMesh(std::shared_ptr<const VisTraceMesh_cl> mesh);
    const VisTraceMesh_cl* GetTraceMesh() const { return m_traceMesh.get(); }
    // The model's local box (the trace mesh's box unless set explicitly); empty when unknown.
    VisBoundingBox_cl GetLocalBoundingBox() const;
    void SetLocalBoundingBox(const VisBoundingBox_cl& b);

    // The entity's own render technique (held by reference; null: its surfaces' own): the
    // technique a game object rebuilt with a shader effect, e.g. the fade-out whose first
    // pass carries "gFadeAlpha". The render loops draw the entity with its passes instead
    // of the surfaces' (a see-through look), or after them when overSurfaces is set (a
    // highlight over the model's own look).
    void SetTechnique(VCompiledTechnique* technique, bool overSurfaces = false);
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }
    bool IsTechniqueOverSurfaces() const { return m_bTechniqueOverSurfaces; }

    unsigned int GetVisibleBitmask() const { return m_iVisibleBitmask; }
    void SetVisibleBitmask(unsigned int mask) { m_iVisibleBitmask = mask; }
    bool GetCastShadows() const { return m_bCastShadows; }
    void SetCastShadows(bool on) { m_bCastShadows = on; }
    VColorRef GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(VColorRef c) { m_ambientColor = c; }

    int GetTraceAccuracy() const { return m_iTraceAccuracy; }
    void SetTraceAccuracy(int acc);
    // A custom box used for box traces instead of the model's collision box.
    void SetCustomTraceBBox(const VisBoundingBox_cl* box);
    bool GetCustomTraceBBox(VisBoundingBox_cl& out) const;
    bool HasCustomTraceBBox() const { return m_bHasCustomTraceBox; }
    // The box that box traces test, in object space; empty when the entity has none.
    VisBoundingBox_cl GetTraceBoundingBox() const;
    // That box moved into the world (turned, scaled, moved); empty when none.
    VisBoundingBox_cl GetWorldTraceBoundingBox() const;

    void SetAlwaysInForeGround(bool on) { m_bAlwaysInForeground = on; }
    bool IsObjectAlwaysInForegroundEnabled() const { return m_bAlwaysInForeground; }
    void SetCustomProjectionMatrixForForeGroundObject(const VisMatrix4x4_cl* m);
    const VisMatrix4x4_cl* GetCustomProjectionMatrixForForeGroundObject() const {
        return m_bHasForegroundProjection ? &m_foregroundProjection : nullptr;
    }
    void SetExcludeFromVisTest(bool on) { m_bExcludeFromVisTest = on; }
    bool IsExcludedFromVisTest() const { return m_bExcludeFromVisTest; }

    void SetThinkFunctionStatus(bool on) { m_bThink = on; }
    bool GetThinkFunctionStatus() const { return m_bThink; }
    void SetPreThinkFunctionStatus(bool on) { m_bPreThink = on; }
    bool GetPreThinkFunctionStatus() const { return m_bPreThink; }
    void SetNoAnimUpdate(bool on) { m_bNoAnimUpdate = on; }
    bool GetNoAnimUpdate() const { return m_bNoAnimUpdate; }
    void SetAlwaysUpdateAnimations(bool on) { m_bAlwaysAnimate = on; }
    bool GetAlwaysUpdateAnimations() const { return m_bAlwaysAnimate; }
    // A free value the program stores on some entities (4 for flying children).
    void SetEntityMode(int v) { m_iMode = v; }
    int GetEntityMode() const { return m_iMode; }

    // The owner the program records on the entity, and a number saying what it is
    // (game objects record themselves with their type bit; 0: not said).
    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* p) { m_pUserData = p; }
    unsigned int GetUserType() const { return m_iUserType; }
    void SetUserType(unsigned int type) { m_iUserType = type; }
    VisAnimConfig_cl* GetAnimConfig() const { return m_pAnimConfig; }
    void SetAnimConfig(VisAnimConfig_cl* c) { m_pAnimConfig = c; }
    // Advances the entity's animation by dt seconds (nothing to do without animation data).
    virtual void HandleAnimations(float dt);

    // Frames the engine has updated this entity for since it was created.
    int GetUpdateCounter() const { return m_iUpdateCounter; }
    bool WasVisibleLastFrame() const { return m_bVisibleLastFrame; }
    void SetVisibleLastFrame(bool v) { m_bVisibleLastFrame = v; }

    // Entity mask for traces: an entity is traced when this and the trace's entity
    // mask share a bit (all bits by default).
    unsigned int GetCollisionBitmask() const { return m_iCollisionBitmask; }
    void SetCollisionBitmask(unsigned int m) { m_iCollisionBitmask = m; }

    VisGame_cl* GetGame() const { return m_pGame; }
    // Place in the game's entity list (-1 once removed).
    int GetListIndex() const { return m_iListIndex; }

protected:
    void TransformChanged(int flags) override;

private:
    friend class VisGame_cl;
    friend class VisEntityIndex_cl;
    // Something the trace index derives from (place, box, accuracy) changed.
    void TraceStateChanged();

    VisGame_cl* m_pGame = nullptr;
    int m_iListIndex = -1;
    bool m_bTraceDirty = false;
    unsigned int m_iCollisionBitmask = 0xFFFFFFFFu;
    std::string m_modelFile;
    VisModel_cl* m_pModel = nullptr;
    VCompiledTechnique* m_pTechnique = nullptr;
    bool m_bTechniqueOverSurfaces = false;
    std::shared_ptr<const VisTraceMesh_cl> m_traceMesh;
    VisBoundingBox_cl m_localBox;
    bool m_bHasLocalBox = false;
    unsigned int m_iVisibleBitmask = 0xFFFFFFFFu;
    bool m_bCastShadows = false;
    VColorRef m_ambientColor = V_RGBA::WHITE;
    int m_iTraceAccuracy = VIS_TRACEACC_AABOX;
    bool m_bHasCustomTraceBox = false;
    VisBoundingBox_cl m_customTraceBox;
    bool m_bAlwaysInForeground = false;
    bool m_bHasForegroundProjection = false;
    VisMatrix4x4_cl m_foregroundProjection;
    bool m_bExcludeFromVisTest = false;
    bool m_bThink = true;
    bool m_bPreThink = true;
    bool m_bNoAnimUpdate = false;
    bool m_bAlwaysAnimate = false;
    int m_iMode = 0;
    void* m_pUserData = nullptr;
    unsigned int m_iUserType = 0;
    VisAnimConfig_cl* m_pAnimConfig = nullptr;
    int m_iUpdateCounter = 0;
    bool m_bVisibleLastFrame = false;
    bool m_bRemoved = false;
};

// One queued debug line, triangle or 3D text; the queue is drawn and emptied once a frame.
struct VisDebugLine_t {
    VisVector_cl a, b;
    VColorRef color;
    float width;
};
struct VisDebugTriangle_t {
    VisVector_cl a, b, c;
    VColorRef color;
    float transparency;
};
struct VisDebugText_t {
    std::string text;
    VisVector_cl pos;
    int mode;
    VColorRef color;
};
// A text printed at a screen position (pixels from the top left) for one frame.
struct VisScreenText_t {
    std::string text;
    int x, y;
    int mode;
};

// The engine's game object: entity creation and removal, messages and debug drawing.
class VisGame_cl {
public:
    VisGame_cl();
    ~VisGame_cl();
    VisGame_cl(const VisGame_cl&) = delete;
    VisGame_cl& operator=(const VisGame_cl&) = delete;

    // Creates an entity of a registered class at pos, with a model file (may be null)
    // and creation parameters "Key=value ..." (may be null) set as variables before
    // InitFunction. Null when the class is unknown or is no entity class. A model file
    // that cannot be found still gives an entity (with an empty model).
    VisBaseEntity_cl* CreateEntity(const char* className, const VisVector_cl& pos,
                                   const char* modelFile = nullptr, const char* params = nullptr);
    // Calls DeInitFunction and takes the entity out of the game; it is deleted at once, or
    // at the end of the engine's entity loop when removed from inside it.
    void RemoveEntity(VisBaseEntity_cl* e);
    void RemoveAllEntities();
    // Calls the entity's MessageFunction.
    void SendMsg(VisBaseEntity_cl* e, int id, intptr_t p1, intptr_t p2);
    // A new light in the engine's light list (VisLightSource_cl::Create): type 1 point,
    // 2 spot, 3 directional; the intensity is the reach of point and spot lights.
    VisLightSource_cl* CreateLight(const VisVector_cl& pos, int type, float intensity);

    int GetEntityCount() const { return int(m_entities.size()); }
    VisBaseEntity_cl* GetEntity(int i) const { return m_entities[size_t(i)]; }
    bool IsEntityAlive(const VisBaseEntity_cl* e) const;

    // The engine's per-frame entity work: pre-think, think and animation of every live entity.
    void RunEntityPreThink();
    void RunEntityThink();
    void RunEntityAnimation(float dt);

    // Debug drawing, drawn with the next frame and then dropped.
    void DrawSingleLine(const VisVector_cl& a, const VisVector_cl& b, VColorRef c = V_RGBA::WHITE,
                        float width = 1.0f);
    void DrawSingleLine(float x1, float y1, float z1, float x2, float y2, float z2,
                        VColorRef c = V_RGBA::WHITE, float width = 1.0f) {
        DrawSingleLine(VisVector_cl(x1, y1, z1), VisVector_cl(x2, y2, z2), c, width);
    }
    void DrawBoundingBox(const VisBoundingBox_cl& box, VColorRef c = V_RGBA::WHITE, float width = 1.0f);
    void DrawSimpleBox(const VisVector_cl& mn, const VisVector_cl& mx, VColorRef c = V_RGBA::WHITE,
                       float width = 1.0f) {
        DrawBoundingBox(VisBoundingBox_cl(mn, mx), c, width);
    }
    // A cube of edge length size around centre.
    void DrawCube(const VisVector_cl& centre, float size, VColorRef c = V_RGBA::WHITE, float width = 1.0f);
    // A local box turned by rot and moved to pos.
    void DrawOrientedBoundingBox(const VisBoundingBox_cl& box, const VisMatrix3x3_cl& rot,
                                 const VisVector_cl& pos, VColorRef c = V_RGBA::WHITE, float width = 1.0f);
    void DrawSingleTriangle(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c,
                            VColorRef col, float transparency = 0.0f);
    void DrawMessage3D(const char* text, const VisVector_cl& pos, int mode = 1, VColorRef c = V_RGBA::WHITE);
    void PrintScreen(int mode, int x, int y, const char* text);
    // 2-D lines in screen pixels (selection rectangles).
    void DrawLine2D(float x1, float y1, float x2, float y2, VColorRef c = V_RGBA::WHITE, float width = 1.0f);

    // Projects a world point with the main render context; false behind the camera.
    bool Project2D(const VisVector_cl& p, float& x, float& y) const;

    // The spatial index of entity trace boxes, brought up to date.
    VisEntityIndex_cl& GetEntityIndex();

    const std::vector<VisDebugLine_t>& GetQueuedLines() const { return m_lines; }
    const std::vector<VisDebugLine_t>& GetQueuedLines2D() const { return m_lines2D; }
    const std::vector<VisDebugTriangle_t>& GetQueuedTriangles() const { return m_triangles; }
    const std::vector<VisDebugText_t>& GetQueuedTexts() const { return m_texts; }
    const std::vector<VisScreenText_t>& GetQueuedScreenTexts() const { return m_screenTexts; }
    // Draws the queued lines (when a GL context exists) without emptying the queue.
    void RenderLines();
    // Empties the debug queue (the frame loop does this after rendering).
    void ClearDebugQueue();

private:
    friend class VisBaseEntity_cl;
    void FlushPendingDeletes();
    void Unlink(VisBaseEntity_cl* e);

    std::unique_ptr<VisEntityIndex_cl> m_index;
    std::vector<VisBaseEntity_cl*> m_traceDirty;
    std::vector<VisBaseEntity_cl*> m_entities;
    std::vector<VisBaseEntity_cl*> m_pendingDelete;
    int m_iLoopDepth = 0;
    std::vector<VisDebugLine_t> m_lines, m_lines2D;
    std::vector<VisDebugTriangle_t> m_triangles;
    std::vector<VisDebugText_t> m_texts;
    std::vector<VisScreenText_t> m_screenTexts;
};

class VisRenderContext_cl;
// Draws the game's queued debug lines and triangles through the context's camera when a
// GL context exists; nothing in headless mode.
void VisRenderer_DrawDebugQueue(const VisGame_cl& game, const VisRenderContext_cl& ctx);

// Messages on Vision::Message forward to the game's debug queue, which keeps them for the
// frame being drawn.
class VisMessage_cl {
public:
    void DrawMessage3D(const char* text, const VisVector_cl& pos, int mode = 1);
    // printf-style narrow text at a screen position; wide parts are formatted by the caller.
    void Print(int mode, int x, int y, const char* format, ...) __attribute__((format(printf, 5, 6)));
};

class VisPhysics_cl {
public:
    // The entity's model box in object space, grown into 'box' (which the caller
    // initialises, usually to an empty box); box unchanged when the entity has no box.
    static void GetEntityBoundingBox(const VisBaseEntity_cl* e, VisBoundingBox_cl& box);
};

namespace Vision {
// The engine's one game object.
extern VisGame_cl Game;
inline VisMessage_cl Message;
} // namespace Vision
