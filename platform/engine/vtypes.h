#pragma once
// Run-time type records, modules, typed objects with variable tables, components.
//
// Every engine class the program creates by name has a VType record: class name, size,
// base record, a create function (null for abstract classes) and its variable table.
// Records are registered with the type manager at start-up (explicitly, so that a
// static library's unreferenced objects cannot drop a registration).

#include "platform/engine/vmath.h"

#include <cstddef>
#include <string>
#include <vector>

class VTypedObject;
class VType;
class VModule;
class VArchive;

// Variable type codes, as the variable tables use them.
enum VisVariableType_e {
    VULPTYPE_INT = 0,
    VULPTYPE_FLOAT = 1,
    VULPTYPE_ENUM = 3,
    VULPTYPE_BOOL = 4,
    VULPTYPE_VSTRING = 8, // narrow text of a fixed buffer length
    VULPTYPE_COLOR4 = 132,
};

// One entry of a variable table. The field is reached through an accessor, so that
// tables work for any class layout.
class VisVariable_cl {
public:
    using AddressFn = void* (*)(VTypedObject*);

    std::string name;
    std::string description;
    int type = VULPTYPE_INT;
    std::string defaultValue;
    std::string editorHint; // e.g. "Slider(0,1)", "BitmapFile"; for enums the value names "A,B,C"
    int textLength = 0;     // buffer length for VULPTYPE_VSTRING (terminator included)
    AddressFn address = nullptr;

    // Writes the value text into the field of obj; false when the text does not parse
    // (the field is then unchanged). Booleans accept TRUE/FALSE/1/0 (any case); colours
    // "r,g,b[,a]" or "r/g/b[/a]"; enums a value name or its index.
    bool SetValueFromText(VTypedObject* obj, const char* text) const;
    // The field's value as text in the same forms.
    std::string GetValueAsText(VTypedObject* obj) const;
};

// A module groups the type records of one library ("VisionEngineModule").
class VModule {
public:
    VModule(const char* name, const char* description) : m_name(name), m_description(description) {}
    const char* GetName() const { return m_name.c_str(); }
    const char* GetDescription() const { return m_description.c_str(); }
    void SetDescription(const char* d) { m_description = d; }

private:
    std::string m_name, m_description;
};

class VType {
public:
    using CreateFn = VTypedObject* (*)();
    using DefineVariablesFn = void (*)(VType&);

    VType(const char* className, size_t size, const VType* base, CreateFn create, VModule* module,
          DefineVariablesFn defineVariables = nullptr)
        : m_lpszClassName(className), m_iObjectSize(size), m_pBaseClass(base), m_pfnCreateObject(create),
          m_pModule(module), m_pfnDefineVariables(defineVariables) {}
    VType(const VType&) = delete;
    VType& operator=(const VType&) = delete;

    const char* m_lpszClassName;
    size_t m_iObjectSize;
    const VType* m_pBaseClass;
    CreateFn m_pfnCreateObject;
    VModule* m_pModule;

    // True when this type is t or derives from it.
    bool IsDerivedFrom(const VType* t) const;
    // A new object, or null for an abstract type.
    VTypedObject* CreateInstance() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

    // The type's own variables (not its bases').
    const std::vector<VisVariable_cl>& GetOwnVariables() const;
    // Finds a variable by name (case-insensitive), base classes' first.
    const VisVariable_cl* FindVariable(const char* name) const;
    // All variables, base classes' first.
    std::vector<const VisVariable_cl*> GetAllVariables() const;
    void AddVariable(VisVariable_cl v) { m_variables.push_back(std::move(v)); }

private:
    DefineVariablesFn m_pfnDefineVariables;
    mutable bool m_variablesDefined = false;
    mutable std::vector<VisVariable_cl> m_variables;
};

// The registry of creatable types by name.
class VTypeManager {
public:
    // Registers a record; a second record of the same name replaces the first.
    void RegisterType(const VType* t);
    void UnregisterType(const VType* t);
    // Case-insensitive lookup; null when unknown.
    const VType* FindType(const char* className) const;
    // A new object of the named class, or null when the class is unknown or abstract.
    VTypedObject* CreateInstance(const char* className) const;
    int GetTypeCount() const { return int(m_types.size()); }
    const VType* GetType(int i) const { return m_types[size_t(i)]; }

private:
    std::vector<const VType*> m_types;
};

namespace Vision {
VTypeManager& GetTypeManager();
// The engine's own module ("VisionEngineModule").
VModule& GetEngineModule();
} // namespace Vision

// Declares the type record of a class inside its body.
#define VIS_DECLARE_TYPE(cls)                                                                                \
public:                                                                                                      \
    static VType class##cls;                                                                                 \
    const VType* GetTypeId() const override {                                                                \
        return &class##cls;                                                                                  \
    }

// Defines the record of an abstract class (no create function).
#define VIS_IMPLEMENT_TYPE(cls, base, module)                                                                \
    VType cls::class##cls(#cls, sizeof(cls), &base::class##base, nullptr, module)
// Defines the record of a creatable class; defineVars may be null.
#define VIS_IMPLEMENT_CREATABLE(cls, base, module, defineVars)                                               \
    VType cls::class##cls(                                                                                   \
        #cls, sizeof(cls), &base::class##base, []() -> VTypedObject* { return new cls(); }, module,          \
        defineVars)

// Adds a variable to a type in a defineVars function: VIS_VARIABLE(t, Cls, m_member, "Name", ...).
#define VIS_VARIABLE(typeRec, cls, member, nameText, descText, typeCode, defaultText, hint, len)             \
    (typeRec).AddVariable(                                                                                   \
        VisVariable_cl{nameText, descText, typeCode, defaultText, hint, len,                                 \
                       [](VTypedObject* o) -> void* { return &static_cast<cls*>(o)->member; }})

// Root of every typed engine object.
class VTypedObject {
public:
    static VType classVTypedObject;
    virtual ~VTypedObject() = default;
    virtual const VType* GetTypeId() const { return &classVTypedObject; }
    bool IsOfType(const VType* t) const { return GetTypeId()->IsDerivedFrom(t); }
    bool IsOfType(const char* className) const;

    // Sets a variable from its text form; false when there is no such variable or the
    // text does not parse. A successful change calls OnVariableValueChanged.
    virtual bool SetVariable(const char* name, const char* value);
    // The variable's value as text; empty when unknown.
    std::string GetVariable(const char* name) const;
    virtual void OnVariableValueChanged(const VisVariable_cl* var, const char* value) {
        (void)var, (void)value;
    }
    // Editor attributes of a variable (read-only, hidden ...); none by default.
    virtual void GetVariableAttributes(const VisVariable_cl* var, int& flags) { (void)var, flags = 0; }
    // Saves or restores the object's state through the engine archive (nothing by default).
    virtual void Serialize(VArchive& ar) { (void)ar; }
    // Writes every variable's default text (base classes' first).
    void SetVariablesToDefaults();
    // Parses "Key=value Key2="quoted value"" pairs and sets each variable; returns the
    // number of pairs that set a variable.
    int SetVariablesFromText(const char* params);
};

// Parses creation parameter text into (key, value) pairs: keys up to '=', values quoted
// ("...") or up to the next blank or ';' / ','. Malformed tails are ignored.
std::vector<std::pair<std::string, std::string>> ParseParameterText(const char* text);

class VisTypedEngineObject_cl;

// An object shared by counted references: deleted when the last holder releases it
// (created with a count of 0; the first holder adds the first reference).
class VRefCounter {
public:
    virtual ~VRefCounter() = default;
    void AddRef() { ++m_iRefCount; }
    // Out of line on purpose: inlined into a holder of a class that has this as a later
    // base, the optimiser guesses the object might be a bare counter and warns of a
    // delete at an offset on a path the virtual destructor never takes.
    void Release();
    int GetRefCount() const { return m_iRefCount; }

private:
    int m_iRefCount = 0;
};

// A component attached to an engine object; reference counted (the owner holds one).
class IVObjectComponent : public VTypedObject {
public:
    VIS_DECLARE_TYPE(IVObjectComponent)
    enum { VIS_OBJECTCOMPONENTFLAG_INTERNAL = 1 };

    void AddRef() { ++m_iRefCount; }
    void Release();
    int GetRefCount() const { return m_iRefCount; }
    VisTypedEngineObject_cl* GetOwner() const { return m_pOwner; }
    virtual void SetOwner(VisTypedEngineObject_cl* owner) { m_pOwner = owner; }
    // False (with a reason in error) when this component cannot go on obj.
    virtual bool CanAttachToObject(VisTypedEngineObject_cl* obj, std::string& error) {
        (void)obj, (void)error;
        return true;
    }
    int GetComponentFlags() const { return m_iComponentFlags; }
    void SetComponentFlags(int f) { m_iComponentFlags = f; }

protected:
    VisTypedEngineObject_cl* m_pOwner = nullptr;
    int m_iRefCount = 0;
    int m_iComponentFlags = 0;
};

// Typed engine object with components.
class VisTypedEngineObject_cl : public VTypedObject {
public:
    VIS_DECLARE_TYPE(VisTypedEngineObject_cl)
    ~VisTypedEngineObject_cl() override;

    virtual bool CanAddComponent(IVObjectComponent* c, std::string& error);
    // Adds (holding a reference) and sets the owner; false when refused or already there.
    virtual bool AddComponent(IVObjectComponent* c);
    virtual bool RemoveComponent(IVObjectComponent* c);
    void RemoveAllComponents();
    int GetComponentCount() const { return int(m_components.size()); }
    IVObjectComponent* GetComponent(int i) const { return m_components[size_t(i)]; }
    IVObjectComponent* FindComponentOfType(const VType* t) const;

private:
    std::vector<IVObjectComponent*> m_components;
};
