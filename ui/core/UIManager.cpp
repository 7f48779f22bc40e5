#include "ui/core/UIManager.h"

#include "platform/engine/vcursor.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "ui/TextManager.h"
#include "ui/UIAlloc.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/core/UIWindow.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    ReleaseTooltip();
    delete mCursor;
    mCursor = nullptr;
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
    for (UIElement** ref : {&mHover, &mFocus, &mCapture, &mUnderPointer})
        if (*ref && static_cast<UIBase*>(*ref) == element) *ref = nullptr;
    // The current page too: it would otherwise be closed again by the next page.
    for (UIPage** ref : {&mPreviousPage, &mCurrentPage})
        if (*ref && static_cast<UIBase*>(*ref) == element) *ref = nullptr;
    delete element;
}

namespace {
BLVariable ui_hardwarecursor("ui_hardwarecursor", true);
} // namespace

float UIManager::ScreenToUIX(float x) {
    return x * ui::kVirtualWidth / ui::GetViewWidth();
}

float UIManager::ScreenToUIY(float y) {
    return y * ui::kVirtualHeight / ui::GetViewHeight();
}

float UIManager::UIToScreenX(float x) {
    return x * ui::GetViewWidth() / ui::kVirtualWidth;
}

float UIManager::UIToScreenY(float y) {
    return y * ui::GetViewHeight() / ui::kVirtualHeight;
}

float UIManager::UIToViewX(float x) {
    return UIToScreenX(x) * ui::GetWindowScale();
}

float UIManager::UIToViewY(float y) {
    return UIToScreenY(y) * ui::GetWindowScale();
}

float UIManager::GetScreenWidth() {
    return ui::GetScreenWidth();
}

float UIManager::GetScreenHeight() {
    return ui::GetScreenHeight();
}

float UIManager::GetScreenScaleX() {
    return ScreenToUIX(ui::GetViewWidth());
}

float UIManager::GetScreenScaleY() {
    return ScreenToUIY(ui::GetViewHeight());
}

bool UIManager::ProjectToScreen(const VisVector_cl& point, const VisVector_cl& cameraPosition,
                                const VisMatrix3x3_cl& cameraRotation, float fovX, float fovY, float& x,
                                float& y) {
    // Camera space: x ahead, y left, z up.
    const VisVector_cl d = cameraRotation.TransformTransposed(point - cameraPosition);
    if (!(d.x >= 0.001f)) return false;
    constexpr float kHalfDegree = 3.14159265f / 360.0f;
    const float tanX = std::tan(fovX * kHalfDegree), tanY = std::tan(fovY * kHalfDegree);
    // A field of view of 0 (or 180 and more) shows no picture.
    if (!(tanX > 0.0f && tanY > 0.0f)) return false;
    const float u = 0.5f - (d.y / d.x) / tanX * 0.5f;
    const float v = 0.5f - (d.z / d.x) / tanY * 0.5f;
    // The tangent's rounding must not push a point on the picture's edge out.
    constexpr float kSlack = 1e-5f;
    if (!(u >= -kSlack && u <= 1.0f + kSlack && v >= -kSlack && v <= 1.0f + kSlack)) return false;
    x = std::clamp(u, 0.0f, 1.0f);
    y = std::clamp(v, 0.0f, 1.0f);
    return true;
}

void UIManager::Initialize() {
    mInitialised = true;
    mCapture = nullptr;
    // Where the system cannot show cursors of ours, the cursor is drawn.
    UIMouseCursor* cursor = ui_hardwarecursor.GetBool() && VCursor::IsSupported()
                                ? static_cast<UIMouseCursor*>(ui::TryNew<UIHardwareCursor>())
                                : ui::TryNew<UISoftwareCursor>();
    if (!cursor) BLThrow("Out of memory", BLError::kOutOfMemory, "manager", 228);
    delete mCursor;
    mCursor = cursor;
    mCursor->Initialize();
    UpdateCursorVisibility();
    if (ActionDispatcher* dispatcher = ActionDispatcher::GetInstance()) {
        mSavedContext = dispatcher->GetActiveContext();
        if (ActionContext* ui = GetUIContext()) dispatcher->ActivateContext(ui);
    }
}

void UIManager::Shutdown(ActionContext* context) {
    if (!mInitialised) return;
    while (UIElement* first = mRoot->GetFirstChild()) {
        first->Detach();
        // A detach that leaves the element in place must not stop the shut-down.
        if (mRoot->GetFirstChild() == first) mRoot->DetachChild(first);
    }
    if (mCursor) mCursor->Shutdown();
    delete mCursor;
    mCursor = nullptr;
    mInitialised = false;
    if (ActionDispatcher* dispatcher = ActionDispatcher::GetInstance()) {
        if (context)
            dispatcher->ActivateContext(context);
        else if (mSavedContext)
            dispatcher->ActivateContext(mSavedContext);
    }
    if (InputManager* input = InputManager::GetInstance()) {
        input->SetInputMode(0);
        input->ReleaseAll();
    }
}

void UIManager::Update() {
    if (!mInitialised) return;
    ProcessPointer();
    ProcessKeyboard();
    mRoot->Update();
    // The texts drawn by this render enter their link rectangles again.
    if (TextManager* text = TextManager::GetInstance()) text->ClearLinks();
    mRoot->Render(*mRootTransform, -30000);
    if (mCursor) mCursor->Update();
}

void UIManager::UpdateCursorVisibility() {
    if (!mCursor) return;
    if (mRoot->GetChildCount() > 0)
        mCursor->Show();
    else
        mCursor->Hide();
}

void UIManager::GetPointerPosition(float& x, float& y) const {
    x = y = 0.0f;
    if (!mCursor) return;
    // Out of the window the pointer is over none of the interface (the last position the
    // window saw would keep its control lit).
    if (!IsPointerInWindow()) {
        x = y = -1.0f;
        return;
    }
    int px = 0, py = 0;
    mCursor->GetPosition(px, py);
    x = ScreenToUIX(float(px));
    y = ScreenToUIY(float(py));
}

bool UIManager::GetPointerViewPosition(float& x, float& y) const {
    x = y = -1.0f;
    if (!mCursor || !IsPointerInWindow()) return false;
    int px = 0, py = 0;
    mCursor->GetWindowPosition(px, py);
    x = float(px);
    y = float(py);
    return true;
}

void UIManager::Attach(UIElement* element, bool atHead) {
    if (!element) return;
    ClearFocus();
    if (UIPage* page = element->AsPage()) {
        mPreviousPage = mRoot->GetCurrentPage();
        // Closing detaches: the pages are collected before any of them goes.
        std::vector<UIPage*> others;
        for (const BLListNode<UIElement*>* n = mRoot->GetChildren().GetHead(); n; n = n->next)
            if (n->value != element && n->value->IsPage()) others.push_back(n->value->AsPage());
        for (UIPage* other : others) other->ClosePage();
        page->OnPageOpened();
        mCurrentPage = page;
    }
    if (atHead)
        mRoot->AddChild(element);
    else
        mRoot->AppendChild(element);
    UpdateCursorVisibility();
    mLastPointerX = mLastPointerY = -1.0f;
}

void UIManager::AddRootElement(UIElement* element) {
    Attach(element, true);
}

void UIManager::AppendRootElement(UIElement* element) {
    Attach(element, false);
}

void UIManager::RemoveElement(UIElement* element) {
    // A pressed focus clicks as it is let go, and that click may delete the element.
    UIDeletionWatch watch(element);
    ClearFocus();
    if (!element) return;
    const bool deleted = watch.IsDeleted();
    if (!deleted)
        if (UIContainer* parent = element->GetParent()) parent->DetachChild(element);
    UpdateCursorVisibility();
    if (!deleted) element->HideRenderObjects();
    mLastPointerX = mLastPointerY = -1.0f;
}

bool UIManager::BroadcastEvent(UIEvent* event) {
    return mRoot->OnEvent(event);
}
