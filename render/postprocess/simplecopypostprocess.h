#pragma once
// The final pass when no tone mapping is made: takes over the renderer's output context
// and draws the accumulation buffer into it unchanged ("PlainCopy"), then the engine's
// screen masks (when the context asks for them) and the profiling text. It runs even
// while switched inactive: a frame must reach the screen.
//
// Saved form (engine archive): active flag (u8), the renderer node (object reference).

#include "platform/engine/vscreenmask.h"
#include "render/postprocess/postprocessingbasecomponent.h"

class VisScreenMask_cl;

class VSimpleCopyPostprocess : public VPostProcessingBaseComponent {
public:
    VIS_DECLARE_TYPE(VSimpleCopyPostprocess)
    static constexpr float kPriority = 100000000.0f;

    explicit VSimpleCopyPostprocess(IVRendererNode* owner = nullptr);
    ~VSimpleCopyPostprocess() override;

    void InitializePostProcessor() override;
    void DeInitializePostProcessor() override;
    void Execute() override;
    void Serialize(VArchive& ar) override;

    VisScreenMask_cl* GetMask() const { return m_pMask; }
    int GetOutputWidth() const { return m_iOutputWidth; }
    int GetOutputHeight() const { return m_iOutputHeight; }

private:
    int m_iOutputWidth = 0, m_iOutputHeight = 0;
    VisScreenMask_cl* m_pMask = nullptr; // held by reference
    VisScreenMaskCollection_cl m_masks{1, 1};
};
