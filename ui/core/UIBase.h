#pragma once
// The root of every UI class: built from an XML node (attributes, sub-nodes, the "call"
// of defines, diagnostics), carries the id and answers the type queries. The virtual
// operations are declared in their slot order, which derived screens rely on.

#include "re_dodeziz/factory.h"
#include "re_dodeziz/string.h"
#include "ui/core/UIEvent.h"

#include <vector>

class BLXmlElement;
class UIElement;
class UISelectable;
class UISensitiveArea;
class UIPage;
class UIDefine;
class UIStyleSheet;
class UIGeneralButton;
class UIToggleButton;
class UITextEdit;
class UIWindow;
class UIContainer;

// The names of the sub-nodes being parsed, oldest first; empty while the element's own
// node is read.
class UIParseContext {
public:
    void Push(const char16_t* name) { mNames.emplace_back(name ? name : u""); }
    void Pop() {
        if (!mNames.empty()) mNames.pop_back();
    }
    bool IsEmpty() const { return mNames.empty(); }
    int GetCount() const { return int(mNames.size()); }
    const BLWString& Get(int index) const { return mNames[size_t(index)]; }
    const BLWString& Top() const { return mNames.back(); }

private:
    std::vector<BLWString> mNames;
};

#define UI_DECLARE_KIND_QUERIES(Kind, Class)                                                                 \
    virtual bool Is##Kind() const {                                                                          \
        return false;                                                                                        \
    }                                                                                                        \
    virtual Class* As##Kind() {                                                                              \
        return nullptr;                                                                                      \
    }                                                                                                        \
    virtual const Class* As##Kind() const {                                                                  \
        return nullptr;                                                                                      \
    }

#define UI_ANSWER_KIND_QUERIES(Kind, Class)                                                                  \
    bool Is##Kind() const override {                                                                         \
        return true;                                                                                         \
    }                                                                                                        \
    Class* As##Kind() override {                                                                             \
        return this;                                                                                         \
    }                                                                                                        \
    const Class* As##Kind() const override {                                                                 \
        return this;                                                                                         \
    }

class UIBase : public UIEventHandler, public UIEventReceiver, public BLObject {
public:
    UIBase() = default;
    ~UIBase() override;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;

    bool HandleEvent(UIEvent* event) override;
    virtual bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value);
    virtual bool ApplyAttributes(UIParseContext& context, const BLXmlElement* node);
    virtual bool AcceptSubElement(UIParseContext& context);
    virtual bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node);
    virtual bool ProcessSubElements(UIParseContext& context, const BLXmlElement* node);
    virtual bool ParseNode(UIParseContext& context, const BLXmlElement* node);
    virtual bool CreateFromNode(const BLXmlElement* node);
    virtual bool OnCreated();
    virtual const char* GetClassName() const;
    UI_DECLARE_KIND_QUERIES(Element, UIElement)
    UI_DECLARE_KIND_QUERIES(Selectable, UISelectable)
    UI_DECLARE_KIND_QUERIES(SensitiveArea, UISensitiveArea)
    UI_DECLARE_KIND_QUERIES(Page, UIPage)
    UI_DECLARE_KIND_QUERIES(Define, UIDefine)
    UI_DECLARE_KIND_QUERIES(StyleSheet, UIStyleSheet)
    UI_DECLARE_KIND_QUERIES(GeneralButton, UIGeneralButton)
    UI_DECLARE_KIND_QUERIES(ToggleButton, UIToggleButton)
    UI_DECLARE_KIND_QUERIES(TextEdit, UITextEdit)
    UI_DECLARE_KIND_QUERIES(Window, UIWindow)
    UI_DECLARE_KIND_QUERIES(Container, UIContainer)
    virtual bool SetDefaults();
    virtual void Update();
    virtual void Clear();
    virtual UIBase* FindById(const char* id);
    virtual UIDefine* FindDefine(const char* name, bool searchUpwards);

    // Events travelling down the tree: a plain element takes none.
    bool OnEvent(UIEvent* event) override;

    // CreateFromNode, SetDefaults, OnCreated; false when any of them is.
    bool Build(const BLXmlElement* node);

    const BLString& GetId() const { return mId; }
    void SetId(const char* id) { mId = id ? id : ""; }
    bool HasId(const char* id) const;

    // "false"/"no"/"off"/"0" and "true"/"yes"/"on"/"1" (any case); anything else is
    // reported ("!Invalid boolean value '%s'") and false.
    static bool ParseBool(const char16_t* value);
    // Console and log.
    static void Report(const char* format, ...);
    // "Context:", each name oldest first as "   '%s'", "--------".
    static void ReportContext(const UIParseContext& context);

private:
    BLString mId;
};
