/*
 * Builds windows and pages from XML files and lets an optional controller delay their closing.
 * Load runs LoadFrom, which parses the file, checks its root element and hands it to Build. A page
 * creates its content before it is attached. On closing, ClosePage asks the controller, whose
 * OnControllerDone(2) leads to Detach; without a controller Detach runs directly.
 */
#include "ui/core/UIWindow.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"

#include <cstdlib>

UIWindow::~UIWindow() {
    delete mController;
}

void UIWindow::Update() {
    if (mController) mController->Update();
    UIContainer::Update();
}

bool UIWindow::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (mController && mController->IsBusy()) return false;
    return UIContainer::HitTest(x, y, parent, out);
}

// A negative width or height marks a size the file left out. Once the screen's size is written it
// is no longer negative, so the flags, which are not cleared again, carry that fact to the next
// build.
bool UIWindow::SetDefaults() {
    // A window built again (each opening builds it) follows the screen as it is then.
    if (mTransform.width < 0.0f) mScreenWide = true;
    if (mTransform.height < 0.0f) mScreenHigh = true;
    if (mScreenWide) mTransform.width = ui::GetScreenWidth();
    if (mScreenHigh) mTransform.height = ui::GetScreenHeight();
    // The children were built before the window had a size: those fitted to it follow now.
    if (mScreenWide || mScreenHigh) OnSizeChanged();
    return UIContainer::SetDefaults();
}

void UIWindow::SetController(UIWindowController* controller) {
    // Setting the same controller again must not reach the delete, or the window would keep a
    // dangling pointer.
    if (controller == mController) return;
    delete mController;
    mController = controller;
}

void UIWindow::OnControllerDone(int code) {
    if (code == 2) Detach();
}

bool UIWindow::LoadFrom(const char16_t* fileName, const char* rootName, const char* kind) {
    const BLString name = BLWString(fileName ? fileName : u"").ToNarrow();
    BLXmlDocument doc;
    if (!fileName || !doc.LoadFile(fileName)) {
        Report("?%s: Could not load '%s'", kind, name.GetText());
        return false;
    }
    const BLXmlElement* root = doc.RootElement();
    if (!root && IsPage()) {
        Report("?%s(%s): missing child element", kind, name.GetText());
        return false;
    }
    if (!root || os::wcsicmp(root->Value(), BLString(rootName).ToWide().GetText()) != 0) {
        Report("?%s(%s): First XML element is not '%s'", kind, name.GetText(), rootName);
        return false;
    }
    // The node belongs to doc, which ends with this call, so nothing built may keep a pointer into
    // it.
    return Build(root);
}

// handled tells whether the attribute was consumed, the result whether it was acceptable. atoi
// reads leading digits: "1" and "1.5" pass, while "abc" or a null value gives 0 and is refused.
bool UIWindow::SetVersionAttribute(UIParseContext& context, const char16_t* name, const char16_t* value,
                                   bool& handled) {
    handled = false;
    if (!context.IsEmpty() || os::wcsicmp(name, u"version") != 0) return true;
    handled = true;
    const int version = std::atoi(BLWString(value ? value : u"").ToNarrow().GetText());
    if (version == 1) return true;
    Report("?%s '%s': Invalid version %d", GetClassName(), GetId().GetText(), version);
    return false;
}

bool UIWindow::CreateFromVersionedNode(const BLXmlElement* node) {
    if (node && !node->Attribute("version")) {
        // The id is not read yet: the message names the one the node gives.
        const char16_t* id = node->Attribute("id");
        Report("?%s '%s': Version undefined", GetClassName(), BLWString(id ? id : u"").ToNarrow().GetText());
        return false;
    }
    return UIContainer::CreateFromNode(node);
}

bool UIPage::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    bool handled = false;
    const bool ok = SetVersionAttribute(context, name, value, handled);
    if (handled) return ok;
    return UIWindow::SetAttribute(context, name, value);
}

bool UIPage::CreateFromNode(const BLXmlElement* node) {
    return CreateFromVersionedNode(node);
}

void UIPage::AttachTo(UIContainer* container) {
    if (!Create()) return;
    UIWindow::AttachTo(container);
    if (UIManager* manager = UIManager::GetInstance()) manager->ClearFocus();
}

void UIPage::Detach() {
    UIWindow::Detach();
    // Announced after detaching but before Clear, so that receivers run while the content still
    // exists. The event lives on the stack and must not be kept.
    UIEvent closed(14, this);
    if (UIManager* manager = UIManager::GetInstance()) manager->BroadcastEvent(&closed);
    Clear();
}

void UIPage::ClosePage() {
    if (mController)
        mController->Notify(2);
    else
        Detach();
}

void UIPage::OnPageOpened() {
    if (mController) mController->Notify(1);
}

bool UIPage::Load(const char16_t* fileName) {
    return LoadFrom(fileName, "page", "UIPage");
}
