#pragma once
// The command bar: the row of order buttons at the top of the unit info bar. For the
// selected units it works out which orders to offer, gives each offered order a button
// with its icons and name, marks the orders that can be carried out on the object under
// the pointer, and keeps the armed order, the one the next world click executes. While
// the pointer moves over the world it arms the targeted order of the highest automatic
// priority that the selection can carry out there. Targeted orders have no button, but for
// those a unit carries out on itself and those the pointer passed over on a target for
// another one (a jump pad under the house's door): their button arms them for the click.
//
// The bar has no layout of its own: its buttons ("button0"-"button49", "buttonEqu0"-
// "buttonEqu9") and their frame ("boxCommands") are elements of the info bar, which is
// built first. Any of them may be missing; every use skips a missing one. The target
// object and the remembered selection are kept by id and looked up at each use, so a unit
// that leaves the scene between two frames is simply gone.

#include "GUI/Sw3Dialog.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Actor;
class ECommand;
class EGenericObject;
class UIElement;
class UIGeneralButton;

class CSw3Actions : public CSw3Dialog {
public:
    static constexpr int kButtons = 50;
    static constexpr int kEquipmentButtons = 10;
    // Button states.
    enum State { kAvailable = 0, kUnavailable = 1, kExecutable = 2, kHidden = 3 };

    ~CSw3Actions() override;
    const char* GetClassName() const override { return "CSw3Actions"; }
    // False while there is no navigator bar; otherwise binds the info bar's buttons and
    // box (missing ones stay null), hides the equipment buttons and succeeds. No slide or
    // fade: the bar shows and hides at once.
    bool Create() override;
    // CSw3Dialog::Open, then Show.
    void Open() override;
    // The bar, then the buttons below the offered count shown and the others hidden.
    void Show() override;
    // The bar and all sixty buttons.
    void Hide() override;
    // Presses (left, right, middle) on an offered button; everything else goes on.
    bool OnEvent(UIEvent* event) override;

    // The whole computation for the selection: counting, group defaults, the pick at the
    // screen pixel (x, y) (none at exactly (-1, -1)), the offered list, the button states,
    // the automatic order armed, the buttons refreshed and the blinking applied. Returns
    // the offered list when wantExecutable is 0, else the orders executable on the
    // target. A hidden bar returns an empty list and changes nothing else.
    const std::vector<ECommand*>& UpdateCommands(float x, float y, float wantExecutable,
                                                 bool targetIsSelection);
    // Looks and places of the buttons from their states; reset hides every button first
    // and sets all states to hidden.
    void RefreshButtons(bool reset);
    // Arms the order (null disarms); the same order again changes nothing. byPlayer: the
    // player chose it (its button, an order that picks its target), rather than the pointer
    // over the world, which arms the order that applies there.
    void SetArmedCommand(ECommand* command, bool byPlayer = false);
    ECommand* GetArmedCommand() const { return mArmed; }
    // The armed order waits for the target the player chose it for: the next world click
    // gives it, whatever the click scheme.
    bool IsArmedByPlayer() const { return mArmed && mArmed == mPlayerArmed; }
    // Picks at the screen pixel for the armed order and answers whether the selection can
    // carry it out there; drops the armed order when no selected unit can take it at all.
    bool UpdateArmedTarget(float x, float y);
    // Whether every controllable selected unit can carry the order out on the target now:
    // idle, the order enabled, the mission's permission, available, and the target check
    // (the cursor's check when cursorOnly is set). A selected target makes each unit
    // target itself; an uncontrollable selected game object as target refuses.
    bool CanSelectionExecute(ECommand* command, Actor* target, int part, bool cursorOnly = false);
    // The object whose orders count for a selected unit: the vehicle a person sits in or
    // the object that holds it (the holder wins), which then replaces the person in the
    // selection; otherwise the unit. False when the owner is not controllable.
    bool ResolveCommandOwner(EGenericObject* unit, EGenericObject*& owner);
    // The point in UI units inside the command box.
    bool IsPointInCommandBox(float x, float y) const;
    // The offered order of that name (any case) armed; nothing when none matches.
    void ArmCommandByName(const char* name);
    // The offered order of that name (any case) pressed as its button is: run for the
    // selection, or armed when it waits for a target. False when none matches.
    bool SelectCommandByName(const char* name);
    // The armed order has that name (any case).
    bool IsArmedCommand(const char* name) const;
    // -1 stops; an existing button's index blinks from the next UpdateCommands.
    void BlinkCommand(int index);
    // The offered order whose name equals the argument in lower case.
    void BlinkCommandByName(const char* name);
    // An existing equipment button's index, else -1.
    void BlinkEquipment(int index);
    // Some equipment button is shown. The bar itself keeps them hidden; a unit's
    // equipment row that showed them would put the "getequipment" button first in the
    // command row, so the scripts' command indexes then count one further.
    bool HasEquipmentButtons() const;
    // The index of the offered order, or of the equipment row's order, whose name equals
    // the argument in any case; -1 when there is none.
    int FindOfferedCommand(const char* name) const;
    int FindEquipmentCommand(const char* name) const;
    void SetBlinkingCommand(int index) { mBlinkingCommand = index; }
    void SetBlinkingEquipment(int index) { mBlinkingEquipment = index; }
    int GetBlinkingCommand() const { return mBlinkingCommand; }
    int GetBlinkingEquipment() const { return mBlinkingEquipment; }
    // An offered button that reacts while the pointer is restricted to blinking buttons.
    void AllowCommandWhenRestricted(int index);
    // Lists emptied; an armed order is dropped with the toggled looks cleared.
    void Reset();
    bool IsEquipmentMode() const { return false; }

    // The target of the last pick, read by the order dispatch.
    EGenericObject* GetTargetObject() const;
    // The object of the world the pointer was last over (none over the interface, where
    // the target may be the selection itself); "GetFirehose" and "GoHomeButton" refuse
    // while there is one. The bar answers for it from its Create on.
    EGenericObject* GetCursorObject() const;
    // The pointer went onto the interface (a button's press): nothing of the world lies
    // under it until the next frame looks again.
    void ForgetCursorObject() { mCursorObjectId = -1; }
    int GetTargetPart() const { return mTargetPart; }
    const VisVector_cl& GetTargetPosition() const { return mTargetPosition; }
    void SetTargetPosition(float x, float y, float z, float w) { mTargetPosition = VisVector_cl(x, y, z, w); }
    bool IsTargetSelection() const { return mTargetIsSelection; }
    void SetTargetIsSelection(bool on) { mTargetIsSelection = on; }

    int GetOfferedCount() const { return int(mOffered.size()); }
    const std::vector<ECommand*>& GetOffered() const { return mOfferedList; }
    const std::vector<ECommand*>& GetExecutable() const { return mExecutable; }
    int GetButtonState(int index) const { return index >= 0 && index < kButtons ? mStates[index] : kHidden; }
    int GetEquipmentState(int index) const {
        return index >= 0 && index < kEquipmentButtons ? mEquipmentStates[index] : kHidden;
    }
    UIGeneralButton* GetButton(int index) const {
        return index >= 0 && index < kButtons ? mButtons[index] : nullptr;
    }
    UIGeneralButton* GetEquipmentButton(int index) const {
        return index >= 0 && index < kEquipmentButtons ? mEquipmentButtons[index] : nullptr;
    }

    // The per-frame pointer handling of the running game: over the interface (the radar
    // or the command box) and over the world. Does nothing without a bar or a UI.
    static void UpdatePointer();

private:
    struct Tally {
        ECommand* command = nullptr;
        int32_t count = 0;
        int32_t first = 0;
    };
    Tally* FindTally(ECommand* command);
    // The first hit under the screen pixel (game object, part, point), replaced by the
    // ground point and no object when the hit lies more than 50 units below the ground.
    void Pick(float x, float y);
    void PressCommand(int index, UIGeneralButton* pressed);
    void ClearToggles();
    void ClearLists();

    UIGeneralButton* mButtons[kButtons] = {};
    UIGeneralButton* mEquipmentButtons[kEquipmentButtons] = {};
    int32_t mStates[kButtons] = {};
    int32_t mEquipmentStates[kEquipmentButtons] = {};
    UIElement* mBox = nullptr;
    BLWString mToggledImages[kButtons];
    // Ascending position; equal positions keep their insertion order.
    std::vector<std::pair<int32_t, ECommand*>> mOffered;
    std::vector<ECommand*> mOfferedList;
    std::vector<ECommand*> mExecutable;
    std::vector<ECommand*> mEquipment; // nothing fills it
    std::vector<ECommand*> mEmpty;
    // In the command registry's order; orders met later in a unit's map are appended.
    std::vector<Tally> mTally;
    std::unordered_map<ECommand*, size_t> mTallyIndex;
    bool mTallyBuilt = false;
    VisVector_cl mTargetPosition{0, 0, 0, 1};
    int32_t mTargetId = -1;
    int32_t mCursorObjectId = -1;
    bool mQueryInstalled = false;
    int32_t mTargetPart = 0;
    bool mTargetIsSelection = false;
    ECommand* mArmed = nullptr;
    ECommand* mPlayerArmed = nullptr;
    int32_t mBlinkingCommand = -1;
    int32_t mBlinkingEquipment = -1;
    std::vector<int32_t> mRememberedSelection;
    // Targeted orders that applied to an object under the pointer where the pointer armed
    // another one, since the selection was made: they keep a button, so that the player can
    // still give them there.
    std::vector<ECommand*> mOutranked;
};
