/*
 * Backs the run-time type records: a record's base chain answers type tests and collects variable
 * tables, the type manager turns class names into objects, and the variable code moves field
 * values to and from text. A text setting travels from SetVariablesFromText through
 * ParseParameterText to SetVariable, which looks the name up in the object's own type and has the
 * table entry write the field. The last part attaches reference-counted components to engine
 * objects and keeps their owner pointers in step with the list.
 */
#include "platform/engine/vtypes.h"

#include "platform/os/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void VRefCounter::Release() {
    if (--m_iRefCount <= 0) delete this;
}

VType VTypedObject::classVTypedObject("VTypedObject", sizeof(VTypedObject), nullptr, nullptr,
                                      &Vision::GetEngineModule());
VIS_IMPLEMENT_TYPE(IVObjectComponent, VTypedObject, &Vision::GetEngineModule());
VIS_IMPLEMENT_TYPE(VisTypedEngineObject_cl, VTypedObject, &Vision::GetEngineModule());

namespace Vision {
// The manager is built on the first call, so start-up code in other source files can register
// types whatever order their statics are built in. GetEngineModule works the same way for the type
// records above.
VTypeManager& GetTypeManager() {
    static VTypeManager manager;
    return manager;
}
VModule& GetEngineModule() {
    static VModule module("VisionEngineModule", "Engine Effect additions");
    return module;
}
} // namespace Vision

// ---- VType ----

bool VType::IsDerivedFrom(const VType* t) const {
    for (const VType* p = this; p; p = p->m_pBaseClass)
        if (p == t) return true;
    return false;
}

// The table is filled on first use by the record's define function. The flag goes up before the
// call, so a define function that asks for this table again gets what is there so far instead of
// recursing.
const std::vector<VisVariable_cl>& VType::GetOwnVariables() const {
    if (!m_variablesDefined) {
        m_variablesDefined = true;
        if (m_pfnDefineVariables) m_pfnDefineVariables(const_cast<VType&>(*this));
    }
    return m_variables;
}

// The base chain runs from derived to root, so it is collected first and walked backwards. The
// pointers lead into the types' own vectors and may dangle once AddVariable makes one of them
// grow.
std::vector<const VisVariable_cl*> VType::GetAllVariables() const {
    std::vector<const VType*> chain;
    for (const VType* p = this; p; p = p->m_pBaseClass) chain.push_back(p);
    std::vector<const VisVariable_cl*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const VisVariable_cl& v : (*it)->GetOwnVariables()) out.push_back(&v);
    return out;
}

// The first match wins: a derived class's variable with the same name as a base's, ignoring case,
// is not reached.
const VisVariable_cl* VType::FindVariable(const char* name) const {
    if (!name) return nullptr;
    for (const VisVariable_cl* v : GetAllVariables())
        if (os::stricmp(v->name.c_str(), name) == 0) return v;
    return nullptr;
}

// ---- VTypeManager ----

void VTypeManager::RegisterType(const VType* t) {
    if (!t) return;
    for (const VType*& existing : m_types)
        if (os::stricmp(existing->m_lpszClassName, t->m_lpszClassName) == 0) {
            existing = t;
            return;
        }
    m_types.push_back(t);
}

// Matches the record's address, not its name, so removing a record that was replaced earlier
// leaves its successor registered.
void VTypeManager::UnregisterType(const VType* t) {
    m_types.erase(std::remove(m_types.begin(), m_types.end(), t), m_types.end());
}

const VType* VTypeManager::FindType(const char* className) const {
    if (!className) return nullptr;
    for (const VType* t : m_types)
        if (os::stricmp(t->m_lpszClassName, className) == 0) return t;
    return nullptr;
}

VTypedObject* VTypeManager::CreateInstance(const char* className) const {
    const VType* t = FindType(className);
    return t ? t->CreateInstance() : nullptr;
}

// ---- variables ----

namespace {

// Base 0 lets the prefix choose: "0x10" gives 16 and "010" gives 8. Blanks may follow the number,
// but "12abc" is refused and out stays untouched.
bool ParseInt(const char* s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 0);
    if (end == s) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = int(v);
    return true;
}

bool ParseFloat(const char* s, float& out) {
    char* end = nullptr;
    const float v = std::strtof(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    // A lone f may end the number, as in C source: "1.5f" gives 1.5, "1.5fx" is refused.
    if (*end && !(end[0] == 'f' && end[1] == 0)) return false;
    out = v;
    return true;
}

// Blanks are dropped wherever they stand, and empty parts are kept so that positions hold: "A, ,C"
// gives A, an empty part and C. An empty string gives one empty part.
std::vector<std::string> Split(const std::string& s, const char* seps) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (std::strchr(seps, c)) {
            out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

} // namespace

bool VisVariable_cl::SetValueFromText(VTypedObject* obj, const char* text) const {
    if (!obj || !address || !text) return false;
    void* p = address(obj);
    switch (type) {
        case VULPTYPE_INT: {
            int v;
            if (!ParseInt(text, v)) return false;
            *static_cast<int*>(p) = v;
            return true;
        }
        case VULPTYPE_FLOAT: {
            float v;
            if (!ParseFloat(text, v)) return false;
            *static_cast<float*>(p) = v;
            return true;
        }
        case VULPTYPE_BOOL: {
            if (os::stricmp(text, "TRUE") == 0 || std::strcmp(text, "1") == 0) {
                *static_cast<bool*>(p) = true;
            } else if (os::stricmp(text, "FALSE") == 0 || std::strcmp(text, "0") == 0) {
                *static_cast<bool*>(p) = false;
            } else {
                return false;
            }
            return true;
        }
        case VULPTYPE_ENUM: {
            // Names are tried before numbers, and a name's position is its value: with
            // "Low,,High", the text "high" stores 2, and the unnamed slot 1 can be set by number
            // only. With an empty hint, numbers from 0 up are taken without an upper limit.
            const std::vector<std::string> names = Split(editorHint, ",");
            for (size_t i = 0; i < names.size(); ++i)
                if (!names[i].empty() && os::stricmp(names[i].c_str(), text) == 0) {
                    *static_cast<int*>(p) = int(i);
                    return true;
                }
            int v;
            if (!ParseInt(text, v) || v < 0 || (size_t(v) >= names.size() && !editorHint.empty()))
                return false;
            *static_cast<int*>(p) = v;
            return true;
        }
        case VULPTYPE_VSTRING: {
            if (textLength <= 0) return false;
            // Longer text is cut to the buffer, keeping the terminator.
            const size_t n = std::min(std::strlen(text), size_t(textLength - 1));
            char* dst = static_cast<char*>(p);
            std::memcpy(dst, text, n);
            dst[n] = 0;
            return true;
        }
        case VULPTYPE_COLOR4: {
            std::vector<std::string> parts = Split(text, std::strchr(text, '/') ? "/" : ",");
            if (parts.size() < 3 || parts.size() > 4) return false;
            // Alpha stays 255 when three parts come: "255/128/0" gives r 255, g 128, b 0, a 255.
            // The field is written after the parts have passed, so a bad last part changes
            // nothing.
            int c[4] = {0, 0, 0, 255};
            for (size_t i = 0; i < parts.size(); ++i)
                if (!ParseInt(parts[i].c_str(), c[i]) || c[i] < 0 || c[i] > 255) return false;
            *static_cast<VColorRef*>(p) =
                VColorRef(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
            return true;
        }
        default: return false;
    }
}

std::string VisVariable_cl::GetValueAsText(VTypedObject* obj) const {
    if (!obj || !address) return {};
    void* p = address(obj);
    char buf[64];
    switch (type) {
        case VULPTYPE_INT: std::snprintf(buf, sizeof buf, "%d", *static_cast<int*>(p)); return buf;
        case VULPTYPE_FLOAT:
            // Six significant digits are kept: 0.12345678 comes out as 0.123457, so the text is
            // not an exact copy of the float.
            std::snprintf(buf, sizeof buf, "%g", double(*static_cast<float*>(p)));
            return buf;
        case VULPTYPE_BOOL: return *static_cast<bool*>(p) ? "TRUE" : "FALSE";
        case VULPTYPE_ENUM: {
            const int v = *static_cast<int*>(p);
            const std::vector<std::string> names = Split(editorHint, ",");
            if (v >= 0 && size_t(v) < names.size() && !names[size_t(v)].empty()) return names[size_t(v)];
            std::snprintf(buf, sizeof buf, "%d", v);
            return buf;
        }
        case VULPTYPE_VSTRING:
            // The length is bounded by the buffer size, so a field without a terminator is not
            // read past its end.
            return std::string(static_cast<const char*>(p),
                               strnlen(static_cast<const char*>(p), size_t(textLength)));
        case VULPTYPE_COLOR4: {
            const VColorRef c = *static_cast<VColorRef*>(p);
            std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", c.r, c.g, c.b, c.a);
            return buf;
        }
        default: return {};
    }
}

// ---- VTypedObject ----

bool VTypedObject::IsOfType(const char* className) const {
    for (const VType* p = GetTypeId(); p; p = p->m_pBaseClass)
        if (os::stricmp(p->m_lpszClassName, className) == 0) return true;
    return false;
}

bool VTypedObject::SetVariable(const char* name, const char* value) {
    const VisVariable_cl* v = GetTypeId()->FindVariable(name);
    if (!v || !v->SetValueFromText(this, value)) return false;
    // Runs once the field holds the new value, and passes the caller's text rather than the stored
    // form, which may have been cut or converted.
    OnVariableValueChanged(v, value);
    return true;
}

std::string VTypedObject::GetVariable(const char* name) const {
    const VisVariable_cl* v = GetTypeId()->FindVariable(name);
    return v ? v->GetValueAsText(const_cast<VTypedObject*>(this)) : std::string();
}

void VTypedObject::SetVariablesToDefaults() {
    // Writes the fields directly, so OnVariableValueChanged is not called. An empty default leaves
    // the field as it is.
    for (const VisVariable_cl* v : GetTypeId()->GetAllVariables())
        if (!v->defaultValue.empty()) v->SetValueFromText(this, v->defaultValue.c_str());
}

int VTypedObject::SetVariablesFromText(const char* params) {
    int n = 0;
    for (const auto& [key, value] : ParseParameterText(params))
        if (SetVariable(key.c_str(), value.c_str())) ++n;
    return n;
}

// Quotes protect separators: Speed=2; Name="a b" gives (Speed, 2) and (Name, a b). Unquoted,
// Color=255,0,0 yields just 255 and the two zeros are skipped as words, while 255/0/0 comes
// through whole. No blank may stand before the '=': "A = 5" yields no pair.
std::vector<std::pair<std::string, std::string>> ParseParameterText(const char* text) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!text) return out;
    const char* p = text;
    auto isSep = [](char c) {
        return c == ' ' || c == '\t' || c == ';' || c == ',' || c == '\r' || c == '\n';
    };
    while (*p) {
        while (*p && isSep(*p)) ++p;
        if (!*p) break;
        const char* keyStart = p;
        while (*p && *p != '=' && !isSep(*p)) ++p;
        std::string key(keyStart, p);
        if (*p != '=') continue; // a word without a value: skipped
        ++p;
        std::string value;
        // There is no escape for a quote inside the value; without a closing quote the value runs
        // to the end of the text.
        if (*p == '"') {
            ++p;
            const char* v = p;
            while (*p && *p != '"') ++p;
            value.assign(v, p);
            if (*p == '"') ++p;
        } else {
            const char* v = p;
            while (*p && !isSep(*p)) ++p;
            value.assign(v, p);
        }
        if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// ---- components ----

void IVObjectComponent::Release() {
    if (--m_iRefCount <= 0) delete this;
}

VisTypedEngineObject_cl::~VisTypedEngineObject_cl() {
    RemoveAllComponents();
}

bool VisTypedEngineObject_cl::CanAddComponent(IVObjectComponent* c, std::string& error) {
    if (!c) return false;
    if (std::find(m_components.begin(), m_components.end(), c) != m_components.end()) {
        error = "Component is already attached";
        return false;
    }
    // Internal components are attached by the engine's own code, which knows where they
    // belong; they refuse the users of the component interface only.
    if (c->GetComponentFlags() & IVObjectComponent::VIS_OBJECTCOMPONENTFLAG_INTERNAL) return true;
    return c->CanAttachToObject(this, error);
}

bool VisTypedEngineObject_cl::AddComponent(IVObjectComponent* c) {
    std::string error;
    if (!CanAddComponent(c, error)) return false;
    // The reference is taken before SetOwner, so an override that adds and drops a reference of
    // its own cannot bring the count to 0. A refused component never gets here and keeps its
    // count.
    c->AddRef();
    m_components.push_back(c);
    c->SetOwner(this);
    return true;
}

bool VisTypedEngineObject_cl::RemoveComponent(IVObjectComponent* c) {
    auto it = std::find(m_components.begin(), m_components.end(), c);
    if (it == m_components.end()) return false;
    // The list is updated first, so a SetOwner override sees the object without the component.
    // Release comes last because it may delete c.
    m_components.erase(it);
    c->SetOwner(nullptr);
    c->Release();
    return true;
}

// Taking from the back avoids shifting the rest. The loop relies on RemoveComponent erasing the
// entry; an override that kept it would never let the loop end.
void VisTypedEngineObject_cl::RemoveAllComponents() {
    while (!m_components.empty()) RemoveComponent(m_components.back());
}

IVObjectComponent* VisTypedEngineObject_cl::FindComponentOfType(const VType* t) const {
    for (IVObjectComponent* c : m_components)
        if (c->IsOfType(t)) return c;
    return nullptr;
}
