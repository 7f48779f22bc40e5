#pragma once
// The 3-D view of the fire-child editor: the prototype's model at the world origin, a
// camera-facing ring per fire child, the running flames of the fire children, a marker of
// the chosen flame, the soot scan's guide lines and the soot patch preview mesh. Its
// mouse moves fire points, flames, soot centres and targets; its soot operations scan the
// model, bake every patch and preview one.

#include "editor/prototypes/previewmodel.h"
#include "editor/prototypes/previewview.h"

#include <memory>
#include <vector>

class ECircleBillboard;
class EFireChild;
class EPrototype;
class ParticleEffect;
class VisMeshBufferObject_cl;
class VisMeshBuffer_cl;
class VTextureObject;
class VCompiledTechnique;
class XListener;
struct EFireEffect;
struct ESootCell;

class EFireChildPreviewView : public EPreviewView {
public:
    static constexpr const char* kTargetName = "base:/textures/previews/FireChildEditorView_512_RGB.tga";
    enum { kModeFireObject = 0, kModeSmallEffect = 1, kModeLargeEffect = 2, kModeSmut = 3 };
    // Engine key code of the space bar: it shows the soot patch preview.
    static constexpr int kKeySpace = 94;
    // Below this sweep (radians) a turn changes nothing.
    static constexpr float kMinimumSweep = 0.01f;
    // The ray radius a right drag never goes below.
    static constexpr float kMinimumRayRadius = 10.0f;
    // Patches are square grids of 3 to this many cells a side.
    static constexpr int kMaxCells = 31;

    EFireChildPreviewView(const XRect& rect, const BLString& text);
    ~EFireChildPreviewView() override;

    bool OnInput(const XEvent* event) override;
    // The middle-button camera turn; the rings are made again to face the camera.
    void OrbitDrag(float x, float y) override;

    void SetPrototype(EPrototype* prototype);
    void SetSelectedFireChild(EFireChild* fire);
    void SetEditMode(int mode);
    void RefreshEffects();
    // Rings made again for every fire child; a shown soot preview and the chosen fire
    // child's flames go.
    void RebuildMarkers();
    // After the fire child's position or radii changed: its ring and flames follow.
    void UpdateFireChildMarkers(EFireChild* fire);
    void SetChildrenTraceable(bool on);
    // Per frame while shown.
    void Render();

    // The soot patches: the hit range of every fire child along its casting diagonal, the
    // patches of all fire children stored in them, and the chosen one's shown as a mesh.
    void ScanSmutRanges();
    void BakeSmutPatches();
    void PreviewSmutPatch();

    EPrototype* GetPrototype() const { return mPrototype; }
    EFireChild* GetSelectedFireChild() const { return mSelected; }
    int GetEditMode() const { return mMode; }
    EPreviewModel& GetModel() { return mModel; }
    const std::vector<std::unique_ptr<ECircleBillboard>>& GetRings() const { return mRings; }
    const std::vector<ParticleEffect*>& GetAllEffects() const { return mAllEffects; }
    const std::vector<ParticleEffect*>& GetSelectedEffects() const { return mSelectedEffects; }
    const std::vector<int>& GetRangeFirsts() const { return mRangeFirst; }
    const std::vector<int>& GetRangeEnds() const { return mRangeEnd; }
    VisMeshBuffer_cl* GetSmutMesh() const { return mSmutMesh; }
    VisMeshBufferObject_cl* GetSmutMeshObject() const { return mSmutObject; }
    // The scene point of a model-space point (the model stands at the origin).
    static VisVector_cl Origin() { return VisVector_cl(0, 0, 0, 1); }
    // Where the effect shows: with unlink set its own point, else relative to the fire child.
    static VisVector_cl EffectPoint(const EFireChild& fire, const EFireEffect& effect);

    EFireEffect* mSelectedEffect = nullptr;
    bool mAngleSnap = false;
    // The control that shows the ray radius and the listener told about its changes.
    XElement* mRadiusDisplay = nullptr;
    XListener* mRadiusListener = nullptr;
    // Drag state.
    VisVector_cl mDragAnchor{0, 0, 0, 1};
    float mLastRightX = 0.0f, mLastRightY = 0.0f;
    VisVector_cl mRotationAnchor{0, 0, 0, 1};
    float mSnapAccumulator[3] = {0, 0, 0};

    // The chosen fire child's running flames stop.
    void DestroySelectedEffects();

private:
    void CreateSelectedEffects();
    void CreateAllEffects();
    void DestroyAllEffects();
    void DestroyRings();
    void DrawRings();
    void ReleaseSmutPreview();
    ParticleEffect* MakeEffect(const EFireChild& fire, const EFireEffect& effect);
    void PlaceEffect(ParticleEffect* instance, const EFireChild& fire, const EFireEffect& effect);
    // The cells of fire child index i from the scanned range; n = 0 when it has none.
    std::vector<ESootCell> MakeGrid(int index, int& n);
    void FrameModel();

    // The mouse.
    bool PlanePoint(float x, float y, const VisVector_cl& planePoint, const VisVector_cl& normal,
                    VisVector_cl& out) const;
    void BeginMove(float x, float y);
    void Move(float x, float y, bool lift);
    void BeginTurn(float x, float y);
    void Turn(float x, float y);
    void DragRadius(float x, float y);
    VisVector_cl* MovedPoint(bool& isFire);
    void NotifyRadius();

    EPrototype* mPrototype = nullptr;
    EPreviewModel mModel;
    std::vector<std::unique_ptr<ECircleBillboard>> mRings;
    std::vector<ParticleEffect*> mAllEffects;
    std::vector<ParticleEffect*> mSelectedEffects;
    EFireChild* mSelected = nullptr;
    int mMode = kModeFireObject;
    std::vector<int> mRangeFirst;
    std::vector<int> mRangeEnd;
    VTextureObject* mSmutTexture = nullptr;
    VCompiledTechnique* mSmutTechnique = nullptr;
    VisMeshBuffer_cl* mSmutMesh = nullptr;
    VisMeshBufferObject_cl* mSmutObject = nullptr;
    VisMatrix3x3_cl mCameraTurn;
};
