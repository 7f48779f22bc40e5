// Shader libraries: any file loads or is refused with a report, and every effect it
// declares builds its techniques and passes (constants, samplers, pass states, defines
// and parameter texts applied) without GL.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/verror.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vshader.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// A stream manager held in memory stands in for the disk: it serves two small shaders and, under a
// fixed name, the input as a library. Each run loads that library into a new shaders object,
// parses the same bytes with pugixml to learn the effect names, and creates each named effect.
// Touch then checks every pass for consistent constants, registers and samplers. Broken
// expectations abort, while a refused library just ends the run.
const char kVertex[] = "#version 330 core\nlayout(location = 0) in vec3 aPos;\n"
                       "void main() { gl_Position = vec4(aPos, 1.0); }\n";
const char kFragment[] = "out vec4 c;\nuniform vec4 MaterialParams;\nvoid main() { c = MaterialParams; }\n";

// The library under test and the shader files it may name, served from memory.
class Streams : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files; // by lookup key
    // Copies the bytes and replaces any entry with the same key, which is how each run swaps in
    // its own library.
    void Put(const char* name, const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        files[VisFile_cl::MakeKey(name)] = std::vector<uint8_t>(p, p + size);
    }
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        // Put and the lookups share MakeKey, so different spellings of a path can meet in one
        // entry; the device part is stripped here only.
        auto it = files.find(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str()));
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    bool Exists(const char* name) override {
        return files.count(VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str())) != 0;
    }
};

Streams& Files() {
    static Streams s;
    static bool once = [] {
        // The minus one leaves out the literal's terminating zero, so the served file holds just
        // the text.
        s.Put("shaders/glsl/vm.vert", kVertex, sizeof kVertex - 1);
        s.Put("shaders/glsl/vm.frag", kFragment, sizeof kFragment - 1);
        Vision::File.SetStreamManager(&s);
        // The empty hook swallows reports, which malformed libraries would otherwise produce in
        // great number.
        Vision::Error.SetReportHook([](int, const char*) {});
        return true;
    }();
    (void)once;
    return s;
}

// Every register and sampler of a pass, read and written back.
void Touch(VCompiledShaderPass& p) {
    IVConstantBuffer& cb = p.GetConstantBuffer();
    const int total = cb.GetRegisterTotal();
    for (int i = 0; i < cb.GetConstantCount(); ++i) {
        const IVConstantBuffer::Constant& c = cb.GetConstant(i);
        const VShaderConstantTableEntry* e = p.GetConstantTable()->FindByName(c.name.c_str());
        // The constant's registers must lie inside the buffer: with a total of 3, index 1 and
        // count 2 just fit, while index 2 and count 2 end at 4 and abort.
        if (!e || e->iRegisterIndex < 0 || e->iRegisterIndex + e->iRegisterCount > total) std::abort();
        // Names may repeat; the first constant of the name is the one written.
        std::vector<float> values(size_t(e->iRegisterCount) * 4, 1.0f);
        // Each register takes four floats, so a constant of 2 registers is written from 8 values.
        if (!cb.SetSingleParameterF(c.name.c_str(), values.data(), e->iRegisterCount)) std::abort();
    }
    for (int r = 0; r < total; ++r)
        if (!cb.GetRegisterF(r)) std::abort();
    // Valid registers run from 0 to total - 1; the one right after the end must give null.
    if (cb.GetRegisterF(total)) std::abort();
    for (int i = 0; i < p.GetSamplerCount(); ++i)
        if (p.GetSamplerIndexByName(p.GetSamplerName(i)) < 0) std::abort();
    (void)VisShaders_cl::ApplyParameterText(p, "MaterialParams=1,2,3,4;blendmode=one,zero");
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    // The first seed mixes usable parts with odd ones: a vertex file that Files() does not hold, a
    // class called NoSuchPass, and five default values for a constant of two registers. The second
    // has a negative register count and a blend text of just "x".
    return {
        {"diffuse.ShaderLib", q4fuzz::Bytes(R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="vmDiffuse">
    <Param name="MaterialParams" value="0.5,0.5,0.5,1"/>
    <Technique name="Lightgrid" tags="Lightgrid">
      <Pass type="0" vertex="glsl/vm.vert" fragment="glsl/vm.frag" defines="ALPHATEST;N=2"
            blend="opaque" depthtest="1" depthwrite="1" cull="back" stencil="3">
        <Constant name="MaterialParams" count="2" default="1,1,1,1,0.5"/>
        <Constant name="gFadeAlpha" count="1" default="1"/>
        <Sampler name="BaseTexture" default="Textures/box.dds"/>
        <Sampler name="NormalMap"/>
      </Pass>
    </Technique>
    <Technique name="LightmapAlphaTest" tags="Lightmap;AlphaTest">
      <Pass type="2" vertex="glsl/vm.vert" fragment="glsl/vm.frag" blend="src_alpha,one_minus_src_alpha"
            depthwrite="0" cull="front" class="VCompiledShaderPass">
        <Constant name="MaterialParams" count="1" default="1"/>
      </Pass>
      <Pass type="1" vertex="glsl/missing.vert" fragment="glsl/vm.frag" blend="additive"/>
    </Technique>
  </Effect>
  <Effect name="Glow">
    <Technique tags="">
      <Pass vertex="glsl/vm.vert" fragment="glsl/vm.frag" blend="modulate2x" class="NoSuchPass"/>
    </Technique>
  </Effect>
</ShaderLibrary>
)")},
        {"small.ShaderLib", q4fuzz::Bytes("<ShaderLibrary><Effect name=\"a\"><Technique><Pass "
                                          "vertex=\"glsl/vm.vert\" fragment=\"glsl/vm.frag\" blend=\"x\">"
                                          "<Constant name=\"c\" count=\"-3\"/></Pass></Technique></Effect>"
                                          "</ShaderLibrary>")},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Larger inputs are skipped to keep each run short.
    if (size > 16384) return 0;
    Streams& files = Files();
    files.Put("shaders/Fuzz.ShaderLib", data, size);
    // A shaders object of its own per input: libraries and programs start empty.
    VisShaders_cl shaders;
    if (!shaders.LoadShaderLibrary("\\shaders\\Fuzz")) return 0;
    // The library was loaded with backslashes and no extension, and must also be found under this
    // lower-case, full spelling.
    if (!shaders.IsLibraryLoaded("shaders/fuzz.shaderlib") || shaders.GetLibraryCount() != 2) std::abort();

    // The harness reads the effect names itself to ask for each one.
    pugi::xml_document doc;
    // The result is not checked: after a parse error the loop visits whatever effects made it into
    // the document, possibly none.
    doc.load_buffer(data, size);
    int effects = 0;
    for (pugi::xml_node en : doc.child("ShaderLibrary").children("Effect")) {
        // At most 16 effects are tried, counting those without a name.
        if (++effects > 16) break;
        const char* name = en.attribute("name").as_string();
        if (!*name) continue;
        VCompiledEffect* fx = shaders.CreateEffect(name, "MaterialParams=2;blendmode=alpha");
        // The library has loaded, so an effect it names must be created even if its passes are
        // faulty or its name occurs twice.
        if (!fx) std::abort();
        // The reference is held while the techniques and passes are walked; fx must not be used
        // after the Release below.
        fx->AddRef();
        for (int t = 0; t < fx->GetTechniqueCount(); ++t)
            for (int p = 0; p < fx->GetTechnique(t)->GetShaderCount(); ++p)
                Touch(*fx->GetTechnique(t)->GetShader(p));
        (void)fx->FindCompatibleTechnique(nullptr);
        fx->Release();
        VTechniqueConfig cfg("Lightmap;AlphaTest");
        // Null is fine here, unlike for CreateEffect, because an effect need not have a technique
        // that suits these tags.
        if (VCompiledTechnique* t = shaders.CreateTechnique(name, "gFadeAlpha=0.5", &cfg)) {
            t->AddRef();
            t->Release();
        }
    }
    return 0;
}
