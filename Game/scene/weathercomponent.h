#pragma once
// The post-processor that draws the weather layers' meshes (rain, hail, meteors, snow,
// the storm haze) and the scene's crosshair in a render context of its own, after the
// translucent objects: its context keeps the G-buffer's camera and draws into the
// accumulation buffer with the G-buffer's depth, and sees only objects carrying the
// weather bit (0x8000000). The scene makes it on the renderer node and removes it from
// the node when it goes; the node's reference then deletes it.

#include "render/postprocess/postprocessingbasecomponent.h"

class VisMeshBufferObjectCollection_cl;

class EWeatherComponent : public VPostProcessingBaseComponent {
public:
    // Where this component sits among the node's post-processors.
    static constexpr float kPriority = 10002570.0f;

    explicit EWeatherComponent(IVRendererNode* node);
    ~EWeatherComponent() override;

    // Gathers the shown weather meshes (and a shown crosshair) and draws them; with
    // nothing shown the context still runs and draws nothing.
    void Execute() override;
    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    // The component stays active whatever is asked.
    void SetActive(bool) override {}

    IVRendererNode* GetRendererNode() const { return GetOwnerNode(); }
    // The objects the last Execute drew.
    const VisMeshBufferObjectCollection_cl* GetCollection() const { return mCollection; }

private:
    VisMeshBufferObjectCollection_cl* mCollection = nullptr;
};
