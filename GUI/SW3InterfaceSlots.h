#pragma once
// The slots through which the interface object's tables act on one object: a heap
// dialog or page kept in a member pointer, or a dialog with static storage. A class
// joins the tables by giving its object such a slot (SW3Interface.cpp).

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Dialog.h"
#include "ui/core/UIManager.h"

namespace sw3 {

// Through the UI manager, which forgets every reference to the element first.
inline void DestroyElement(UIElement* element) {
    if (UIManager* manager = UIManager::GetInstance())
        manager->DestroyElement(element);
    else
        delete element;
}

// An object on the heap kept in a member pointer: made, shown, hidden and deleted alike
// for dialogs and pages. The member is set only once the constructor has returned.
template <class T, T*& Member>
class HeapSlot : public SW3Interface::Slot {
public:
    bool Make() override {
        T* made = new T();
        Member = made;
        return true;
    }
    bool Exists() const override { return Member != nullptr; }
    void Open() override { Member->Open(); }
    void Hide() override { Member->Hide(); }
    bool IsAttached() const override { return Member && Member->GetParent(); }
    void Delete() override {
        T* object = Member;
        Member = nullptr;
        DestroyElement(object);
    }
    UIElement* GetElement() const override { return Member; }
};

// A CSw3Dialog on the heap.
template <class T, T*& Member>
class HeapDialogSlot : public HeapSlot<T, Member> {
public:
    CSw3Dialog* GetDialog() const override { return Member; }
    void CloseNow() override { Member->CloseNow(); }
    void Close() override { Member->Close(); }
    void Attach() override { Member->UIDialog::Open(nullptr); }
};

// A CSw3BasePage on the heap.
template <class T, T*& Member>
class HeapPageSlot : public HeapSlot<T, Member> {
public:
    void Close() override { Member->Detach(); }
    void Attach() override { Member->AttachTo(nullptr); }
};

// A CSw3Dialog with static storage: reached, never made or deleted here.
template <class T, T& Object>
class StaticDialogSlot : public SW3Interface::Slot {
public:
    bool Make() override { return true; }
    bool Exists() const override { return true; }
    void Open() override { Object.Open(); }
    void CloseNow() override { Object.CloseNow(); }
    void Close() override { Object.Close(); }
    void Attach() override { Object.UIDialog::Open(nullptr); }
    void Hide() override { Object.Hide(); }
    bool IsAttached() const override { return Object.GetParent() != nullptr; }
    UIElement* GetElement() const override { return &Object; }
    CSw3Dialog* GetDialog() const override { return &Object; }
};

// A CSw3Dialog whose one object comes from T::Instance(): reached, never made or deleted
// here.
template <class T>
class InstanceDialogSlot : public SW3Interface::Slot {
public:
    bool Make() override { return true; }
    bool Exists() const override { return true; }
    void Open() override { T::Instance().Open(); }
    void CloseNow() override { T::Instance().CloseNow(); }
    void Close() override { T::Instance().Close(); }
    void Attach() override { T::Instance().UIDialog::Open(nullptr); }
    void Hide() override { T::Instance().Hide(); }
    bool IsAttached() const override { return T::Instance().GetParent() != nullptr; }
    UIElement* GetElement() const override { return &T::Instance(); }
    CSw3Dialog* GetDialog() const override { return &T::Instance(); }
};

} // namespace sw3

namespace sw3 {

// A plain object on the heap kept in a member pointer (no element of its own): made,
// given its Init, deleted.
template <class T, T*& Member>
class HeapObjectSlot : public SW3Interface::Slot {
public:
    bool Make() override {
        T* made = new T();
        Member = made;
        return true;
    }
    bool Exists() const override { return Member != nullptr; }
    void Init() override { Member->Init(); }
    void Delete() override {
        T* object = Member;
        Member = nullptr;
        delete object;
    }
};

// An element on the heap, made and deleted with the in-game interface and never attached
// by the slot itself (the tutorial notice is only ever made).
template <class T, T*& Member>
class UnshownSlot : public SW3Interface::Slot {
public:
    bool Make() override {
        T* made = new T();
        Member = made;
        return true;
    }
    bool Exists() const override { return Member != nullptr; }
    void Delete() override {
        T* object = Member;
        Member = nullptr;
        DestroyElement(object);
    }
    UIElement* GetElement() const override { return Member; }
};

// A dialog on the heap that is no CSw3Dialog: attached at the root and shown or hidden.
template <class T, T*& Member>
class HeapWindowSlot : public UnshownSlot<T, Member> {
public:
    void Open() override {
        Member->UIDialog::Open(nullptr);
        Member->Show();
    }
    void Hide() override { Member->Hide(); }
    void Close() override { Member->Close(); }
    void Attach() override { Member->UIDialog::Open(nullptr); }
    bool IsAttached() const override { return Member && Member->GetParent(); }
};

} // namespace sw3
