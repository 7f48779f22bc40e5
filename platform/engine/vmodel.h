#pragma once
// Models, their surfaces and skeletons, animation sequences and sequence sets.
//
// Model files (".MODEL") and sequence-set files (".anim") hold glTF 2.0 binary (GLB),
// read through the file-stream hook. Our additions live in glTF extras:
//   asset.extras.engineSpace  true: authored in engine space (z up, 50 units a metre);
//                             otherwise converted from glTF's y-up metres on load
//   asset.extras.collisionBox [minX, minY, minZ, maxX, maxY, maxZ] (engine space);
//                             the geometry's bounds when absent
//   material.extras           specularExponent, specularMultiplier, transparencyType,
//                             alphaThreshold, lightingMode, ambientColour [r,g,b,a],
//                             parallaxScale, parallaxBias, customEffect, specularMap,
//                             normalMapHasAlpha
//   animation.extras          sequenceType (vertex sequences: 0 morph, 1 keyframed)
// Base and normal textures are the glTF images' uris (names of our media). The skin's
// joints are the bones, in order; the rest pose of the joint nodes is the bind pose.
// Animations become sequence set 0: weight animations are vertex sequences, node
// animations skeletal ones.

#include "platform/engine/vmath.h"
#include "platform/engine/vresource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VTextureObject;
class VisTraceMesh_cl;
struct VisRenderVertex_t;
class VisRenderVertexBuffer;
class VCompiledEffect;
class VCompiledTechnique;

// Sequence kinds.
enum {
    VIS_MODELANIM_UNKNOWN = 0,
    VIS_MODELANIM_VERTEX = 1,
    VIS_MODELANIM_SKELETAL = 2,
};
// Vertex sequence types.
enum {
    VIS_VERTEXANIM_MORPH = 0,
    VIS_VERTEXANIM_KEYFRAMED = 1,
};

class VisSurface_cl {
public:
    VisSurface_cl() = default;
    ~VisSurface_cl();
    VisSurface_cl(const VisSurface_cl&) = delete;
    VisSurface_cl& operator=(const VisSurface_cl&) = delete;
    const char* GetName() const { return m_name.c_str(); }
    float GetSpecularExponent() const { return m_fSpecExp; }
    void SetSpecularExponent(float v) { m_fSpecExp = v; }
    float GetSpecularMultiplier() const { return m_fSpecMul; }
    void SetSpecularMultiplier(float v) { m_fSpecMul = v; }
    // 0 opaque, 2 and 4 alpha test, others blended.
    int GetTransparencyType() const { return m_iTransparency; }
    void SetTransparencyType(int t) { m_iTransparency = t; }
    float GetAlphaTestThreshold() const { return m_fAlphaThreshold; }
    void SetAlphaTestThreshold(float t) { m_fAlphaThreshold = t; }
    // 0 full bright, 1 light-mapped, 2 light grid.
    int GetLightingMode() const { return m_iLightingMode; }
    void SetLightingMode(int m) { m_iLightingMode = m; }
    const char* GetBaseTextureName() const { return m_baseTexture.c_str(); }
    const char* GetNormalMapName() const { return m_normalMap.c_str(); }
    bool GetNormalMapHasAlpha() const { return m_bNormalAlpha; }
    const char* GetSpecularMapName() const { return m_specularMap.c_str(); }
    VColorRef GetAmbientColor() const { return m_ambient; }
    float GetParallaxScale() const { return m_fParallaxScale; }
    float GetParallaxBias() const { return m_fParallaxBias; }
    const char* GetCustomEffectName() const { return m_customEffect.c_str(); }
    bool HasCustomEffect() const { return !m_customEffect.empty(); }
    // Settings made by the program rather than read from a model file (tools, tests).
    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetNormalMap(const char* name, bool hasAlpha) {
        m_normalMap = name ? name : "", m_bNormalAlpha = hasAlpha;
    }
    void SetSpecularMapName(const char* name) { m_specularMap = name ? name : ""; }
    void SetAmbientColor(VColorRef c) { m_ambient = c; }
    void SetParallax(float scale, float bias) { m_fParallaxScale = scale, m_fParallaxBias = bias; }
    void SetCustomEffectName(const char* name) { m_customEffect = name ? name : ""; }
    // Another base texture (loaded on next use).
    void SetBaseTextureName(const char* name);
    // Shader slots the shader provider fills (each held by reference).
    void SetEffect(VCompiledEffect* effect);
    VCompiledEffect* GetEffect() const { return m_pEffect; }
    void SetTechnique(VCompiledTechnique* t);
    VCompiledTechnique* GetTechnique() const { return m_pTechnique; }
    void SetMirrorTechnique(VCompiledTechnique* t);
    VCompiledTechnique* GetMirrorTechnique() const { return m_pMirrorTechnique; }
    // The base texture (loaded on first use; the stand-in when missing).
    VTextureObject* GetBaseTextureObject();
    // Triangles of the model drawn with this surface.
    int GetFirstTriangle() const { return m_iFirstTri; }
    int GetTriangleCount() const { return m_iTriCount; }

private:
    friend class VisGLTFLoader_cl;
    std::string m_name;
    float m_fSpecExp = 0.0f, m_fSpecMul = 0.0f;
    int m_iTransparency = 0;
    float m_fAlphaThreshold = 0.25f;
    int m_iLightingMode = 2;
    std::string m_baseTexture, m_normalMap, m_specularMap, m_customEffect;
    bool m_bNormalAlpha = false;
    VColorRef m_ambient{0, 0, 0, 255};
    float m_fParallaxScale = 0.0f, m_fParallaxBias = 0.0f;
    VCompiledEffect* m_pEffect = nullptr;
    VCompiledTechnique* m_pTechnique = nullptr;
    VCompiledTechnique* m_pMirrorTechnique = nullptr;
    VTextureObject* m_pBase = nullptr;
    int m_iFirstTri = 0, m_iTriCount = 0;
};

struct VisSkeletalBone_t {
    std::string name;
    int parent = -1;
    VisVector_cl localTranslation;  // rest pose, relative to the parent
    VisQuaternion_cl localRotation; // rest pose
    VisMatrix4x4_cl inverseBind;    // object space to bone space in the rest pose
};

class VisSkeleton_cl {
public:
    int GetBoneCount() const { return int(m_bones.size()); }
    const VisSkeletalBone_t& GetBone(int i) const { return m_bones[size_t(i)]; }
    const char* GetBoneName(int i) const { return m_bones[size_t(i)].name.c_str(); }
    // Exact name compare (bone names are case-sensitive like the files); -1 when none.
    int GetBoneIndexByName(const char* name) const;
    // Same count and, bone by bone in order, equal names.
    bool IsCompatible(const VisSkeleton_cl& other) const;

    std::vector<VisSkeletalBone_t> m_bones; // parents come before their children
};

// A key-framed animation of one bone.
struct VisBoneTrack_t {
    int bone = -1;
    std::vector<float> tTimes, rTimes;
    std::vector<VisVector_cl> translations;
    std::vector<VisQuaternion_cl> rotations;
};

class VisAnimSequence_cl {
public:
    const char* GetName() const { return m_name.c_str(); }
    int GetType() const { return m_iKind; } // VIS_MODELANIM_VERTEX or _SKELETAL
    int GetVertexAnimType() const { return m_iVertexType; }
    bool IsMorphSequence() const {
        return m_iKind == VIS_MODELANIM_VERTEX && m_iVertexType == VIS_VERTEXANIM_MORPH;
    }
    float GetLength() const { return m_fLength; }
    int GetIndex() const { return m_iIndex; }

    // Local bone transforms at time t for the given skeleton (rest pose where no track).
    void EvaluatePose(const VisSkeleton_cl& skel, float t, std::vector<VisVector_cl>& trans,
                      std::vector<VisQuaternion_cl>& rot) const;
    // Morph-target weights at time t (vertex sequences).
    void EvaluateWeights(float t, std::vector<float>& weights) const;

private:
    friend class VisGLTFLoader_cl;
    std::string m_name;
    int m_iKind = VIS_MODELANIM_SKELETAL;
    int m_iVertexType = VIS_VERTEXANIM_MORPH;
    float m_fLength = 0.0f;
    int m_iIndex = 0;
    std::vector<VisBoneTrack_t> m_tracks;
    std::vector<float> m_weightTimes;
    std::vector<float> m_weights; // targetCount per key
    int m_iTargetCount = 0;
};

class VisAnimSequenceSet_cl : public VManagedResource {
public:
    explicit VisAnimSequenceSet_cl(VResourceManager* manager) : VManagedResource(manager) {}
    int GetSequenceCount() const { return int(m_sequences.size()); }
    VisAnimSequence_cl* GetSequence(int i) const {
        return i >= 0 && i < GetSequenceCount() ? m_sequences[size_t(i)].get() : nullptr;
    }
    // By name (case ignored) and, unless 0, kind.
    VisAnimSequence_cl* GetSequence(const char* name, int kind = 0) const;
    // The set's own skeleton (".anim" sets); null for sets embedded in a model.
    const VisSkeleton_cl* GetSkeleton() const { return m_skeleton.get(); }
    // Skeletal when any sequence is.
    bool IsSkeletal() const;

private:
    friend class VisGLTFLoader_cl;
    friend class VisAnimSequenceSetManager_cl;
    std::vector<std::unique_ptr<VisAnimSequence_cl>> m_sequences;
    std::shared_ptr<VisSkeleton_cl> m_skeleton;
};

// The shader assignments of a model as a counted object; the render pipeline reads its
// flags (bits 0-2: the model's surfaces take light-grid lighting).
class VisShaderSet_cl : public VManagedResource {
public:
    VisShaderSet_cl() : VManagedResource(nullptr) {}
    void SetFlags(int f) { m_iFlags = f; }
    int GetFlags() const { return m_iFlags; }

private:
    int m_iFlags = 0;
};

// Static meshes of a world's static geometry. Our worlds place everything as entities and
// mesh-buffer objects: the manager ("StaticMeshes") stays empty, callers that walk it
// find nothing.
class VisStaticMesh_cl : public VManagedResource {
public:
    static VResourceManager& GetResourceManager();

private:
    VisStaticMesh_cl() : VManagedResource(&GetResourceManager()) {}
};

class VisModel_cl : public VManagedResource {
public:
    explicit VisModel_cl(VResourceManager* manager);
    ~VisModel_cl() override;

    int GetNumOfVertices() const { return int(m_positions.size()); }
    int GetNumOfTriangles() const { return int(m_indices.size() / 3); }
    // Positions as x, y, z floats (12 bytes each) into dst; returns the count copied.
    int CopyModelVertices(float* dst, int maxVertices) const;
    // Three indices per triangle; returns the triangles copied.
    int CopyModelTriangleIndices(int* dst, int maxTriangles) const;
    // Grows box by the model's collision box (unchanged for a model without one).
    void GetCollisionBoundingBox(VisBoundingBox_cl& box) const;
    const VisBoundingBox_cl& GetBoundingBox() const { return m_bbox; }

    int GetSurfaceCount() const { return int(m_surfaces.size()); }
    VisSurface_cl* GetSurface(int i) const { return m_surfaces[size_t(i)].get(); }
    bool HasLitSurfaces() const;
    bool IsGeometryDataLoaded() const { return !m_positions.empty(); }
    // The file was missing or damaged: the model is empty.
    bool IsMissing() const { return m_bMissing; }

    const VisSkeleton_cl* GetSkeleton() const { return m_skeleton.get(); }
    std::shared_ptr<const VisSkeleton_cl> GetSkeletonShared() const { return m_skeleton; }

    // Sequence sets: 0 the model's own (when it has animations), then those added.
    int GetSequenceSetCount() const { return int(m_sets.size()); }
    VisAnimSequenceSet_cl* GetSequenceSet(int i) const {
        return i >= 0 && i < GetSequenceSetCount() ? m_sets[size_t(i)] : nullptr;
    }
    // Appends a set (once) and takes a reference; false when it is there already or its
    // skeleton does not match the model's bone for bone.
    bool AddSequenceSet(VisAnimSequenceSet_cl* set);
    bool HasSequenceSet(const VisAnimSequenceSet_cl* set) const;
    // Searches all sets.
    VisAnimSequence_cl* GetSequence(const char* name, int kind = 0) const;

    // CPU vertex data (object space).
    const std::vector<VisVector_cl>& GetPositions() const { return m_positions; }
    const std::vector<VisVector_cl>& GetNormals() const { return m_normals; }
    const std::vector<float>& GetTexCoords() const { return m_uv; } // 2 per vertex
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }
    // 4 bone indices and 4 weights per vertex (empty without a skin).
    const std::vector<uint16_t>& GetBoneIndices() const { return m_boneIdx; }
    const std::vector<float>& GetBoneWeights() const { return m_boneWeights; }
    // Morph targets: position deltas, one array per target.
    int GetMorphTargetCount() const { return int(m_morphTargets.size()); }
    const std::vector<VisVector_cl>& GetMorphTarget(int i) const { return m_morphTargets[size_t(i)]; }
    // Every index's vertex expanded for immediate draws (three per triangle), made on
    // first use and kept until the geometry changes.
    const std::vector<VisRenderVertex_t>& GetDrawVertices();
    // Those vertices kept in GL, when expanded is them (the caller's vertices are the
    // rest pose): made on first use, given back with the model's other GL buffers. Null
    // without GL or for other vertices (a skinned pose).
    const VisRenderVertexBuffer* GetDrawVertexBuffer(const std::vector<VisRenderVertex_t>* expanded);
    // Triangles for traces (shared with entities).
    std::shared_ptr<const VisTraceMesh_cl> GetTraceMesh() const { return m_traceMesh; }

    // The model's shader set (held by reference; null until a provider gives one).
    void SetShaderSet(VisShaderSet_cl* set);
    VisShaderSet_cl* GetShaderSet() const { return m_pShaderSet; }

    // GL buffers of the static geometry (made on first use; 0 without GL).
    unsigned int GetGLVertexArray();
    void FreeGL();

protected:
    bool Reload() override;
    bool Unload() override;

private:
    friend class VisGLTFLoader_cl;
    friend class VisModelManager_cl;
    void Clear();

    bool m_bMissing = false;
    std::vector<VisVector_cl> m_positions, m_normals;
    std::vector<float> m_uv;
    std::vector<uint16_t> m_boneIdx;
    std::vector<float> m_boneWeights;
    std::vector<std::vector<VisVector_cl>> m_morphTargets;
    std::vector<uint32_t> m_indices;
    std::vector<std::unique_ptr<VisSurface_cl>> m_surfaces;
    std::shared_ptr<VisSkeleton_cl> m_skeleton;
    std::vector<VisAnimSequenceSet_cl*> m_sets; // each holds a reference
    VisBoundingBox_cl m_bbox, m_collisionBox;
    std::shared_ptr<VisTraceMesh_cl> m_traceMesh;
    VisShaderSet_cl* m_pShaderSet = nullptr;
    unsigned int m_glVao = 0, m_glVbo = 0, m_glIbo = 0;
    // Vertex k (below the positions' count) as the renderer's draws take it.
    VisRenderVertex_t DrawVertex(size_t k) const;
    std::shared_ptr<std::vector<VisRenderVertex_t>> m_drawVertices;
    std::unique_ptr<VisRenderVertexBuffer> m_pDrawBuffer;
};

// Parses GLB bytes into a model or a sequence set; false with a reason.
class VisGLTFLoader_cl {
public:
    static bool ParseModel(const uint8_t* data, size_t size, VisModel_cl& model, std::string& error);
    static bool ParseSequenceSet(const uint8_t* data, size_t size, VisAnimSequenceSet_cl& set,
                                 std::string& error);
};

class VisModelManager_cl : public VResourceManager {
public:
    VisModelManager_cl();
    // The model of that file (shared). A missing or damaged file is reported ("Model file
    // not found: <name>" / "Model file <name> is damaged: <reason>") and gives an empty
    // model (no vertices) under that name. A model newly read sends the shader-reassignment
    // callback with itself.
    VisModel_cl* LoadModel(const char* name);
    VisModel_cl* FindModel(const char* name) const { return static_cast<VisModel_cl*>(FindResource(name)); }
    // Forgets every model's GL buffers (the GL context is about to go).
    void ReleaseGLResources();
};

class VisAnimSequenceSetManager_cl : public VResourceManager {
public:
    VisAnimSequenceSetManager_cl();
    // The set of that ".anim" file (shared); null with a report when missing or damaged.
    VisAnimSequenceSet_cl* LoadAnimSequenceSet(const char* name);
};

namespace Vision {
extern VisModelManager_cl Models;
extern VisAnimSequenceSetManager_cl SequenceSets;
} // namespace Vision
