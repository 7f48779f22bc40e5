/*
 * Advances skeletal, vertex and morph animation and turns the result into skinned vertices.
 * Controls move a time along their sequence; VisAnimConfig_cl::Refresh then takes a local pose
 * from the mixer, the single control or the rest pose, has VisAnimFinalSkeletalResult_cl::Compute
 * build object-space bones and skinning matrices from it, and sums the morph weights. Skinning
 * itself is deferred: Refresh sets a dirty flag, and the first request for skinned positions or
 * normals does the work. UpdateMany spreads both steps over worker threads. The remaining code
 * saves and restores the playing state as a byte record and gives bone transforms in world space.
 */
#include "platform/engine/vanim.h"

#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vthreads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- VisAnimControl_cl ----

float VisAnimControl_cl::GetSequenceLength() const {
    return m_pSequence ? m_pSequence->GetLength() : 0.0f;
}

void VisAnimControl_cl::Play(bool resetTime) {
    // Backward playback starts at the end; from 0 the first Update would pause a control that does
    // not loop.
    if (resetTime) m_fTime = m_fSpeed < 0.0f ? GetSequenceLength() : 0.0f;
    m_bPaused = false;
}

void VisAnimControl_cl::SetCurrentSequenceTime(float t) {
    // Without a sequence the length is 0 and any time becomes 0, so the sequence has to be set
    // before the time.
    m_fTime = std::clamp(t, 0.0f, GetSequenceLength());
}

float VisAnimControl_cl::GetCurrentSequencePosition() const {
    const float len = GetSequenceLength();
    return len > 0.0f ? m_fTime / len : 0.0f;
}

void VisAnimControl_cl::SetCurrentSequencePosition(float p) {
    SetCurrentSequenceTime(std::clamp(p, 0.0f, 1.0f) * GetSequenceLength());
}

void VisAnimControl_cl::Update(float dt) {
    if (m_bPaused || !m_pSequence) return;
    const float len = GetSequenceLength();
    // A sequence without length has nowhere to advance to, and fmod by 0 below would give NaN. A
    // one-shot control counts as finished at once, a looped one stays unpaused.
    if (len <= 0.0f) {
        m_fTime = 0.0f;
        if (!IsLooped()) m_bPaused = true;
        return;
    }
    float t = m_fTime + dt * m_fSpeed;
    if (IsLooped()) {
        // fmod keeps the sign of its first operand, so looping backwards needs the added length:
        // at time 0.5 of 2, a step of -1 gives -0.5 and then 1.5.
        t = std::fmod(t, len);
        if (t < 0.0f) t += len;
    } else if (t >= len) {
        // A one-shot control rests exactly on its last moment, so the end pose stays visible while
        // it is paused.
        t = len;
        m_bPaused = true;
    } else if (t <= 0.0f && m_fSpeed < 0.0f) {
        t = 0.0f;
        m_bPaused = true;
    }
    // Still needed for a negative dt at forward speed, which the branches above let through below
    // zero.
    m_fTime = std::max(t, 0.0f);
}

// ---- skeletal and vertex controls ----

VisSkeletalAnimControl_cl* VisSkeletalAnimControl_cl::Create(const VisSkeleton_cl* skeleton,
                                                             const VisAnimSequence_cl* seq, int flags,
                                                             float speed, bool play) {
    auto* c = new VisSkeletalAnimControl_cl(skeleton);
    // The sequence and the speed must be set before Play, which reads both to choose the starting
    // time.
    c->SetAnimSequence(seq);
    c->SetFlags(flags);
    c->SetSpeed(speed);
    if (play) c->Play(true);
    return c;
}

void VisSkeletalAnimControl_cl::GetPose(std::vector<VisVector_cl>& trans,
                                        std::vector<VisQuaternion_cl>& rot) const {
    if (!m_pSkeleton) {
        trans.clear(), rot.clear();
        return;
    }
    // A sequence of another type cannot pose bones; the control then falls through to the rest
    // pose, as it does without a sequence.
    if (m_pSequence && m_pSequence->GetType() == VIS_MODELANIM_SKELETAL) {
        m_pSequence->EvaluatePose(*m_pSkeleton, m_fTime, trans, rot);
        return;
    }
    const size_t n = size_t(m_pSkeleton->GetBoneCount());
    trans.resize(n), rot.resize(n);
    for (size_t i = 0; i < n; ++i)
        trans[i] = m_pSkeleton->m_bones[i].localTranslation, rot[i] = m_pSkeleton->m_bones[i].localRotation;
}

VisVertexAnimControl_cl* VisVertexAnimControl_cl::Create(const VisAnimSequence_cl* seq, int flags,
                                                         float speed, bool play) {
    auto* c = new VisVertexAnimControl_cl();
    c->SetAnimSequence(seq);
    c->SetFlags(flags);
    c->SetSpeed(speed);
    if (play) c->Play(true);
    return c;
}

void VisVertexAnimControl_cl::GetWeights(std::vector<float>& w) const {
    // The vector is emptied without a sequence because Refresh reuses one buffer for all controls
    // and would otherwise add the previous control's weights again.
    if (m_pSequence)
        m_pSequence->EvaluateWeights(m_fTime, w);
    else
        w.clear();
}

// ---- mixer ----

void VisAnimMixerInput_cl::EaseIn(float duration) {
    // The fade starts from the current ease value, so reversing a running fade does not jump. From
    // 0.4, EaseIn(2) stands at 0.4 + 0.6 * 0.5 = 0.7 after one second.
    m_fEaseFrom = m_fEase, m_fEaseTo = 1.0f, m_fEaseElapsed = 0.0f;
    m_fEaseDuration = std::max(duration, 0.0f);
    // Update ignores a duration of 0, so an immediate change has to be made here.
    if (m_fEaseDuration == 0.0f) m_fEase = 1.0f;
}

void VisAnimMixerInput_cl::EaseOut(float duration) {
    m_fEaseFrom = m_fEase, m_fEaseTo = 0.0f, m_fEaseElapsed = 0.0f;
    m_fEaseDuration = std::max(duration, 0.0f);
    if (m_fEaseDuration == 0.0f) m_fEase = 0.0f;
}

void VisAnimMixerInput_cl::SetEaseValue(float v) {
    m_fEase = std::clamp(v, 0.0f, 1.0f);
    // Ends a running fade; otherwise the next Update would overwrite the value just set.
    m_fEaseDuration = 0.0f;
}

void VisAnimMixerInput_cl::Update(float dt) {
    // A duration of 0 marks that no fade is running, and it also keeps the division below from
    // dividing by zero.
    if (m_fEaseDuration <= 0.0f) return;
    m_fEaseElapsed += dt;
    if (m_fEaseElapsed >= m_fEaseDuration) {
        // The target is assigned rather than interpolated, so a long frame cannot carry the ease
        // past it.
        m_fEase = m_fEaseTo;
        m_fEaseDuration = 0.0f;
        return;
    }
    m_fEase = m_fEaseFrom + (m_fEaseTo - m_fEaseFrom) * (m_fEaseElapsed / m_fEaseDuration);
}

VisAnimNormalizeMixerNode_cl::~VisAnimNormalizeMixerNode_cl() {
    // Gives back the reference AddMixerInput took on each control.
    for (auto& in : m_inputs)
        if (in->m_pControl) in->m_pControl->Release();
}

int VisAnimNormalizeMixerNode_cl::AddMixerInput(VisSkeletalAnimControl_cl* control, float weight) {
    auto in = std::make_unique<VisAnimMixerInput_cl>();
    in->m_pControl = control;
    // A null control is accepted: the input takes an index but adds nothing to the pose.
    if (control) control->AddRef();
    in->m_fWeight = weight;
    m_inputs.push_back(std::move(in));
    return int(m_inputs.size()) - 1;
}

void VisAnimNormalizeMixerNode_cl::Update(float dt) {
    for (auto& in : m_inputs) {
        // Inputs with no weight advance too, so a clip that is faded in later is already at its
        // proper time.
        if (in->m_pControl) in->m_pControl->Update(dt);
        in->Update(dt);
    }
}

void VisAnimNormalizeMixerNode_cl::GetPose(std::vector<VisVector_cl>& trans,
                                           std::vector<VisQuaternion_cl>& rot) const {
    // Builds a weighted average over the inputs, with rotations summed as plain four-component
    // vectors in q and normalized at the end. Without a skeleton the pose is empty.
    const size_t n = m_pSkeleton ? size_t(m_pSkeleton->GetBoneCount()) : 0;
    trans.assign(n, VisVector_cl(0, 0, 0));
    std::vector<float> q(n * 4, 0.0f);
    float total = 0.0f;
    std::vector<VisVector_cl> t;
    std::vector<VisQuaternion_cl> r;
    for (const auto& in : m_inputs) {
        const float w = in->m_fWeight * in->m_fEase;
        if (w <= 0.0f || !in->m_pControl) continue;
        in->m_pControl->GetPose(t, r);
        // A pose made for another bone count is left out before its weight is counted, so it does
        // not dilute the others.
        if (t.size() != n) continue;
        total += w;
        for (size_t i = 0; i < n; ++i) {
            trans[i] += t[i] * w;
            // A quaternion and its negative are the same rotation. The sign is chosen against the
            // sum so far; the first input meets a zero sum and is added unflipped.
            float* a = &q[i * 4];
            // Keep the quaternions on one side so that they do not cancel out.
            const float s = (a[0] * r[i].x + a[1] * r[i].y + a[2] * r[i].z + a[3] * r[i].w) < 0.0f ? -w : w;
            a[0] += r[i].x * s, a[1] += r[i].y * s, a[2] += r[i].z * s, a[3] += r[i].w * s;
        }
    }
    rot.resize(n);
    // With no contributing input the rest pose stands in. A null skeleton means n is 0, so the
    // loop never dereferences it.
    if (total <= 0.0f) {
        for (size_t i = 0; i < n; ++i)
            trans[i] = m_pSkeleton->m_bones[i].localTranslation,
            rot[i] = m_pSkeleton->m_bones[i].localRotation;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        // Dividing by the total means weights need not add up to 1: 1 and 3 count as a quarter and
        // three quarters. Rotations need no division, since normalizing removes any common factor.
        trans[i] /= total;
        rot[i] = VisQuaternion_cl(q[i * 4], q[i * 4 + 1], q[i * 4 + 2], q[i * 4 + 3]);
        rot[i].Normalize();
    }
}

// ---- final result ----

VisAnimFinalSkeletalResult_cl::Custom& VisAnimFinalSkeletalResult_cl::CustomFor(int bone) {
    // A bone has at most one entry, so a translation and a rotation override set by separate calls
    // meet in the same record.
    for (Custom& c : m_custom)
        if (c.bone == bone) return c;
    Custom c;
    c.bone = bone;
    m_custom.push_back(c);
    return m_custom.back();
}

void VisAnimFinalSkeletalResult_cl::SetCustomBoneTranslation(int bone, const VisVector_cl& t, int mode) {
    if (bone < 0) return;
    Custom& c = CustomFor(bone);
    // A mode without VIS_REPLACE_BONE switches the translation override off again and leaves the
    // rotation override alone. The bone arrays change only at the next Compute.
    c.hasT = (mode & VIS_REPLACE_BONE) != 0, c.tMode = mode, c.t = t;
}

void VisAnimFinalSkeletalResult_cl::SetCustomBoneRotation(int bone, const VisQuaternion_cl& r, int mode) {
    if (bone < 0) return;
    Custom& c = CustomFor(bone);
    c.hasR = (mode & VIS_REPLACE_BONE) != 0, c.rMode = mode, c.r = r;
}

void VisAnimFinalSkeletalResult_cl::ResetCustomBones() {
    m_custom.clear();
}

VisVector_cl VisAnimFinalSkeletalResult_cl::GetCustomBoneTranslation(int bone) const {
    // An active override comes back exactly as it was set, even before Compute has applied it.
    // Otherwise the answer is the object-space value of the last Compute, or zero for a bone out
    // of range.
    for (const Custom& c : m_custom)
        if (c.bone == bone && c.hasT) return c.t;
    return bone >= 0 && bone < GetBoneCount() ? m_objTrans[size_t(bone)] : VisVector_cl(0, 0, 0);
}

VisQuaternion_cl VisAnimFinalSkeletalResult_cl::GetCustomBoneRotation(int bone) const {
    for (const Custom& c : m_custom)
        if (c.bone == bone && c.hasR) return c.r;
    return bone >= 0 && bone < GetBoneCount() ? m_objRot[size_t(bone)] : VisQuaternion_cl();
}

bool VisAnimFinalSkeletalResult_cl::GetBoneObjectSpace(int bone, VisVector_cl& t, VisQuaternion_cl& r) const {
    // When the result is false, t and r are not written.
    if (bone < 0 || bone >= GetBoneCount()) return false;
    t = m_objTrans[size_t(bone)], r = m_objRot[size_t(bone)];
    return true;
}

bool VisAnimFinalSkeletalResult_cl::GetBoneLocalSpace(int bone, VisVector_cl& t, VisQuaternion_cl& r) const {
    if (bone < 0 || bone >= int(m_localTrans.size())) return false;
    t = m_localTrans[size_t(bone)], r = m_localRot[size_t(bone)];
    return true;
}

void VisAnimFinalSkeletalResult_cl::Compute(const VisSkeleton_cl& skel, const std::vector<VisVector_cl>& lt,
                                            const std::vector<VisQuaternion_cl>& lr) {
    // Works in a single forward pass, so a parent must have a lower index than its children: its
    // object-space values are read when the child's turn comes. Both input vectors need an entry
    // for each bone.
    const size_t n = size_t(skel.GetBoneCount());
    m_localTrans = lt, m_localRot = lr;
    m_objTrans.resize(n), m_objRot.resize(n), m_skin.resize(n);
    // A table by bone index spares a search per bone; overrides for bones this skeleton does not
    // have are ignored.
    std::vector<const Custom*> custom(n, nullptr);
    for (const Custom& c : m_custom)
        if (c.bone >= 0 && size_t(c.bone) < n) custom[size_t(c.bone)] = &c;
    for (size_t i = 0; i < n; ++i) {
        const Custom* c = custom[i];
        // Local overrides replace the animated value before the parent is applied, so the bone
        // still follows its parent.
        if (c && c->hasT && !(c->tMode & VIS_OBJECT_SPACE)) m_localTrans[i] = c->t;
        if (c && c->hasR && !(c->rMode & VIS_OBJECT_SPACE)) m_localRot[i] = c->r;
        const int p = skel.m_bones[i].parent;
        if (p >= 0) {
            // The child's offset is turned by the parent's rotation before the parent's position
            // is added. With a parent at (0, 0, 5) turned 180 degrees about z, an offset of (1, 0,
            // 0) lands at (-1, 0, 5).
            m_objRot[i] = m_objRot[size_t(p)] * m_localRot[i];
            m_objTrans[i] = m_objTrans[size_t(p)] + m_objRot[size_t(p)].Rotate(m_localTrans[i]);
        } else {
            m_objRot[i] = m_localRot[i];
            m_objTrans[i] = m_localTrans[i];
        }
        // Object-space overrides come after the parent step and replace its result. Children come
        // later in the loop, so they inherit the overridden values.
        if (c && c->hasT && (c->tMode & VIS_OBJECT_SPACE)) m_objTrans[i] = c->t;
        if (c && c->hasR && (c->rMode & VIS_OBJECT_SPACE)) m_objRot[i] = c->r;
        // Normalizing at each bone keeps rounding errors from growing along a chain and gives
        // ToMatrix a unit quaternion.
        m_objRot[i].Normalize();
        // The inverse bind matrix takes a rest-pose vertex into the bone's space, then the bone's
        // current transform carries it to its posed place.
        m_skin[i] = VisMatrix4x4_cl(m_objRot[i].ToMatrix(), m_objTrans[i]) * skel.m_bones[i].inverseBind;
    }
}

// ---- morphing ----

void VisMorphingDeformer_cl::AddMorphTarget(const VisAnimSequence_cl* seq, float weight) {
    // Null sequences are not stored, which lets Accumulate call through each target unchecked.
    if (seq) m_targets.push_back({seq, weight});
}

void VisMorphingDeformer_cl::SetMorphTargetWeight(int i, float weight) {
    if (i >= 0 && i < GetMorphTargetCount()) m_targets[size_t(i)].weight = weight;
}

void VisMorphingDeformer_cl::Accumulate(std::vector<float>& w) const {
    std::vector<float> tw;
    for (const Target& t : m_targets) {
        // A target's shape is taken from the end of its sequence, and its weights are added to
        // what w already holds. The caller sizes w; weights beyond its end are dropped.
        t.seq->EvaluateWeights(t.seq->GetLength(), tw);
        for (size_t i = 0; i < tw.size() && i < w.size(); ++i) w[i] += tw[i] * t.weight;
    }
}

// ---- configuration ----

VisAnimConfig_cl::VisAnimConfig_cl(VisModel_cl* model) : m_pModel(model) {
    if (m_pModel) m_pModel->AddRef();
}

VisAnimConfig_cl::~VisAnimConfig_cl() {
    if (m_pMixer) m_pMixer->Release();
    if (m_pControl) m_pControl->Release();
    for (VisVertexAnimControl_cl* c : m_vertexControls) c->Release();
    if (m_pModel) m_pModel->Release();
}

VisAnimConfig_cl* VisAnimConfig_cl::CreateSkeletalConfig(VisModel_cl* model) {
    if (!model || !model->GetSkeleton()) return nullptr;
    auto* c = new VisAnimConfig_cl(model);
    // Fills the pose, the matrices and the weights, so they can be read before the first Update.
    c->Refresh();
    return c;
}

VisAnimConfig_cl* VisAnimConfig_cl::CreateVertexConfig(VisModel_cl* model) {
    if (!model) return nullptr;
    auto* c = new VisAnimConfig_cl(model);
    c->Refresh();
    return c;
}

VisAnimConfig_cl* VisAnimConfig_cl::CreateMorphingConfig(VisModel_cl* model) {
    return CreateVertexConfig(model);
}

void VisAnimConfig_cl::SetSkeletalAnimInput(VisAnimNormalizeMixerNode_cl* mixer) {
    // The new reference is taken before the old one is released, so passing the mixer already in
    // use cannot destroy it. Setting a mixer drops the single control, and the other overload does
    // the reverse; at most one of them is held.
    if (mixer) mixer->AddRef();
    if (m_pMixer) m_pMixer->Release();
    if (m_pControl) m_pControl->Release();
    m_pMixer = mixer, m_pControl = nullptr;
    Refresh();
}

void VisAnimConfig_cl::SetSkeletalAnimInput(VisSkeletalAnimControl_cl* control) {
    // Same order as for the mixer, for the same reason. A null control leaves neither source, and
    // Refresh falls back to the rest pose.
    if (control) control->AddRef();
    if (m_pMixer) m_pMixer->Release();
    if (m_pControl) m_pControl->Release();
    m_pControl = control, m_pMixer = nullptr;
    Refresh();
}

void VisAnimConfig_cl::AddVertexAnimControl(VisVertexAnimControl_cl* c) {
    if (!c) return;
    c->AddRef();
    m_vertexControls.push_back(c);
    // Only the vertices are marked here; the new control's weights are first summed at the next
    // Refresh.
    m_bVerticesDirty = true;
}

void VisAnimConfig_cl::Update(float dt) {
    // All sources advance before Refresh reads them, so the pose and the morph weights belong to
    // the same moment.
    if (m_pMixer) m_pMixer->Update(dt);
    if (m_pControl) m_pControl->Update(dt);
    for (VisVertexAnimControl_cl* c : m_vertexControls) c->Update(dt);
    Refresh();
}

void VisAnimConfig_cl::Refresh() {
    const VisSkeleton_cl* skel = m_pModel ? m_pModel->GetSkeleton() : nullptr;
    if (skel) {
        if (m_pMixer)
            m_pMixer->GetPose(m_poseT, m_poseR);
        else if (m_pControl)
            m_pControl->GetPose(m_poseT, m_poseR);
        else {
            // A control without a sequence yields the rest pose.
            VisSkeletalAnimControl_cl rest(skel);
            rest.GetPose(m_poseT, m_poseR);
        }
        // A pose with the wrong number of bones is not used, and the final result keeps its
        // previous values.
        if (m_poseT.size() == size_t(skel->GetBoneCount())) m_final.Compute(*skel, m_poseT, m_poseR);
    }
    const size_t targets = m_pModel ? size_t(m_pModel->GetMorphTargetCount()) : 0;
    // The sum starts from zero at each Refresh. Vertex controls and morph targets add up without a
    // clamp, so 0.5 and 0.7 on one target give 1.2.
    m_weights.assign(targets, 0.0f);
    for (VisVertexAnimControl_cl* c : m_vertexControls) {
        c->GetWeights(m_tmpWeights);
        for (size_t i = 0; i < m_tmpWeights.size() && i < targets; ++i) m_weights[i] += m_tmpWeights[i];
    }
    m_morph.Accumulate(m_weights);
    m_bVerticesDirty = true;
}

bool VisAnimConfig_cl::HasAnimatedVertices() const {
    if (!m_pModel) return false;
    // A model with bone indices counts as animated even while it stands still; any other model
    // needs a morph weight other than zero.
    if (m_pModel->GetSkeleton() && !m_pModel->GetBoneIndices().empty()) return true;
    for (float w : m_weights)
        if (w != 0.0f) return true;
    return false;
}

void VisAnimConfig_cl::SkinVertices() {
    m_bVerticesDirty = false;
    if (!m_pModel) return;
    const std::vector<VisVector_cl>& pos = m_pModel->GetPositions();
    const std::vector<VisVector_cl>& nrm = m_pModel->GetNormals();
    const size_t n = pos.size();
    m_skinnedPos.resize(n), m_skinnedNrm.resize(n);
    // Morphs first, in the rest pose.
    for (size_t i = 0; i < n; ++i) m_skinnedPos[i] = pos[i];
    // Morph targets hold offsets per vertex, scaled by the weight: an offset of (0, 2, 0) at
    // weight 0.5 raises the vertex by 1. Normals are not morphed.
    for (size_t t = 0; t < m_weights.size(); ++t) {
        const float w = m_weights[t];
        if (w == 0.0f) continue;
        const std::vector<VisVector_cl>& d = m_pModel->GetMorphTarget(int(t));
        for (size_t i = 0; i < n && i < d.size(); ++i) m_skinnedPos[i] += d[i] * w;
    }
    const std::vector<uint16_t>& bi = m_pModel->GetBoneIndices();
    const std::vector<float>& bw = m_pModel->GetBoneWeights();
    const std::vector<VisMatrix4x4_cl>& skin = m_final.GetSkinningMatrices();
    // Without four bone indices per vertex, or without matrices, the morphed positions are the
    // final ones and the normals stay as the model has them.
    if (bi.size() != n * 4 || skin.empty()) {
        m_skinnedNrm = nrm;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        // The vertex's matrices are blended first and applied once. The twelve values are three
        // rows of four, with the translation in m[3], m[7] and m[11].
        float m[12] = {};
        float total = 0.0f;
        for (size_t k = 0; k < 4; ++k) {
            const float w = bw[i * 4 + k];
            const size_t b = bi[i * 4 + k];
            // Influences that name a bone without a matrix are skipped, and their weight stays out
            // of the total.
            if (w <= 0.0f || b >= skin.size()) continue;
            total += w;
            for (int e = 0; e < 12; ++e) m[e] += skin[b].m[e] * w;
        }
        // A vertex without a usable influence keeps its morphed rest position; the zero matrix
        // would collapse it to the origin.
        if (total <= 0.0f) {
            m_skinnedNrm[i] = nrm[i];
            continue;
        }
        // A copy, because the element is overwritten by the result. Dividing by the total makes up
        // for weights that do not sum to 1, such as 0.5 and 0.25.
        const VisVector_cl p = m_skinnedPos[i];
        m_skinnedPos[i] = VisVector_cl(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                                       m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                                       m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) /
                          total;
        const VisVector_cl& q = nrm[i];
        // Normals are directions, so the translation column is left out, and normalizing takes the
        // place of dividing by the total.
        VisVector_cl nn(m[0] * q.x + m[1] * q.y + m[2] * q.z, m[4] * q.x + m[5] * q.y + m[6] * q.z,
                        m[8] * q.x + m[9] * q.y + m[10] * q.z);
        nn.Normalize();
        m_skinnedNrm[i] = nn;
    }
}

const std::vector<VisVector_cl>& VisAnimConfig_cl::GetSkinnedPositions() {
    // Both getters share one skinning pass: whichever is called first after a Refresh pays for it,
    // and the other finds the flag cleared.
    if (m_bVerticesDirty) SkinVertices();
    return m_skinnedPos;
}

const std::vector<VisVector_cl>& VisAnimConfig_cl::GetSkinnedNormals() {
    if (m_bVerticesDirty) SkinVertices();
    return m_skinnedNrm;
}

namespace {
// Handles the configurations from first up to, but not including, last.
class AnimUpdateTask : public VThreadedTask {
public:
    VisAnimConfig_cl* const* configs = nullptr;
    int first = 0, last = 0;
    float dt = 0.0f;
    void Run() override {
        for (int i = first; i < last; ++i) {
            configs[i]->Update(dt);
            // Called for its side effect: the skinning happens on this thread, so later readers
            // find the vertices ready.
            configs[i]->GetSkinnedPositions();
        }
    }
};
} // namespace

void VisAnimConfig_cl::UpdateMany(VisAnimConfig_cl* const* configs, int count, float dt,
                                  VThreadManager* threads) {
    if (!configs || count <= 0) return;
    const int workers = threads ? threads->GetThreadCount() : 0;
    // With no workers, or just one configuration, the work runs on the calling thread.
    if (workers == 0 || count < 2) {
        AnimUpdateTask t;
        t.configs = configs, t.first = 0, t.last = count, t.dt = dt;
        t.Run();
        return;
    }
    // Configurations never share state, so ranges run side by side.
    const int parts = std::min(count, workers * 2);
    // There are up to two ranges per worker, so one that finishes early can take another. The
    // vector gets its full size at once because the thread manager is given pointers to its
    // elements.
    std::vector<AnimUpdateTask> tasks(static_cast<size_t>(parts));
    for (int p = 0; p < parts; ++p) {
        AnimUpdateTask& t = tasks[size_t(p)];
        t.configs = configs, t.dt = dt;
        // Neighbouring ranges share their boundary, so nothing is skipped or done twice: 10
        // configurations in 4 parts split at 0, 2, 5, 7 and 10. As parts never exceeds count, no
        // range is empty.
        t.first = count * p / parts, t.last = count * (p + 1) / parts;
        threads->ScheduleTask(&t, 2);
    }
    // The tasks live in this function's vector, so it must not return before each of them has
    // finished.
    for (AnimUpdateTask& t : tasks) threads->WaitForTask(&t);
}

// ---- saved state ----
//
// Record: "ANS1" (4 bytes), u32 control count n, u32 morph target count m, u8 hardware
// skinning, 3 zero bytes; n control records of 64 bytes; m morph records of 12 bytes.
// Control record: u8 kind (1 single skeletal control, 2 mixer input, 3 vertex control),
// u8 paused, 2 zero bytes, u32 flags, i32 set index, i32 sequence index (-1 none),
// f32 time, speed, weight, ease, ease from, ease to, ease duration, ease elapsed,
// 16 zero bytes. Morph record: i32 set index, i32 sequence index, f32 weight.

namespace {

// These values are stored in the record's kind byte, so changing them makes existing records
// unreadable.
enum { kSingle = 1, kMixerInput = 2, kVertex = 3 };
constexpr size_t kHeader = 16, kControl = 64, kMorph = 12;

uint32_t Get32(const uint8_t* p) {
    // Assembled byte by byte, so neither the host's byte order nor the alignment of p matters: the
    // bytes 1, 2, 0, 0 give 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
float GetF(const uint8_t* p) {
    const uint32_t v = Get32(p);
    float f;
    // Copying the bits is the well-defined way to reinterpret them; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&f, &v, 4);
    return f;
}

void FindSequence(const VisModel_cl* m, const VisAnimSequence_cl* s, int& set, int& seq) {
    // Records name sequences by position, since pointers mean nothing in another run. The pair
    // stays -1 both for no sequence and for one that is not among the model's sets.
    set = seq = -1;
    if (!m || !s) return;
    for (int i = 0; i < m->GetSequenceSetCount(); ++i)
        for (int k = 0; k < m->GetSequenceSet(i)->GetSequenceCount(); ++k)
            if (m->GetSequenceSet(i)->GetSequence(k) == s) {
                set = i, seq = k;
                return;
            }
}

const VisAnimSequence_cl* SequenceAt(const VisModel_cl* m, int set, int seq) {
    // A negative set index is the saved form of no sequence.
    if (!m || set < 0) return nullptr;
    const VisAnimSequenceSet_cl* s = m->GetSequenceSet(set);
    return s ? s->GetSequence(seq) : nullptr;
}

} // namespace

std::vector<uint8_t> VisAnimConfig_cl::GetAnimationState() const {
    struct Entry {
        int kind;
        const VisAnimControl_cl* c;
        const VisAnimMixerInput_cl* in;
    };
    // The order of the entries is part of the format: the single control or the mixer inputs, then
    // the vertex controls. SetAnimationState expects the same order.
    std::vector<Entry> entries;
    if (m_pControl) entries.push_back({kSingle, m_pControl, nullptr});
    if (m_pMixer)
        for (int i = 0; i < m_pMixer->GetInputCount(); ++i) {
            VisAnimMixerInput_cl* in = const_cast<VisAnimNormalizeMixerNode_cl*>(m_pMixer)->GetMixerInput(i);
            entries.push_back({kMixerInput, in->GetControl(), in});
        }
    for (const VisVertexAnimControl_cl* c : m_vertexControls) entries.push_back({kVertex, c, nullptr});

    // The buffer starts zeroed, which supplies the padding bytes and the mixer fields of entries
    // that have none.
    std::vector<uint8_t> out(
        kHeader + entries.size() * kControl + size_t(m_morph.GetMorphTargetCount()) * kMorph, 0);
    // Written by index into the sized buffer (through pointers GCC cannot see the size and
    // warns of writes past an empty one).
    auto put32 = [&out](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    auto putF = [&put32](size_t at, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(at, v);
    };
    out[0] = 'A', out[1] = 'N', out[2] = 'S', out[3] = '1';
    put32(4, uint32_t(entries.size()));
    put32(8, uint32_t(m_morph.GetMorphTargetCount()));
    out[12] = m_bHardware ? 1 : 0;
    size_t pos = kHeader;
    for (const Entry& e : entries) {
        out[pos] = uint8_t(e.kind);
        // A mixer input without a control still gets a record, so that the count matches on
        // loading: paused, no sequence, time 0 and speed 1.
        out[pos + 1] = !e.c || e.c->IsPaused() ? 1 : 0;
        int set = -1, seq = -1;
        if (e.c) FindSequence(m_pModel, e.c->GetAnimSequence(), set, seq);
        put32(pos + 4, uint32_t(e.c ? e.c->GetFlags() : 0));
        // An index of -1 is stored as 0xFFFFFFFF and becomes -1 again through the int conversion
        // on reading.
        put32(pos + 8, uint32_t(set));
        put32(pos + 12, uint32_t(seq));
        putF(pos + 16, e.c ? e.c->GetCurrentSequenceTime() : 0.0f);
        putF(pos + 20, e.c ? e.c->GetSpeed() : 1.0f);
        if (e.in) {
            putF(pos + 24, e.in->m_fWeight);
            putF(pos + 28, e.in->m_fEase);
            putF(pos + 32, e.in->m_fEaseFrom);
            putF(pos + 36, e.in->m_fEaseTo);
            putF(pos + 40, e.in->m_fEaseDuration);
            putF(pos + 44, e.in->m_fEaseElapsed);
        }
        pos += kControl;
    }
    for (int i = 0; i < m_morph.GetMorphTargetCount(); ++i) {
        int set = -1, seq = -1;
        FindSequence(m_pModel, m_morph.GetMorphTargetSequence(i), set, seq);
        put32(pos, uint32_t(set));
        put32(pos + 4, uint32_t(seq));
        putF(pos + 8, m_morph.GetMorphTargetWeight(i));
        pos += kMorph;
    }
    return out;
}

bool VisAnimConfig_cl::SetAnimationState(const uint8_t* data, size_t size) {
    // Each check that can fail runs before the first change, so a refused record leaves the
    // configuration as it was.
    if (!data || size < kHeader || std::memcmp(data, "ANS1", 4) != 0) return false;
    const uint32_t n = Get32(data + 4), m = Get32(data + 8);
    // The counts are compared by division, so a huge one cannot overflow a product. In an 80-byte
    // record (80 - 16) / 64 allows one control, and any larger n is refused.
    if (n > (size - kHeader) / kControl || m > (size - kHeader - n * kControl) / kMorph) return false;
    // Trailing bytes are refused as well.
    if (size != kHeader + n * kControl + m * kMorph) return false;
    // The record must match this configuration's make-up.
    std::vector<int> kinds;
    // Rebuilds the list of kinds in the order GetAnimationState writes them; count and order must
    // both agree, since records are matched to controls by position alone.
    if (m_pControl) kinds.push_back(kSingle);
    if (m_pMixer)
        for (int i = 0; i < m_pMixer->GetInputCount(); ++i) kinds.push_back(kMixerInput);
    for (size_t i = 0; i < m_vertexControls.size(); ++i) kinds.push_back(kVertex);
    if (kinds.size() != n || int(m) != m_morph.GetMorphTargetCount()) return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = data + kHeader + i * kControl;
        if (r[0] != kinds[i]) return false;
        const int set = int(Get32(r + 8)), seq = int(Get32(r + 12));
        // A control may have been saved without a sequence, but an index pair that is given must
        // lead to one in this model.
        if (set >= 0 && !SequenceAt(m_pModel, set, seq)) return false;
        if (!std::isfinite(GetF(r + 16)) || !std::isfinite(GetF(r + 20))) return false;
    }
    for (uint32_t i = 0; i < m; ++i) {
        const uint8_t* r = data + kHeader + n * kControl + i * kMorph;
        // Unlike a control, a morph record must name an existing sequence.
        if (!SequenceAt(m_pModel, int(Get32(r)), int(Get32(r + 4))) || !std::isfinite(GetF(r + 8)))
            return false;
    }
    // Each kind has its own counter, because i runs over the records of all kinds together.
    int mixerIndex = 0;
    size_t vertexIndex = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = data + kHeader + i * kControl;
        VisAnimControl_cl* c = nullptr;
        VisAnimMixerInput_cl* in = nullptr;
        if (r[0] == kSingle)
            c = m_pControl;
        else if (r[0] == kMixerInput) {
            in = m_pMixer->GetMixerInput(mixerIndex++);
            c = in->GetControl();
        } else
            c = m_vertexControls[vertexIndex++];
        if (c) {
            // The sequence goes first: SetCurrentSequenceTime clamps to its length, and with the
            // old sequence a valid time could be cut short.
            c->SetAnimSequence(SequenceAt(m_pModel, int(Get32(r + 8)), int(Get32(r + 12))));
            c->SetFlags(int(Get32(r + 4)));
            c->SetSpeed(GetF(r + 20));
            c->SetCurrentSequenceTime(GetF(r + 16));
            if (r[1])
                c->Pause();
            else
                c->Resume();
        }
        // Restoring the whole ease state lets an interrupted fade go on: from 0 to 1 over 2 s with
        // 0.5 s elapsed, another 0.5 s brings it to 0.5. An input without a control gets its
        // values back too.
        if (in) {
            in->m_fWeight = GetF(r + 24);
            in->m_fEase = std::clamp(GetF(r + 28), 0.0f, 1.0f);
            in->m_fEaseFrom = GetF(r + 32);
            in->m_fEaseTo = GetF(r + 36);
            in->m_fEaseDuration = std::max(GetF(r + 40), 0.0f);
            in->m_fEaseElapsed = GetF(r + 44);
        }
    }
    // Morph targets keep their sequences; only the weights come back.
    for (uint32_t i = 0; i < m; ++i)
        m_morph.SetMorphTargetWeight(int(i), GetF(data + kHeader + n * kControl + i * kMorph + 8));
    // Rebuilds the pose and the weights from the restored times without advancing them.
    Refresh();
    return true;
}

// ---- entity bone queries ----

bool VisGetBoneCurrentWorldSpaceTransformation(const VisBaseEntity_cl* e, int bone, VisVector_cl& pos,
                                               VisQuaternion_cl& rot) {
    if (!e || !e->GetAnimConfig()) return false;
    VisVector_cl t;
    VisQuaternion_cl r;
    // With no such bone, pos and rot keep the caller's values.
    if (!e->GetAnimConfig()->GetFinalResult()->GetBoneObjectSpace(bone, t, r)) return false;
    const VisVector_cl& s = e->GetScaling();
    const VisMatrix3x3_cl& m = e->GetRotationMatrix();
    // The bone's position is scaled along the entity's own axes, then rotated, then moved. With
    // scale 2 and no rotation, a bone at (1, 0, 0) on an entity at (10, 0, 0) is at (12, 0, 0).
    pos = e->GetPosition() + m * VisVector_cl(t.x * s.x, t.y * s.y, t.z * s.z);
    // The bone's rotation applies first and the entity's on top of it; scaling does not enter.
    rot = VisQuaternion_cl(m) * r;
    return true;
}
