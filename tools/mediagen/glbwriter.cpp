/*
 * Turns a model description into the bytes of one glTF binary. The description is checked as a
 * whole first, so the building code can index bones, surfaces and vertices without testing them
 * again. A builder then gathers materials, skeleton, mesh and animations in one glTF model, whose
 * number arrays share a single binary buffer and are referred to by accessor index. The skeleton's
 * nodes must be added before the mesh node, because skin joints and animation targets use bone
 * indices directly as node indices. Serialising comes last.
 */
#include "tools/mediagen/glbwriter.h"

#include "platform/engine/vgltf.h"

#include <algorithm>
#include <sstream>

namespace mediagen {
namespace {

using tinygltf::Value;

// Holds the glTF model under construction. Each array handed in is appended to buffer 0, described
// by a view and an accessor of its own, and known afterwards by the accessor index returned.
class Builder {
public:
    Builder() {
        m.asset.version = "2.0";
        m.asset.generator = "q4 media generator";
        Value::Object x;
        // glTF itself prescribes y up and metres, so the file carries a flag that its coordinates
        // are in engine space instead.
        x["engineSpace"] = Value(true);
        m.asset.extras = Value(x);
        // View appends to buffer 0 without testing for it, so it has to exist from the start.
        m.buffers.emplace_back();
    }

    // The element count follows from the type: 12 floats are 4 elements as VEC3 but 3 as VEC4. A
    // target of 0 is for data that is neither vertices nor indices, such as animation keys.
    int Floats(const std::vector<float>& v, int type, int target = 0) {
        const int comps = type == TINYGLTF_TYPE_SCALAR ? 1
                          : type == TINYGLTF_TYPE_VEC2 ? 2
                          : type == TINYGLTF_TYPE_VEC3 ? 3
                                                       : 4;
        const int a = Accessor(View(v.data(), v.size() * 4, target), TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                               v.size() / size_t(comps));
        // Positions and key times carry their bounds.
        if (type == TINYGLTF_TYPE_VEC3 || type == TINYGLTF_TYPE_SCALAR) {
            tinygltf::Accessor& acc = m.accessors[size_t(a)];
            // The bounds start inverted so that the first value replaces both. The remainder picks
            // the component: in a VEC3 array value 4 is the y of the second element, as 4 % 3 is
            // 1.
            acc.minValues.assign(size_t(comps), 1e30);
            acc.maxValues.assign(size_t(comps), -1e30);
            for (size_t i = 0; i < v.size(); ++i) {
                double& lo = acc.minValues[i % size_t(comps)];
                double& hi = acc.maxValues[i % size_t(comps)];
                lo = std::min(lo, double(v[i])), hi = std::max(hi, double(v[i]));
            }
        }
        return a;
    }
    int Joints(const std::vector<uint16_t>& v) {
        return Accessor(View(v.data(), v.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, v.size() / 4);
    }
    int Indices(const std::vector<uint32_t>& v) {
        return Accessor(View(v.data(), v.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, v.size());
    }

    // Call this last: an empty buffer is dropped here, and View would then have no buffer 0 to
    // append to.
    std::vector<uint8_t> Write() {
        if (m.buffers[0].data.empty()) m.buffers.clear(); // glTF allows no empty buffer
        tinygltf::TinyGLTF w;
        w.SetFsCallbacks(VisGLTFNoFileAccess());
        std::ostringstream s;
        // The two flags turn indented JSON off and the binary container on.
        w.WriteGltfSceneToStream(&m, s, false, true);
        const std::string bytes = s.str();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    tinygltf::Model m;

private:
    // The count is in elements, not bytes or single numbers. The accessor's own byte offset stays
    // 0, so it begins exactly where its view does.
    int Accessor(int view, int componentType, int type, size_t count) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }
    // Pads before taking the offset, since glTF wants data aligned to its component size and 4
    // suits floats, 32-bit indices and 16-bit joints alike. A buffer of 6 bytes would grow to 8
    // and the view start there; the padding belongs to no view's length.
    int View(const void* data, size_t bytes, int target) {
        std::vector<unsigned char>& b = m.buffers[0].data;
        while (b.size() % 4) b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = b.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + bytes);
        m.bufferViews.push_back(v);
        return int(m.bufferViews.size()) - 1;
    }
};

// Stops at the first part, bone or track that fails and leaves the reason in the error text. That
// text must be empty on entry, because a non-empty one is what counts as failure.
bool Check(const GlbModel& model, std::string& error) {
    for (size_t i = 0; i < model.parts.size(); ++i) {
        const GlbPart& p = model.parts[i];
        const size_t n = p.positions.size() / 3;
        const std::string where = "part " + std::to_string(i) + ": ";
        // The positions set the vertex count: 9 floats make 3 vertices, which need 9 normal values
        // and 6 texture coordinates. Surface -1 means no material. In a model without bones any
        // joint index at all is refused.
        if (p.positions.size() % 3 || p.normals.size() != n * 3 || p.uvs.size() != n * 2)
            error = where + "positions, normals and texture coordinates disagree";
        else if (p.surface < -1 || p.surface >= int(model.surfaces.size()))
            error = where + "no such surface";
        else if (p.indices.size() % 3 ||
                 std::any_of(p.indices.begin(), p.indices.end(), [&](uint32_t x) { return x >= n; }))
            error = where + "bad triangle indices";
        else if (!model.bones.empty() && (p.joints.size() != n * 4 || p.weights.size() != n * 4))
            error = where + "a skinned part needs 4 bones and weights a vertex";
        else if (std::any_of(p.joints.begin(), p.joints.end(),
                             [&](uint16_t j) { return j >= model.bones.size(); }))
            error = where + "no such bone";
        if (!error.empty()) return false;
    }
    for (size_t i = 0; i < model.bones.size(); ++i) {
        const GlbBone& b = model.bones[i];
        // Bone 2 may have parent -1, 0 or 1. This rules out cycles and lets WriteGlb attach a
        // child to a parent node that already exists.
        if (b.parent >= int(i) || b.parent < -1) error = "bone " + b.name + ": its parent must come first";
        for (size_t k = 0; k < i; ++k)
            if (model.bones[k].name == b.name) error = "bone name used twice: " + b.name;
        if (!error.empty()) return false;
    }
    for (const GlbAnimation& a : model.animations)
        for (const GlbTrack& t : a.tracks) {
            // Three key times need 12 rotation values or 9 translation values, or both; an empty
            // list means that the bone has no such keys. Without bones every track fails, so an
            // animation set has to bring its skeleton.
            const size_t keys = t.times.size();
            if (t.bone < 0 || t.bone >= int(model.bones.size()))
                error = a.name + ": no such bone";
            else if (keys == 0 || (!t.rotations.empty() && t.rotations.size() != keys * 4) ||
                     (!t.translations.empty() && t.translations.size() != keys * 3))
                error = a.name + ": key counts disagree";
            else if (!std::is_sorted(t.times.begin(), t.times.end()))
                error = a.name + ": key times out of order";
            if (!error.empty()) return false;
        }
    return true;
}

} // namespace

std::vector<uint8_t> WriteGlb(const GlbModel& model, std::string& error) {
    error.clear();
    if (!Check(model, error)) return {};
    Builder b;
    for (const GlbSurface& s : model.surfaces) {
        tinygltf::Material mat;
        mat.name = s.name;
        // Only textured surfaces add an image and a texture, so texture indices can lag behind
        // material indices: if surface 0 has no texture, surface 1 uses texture 0.
        if (!s.texture.empty()) {
            tinygltf::Image img;
            // Only the name is stored; no pixels go into the file.
            img.uri = s.texture;
            b.m.images.push_back(img);
            tinygltf::Texture tex;
            tex.source = int(b.m.images.size()) - 1;
            b.m.textures.push_back(tex);
            mat.pbrMetallicRoughness.baseColorTexture.index = int(b.m.textures.size()) - 1;
        }
        // glTF's core material has no fields for these engine settings, so they travel as extras.
        Value::Object x;
        x["specularExponent"] = Value(double(s.specularExponent));
        x["specularMultiplier"] = Value(double(s.specularMultiplier));
        x["transparencyType"] = Value(s.transparencyType);
        x["lightingMode"] = Value(s.lightingMode);
        mat.extras = Value(x);
        // One material per surface, in the same order, which lets a part's surface number serve as
        // its material index.
        b.m.materials.push_back(mat);
    }
    tinygltf::Scene scene;
    // The skeleton's nodes first, in bone order.
    if (!model.bones.empty()) {
        tinygltf::Skin skin;
        for (size_t i = 0; i < model.bones.size(); ++i) {
            const GlbBone& bone = model.bones[i];
            tinygltf::Node n;
            n.name = bone.name;
            n.translation.assign(bone.translation, bone.translation + 3);
            n.rotation.assign(bone.rotation, bone.rotation + 4);
            b.m.nodes.push_back(n);
            // Root bones hang directly from the scene, the others only from their parent; a glTF
            // node may not be listed in both places.
            if (bone.parent >= 0)
                b.m.nodes[size_t(bone.parent)].children.push_back(int(i));
            else
                scene.nodes.push_back(int(i));
            // Joint i is node i, so the bone numbers in the vertex data need no remapping.
            skin.joints.push_back(int(i));
        }
        b.m.skins.push_back(skin);
    }
    if (!model.parts.empty()) {
        // All parts become primitives of one mesh, so a single node and skin serve the whole
        // model.
        tinygltf::Mesh mesh;
        for (const GlbPart& part : model.parts) {
            tinygltf::Primitive p;
            p.mode = TINYGLTF_MODE_TRIANGLES;
            p.material = part.surface;
            p.attributes["POSITION"] =
                b.Floats(part.positions, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
            p.attributes["NORMAL"] = b.Floats(part.normals, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
            p.attributes["TEXCOORD_0"] = b.Floats(part.uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
            // Joints and weights are written only with a skeleton to refer to; weights given
            // without bones are left out.
            if (!model.bones.empty()) {
                p.attributes["JOINTS_0"] = b.Joints(part.joints);
                p.attributes["WEIGHTS_0"] =
                    b.Floats(part.weights, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
            }
            p.indices = b.Indices(part.indices);
            mesh.primitives.push_back(p);
        }
        b.m.meshes.push_back(mesh);
        // Added after the bones, so with 20 bones this is node 20 and their numbering stays
        // undisturbed.
        tinygltf::Node n;
        n.name = "mesh";
        n.mesh = 0;
        if (!model.bones.empty()) n.skin = 0;
        b.m.nodes.push_back(n);
        scene.nodes.push_back(int(b.m.nodes.size()) - 1);
    }
    for (const GlbAnimation& a : model.animations) {
        tinygltf::Animation an;
        an.name = a.name;
        for (const GlbTrack& t : a.tracks) {
            // The key times are stored once and shared by the track's rotation and translation
            // samplers.
            const int input = b.Floats(t.times, TINYGLTF_TYPE_SCALAR);
            // Adds a sampler and the channel that plays it. Sampler indices count within this
            // animation only, while the accessors they name belong to the whole model.
            auto channel = [&](const std::vector<float>& values, int type, const char* path) {
                tinygltf::AnimationSampler smp;
                smp.input = input;
                smp.output = b.Floats(values, type);
                smp.interpolation = "LINEAR";
                an.samplers.push_back(smp);
                tinygltf::AnimationChannel ch;
                ch.sampler = int(an.samplers.size()) - 1;
                ch.target_node = t.bone;
                ch.target_path = path;
                an.channels.push_back(ch);
            };
            if (!t.rotations.empty()) channel(t.rotations, TINYGLTF_TYPE_VEC4, "rotation");
            if (!t.translations.empty()) channel(t.translations, TINYGLTF_TYPE_VEC3, "translation");
        }
        b.m.animations.push_back(an);
    }
    if (model.hasCollisionBox) {
        // Starts from the extras set by the constructor, so that the engine space flag is kept
        // beside the box.
        Value::Object x = b.m.asset.extras.Get<Value::Object>();
        Value::Array box;
        for (float f : model.collisionBox) box.push_back(Value(double(f)));
        x["collisionBox"] = Value(box);
        b.m.asset.extras = Value(x);
    }
    // glTF allows no empty node list, so a model with neither bones nor parts gets no scene.
    if (!scene.nodes.empty()) {
        b.m.scenes.push_back(scene);
        b.m.defaultScene = 0;
    }
    return b.Write();
}

} // namespace mediagen
