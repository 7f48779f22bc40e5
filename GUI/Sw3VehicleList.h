#pragma once
// The vehicle column of a department's browser: one row per vehicle type the player may
// order, with its price, the number the player has, a blinking mark for new types and,
// for a vehicle away for a time, the time left. Its records also keep the player's stock
// of each type in freeplay; in multiplayer games every change is sent to the other side.

#include "GUI/Sw3GameList.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <string>

class EGenericObject;
class EVehicleUnit;
struct EVehicleUnitEntry;
class UIGeneralButton;
class UIStaticText;
class UISw3VehicleList;

struct VehicleListItem {
    static constexpr const char16_t* kOneOnlyPrototype = u"mod:Prototypes/Vehicles/Fire Department/lf.q4p";

    EVehicleUnit* unit = nullptr; // the catalogue's
    bool disabled = false;
    int32_t remainingSeconds = -1; // none
    bool blinking = false;
    int32_t stock = 0;     // at the base
    int32_t inService = 0; // out on the map
    int32_t index = 0;     // position at the fill; names the record in network events
    UISw3VehicleList* list = nullptr;

    // The unit's entry for the running game; null when none.
    const EVehicleUnitEntry* GetEntry() const;
    // The unit's name: what network events carry to find the record on the other side.
    std::u16string GetUnitName() const;

    // Count changes; a hosting game tells its clients of each.
    void Ordered();
    void Returned();
    void RemoveDestroyed();
    void Bought();
    void Sold();
    // With the running freeplay's factors and the mission's money; a client of a match
    // sends its wish to the server instead.
    void Buy();
    void Sell();
    // False once one of the one-only type is had.
    bool MayAddAnother() const;
    // floor(entry price x "BuyFactor" + 0.5), held within 32 bits.
    int32_t GetBuyPrice() const;
};

class UISw3VehicleList : public UISw3GameList<VehicleListItem*> {
public:
    static constexpr double kCountRefreshSeconds = 1.0;

    ~UISw3VehicleList() override;
    const char* GetClassName() const override { return "UISw3VehicleList"; }
    const char* GetElementClassName(int) override { return "UISw3VehicleListElement"; }
    // The counts follow the game once a second.
    void Update() override;

    // The department's available vehicle units in catalogue order.
    void Fill(const BLWString& department, bool markNew);
    // Every record freed.
    void Clear() override;
    // Back in the main menu: the records go and the rows give their pictures back (four
    // a row, about two megabytes for a department's list) until a game fills it again.
    void EmptyAfterGame();
    VehicleListItem* GetItem(int item) const;
    VehicleListItem* FindByPrototype(const BLWString& prototype) const;
    VehicleListItem* FindByName(const BLWString& name) const;
    int GetTotalCount() const;
    // Stock from the running freeplay's base file (0 without a count).
    void LoadStockCounts();
    // The department's available units, in catalogue order, to the records there are.
    void RebindUnits();
    const BLWString& GetDepartment() const { return mDepartment; }

    void SetEnabled(int item, bool enabled);
    void SetEnabledByName(const BLWString& name, bool enabled);
    void SetBlinking(int item, bool on);
    void SetBlinking(const BLWString& name, bool on);
    void SetRemainingTime(int item, int32_t seconds);
    void SetRemainingTime(const BLWString& name, int32_t seconds);

    // Row locks: a locked row's button stays as these left it.
    void EnableAllRows();
    void DisableAllRows();
    void EnableOnlyRow(int item);

    // While a game is set up (not in a freeplay's static campaign), at most once a second.
    void RefreshCounts();

    void OnVehicleReturned(const EGenericObject* vehicle);
    void OnVehicleDestroyed(const EGenericObject* vehicle);

private:
    BLWString mDepartment;
    double mLastCountRefresh = 0.0;
};

class UISw3VehicleListElement : public UISw3GameListRow {
public:
    const char* GetClassName() const override { return "UISw3VehicleListElement"; }
    bool OnCreated() override;
    // Over or pressed, the row comes to the front of the list.
    void Update() override;
    // A press selects, and the type is no longer new.
    bool OnEvent(UIEvent* event) override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

    void SetLocked(bool on) { mLocked = on; }
    bool IsLocked() const { return mLocked; }
    UIGeneralButton* GetButton() const { return mButton; }
    // The unit pictures of the four button states given back.
    void ReleaseImages();

private:
    UIGeneralButton* mButton = nullptr;
    UIStaticText* mPrice = nullptr;
    UIStaticText* mCount = nullptr;
    UIStaticText* mDuration = nullptr; // optional ("textDuration")
    bool mLocked = false;
};
