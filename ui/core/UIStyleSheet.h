#pragma once
// A container built from a file of its own ("StyleSheet" sub-node with "file"): its
// defines, and any elements it holds, serve the container that references it and all
// inside. A file is loaded once per chain of containers, so sheets that name each other
// (or themselves) stop.

#include "ui/core/UIElement.h"

class UIStyleSheet : public UIContainer {
public:
    const char* GetClassName() const override { return "UIStyleSheet"; }
    UI_ANSWER_KIND_QUERIES(StyleSheet, UIStyleSheet)
    // The referencing node is not parsed: the file's "stylesheet" element is.
    bool CreateFromNode(const BLXmlElement* node) override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    bool SetDefaults() override;

    // "file" of the referencing node; false (reported) without it.
    bool ReadFileAttribute(const BLXmlElement* node);
    const BLString& GetFileName() const { return mFileName; }
    int GetVersion() const { return mVersion; }

private:
    BLString mFileName;
    int mVersion = -1;
};
