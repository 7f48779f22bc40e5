/*
 * Shows a copy of a model through the view's own camera. ShowModel and ShowPrototype replace the
 * previewed entity, Update places the camera around it and advances its animation, and RenderScene
 * draws it with a plain textured technique. The backdrop plane is made once in OnCreated and
 * outlives the change of models, while the entities in the list are removed at each change. Stored
 * entity pointers can go stale when the engine shuts down first, so they pass through PreviewAlive
 * before they are used.
 */
#include "GUI/UIEntityPreview.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtimer.h"
#include "platform/os/text.h"
#include "ui/TimeManager.h"

#include <cmath>
#include <string>

namespace {

// A model file as the engine takes it: without a leading slash of either kind.
std::string PreviewModelFile(const char* file) {
    std::string name = file ? file : "";
    // Only one slash goes: "/models/a.MODEL" becomes "models/a.MODEL", and null becomes an empty
    // name.
    if (!name.empty() && (name.front() == '\\' || name.front() == '/')) name.erase(0, 1);
    return name;
}

// The engine takes every entity away when it shuts down, possibly before the interface:
// ours are asked after before they are touched.
bool PreviewAlive(const VisBaseEntity_cl* entity) {
    return entity && Vision::Game.IsEntityAlive(entity);
}

} // namespace

UIEntityPreview::UIEntityPreview() {
    SetFieldOfView(kFieldOfView);
}

UIEntityPreview::~UIEntityPreview() {
    RemoveEntities();
    if (PreviewAlive(mPlane)) mPlane->Remove();
    mPlane = nullptr;
    if (mTechnique) mTechnique->Release();
    mTechnique = nullptr;
}

bool UIEntityPreview::OnCreated() {
    if (!UIRenderView::OnCreated()) return false;
    VCompiledTechnique* technique = Vision::Shaders.CreateTechnique("PositionTexture");
    if (technique) technique->AddRef();
    if (mTechnique) mTechnique->Release();
    mTechnique = technique;
    mAngle = 0.0f;
    // The backdrop only where the media carry it: a missing model would be warned about
    // for every window that holds a preview.
    if (!PreviewAlive(mPlane) && Vision::File.Exists(kPlaneModel)) mPlane = CreatePreviewEntity(kPlaneModel);
    return true;
}

VisBaseEntity_cl* UIEntityPreview::CreatePreviewEntity(const char* modelFile) {
    const std::string file = PreviewModelFile(modelFile);
    VisBaseEntity_cl* entity = Vision::Game.CreateEntity(
        "BaseGameEntity_cl", VisVector_cl(kPreviewPoint, kPreviewPoint, kPreviewPoint), file.c_str());
    // Hidden from every other view: only the preview draws it.
    if (entity) entity->SetVisibleBitmask(0);
    return entity;
}

void UIEntityPreview::RemoveEntities() {
    // The controller lets go before the entity it was attached to is removed. The plane is not in
    // the list and stays for the next model.
    mAnimation.ReleaseConfig();
    for (VisBaseEntity_cl* entity : mEntities)
        if (PreviewAlive(entity)) entity->Remove();
    mEntities.clear();
    mAnimated = false;
}

void UIEntityPreview::ShowModel(VisBaseEntity_cl* object, bool rotating) {
    // The address alone decides, so a repeated call with the same object also leaves the rotating
    // flag as it was.
    if (object == mModel) return;
    mModel = object;
    mRotating = rotating;
    RemoveEntities();
    if (!object) return;
    if (VisBaseEntity_cl* entity = CreatePreviewEntity(object->GetModelFileName()))
        mEntities.push_back(entity);
}

void UIEntityPreview::ShowPrototype(const EPrototype* prototype, bool rotating) {
    if (!prototype) return;
    mRotating = rotating;
    RemoveEntities();
    VisBaseEntity_cl* entity = CreatePreviewEntity(prototype->mModelName.ToNarrow().GetText());
    // Our own entity's address is kept, so a later ShowModel with another object is not taken for
    // a repeat; if creation failed it is null, as for an empty preview.
    mModel = entity;
    if (!entity) return;
    mEntities.push_back(entity);
    if (prototype->HasSkeletalAnimations()) {
        mAnimation.Attach(entity, prototype->HasVertexAnimations(), prototype->HasSkeletalAnimations());
        if (const EAnimationInfo* idle = prototype->FindAnimation("idle")) {
            mAnimation.PlayAnimation(idle, false, 0.0f);
            mAnimated = true;
        }
    }
}

UIEntityPreview::CameraSet UIEntityPreview::ChooseCamera(const char* modelFile, bool rotating) {
    if (rotating) return {200.0f, 45.0f, 45.0f};
    std::string name = PreviewModelFile(modelFile);
    // Only the bare file name is compared, without regard to case: "base:models/Paramedic_1.MODEL"
    // is cut to "Paramedic_1.MODEL" and matches on its first nine letters.
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    name = PreviewModelFile(name.c_str());
    // The paramedics' models stand taller in their frame: seen from further away.
    if (os::strnicmp(name.c_str(), "paramedic", 9) == 0) return {315.0f, 200.0f, 40.0f};
    return {135.0f, 200.0f, 60.0f};
}

void UIEntityPreview::Update() {
    UIRenderView::Update();
    if (mEntities.empty() || !PreviewAlive(mEntities.front())) return;
    VisBaseEntity_cl* first = mEntities.front();
    const VisVector_cl at = first->GetPosition();
    const CameraSet camera = ChooseCamera(first->GetModelFileName(), mRotating);
    float angle = kStandingAngle;
    if (mRotating) {
        // The angle runs on from one model to the next and grows without wrapping, which sine and
        // cosine take as it is.
        mAngle += GetSmoothedFrameTime() * kTurnSpeed;
        angle = mAngle;
    }
    // For a standing model at 63 degrees and distance 135 the camera sits about 120 along x and 61
    // along y from the model, 200 up, looking at a point 60 up.
    const VisVector_cl from(at.x + std::sin(angle) * camera.distance,
                            at.y + std::cos(angle) * camera.distance, at.z + camera.height);
    const VisVector_cl to(at.x, at.y, at.z + camera.targetHeight);
    VisMatrix3x3_cl rotation;
    VisMath_cl::MatrixLookAt(rotation, from, to);
    if (VisContextCamera_cl* view = GetCamera()) view->Set(rotation, from);
    const float dt = Vision::Timer.GetTimeDifference();
    for (VisBaseEntity_cl* entity : mEntities)
        if (PreviewAlive(entity)) entity->HandleAnimations(dt);
}

void UIEntityPreview::RenderScene() {
    // A technique may exist without a shader, and GetShader(0) needs one.
    if (mEntities.empty() || !mTechnique || mTechnique->GetShaderCount() < 1) return;
    VCompiledShaderPass* pass = mTechnique->GetShader(0);
    if (!mRotating && PreviewAlive(mPlane))
        Vision::RenderLoopHelper.RenderEntityWithShaders(mPlane, 1, &pass);
    for (VisBaseEntity_cl* entity : mEntities)
        if (PreviewAlive(entity)) Vision::RenderLoopHelper.RenderEntityWithShaders(entity, 1, &pass);
}
