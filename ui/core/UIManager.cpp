#include "ui/core/UIManager.h"

#include "re_dodeziz/factory.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIScreen.h"

UIManager* UIManager::CreateInstance() {
    if (!s_instance) s_instance = new UIManager();
    return s_instance;
}

void UIManager::DestroyInstance() {
    UIManager* manager = s_instance;
    s_instance = nullptr;
    delete manager;
}

UIManager::UIManager() {
    const float w = float(int(ui::GetScreenWidth())), h = float(int(ui::GetScreenHeight()));
    mRootTransform = new UITransform();
    mRootTransform->SetPosition(0, 0);
    mRootTransform->SetRect(0, 0, w, h);
    mRoot = new UIContainer();
    mRoot->GetTransform().SetPosition(0, 0);
    mRoot->GetTransform().SetRect(0, 0, w, h);
}

UIManager::~UIManager() {
    // The root's destruction destroys its children through this manager.
    UIContainer* root = mRoot;
    delete root;
    mRoot = nullptr;
    delete mRootTransform;
    if (s_instance == this) s_instance = nullptr;
}

const UITransform& UIManager::GetRootTransform() const {
    return *mRootTransform;
}

UIBase* UIManager::CreateElement(const char* className, bool quiet) {
    BLFactory* factory = className ? GetFactoryRegistry().Find(className) : nullptr;
    BLObject* object = factory ? factory->CreateNamed() : nullptr;
    UIBase* element = dynamic_cast<UIBase*>(object);
    if (!element) {
        // Something else than a UI object is not ours to keep.
        delete object;
        if (!quiet)
            UIBase::Report("?UIManager::CreateElement(): Could not create '%s'", className ? className : "");
        return nullptr;
    }
    return element;
}

void UIManager::DestroyElement(UIBase* element) {
    if (!element) return;
    // Still in a child list, the list would keep the deleted element.
    if (UIElement* e = element->AsElement(); e && e->GetParent()) e->GetParent()->DetachChild(e);
    for (UIElement** ref : {&mHover, &mFocus, &mPreviousPage, &mCapture, &mUnderPointer})
        if (*ref && static_cast<UIBase*>(*ref) == element) *ref = nullptr;
    delete element;
}

void UIManager::Attach(UIElement* element, bool atHead) {
    if (!element) return;
    mFocus = nullptr;
    if (atHead)
        mRoot->AddChild(element);
    else
        mRoot->AppendChild(element);
    mLastPointerX = mLastPointerY = -1.0f;
}

void UIManager::AddRootElement(UIElement* element) {
    Attach(element, true);
}

void UIManager::AppendRootElement(UIElement* element) {
    Attach(element, false);
}

void UIManager::RemoveElement(UIElement* element) {
    mFocus = nullptr;
    if (!element) return;
    if (UIContainer* parent = element->GetParent()) parent->DetachChild(element);
    element->HideRenderObjects();
    mLastPointerX = mLastPointerY = -1.0f;
}

bool UIManager::BroadcastEvent(UIEvent* event) {
    return mRoot->OnEvent(event);
}
