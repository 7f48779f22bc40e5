/*
 * Runs a particle effect as a group of layers that this class allocates and deletes.
 * InitFromTemplate or ReinitFromTemplate fills the layers from a template; placement, mode and the
 * start and stop calls are then passed on to each layer. Update advances the layers whose detail
 * the current level allows, gathers their boxes and sets mFinished once they are done. After that
 * Update returns at once, until Start, Restart or Resume clears the flag.
 */
#include "Game/particles/ParticleEffect.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"

ParticleEffect::ParticleEffect() {
    mBox.Set(mPosition, mPosition);
}

ParticleEffect::~ParticleEffect() {
    DeleteLayers();
}

void ParticleEffect::DeleteLayers() {
    for (ParticleLayer* layer : mLayers) delete layer;
    mLayers.clear();
}

ParticleLayer* ParticleEffect::GetLayer(int index) const {
    return index >= 0 && index < int(mLayers.size()) ? mLayers[size_t(index)] : nullptr;
}

ParticleLayer* ParticleEffect::AddLayer() {
    auto* layer = new ParticleLayer();
    mLayers.push_back(layer);
    layer->SetPosition(mPosition);
    layer->SetLayerMode(mLayerMode);
    layer->SetOwner(this);
    return layer;
}

void ParticleEffect::InitFromTemplate(const ParticleEffectTemplate& effectTemplate) {
    mName = effectTemplate.GetName();
    DeleteLayers();
    mSoft = effectTemplate.IsSoft() ? 1 : 0;
    for (int i = 0; i < effectTemplate.GetLayerCount(); ++i)
        AddLayer()->Init(*effectTemplate.GetLayerSettings(i));
}

// Keeps existing layer objects and gives them new settings, so pointers to surviving layers stay
// valid. Surplus layers go from the front: with five layers and three wanted, the first two are
// deleted and the old third layer takes settings 0.
void ParticleEffect::ReinitFromTemplate(const ParticleEffectTemplate& effectTemplate) {
    if (mLayers.empty()) {
        InitFromTemplate(effectTemplate);
        return;
    }
    mName = effectTemplate.GetName();
    mSoft = effectTemplate.IsSoft() ? 1 : 0;
    const int wanted = effectTemplate.GetLayerCount();
    while (int(mLayers.size()) > wanted) {
        delete mLayers.front();
        mLayers.erase(mLayers.begin());
    }
    for (int i = 0; i < int(mLayers.size()); ++i)
        mLayers[size_t(i)]->Init(*effectTemplate.GetLayerSettings(i));
    // The start index is read once, before AddLayer grows the list: with two layers and four
    // wanted, settings 2 and 3 are used.
    for (int i = int(mLayers.size()); i < wanted; ++i) AddLayer()->Init(*effectTemplate.GetLayerSettings(i));
}

void ParticleEffect::SetPosition(const VisVector_cl& position) {
    mPosition = position;
    for (ParticleLayer* layer : mLayers) layer->SetPosition(position);
}

void ParticleEffect::SetOrientation(const VisMatrix3x3_cl& rotation) {
    mRotation = rotation;
    mEulerAngles = VisMath_cl::MatrixToRadEuler(rotation);
    for (ParticleLayer* layer : mLayers) layer->SetOrientation(rotation);
}

void ParticleEffect::SetEulerAngles(const VisVector_cl& angles) {
    mEulerAngles = angles;
    mRotation = VisMath_cl::RadEulerToMatrix(angles);
    for (ParticleLayer* layer : mLayers) layer->SetEulerAngles(angles, mRotation);
}

void ParticleEffect::Start() {
    for (ParticleLayer* layer : mLayers) layer->Start();
    mStopped = mFinished = 0;
}

void ParticleEffect::Restart() {
    for (ParticleLayer* layer : mLayers) {
        layer->Reset();
        layer->Start();
    }
    mStopped = mFinished = 0;
}

void ParticleEffect::Stop() {
    for (ParticleLayer* layer : mLayers) layer->Stop();
    mStopped = 1;
}

// Clears the stopped mark without the Reset that Restart does, and goes down into child effects,
// whose slots may be empty.
void ParticleEffect::Resume() {
    for (ParticleLayer* layer : mLayers) {
        layer->ClearStopped();
        for (int i = 0; i < layer->GetChildSlotCount(); ++i)
            if (ParticleEffect* child = layer->GetChild(i)) child->Resume();
    }
    mStopped = 0;
    mFinished = 0;
}

// Marks the layers only; mFinished itself is set by a later Update.
void ParticleEffect::SetFinished() {
    for (ParticleLayer* layer : mLayers) layer->SetFinished();
}

// Stricter than Update's test: until mFinished is set, a visible-detail layer with a non-zero
// emission type or a restart keeps the effect unfinished, even when that layer reports it is done.
bool ParticleEffect::IsFinished() const {
    if (mFinished || mLayers.empty()) return true;
    for (const ParticleLayer* layer : mLayers) {
        const ParticleLayerSettings& s = layer->GetSettings();
        if (s.mDetail > mDetailLevel) continue;
        if (!layer->IsFinished() || s.mEmissionType != 0 || s.mRestart) return false;
    }
    return true;
}

void ParticleEffect::SetVisible(bool on) {
    for (ParticleLayer* layer : mLayers) {
        if (on && layer->GetSettings().mDetail <= mDetailLevel) {
            layer->Show();
        } else {
            layer->Hide();
        }
    }
}

void ParticleEffect::SetLayerMode(uint8_t mode) {
    mLayerMode = mode;
    for (ParticleLayer* layer : mLayers) layer->SetLayerMode(mode);
}

void ParticleEffect::SetDetailLevel(int level) {
    if (level == mDetailLevel) return;
    mDetailLevel = level;
    for (ParticleLayer* layer : mLayers) {
        for (int i = 0; i < layer->GetChildSlotCount(); ++i)
            if (ParticleEffect* child = layer->GetChild(i)) child->SetDetailLevel(level);
        if (layer->GetSettings().mDetail > level) {
            layer->Hide();
        } else if (!layer->IsFinished() && !layer->IsStopped()) {
            // A finished or stopped layer is not shown again just because the level now allows it.
            layer->Show();
        }
    }
}

void ParticleEffect::SetId(int id) {
    mId = id;
    // The manager is handed just the effect, so mId must be stored first.
    if (ParticleManager::Exists()) ParticleManager::Instance().RegisterEffectId(this);
}

int ParticleEffect::GetParticleCount() const {
    int n = 0;
    for (const ParticleLayer* layer : mLayers) n += layer->GetLiveCount();
    return n;
}

void ParticleEffect::Update() {
    if (mFinished) return;
    // Shrinks the box back to a point each frame, as Inflate only adds to it.
    mBox.Set(mPosition, mPosition);
    bool allDone = true;
    for (ParticleLayer* layer : mLayers) {
        // Skipped layers leave allDone true, so an effect whose layers are all above the detail
        // level finishes on its first Update.
        if (layer->GetSettings().mDetail > mDetailLevel) continue;
        if (!layer->Update()) allDone = false;
        mBox.Inflate(layer->GetBoundingBox());
    }
    if (mLayers.empty() || allDone) mFinished = 1;
}
