#pragma once
// The vehicle info panel: where a chosen vehicle is configured and called in. It shows the
// vehicle's picture and name, the crew types that may ride in it (four buttons), its six
// seats filled with the default crew, its equipment, the price, the count to order, the
// total and the budget; in freeplay also the parking space and the buy and sell buttons,
// and crew prices grow with the persons of that kind already in the game. The order
// button places one order per vehicle on the game's order stack and lets the player
// click the destination. On easy and medium difficulty a single-player mission pauses
// while the panel shows.

#include "GUI/Sw3Dialog.h"
#include "GUI/hud/CSw3VehicleOrderSheet.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>

class EVehicleUnit;
class UIElement;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;
class UISw3SimpleButton;
class BLVariable;
struct VehicleListItem;

// Pressing a crew button also fills the info box with that crew type.
extern BLVariable ui_showvehicleaddinfo;

class CSw3VehicleInfo : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/VehicleBrowser/VehicleInfo.xml";
    static constexpr int kPotentialCrew = 4;
    static constexpr int kSeats = 6;
    static constexpr int kEquipment = 6;
    static constexpr const char16_t* kEmptySeat = u"base:gui/Infobar/infoscreen_ico_leer.dds";
    static constexpr const char16_t* kBlockedSeat = u"base:gui/Infobar/infoscreen_ico_blocked.dds";

    // What the panel reaches of work that is not there yet: the command bar's armed order
    // dropped, the unit help window for a prototype (as a vehicle or as a person), and the
    // freeplay's buy and sell dialog. Empty: nothing happens (without the dialog the buy
    // and sell buttons buy or sell at once).
    struct Neighbours {
        std::function<void()> dropArmedCommand;
        std::function<void(const BLWString& prototype, bool vehicle)> openUnitHelp;
        std::function<void(bool buy)> openBuySell;
    };
    static Neighbours& GetNeighbours();

    CSw3VehicleInfo();
    ~CSw3VehicleInfo() override;
    // Builds from the layout; false when it cannot be read or lacks one of its elements
    // ("?CSw3VehicleInfo: missing element '%s'").
    bool Create() override;
    void Clear() override;
    void Update() override;
    bool OnEvent(UIEvent* event) override;
    void Show() override;
    void Hide() override;
    void CloseNow() override;

    // --- The sheet and its orders ---
    // Copies the unit's current catalogue entry into the sheet; the panel is untouched.
    void FillSheet(const EVehicleUnit* unit);
    // The price of one more member of the slot's type: in freeplay it grows by the
    // "SquadPriceGrowth" percentage per person of that prototype in the game or seated.
    int32_t GetCrewPrice(int slot) const;
    int CountAddedWithPrototype(const BLWString& prototype) const;
    // One order per counted vehicle onto the order stack; with a target they wait for the
    // player's click on the map. False (nothing ordered) with a target while the order
    // button is disabled.
    bool PlaceOrders(bool withTarget);
    // The arrival delay of the sheet's orders: none in freeplay, else 1200 / speed
    // seconds (none for a speed of 0 or less).
    float GetArrivalDelay() const;

    // --- The panel ---
    void ShowUnit(const EVehicleUnit* unit);
    void OpenPanel();
    void EnterFreeplayMode();
    void LeaveFreeplayMode() { mFreeplayMode = false; }
    void RefreshSheet();
    void RefreshTotals();
    void ResetCrew();
    bool AddCrewMember(int slot);
    void RemoveCrewMember(int seat);
    void UpdateOrderButton();
    void UpdateCounters();
    void UpdateParking();
    void ShowCrewInfo(int slot);
    void OnBought();
    void OnSold();
    VehicleListItem* FindEntry() const;
    int CountOwnedVehicles() const;
    bool IsPausingGame() const;
    bool WouldPauseGame() const;

    // Voice commands: the sheet's orders placed (waiting for the player's target or at
    // once); false when a target is asked for while the order button is disabled. The
    // flag that lets a base open while the game restricts orders (on unless a mission
    // turns it off). Whether the open panel offers that crew kind.
    bool Send(bool waitForTarget);
    bool AllowsBaseSwitch() const { return mAllowsBaseSwitch; }
    void SetAllowsBaseSwitch(bool on) { mAllowsBaseSwitch = on; }
    bool HasCrewKind(const BLWString& kind) const { return IsOpen() && IsCrewOffered(kind); }
    bool AddCrew(const BLWString& kind) { return AddCrewByName(kind); }
    bool RemoveCrew(const BLWString& kind) { return RemoveCrewByName(kind); }

    // Scripts, voice commands and the freeplay's training.
    bool AddCrewByName(const BLWString& unit);
    bool RemoveCrewByName(const BLWString& unit);
    bool IsCrewOffered(const BLWString& unit) const;
    bool IsCrewAdded(const BLWString& unit) const;
    void BlinkCrewButton(const char* unit, bool on);
    int CountActiveCrew() const;
    void RequireCrewClick(int number);
    void RequireOrderClick();
    void ClearRequiredClick() { mRequiredClick = nullptr; }

    const VehicleOrderSheet& GetSheet() const { return VehicleOrderSheet::Get(); }
    int GetCount() const { return mCount; }
    void SetCount(int count) { mCount = count < 1 ? 1 : count; }
    int32_t GetTotalPrice() const { return mTotalPrice; }
    int32_t GetCrewPriceSum() const { return mCrewPriceSum; }
    int32_t GetRemainingBudget() const { return mRemainingBudget; }
    int GetActiveCrewCount() const { return mActiveCrew; }
    int GetSeatsUsed() const { return mSeatsUsed; }
    bool IsFreeplayMode() const { return mFreeplayMode; }
    bool IsOrderInProgress() const { return mOrderInProgress; }
    bool IsOpenPending() const { return mOpenPending; }
    bool IsPausedByPanel() const { return mPausedByPanel; }
    UIElement* GetRequiredClick() const { return mRequiredClick; }
    UISw3SimpleButton* GetPotentialCrewButton(int n) const {
        return n >= 0 && n < kPotentialCrew ? mPotential[n] : nullptr;
    }
    UISw3SimpleButton* GetSeatButton(int n) const { return n >= 0 && n < kSeats ? mSeatButtons[n] : nullptr; }
    UISw3SimpleButton* GetEquipmentButton(int n) const {
        return n >= 0 && n < kEquipment ? mEquipmentButtons[n] : nullptr;
    }
    UIGeneralButton* GetOrderButton() const { return mTargetOk; }
    UIGeneralButton* GetCountUpButton() const { return mCountUp; }
    UIGeneralButton* GetCountDownButton() const { return mCountDown; }
    UIGeneralButton* GetBuyButton() const { return mBuy; }
    UIGeneralButton* GetSellButton() const { return mSell; }
    UIGeneralButton* GetHelpEquipButton() const { return mHelpEquip; }
    UIGeneralButton* GetHelpVehicleButton() const { return mHelpVehicle; }
    UIStaticText* GetText(const char* id) const;

private:
    void ForgetElements();
    void SetCrewImages(UISw3SimpleButton* button, const VehicleCrewSlot& slot);
    void SetSeatEmpty(UISw3SimpleButton* button, const char16_t* image);
    bool IsOwnElement(const UIElement* element) const;
    // The persons on the map of the slot's prototype and its alternative. While a refresh
    // prices every seat the counts are taken once per slot.
    int CountPersonsOfSlot(int slot) const;
    void CachePersonCounts(bool on) const;

    UIStaticText* mBudgetText = nullptr;
    UIStaticText* mName = nullptr;
    UIElement* mFreeplayBox = nullptr;
    UIGeneralButton* mTargetOk = nullptr;
    UIGeneralButton* mBuy = nullptr;
    UIGeneralButton* mSell = nullptr;
    UIStaticText* mParking = nullptr;
    UIStaticText* mPrice = nullptr;
    UIStaticText* mVehicleCounter = nullptr;
    UIStaticText* mTotalPriceText = nullptr;
    UIStaticText* mRemainingBudgetText = nullptr;
    UIGeneralButton* mHelpVehicle = nullptr;
    UIGeneralButton* mHelpEquip = nullptr;
    UIGeneralButton* mHelpEquipDetached = nullptr; // out of the layout, destroyed with it
    UIStaticText* mCountText = nullptr;
    UIGeneralButton* mCountUp = nullptr;
    UIGeneralButton* mCountDown = nullptr;
    UIStaticBitmap* mVehiclePic = nullptr;
    UIStaticBitmap* mPersonnelPic = nullptr;
    UIStaticText* mAddInfoPrice = nullptr;
    UIStaticText* mAddInfoCounter = nullptr;
    UIStaticText* mAddInfoName = nullptr;
    UIElement* mAddInfoNameBox = nullptr;

    int32_t mTotalPrice = 0;
    int32_t mCrewPriceSum = 0;
    int32_t mRemainingBudget = 0;
    int32_t mShownBudget = 0; // the budget the panel shows
    bool mSheetSet = false;
    int mCount = 1;
    UISw3SimpleButton* mPotential[kPotentialCrew] = {};
    UISw3SimpleButton* mSeatButtons[kSeats] = {};
    int mActiveCrew = 0;
    UISw3SimpleButton* mEquipmentButtons[kEquipment] = {};
    int mInfoBoxState = -1;
    int mShownSlot = -1;
    bool mPausedByPanel = false;
    bool mOpenPending = false;
    int32_t mSeatsUsed = 0;
    bool mFreeplayMode = false;
    bool mOrderInProgress = false;
    UIElement* mRequiredClick = nullptr;
    bool mAllowsBaseSwitch = true;
    mutable bool mPersonCountsCached = false;
    mutable int mPersonCounts[VehicleOrderSheet::kSlots] = {};
};
