#pragma once
// A named set of attributes that elements apply with "call", so looks and sizes are
// written once. Defines come from "Define" sub-nodes and belong to their container; the
// in-use mark stops defines that call each other.

#include "ui/core/UIBase.h"

#include <utility>

class UIDefine : public UIBase {
public:
    const char* GetClassName() const override { return "UIDefine"; }
    UI_ANSWER_KIND_QUERIES(Define, UIDefine)
    // The define's own node: every attribute but "id" is kept in document order ("call"
    // too, so a define may call others). Raises "Out of memory" when no entry can be
    // made.
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    // Every entry goes, then the id.
    void Clear() override;

    void AddAttribute(const char16_t* name, const char16_t* value);
    int GetCount() const { return int(mAttributes.size()); }
    int GetAttributeCount() const { return GetCount(); }
    const BLWString& GetAttributeName(int i) const { return mAttributes[size_t(i)].first; }
    const BLWString& GetAttributeValue(int i) const { return mAttributes[size_t(i)].second; }
    void GetEntry(int i, BLWString& name, BLWString& value) const {
        name = GetAttributeName(i);
        value = GetAttributeValue(i);
    }
    // The value of the first entry of that name (any case); null when none.
    const char16_t* FindValue(const char16_t* name) const;

    // Marks the define as being applied; false (with "?Recursive %s '%s' detected") when
    // it already is.
    bool MarkInUse();
    void ClearInUse() { mInUse = false; }
    bool IsInUse() const { return mInUse; }

private:
    std::vector<std::pair<BLWString, BLWString>> mAttributes;
    bool mInUse = false;
};
