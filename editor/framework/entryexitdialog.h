#pragma once
// "Edit entries / exits": places the map's entry and exit points. Units ordered during a
// game come onto the map at the entry of their category (land, sea, air) and, on land,
// of their vehicle type (500: every squad vehicle); leaving units drive to an exit. The
// dialog keeps at most one entry per category and vehicle type and any number of exits.
//
// While it is shown it is the editor's active tool: a left press picks the nearest point
// (within 300), a left drag moves it (onto the first surface below), a right press or
// drag turns it towards the mouse; the view events it does not use go on to the map
// properties dialog that owns it. Changes go to the scene at once; no undo.

#include "editor/xgui/XElement.h"
#include "platform/engine/vmath.h"

#include <cstdint>

struct EEntryExitPoint;
class EMapPropertiesDialog;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;

// The display name of a vehicle type id; "All Squad Vehicles" for every id without one
// (500 among them).
const char* GetVehicleTypeName(int type);

class EEntryExitDialog : public XListener {
public:
    static constexpr const char* kDialogFile = "entryexit.xml";
    static constexpr int kAnyVehicle = 500;
    static constexpr float kNewEntryLength = 1400.0f;
    static constexpr float kMaxLength = 10000.0f;
    static constexpr float kPickRadius = 300.0f;
    // The ids "GroundVehicles" lists, in its order.
    static constexpr int kGroundVehicleCount = 31;
    static const int kGroundVehicles[kGroundVehicleCount];

    explicit EEntryExitDialog(EMapPropertiesDialog* owner);
    ~EEntryExitDialog() override;
    EEntryExitDialog(const EEntryExitDialog&) = delete;
    EEntryExitDialog& operator=(const EEntryExitDialog&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    bool OnEvent(const XEvent* event) override;
    void Refresh();
    void FillGroundVehicleList();
    // A new point of that kind at the ground under the screen centre, facing +x, appended
    // to the scene's list; its index there (-1 without a scene).
    int CreatePoint(int kind, int category, int vehicleType);
    // The camera moves, at its height and with its angles, to look at the point.
    void LookAt(const EEntryExitPoint& point);

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    // The selected point (null when none or no longer in the scene's list).
    EEntryExitPoint* GetSelected() const;
    int GetCategory() const { return mCategory; }
    int GetVehicleType() const { return mVehicleType; }
    const VisVector_cl& GetAnchor() const { return mAnchor; }

private:
    // The entry of the selected category and vehicle type, or null.
    EEntryExitPoint* FindEntry() const;
    int IndexOf(const EEntryExitPoint* point) const;
    void RemovePoint(int index);
    void ChangeLength(float delta);
    bool OnViewEvent(const XEvent* event, bool& used);
    bool PassOn(const XEvent* event);

    EMapPropertiesDialog* mOwner;
    // The selected point's index in the scene's list (-1: none).
    int mSelected = -1;
    int mCategory = 0;
    int mVehicleType = kAnyVehicle;
    VisVector_cl mAnchor{0, 0, 0, 1};
    XDialogHolder* mHolder = nullptr;
    XElement *mOk = nullptr, *mEntryAdd = nullptr, *mEntryRemove = nullptr, *mEntryGoto = nullptr;
    XDropList* mCategories = nullptr;
    XListBox* mVehicles = nullptr;
    XEditBox* mLength = nullptr;
    XElement *mLengthPlus = nullptr, *mLengthMinus = nullptr;
    XElement *mExitAdd = nullptr, *mExitRemove = nullptr, *mExitGoto = nullptr;
    XListBox* mExits = nullptr;
};
