#include "platform/engine/vshader.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vtexture.h"
#include "platform/os/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

VisShaders_cl Vision::Shaders;

namespace {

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
        pos = end + 1;
    }
    return out;
}

bool SameName(const std::string& a, const char* b) {
    return b && os::CompareNoCase(a, b) == 0;
}

} // namespace

// ---- constants ----

void IVConstantBuffer::Declare(const std::string& name, int registers, const std::vector<float>& defaults) {
    Constant c;
    c.name = name;
    c.registers = std::clamp(registers, 1, 256);
    c.values.assign(size_t(c.registers) * 4, 0.0f);
    std::copy_n(defaults.begin(), std::min(defaults.size(), c.values.size()), c.values.begin());
    m_constants.push_back(std::move(c));
}

int IVConstantBuffer::FindByName(const char* name) const {
    int reg = 0;
    for (const Constant& c : m_constants) {
        if (SameName(c.name, name)) return reg;
        reg += c.registers;
    }
    return -1;
}

bool IVConstantBuffer::SetSingleParameterF(const char* name, const float* values, int count) {
    if (!values || count <= 0) return false;
    for (size_t i = 0; i < m_constants.size(); ++i) {
        Constant& c = m_constants[i];
        if (!SameName(c.name, name)) continue;
        if (count > c.registers) return false;
        std::copy_n(values, size_t(count) * 4, c.values.begin());
        if (i < 32) m_iModified |= 1u << i;
        return true;
    }
    return false;
}

const float* IVConstantBuffer::GetParameterF(const char* name) const {
    for (const Constant& c : m_constants)
        if (SameName(c.name, name)) return c.values.data();
    return nullptr;
}

// ---- passes ----

VCompiledShaderPass::~VCompiledShaderPass() {
    for (Sampler& s : m_samplers)
        if (s.texture) s.texture->Release();
}

int VCompiledShaderPass::GetSamplerIndexByName(const char* name) const {
    for (size_t i = 0; i < m_samplers.size(); ++i)
        if (SameName(m_samplers[i].name, name)) return int(i);
    return -1;
}

void VCompiledShaderPass::SetSamplerTexture(int i, VTextureObject* t) {
    if (i < 0 || i >= GetSamplerCount()) return;
    if (t) t->AddRef();
    if (m_samplers[size_t(i)].texture) m_samplers[size_t(i)].texture->Release();
    m_samplers[size_t(i)].texture = t;
}

VTextureObject* VCompiledShaderPass::GetSamplerTexture(int i) const {
    if (i < 0 || i >= GetSamplerCount()) return nullptr;
    const Sampler& s = m_samplers[size_t(i)];
    if (s.texture) return s.texture;
    return s.defaultTexture.empty() ? nullptr
                                    : Vision::TextureManager.Load2DTexture(s.defaultTexture.c_str());
}

// ---- configs, techniques, effects ----

void VTechniqueConfig::SetInclusionTags(const char* tags) {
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
    for (VCompiledTechnique* t : m_techniques) t->Release();
}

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
    struct Pass {
        int type = 0;
        std::string vertex, fragment, blend = "opaque";
        bool depthWrite = true;
        std::vector<Const> constants;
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

struct VisShaders_cl::Library {
    std::string key;
    std::vector<EffectDef> effects;
};

VisShaders_cl::VisShaders_cl() {
    // The engine's own: vertex colour, and a texture times vertex colour.
    auto lib = std::make_unique<Library>();
    lib->key = "<builtin>";
    for (const char* name : {"PositionColor", "PositionTexture"}) {
        EffectDef e;
        e.name = name;
        EffectDef::Technique t;
        t.name = name;
        EffectDef::Pass p;
        p.blend = "alpha";
        p.constants.push_back({"gFadeAlpha", 1, {1, 1, 1, 1}});
        if (std::strcmp(name, "PositionTexture") == 0) p.samplers.emplace_back("BaseTexture", "");
        t.passes.push_back(p);
        e.techniques.push_back(t);
        lib->effects.push_back(e);
    }
    m_libraries.push_back(std::move(lib));
}

VisShaders_cl::~VisShaders_cl() = default;

bool VisShaders_cl::IsLibraryLoaded(const char* path) const {
    std::string name = path ? path : "";
    if (name.find('.', name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\")) ==
        std::string::npos)
        name += ".ShaderLib";
    const std::string key = VisFile_cl::MakeKey(name.c_str());
    for (const auto& l : m_libraries)
        if (l->key == key) return true;
    return false;
}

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
    auto lib = std::make_unique<Library>();
    lib->key = VisFile_cl::MakeKey(name.c_str());
    for (pugi::xml_node en : root.children("Effect")) {
        EffectDef e;
        e.name = en.attribute("name").as_string();
        if (e.name.empty()) continue;
        for (pugi::xml_node pn : en.children("Param"))
            e.params +=
                std::string(pn.attribute("name").as_string()) + "=" + pn.attribute("value").as_string() + ";";
        for (pugi::xml_node tn : en.children("Technique")) {
            EffectDef::Technique t;
            t.name = tn.attribute("name").as_string(e.name.c_str());
            t.tags = tn.attribute("tags").as_string();
            for (pugi::xml_node pn : tn.children("Pass")) {
                EffectDef::Pass p;
                p.type = pn.attribute("type").as_int(0);
                p.vertex = pn.attribute("vertex").as_string();
                p.fragment = pn.attribute("fragment").as_string();
                p.blend = pn.attribute("blend").as_string("opaque");
                p.depthWrite = pn.attribute("depthwrite").as_bool(true);
                for (pugi::xml_node cn : pn.children("Constant")) {
                    bool ok = true;
                    p.constants.push_back({cn.attribute("name").as_string(), cn.attribute("count").as_int(1),
                                           ParseFloats(cn.attribute("default").as_string(), ok)});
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
    m_libraries.push_back(std::move(lib));
    return true;
}

const VisShaders_cl::EffectDef* VisShaders_cl::FindEffect(const char* name) const {
    // Later libraries first, so that a library may replace an effect.
    for (auto it = m_libraries.rbegin(); it != m_libraries.rend(); ++it)
        for (const EffectDef& e : (*it)->effects)
            if (SameName(e.name, name)) return &e;
    return nullptr;
}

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
        bool ok = true;
        std::vector<float> v = ParseFloats(item.substr(eq + 1), ok);
        if (!ok || v.empty()) continue;
        const int regs = int((v.size() + 3) / 4);
        v.resize(size_t(regs) * 4, 0.0f);
        if (pass.GetConstantBuffer().SetSingleParameterF(key.c_str(), v.data(), regs)) ++n;
    }
    return n;
}

VCompiledTechnique* VisShaders_cl::Build(const EffectDef& e, int ti, const char* paramText) {
    const EffectDef::Technique& td = e.techniques[size_t(ti)];
    auto* t = new VCompiledTechnique();
    t->m_name = td.name;
    t->m_effect = e.name;
    t->m_config.SetInclusionTags(td.tags.c_str());
    for (const EffectDef::Pass& pd : td.passes) {
        auto p = std::make_unique<VCompiledShaderPass>();
        p->m_iPassType = pd.type;
        p->m_vertex = pd.vertex, p->m_fragment = pd.fragment, p->m_blend = pd.blend;
        p->m_bDepthWrite = pd.depthWrite;
        for (const EffectDef::Const& c : pd.constants)
            p->m_constants.Declare(c.name, c.registers, c.defaults);
        for (const auto& s : pd.samplers) p->m_samplers.push_back({s.first, s.second, nullptr});
        ApplyParameterText(*p, e.params.c_str());
        ApplyParameterText(*p, paramText);
        p->m_constants.ClearModifiedMask();
        t->m_passes.push_back(std::move(p));
    }
    return t;
}

VCompiledTechnique* VisShaders_cl::CreateTechnique(const char* effectName, const char* paramText,
                                                   const VTechniqueConfig* config, int flags) {
    (void)flags;
    const EffectDef* e = FindEffect(effectName);
    if (!e) return nullptr;
    const VTechniqueConfig* cfg = config ? config : &m_global;
    for (size_t i = 0; i < e->techniques.size(); ++i) {
        VTechniqueConfig tags(e->techniques[i].tags.c_str());
        bool all = true;
        for (const std::string& tag : cfg->GetInclusionTags()) all = all && tags.HasTag(tag);
        if (all) return Build(*e, int(i), paramText);
    }
    return nullptr;
}

VCompiledEffect* VisShaders_cl::CreateEffect(const char* effectName, const char* paramText, int flags) {
    (void)flags;
    const EffectDef* e = FindEffect(effectName);
    if (!e) return nullptr;
    auto* fx = new VCompiledEffect();
    fx->m_name = e->name;
    for (size_t i = 0; i < e->techniques.size(); ++i) {
        VCompiledTechnique* t = Build(*e, int(i), paramText);
        t->AddRef();
        fx->m_techniques.push_back(t);
    }
    return fx;
}
