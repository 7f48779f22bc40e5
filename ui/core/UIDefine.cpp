/*
 * Stores a define's attributes as name and value pairs without interpreting them;
 * UIBase::SetAttribute replays them on the element that calls the define, between MarkInUse and
 * ClearInUse.
 */
#include "ui/core/UIDefine.h"

#include "platform/os/text.h"
#include "re_dodeziz/error.h"
#include "ui/UIAlloc.h"

bool UIDefine::MarkInUse() {
    if (mInUse) {
        Report("?Recursive %s '%s' detected", GetClassName(), GetId().GetText());
        return false;
    }
    mInUse = true;
    return true;
}

bool UIDefine::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    // The id and anything inside a sub-node go to the base; a top-level "call" is stored like the
    // rest and resolved only on replay.
    if (!context.IsEmpty() || os::wcsicmp(name, u"id") == 0)
        return UIBase::SetAttribute(context, name, value);
    AddAttribute(name, value ? value : u"");
    return true;
}

void UIDefine::AddAttribute(const char16_t* name, const char16_t* value) {
    // A mod's define may be long; running out of memory here is reported, not ignored.
    if (!ui::AllocationAllowed()) BLThrow("Out of memory", BLError::kOutOfMemory, "define", 24);
    mAttributes.emplace_back(name ? name : u"", value ? value : u"");
}

void UIDefine::Clear() {
    mAttributes.clear();
    UIBase::Clear();
}

const char16_t* UIDefine::FindValue(const char16_t* name) const {
    // The earliest of duplicate names wins.
    for (const auto& [key, value] : mAttributes)
        if (os::wcsicmp(key.GetText(), name ? name : u"") == 0) return value.GetText();
    return nullptr;
}
