#pragma once
// The vehicles and personnel of one department that may go into a mission, each with its
// price and, for a vehicle, a picture of its seats. The transport and evacuation menu
// fills it for a department and a mission, switches single units off by name and reads
// the selected one; a price beyond the menu's remaining budget shows red.

#include "GUI/Sw3GameList.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>

class EPersonnelUnit;
class EVehicleUnit;
struct EPersonnelUnitEntry;
struct EVehicleUnitEntry;
class UIGeneralButton;
class UIStaticBitmap;
class UIStaticText;

// One unit of the list, owned by it. The units are the catalogue's, which outlives the
// menus that show the list.
struct SquadListItem {
    const EVehicleUnit* vehicle = nullptr;
    const EPersonnelUnit* personnel = nullptr;
    bool disabled = false;
    int32_t state = -1; // the menu's own
    bool blinking = false;
    int32_t counts[4] = {0, 0, 0, 0}; // [1]: the vehicles of the entry's prototype in service
    bool isVehicle = false;
    int32_t missionIndex = -1;
    BLWString unavailableTooltip;

    // The unit's entry for the record's mission (else its default one); null when none.
    const EVehicleUnitEntry* GetVehicleEntry() const;
    const EPersonnelUnitEntry* GetPersonnelEntry() const;
    // The entry's name (its first text).
    BLWString GetEntryName() const;
    int32_t GetPrice() const;
    // counts[1]: healthy vehicles of the prototype on the map plus those ordered.
    void RefreshInService();
};

namespace sw3 {
// The portrait a personnel unit's entry shows at the unit's upgrade level (level 0 when
// the entry has no prototype for it): the portrait's folder and picture name; false
// without a portrait.
bool FindSquadPortrait(const EPersonnelUnit& unit, const EPersonnelUnitEntry& entry, BLWString& folder,
                       BLWString& name);
} // namespace sw3

class UISw3SquadList : public UISw3GameList<SquadListItem*> {
public:
    static constexpr double kCountRefreshSeconds = 1.0;

    // What the list asks of the menu that shows it: the budget left (no menu: no limit).
    struct Neighbours {
        std::function<int64_t()> remainingBudget;
    };
    static Neighbours& GetNeighbours();

    ~UISw3SquadList() override;
    const char* GetClassName() const override { return "UISw3SquadList"; }
    const char* GetElementClassName(int) override { return "UISw3SquadListElement"; }
    // The counts follow the game once a second.
    void Update() override;
    // The wheel scrolls whatever its amount.
    bool OnEvent(UIEvent* event) override;

    // The department's vehicles, then its personnel, offered for the mission, in catalogue
    // order; markNew lets the new ones blink.
    void Fill(const BLWString& department, bool markNew, int missionIndex);
    // Every record deleted.
    void Clear() override;
    SquadListItem* GetItem(int item) const;
    // A vehicle's entry prototype file or a personnel entry's name is the name (case ignored).
    bool ContainsUnit(const BLWString& name) const;
    // The first record whose entry name is the name (case ignored); nothing without one.
    void SetEnabledByName(const BLWString& name, bool enabled);
    // Every record of the unit (entries of one catalogue often share their name text).
    void SetEnabledForUnit(const EVehicleUnit* vehicle, const EPersonnelUnit* personnel, bool enabled);
    // While a game is set up (not in a freeplay's static campaign), at most once a second.
    void RefreshCounts();

    const BLWString& GetDepartment() const { return mDepartment; }
    int GetMissionIndex() const { return mMissionIndex; }
    void SetUnavailableTooltip(const BLWString& text) { mUnavailableTooltip = text; }

private:
    BLWString mDepartment;
    int mMissionIndex = -1;
    BLWString mUnavailableTooltip;
    double mLastCountRefresh = 0.0;
};

class UISw3SquadListElement : public UISw3GameListRow {
public:
    const char* GetClassName() const override { return "UISw3SquadListElement"; }
    bool OnCreated() override;
    // Over or pressed, the row comes to the front of the list.
    void Update() override;
    // A press selects, and the unit no longer blinks.
    bool OnEvent(UIEvent* event) override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

    UIGeneralButton* GetButton() const { return mButton; }
    UIStaticText* GetPrice() const { return mPrice; }
    UIStaticBitmap* GetSlots() const { return mSlots; }

private:
    UIGeneralButton* mButton = nullptr;
    UIStaticText* mPrice = nullptr;
    UIStaticBitmap* mSlots = nullptr;
};
