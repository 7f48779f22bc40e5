#include "platform/engine/vlight.h"

#include "platform/engine/vtexture.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<VisLightSource_cl*>& AllLights() {
    static auto* list = new std::vector<VisLightSource_cl*>();
    return *list;
}
} // namespace

VisLightSource_cl* VisLightSource_cl::Create(const VisVector_cl& pos, int type, float radius) {
    auto* l = new VisLightSource_cl();
    l->SetPosition(pos);
    l->m_iType = type;
    l->m_fRadius = radius;
    AllLights().push_back(l);
    return l;
}

void VisLightSource_cl::Remove() {
    auto& all = AllLights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    delete this;
}

VisLightSource_cl::~VisLightSource_cl() {
    for (VTextureObject* t : {m_pAttenuation, m_pCorona, m_pProjection, m_pCurve})
        if (t) t->Release();
}

int VisLightSource_cl::GetLightCount() {
    return int(AllLights().size());
}

VisLightSource_cl* VisLightSource_cl::GetLight(int i) {
    return AllLights()[size_t(i)];
}

VisLightSource_cl* VisLightSource_cl::GetFirstActiveDirectionalLight() {
    for (VisLightSource_cl* l : AllLights())
        if (l->m_iType == VIS_LIGHT_DIRECTED && l->m_bOn) return l;
    return nullptr;
}

void VisLightSource_cl::SetTexture(VTextureObject*& slot, const char* file) {
    VTextureObject* t = file && *file ? Vision::TextureManager.Load2DTexture(file) : nullptr;
    if (t) t->AddRef();
    if (slot) slot->Release();
    slot = t;
}

void VisLightSource_cl::SetAttenuation(int type, const char* texture) {
    m_iAttenuation = type;
    SetTexture(m_pAttenuation, texture);
}

void VisLightSource_cl::SetColorCurve(const char* texture, float duration, float offset) {
    SetTexture(m_pCurve, texture);
    m_fCurveDuration = duration, m_fCurveOffset = offset;
}
