/*
 * Builds a container from a separate XML file. ReadFileAttribute has to come first, because
 * CreateFromNode ignores its argument and loads the stored name. The base class then builds from
 * the file's root element, and SetDefaults refuses a sheet for which no version was set.
 */
#include "ui/core/UIStyleSheet.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"

#include <cstdlib>

bool UIStyleSheet::ReadFileAttribute(const BLXmlElement* node) {
    const char16_t* file = node ? node->Attribute("file") : nullptr;
    if (!file) {
        Report("?UIStyleSheet: Missing attribute 'file'");
        return false;
    }
    mFileName = BLWString(file).ToNarrow();
    return true;
}

bool UIStyleSheet::CreateFromNode(const BLXmlElement*) {
    SetId((BLString("<stylesheet '") + mFileName + "'>").GetText());
    BLXmlDocument doc;
    if (mFileName.IsEmpty() || !doc.LoadFile(mFileName.ToWide())) {
        Report("?UIStyleSheet: Could not load '%s'", mFileName.GetText());
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    if (!root || os::wcsicmp(root->Value(), u"stylesheet") != 0) {
        Report("?UIStyleSheet(%s): First XML element is not 'stylesheet'", mFileName.GetText());
        return false;
    }
    return UIContainer::CreateFromNode(root);
}

bool UIStyleSheet::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty() && os::wcsicmp(name, u"version") == 0) {
        // A null value is read as empty text. Since atoi stops at the first non-digit, "1.5"
        // passes as 1, while "2" and "abc" (read as 0) are refused.
        const BLString text = BLWString(value ? value : u"").ToNarrow();
        mVersion = std::atoi(text.GetText());
        if (mVersion == 1) return true;
        Report("?UIStyleSheet(%s): Wrong version '%s', expected %d", mFileName.GetText(), text.GetText(), 1);
        return false;
    }
    return UIContainer::SetAttribute(context, name, value);
}

bool UIStyleSheet::SetDefaults() {
    // -1 is the initial value, so it means that no version attribute arrived.
    if (mVersion == -1) {
        Report("?UIStyleSheet(%s): No version defined", mFileName.GetText());
        return false;
    }
    return UIContainer::SetDefaults();
}
