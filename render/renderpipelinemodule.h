#pragma once
// The render pipeline's engine classes (the renderer node, its render loops and the
// post-processors) in the engine's type manager, under the engine module
// ("VisionEngineModule", "Engine Effect additions"), for as long as this object lives:
// the application keeps one from start to exit, so archives and editors can create the
// classes by name.

class VType;

class VRenderPipelineModule {
public:
    VRenderPipelineModule();
    ~VRenderPipelineModule();
    VRenderPipelineModule(const VRenderPipelineModule&) = delete;
    VRenderPipelineModule& operator=(const VRenderPipelineModule&) = delete;

    // The records registered, and how many.
    static const VType* const* GetTypes(int& count);
};
