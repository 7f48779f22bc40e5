#pragma once
// Console variables: named, typed values registered before the program starts
// (static objects), each with a default, flags and an optional change handler. A
// variable keeps float, integer, boolean and text views of its value at once, so
// its users read whichever they need at each use.
//
// Flags: 1 read-only at the console ("set" refuses it; code may still assign),
// 2 persistent (written to the configuration file at shut-down, read at start-up).

#include "re_dodeziz/string.h"
#include <string>
#include <vector>

class BLVariable;

// Called twice per change: with before = true and the new value's text (false
// refuses the change), then with before = false and the value's text after it.
using BLVariableHandler = bool (*)(BLVariable* variable, bool before, const BLWString& text);

class BLVariable {
public:
    enum Type { kFloat, kInt, kBool, kString, kWString };
    enum Flags { kReadOnly = 1, kPersistent = 2 };

    BLVariable(const char* name, bool value, int flags = 0, BLVariableHandler handler = nullptr);
    BLVariable(const char* name, int value, int flags = 0, BLVariableHandler handler = nullptr);
    BLVariable(const char* name, float value, int flags = 0, BLVariableHandler handler = nullptr);
    BLVariable(const char* name, double value, int flags = 0, BLVariableHandler handler = nullptr);
    BLVariable(const char* name, const char* value, int flags = 0, BLVariableHandler handler = nullptr);
    BLVariable(const char* name, const char16_t* value, int flags = 0, BLVariableHandler handler = nullptr);
    ~BLVariable();
    BLVariable(const BLVariable&) = delete;
    BLVariable& operator=(const BLVariable&) = delete;

    const BLString& GetName() const { return mName; }
    Type GetType() const { return mType; }
    int GetFlags() const { return mFlags; }
    bool IsReadOnly() const { return (mFlags & kReadOnly) != 0; }
    bool IsPersistent() const { return (mFlags & kPersistent) != 0; }

    float GetFloat() const { return mFloat; }
    int GetInt() const { return mInt; }
    bool GetBool() const { return mBool; }
    const BLString& GetString() const { return mText; }
    const BLWString& GetWString() const { return mWText; }
    const BLWString& GetDefault() const { return mDefault; }

    // Each answers false, changing nothing, while the variable is overridden or when
    // the change handler refuses; on success every view is updated.
    bool SetFloat(float value);
    bool SetInt(int value);
    bool SetBool(bool value);
    bool SetString(const char* value);
    bool SetString(const BLString& value) { return SetString(value.GetText()); }
    bool SetWString(const char16_t* value);
    bool SetWString(const BLWString& value) { return SetWString(value.GetText()); }
    // Reads the text as the variable's type: float like atof, int like atoi, bool
    // from "1"/"0", "true"/"false", "yes"/"no", "on"/"off" or a number.
    bool SetFromText(const BLWString& text);
    bool ResetToDefault() { return SetFromText(mDefault); }

    BLVariable& operator=(bool value);
    BLVariable& operator=(int value);
    BLVariable& operator=(float value);
    BLVariable& operator=(double value) { return *this = static_cast<float>(value); }
    BLVariable& operator=(const char* value);
    BLVariable& operator=(const char16_t* value);

    // True when the value's text differs from text, letter case ignored.
    bool DiffersFrom(const char16_t* text) const;

    // While overridden, every assignment is refused.
    void SetOverride(bool on) { mOverridden = on; }
    bool IsOverridden() const { return mOverridden; }

private:
    void Init(const char* name, Type type, int flags, BLVariableHandler handler);
    // Views of a value of the variable's own type, from text.
    bool Apply(const std::u16string& newText);
    void SetViews(const std::u16string& text);

    BLString mName;
    Type mType = kInt;
    int mFlags = 0;
    BLVariableHandler mHandler = nullptr;
    bool mOverridden = false;
    float mFloat = 0.0f;
    int mInt = 0;
    bool mBool = false;
    BLString mText;
    BLWString mWText;
    BLWString mDefault;
};

class BLVariableManager {
public:
    BLVariable* Find(const char* name) const;
    // "name value": the body of the console command "set". Prints the value for a
    // bare name; "?variable %s not found" for an unknown one; refuses read-only ones.
    bool HandleSet(const char* text);

    // Walk in name order (letter case ignored).
    template <class F>
    void ForEach(F&& visit) const {
        for (int i = 0; i < Count(); ++i) visit(At(i));
    }
    int Count() const;
    BLVariable* At(int index) const;

    // The configuration file: the persistent variables' values as XML. Loading keeps
    // the good entries of a damaged file and remembers unknown names, which are
    // written back with the next save. Saving writes a temporary file first and
    // replaces the old one only when that succeeded.
    bool LoadConfig(const BLWString& fileName);
    bool SaveConfig(const BLWString& fileName);
    // Forgets the remembered unknown entries.
    void ClearUnknownConfig();
    // The variables whose value in the configuration file the last load refused (each
    // kept its default), in the file's order; they are forgotten once taken, so that
    // the player is told once.
    std::vector<std::string> TakeRefusedConfigEntries();

    void Register(BLVariable* variable);
    void Unregister(BLVariable* variable);

private:
    struct Impl;
    friend BLVariableManager* GetVariableManager();
    BLVariableManager();
    Impl* mImpl;
};

// The one manager; exists before the first static variable registers.
BLVariableManager* GetVariableManager();
