/*
 * Builds a few simple assets in memory (a box, an empty model, a door, a jointed figure, an
 * animation set and a texture) and can write them to a folder. Each model function fills a
 * Builder, which packs the arrays into a single glTF buffer and hands out indices; materials,
 * nodes and animations refer to one another by those indices, so a thing must be added before it
 * is referred to. Builder::Write comes last and returns the GLB bytes. The texture is put together
 * by hand as a DDS file, and WriteAll runs the makers and stores their results.
 */
#include "platform/engine/vstockmedia.h"

#include "platform/engine/vgltf.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"

#include <squish.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

using tinygltf::Value;

// Builds a GLB in engine space from arrays.
class Builder {
public:
    // Creates the one buffer and one scene that View and the model makers address as index 0.
    Builder() {
        m.asset.version = "2.0";
        m.asset.generator = "q4 stock media";
        Value::Object x;
        x["engineSpace"] = Value(true);
        m.asset.extras = Value(x);
        m.buffers.emplace_back();
        m.scenes.emplace_back();
        m.defaultScene = 0;
    }

    // Copies the whole extras object, sets the key and stores it back, so engineSpace and keys set
    // earlier survive. Setting a key twice keeps the later value.
    void SetAssetExtra(const char* key, Value v) {
        Value::Object x = m.asset.extras.Get<Value::Object>();
        x[key] = std::move(v);
        m.asset.extras = Value(x);
    }

    // Appends the floats and returns the index of their accessor. The length must be a multiple of
    // the component count of the type, as the division for the count drops a remainder. Target 0
    // is for data that is neither vertex attribute nor index, such as key times.
    int Floats(const std::vector<float>& v, int type, int target = 0) {
        const int view = View(v.data(), v.size() * 4, target);
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        const int comps = type == TINYGLTF_TYPE_SCALAR ? 1
                          : type == TINYGLTF_TYPE_VEC2 ? 2
                          : type == TINYGLTF_TYPE_VEC3 ? 3
                                                       : 4;
        a.count = v.size() / size_t(comps);
        // glTF demands bounds for positions and for animation key times, which are VEC3 and SCALAR
        // here; VEC2 and VEC4 data goes without.
        if (type == TINYGLTF_TYPE_VEC3 || type == TINYGLTF_TYPE_SCALAR) {
            a.minValues.assign(size_t(comps), 1e30);
            a.maxValues.assign(size_t(comps), -1e30);
            for (size_t i = 0; i < v.size(); ++i) {
                // The remainder picks the component: in VEC3 data value 7 has 7 % 3 = 1, so it
                // widens the y range.
                a.minValues[i % size_t(comps)] = std::min(a.minValues[i % size_t(comps)], double(v[i]));
                a.maxValues[i % size_t(comps)] = std::max(a.maxValues[i % size_t(comps)], double(v[i]));
            }
        }
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }

    // Takes four bone numbers per vertex, hence the count of size / 4. They index the joint list
    // of the skin, not the node list.
    int Joints(const std::vector<uint16_t>& v) {
        const int view = View(v.data(), v.size() * 2, TINYGLTF_TARGET_ARRAY_BUFFER);
        return Accessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, v.size() / 4);
    }

    int Indices(const std::vector<uint32_t>& v) {
        const int view = View(v.data(), v.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        return Accessor(view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, v.size());
    }

    // An accessor over a whole view; its index.
    int Accessor(int view, int componentType, int type, size_t count) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = componentType;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return int(m.accessors.size()) - 1;
    }

    // Leaves out a zero translation, which is glTF's default anyway. The node belongs to no parent
    // or scene until the caller adds the returned index to one.
    int Node(const std::string& name, float x, float y, float z) {
        tinygltf::Node n;
        n.name = name;
        if (x != 0.0f || y != 0.0f || z != 0.0f) n.translation = {x, y, z};
        m.nodes.push_back(n);
        return int(m.nodes.size()) - 1;
    }

    // Call this last and once: it may remove the buffer and the scene that the other methods
    // address as index 0.
    std::vector<uint8_t> Write() {
        // glTF allows no empty buffer.
        if (m.buffers[0].data.empty()) m.buffers.clear();
        // A scene without nodes is dropped too, and the default scene must then stop pointing at
        // index 0.
        if (m.scenes[0].nodes.empty()) m.scenes.clear(), m.defaultScene = -1;
        tinygltf::TinyGLTF w;
        w.SetFsCallbacks(VisGLTFNoFileAccess());
        std::ostringstream s;
        // The two flags ask for no pretty printing and for the binary GLB form.
        w.WriteGltfSceneToStream(&m, s, false, true);
        const std::string bytes = s.str();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Open to the helpers below, which append materials, nodes, skins and animations directly.
    tinygltf::Model m;

private:
    // Copies the bytes to the end of the shared buffer and returns the index of a view over them.
    // Padding to a multiple of 4 keeps floats and 32-bit indices aligned as glTF requires: a
    // buffer of 10 bytes grows to 12 first.
    int View(const void* data, size_t bytes, int target) {
        std::vector<unsigned char>& b = m.buffers[0].data;
        while (b.size() % 4) b.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        // Read after the padding and before the insert, so the offset is where the new data
        // starts.
        v.byteOffset = b.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + bytes);
        m.bufferViews.push_back(v);
        return int(m.bufferViews.size()) - 1;
    }
};

// Vertex streams that run in parallel: per vertex 3 floats in pos and nrm and 2 in uv. With
// skinning, joints and weights hold 4 each and must cover each vertex, so do not mix boxes with
// and without a bone in one mesh.
struct Mesh {
    std::vector<float> pos, nrm, uv;
    std::vector<uint16_t> joints;
    std::vector<float> weights;
    std::vector<uint32_t> idx;

    // An axis-aligned box with a normal per face and each face's texture 0..1.
    void Box(float x0, float y0, float z0, float x1, float y1, float z1, int bone = -1) {
        // Row 0 is the low corner and row 1 the high one. Each low value must lie below its high
        // value, or the box turns inside out.
        const float c[2][3] = {{x0, y0, z0}, {x1, y1, z1}};
        // Faces: axis, side; corners walk counter-clockwise seen from outside.
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                // Taking the next two axes in cyclic order makes u cross v point along +axis: for
                // axis 0 they are y and z. The corner order below is therefore counter-clockwise
                // seen from the high side.
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                // Index of this face's first vertex, which lets several boxes share one mesh. A
                // box adds 24 vertices and 36 indices.
                const uint32_t base = uint32_t(pos.size() / 3);
                const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k) {
                    float p[3];
                    p[axis] = c[side][axis];
                    p[u] = c[order[k][0]][u];
                    p[v] = c[order[k][1]][v];
                    pos.insert(pos.end(), {p[0], p[1], p[2]});
                    float n[3] = {0, 0, 0};
                    n[axis] = side ? 1.0f : -1.0f;
                    nrm.insert(nrm.end(), {n[0], n[1], n[2]});
                    // The second coordinate is flipped because v = 0 is the top row of a glTF
                    // texture, so the high v edge of the face gets 0.
                    uv.insert(uv.end(), {float(order[k][0]), float(1 - order[k][1])});
                    if (bone >= 0) {
                        // One bone with weight 1 moves the whole box rigidly; the other three
                        // slots are unused.
                        joints.insert(joints.end(), {uint16_t(bone), 0, 0, 0});
                        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
                    }
                }
                // The low side is seen from the opposite direction, so its triangles swap their
                // last two corners to face outwards.
                if (side)
                    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
    }
};

// Stores numbers as reals, so an integer argument gives the same kind of Value as a fractional
// one.
Value Num(double d) {
    return Value(d);
}

// Appends a material and returns its index. The image holds only the texture's file name, not its
// pixels; a null texture gives a material without image or texture entries. The surface settings
// travel in the extras.
int AddMaterial(Builder& b, const char* name, const char* texture, Value::Object extras) {
    tinygltf::Material mat;
    mat.name = name;
    if (texture) {
        tinygltf::Image img;
        img.uri = texture;
        b.m.images.push_back(img);
        tinygltf::Texture tex;
        tex.source = int(b.m.images.size()) - 1;
        b.m.textures.push_back(tex);
        mat.pbrMetallicRoughness.baseColorTexture.index = int(b.m.textures.size()) - 1;
    }
    mat.extras = Value(extras);
    b.m.materials.push_back(mat);
    return int(b.m.materials.size()) - 1;
}

// Uploads the streams of the mesh and ties them to the material index. Skinning attributes appear
// only when the boxes were given a bone.
tinygltf::Primitive Primitive(Builder& b, const Mesh& mesh, int material) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.material = material;
    p.attributes["POSITION"] = b.Floats(mesh.pos, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["NORMAL"] = b.Floats(mesh.nrm, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["TEXCOORD_0"] = b.Floats(mesh.uv, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (!mesh.joints.empty()) {
        p.attributes["JOINTS_0"] = b.Joints(mesh.joints);
        p.attributes["WEIGHTS_0"] = b.Floats(mesh.weights, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
    }
    p.indices = b.Indices(mesh.idx);
    return p;
}

// Rotation of angleDeg about a unit axis as x, y, z, w.
void Quat(float ax, float ay, float az, float angleDeg, float* q) {
    // Dividing by 360 instead of 180 gives the half angle a quaternion needs: 30 degrees about y
    // becomes (0, 0.259, 0, 0.966).
    const float h = angleDeg * 3.14159265f / 360.0f;
    q[0] = ax * std::sin(h), q[1] = ay * std::sin(h), q[2] = az * std::sin(h), q[3] = std::cos(h);
}

// Figure skeleton: bone nodes with the rest pose (no rotation); returns the node index
// of each bone. Bone positions are relative to the parent.
struct BoneDef {
    const char* name;
    // Index into the same table, -1 for the root.
    int parent;
    float x, y, z; // relative to the parent
    float box[6];  // geometry around the bone, relative to the bone
};

// A parent must stand before its children, since the loops below look up the parent's result. The
// animations address bones by row number, and the renaming hits the last row, so reordering rows
// changes both. Heights add up along the chain: a thigh sits at 45 - 10 = 35 and its box reaches
// 35 down, to the ground at 0.
const BoneDef kBones[VisStockMedia::kFigureBoneCount] = {
    {"pelvis", -1, 0, 0, 45, {-8, -14, -10, 8, 14, 5}}, {"spine", 0, 0, 0, 5, {-7, -13, 0, 7, 13, 28}},
    {"head", 1, 0, 0, 30, {-7, -7, 0, 7, 7, 15}},       {"upperarm_l", 1, 0, 16, 26, {-3, 0, -18, 3, 6, 0}},
    {"hand_l", 3, 0, 3, -20, {-3, -3, -8, 3, 3, 0}},    {"upperarm_r", 1, 0, -16, 26, {-3, -6, -18, 3, 0, 0}},
    {"hand_r", 5, 0, -3, -20, {-3, -3, -8, 3, 3, 0}},   {"thigh_l", 0, 0, 7, -10, {-5, -5, -35, 5, 5, 0}},
    {"thigh_r", 0, 0, -7, -10, {-5, -5, -35, 5, 5, 0}},
};

// Adds the bone nodes and the skin, and reports the root through rootNode; putting the root into a
// scene is left to the caller. With renameLast the last bone is called "leg_r", while its place
// and parent stay the same.
void AddSkeleton(Builder& b, bool renameLast, int& rootNode) {
    std::vector<int> nodes;
    tinygltf::Skin skin;
    for (int i = 0; i < VisStockMedia::kFigureBoneCount; ++i) {
        const BoneDef& d = kBones[i];
        const std::string name = renameLast && i == VisStockMedia::kFigureBoneCount - 1 ? "leg_r" : d.name;
        const int n = b.Node(name, d.x, d.y, d.z);
        if (d.parent >= 0) b.m.nodes[size_t(nodes[size_t(d.parent)])].children.push_back(n);
        nodes.push_back(n);
        // Joints follow the table order, so a row number of kBones serves directly as a vertex's
        // joint number and as Swing::bone.
        skin.joints.push_back(n);
    }
    b.m.skins.push_back(skin);
    rootNode = nodes[0];
}

// A rotation animation of some bones: per bone, an axis and angles at the key times.
struct Swing {
    // Position in the joint list of skin 0.
    int bone;
    float ax, ay, az;
    // In degrees, one for each key time of the animation.
    std::vector<float> angles;
};

// Needs AddSkeleton to have run, because the channels find their nodes through skin 0. The key
// times are stored once and shared by the samplers, while each swing gets its own quaternions.
void AddRotationAnimation(Builder& b, const char* name, const std::vector<float>& times,
                          const std::vector<Swing>& swings) {
    tinygltf::Animation an;
    an.name = name;
    const int input = b.Floats(times, TINYGLTF_TYPE_SCALAR);
    for (const Swing& s : swings) {
        std::vector<float> q;
        for (float a : s.angles) {
            float r[4];
            Quat(s.ax, s.ay, s.az, a, r);
            q.insert(q.end(), r, r + 4);
        }
        tinygltf::AnimationSampler smp;
        smp.input = input;
        smp.output = b.Floats(q, TINYGLTF_TYPE_VEC4);
        smp.interpolation = "LINEAR";
        an.samplers.push_back(smp);
        tinygltf::AnimationChannel ch;
        ch.sampler = int(an.samplers.size()) - 1;
        ch.target_node = b.m.skins[0].joints[size_t(s.bone)];
        ch.target_path = "rotation";
        an.channels.push_back(ch);
    }
    b.m.animations.push_back(an);
}

// Rows 7 and 8 are the thighs, 3 and 5 the upper arms. Each arm swings against the leg on its own
// side: at 0.25 s the left thigh is at 30 degrees and the left arm at -20. Walk and idle start and
// end at 0, so they repeat without a jump.
void AddFigureAnimations(Builder& b, bool withWave) {
    // Walk: legs and arms swing about the left axis (y), one second, looped by the player.
    AddRotationAnimation(b, "walk", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f},
                         {{7, 0, 1, 0, {0, 30, 0, -30, 0}},
                          {8, 0, 1, 0, {0, -30, 0, 30, 0}},
                          {3, 0, 1, 0, {0, -20, 0, 20, 0}},
                          {5, 0, 1, 0, {0, 20, 0, -20, 0}}});
    // Idle: the spine sways about the forward axis, two seconds.
    AddRotationAnimation(b, "idle", {0.0f, 1.0f, 2.0f}, {{1, 1, 0, 0, {0, 4, 0}}});
    // This one ends with the arm raised instead of returning to rest.
    if (withWave)
        // Wave: the right arm goes up sideways (about x) in half a second.
        AddRotationAnimation(b, "wave", {0.0f, 0.5f}, {{5, 1, 0, 0, {0, -150}}});
}

Value::Object SurfaceExtras(double specExp, double specMul, int transparency, int lighting) {
    Value::Object x;
    x["specularExponent"] = Num(specExp);
    x["specularMultiplier"] = Num(specMul);
    x["transparencyType"] = Num(transparency);
    x["alphaThreshold"] = Num(0.5);
    x["lightingMode"] = Num(lighting);
    return x;
}

// Writes the bytes to the path, replacing an existing file, and returns false when opening,
// writing or closing fails. The search for slashes starts at 1 so that a leading slash is not
// taken for a folder with an empty name; "a/b/c.dds" makes "a" and then "a/b". A folder that could
// not be made shows up as a failed open.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    // Make the folders on the way.
    for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1)) {
        const std::string dir = path.substr(0, p);
        if (!os::IsFolder(dir)) os::CreateFolder(dir);
    }
    // A folder found in another letter case above is the one to write into.
    std::string real;
    if (!os::ResolvePathForCreate(path, real)) real = path;
    std::FILE* f = std::fopen(real.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The file is closed even after a short write, and the result of closing counts because
    // buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

namespace VisStockMedia {

// A cube of side 100 that stands on z = 0 and is centred in x and y.
std::vector<uint8_t> MakeBoxModel() {
    Builder b;
    Mesh mesh;
    mesh.Box(-50, -50, 0, 50, 50, 100);
    Value::Object x = SurfaceExtras(16, 0.5, 0, 2);
    x["ambientColour"] = Value(Value::Array{Num(32), Num(32), Num(32), Num(255)});
    // The texture is named by the same constant under which WriteAll stores it.
    const int mat = AddMaterial(b, "box", kBoxTexture, x);
    tinygltf::Mesh gm;
    gm.name = "box";
    gm.primitives.push_back(Primitive(b, mesh, mat));
    b.m.meshes.push_back(gm);
    const int node = b.Node("box", 0, 0, 0);
    b.m.nodes[size_t(node)].mesh = 0;
    b.m.scenes[0].nodes.push_back(node);
    // The collision box is a little larger than the geometry (a crate's handles).
    b.SetAssetExtra("collisionBox",
                    Value(Value::Array{Num(-55), Num(-55), Num(0), Num(55), Num(55), Num(105)}));
    return b.Write();
}

// With nothing added, Write drops both buffer and scene, leaving only the asset block with its
// engineSpace mark.
std::vector<uint8_t> MakeEmptyModel() {
    Builder b;
    return b.Write();
}

// A leaf 10 thick, 100 wide and 200 high, opened by a morph target rather than by bones; its three
// animations drive the single morph weight.
std::vector<uint8_t> MakeDoorModel() {
    Builder b;
    Mesh mesh;
    mesh.Box(-5, -50, 0, 5, 50, 200);
    // Morph target "open": the leaf turned 90 degrees about the hinge at y = -50.
    std::vector<float> delta(mesh.pos.size());
    for (size_t i = 0; i < mesh.pos.size(); i += 3) {
        const float x = mesh.pos[i], y = mesh.pos[i + 1];
        // Turn (x, y + 50) by +90 about z: (-(y + 50), x), then back by the hinge.
        const float nx = -(y + 50.0f), ny = x - 50.0f;
        // A morph target stores offsets from the base position. Corner (5, 50) turns to (-100,
        // -45), so its offset is (-105, -95). Between the two poses corners move in straight
        // lines, not arcs: at weight 0.5 this one is at (-47.5, 2.5).
        delta[i] = nx - x, delta[i + 1] = ny - y, delta[i + 2] = 0;
    }
    const int mat = AddMaterial(b, "door", nullptr, SurfaceExtras(8, 0.2, 0, 1));
    tinygltf::Primitive p = Primitive(b, mesh, mat);
    // The offsets must match the base positions in number and order, which holds as both come from
    // mesh.pos.
    p.targets.push_back({{"POSITION", b.Floats(delta, TINYGLTF_TYPE_VEC3)}});
    tinygltf::Mesh gm;
    gm.name = "door";
    gm.primitives.push_back(p);
    // One weight per target; 0 leaves the door closed at rest.
    gm.weights = {0.0};
    b.m.meshes.push_back(gm);
    const int node = b.Node("door", 0, 0, 0);
    b.m.nodes[size_t(node)].mesh = 0;
    b.m.scenes[0].nodes.push_back(node);
    struct W {
        const char* name;
        std::vector<float> t, w;
    };
    // Weights run from 0 to 1 to open and back to close, over 1.5 seconds; "closed" holds 0 at
    // both keys. With a single target, each key time has exactly one weight.
    for (const W& a : {W{"open", {0.0f, 1.5f}, {0.0f, 1.0f}}, W{"close", {0.0f, 1.5f}, {1.0f, 0.0f}},
                       W{"closed", {0.0f, 0.1f}, {0.0f, 0.0f}}}) {
        tinygltf::Animation an;
        an.name = a.name;
        tinygltf::AnimationSampler smp;
        smp.input = b.Floats(a.t, TINYGLTF_TYPE_SCALAR);
        smp.output = b.Floats(a.w, TINYGLTF_TYPE_SCALAR);
        smp.interpolation = "LINEAR";
        an.samplers.push_back(smp);
        tinygltf::AnimationChannel ch;
        ch.sampler = 0;
        ch.target_node = node;
        ch.target_path = "weights";
        an.channels.push_back(ch);
        Value::Object x;
        x["sequenceType"] = Num(0);
        an.extras = Value(x);
        b.m.animations.push_back(an);
    }
    return b.Write();
}

// Builds the skinned figure with its walk and idle animations; the wave exists only in the
// separate animation set.
std::vector<uint8_t> MakeFigureModel() {
    Builder b;
    int root = 0;
    AddSkeleton(b, false, root);
    // Geometry in object space: each bone's box moved to the bone's rest position.
    Mesh mesh;
    float world[VisStockMedia::kFigureBoneCount][3];
    for (int i = 0; i < VisStockMedia::kFigureBoneCount; ++i) {
        const BoneDef& d = kBones[i];
        world[i][0] = d.x, world[i][1] = d.y, world[i][2] = d.z;
        // The parent's sum is already complete because parents come first, and plain addition is
        // enough as no bone is rotated at rest. The left hand ends at y = 16 + 3 = 19 and z = 45 +
        // 5 + 26 - 20 = 56.
        if (d.parent >= 0)
            for (int k = 0; k < 3; ++k) world[i][k] += world[d.parent][k];
        mesh.Box(world[i][0] + d.box[0], world[i][1] + d.box[1], world[i][2] + d.box[2],
                 world[i][0] + d.box[3], world[i][1] + d.box[4], world[i][2] + d.box[5], i);
    }
    const int mat = AddMaterial(b, "body", nullptr, SurfaceExtras(4, 0.1, 0, 2));
    tinygltf::Mesh gm;
    gm.name = "figure";
    gm.primitives.push_back(Primitive(b, mesh, mat));
    b.m.meshes.push_back(gm);
    const int node = b.Node("figure", 0, 0, 0);
    b.m.nodes[size_t(node)].mesh = 0;
    b.m.nodes[size_t(node)].skin = 0;
    // The skeleton's root and the mesh node stand side by side in the scene; the skin links them.
    b.m.scenes[0].nodes = {root, node};
    AddFigureAnimations(b, false);
    return b.Write();
}

// The same skeleton and animations without a mesh, plus the wave. With renameBone the last bone no
// longer has the name it has in the figure model.
std::vector<uint8_t> MakeFigureAnimSet(bool renameBone) {
    Builder b;
    int root = 0;
    AddSkeleton(b, renameBone, root);
    b.m.scenes[0].nodes = {root};
    AddFigureAnimations(b, true);
    return b.Write();
}

std::vector<uint8_t> MakeBoxTexture() {
    // 8 x 8 RGBA: left half red, right half green, compressed to DXT1.
    uint8_t rgba[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &rgba[(y * 8 + x) * 4];
            // The colours meet at x = 4, a border between 4 x 4 blocks, so each DXT1 block holds a
            // single colour.
            p[0] = x < 4 ? 255 : 0, p[1] = x < 4 ? 0 : 255, p[2] = 0, p[3] = 255;
        }
    // Four blocks of 8 bytes, 32 in total.
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(8, 8, squish::kDxt1)));
    VisCompressDXT(rgba, 8, 8, blocks.data(), squish::kDxt1);
    // Header and blocks are copied into a buffer of their joint size (appending the blocks to
    // a vector of the header makes GCC 12 warn of a copy past its end, wrongly).
    std::array<uint8_t, 128> header{};
    // Writes a 32-bit value low byte first, as DDS wants, whatever the byte order of the machine.
    // Offsets count from the start of the file, including the 4 bytes of "DDS ".
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(header.data(), "DDS ", 4);
    // Size of the header without those first 4 bytes: 128 - 4.
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000); // caps, height, width, pixel format, linear size
    put(12, 8);
    put(16, 8);
    put(20, uint32_t(blocks.size()));
    // One mip level.
    put(28, 1);
    // The pixel format block starts here: its size of 32, then the flag saying that a four-letter
    // code names the format.
    put(76, 32);
    put(80, 0x4);
    std::memcpy(&header[84], "DXT1", 4);
    put(108, 0x1000);
    std::vector<uint8_t> out(header.size() + blocks.size());
    std::copy(header.begin(), header.end(), out.begin());
    std::copy(blocks.begin(), blocks.end(), out.begin() + long(header.size()));
    return out;
}

// Writes the files in table order and stops at the first failure, leaving those already written in
// place. The error text is optional and is set only on failure.
bool WriteAll(const std::string& folder, std::string* error) {
    struct File {
        const char* name;
        // A plain function pointer, so a lambda in the table must not capture anything.
        std::vector<uint8_t> (*make)();
    };
    const File files[] = {{kBoxModel, &MakeBoxModel},
                          {kEmptyModel, &MakeEmptyModel},
                          {kDoorModel, &MakeDoorModel},
                          {kFigureModel, &MakeFigureModel},
                          {kAdultAnim, [] { return MakeFigureAnimSet(false); }},
                          {kBoxTexture, &MakeBoxTexture}};
    for (const File& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!WriteFile(path, f.make())) {
            if (error) *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace VisStockMedia
