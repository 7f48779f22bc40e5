/*
 * Turns binary glTF files into models and animation sequence sets, and finds or loads them by name
 * through resource managers. Both parsers run tinygltf over the bytes, check the node tree and
 * build a skeleton from the first skin; one then flattens the meshes into shared vertex arrays
 * with a triangle range per surface, the other turns animations into key tracks. Animations
 * embedded in a model go through the sequence parser as well. Evaluation samples those tracks on
 * the CPU. GL buffers and the expanded vertex list are made on first use and dropped by Clear, so
 * a model can be filled again.
 */
#include "platform/engine/vmodel.h"

#include "platform/engine/vcallback.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vgltf.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/os/convert.h"
#include "platform/os/text.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

// Models hold references to sequence sets, so the set manager is made first and
// destroyed last.
VisAnimSequenceSetManager_cl Vision::SequenceSets;
VisModelManager_cl Vision::Models;

namespace {

constexpr float kUnitsPerMetre = 50.0f;

// glTF (y up, +z forward, +x left, metres) to engine space (z up, x forward, y left,
// 50 units a metre): a cyclic swap of the axes, so handedness is kept.
struct SpaceConversion {
    // True means the file's numbers are already in engine axes and units and pass through
    // unchanged. The parsers set it from the asset's extras, so a file without that flag is
    // converted.
    bool engineSpace = true;
    // The glTF point (1, 2, 3) becomes (3, 1, 2) times 50, which is (150, 50, 100).
    VisVector_cl Point(float x, float y, float z) const {
        return engineSpace ? VisVector_cl(x, y, z) : VisVector_cl(z, x, y) * kUnitsPerMetre;
    }
    // Swaps the axes without the unit factor, as suits normals and scale factors.
    VisVector_cl Direction(float x, float y, float z) const {
        return engineSpace ? VisVector_cl(x, y, z) : VisVector_cl(z, x, y);
    }
    VisQuaternion_cl Rotation(float x, float y, float z, float w) const {
        // A cyclic swap of axes is itself a rotation, so only the quaternion's axis part is
        // reordered and w stays.
        return engineSpace ? VisQuaternion_cl(x, y, z, w) : VisQuaternion_cl(z, x, y, w);
    }
};

// Zero marks a type the loader doesn't take, which ReadAccessor turns into an error.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        case TINYGLTF_TYPE_MAT4: return 16;
        default: return 0;
    }
}

int ComponentSize(int ct) {
    switch (ct) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Reads an accessor as floats (n components per element), every byte range checked.
bool ReadAccessor(const tinygltf::Model& m, int index, int wantComponents, std::vector<float>& out,
                  std::string& error, bool asInteger = false) {
    if (index < 0 || size_t(index) >= m.accessors.size()) {
        error = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    const int comps = ComponentCount(a.type), csize = ComponentSize(a.componentType);
    // A wanted count of 0 would accept any supported type; otherwise the element must have exactly
    // that many components.
    if (comps == 0 || csize == 0 || (wantComponents && comps != wantComponents)) {
        error = "accessor of an unexpected type";
        return false;
    }
    if (a.bufferView < 0) {
        // All zero by the format's rule; still bounded, as no bytes back the count.
        if (a.count > (1u << 24)) {
            error = "accessor too large";
            return false;
        }
        out.assign(a.count * size_t(comps), 0.0f);
        return true;
    }
    if (size_t(a.bufferView) >= m.bufferViews.size()) {
        error = "buffer view index out of range";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) {
        error = "buffer index out of range";
        return false;
    }
    const std::vector<unsigned char>& buf = m.buffers[size_t(v.buffer)].data;
    const size_t elem = size_t(comps) * size_t(csize);
    // A stride of 0 means the elements are tightly packed.
    const size_t stride = v.byteStride ? v.byteStride : elem;
    // Written as a subtraction after the offset test, so a huge offset and length can't wrap round
    // and pass.
    if (v.byteOffset > buf.size() || v.byteLength > buf.size() - v.byteOffset) {
        error = "buffer view outside its buffer";
        return false;
    }
    out.clear();
    if (a.count == 0) return true;
    // The last element needs only its own bytes, not a full stride. In a view of 100 bytes with
    // offset 4, elements of 12 and a stride of 32, (96 - 12) / 32 gives 2, so up to 3 elements
    // fit; the third ends at byte 80. The min keeps the subtraction from wrapping when less than
    // one element remains, and the last test then refuses that case.
    if (a.byteOffset > v.byteLength || stride < elem ||
        (a.count - 1) >
            (v.byteLength - a.byteOffset - std::min(elem, v.byteLength - a.byteOffset)) / stride ||
        elem > v.byteLength - a.byteOffset) {
        error = "accessor outside its buffer view";
        return false;
    }
    // The buffer holds every element: only now is their room taken.
    out.assign(a.count * size_t(comps), 0.0f);
    const unsigned char* base = buf.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = base + i * stride;
        for (int c = 0; c < comps; ++c) {
            const unsigned char* p = e + size_t(c) * size_t(csize);
            float f = 0.0f;
            switch (a.componentType) {
                // The bytes may lie at any address, so the float is copied and not read through a
                // cast pointer.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Normalized bytes map 0..255 to 0..1. Callers that read bone or vertex
                    // indices pass asInteger, so that a stray normalized flag can't shrink them to
                    // fractions.
                    f = a.normalized && !asInteger ? p[0] / 255.0f : p[0];
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const int8_t s = int8_t(p[0]);
                    // The signed range has one more value below zero: -128 / 127 is just under -1,
                    // so it is clamped.
                    f = a.normalized && !asInteger ? std::max(s / 127.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    // Put together low byte first, the byte order glTF prescribes, whatever the
                    // alignment.
                    const uint16_t u = uint16_t(p[0] | p[1] << 8);
                    f = a.normalized && !asInteger ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    const int16_t s = int16_t(p[0] | p[1] << 8);
                    f = a.normalized && !asInteger ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    // A float holds whole numbers exactly up to 2^24. Vertex counts are kept below
                    // that, so a larger index that gets rounded still fails the range test in
                    // ParseModel.
                    f = float(u);
                    break;
                }
            }
            // Infinities and NaNs stop here, so the code behind this reader works on finite input.
            if (!std::isfinite(f)) {
                error = "number out of range";
                return false;
            }
            out[i * size_t(comps) + size_t(c)] = f;
        }
    }
    return true;
}

// A missing key, a value of another type or extras that are no object give the default, so
// optional extras never fail a load.
double Number(const tinygltf::Value& obj, const char* key, double def) {
    if (!obj.IsObject() || !obj.Has(key)) return def;
    const tinygltf::Value& v = obj.Get(key);
    return v.IsNumber() ? v.GetNumberAsDouble() : def;
}

// A whole-number extra (a kind or mode code): one that is no integer keeps the default.
int Code(const tinygltf::Value& obj, const char* key, int def) {
    int out = def;
    bl::ToInt(Number(obj, key, def), out);
    return out;
}

std::string Text(const tinygltf::Value& obj, const char* key) {
    if (!obj.IsObject() || !obj.Has(key)) return {};
    const tinygltf::Value& v = obj.Get(key);
    return v.IsString() ? v.Get<std::string>() : std::string();
}

bool Flag(const tinygltf::Value& obj, const char* key) {
    if (!obj.IsObject() || !obj.Has(key)) return false;
    const tinygltf::Value& v = obj.Get(key);
    // A number counts as a flag too, with anything but 0 as true.
    return v.IsBool() ? v.Get<bool>() : v.IsNumber() && v.GetNumberAsDouble() != 0.0;
}

// The array must have exactly n numbers. A wrong element found midway leaves the earlier ones
// written, so the output counts only when this returns true.
bool Numbers(const tinygltf::Value& obj, const char* key, size_t n, float* out) {
    if (!obj.IsObject() || !obj.Has(key)) return false;
    const tinygltf::Value& v = obj.Get(key);
    if (!v.IsArray() || v.ArrayLen() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v.Get(int(i)).IsNumber()) return false;
        out[i] = float(v.Get(int(i)).GetNumberAsDouble());
    }
    return true;
}

// Goes from texture to image to its URI. A broken link on the way gives an empty name, the same as
// no texture.
std::string ImageName(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || size_t(textureIndex) >= m.textures.size()) return {};
    const int src = m.textures[size_t(textureIndex)].source;
    if (src < 0 || size_t(src) >= m.images.size()) return {};
    return m.images[size_t(src)].uri;
}

bool ParseGLB(const uint8_t* data, size_t size, tinygltf::Model& m, std::string& error) {
    // The length is tested first, so the four bytes compared are there.
    if (size < 20 || std::memcmp(data, "glTF", 4) != 0) {
        error = size < 20 ? "file too short" : "not a glTF binary";
        return false;
    }
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(VisGLTFNoFileAccess());
    std::string err, warn;
    bool ok = false;
    try {
        // The loader takes an unsigned length; a larger size would be cut short by the cast, so it
        // is refused and reported with the general message.
        ok = size <= 0xFFFFFFFFu && loader.LoadBinaryFromMemory(&m, &err, &warn, data, unsigned(size), "");
    } catch (const std::exception& e) {
        // An exception from the parser becomes an ordinary error, so callers need to handle only
        // the return value.
        err = e.what();
    }
    if (!ok) {
        error = err.empty() ? "glTF parse failed" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
        return false;
    }
    return true;
}

// A node gives either a full matrix or separate translation, rotation and scale. Both come out as
// one engine-space matrix, with missing parts at identity.
VisMatrix4x4_cl NodeLocalMatrix(const tinygltf::Node& n, const SpaceConversion& sc) {
    if (n.matrix.size() == 16) {
        // glTF matrices are column-major; ours are stored row by row.
        VisMatrix4x4_cl r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r(row, c) = float(n.matrix[size_t(c * 4 + row)]);
        if (sc.engineSpace) return r;
        // swap to engine axes: P * M * P^-1 with scaling on the translation
        VisMatrix3x3_cl rot = r.GetRotation(), out;
        // Entry i names the glTF axis that becomes engine axis i: engine x is glTF z (2), y is x
        // (0) and z is y (1). Using it for rows and columns alike changes the basis on both sides.
        const int map[3] = {2, 0, 1};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) out(i, j) = rot(map[i], map[j]);
        const VisVector_cl t = r.GetTranslation();
        return VisMatrix4x4_cl(out, sc.Point(t.x, t.y, t.z));
    }
    VisVector_cl t(0, 0, 0);
    VisQuaternion_cl q;
    VisVector_cl s(1, 1, 1);
    if (n.translation.size() == 3)
        t = sc.Point(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
    if (n.rotation.size() == 4)
        q = sc.Rotation(float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
                        float(n.rotation[3]));
    if (n.scale.size() == 3) s = sc.Direction(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
    // Normalized before the matrix is made, so a quaternion that isn't of unit length can't add a
    // scale.
    q.Normalize();
    VisMatrix3x3_cl r = q.ToMatrix();
    // Scaling the columns applies the scale before the rotation, the order glTF sets.
    for (int i = 0; i < 3; ++i) r.SetColumn(i, r.GetColumn(i) * s[i]);
    return VisMatrix4x4_cl(r, t);
}

// Parents of the nodes (-1 for roots); false on a cycle or a bad child index.
bool NodeParents(const tinygltf::Model& m, std::vector<int>& parent, std::string& error) {
    parent.assign(m.nodes.size(), -1);
    for (size_t i = 0; i < m.nodes.size(); ++i)
        for (int c : m.nodes[i].children) {
            // A node may have one parent only, so a second claim on it is an error, and so is a
            // node that names itself.
            if (c < 0 || size_t(c) >= m.nodes.size() || parent[size_t(c)] != -1 || size_t(c) == i) {
                error = "bad node hierarchy";
                return false;
            }
            parent[size_t(c)] = int(i);
        }
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        size_t steps = 0;
        // A path to the root can't have more steps than there are nodes. If two nodes are each
        // other's child, the third step exceeds 2 and the file is refused. The recursion over
        // parents in ParseModel relies on this check to end.
        for (int p = parent[i]; p >= 0; p = parent[size_t(p)])
            if (++steps > m.nodes.size()) {
                error = "bad node hierarchy";
                return false;
            }
    }
    return true;
}

// Bone j is the skin's joint j, so the joint numbers stored in vertices serve directly as bone
// indices. Only the first skin is read; a file with none succeeds with no bones and a map full of
// -1.
bool BuildSkeleton(const tinygltf::Model& m, const SpaceConversion& sc, const std::vector<int>& nodeParent,
                   VisSkeleton_cl& skel, std::vector<int>& nodeToBone, std::string& error) {
    nodeToBone.assign(m.nodes.size(), -1);
    if (m.skins.empty()) return true;
    const tinygltf::Skin& skin = m.skins[0];
    if (skin.joints.size() > 1024) {
        error = "too many bones";
        return false;
    }
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const int n = skin.joints[j];
        // A node listed twice is refused, as the map can hold only one bone for it.
        if (n < 0 || size_t(n) >= m.nodes.size() || nodeToBone[size_t(n)] != -1) {
            error = "bad skin joint";
            return false;
        }
        nodeToBone[size_t(n)] = int(j);
    }
    skel.m_bones.resize(skin.joints.size());
    for (size_t j = 0; j < skin.joints.size(); ++j) {
        const tinygltf::Node& n = m.nodes[size_t(skin.joints[j])];
        VisSkeletalBone_t& b = skel.m_bones[j];
        b.name = n.name;
        int p = nodeParent[size_t(skin.joints[j])];
        // A joint whose parent node isn't a joint of the skin becomes a root bone.
        b.parent = p >= 0 ? nodeToBone[size_t(p)] : -1;
        // Parents must come first, so that one forward pass can build world matrices from parents
        // already done.
        if (b.parent >= int(j)) {
            error = "bones must follow their parents";
            return false;
        }
        const VisMatrix4x4_cl local = NodeLocalMatrix(n, sc);
        b.localTranslation = local.GetTranslation();
        b.localRotation.FromMatrix(local.GetRotation());
    }
    // Inverse bind matrices from the rest pose.
    std::vector<VisMatrix4x4_cl> world(skel.m_bones.size());
    for (size_t j = 0; j < skel.m_bones.size(); ++j) {
        const VisSkeletalBone_t& b = skel.m_bones[j];
        const VisMatrix4x4_cl local(b.localRotation.ToMatrix(), b.localTranslation);
        world[j] = b.parent >= 0 ? world[size_t(b.parent)] * local : local;
        skel.m_bones[j].inverseBind = world[j];
        // The inverse takes a vertex from model space into the bone's own space at rest.
        skel.m_bones[j].inverseBind.Invert();
    }
    // Bones are looked up and skeletons compared by name, so a repeated name would be ambiguous.
    // The pairwise test stays affordable under the limit of 1024 bones, at about 524,000
    // comparisons.
    for (size_t a = 0; a < skel.m_bones.size(); ++a)
        for (size_t b = a + 1; b < skel.m_bones.size(); ++b)
            if (skel.m_bones[a].name == skel.m_bones[b].name) {
                error = "bone name used twice: " + skel.m_bones[a].name;
                return false;
            }
    return true;
}

// Finds the key at or before t and how far t lies towards the next. With times 0, 1, 3 and t = 2
// the index is 1 and the fraction 1 / 2 = 0.5. Outside the range the end key holds with fraction
// 0, so a positive fraction promises that key index + 1 exists. The times must be in ascending
// order, which ParseSequenceSet checks.
size_t KeyIndex(const std::vector<float>& times, float t, float& frac) {
    if (times.size() < 2 || t <= times.front()) {
        frac = 0.0f;
        return 0;
    }
    if (t >= times.back()) {
        frac = 0.0f;
        return times.size() - 1;
    }
    // upper_bound finds the first key later than t, so of several keys at the same time the last
    // one is used.
    const size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    frac = span > 0.0f ? (t - times[i]) / span : 0.0f;
    return i;
}

} // namespace

// ---- VisSurface_cl ----

VisSurface_cl::~VisSurface_cl() {
    if (m_pBase) m_pBase->Release();
    SetEffect(nullptr), SetTechnique(nullptr), SetMirrorTechnique(nullptr);
}

namespace {
template <class T>
void Hold(T*& slot, T* value) {
    // Takes the new reference first, so storing the value already held can't destroy it.
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}
} // namespace

void VisSurface_cl::SetEffect(VCompiledEffect* effect) {
    Hold(m_pEffect, effect);
}

void VisSurface_cl::SetTechnique(VCompiledTechnique* t) {
    Hold(m_pTechnique, t);
}

void VisSurface_cl::SetMirrorTechnique(VCompiledTechnique* t) {
    Hold(m_pMirrorTechnique, t);
}

void VisSurface_cl::SetBaseTextureName(const char* name) {
    m_baseTexture = name ? name : "";
    // Drops the loaded texture, so the next GetBaseTextureObject loads by the new name.
    if (m_pBase) m_pBase->Release();
    m_pBase = nullptr;
}

// Loads the texture on first use, and plain white when no name is set. The surface keeps its own
// reference; the caller gets a pointer without one. A null result isn't remembered, so the next
// call tries again.
VTextureObject* VisSurface_cl::GetBaseTextureObject() {
    if (!m_pBase) {
        m_pBase = m_baseTexture.empty() ? Vision::TextureManager.GetPlainWhiteTexture()
                                        : Vision::TextureManager.Load2DTexture(m_baseTexture.c_str());
        if (m_pBase) m_pBase->AddRef();
    }
    return m_pBase;
}

// ---- VisSkeleton_cl ----

int VisSkeleton_cl::GetBoneIndexByName(const char* name) const {
    if (!name) return -1;
    // The comparison is exact, case included, unlike the search for sequences.
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].name == name) return int(i);
    return -1;
}

// Compares count, names and order, since tracks address bones by index. The rest poses may differ.
bool VisSkeleton_cl::IsCompatible(const VisSkeleton_cl& other) const {
    if (other.m_bones.size() != m_bones.size()) return false;
    for (size_t i = 0; i < m_bones.size(); ++i)
        if (m_bones[i].name != other.m_bones[i].name) return false;
    return true;
}

// ---- VisAnimSequence_cl ----

void VisAnimSequence_cl::EvaluatePose(const VisSkeleton_cl& skel, float t, std::vector<VisVector_cl>& trans,
                                      std::vector<VisQuaternion_cl>& rot) const {
    const size_t n = skel.m_bones.size();
    trans.resize(n), rot.resize(n);
    // Starts from the rest pose, so a bone without a track, or with only one kind of key, keeps
    // its rest values for the remainder.
    for (size_t i = 0; i < n; ++i)
        trans[i] = skel.m_bones[i].localTranslation, rot[i] = skel.m_bones[i].localRotation;
    for (const VisBoneTrack_t& tr : m_tracks) {
        // A track for a bone this skeleton doesn't have is passed over.
        if (tr.bone < 0 || size_t(tr.bone) >= n) continue;
        float f;
        if (!tr.translations.empty()) {
            const size_t k = KeyIndex(tr.tTimes, t, f);
            const VisVector_cl& a = tr.translations[k];
            // The next key is read only with a positive fraction, which KeyIndex never gives at
            // the last key; reading it regardless would run past the end.
            trans[size_t(tr.bone)] = f > 0.0f ? a + (tr.translations[k + 1] - a) * f : a;
        }
        if (!tr.rotations.empty()) {
            const size_t k = KeyIndex(tr.rTimes, t, f);
            // Slerp follows the arc between the two rotations, so the result stays a rotation.
            rot[size_t(tr.bone)] =
                f > 0.0f ? VisQuaternion_cl::Slerp(tr.rotations[k], tr.rotations[k + 1], f) : tr.rotations[k];
        }
    }
}

void VisAnimSequence_cl::EvaluateWeights(float t, std::vector<float>& weights) const {
    // Weights are zeroed first, so a sequence without weight keys gives a face or shape at rest.
    weights.assign(size_t(m_iTargetCount), 0.0f);
    if (m_weightTimes.empty() || m_iTargetCount == 0) return;
    float f;
    const size_t k = KeyIndex(m_weightTimes, t, f);
    for (size_t i = 0; i < size_t(m_iTargetCount); ++i) {
        // The weights lie key by key: with 3 targets, key 2 and target 1 are at 2 * 3 + 1 = 7.
        const float a = m_weights[k * size_t(m_iTargetCount) + i];
        weights[i] = f > 0.0f ? a + (m_weights[(k + 1) * size_t(m_iTargetCount) + i] - a) * f : a;
    }
}

// ---- VisAnimSequenceSet_cl ----

VisAnimSequence_cl* VisAnimSequenceSet_cl::GetSequence(const char* name, int kind) const {
    // The first sequence whose name matches without regard to case wins; kind 0 accepts either
    // type.
    if (!name) return nullptr;
    for (const auto& s : m_sequences)
        if (os::CompareNoCase(s->GetName(), name) == 0 && (kind == 0 || s->GetType() == kind)) return s.get();
    return nullptr;
}

bool VisAnimSequenceSet_cl::IsSkeletal() const {
    for (const auto& s : m_sequences)
        if (s->GetType() == VIS_MODELANIM_SKELETAL) return true;
    return false;
}

// ---- loader ----

bool VisGLTFLoader_cl::ParseSequenceSet(const uint8_t* data, size_t size, VisAnimSequenceSet_cl& set,
                                        std::string& error) {
    tinygltf::Model m;
    if (!ParseGLB(data, size, m, error)) return false;
    SpaceConversion sc;
    sc.engineSpace = Flag(m.asset.extras, "engineSpace");
    std::vector<int> parents, nodeToBone;
    auto skel = std::make_shared<VisSkeleton_cl>();
    if (!NodeParents(m, parents, error) || !BuildSkeleton(m, sc, parents, *skel, nodeToBone, error))
        return false;
    // A set without bones carries no skeleton, which lets AddSequenceSet attach it to any model.
    set.m_skeleton = skel->m_bones.empty() ? nullptr : skel;
    set.m_sequences.clear();
    for (size_t ai = 0; ai < m.animations.size(); ++ai) {
        const tinygltf::Animation& an = m.animations[ai];
        auto seq = std::make_unique<VisAnimSequence_cl>();
        // Unnamed animations are named by their position, so the third becomes Animation2.
        seq->m_name = an.name.empty() ? "Animation" + std::to_string(ai) : an.name;
        seq->m_iIndex = int(ai);
        bool weights = false;
        for (const tinygltf::AnimationChannel& ch : an.channels) {
            if (ch.sampler < 0 || size_t(ch.sampler) >= an.samplers.size()) {
                error = "animation sampler index out of range";
                return false;
            }
            const tinygltf::AnimationSampler& smp = an.samplers[size_t(ch.sampler)];
            std::vector<float> times, values;
            if (!ReadAccessor(m, smp.input, 1, times, error)) return false;
            // Equal neighbouring times are allowed; only a step backwards is an error, as the
            // binary search in KeyIndex needs ascending keys.
            for (size_t i = 1; i < times.size(); ++i)
                if (times[i] < times[i - 1]) {
                    error = "animation key times out of order";
                    return false;
                }
            // The length is the latest key of the channels, counting those that are skipped below.
            if (!times.empty()) seq->m_fLength = std::max(seq->m_fLength, times.back());
            const bool cubic = smp.interpolation == "CUBICSPLINE";
            // A cubic spline stores three entries for each key: in-tangent, value, out-tangent.
            // Only the middle one is kept, so such curves are played by the same interpolation
            // between keys as the others.
            const size_t perKey = cubic ? 3 : 1, mid = cubic ? 1 : 0;
            if (ch.target_path == "weights") {
                weights = true;
                if (!ReadAccessor(m, smp.output, 1, values, error)) return false;
                // The count of targets isn't looked up but derived, so the division must come out
                // even. Two linear keys with 6 values give 3 targets; a cubic channel would need
                // 18 values for the same. Empty times are refused first to avoid dividing by zero.
                if (times.empty() || values.size() % (times.size() * perKey) != 0) {
                    error = "weight animation of a bad size";
                    return false;
                }
                const size_t targets = values.size() / (times.size() * perKey);
                seq->m_iTargetCount = int(targets);
                seq->m_weightTimes = times;
                seq->m_weights.resize(times.size() * targets);
                for (size_t k = 0; k < times.size(); ++k)
                    for (size_t t = 0; t < targets; ++t)
                        seq->m_weights[k * targets + t] = values[(k * perKey + mid) * targets + t];
                continue;
            }
            if (ch.target_node < 0 || size_t(ch.target_node) >= m.nodes.size()) {
                error = "animation target out of range";
                return false;
            }
            // Channels for nodes outside the skin, and scale channels, are left out without an
            // error.
            const int bone = nodeToBone[size_t(ch.target_node)];
            if (bone < 0 || (ch.target_path != "translation" && ch.target_path != "rotation")) continue;
            const int comps = ch.target_path == "rotation" ? 4 : 3;
            if (!ReadAccessor(m, smp.output, comps, values, error)) return false;
            if (values.size() != times.size() * perKey * size_t(comps)) {
                error = "animation key count mismatch";
                return false;
            }
            // A bone's translation and rotation come as separate channels. They share one track,
            // where each kind keeps its own key times.
            auto it = std::find_if(seq->m_tracks.begin(), seq->m_tracks.end(),
                                   [bone](const VisBoneTrack_t& t) { return t.bone == bone; });
            if (it == seq->m_tracks.end()) {
                seq->m_tracks.emplace_back();
                it = seq->m_tracks.end() - 1;
                it->bone = bone;
            }
            for (size_t k = 0; k < times.size(); ++k) {
                // For key 2 of a cubic rotation this is entry (2 * 3 + 1) * 4 = 28. The size check
                // above keeps the four floats read from there within the values.
                const float* v = &values[(k * perKey + mid) * size_t(comps)];
                if (comps == 3) {
                    it->translations.push_back(sc.Point(v[0], v[1], v[2]));
                } else {
                    VisQuaternion_cl q = sc.Rotation(v[0], v[1], v[2], v[3]);
                    // Stored keys are of unit length, as the interpolation expects.
                    q.Normalize();
                    it->rotations.push_back(q);
                }
            }
            (comps == 3 ? it->tTimes : it->rTimes) = times;
        }
        // One weight channel is enough to class the whole sequence as a vertex animation.
        if (weights) {
            seq->m_iKind = VIS_MODELANIM_VERTEX;
            seq->m_iVertexType = Code(an.extras, "sequenceType", VIS_VERTEXANIM_MORPH);
        } else {
            seq->m_iKind = VIS_MODELANIM_SKELETAL;
        }
        set.m_sequences.push_back(std::move(seq));
    }
    return true;
}

// Everything is first gathered in local arrays, so an error in the geometry leaves the model as it
// was. The model is cleared and filled only once that part has passed.
bool VisGLTFLoader_cl::ParseModel(const uint8_t* data, size_t size, VisModel_cl& model, std::string& error) {
    tinygltf::Model m;
    if (!ParseGLB(data, size, m, error)) return false;
    SpaceConversion sc;
    sc.engineSpace = Flag(m.asset.extras, "engineSpace");
    std::vector<int> parents, nodeToBone;
    auto skel = std::make_shared<VisSkeleton_cl>();
    if (!NodeParents(m, parents, error) || !BuildSkeleton(m, sc, parents, *skel, nodeToBone, error))
        return false;

    // Surfaces: one per material, in the file's order (a default one for primitives
    // without a material).
    std::vector<std::unique_ptr<VisSurface_cl>> surfaces;
    for (const tinygltf::Material& mat : m.materials) {
        auto s = std::make_unique<VisSurface_cl>();
        const tinygltf::Value& x = mat.extras;
        s->m_name = mat.name;
        s->m_fSpecExp = float(Number(x, "specularExponent", 0.0));
        s->m_fSpecMul = float(Number(x, "specularMultiplier", 0.0));
        s->m_iTransparency = Code(x, "transparencyType", 0);
        s->m_fAlphaThreshold = float(Number(x, "alphaThreshold", 0.25));
        // The default isn't 0, so a material that says nothing about lighting counts as lit in
        // HasLitSurfaces.
        s->m_iLightingMode = Code(x, "lightingMode", 2);
        float amb[4];
        // Clamped before the cast, because converting a float outside 0..255 to a byte is
        // undefined.
        if (Numbers(x, "ambientColour", 4, amb))
            s->m_ambient = VColorRef(
                uint8_t(std::clamp(amb[0], 0.0f, 255.0f)), uint8_t(std::clamp(amb[1], 0.0f, 255.0f)),
                uint8_t(std::clamp(amb[2], 0.0f, 255.0f)), uint8_t(std::clamp(amb[3], 0.0f, 255.0f)));
        s->m_fParallaxScale = float(Number(x, "parallaxScale", 0.0));
        s->m_fParallaxBias = float(Number(x, "parallaxBias", 0.0));
        s->m_customEffect = Text(x, "customEffect");
        s->m_specularMap = Text(x, "specularMap");
        s->m_bNormalAlpha = Flag(x, "normalMapHasAlpha");
        // Only the name is kept; the texture itself is loaded when GetBaseTextureObject is first
        // called.
        s->m_baseTexture = ImageName(m, mat.pbrMetallicRoughness.baseColorTexture.index);
        s->m_normalMap = ImageName(m, mat.normalTexture.index);
        surfaces.push_back(std::move(s));
    }

    // World matrices of the nodes for meshes without a skin.
    std::vector<VisMatrix4x4_cl> world(m.nodes.size());
    std::vector<bool> done(m.nodes.size(), false);
    // Works out a node's world matrix through its parents and keeps it, so shared ancestors are
    // computed once. The returned reference stays good because the array is never resized.
    std::function<const VisMatrix4x4_cl&(size_t)> worldOf = [&](size_t i) -> const VisMatrix4x4_cl& {
        if (!done[i]) {
            const VisMatrix4x4_cl local = NodeLocalMatrix(m.nodes[i], sc);
            world[i] = parents[i] >= 0 ? worldOf(size_t(parents[i])) * local : local;
            done[i] = true;
        }
        return world[i];
    };

    // Gather triangles per surface so that each surface's triangles are one range.
    struct Tri {
        uint32_t a, b, c;
    };
    // One list for each material and a last one for triangles that have none.
    std::vector<std::vector<Tri>> triBySurface(surfaces.size() + 1);
    std::vector<VisVector_cl> pos, nrm;
    std::vector<float> uv;
    std::vector<uint16_t> bi;
    std::vector<float> bw;
    std::vector<std::vector<VisVector_cl>> morph;
    const bool skinned = !skel->m_bones.empty();
    for (size_t ni = 0; ni < m.nodes.size(); ++ni) {
        const tinygltf::Node& node = m.nodes[ni];
        if (node.mesh < 0) continue;
        if (size_t(node.mesh) >= m.meshes.size()) {
            error = "mesh index out of range";
            return false;
        }
        // A skinned mesh is placed by its bones, and glTF says to ignore the transform of its
        // node. Other meshes are moved into model space here, so no node transform is needed at
        // draw time.
        const bool useSkin = node.skin >= 0 && skinned;
        const VisMatrix4x4_cl& xf = useSkin ? VisMatrix4x4_cl() : worldOf(ni);
        const VisMatrix4x4_cl identity;
        const VisMatrix4x4_cl& nodeXf = useSkin ? identity : xf;
        const VisMatrix3x3_cl nodeRot = nodeXf.GetRotation();
        for (const tinygltf::Primitive& prim : m.meshes[size_t(node.mesh)].primitives) {
            // Only triangle lists are taken, and an unset mode counts as one. Strips, lines and
            // points are skipped without an error.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto pit = prim.attributes.find("POSITION");
            if (pit == prim.attributes.end()) continue;
            std::vector<float> p, n, t, j, w;
            if (!ReadAccessor(m, pit->second, 3, p, error)) return false;
            // base is where this primitive's vertices start in the shared arrays; its indices and
            // morph deltas are shifted by it.
            const size_t count = p.size() / 3, base = pos.size();
            // Keeps the count below 2^24, where vertex indices read as floats are still exact.
            if (base + count > 0xFFFFFFu) {
                error = "too many vertices";
                return false;
            }
            // A missing attribute is no error and leaves its array empty, which the loop below
            // fills with defaults. One that is present must have an entry for each position, as
            // the loop doesn't check again.
            auto get = [&](const char* key, int comps, std::vector<float>& out, bool integer) {
                auto it = prim.attributes.find(key);
                if (it == prim.attributes.end()) return true;
                if (!ReadAccessor(m, it->second, comps, out, error, integer)) return false;
                if (out.size() != count * size_t(comps)) {
                    error = std::string("attribute ") + key + " of a different length";
                    return false;
                }
                return true;
            };
            if (!get("NORMAL", 3, n, false) || !get("TEXCOORD_0", 2, t, false) ||
                !get("JOINTS_0", 4, j, true) || !get("WEIGHTS_0", 4, w, false))
                return false;
            for (size_t i = 0; i < count; ++i) {
                pos.push_back(nodeXf.TransformPoint(sc.Point(p[i * 3], p[i * 3 + 1], p[i * 3 + 2])));
                VisVector_cl nv = n.empty() ? VisVector_cl(0, 0, 1)
                                            : nodeRot * sc.Direction(n[i * 3], n[i * 3 + 1], n[i * 3 + 2]);
                // Brings the normal back to unit length after a node transform that may carry
                // scale.
                nv.Normalize();
                nrm.push_back(nv);
                uv.push_back(t.empty() ? 0.0f : t[i * 2]);
                uv.push_back(t.empty() ? 0.0f : t[i * 2 + 1]);
                for (int k = 0; k < 4; ++k) {
                    uint16_t jk = 0;
                    if (!j.empty() && (!bl::ToInt(j[i * 4 + size_t(k)], jk) || jk >= skel->m_bones.size())) {
                        error = "vertex bone index out of range";
                        return false;
                    }
                    bi.push_back(jk);
                    // Without weights the first bone gets the full 1, so the four still add up to
                    // 1.
                    bw.push_back(w.empty() ? (k == 0 ? 1.0f : 0.0f) : w[i * 4 + size_t(k)]);
                }
            }
            // Morph targets: position deltas; targets align across primitives by index.
            if (morph.size() < prim.targets.size()) morph.resize(prim.targets.size());
            for (size_t ti = 0; ti < morph.size(); ++ti) {
                // A target that first appears in a later primitive gets zero deltas for the
                // vertices before it, which keeps each target's array in step with the positions.
                morph[ti].resize(base, VisVector_cl(0, 0, 0));
                std::vector<float> d;
                if (ti < prim.targets.size()) {
                    auto it = prim.targets[ti].find("POSITION");
                    if (it != prim.targets[ti].end()) {
                        if (!ReadAccessor(m, it->second, 3, d, error)) return false;
                        if (d.size() != count * 3) {
                            error = "morph target of a different length";
                            return false;
                        }
                    }
                }
                for (size_t i = 0; i < count; ++i)
                    morph[ti].push_back(d.empty() ? VisVector_cl(0, 0, 0)
                                                  : nodeRot * sc.Point(d[i * 3], d[i * 3 + 1], d[i * 3 + 2]));
            }
            std::vector<float> idx;
            if (prim.indices >= 0) {
                if (!ReadAccessor(m, prim.indices, 1, idx, error, true)) return false;
            } else {
                // Without indices the vertices are used in order, three to a triangle.
                for (size_t i = 0; i < count; ++i) idx.push_back(float(i));
            }
            if (idx.size() % 3 != 0) {
                error = "index count is no multiple of 3";
                return false;
            }
            // A material index outside the file's list falls into the last slot, the same as no
            // material.
            const size_t surf = prim.material >= 0 && size_t(prim.material) < surfaces.size()
                                    ? size_t(prim.material)
                                    : surfaces.size();
            for (size_t i = 0; i < idx.size(); i += 3) {
                // Tested against this primitive's own count before base is added, so an index
                // can't reach another primitive's vertices. With base 100 and 24 vertices, 23
                // becomes 123 and 24 is refused.
                uint32_t v[3];
                for (int k = 0; k < 3; ++k)
                    if (!bl::ToInt(idx[i + size_t(k)], v[k]) || v[k] >= count) {
                        error = "vertex index out of range";
                        return false;
                    }
                triBySurface[surf].push_back(
                    {uint32_t(base + v[0]), uint32_t(base + v[1]), uint32_t(base + v[2])});
            }
        }
    }
    for (auto& mt : morph) mt.resize(pos.size(), VisVector_cl(0, 0, 0));
    // The default surface is made only if a triangle needs it. Otherwise its empty slot goes, so
    // that lists and surfaces match one to one.
    if (!triBySurface.back().empty()) {
        auto s = std::make_unique<VisSurface_cl>();
        s->m_name = "default";
        surfaces.push_back(std::move(s));
    } else {
        triBySurface.pop_back();
    }
    std::vector<uint32_t> indices;
    for (size_t s = 0; s < surfaces.size(); ++s) {
        // The lists are laid end to end: surfaces with 2 and 3 triangles start at triangles 0 and
        // 2.
        surfaces[s]->m_iFirstTri = int(indices.size() / 3);
        surfaces[s]->m_iTriCount = int(triBySurface[s].size());
        for (const Tri& t : triBySurface[s]) indices.insert(indices.end(), {t.a, t.b, t.c});
    }

    // Must come before the fields are filled, since it empties them and drops GL buffers made from
    // the old data.
    model.Clear();
    model.m_positions = std::move(pos);
    model.m_normals = std::move(nrm);
    model.m_uv = std::move(uv);
    // Bone indices and weights are kept only with a skeleton to apply them to.
    if (skinned) {
        model.m_boneIdx = std::move(bi);
        model.m_boneWeights = std::move(bw);
        model.m_skeleton = skel;
    }
    model.m_morphTargets = std::move(morph);
    model.m_indices = std::move(indices);
    model.m_surfaces = std::move(surfaces);
    for (const VisVector_cl& p : model.m_positions) model.m_bbox.Inflate(p);
    float cb[6];
    // The six numbers are two corners, taken as they stand without a change of axes or units.
    // Without them the box round the vertices serves.
    if (Numbers(m.asset.extras, "collisionBox", 6, cb))
        model.m_collisionBox =
            VisBoundingBox_cl(VisVector_cl(cb[0], cb[1], cb[2]), VisVector_cl(cb[3], cb[4], cb[5]));
    else
        model.m_collisionBox = model.m_bbox;

    auto mesh = std::make_shared<VisTraceMesh_cl>();
    // The trace mesh gets its own copies, so it doesn't depend on the model's arrays. Finish is
    // called once they are in place.
    mesh->m_vertices = model.m_positions;
    mesh->m_indices = model.m_indices;
    mesh->m_collisionBox = model.m_collisionBox;
    mesh->Finish();
    model.m_traceMesh = mesh;

    if (!m.animations.empty()) {
        auto* own = new VisAnimSequenceSet_cl(nullptr);
        own->SetFilename((std::string(model.GetFilename()) + "#embedded").c_str());
        // Reads the same bytes a second time, now for the animations. The bones come from the same
        // skin in both passes, so the track indices fit the model's skeleton.
        if (!ParseSequenceSet(data, size, *own, error)) {
            own->AddRef();
            own->Release();
            return false;
        }
        own->m_skeleton = nullptr; // the model's own skeleton applies
        // The model takes its reference here. With no skeleton of its own the set skips the
        // comparison of bones.
        model.AddSequenceSet(own);
    }
    // Counts positions, normals, 8 bytes of texture coordinates for each vertex, 4 bytes for each
    // index and the morph deltas.
    size_t bytes = model.m_positions.size() * (sizeof(VisVector_cl) * 2 + 8) + model.m_indices.size() * 4;
    for (const auto& mt : model.m_morphTargets) bytes += mt.size() * sizeof(VisVector_cl);
    model.SetMemoryUsage(bytes);
    return true;
}

// ---- VisModel_cl ----

VisModel_cl::VisModel_cl(VResourceManager* manager) : VManagedResource(manager) {}

VResourceManager& VisStaticMesh_cl::GetResourceManager() {
    // Made on the first call, so its use doesn't depend on the order in which global objects are
    // built.
    static VResourceManager manager("StaticMeshes");
    return manager;
}

void VisModel_cl::SetShaderSet(VisShaderSet_cl* set) {
    // Returning early for the same set avoids needless reference traffic.
    if (set == m_pShaderSet) return;
    if (set) set->AddRef();
    if (m_pShaderSet) m_pShaderSet->Release();
    m_pShaderSet = set;
}

VisModel_cl::~VisModel_cl() {
    SetShaderSet(nullptr);
    Clear();
}

// Empties the loaded data but keeps the file name and the shader set, so Reload can fill the same
// object and callers' pointers stay good. Sequence sets are released, not deleted, as others may
// hold them.
void VisModel_cl::Clear() {
    FreeGL();
    for (VisAnimSequenceSet_cl* s : m_sets) s->Release();
    m_sets.clear();
    m_surfaces.clear();
    m_positions.clear(), m_normals.clear(), m_uv.clear(), m_boneIdx.clear(), m_boneWeights.clear();
    m_morphTargets.clear(), m_indices.clear();
    m_skeleton.reset();
    m_traceMesh.reset();
    m_bbox.SetEmpty(), m_collisionBox.SetEmpty();
    // The expanded list is a cache of the arrays above and would show old geometry if it stayed.
    m_drawVertices.reset();
}

// The caller must keep k within the positions. Normals and texture coordinates are checked and
// otherwise stay at the vertex type's defaults.
VisRenderVertex_t VisModel_cl::DrawVertex(size_t k) const {
    VisRenderVertex_t r;
    r.pos[0] = m_positions[k].x, r.pos[1] = m_positions[k].y, r.pos[2] = m_positions[k].z;
    if (k < m_normals.size())
        r.normal[0] = m_normals[k].x, r.normal[1] = m_normals[k].y, r.normal[2] = m_normals[k].z;
    if (k * 2 + 1 < m_uv.size()) r.uv0[0] = m_uv[k * 2], r.uv0[1] = m_uv[k * 2 + 1];
    return r;
}

// Writes out one vertex for each index, so entries 3n to 3n + 2 are triangle n and a surface's
// range can be drawn without indices. The list is built once and kept until Clear.
const std::vector<VisRenderVertex_t>& VisModel_cl::GetDrawVertices() {
    if (m_drawVertices) return *m_drawVertices;
    auto v = std::make_shared<std::vector<VisRenderVertex_t>>();
    v->reserve(m_indices.size());
    for (uint32_t k : m_indices) {
        // Stops at the first index past the vertices; what came before it is kept.
        if (k >= m_positions.size()) break;
        v->push_back(DrawVertex(k));
    }
    m_drawVertices = std::move(v);
    return *m_drawVertices;
}

const VisRenderVertexBuffer*
VisModel_cl::GetDrawVertexBuffer(const std::vector<VisRenderVertex_t>* expanded) {
    // Only the model's own cached list is accepted, compared by address. Vertices posed elsewhere
    // differ from what the buffer holds, so they get null.
    if (!expanded || !m_drawVertices || expanded != m_drawVertices.get() || expanded->empty() ||
        !VisRenderer_HasGL())
        return nullptr;
    // A buffer that is no longer ready is built again below from the CPU data.
    if (m_pDrawBuffer && m_pDrawBuffer->IsReady()) return m_pDrawBuffer.get();
    auto buffer = std::make_unique<VisRenderVertexBuffer>();
    // With every index within the vertices each vertex is kept once and shaded once; the
    // indices then give the expansion's order, so its ranges draw the same triangles.
    const bool whole = std::all_of(m_indices.begin(), m_indices.end(),
                                   [n = m_positions.size()](uint32_t k) { return k < n; });
    if (whole) {
        std::vector<VisRenderVertex_t> v(m_positions.size());
        for (size_t k = 0; k < v.size(); ++k) v[k] = DrawVertex(k);
        if (!buffer->Set(v.data(), int(v.size()), m_indices.data(), int(m_indices.size()))) return nullptr;
    } else if (!buffer->Set(expanded->data(), int(expanded->size()))) {
        return nullptr;
    }
    m_pDrawBuffer = std::move(buffer);
    return m_pDrawBuffer.get();
}

int VisModel_cl::CopyModelVertices(float* dst, int maxVertices) const {
    // The destination needs room for three floats for each vertex copied. A negative maximum
    // copies nothing and returns 0.
    const int n = std::min(maxVertices, GetNumOfVertices());
    for (int i = 0; i < n; ++i) {
        dst[i * 3] = m_positions[size_t(i)].x;
        dst[i * 3 + 1] = m_positions[size_t(i)].y;
        dst[i * 3 + 2] = m_positions[size_t(i)].z;
    }
    return std::max(n, 0);
}

int VisModel_cl::CopyModelTriangleIndices(int* dst, int maxTriangles) const {
    const int n = std::min(maxTriangles, GetNumOfTriangles());
    // Three indices are written for each triangle, so the destination must hold 3 * n ints.
    for (int i = 0; i < n * 3; ++i) dst[i] = int(m_indices[size_t(i)]);
    return std::max(n, 0);
}

void VisModel_cl::GetCollisionBoundingBox(VisBoundingBox_cl& box) const {
    // Adds to the caller's box and doesn't replace it, so boxes of several models can be joined;
    // an invalid collision box adds nothing.
    if (m_collisionBox.IsValid()) box.Inflate(m_collisionBox);
}

bool VisModel_cl::HasLitSurfaces() const {
    for (const auto& s : m_surfaces)
        if (s->GetLightingMode() != 0) return true;
    return false;
}

bool VisModel_cl::AddSequenceSet(VisAnimSequenceSet_cl* set) {
    // A set is held once only, so its reference is taken once and Clear's single release matches
    // it.
    if (!set || HasSequenceSet(set)) return false;
    // A skeletal set drives bones by index: its bones must be the model's.
    if (set->GetSkeleton() && (!m_skeleton || !m_skeleton->IsCompatible(*set->GetSkeleton()))) return false;
    set->AddRef();
    m_sets.push_back(set);
    return true;
}

bool VisModel_cl::HasSequenceSet(const VisAnimSequenceSet_cl* set) const {
    return std::find(m_sets.begin(), m_sets.end(), set) != m_sets.end();
}

VisAnimSequence_cl* VisModel_cl::GetSequence(const char* name, int kind) const {
    // Sets are searched in the order they were added. The embedded one is added during parsing and
    // so comes first when names repeat.
    for (VisAnimSequenceSet_cl* s : m_sets)
        if (VisAnimSequence_cl* q = s->GetSequence(name, kind)) return q;
    return nullptr;
}

bool VisModel_cl::Reload() {
    std::vector<uint8_t> bytes;
    std::string err;
    // If the file can't be read, the present data stays untouched.
    if (!Vision::File.ReadFile(GetFilename(), bytes)) return false;
    return VisGLTFLoader_cl::ParseModel(bytes.data(), bytes.size(), *this, err);
}

// Returns false when the data has to stay. A missing model has nothing to give back.
bool VisModel_cl::Unload() {
    // Sets added by the program would be lost with the data: keep such models.
    if (m_bMissing || m_sets.size() > 1) return false;
    Clear();
    return true;
}

unsigned int VisModel_cl::GetGLVertexArray() {
    if (!VisRenderer_HasGL() || m_positions.empty()) return 0;
    // Built once and kept: there is no dirty flag, so changed arrays need a FreeGL first, as Clear
    // does.
    if (m_glVao) return m_glVao;
    // Interleaved position, normal, texture coordinate.
    std::vector<float> v;
    v.reserve(m_positions.size() * 8);
    // Reads normals and texture coordinates without a check, relying on ParseModel to make them as
    // long as the positions.
    for (size_t i = 0; i < m_positions.size(); ++i)
        v.insert(v.end(), {m_positions[i].x, m_positions[i].y, m_positions[i].z, m_normals[i].x,
                           m_normals[i].y, m_normals[i].z, m_uv[i * 2], m_uv[i * 2 + 1]});
    glGenVertexArrays(1, &m_glVao);
    glGenBuffers(1, &m_glVbo);
    glGenBuffers(1, &m_glIbo);
    glBindVertexArray(m_glVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_glVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // Bound while the vertex array object is current, which is how that object comes to remember
    // it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_glIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * 4), m_indices.data(), GL_STATIC_DRAW);
    for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(GLuint(a));
    // Eight floats make the stride of 32 bytes: the position at 0, the normal at 12 and the
    // texture coordinate at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    return m_glVao;
}

void VisModel_cl::FreeGL() {
    if (VisRenderer_HasGL()) {
        if (m_glVao) glDeleteVertexArrays(1, &m_glVao);
        if (m_glVbo) glDeleteBuffers(1, &m_glVbo);
        if (m_glIbo) glDeleteBuffers(1, &m_glIbo);
    }
    // The names are zeroed even without GL, so the next GetGLVertexArray makes new ones from the
    // CPU arrays, which stay.
    m_glVao = m_glVbo = m_glIbo = 0;
    m_pDrawBuffer.reset();
}

// ---- managers ----

VisModelManager_cl::VisModelManager_cl() : VResourceManager("Models") {}

// Gives a model for any non-empty name, even when the file is missing or damaged, so callers test
// the model and not the pointer. The failure is marked on the model, so a later call that finds it
// doesn't read the file again.
VisModel_cl* VisModelManager_cl::LoadModel(const char* name) {
    if (!name || !*name) return nullptr;
    if (VisModel_cl* m = FindModel(name)) {
        // An unloaded model is brought back on request; one marked missing isn't tried again.
        if (!m->IsLoaded() && !m->m_bMissing) m->EnsureLoaded();
        return m;
    }
    auto* model = new VisModel_cl(this);
    model->SetFilename(name);
    std::vector<uint8_t> bytes;
    std::string err;
    if (!Vision::File.ReadFile(name, bytes)) {
        Vision::Error.Warning("Model file not found: %s", name);
        model->m_bMissing = true;
    } else if (!VisGLTFLoader_cl::ParseModel(bytes.data(), bytes.size(), *model, err)) {
        Vision::Error.Warning("Model file %s is damaged: %s", name, err.c_str());
        // A parse can fail in the animations after the geometry is already in place, so the model
        // is emptied before it is marked missing.
        model->Clear();
        model->m_bMissing = true;
    }
    // Set for missing models too, and before the callback, so listeners meet a model that is
    // already marked as loaded.
    model->SetLoaded(true);
    // Whoever gives models their shaders (the render pipeline) hears of the new one.
    if (model->IsGeometryDataLoaded()) {
        VisObjectDataObject_cl data(&Vision::Callbacks.OnReassignShaders, model);
        Vision::Callbacks.OnReassignShaders.TriggerCallbacks(&data);
    }
    return model;
}

void VisModelManager_cl::ReleaseGLResources() {
    // Only GL objects go. Geometry stays in memory, and the buffers are made again when next asked
    // for.
    for (int i = 0; i < GetResourceCount(); ++i) static_cast<VisModel_cl*>(GetResource(i))->FreeGL();
}

VisAnimSequenceSetManager_cl::VisAnimSequenceSetManager_cl() : VResourceManager("SequenceSets") {}

// Unlike LoadModel this returns null on failure. A file that can't be read leaves no set behind,
// so the next call with that name tries again.
VisAnimSequenceSet_cl* VisAnimSequenceSetManager_cl::LoadAnimSequenceSet(const char* name) {
    if (!name || !*name) return nullptr;
    if (auto* s = static_cast<VisAnimSequenceSet_cl*>(FindResource(name))) return s;
    std::vector<uint8_t> bytes;
    std::string err;
    if (!Vision::File.ReadFile(name, bytes)) {
        Vision::Error.Warning("Animation file not found: %s", name);
        return nullptr;
    }
    auto* set = new VisAnimSequenceSet_cl(this);
    set->SetFilename(name);
    if (!VisGLTFLoader_cl::ParseSequenceSet(bytes.data(), bytes.size(), *set, err)) {
        Vision::Error.Warning("Animation file %s is damaged: %s", name, err.c_str());
        // No one else has the pointer yet, so the set can be deleted directly.
        delete set;
        return nullptr;
    }
    set->SetLoaded(true);
    return set;
}
