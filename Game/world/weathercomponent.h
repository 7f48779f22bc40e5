#pragma once
// The render component that draws the meshes of the weather layers (and the scene's
// crosshair) in a render context of its own, on the renderer node it was made for.
// There is no renderer node yet: the component only remembers the node it was given
// (null when the engine has none). The render pipeline work makes it a post-processor
// with its context, mesh collection and per-frame drawing.

class IVRendererNode;

class EWeatherComponent {
public:
    // Where this component sits among the node's post-processors.
    static constexpr float kPriority = 10002570.0f;

    explicit EWeatherComponent(IVRendererNode* node) : mNode(node) {}
    EWeatherComponent(const EWeatherComponent&) = delete;
    EWeatherComponent& operator=(const EWeatherComponent&) = delete;

    IVRendererNode* GetRendererNode() const { return mNode; }

private:
    IVRendererNode* mNode = nullptr;
};
