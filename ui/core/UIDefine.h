#pragma once
// A named set of attributes that elements apply with "call". Only what calling needs is
// here: the attributes in their order and the in-use mark that stops recursion; reading
// defines and style sheets from their nodes comes with the style-sheet support.

#include "ui/core/UIBase.h"

#include <utility>

class UIDefine : public UIBase {
public:
    const char* GetClassName() const override { return "UIDefine"; }
    UI_ANSWER_KIND_QUERIES(Define, UIDefine)
    // The define's own node: every attribute but "id" is kept in order.
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;

    void AddAttribute(const char16_t* name, const char16_t* value) { mAttributes.emplace_back(name, value); }
    int GetAttributeCount() const { return int(mAttributes.size()); }
    const BLWString& GetAttributeName(int i) const { return mAttributes[size_t(i)].first; }
    const BLWString& GetAttributeValue(int i) const { return mAttributes[size_t(i)].second; }

    // Marks the define as being applied; false (with "?Recursive %s '%s' detected") when
    // it already is.
    bool MarkInUse();
    void ClearInUse() { mInUse = false; }
    bool IsInUse() const { return mInUse; }

private:
    std::vector<std::pair<BLWString, BLWString>> mAttributes;
    bool mInUse = false;
};
