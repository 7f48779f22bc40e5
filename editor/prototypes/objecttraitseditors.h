#pragma once
// The traits editors of placed persons, vehicles and objects: three modal dialogs, all
// titled "Traits Editor", that edit the traits of one object standing on the map (flags,
// visibility, equipment, trapped persons, paths, energy and smoke, ...). Open fills the
// controls from the object, the minus and plus buttons and a few check boxes act on the
// controls only, Ok writes everything to the object and Cancel writes nothing. Nothing is
// recorded for undo. The holder owns the three and opens the one of the object's kind.

#include "editor/framework/editorseam.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class EGenericObject;
class EPersonTraitsEditor;
class EVehicle;
class XCheckBox;
class XColumnList;
class XDialogHolder;
class XDropList;
class XEditBox;

// Small helpers of the three dialogs: controls missing from a dialog file are skipped.
namespace traitsui {
inline void Activate(XElement* e, bool on) {
    if (e) e->SetActive(on);
}
inline void Reveal(XElement* e, bool on) {
    if (e) e->SetVisible(on);
}
void Tick(XCheckBox* box, bool on);
bool Ticked(const XCheckBox* box);
template <class T>
T* FindAs(XDialogHolder* holder, const char* name) {
    return dynamic_cast<T*>(holder->FindControl(name));
}
} // namespace traitsui

// What the three dialogs share: the dialog's life, the number boxes with their buttons,
// the path and person lists and the equipment list.
class ETraitsDialog : public XListener {
public:
    static constexpr int kEquipmentRows = 8;
    // Row n of the equipment list stands for the flag bit 1 << (kEquipmentBitBase + n).
    static constexpr int kEquipmentBitBase = 15;

    ETraitsDialog(const char* file);
    ~ETraitsDialog() override;
    ETraitsDialog(const ETraitsDialog&) = delete;
    ETraitsDialog& operator=(const ETraitsDialog&) = delete;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    bool IsOpen() const;

    // One step of a number box's minus or plus button: the box read (atof, or atoi for an
    // integer box), the step subtracted or added and bounded, the result written back.
    static void Step(XEditBox* box, bool minus, float step, float low, float high, const char* format,
                     bool integer = false);
    // The standard decimal reading of a box: text that does not begin with a number is 0.
    static float ReadFloat(const XElement* box);
    static int ReadInt(const XElement* box);
    // Fills a path list: "none" and then every path name of the scene by identifier.
    static void FillPathList(XDropList* list);
    // The item whose text equals the name (letter case ignored), else "none".
    static void SelectPath(XDropList* list, const BLWString& name);
    // The selected item's text as a stored path name ("none" is the empty name); the name
    // is left as it is without a selection.
    static void ReadPath(const XDropList* list, BLWString& name);
    // Fills a person list from the scene's named persons meeting the condition and selects
    // the item of the name. A name no item carries is shown as no selection and left on
    // the object: only Ok drops it (opening a dialog changes nothing).
    static void FillPersonList(XDropList* list, const BLWString& name,
                               bool (*condition)(const EGenericObject*));
    // The name Ok stores for a checked person list: the selected item's, else the empty
    // name (the stored one matched no listed person).
    static BLWString ChosenPerson(const XDropList* list);
    static bool IsInjuredOrDead(const EGenericObject* person);
    static bool IsHealthyInHouse(const EGenericObject* person);
    static const char* SelectedText(const XDropList* list);
    // A flag bit set or cleared as the box shows; optionally only toggled when it differs.
    static void ApplyFlag(EGenericObject* object, const XCheckBox* box, uint32_t bit, bool toggle);
    static void ShowFlag(XCheckBox* box, const EGenericObject* object, uint32_t bit);

protected:
    void BuildEquipmentList(XColumnList* list);
    void ShowEquipment(XColumnList* list, const EGenericObject* object);
    void ApplyEquipment(XColumnList* list, EGenericObject* object);
    static XCheckBox* EquipmentBox(XColumnList* list, int row);
    void ShowModal();
    void HideModal();

    XDialogHolder* mHolder = nullptr;
};

class EVehicleTraitsEditor : public ETraitsDialog {
public:
    static constexpr const char* kDialogFile = "TraitsEditor_Vehicle.xml";

    EVehicleTraitsEditor();
    ~EVehicleTraitsEditor() override;
    void Open(EVehicle* vehicle);
    bool OnEvent(const XEvent* event) override;
    void Close();
    EVehicle* GetVehicle() const { return mVehicle; }

private:
    void Apply();

    EVehicle* mVehicle = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XCheckBox* mBlocked = nullptr;
    XCheckBox* mVisible = nullptr;
    XCheckBox* mCoolable = nullptr;
    XCheckBox* mTransportable = nullptr;
    XCheckBox* mUsable = nullptr;
    XCheckBox* mPersonEnclosed = nullptr;
    XCheckBox* mShootable = nullptr;
    XCheckBox* mRecoverable = nullptr;
    XCheckBox* mWreck = nullptr;
    XCheckBox* mTransportWreck = nullptr;
    XCheckBox* mParking = nullptr;
    XDropList* mStandardPath = nullptr;
    XDropList* mEscapePath = nullptr;
    XEditBox* mEnergy = nullptr;
    XElement* mEnergyM = nullptr;
    XElement* mEnergyP = nullptr;
    XColumnList* mEquipment = nullptr;
    XElement* mEnclosedPersonLabel = nullptr;
    XDropList* mEnclosedPerson = nullptr;
    XEditBox* mResistanceShot = nullptr;
    XElement* mSmokeM = nullptr;
    XElement* mSmokeP = nullptr;
    XEditBox* mSmoke = nullptr;
};

class EObjectTraitsEditor : public ETraitsDialog {
public:
    static constexpr const char* kDialogFile = "TraitsEditor_Object.xml";

    EObjectTraitsEditor();
    ~EObjectTraitsEditor() override;
    void Open(EGenericObject* object);
    bool OnEvent(const XEvent* event) override;
    void Close();
    EGenericObject* GetObject() const { return mObject; }
    // Actor types 4 and 8192.
    static bool IsHouse(const EGenericObject* object);

private:
    void Apply();

    EGenericObject* mObject = nullptr;
    bool mHouse = false;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XCheckBox* mBlocked = nullptr;
    XCheckBox* mVisible = nullptr;
    XCheckBox* mCoolable = nullptr;
    XCheckBox* mUsable = nullptr;
    XCheckBox* mMegaphone = nullptr;
    XCheckBox* mTransportWreck = nullptr;
    XCheckBox* mCutable = nullptr;
    XCheckBox* mTransportable = nullptr;
    XCheckBox* mShootable = nullptr;
    XCheckBox* mRecoverable = nullptr;
    XCheckBox* mBulldozable = nullptr;
    XCheckBox* mFlotsam = nullptr;
    XCheckBox* mPullable = nullptr;
    XCheckBox* mCarryable = nullptr;
    XElement* mEquipmentLabel = nullptr;
    XColumnList* mEquipment = nullptr;
    XCheckBox* mLocked = nullptr;
    XCheckBox* mAccessible = nullptr;
    XCheckBox* mIsBlocking = nullptr;
    XDropList* mBlockedTarget = nullptr;
    XCheckBox* mHasWindowInjured = nullptr;
    XDropList* mWindowInjured = nullptr;
};

class EObjectTraitsEditors : public EEditorSeam {
public:
    EObjectTraitsEditors();
    ~EObjectTraitsEditors() override;
    // The dialog of the object's kind: vehicles, persons, or every other object.
    void Open(EGenericObject* object);
    // Closes whichever dialog is open without writing (the map it edits is going).
    void CloseAll();
    EGenericObject* GetObject() const { return mObject; }

    EPersonTraitsEditor* GetPersonEditor() const { return mPerson; }
    EVehicleTraitsEditor* GetVehicleEditor() const { return mVehicle; }
    EObjectTraitsEditor* GetObjectEditor() const { return mObjectEditor; }

private:
    EPersonTraitsEditor* mPerson = nullptr;
    EVehicleTraitsEditor* mVehicle = nullptr;
    EObjectTraitsEditor* mObjectEditor = nullptr;
    EGenericObject* mObject = nullptr;
};
