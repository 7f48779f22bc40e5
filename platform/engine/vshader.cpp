/*
 * Turns shader libraries written in XML into techniques whose passes hold constants, samplers,
 * render state and a GL program. Loading only stores descriptions; creating a technique or an
 * effect finds the newest description of that name, copies it into new passes and applies
 * parameter text over the defaults. Programs are cached by their two files and defines, shared
 * between passes, and compiled when EnsureCompiled is first called with a GL context. A failed
 * program stays marked as failed, so it is neither compiled nor reported again. Releasing GL
 * resources keeps the source text, from which the next EnsureCompiled builds the program anew.
 */
#include "platform/engine/vshader.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vtexture.h"
#include "platform/os/text.h"

#include <epoxy/gl.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Constructing this global only fills in the built-in descriptions, so it needs no GL context. The
// built-in source and prefix pointers are constant-initialised and hence already set when the
// constructor reads them.
VisShaders_cl Vision::Shaders;

namespace {

// Reads comma-separated numbers, skipping blank entries: "1, 0.5,,2" gives 1, 0.5 and 2, and an
// empty string gives an empty list with ok still true. Text left after a number, or an infinite or
// NaN value, clears ok, though the value is still appended; callers must therefore look at ok
// before using the list.
std::vector<float> ParseFloats(const std::string& s, bool& ok) {
    std::vector<float> out;
    ok = true;
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos) end = s.size();
        std::string part = s.substr(pos, end - pos);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        if (!part.empty()) {
            char* stop = nullptr;
            const float f = std::strtof(part.c_str(), &stop);
            if (stop == part.c_str() || *stop || !std::isfinite(f)) ok = false;
            out.push_back(f);
        }
        // When no comma is left, end is the string's size, so this steps past it and ends the
        // loop.
        pos = end + 1;
    }
    return out;
}

// Compares without regard to case; a null b matches nothing, so lookups by a null name simply
// fail.
bool VshaderSameName(const std::string& a, const char* b) {
    return b && os::CompareNoCase(a, b) == 0;
}

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    // For a string of blanks the search yields npos, and npos + 1 wraps to 0, so the whole string
    // is erased.
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    return s;
}

// Leaves out as it was when the name is unknown; blanks around the name are ignored.
bool ParseBlendFactor(std::string name, VBlendFactor_e& out) {
    static const struct {
        const char* name;
        VBlendFactor_e f;
    } kFactors[] = {{"zero", VBLEND_ZERO},           {"one", VBLEND_ONE},
                    {"src_color", VBLEND_SRC_COLOR}, {"one_minus_src_color", VBLEND_INV_SRC_COLOR},
                    {"src_alpha", VBLEND_SRC_ALPHA}, {"one_minus_src_alpha", VBLEND_INV_SRC_ALPHA},
                    {"dst_color", VBLEND_DST_COLOR}, {"one_minus_dst_color", VBLEND_INV_DST_COLOR},
                    {"dst_alpha", VBLEND_DST_ALPHA}, {"one_minus_dst_alpha", VBLEND_INV_DST_ALPHA}};
    name = Trim(name);
    for (const auto& f : kFactors)
        if (VshaderSameName(name, f.name)) {
            out = f.f;
            return true;
        }
    return false;
}

// Accepts a word or its number; any other text, the empty string of an absent attribute included,
// means no culling.
int ParseCull(const std::string& s) {
    if (VshaderSameName(s, "back") || s == "1") return VCULL_BACK;
    if (VshaderSameName(s, "front") || s == "2") return VCULL_FRONT;
    return VCULL_NONE;
}

// A depth comparison by name; false (and lequal) when unknown.
bool ParseDepthFunc(const std::string& s, int& out) {
    out = VDEPTHFUNC_LEQUAL;
    if (VshaderSameName(s, "lequal")) return true;
    if (VshaderSameName(s, "greater")) return (out = VDEPTHFUNC_GREATER), true;
    return false;
}

// The engine's own programs, by the file names its built-in passes use.
const char* kBuiltinVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV0;
uniform mat4 uMatWorldViewProj;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uMatWorldViewProj * vec4(aPos, 1.0);
    vColor = aColor;
    vUV = aUV0;
}
)";
const char* kBuiltinColor = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform vec4 gFadeAlpha;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * gFadeAlpha.x); }
)";
// The fade scales alpha alone, so it changes the picture only through a blend that uses the source
// alpha, as "alpha" and "additive" do.
const char* kBuiltinTexture = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform vec4 gFadeAlpha;
uniform sampler2D BaseTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(BaseTexture, vUV) * vColor;
    fragColor = vec4(c.rgb, c.a * gFadeAlpha.x);
}
)";
// Films: three 8-bit planes (Y, Cb, Cr) to colour, BT.601 video range (Y 16..235, chroma
// 16..240 around 128).
const char* kBuiltinYuv = R"(#version 330 core
in vec4 vColor;
in vec2 vUV;
uniform vec4 gFadeAlpha;
uniform sampler2D YTexture;
uniform sampler2D CbTexture;
uniform sampler2D CrTexture;
out vec4 fragColor;
void main() {
    float y = 1.164384 * (texture(YTexture, vUV).r - 16.0 / 255.0);
    float cb = texture(CbTexture, vUV).r - 128.0 / 255.0;
    float cr = texture(CrTexture, vUV).r - 128.0 / 255.0;
    vec3 rgb = vec3(y + 1.596027 * cr, y - 0.391762 * cb - 0.812968 * cr, y + 2.017232 * cb);
    fragColor = vec4(clamp(rgb, 0.0, 1.0) * vColor.rgb, vColor.a * gFadeAlpha.x);
}
)";
// Shadow volumes: a vertex at infinity (uv0.x 1) is its push direction with w 0, so that
// the volume reaches past every far plane; the others stay where they are.
const char* kBuiltinShadowVolume = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUV0;
uniform mat4 uMatWorldViewProj;
void main() {
    gl_Position = aUV0.x > 0.5 ? uMatWorldViewProj * vec4(aNormal, 0.0) : uMatWorldViewProj * vec4(aPos, 1.0);
}
)";
const char* kBuiltinNothing = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";
const char* kBuiltinPrefix = "<builtin>/";

// A path that begins with the built-in prefix is answered from the strings above and never reaches
// the file system; an unknown name behind the prefix fails. Other paths are read whole through
// Vision::File.
bool ReadSource(const std::string& path, std::string& out) {
    if (path.rfind(kBuiltinPrefix, 0) == 0) {
        const std::string n = path.substr(std::strlen(kBuiltinPrefix));
        if (n == "position.vert")
            out = kBuiltinVertex;
        else if (n == "color.frag")
            out = kBuiltinColor;
        else if (n == "texture.frag")
            out = kBuiltinTexture;
        else if (n == "yuv.frag")
            out = kBuiltinYuv;
        else if (n == "shadowvolume.vert")
            out = kBuiltinShadowVolume;
        else if (n == "nothing.frag")
            out = kBuiltinNothing;
        else
            return false;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!Vision::File.ReadFile(path.c_str(), bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// The source with "#define"s after its "#version" line.
std::string WithDefines(const std::string& src, const std::string& defines) {
    std::string head, body = src;
    const size_t v = src.find("#version");
    // GLSL demands "#version" before anything but blanks and comments, so the defines cannot
    // simply go in front. The line is split off only when nothing but whitespace precedes it;
    // otherwise the default version line is put on top and the source stays whole.
    if (v != std::string::npos && src.find_first_not_of(" \t\r\n") == v) {
        const size_t eol = src.find('\n', v);
        head = src.substr(0, eol == std::string::npos ? src.size() : eol) + "\n";
        body = eol == std::string::npos ? std::string() : src.substr(eol + 1);
    } else {
        head = "#version 330 core\n";
    }
    std::string defs;
    size_t pos = 0;
    // Entries are separated by semicolons: "A; B=2" becomes "#define A" and "#define B 2". Blank
    // entries are dropped, and only the first '=' splits, so a value may contain further ones.
    while (pos <= defines.size()) {
        size_t end = defines.find(';', pos);
        if (end == std::string::npos) end = defines.size();
        std::string d = Trim(defines.substr(pos, end - pos));
        pos = end + 1;
        if (d.empty()) continue;
        const size_t eq = d.find('=');
        if (eq == std::string::npos)
            defs += "#define " + d + "\n";
        else
            defs += "#define " + Trim(d.substr(0, eq)) + " " + Trim(d.substr(eq + 1)) + "\n";
    }
    // The inserted defines would shift the line numbers in compile messages. With "#version" on
    // the first line of the source, the body starts at its second line, which is what the
    // directive restores.
    return head + defs + "#line 2\n" + body;
}

// Returns the shader's GL name, which the caller must delete, or 0 on failure, with the message
// appended to log and the shader already deleted. Appending lets one log carry the messages of
// both stages.
GLuint CompileStage(GLenum kind, const std::string& src, std::string& log) {
    GLuint sh = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(sh, 1, &text, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(sh, GL_INFO_LOG_LENGTH, &len);
        // The clamp keeps the buffer non-empty even when the driver reports length 0, and bounds a
        // huge log. Passing c_str() to Trim cuts the text at the first zero byte, dropping the
        // unused rest.
        std::string l(size_t(std::clamp(len, 1, 16384)), '\0');
        glGetShaderInfoLog(sh, GLsizei(l.size()), nullptr, l.data());
        log += (kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + Trim(l.c_str());
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

} // namespace

VIS_IMPLEMENT_CREATABLE(VCompiledShaderPass, VTypedObject, &Vision::GetEngineModule(), nullptr);

// The match is exact in case, unlike that of constants and samplers, since GLSL names are
// case-sensitive. Arrays are listed without their "[0]". The pointer lasts until the uniform list
// is cleared or rebuilt.
const VisShaderProgram_t::Uniform* VisShaderProgram_t::FindUniform(const char* name) const {
    for (const Uniform& u : uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

// ---- constants ----

void IVConstantBuffer::Declare(const std::string& name, int registers, const std::vector<float>& defaults) {
    Constant c;
    c.name = name;
    c.registers = std::clamp(registers, 1, 256);
    // A register is four floats. Missing defaults stay 0 and surplus ones are dropped: two
    // registers with five defaults hold those five and three zeros.
    c.values.assign(size_t(c.registers) * 4, 0.0f);
    std::copy_n(defaults.begin(), std::min(defaults.size(), c.values.size()), c.values.begin());
    m_constants.push_back(std::move(c));
}

// Constants lie one after another in declaration order, so a constant's first register is the sum
// of the counts before it: counts of 1, 4 and 2 start at 0, 1 and 5. Declaring a constant earlier
// in the list moves all that follow.
int IVConstantBuffer::FindByName(const char* name) const {
    int reg = 0;
    for (const Constant& c : m_constants) {
        if (VshaderSameName(c.name, name)) return reg;
        reg += c.registers;
    }
    return -1;
}

// The mask has one bit for each of the registers 0..31. A change of registers 30..33 sets bits 30
// and 31 only, while the dirty flag still records that something changed.
void IVConstantBuffer::MarkRegisters(int first, int count) {
    for (int r = first; r < first + count && r < 32; ++r)
        if (r >= 0) m_iModified |= 1u << r;
    m_bDirty = true;
}

// count is in registers of four floats, so values must hold count * 4 of them. A negative count
// means a single float, written to the first component while the other three keep their values.
// Null values, a count of 0, an unknown name or more registers than declared change nothing and
// return false.
bool IVConstantBuffer::SetSingleParameterF(const char* name, const float* values, int count) {
    if (!values || count == 0) return false;
    int reg = 0;
    for (Constant& c : m_constants) {
        if (VshaderSameName(c.name, name)) {
            if (count > c.registers) return false;
            if (count < 0)
                c.values[0] = values[0];
            else
                std::copy_n(values, size_t(count) * 4, c.values.begin());
            MarkRegisters(reg, count < 0 ? 1 : count);
            return true;
        }
        reg += c.registers;
    }
    return false;
}

int IVConstantBuffer::GetRegisterTotal() const {
    int n = 0;
    for (const Constant& c : m_constants) n += c.registers;
    return n;
}

bool IVConstantBuffer::SetRegisterRangeF(int firstRegister, const float* values, int count) {
    if (!values || count <= 0 || firstRegister < 0 || firstRegister + count > GetRegisterTotal())
        return false;
    int reg = 0;
    for (Constant& c : m_constants) {
        // reg counts through all constants while r restarts in each, so reg picks the source
        // values and r the place within the constant.
        for (int r = 0; r < c.registers; ++r, ++reg)
            if (reg >= firstRegister && reg < firstRegister + count)
                std::copy_n(values + size_t(reg - firstRegister) * 4, 4, c.values.begin() + r * 4);
    }
    MarkRegisters(firstRegister, count);
    return true;
}

// Each constant has its own storage, so the pointer may be read only to the end of the constant
// that holds reg. With counts of 1 and 4, register 3 becomes register 2 of the second constant, at
// float offset 8.
const float* IVConstantBuffer::GetRegisterF(int reg) const {
    if (reg < 0) return nullptr;
    for (const Constant& c : m_constants) {
        if (reg < c.registers) return c.values.data() + size_t(reg) * 4;
        reg -= c.registers;
    }
    return nullptr;
}

// The result lives in the table's m_found, so a later successful lookup overwrites it; copy what
// must outlast that. No buffer or an unknown name gives null.
const VShaderConstantTableEntry* VShaderConstantTable::FindByName(const char* name) const {
    if (!m_pBuffer) return nullptr;
    const int reg = m_pBuffer->FindByName(name);
    if (reg < 0) return nullptr;
    for (int i = 0; i < m_pBuffer->GetConstantCount(); ++i) {
        const IVConstantBuffer::Constant& c = m_pBuffer->GetConstant(i);
        if (VshaderSameName(c.name, name)) {
            m_found.name = c.name;
            m_found.iRegisterIndex = reg;
            m_found.iRegisterCount = c.registers;
            return &m_found;
        }
    }
    return nullptr;
}

// Points at the constant's first register; its remaining registers follow directly, four floats
// each.
const float* IVConstantBuffer::GetParameterF(const char* name) const {
    for (const Constant& c : m_constants)
        if (VshaderSameName(c.name, name)) return c.values.data();
    return nullptr;
}

// ---- passes ----

VCompiledShaderPass::VCompiledShaderPass() = default;

// Takes a preset name or a pair of source and destination factors, such as "src_alpha, one", which
// sets the same factors as "additive". The factors are parsed into locals and stored only at the
// end, so unknown or null text returns false and leaves the pass's former blend intact.
bool VCompiledShaderPass::SetBlendMode(const char* text) {
    const std::string t = Trim(text ? text : "");
    VBlendFactor_e src = VBLEND_ONE, dst = VBLEND_ZERO;
    bool blend = true;
    if (VshaderSameName(t, "opaque") || VshaderSameName(t, "none"))
        blend = false;
    else if (VshaderSameName(t, "alpha"))
        src = VBLEND_SRC_ALPHA, dst = VBLEND_INV_SRC_ALPHA;
    else if (VshaderSameName(t, "additive"))
        src = VBLEND_SRC_ALPHA, dst = VBLEND_ONE;
    else if (VshaderSameName(t, "multiply"))
        src = VBLEND_DST_COLOR, dst = VBLEND_ZERO;
    else if (VshaderSameName(t, "modulate2x"))
        src = VBLEND_DST_COLOR, dst = VBLEND_SRC_COLOR;
    else {
        const size_t comma = t.find(',');
        if (comma == std::string::npos || !ParseBlendFactor(t.substr(0, comma), src) ||
            !ParseBlendFactor(t.substr(comma + 1), dst))
            return false;
    }
    m_blend = t;
    m_bBlend = blend;
    m_srcBlend = src, m_dstBlend = dst;
    return true;
}

VCompiledShaderPass::~VCompiledShaderPass() {
    // Gives back the references that SetSamplerTexture took; default textures are not held here.
    for (Sampler& s : m_samplers)
        if (s.texture) s.texture->Release();
}

int VCompiledShaderPass::GetSamplerIndexByName(const char* name) const {
    for (size_t i = 0; i < m_samplers.size(); ++i)
        if (VshaderSameName(m_samplers[i].name, name)) return int(i);
    return -1;
}

// Takes a reference of its own before dropping the old one, so setting the same texture again
// cannot free it. Null clears the slot, after which the sampler's default applies again. An index
// out of range is ignored.
void VCompiledShaderPass::SetSamplerTexture(int i, VTextureObject* t) {
    if (i < 0 || i >= GetSamplerCount()) return;
    if (t) t->AddRef();
    if (m_samplers[size_t(i)].texture) m_samplers[size_t(i)].texture->Release();
    m_samplers[size_t(i)].texture = t;
}

int VCompiledShaderPass::GetSamplerGroup(int i) const {
    return i < 0 || i >= GetSamplerCount() ? VSAMPLER_TEXTURE_OWN : m_samplers[size_t(i)].group;
}

// A group outside the known range falls back to the sampler's own texture, so the stored value is
// one that GetSamplerGroup can return unchecked.
void VCompiledShaderPass::SetSamplerGroup(int i, int group) {
    if (i < 0 || i >= GetSamplerCount()) return;
    m_samplers[size_t(i)].group =
        group > VSAMPLER_TEXTURE_OWN && group < VSAMPLER_GROUP_COUNT ? group : VSAMPLER_TEXTURE_OWN;
}

// A texture set explicitly wins. Otherwise the default file is asked of the texture manager at
// each call and not stored in the sampler; with neither, or with a bad index, the result is null.
VTextureObject* VCompiledShaderPass::GetSamplerTexture(int i) const {
    if (i < 0 || i >= GetSamplerCount()) return nullptr;
    const Sampler& s = m_samplers[size_t(i)];
    if (s.texture) return s.texture;
    return s.defaultTexture.empty() ? nullptr
                                    : Vision::TextureManager.Load2DTexture(s.defaultTexture.c_str());
}

// ---- configs, techniques, effects ----

void VTechniqueConfig::SetInclusionTags(const char* tags) {
    // Replaces the whole tag set. Empty entries and repeats are skipped, so "A;;b;a" leaves A and
    // b. Entries are not trimmed, so a blank beside a semicolon becomes part of the tag.
    m_tags.clear();
    const std::string s = tags ? tags : "";
    size_t pos = 0;
    while (pos <= s.size()) {
        size_t end = s.find(';', pos);
        if (end == std::string::npos) end = s.size();
        if (end > pos) AddInclusionTag(s.substr(pos, end - pos).c_str());
        pos = end + 1;
    }
}

void VTechniqueConfig::AddInclusionTag(const char* tag) {
    if (tag && *tag && !HasTag(tag)) m_tags.emplace_back(tag);
}

bool VTechniqueConfig::HasTag(const std::string& tag) const {
    for (const std::string& t : m_tags)
        if (os::CompareNoCase(t, tag) == 0) return true;
    return false;
}

VCompiledEffect::~VCompiledEffect() {
    // Matches the reference that CreateEffect takes on each technique it stores.
    for (VCompiledTechnique* t : m_techniques) t->Release();
}

// Picks the first technique that carries every tag of config; further tags on the technique do no
// harm. A null config, or one without tags, takes the first technique, so the order in the library
// decides.
VCompiledTechnique* VCompiledEffect::FindCompatibleTechnique(const VTechniqueConfig* config) const {
    for (VCompiledTechnique* t : m_techniques) {
        bool all = true;
        if (config)
            for (const std::string& tag : config->GetInclusionTags()) all = all && t->GetConfig().HasTag(tag);
        if (all) return t;
    }
    return nullptr;
}

// ---- libraries ----

struct VisShaders_cl::EffectDef {
    struct Const {
        std::string name;
        int registers;
        std::vector<float> defaults;
    };
    // One pass as described by the library. These defaults are what the built-in effects keep
    // where they set nothing; a loaded library fills the fields from the attributes, with the same
    // fallbacks.
    struct Pass {
        int type = 0;
        std::string vertex, fragment, defines, blend = "opaque", cls;
        bool depthTest = true, depthWrite = true, wireframe = false;
        int cull = VCULL_NONE, stencil = 0, depthFunc = VDEPTHFUNC_LEQUAL;
        std::vector<Const> constants;
        // Each pair is a sampler name and its default texture file, which may be empty.
        std::vector<std::pair<std::string, std::string>> samplers;
    };
    struct Technique {
        std::string name, tags;
        std::vector<Pass> passes;
    };
    std::string name;
    std::string params; // effect-level defaults as parameter text
    std::vector<Technique> techniques;
};

// The key is the normalised path by which a second load is recognised and an unload finds its
// library.
struct VisShaders_cl::Library {
    std::string key;
    std::vector<EffectDef> effects;
};

// The built-in effects become library 0. Unloading and key queries treat that index apart, so this
// library must stay first in the list.
VisShaders_cl::VisShaders_cl() {
    auto lib = std::make_unique<Library>();
    lib->key = "<builtin>";
    // One of the engine's own effects: a single technique of the effect's name with one pass
    // of the built-in position shader and the fragment shader given, its blend and depth use,
    // and the named samplers.
    const auto BuiltinEffect = [](const char* name, const char* fragment, const char* blend, bool depthTest,
                                  bool depthWrite, std::initializer_list<const char*> samplers = {}) {
        EffectDef e;
        e.name = name;
        EffectDef::Technique t;
        t.name = name;
        EffectDef::Pass p;
        p.blend = blend;
        p.depthTest = depthTest;
        p.depthWrite = depthWrite;
        p.vertex = std::string(kBuiltinPrefix) + "position.vert";
        p.fragment = std::string(kBuiltinPrefix) + fragment;
        // A default of 1 leaves alpha unchanged in the shaders that multiply by it.
        p.constants.push_back({"gFadeAlpha", 1, {1, 1, 1, 1}});
        // With an empty default the sampler has no texture until one is set on the pass.
        for (const char* sampler : samplers) p.samplers.emplace_back(sampler, "");
        t.passes.push_back(p);
        e.techniques.push_back(t);
        return e;
    };
    // The engine's own: vertex colour, and a texture times vertex colour.
    lib->effects.push_back(BuiltinEffect("PositionColor", "color.frag", "alpha", false, false));
    lib->effects.push_back(
        BuiltinEffect("PositionTexture", "texture.frag", "alpha", false, false, {"BaseTexture"}));
    // Textured meshes of the world drawn without a technique of their own: tested against
    // the depth of what stands in front; an opaque one also writes it, a blended one not.
    lib->effects.push_back(
        BuiltinEffect("MeshTexture", "texture.frag", "opaque", true, true, {"BaseTexture"}));
    lib->effects.push_back(
        BuiltinEffect("MeshTextureBlended", "texture.frag", "alpha", true, false, {"BaseTexture"}));
    // Light coronas: the texture times the vertex colour added onto the picture. The pass
    // checks the depth under each corona itself, so the quad does not test against it.
    lib->effects.push_back(
        BuiltinEffect("Corona", "texture.frag", "additive", false, false, {"BaseTexture"}));
    // The sky dome: vertex colour, opaque, behind whatever the depth buffer already holds
    // and leaving it as it was (translucent things drawn later still test against the scene).
    lib->effects.push_back(BuiltinEffect("Sky", "color.frag", "opaque", true, false));
    // Shadow volumes counted into the stencil buffer (the pass's stencil state says how);
    // depth tested, nothing written but the stencil.
    {
        EffectDef e = BuiltinEffect("ShadowVolume", "nothing.frag", "opaque", true, false);
        // The helper always chooses the plain position shader, so the copy is changed before it is
        // stored: this vertex shader is the one that pushes vertices out to infinity.
        e.techniques[0].passes[0].vertex = std::string(kBuiltinPrefix) + "shadowvolume.vert";
        e.techniques[0].passes[0].stencil = VIS_STENCIL_SHADOW_VOLUME;
        lib->effects.push_back(e);
    }
    // Films: the passes' three samplers take the Y, Cb and Cr planes, in that order.
    lib->effects.push_back(BuiltinEffect("yuv_converter", "yuv.frag", "alpha", false, false,
                                         {"YTexture", "CbTexture", "CrTexture"}));
    m_libraries.push_back(std::move(lib));
}

VisShaders_cl::~VisShaders_cl() = default;

bool VisShaders_cl::IsLibraryLoaded(const char* path) const {
    std::string name = path ? path : "";
    // Only a dot from the last slash on counts as an extension: "v1.2/Base" becomes
    // "v1.2/Base.ShaderLib", while "v1.2/Base.xml" stays as it is. Loading and unloading complete
    // names the same way, which the comparison of keys depends on.
    if (name.find('.', name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\")) ==
        std::string::npos)
        name += ".ShaderLib";
    const std::string key = VisFile_cl::MakeKey(name.c_str());
    for (const auto& l : m_libraries)
        if (l->key == key) return true;
    return false;
}

bool VisShaders_cl::UnloadShaderLibrary(const char* path) {
    std::string name = path ? path : "";
    const size_t slash = name.find_last_of("/\\");
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".ShaderLib";
    const std::string key = VisFile_cl::MakeKey(name.c_str());
    // Starting at the second entry keeps the built-in library from being unloaded. Techniques
    // already built stay usable, because Build copied what they need and their programs are held
    // apart from the libraries.
    for (auto it = m_libraries.begin() + 1; it != m_libraries.end(); ++it)
        if ((*it)->key == key) {
            m_libraries.erase(it);
            return true;
        }
    return false;
}

// Returns true when the library is already present, without reading the file again; to pick up a
// changed file it must be unloaded first. A missing file, damaged XML or a bad constant returns
// false and leaves the list of libraries as it was.
bool VisShaders_cl::LoadShaderLibrary(const char* path, int flags) {
    (void)flags;
    if (!path || !*path) return false;
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    if (name.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) name += ".ShaderLib";
    if (IsLibraryLoaded(name.c_str())) return true;
    std::vector<uint8_t> bytes;
    if (!Vision::File.ReadFile(name.c_str(), bytes)) {
        Vision::Error.Warning("Shader library not found: %s", name.c_str());
        return false;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.data(), bytes.size());
    const pugi::xml_node root = doc.child("ShaderLibrary");
    if (!r || !root) {
        Vision::Error.Warning("Shader library %s is damaged: %s", name.c_str(),
                              r ? "no ShaderLibrary element" : r.description());
        return false;
    }
    // The library is filled apart from the list and joins it only at the end, so an early return
    // leaves no half-read effects behind.
    auto lib = std::make_unique<Library>();
    lib->key = VisFile_cl::MakeKey(name.c_str());
    // Shader files are named relative to the library's folder.
    const size_t cut = name.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    // An empty attribute stays empty instead of turning into the bare folder, so that GetProgram
    // can report that no file was named. For "Shaders/Base.ShaderLib", "a.vert" becomes
    // "Shaders/a.vert".
    auto fileOf = [&folder](const char* f) { return *f ? folder + f : std::string(); };
    for (pugi::xml_node en : root.children("Effect")) {
        EffectDef e;
        e.name = en.attribute("name").as_string();
        if (e.name.empty()) continue;
        // Gathers the effect's parameters as "name=value;" text, the form ApplyParameterText
        // reads, so effect defaults and a caller's text go through the same code.
        for (pugi::xml_node pn : en.children("Param"))
            e.params +=
                std::string(pn.attribute("name").as_string()) + "=" + pn.attribute("value").as_string() + ";";
        for (pugi::xml_node tn : en.children("Technique")) {
            EffectDef::Technique t;
            // A technique without a name takes that of its effect.
            t.name = tn.attribute("name").as_string(e.name.c_str());
            t.tags = tn.attribute("tags").as_string();
            for (pugi::xml_node pn : tn.children("Pass")) {
                EffectDef::Pass p;
                p.type = pn.attribute("type").as_int(0);
                p.vertex = fileOf(pn.attribute("vertex").as_string());
                p.fragment = fileOf(pn.attribute("fragment").as_string());
                p.defines = pn.attribute("defines").as_string();
                p.blend = pn.attribute("blend").as_string("opaque");
                p.depthTest = pn.attribute("depthtest").as_bool(true);
                p.depthWrite = pn.attribute("depthwrite").as_bool(true);
                p.cull = ParseCull(pn.attribute("cull").as_string());
                const std::string fill = pn.attribute("fill").as_string("solid");
                p.wireframe = VshaderSameName(fill, "line");
                // Unknown fill, depthfunc and blend words only cause a warning, and the pass goes
                // on with solid, lequal or opaque.
                if (!p.wireframe && !VshaderSameName(fill, "solid"))
                    Vision::Error.Warning("Shader library %s: unknown fill '%s' in effect %s", name.c_str(),
                                          fill.c_str(), e.name.c_str());
                if (!ParseDepthFunc(pn.attribute("depthfunc").as_string("lequal"), p.depthFunc))
                    Vision::Error.Warning("Shader library %s: unknown depthfunc '%s' in effect %s",
                                          name.c_str(), pn.attribute("depthfunc").as_string(),
                                          e.name.c_str());
                p.stencil = pn.attribute("stencil").as_int(0);
                p.cls = pn.attribute("class").as_string();
                // A throwaway pass tests the blend text with the parser that Build will use. The
                // warning thus comes once at load time, and the stored text is known to be
                // accepted.
                VCompiledShaderPass probe;
                if (!probe.SetBlendMode(p.blend.c_str())) {
                    Vision::Error.Warning("Shader library %s: unknown blend '%s' in effect %s", name.c_str(),
                                          p.blend.c_str(), e.name.c_str());
                    p.blend = "opaque";
                }
                for (pugi::xml_node cn : pn.children("Constant")) {
                    bool ok = true;
                    p.constants.push_back({cn.attribute("name").as_string(), cn.attribute("count").as_int(1),
                                           ParseFloats(cn.attribute("default").as_string(), ok)});
                    // Unlike the unknown words above, an unnamed constant or a malformed default
                    // rejects the whole library, not just the effect.
                    if (!ok || p.constants.back().name.empty()) {
                        Vision::Error.Warning("Shader library %s: bad constant in effect %s", name.c_str(),
                                              e.name.c_str());
                        return false;
                    }
                }
                for (pugi::xml_node sn : pn.children("Sampler"))
                    p.samplers.emplace_back(sn.attribute("name").as_string(),
                                            sn.attribute("default").as_string());
                t.passes.push_back(std::move(p));
            }
            e.techniques.push_back(std::move(t));
        }
        lib->effects.push_back(std::move(e));
    }
    // Joining at the end puts this library's effects ahead of older ones of the same name, since
    // FindEffect searches backwards.
    m_libraries.push_back(std::move(lib));
    return true;
}

std::vector<std::string> VisShaders_cl::GetEffectNames(int library) const {
    std::vector<std::string> names;
    if (library < 0 || library >= GetLibraryCount()) return names;
    for (const EffectDef& e : m_libraries[size_t(library)]->effects) names.push_back(e.name);
    return names;
}

// The built-in library gives an empty key, just as an index out of range does; GetEffectNames does
// accept index 0.
std::string VisShaders_cl::GetLibraryKey(int library) const {
    if (library < 1 || library >= GetLibraryCount()) return {};
    return m_libraries[size_t(library)]->key;
}

// Within one library the first effect of a name wins. The pointer leads into the library's own
// list and is valid only until that library is unloaded.
const VisShaders_cl::EffectDef* VisShaders_cl::FindEffect(const char* name) const {
    // Later libraries first, so that a library may replace an effect.
    for (auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it)
        for (const EffectDef& e : (*it)->effects)
            if (VshaderSameName(e.name, name)) return &e;
    return nullptr;
}

// Applies "key=value" items separated by semicolons and returns how many took effect. Items
// without '=', with malformed numbers or with names the pass does not declare are skipped, which
// lets one text serve passes with different constants.
int VisShaders_cl::ApplyParameterText(VCompiledShaderPass& pass, const char* text) {
    if (!text) return 0;
    const std::string s = text;
    int n = 0;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find(';', pos);
        if (end == std::string::npos) end = s.size();
        const std::string item = s.substr(pos, end - pos);
        pos = end + 1;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string key = item.substr(0, eq);
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        // Handled before the number parsing, since its value is a word or a pair of factor names
        // and would be rejected there.
        if (VshaderSameName(key, "blendmode")) {
            if (pass.SetBlendMode(item.substr(eq + 1).c_str())) ++n;
            continue;
        }
        bool ok = true;
        std::vector<float> v = ParseFloats(item.substr(eq + 1), ok);
        if (!ok || v.empty()) continue;
        // Rounds up to whole registers and pads with zeros: five numbers fill two registers, the
        // last three floats being 0. A single number therefore also zeroes the other three
        // components of its register, whatever their defaults were.
        const int regs = int((v.size() + 3) / 4);
        v.resize(size_t(regs) * 4, 0.0f);
        if (pass.GetConstantBuffer().SetSingleParameterF(key.c_str(), v.data(), regs)) ++n;
    }
    return n;
}

// Makes a technique from description number ti, which must be a valid index. State is copied out
// of the description, so the result does not depend on the library staying loaded. No reference is
// added here; CreateEffect adds one for each technique it keeps.
VCompiledTechnique* VisShaders_cl::Build(const EffectDef& e, int ti, const char* paramText) {
    const EffectDef::Technique& td = e.techniques[size_t(ti)];
    auto* t = new VCompiledTechnique();
    t->m_name = td.name;
    t->m_effect = e.name;
    t->m_params = paramText ? paramText : "";
    t->m_config.SetInclusionTags(td.tags.c_str());
    for (const EffectDef::Pass& pd : td.passes) {
        std::unique_ptr<VCompiledShaderPass> p;
        if (!pd.cls.empty()) {
            const VType* type = Vision::GetTypeManager().FindType(pd.cls.c_str());
            // The type is checked before the instance is made, as the static_cast is valid only
            // for a class derived from the pass. An unknown or unrelated class gets a warning and
            // an ordinary pass in its place.
            if (type && type->IsDerivedFrom(&VCompiledShaderPass::classVCompiledShaderPass))
                p.reset(static_cast<VCompiledShaderPass*>(type->CreateInstance()));
            if (!p)
                Vision::Error.Warning("Shader '%s': unknown pass class '%s'", td.name.c_str(),
                                      pd.cls.c_str());
        }
        if (!p) p = std::make_unique<VCompiledShaderPass>();
        p->m_iPassType = pd.type;
        p->m_vertex = pd.vertex, p->m_fragment = pd.fragment, p->m_defines = pd.defines;
        // The library's blend comes first, because the parameter texts below may replace it
        // through "blendmode".
        p->SetBlendMode(pd.blend.c_str());
        p->m_bDepthTest = pd.depthTest;
        p->m_bDepthWrite = pd.depthWrite;
        p->m_iCull = pd.cull;
        p->m_bWireframe = pd.wireframe;
        p->m_iDepthFunc = pd.depthFunc;
        p->m_iStencil = pd.stencil;
        p->m_owner = td.name;
        p->m_iIndex = int(t->m_passes.size());
        for (const EffectDef::Const& c : pd.constants)
            p->m_constants.Declare(c.name, c.registers, c.defaults);
        for (const auto& s : pd.samplers) p->m_samplers.push_back({s.first, s.second, nullptr});
        // The effect's own parameters go first and the caller's second, so the caller's value wins
        // where both name the same constant. Both must follow the declarations, as undeclared
        // names are skipped.
        ApplyParameterText(*p, e.params.c_str());
        ApplyParameterText(*p, paramText);
        // Applying the texts marked registers as modified; clearing the mask leaves it to report
        // changes made after the build.
        p->m_constants.ClearModifiedMask();
        p->m_pProgram = nullptr;
        // GetProgram returns a plain pointer, so the loop finds the shared pointer behind it. By
        // sharing ownership the pass keeps its program alive even after ResetProgramCache empties
        // the cache.
        if (VisShaderProgram_t* prog = GetProgram(pd.vertex, pd.fragment, pd.defines, td.name.c_str()))
            for (const auto& sp : m_programs)
                if (sp.get() == prog) p->m_pProgram = sp;
        // The program compiles at the pass's first draw: most techniques are made for every
        // case a view might meet (each light type and shadow filter, each ground layer
        // count) and a software GL keeps a sizeable state for each linked program.
        p->m_bUsable = p->m_pProgram && !p->m_pProgram->failed;
        t->m_passes.push_back(std::move(p));
    }
    // Runs only once every pass is in the technique, so an override can rely on the complete list.
    // The GL program need not be compiled yet.
    for (auto& p : t->m_passes) p->PostCompileFunction(t);
    return t;
}

// Finds or creates the cache entry for this pair of files and defines and reads its sources;
// nothing is compiled here. Defines are compared as written, so "A;B" and "B;A" make two programs.
// An entry with missing sources is kept too, marked failed, so its warning appears once and not
// for each technique.
VisShaderProgram_t* VisShaders_cl::GetProgram(const std::string& vertexFile, const std::string& fragmentFile,
                                              const std::string& defines, const char* techniqueName) {
    const std::string key = VisFile_cl::MakeKey(vertexFile.c_str()) + "|" +
                            VisFile_cl::MakeKey(fragmentFile.c_str()) + "|" + defines;
    VisShaderProgram_t* prog = nullptr;
    for (const auto& p : m_programs)
        if (p->key == key) prog = p.get();
    if (!prog) {
        auto p = std::make_shared<VisShaderProgram_t>();
        p->key = key;
        p->vertexFile = vertexFile, p->fragmentFile = fragmentFile, p->defines = defines;
        std::string missing;
        // The fragment file is tried only when the vertex source was read, so the warning names
        // the first missing one.
        if (vertexFile.empty() || !ReadSource(vertexFile, p->vertexSource))
            missing = vertexFile.empty() ? "no vertex file" : "cannot read " + vertexFile;
        else if (fragmentFile.empty() || !ReadSource(fragmentFile, p->fragmentSource))
            missing = fragmentFile.empty() ? "no fragment file" : "cannot read " + fragmentFile;
        p->sourcesRead = missing.empty();
        if (!p->sourcesRead) {
            p->failed = true;
            Vision::Error.Warning("Shader '%s' does not compile: %s", techniqueName ? techniqueName : "",
                                  missing.c_str());
        }
        m_programs.push_back(p);
        prog = p.get();
    }
    return prog;
}

// Call before drawing with the pass. It returns false when the pass has no program or the program
// failed, and marks the pass unusable then. A compiled program costs only the first checks.
bool VisShaders_cl::EnsureCompiled(VCompiledShaderPass& pass) {
    VisShaderProgram_t* prog = pass.m_pProgram.get();
    if (!prog || prog->failed) {
        pass.m_bUsable = false;
        return false;
    }
    // Without a GL context the answer is also true: the pass counts as usable and compiles on a
    // later call, once a context exists.
    if (prog->program || !VisRenderer_HasGL()) return true;
    std::string log;
    // Both stages are compiled even if the first fails, so a single warning shows the errors of
    // both.
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, WithDefines(prog->vertexSource, prog->defines), log);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, WithDefines(prog->fragmentSource, prog->defines), log);
    GLuint program = 0;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char l[4096] = {};
            glGetProgramInfoLog(program, sizeof l, nullptr, l);
            log = "link: " + Trim(l);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The shader objects are no longer needed after linking: GL keeps an attached shader until its
    // program goes. When one stage failed, this also frees the one that did compile.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program) {
        // The mark sits on the shared program, so other passes that use it are refused on their
        // next call without another attempt.
        prog->failed = true;
        pass.m_bUsable = false;
        Vision::Error.Warning("Shader '%s' does not compile: %s", pass.GetOwnerName(), log.c_str());
        return false;
    }
    prog->program = program;
    prog->uniforms.clear();
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
        VisShaderProgram_t::Uniform u;
        u.location = glGetUniformLocation(program, name);
        u.name = name;
        // GL reports an array under its first element: "uLights[0]" is stored as "uLights", the
        // name a caller of FindUniform would use.
        if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "[0]") == 0)
            u.name.resize(u.name.size() - 3);
        u.type = type;
        u.size = size;
        // Members of uniform blocks and built-in uniforms are active but have location -1; they
        // cannot be set by location and are left out.
        if (u.location >= 0) prog->uniforms.push_back(std::move(u));
    }
    return true;
}

// Drops the GL programs but keeps sources and failure marks, so EnsureCompiled compiles the good
// ones again on their next use. Without a context it only forgets the names and uniforms, as there
// is nothing to delete them with.
void VisShaders_cl::ReleaseGLResources() {
    auto release = [](VisShaderProgram_t& p) {
        if (p.program && VisRenderer_HasGL()) glDeleteProgram(p.program);
        p.program = 0;
        p.uniforms.clear();
    };
    for (const auto& p : m_programs) release(*p);
    // Programs the cache forgot but passes still use compile again on their next use; their
    // GL names go with the context like every other.
    std::erase_if(m_forgotten, [](const std::weak_ptr<VisShaderProgram_t>& w) { return w.expired(); });
    for (const auto& w : m_forgotten)
        if (const auto p = w.lock()) release(*p);
}

// After this, new techniques read their shader files again, while existing passes keep their old
// program objects and source text. Each program is remembered through a weak pointer before the
// cache lets go of it, so that ReleaseGLResources can still reach those in use without keeping
// them alive.
void VisShaders_cl::ResetProgramCache() {
    ReleaseGLResources();
    for (const auto& p : m_programs) m_forgotten.push_back(p);
    m_programs.clear();
}

// Counts programs in the cache only; those forgotten by a reset are left out even if a pass has
// compiled them again.
int VisShaders_cl::GetCompiledProgramCount() const {
    int n = 0;
    for (const auto& p : m_programs) n += p->program != 0;
    return n;
}

// Builds just the first technique that has every tag asked for, or returns null when the effect is
// unknown or none fits. For tag "B", techniques tagged "A" and "A;B" give the second. A null
// config means the global tags, not a free choice as in FindCompatibleTechnique.
VCompiledTechnique* VisShaders_cl::CreateTechnique(const char* effectName, const char* paramText,
                                                   const VTechniqueConfig* config, int flags) {
    const EffectDef* e = FindEffect(effectName);
    if (!e) return nullptr;
    const VTechniqueConfig* cfg = config ? config : &m_global;
    for (size_t i = 0; i < e->techniques.size(); ++i) {
        VTechniqueConfig tags(e->techniques[i].tags.c_str());
        bool all = true;
        for (const std::string& tag : cfg->GetInclusionTags()) all = all && tags.HasTag(tag);
        if (all) {
            VCompiledTechnique* t = Build(*e, int(i), paramText);
            t->m_iFlags = flags;
            Vision::Recorder.RecordTechnique(t->GetName(), paramText, flags);
            return t;
        }
    }
    return nullptr;
}

// Builds every technique of the effect whatever its tags, so that FindCompatibleTechnique can
// choose among them later. Each one gets the same parameter text and flags. An unknown effect
// gives null.
VCompiledEffect* VisShaders_cl::CreateEffect(const char* effectName, const char* paramText, int flags) {
    const EffectDef* e = FindEffect(effectName);
    if (!e) return nullptr;
    auto* fx = new VCompiledEffect();
    fx->m_name = e->name;
    for (size_t i = 0; i < e->techniques.size(); ++i) {
        VCompiledTechnique* t = Build(*e, int(i), paramText);
        t->m_iFlags = flags;
        Vision::Recorder.RecordTechnique(t->GetName(), paramText, flags);
        // The effect holds its own reference to each technique, which its destructor releases.
        t->AddRef();
        fx->m_techniques.push_back(t);
    }
    return fx;
}
