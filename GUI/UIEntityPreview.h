#pragma once
// One 3D model inside a window: the unit help window shows a prototype's model standing
// on a plane and playing its "idle" animation; the medal screen shows a medal turning
// slowly. The previewed entities stand far outside the map at the preview point, hidden
// from every other view, and the preview draws them itself.

#include "Game/scene/animationcontroller.h"
#include "ui/elements/UIRenderView.h"

#include <vector>

class EPrototype;
class VCompiledTechnique;
class VisBaseEntity_cl;

class UIEntityPreview : public UIRenderView {
public:
    // Where the previewed entities stand.
    static constexpr float kPreviewPoint = -500000.0f;
    static constexpr const char* kPlaneModel = "base:models/misc/plane.MODEL";
    static constexpr float kFieldOfView = 30.0f;
    // Radians per second of a turning model (a turn in about 13.3 s) and the fixed
    // angle of a standing one (63 degrees).
    static constexpr float kTurnSpeed = 0.4712389f;
    static constexpr float kStandingAngle = 1.0995574f;

    UIEntityPreview();
    ~UIEntityPreview() override;
    const char* GetClassName() const override { return "UIEntityPreview"; }
    // The view's own set-up, the technique and the plane; false when the view fails.
    bool OnCreated() override;
    // Places the camera around the model and advances the entities' animations.
    void Update() override;
    // The plane (only for a standing model), then every entity.
    void RenderScene() override;

    // A copy of an existing entity's model; nothing for the one already shown; null
    // empties the preview.
    void ShowModel(VisBaseEntity_cl* object, bool rotating);
    // The prototype's model, playing "idle" when the prototype has skeletal animations;
    // null changes nothing.
    void ShowPrototype(const EPrototype* prototype, bool rotating);

    // The camera's distance, height and target height for the shown model.
    struct CameraSet {
        float distance, height, targetHeight;
    };
    static CameraSet ChooseCamera(const char* modelFile, bool rotating);

    const std::vector<VisBaseEntity_cl*>& GetEntities() const { return mEntities; }
    VisBaseEntity_cl* GetPlane() const { return mPlane; }
    const void* GetModel() const { return mModel; }
    bool IsRotating() const { return mRotating; }
    float GetAngle() const { return mAngle; }
    bool IsAnimated() const { return mAnimated; }
    const EAnimationController& GetAnimationController() const { return mAnimation; }

private:
    void RemoveEntities();
    VisBaseEntity_cl* CreatePreviewEntity(const char* modelFile);

    VisBaseEntity_cl* mPlane = nullptr;
    EAnimationController mAnimation;
    std::vector<VisBaseEntity_cl*> mEntities;
    const void* mModel = nullptr; // compared only: the object given, or our own entity
    bool mRotating = false;
    float mAngle = 0.0f;
    bool mAnimated = false;
    VCompiledTechnique* mTechnique = nullptr;
};
