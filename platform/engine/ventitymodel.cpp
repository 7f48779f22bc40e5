// The entity's model and bones (the entity class itself lives in ventity.cpp).
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"

void VisBaseEntity_cl::SetMesh(VisModel_cl* model) {
    // Leaves the trace mesh alone too, so one set by the program survives setting the same model
    // again.
    if (model == m_pModel) return;
    if (model) model->AddRef();
    if (m_pModel) m_pModel->Release();
    m_pModel = model;
    // A null model also drops the trace mesh; SetTraceMesh queues the entity for the index.
    SetTraceMesh(model ? model->GetTraceMesh() : nullptr);
}

bool VisBaseEntity_cl::GetBoneCurrentWorldSpaceTransformation(int bone, VisVector_cl& pos,
                                                              VisQuaternion_cl& rot) const {
    return VisGetBoneCurrentWorldSpaceTransformation(this, bone, pos, rot);
}
