#pragma once
// A department's vehicle browser: the panel that slides in from the left with the
// department's vehicle list. Pressing a vehicle's row hands the unit to the vehicle info
// panel; the browser itself only opens, closes (by its button, or by itself when the
// pointer has stayed away for a while) and forwards what the rest of the game asks of the
// department's list: multiplayer events, freeplay stock, the order stack, tutorial
// scripts and voice commands.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <string>

class EGenericObject;
class EVehicleUnit;
class UIElement;
class UIGeneralButton;
class UISw3VehicleList;
struct VehicleListItem;

class CSw3VehicleBrowser : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/VehicleBrowser/VehicleBrowser.xml";
    static constexpr float kAutoCloseSeconds = 15.0f;
    static constexpr float kOpenX = 0.0f, kClosedX = -581.0f, kSlideTime = 0.2f;

    ~CSw3VehicleBrowser() override;
    // Builds from the layout; false when it cannot be read or lacks one of its elements
    // ("?CSw3VehicleBrowser: missing element '%s'"). "btnHelpEquip" leaves the layout and
    // the seven buttons start disabled.
    bool Create() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    void OpenAnimated(float delay) override;
    void CloseAnimated() override;

    // The list the browser forwards to (not owned). The layout's list once built; tests
    // may hand one of their own.
    void SetVehicleList(UISw3VehicleList* list) { mList = list; }
    UISw3VehicleList* GetVehicleList() const { return mList; }

    // A department other than the stored one is stored and the list refilled for it with
    // the new-vehicle highlight off; the same department changes nothing.
    void SetDepartment(const BLWString& department);
    const BLWString& GetDepartment() const { return mDepartment; }
    // The list exists and holds at least one record.
    bool HasEntries() const;
    int GetEntryCount() const;
    // The record whose unit's current catalogue entry has that prototype, or null.
    VehicleListItem* FindEntry(const BLWString& prototype) const;
    // The first record of that unit name, or null.
    VehicleListItem* FindUnit(const std::u16string& unit) const;
    // What a market event names: the record at the index when its unit has that name
    // (the sender's list order), else the first record of that name; null for a name the
    // list does not hold.
    VehicleListItem* FindMarketRecord(const std::u16string& unit, int index) const;

    // Shows the five own buttons (never "btnHelpEquip" or "btnTargetOk") when hidden;
    // false hides six of them.
    void SetButtonsVisible(bool show);
    void ResetAutoClose() { mCountdown = kAutoCloseSeconds; }
    void ClearPersonnelHint() { mPersonnelHint = false; }

    // The list's operations, by record index or by unit name.
    void SetHighlightNew(bool on);
    void LoadFreeplayStock();
    // The list emptied with its pictures once the game ended; the next game fills it.
    void EmptyAfterGame();
    void RebindUnits();
    void SetVehicleEnabled(const BLWString& unit, bool enabled);
    void SetVehicleEnabled(const char* unit, bool enabled);
    void SetVehicleEnabled(int index, bool enabled);
    void SetVehicleBlinking(int index, bool on);
    void SetVehicleBlinking(const char* unit, bool on);
    // The scripts' mark: the first record of that unit name blinks (or stops) and the list
    // scrolls so that it is the first row shown; an unknown name changes nothing.
    void MarkVehicle(const char* unit, bool on);
    // Shown as the smallest whole number of seconds not below the value.
    void SetPlaneCountdown(int index, float seconds);
    void SetPlaneCountdown(const char* unit, float seconds);
    // Stock and in-service counts over all records.
    int CountVehicles() const;
    bool IsVehicleSelected(const char* unit) const;
    // Only while a freeplay runs outside its static campaign.
    void OnVehicleReturned(const EGenericObject* vehicle);
    void OnVehicleDestroyed(const EGenericObject* vehicle);
    void AllowOnlyEntry(int index);
    void LockAllEntries();
    void UnlockAllEntries();
    // Voice commands: the unit as a press on its row (selected and handed to the info
    // panel); the record of that unit name selected. False when the list lacks it.
    bool ChooseVehicle(const EVehicleUnit* unit);
    bool SelectVehicle(const BLWString& unit);

    float GetCountdown() const { return mCountdown; }
    bool IsRestricted() const { return mRestricted; }
    bool IsPersonnelHintShown() const { return mPersonnelHint; }
    bool AreButtonsShown() const { return mButtonsShown; }
    bool IsAutoCloseEnabled() const { return mAutoClose; }
    // Off, the browser stays open however long the pointer is away (scripts set it).
    void SetAutoCloseEnabled(bool on) { mAutoClose = on; }
    UIGeneralButton* GetCloseButton() const { return mClose; }
    // The row of the unit name (case ignored), -1 when the list lacks it.
    int FindIndexOfUnit(const std::u16string& unit) const;
    // The catalogue's name of a unit named by its own name or by its type's designation
    // ("LF" the fire plane, "DLK" the turntable ladder): the game asks by designation, and
    // our catalogue names its units otherwise. A name no unit carries is the designation
    // of the first unit whose prototype has that type; the name itself when none has.
    static BLWString ResolveUnitName(const BLWString& name);

private:
    void ForgetElements();
    // The selected record's unit handed on, as a row press does.
    void OnVehicleChosen();
    bool IsPointerInside() const;

    UIGeneralButton* mClose = nullptr;
    UIElement* mChooseVehicle = nullptr;
    UIElement* mChoosePersonnel = nullptr;
    UISw3VehicleList* mList = nullptr;
    BLWString mDepartment;
    float mCountdown = 0.0f;
    bool mAutoClose = false;
    bool mPersonnelHint = false;
    bool mButtonsShown = true;
    UIGeneralButton* mHelpVehicle = nullptr;
    UIGeneralButton* mHelpEquip = nullptr; // out of the layout; destroyed with the content
    UIGeneralButton* mCountUp = nullptr;
    UIGeneralButton* mCountDown = nullptr;
    UIGeneralButton* mBuy = nullptr;
    UIGeneralButton* mSell = nullptr;
    UIGeneralButton* mOrder = nullptr;
    bool mRestricted = false;
};
