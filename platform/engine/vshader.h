#pragma once
// Shader libraries, effects, techniques and passes as data: names, inclusion tags,
// declared constants with their values, samplers with their textures, pass states. The
// libraries are our own XML:
//
//   <ShaderLibrary>
//     <Effect name="vmDiffuse">
//       <Param name="MaterialParams" value="1,1,1,1"/>          effect-level default
//       <Technique name="Lightmap" tags="Lightmap;AlphaTest">
//         <Pass type="0" vertex="glsl/vm.vert" fragment="glsl/vm.frag" defines="ALPHATEST;N=2"
//               blend="opaque" depthtest="1" depthwrite="1" depthfunc="lequal" cull="none"
//               stencil="0" fill="solid" class="VDeferredLightShader">
//           <Constant name="gFadeAlpha" count="1" default="1"/>   count = float4 registers
//           <Sampler name="BaseTexture" default="PlainWhite.dds"/>
//         </Pass>
//       </Technique>
//     </Effect>
//   </ShaderLibrary>
//
// Parameter texts "Name=v1,v2,...;Name2=...;" set constants when a technique is created;
// "blendmode=<src>,<dst>;" sets the blend of every pass.
// The built-in library (PositionColor, PositionTexture, Sky) is always there.
//
// GLSL: a pass's vertex and fragment files (paths relative to the library's folder) are
// compiled and linked once per (files, defines) with the defines inserted after the
// "#version" line ("#version 330 core" is added when a file has none). Attributes: 0
// position, 1 normal, 2 colour (normalised bytes), 3 uv0, 4 uv1, 5-7 uv2-uv4. Constants
// are "uniform vec4 Name[count]" (or "uniform vec4 Name" for one register), sampler i is
// bound to texture unit i. Built-in uniforms the renderer fills when a shader declares
// them: mat4 uMatWorld, uMatView, uMatProj, uMatWorldViewProj; vec4 uEyePos, uScreenSize
// (w, h, 1/w, 1/h), uSunDir, uSunColor, uGlobalAmbient, uFogParams (start, end, on, 0),
// uFogColor; float uFarClip, uTime (float, vec3 and vec4 declarations all work).
// A pass whose files cannot be read or whose program does not compile or link warns
// once, "Shader '<technique>' does not compile: <log>", and is unusable (draws nothing).
// Without GL (headless) the files are still read and checked for presence, nothing is
// compiled and the passes stay usable as data.

#include "platform/engine/vresource.h"
#include "platform/engine/vtypes.h"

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
    // pass declares no such constant or it is too small. A negative count writes a single
    // float (the first component), for callers that hand over one float.
    bool SetSingleParameterF(const char* name, const float* values, int count = 1);
    // Writes count float4 registers from firstRegister on (across constants); false, with
    // nothing written, when the range leaves the buffer.
    bool SetRegisterRangeF(int firstRegister, const float* values, int count);
    // The four floats of a register (null when out of range).
    const float* GetRegisterF(int reg) const;
    int GetRegisterTotal() const;
    // The first floats of a constant (0 floats when unknown).
    const float* GetParameterF(const char* name) const;
    // Register index of a constant (-1 when unknown).
    int FindByName(const char* name) const;
    int GetConstantCount() const { return int(m_constants.size()); }
    const Constant& GetConstant(int i) const { return m_constants[size_t(i)]; }
    // Bits of the registers (0-31) written since the mask was last cleared.
    unsigned int GetModifiedMask() const { return m_iModified; }
    void ClearModifiedMask() { m_iModified = 0; }
    void Declare(const std::string& name, int registers, const std::vector<float>& defaults);
    // Changes since the renderer last uploaded the buffer (any register).
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool on) { m_bDirty = on; }

private:
    void MarkRegisters(int first, int count);
    std::vector<Constant> m_constants;
    unsigned int m_iModified = 0;
    bool m_bDirty = true;
};

// A pass's constant table: where each named constant lives in the register file.
struct VShaderConstantTableEntry {
    std::string name;
    int iRegisterIndex = 0;
    int iRegisterCount = 1;
};

class VShaderConstantTable {
public:
    explicit VShaderConstantTable(const IVConstantBuffer* buffer = nullptr) : m_pBuffer(buffer) {}
    // The entry of a constant (case ignored); null when the pass has none.
    const VShaderConstantTableEntry* FindByName(const char* name) const;

private:
    const IVConstantBuffer* m_pBuffer;
    mutable VShaderConstantTableEntry m_found;
};

// Blend factors of a pass (GL's factor names).
enum VBlendFactor_e {
    VBLEND_ZERO = 0,
    VBLEND_ONE,
    VBLEND_SRC_COLOR,
    VBLEND_INV_SRC_COLOR,
    VBLEND_SRC_ALPHA,
    VBLEND_INV_SRC_ALPHA,
    VBLEND_DST_COLOR,
    VBLEND_INV_DST_COLOR,
    VBLEND_DST_ALPHA,
    VBLEND_INV_DST_ALPHA,
};

enum VCullMode_e { VCULL_NONE = 0, VCULL_BACK = 1, VCULL_FRONT = 2 };
// How a depth-tested pass compares: "lequal" draws what lies at or before the stored
// depth, "greater" only what lies behind it (a look shown through what stands in front).
enum VDepthFunc_e { VDEPTHFUNC_LEQUAL = 0, VDEPTHFUNC_GREATER = 1 };

struct VisShaderProgram_t;
class VCompiledTechnique;

// Filtering and addressing a pass's sampler slot reads its texture with. The texture's own
// settings are linear and, for a picture, wrapped (a render target is clamped); a depth
// target made for shadow comparisons compares in every group.
enum VisSamplerGroup_e {
    VSAMPLER_TEXTURE_OWN = 0,
    VSAMPLER_LINEAR_CLAMP = 1,
    VSAMPLER_POINT_CLAMP = 2,
    VSAMPLER_POINT_WRAP = 3,
    VSAMPLER_GROUP_COUNT = 4,
};

enum VPassType_e {
    VPT_PrimaryOpaquePass = 0,
    VPT_SecondaryOpaquePass = 1,
    VPT_TransparentPass = 2,
};

class VCompiledShaderPass : public VTypedObject {
public:
    VIS_DECLARE_TYPE(VCompiledShaderPass)
    VCompiledShaderPass();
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
    // How a slot's texture is read (VisSamplerGroup_e); a group out of range reads it with
    // the texture's own settings.
    int GetSamplerGroup(int i) const;
    void SetSamplerGroup(int i, int group);
    int GetPassType() const { return m_iPassType; }
    void SetPassType(int t) { m_iPassType = t; }
    const std::string& GetVertexShaderFile() const { return m_vertex; }
    const std::string& GetFragmentShaderFile() const { return m_fragment; }
    const std::string& GetDefines() const { return m_defines; }
    // The blend as named in the library ("opaque", "alpha", "additive", "multiply",
    // "modulate2x") or as "<src>,<dst>" factors.
    const std::string& GetBlendMode() const { return m_blend; }
    bool IsBlendEnabled() const { return m_bBlend; }
    VBlendFactor_e GetSrcBlend() const { return m_srcBlend; }
    VBlendFactor_e GetDstBlend() const { return m_dstBlend; }
    // Sets the blend by name or factor text; false (blend unchanged) when unknown.
    bool SetBlendMode(const char* text);
    bool GetDepthTest() const { return m_bDepthTest; }
    bool GetDepthWrite() const { return m_bDepthWrite; }
    int GetDepthFunc() const { return m_iDepthFunc; }
    int GetCullMode() const { return m_iCull; }
    // "line" in the library: the triangles' edges alone are drawn, one pixel wide (a mesh
    // object's outline); "solid", the default, fills them.
    bool IsWireframe() const { return m_bWireframe; }
    // The stencil state number of the library (VisStencilState_e; any other number tests
    // nothing). 0 leaves the stencil to the renderer's state (VisRenderer_cl::SetStencilState).
    int GetStencilState() const { return m_iStencil; }
    VShaderConstantTable* GetConstantTable() { return &m_table; }
    // The technique that owns the pass, and the pass's index in it.
    const char* GetOwnerName() const { return m_owner.c_str(); }
    int GetPassIndex() const { return m_iIndex; }
    // False after the pass's files could not be read or its program failed to compile at
    // its first draw (it draws nothing then).
    bool IsUsable() const { return m_bUsable; }
    VisShaderProgram_t* GetProgram() const { return m_pProgram.get(); }
    ~VCompiledShaderPass() override;

    // Called once the pass is built (its program compiles later, at its first draw):
    // derived pass classes look up their registers and samplers here.
    virtual void PostCompileFunction(VCompiledTechnique* owner) { (void)owner; }

private:
    friend class VisShaders_cl;
    friend class VisRenderer_cl;
    struct Sampler {
        std::string name, defaultTexture;
        VTextureObject* texture = nullptr; // held by reference
        int group = 0;
    };
    IVConstantBuffer m_constants;
    VShaderConstantTable m_table{&m_constants};
    std::vector<Sampler> m_samplers;
    int m_iPassType = VPT_PrimaryOpaquePass;
    std::string m_vertex, m_fragment, m_defines, m_blend = "opaque", m_owner;
    bool m_bBlend = false;
    VBlendFactor_e m_srcBlend = VBLEND_ONE, m_dstBlend = VBLEND_ZERO;
    bool m_bDepthTest = true, m_bDepthWrite = true, m_bWireframe = false;
    int m_iCull = VCULL_NONE, m_iStencil = 0, m_iIndex = 0;
    int m_iDepthFunc = VDEPTHFUNC_LEQUAL;
    bool m_bUsable = true;
    std::shared_ptr<VisShaderProgram_t> m_pProgram;
    // Uniform locations of the constants and samplers, for the program they were read from.
    std::vector<int> m_constantLocations, m_samplerLocations;
    unsigned int m_iLocationsOf = 0;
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

// A GL program shared by the passes of one (vertex file, fragment file, defines).
struct VisShaderProgram_t {
    struct Uniform {
        std::string name; // without "[0]"
        int location = -1;
        unsigned int type = 0; // GL type
        int size = 1;          // array length
    };
    std::string key, vertexFile, fragmentFile, defines;
    std::string vertexSource, fragmentSource;
    bool sourcesRead = false;
    bool failed = false;      // sources missing or compile/link failed (warned once)
    unsigned int program = 0; // GL name; 0 until compiled
    std::vector<Uniform> uniforms;
    const Uniform* FindUniform(const char* name) const;
};

class VCompiledTechnique : public VManagedResource {
public:
    VCompiledTechnique() : VManagedResource(nullptr) {}
    const char* GetName() const { return m_name.c_str(); }
    // The creation's parameter text and flags.
    const char* GetParamText() const { return m_params.c_str(); }
    int GetFlags() const { return m_iFlags; }
    const char* GetEffectName() const { return m_effect.c_str(); }
    int GetShaderCount() const { return int(m_passes.size()); }
    VCompiledShaderPass* GetShader(int i) const { return m_passes[size_t(i)].get(); }
    const VTechniqueConfig& GetConfig() const { return m_config; }

private:
    friend class VisShaders_cl;
    std::string m_name, m_effect, m_params;
    int m_iFlags = 0;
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
    // Forgets a loaded library (techniques made from it keep their passes); false when it
    // was not loaded. The built-in library stays.
    bool UnloadShaderLibrary(const char* path);
    int GetLibraryCount() const { return int(m_libraries.size()); }
    // The effects of library i (0 is the built-in one), in the library's order; empty
    // outside 0 .. count - 1.
    std::vector<std::string> GetEffectNames(int library) const;
    // The key library i was loaded under, which UnloadShaderLibrary takes; empty outside
    // 1 .. count - 1.
    std::string GetLibraryKey(int library) const;
    // A new technique of the named effect from any loaded library, chosen by the config
    // (or the global config) and with the parameter text applied; null when unknown.
    VCompiledTechnique* CreateTechnique(const char* effectName, const char* paramText = nullptr,
                                        const VTechniqueConfig* config = nullptr, int flags = 0);
    // A new effect with all its techniques.
    VCompiledEffect* CreateEffect(const char* effectName, const char* paramText = nullptr, int flags = 0);
    VTechniqueConfig* GetGlobalTechniqueConfig() { return &m_global; }
    // Applies "Name=v1,v2;..." to a pass's constants; returns how many were set.
    // "blendmode=<src>,<dst>" sets the pass's blend.
    static int ApplyParameterText(VCompiledShaderPass& pass, const char* text);

    // The program of (vertex file, fragment file, defines), its sources read (it compiles
    // at the first draw of a pass that uses it); failed, with the one warning, when the
    // files cannot be read. Programs are shared by every pass with the same key.
    VisShaderProgram_t* GetProgram(const std::string& vertexFile, const std::string& fragmentFile,
                                   const std::string& defines, const char* techniqueName);
    // Compiles the pass's program now if GL is up (its first draw does it).
    bool EnsureCompiled(VCompiledShaderPass& pass);
    // Deletes the GL programs (the GL context is going); they compile again on next use.
    void ReleaseGLResources();
    // Forgets every program and source read (tests that change files between runs).
    void ResetProgramCache();
    // Programs compiled so far (GL) and program keys known.
    int GetCompiledProgramCount() const;
    int GetProgramCount() const { return int(m_programs.size()); }

private:
    struct Library;
    struct EffectDef;
    const EffectDef* FindEffect(const char* name) const;
    VCompiledTechnique* Build(const EffectDef& e, int technique, const char* paramText);
    std::vector<std::unique_ptr<Library>> m_libraries;
    VTechniqueConfig m_global;
    std::vector<std::shared_ptr<VisShaderProgram_t>> m_programs;
    // Programs forgotten by ResetProgramCache that passes may still hold.
    std::vector<std::weak_ptr<VisShaderProgram_t>> m_forgotten;
};

namespace Vision {
extern VisShaders_cl Shaders;
} // namespace Vision
