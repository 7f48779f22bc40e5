#pragma once
// Shader libraries, effects, techniques and passes as data: names, inclusion tags,
// declared constants with their values, samplers with their textures, pass states. The
// libraries are our own XML:
//
//   <ShaderLibrary>
//     <Effect name="vmDiffuse">
//       <Param name="MaterialParams" value="1,1,1,1"/>          effect-level default
//       <Technique name="Lightmap" tags="Lightmap;AlphaTest">
//         <Pass type="0" vertex="vm.vert" fragment="vm.frag" blend="opaque|alpha|additive"
//               depthwrite="1" cull="1">
//           <Constant name="gFadeAlpha" count="1" default="1"/>   count = float4 registers
//           <Sampler name="BaseTexture" default="PlainWhite.dds"/>
//         </Pass>
//       </Technique>
//     </Effect>
//   </ShaderLibrary>
//
// Parameter texts "Name=v1,v2,...;Name2=...;" set constants when a technique is created.
// The built-in library (PositionColor, PositionTexture) is always there.

#include "platform/engine/vresource.h"

#include <memory>
#include <string>
#include <vector>

class VTextureObject;

// A pass's named float4 registers.
class IVConstantBuffer {
public:
    struct Constant {
        std::string name;
        int registers = 1; // float4 each
        std::vector<float> values;
    };
    // Writes count float4 values (4 x count floats) into the named constant; false when the
    // pass declares no such constant or it is too small.
    bool SetSingleParameterF(const char* name, const float* values, int count = 1);
    // The first floats of a constant (0 floats when unknown).
    const float* GetParameterF(const char* name) const;
    // Register index of a constant (-1 when unknown).
    int FindByName(const char* name) const;
    int GetConstantCount() const { return int(m_constants.size()); }
    const Constant& GetConstant(int i) const { return m_constants[size_t(i)]; }
    // Bits of the constants written since the mask was last cleared.
    unsigned int GetModifiedMask() const { return m_iModified; }
    void ClearModifiedMask() { m_iModified = 0; }
    void Declare(const std::string& name, int registers, const std::vector<float>& defaults);

private:
    std::vector<Constant> m_constants;
    unsigned int m_iModified = 0;
};

enum VPassType_e {
    VPT_PrimaryOpaquePass = 0,
    VPT_SecondaryOpaquePass = 1,
    VPT_TransparentPass = 2,
};

class VCompiledShaderPass {
public:
    IVConstantBuffer& GetConstantBuffer() { return m_constants; }
    // The same buffer for vertex and pixel stage (GLSL programs share their uniforms).
    IVConstantBuffer* GetConstantBuffer(int stage) {
        (void)stage;
        return &m_constants;
    }
    int GetSamplerCount() const { return int(m_samplers.size()); }
    int GetSamplerIndexByName(const char* name) const;
    const char* GetSamplerName(int i) const { return m_samplers[size_t(i)].name.c_str(); }
    // The texture of a sampler slot (the caller's, else the declared default); null if none.
    VTextureObject* GetSamplerTexture(int i) const;
    void SetSamplerTexture(int i, VTextureObject* t);
    int GetPassType() const { return m_iPassType; }
    const std::string& GetVertexShaderFile() const { return m_vertex; }
    const std::string& GetFragmentShaderFile() const { return m_fragment; }
    const std::string& GetBlendMode() const { return m_blend; }
    bool GetDepthWrite() const { return m_bDepthWrite; }
    ~VCompiledShaderPass();

private:
    friend class VisShaders_cl;
    struct Sampler {
        std::string name, defaultTexture;
        VTextureObject* texture = nullptr; // held by reference
    };
    IVConstantBuffer m_constants;
    std::vector<Sampler> m_samplers;
    int m_iPassType = VPT_PrimaryOpaquePass;
    std::string m_vertex, m_fragment, m_blend = "opaque";
    bool m_bDepthWrite = true;
};

// Inclusion tags a technique must carry ("LightmapDot3", "Lightmap", "Lightgrid", "AlphaTest").
class VTechniqueConfig {
public:
    VTechniqueConfig() = default;
    explicit VTechniqueConfig(const char* tags) { SetInclusionTags(tags); }
    // Tags separated by ';' (case ignored).
    void SetInclusionTags(const char* tags);
    void AddInclusionTag(const char* tag);
    const std::vector<std::string>& GetInclusionTags() const { return m_tags; }
    bool HasTag(const std::string& tag) const;

private:
    std::vector<std::string> m_tags;
};

class VCompiledTechnique : public VManagedResource {
public:
    VCompiledTechnique() : VManagedResource(nullptr) {}
    const char* GetName() const { return m_name.c_str(); }
    const char* GetEffectName() const { return m_effect.c_str(); }
    int GetShaderCount() const { return int(m_passes.size()); }
    VCompiledShaderPass* GetShader(int i) const { return m_passes[size_t(i)].get(); }
    const VTechniqueConfig& GetConfig() const { return m_config; }

private:
    friend class VisShaders_cl;
    std::string m_name, m_effect;
    VTechniqueConfig m_config;
    std::vector<std::unique_ptr<VCompiledShaderPass>> m_passes;
};

class VCompiledEffect : public VManagedResource {
public:
    VCompiledEffect() : VManagedResource(nullptr) {}
    ~VCompiledEffect() override;
    const char* GetName() const { return m_name.c_str(); }
    int GetTechniqueCount() const { return int(m_techniques.size()); }
    VCompiledTechnique* GetTechnique(int i) const { return m_techniques[size_t(i)]; }
    // The first technique carrying every tag of the config (null config: the first one).
    VCompiledTechnique* FindCompatibleTechnique(const VTechniqueConfig* config) const;

private:
    friend class VisShaders_cl;
    std::string m_name;
    std::vector<VCompiledTechnique*> m_techniques; // each held by reference
};

class VisShaders_cl {
public:
    VisShaders_cl();
    ~VisShaders_cl();
    // Reads a library ("\shaders\Name.ShaderLib"; ".ShaderLib" added to names without an
    // extension). False with a report naming the file when missing or broken; a library
    // already loaded is not read again.
    bool LoadShaderLibrary(const char* path, int flags = 0);
    bool IsLibraryLoaded(const char* path) const;
    int GetLibraryCount() const { return int(m_libraries.size()); }
    // A new technique of the named effect from any loaded library, chosen by the config
    // (or the global config) and with the parameter text applied; null when unknown.
    VCompiledTechnique* CreateTechnique(const char* effectName, const char* paramText = nullptr,
                                        const VTechniqueConfig* config = nullptr, int flags = 0);
    // A new effect with all its techniques.
    VCompiledEffect* CreateEffect(const char* effectName, const char* paramText = nullptr, int flags = 0);
    VTechniqueConfig* GetGlobalTechniqueConfig() { return &m_global; }
    // Applies "Name=v1,v2;..." to a pass's constants; returns how many were set.
    static int ApplyParameterText(VCompiledShaderPass& pass, const char* text);

private:
    struct Library;
    struct EffectDef;
    const EffectDef* FindEffect(const char* name) const;
    VCompiledTechnique* Build(const EffectDef& e, int technique, const char* paramText);
    std::vector<std::unique_ptr<Library>> m_libraries;
    VTechniqueConfig m_global;
};

namespace Vision {
extern VisShaders_cl Shaders;
} // namespace Vision
