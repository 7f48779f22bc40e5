#pragma once
// The shader provider: picks and assigns the effect and technique of every model surface
// from the surface's settings. The application installs one (IVisApp_cl::
// SetShaderProvider); the render pipeline may install its own.

class VisSurface_cl;
class VisModel_cl;
class VCompiledEffect;

class IVisShaderProvider_cl {
public:
    virtual ~IVisShaderProvider_cl() = default;
    // Reference count for holders (the application holds one while installed). A provider
    // whose count falls back to 0 deletes itself: only heap providers may be counted.
    void AddRef() { ++m_iRefCount; }
    void Release() {
        if (--m_iRefCount <= 0) delete this;
    }
    int GetRefCount() const { return m_iRefCount; }

    // Loads the library of the base shaders ("\shaders\BaseShaders.ShaderLib"; false when
    // it is missing).
    virtual bool LoadBaseShaderLib();
    // Our renderer has no fixed-function path: nothing to load.
    virtual bool LoadFixedFunctionShaderLib() { return true; }
    // The particle techniques ("\shaders\Particles.ShaderLib").
    virtual bool LoadDefaultParticleShaderLib();
    // The effect for the surface's settings (null when no loaded library has it).
    virtual VCompiledEffect* CreateMaterialEffect(VisSurface_cl* surface, int flags = 0) = 0;
    // Gives the surface the effect (made for it when null) and the technique its lighting
    // and transparency ask for.
    virtual void AssignSurfaceEffect(VisSurface_cl* surface, VCompiledEffect* effect = nullptr) = 0;
    virtual void CreateModelShaders(VisModel_cl* model) = 0;
    // Every model of the "Models" manager again (after surface settings or libraries
    // changed); triggers the shader-reassignment callback once per model.
    virtual void ReassignAllModelShaders() = 0;
    // Every surface of the static meshes (none in our worlds).
    virtual void ReassignAllStaticMeshShaders() {}

private:
    int m_iRefCount = 0;
};

// Our provider. Effect by surface: the custom effect when set; else lighting mode 0 gives
// "vmFullbright"; with a normal map "vmBumpDiffuse", "vmBumpSpecular" (specular multiplier
// above 0), "vmBumpSpecularMap" (specular map), "vmBumpSpecularMapParallax" (and a parallax
// scale); without one "vmSpecular" or "vmDiffuse". Technique tags: "Lightmap" (mode 1),
// "Lightgrid" (mode 2), plus "AlphaTest" for transparency 2 and 4. Parameters:
// "MaterialParams=<multiplier>,<exponent>,<parallax scale>,<parallax bias>;
// fAlphaTestThreshold=<threshold>;".
class VisShaderProvider_cl : public IVisShaderProvider_cl {
public:
    bool LoadBaseShaderLib() override;
    VCompiledEffect* CreateMaterialEffect(VisSurface_cl* surface, int flags = 0) override;
    void AssignSurfaceEffect(VisSurface_cl* surface, VCompiledEffect* effect = nullptr) override;
    void CreateModelShaders(VisModel_cl* model) override;
    void ReassignAllModelShaders() override;
    // The effect name the rules above choose.
    static const char* GetEffectNameForSurface(const VisSurface_cl& s);
};
