#pragma once
// The transport and evacuation menu shown before a transevac mission: a full-screen panel
// over the mission's picture in which the player buys the mission's units with its fixed
// budget. The squad list offers the current department's squads; a press puts one into
// the next of 12 personnel or 8 vehicle slots and pays its price, a click on a filled slot
// takes it out again and refunds it. "mod:Specs/transaid.xml" pre-selects some units per
// mission and bars others. The evacuation transporter later reads the chosen records.
// It shows and hides at once (no animation).

#include "GUI/Sw3Dialog.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/vehicles/kinds/TransporterLoadingList.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <vector>

class Actor;
class UISw3BlinkText;
class UISw3SimpleButton;
class UISw3SquadList;
class UIStaticBitmap;
class UIStaticText;
class UIToggleButton;

class CSw3TransevacMenu : public CSw3Dialog, public ETransporterLoadingList {
public:
    static constexpr const char16_t* kLayout = u"base:gui/TransEvacMenu/TransEvacMenu.xml";
    static constexpr const char16_t* kTransaidFile = u"mod:Specs/transaid.xml";
    static constexpr int kMaxVehicles = 8;
    static constexpr int kMaxPersons = 12;
    static constexpr int kDepartmentCount = 4;
    // How long the remaining budget blinks when a squad is too dear.
    static constexpr float kBlinkSeconds = 5.0f;

    // One unit of a mission's transaid list: how many to pre-select, -1 to bar it.
    struct TransaidItem {
        bool isVehicle = false;
        BLWString name;
        int32_t count = 0;
    };

    ~CSw3TransevacMenu() override;
    const char* GetClassName() const override { return "CSw3TransevacMenu"; }
    // The layout, its elements and defines, then the transaid file; true once the layout
    // loaded, whatever the transaid file gave.
    bool Create() override;
    void Clear() override;
    // Every show resets the menu: slots empty, counts and budgets 0, no mission, the
    // restricted pointer mode off and a black background.
    void Show() override;
    void Hide() override;
    void Open() override;
    bool OnEvent(UIEvent* event) override;

    // Empties the map and reads the file; false when it cannot be read or has no root.
    bool LoadTransaid(const BLWString& file = BLWString(kTransaidFile));
    // Shows (and so resets) the menu with the mission's picture.
    void SetBackground(int32_t missionIndex);
    // Budget, pre-selection and departments for the mission.
    void Setup(int32_t missionIndex);
    // The four buttons lose their toggled look but the named one's; another department
    // refills the list and applies the bars.
    void SelectDepartment(const BLWString& department);
    // The transaid list's barred units are disabled in the squad list.
    void ApplyBars();

    // The unit's entry for the mission into the next slot; false without one, with full
    // slots, or when it is dearer than what is left (the remaining budget then blinks).
    bool AddVehicle(const EVehicleUnit* unit);
    bool AddPerson(const EPersonnelUnit* unit);
    // Takes the first chosen unit of that name (unit id or entry name) out again.
    bool RemoveVehicleByName(const BLWString& name);
    bool RemovePersonByName(const BLWString& name);
    // While the menu is open: the squad list's unit of that name (unit id, entry name or
    // vehicle prototype file, case ignored) is added.
    bool AddVehicleByName(const BLWString& name);
    bool AddPersonByName(const BLWString& name);
    // Open, and the list offers the name or a chosen record matches it.
    bool ContainsUnit(const BLWString& name) const;
    // The voice's choice of a unit, kept until the next one: false for a name the menu does
    // not hold.
    bool SelectEntry(const BLWString& name);
    const BLWString& GetSelectedEntry() const { return mSelected; }
    // A special mission hands the units to the first evacuation transporter and resumes
    // the game; any other mission is requested to start. The menu hides.
    void Send();

    // The way into a campaign mission from the result screens and the console: a
    // transevac mission shows the menu first (its Send starts the mission); any other is
    // launched at once. False for an index the campaign does not know.
    static bool OfferMission(int32_t missionIndex, int32_t flag);
    // The menu shown for a transevac mission that is no special mission (its Send starts
    // it with the start flag given here); false, nothing shown, for any other mission or
    // without the menu's layout.
    static bool OfferBeforeStart(int32_t missionIndex, bool startFlag = false);
    // What Send's request starts the mission with (set on every show; the offer's own).
    bool GetStartFlag() const { return mStartFlag; }
    // A special transevac mission's menu: noted at its launch, and opened over the running
    // mission (no picture behind it, the game paused until Send) once the loading page is
    // left. Opening does nothing unless that mission runs.
    static void OfferInMission(int32_t missionIndex);
    static void OpenOfferedInMission();
    static int32_t GetOfferedInMission() { return sOfferedInMission; }

    // Null when i is not below the count.
    const EPersonnelUnitEntry* GetPersonRecord(int i) const;
    const EVehicleUnitEntry* GetVehicleRecord(int i) const override;
    // The unit a record was chosen from.
    const BLWString& GetPersonUnitId(int i) const;
    const BLWString& GetVehicleUnitId(int i) const;
    // Both counts 0; returns 0.
    int ClearSelection();

    int GetPersonCount() const override { return mPersonCount; }
    int GetVehicleCount() const override { return mVehicleCount; }
    // The evacuation transporter's view of the choice: the personnel unit names, and the
    // choice cleared once a transporter took it aboard (it brings the units only once).
    BLWString GetPersonUnit(int i) const override;
    void RefreshLoadingList() override { ClearSelection(); }
    int32_t GetBudget() const { return mBudget; }
    int32_t GetRemainingBudget() const { return mRemainingBudget; }
    int32_t GetMissionIndex() const { return mMissionIndex; }
    const BLWString& GetDepartment() const { return mDepartment; }
    const std::vector<TransaidItem>* GetTransaid(int32_t missionIndex) const;
    const BLWString& GetEmptyPersonImage() const { return mEmptyPersonImage; }
    const BLWString& GetEmptyVehicleImage() const { return mEmptyVehicleImage; }

    UISw3SquadList* GetSquadList() const { return mList; }
    UIToggleButton* GetDepartmentButton(int i) const;
    UISw3SimpleButton* GetPersonSlot(int i) const;
    UISw3SimpleButton* GetVehicleSlot(int i) const;
    UISw3BlinkText* GetRemainingBudgetText() const { return mRemaining; }
    UIStaticText* GetCurrentBudgetText() const { return mCurrent; }
    UIStaticBitmap* GetBackground() const { return mBackground; }
    UIElement* GetSendButton() const { return mSend; }

private:
    void ForgetElements();
    void ShowParts(bool shown);
    void ShowBudgets();
    void SetVehicleSlot(int slot, const EVehicleUnit* unit, const EVehicleUnitEntry& entry);
    void SetPersonSlot(int slot, const EPersonnelUnit* unit, const EPersonnelUnitEntry& entry);
    void EmptySlot(UISw3SimpleButton* slot, const BLWString& image);
    void RemoveVehicleAt(int i);
    void RemovePersonAt(int i);
    void RefillList();
    bool TakeVehicle(const EVehicleUnit* unit, bool blink);
    bool TakePerson(const EPersonnelUnit* unit, bool blink);
    // Whether the remaining budget pays the price; when it does not, the remaining figure
    // blinks (with blink) unless it blinks already.
    bool Affords(int32_t price, bool blink);
    // The price taken off the budget once a slot is filled, the figures and list redrawn.
    void Spend(int32_t price);
    // The squad list's unit of that name.
    const EVehicleUnit* ListedVehicle(const BLWString& name) const;
    const EPersonnelUnit* ListedPerson(const BLWString& name) const;

    UIElement* mPanel = nullptr;
    UIElement* mSend = nullptr;
    UIStaticText* mCurrent = nullptr;
    UISw3BlinkText* mRemaining = nullptr;
    UIElement* mInfo = nullptr;
    UISw3SquadList* mList = nullptr;
    UIToggleButton* mDepartments[kDepartmentCount] = {};
    UISw3SimpleButton* mPersonSlots[kMaxPersons] = {};
    UISw3SimpleButton* mVehicleSlots[kMaxVehicles] = {};
    BLWString mDepartment;
    UIStaticBitmap* mBackground = nullptr;
    EPersonnelUnitEntry mPersonRecords[kMaxPersons];
    EVehicleUnitEntry mVehicleRecords[kMaxVehicles];
    BLWString mPersonUnits[kMaxPersons];
    BLWString mVehicleUnits[kMaxVehicles];
    int mPersonCount = 0;
    int mVehicleCount = 0;
    int32_t mBudget = 0;
    int32_t mRemainingBudget = 0;
    BLWString mEmptyPersonImage;
    BLWString mEmptyVehicleImage;
    int32_t mMissionIndex = -1;
    std::map<int32_t, std::vector<TransaidItem>> mTransaid;
    BLWString mSelected;
    bool mStartFlag = true;
    static inline int32_t sOfferedInMission = -1;
};
