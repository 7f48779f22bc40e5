#pragma once
// "Reset Traits": one trait at a time across the whole map. "Select activated" and
// "Select different" select the placed objects on which the chosen trait is set or on
// which it differs from their prototype; "Reset to Prototype State" (or "Execute" for the
// bulk operations: civilians between normal and gazer, name prefixes, placement none,
// lights off) works on every selected object. The window is modeless and works on the
// editor's selection, so objects can be picked by hand too. Opened by its entry in "&Edit"
// (Ctrl+Shift+R). Only the clearing of the selection before a select goes into the undo
// history; the changes reach the map file with its next save.

#include "editor/framework/editorseam.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class EGenericObject;
class XDialogHolder;
class XDropList;
class XListBox;
class XMenuItem;

struct ResetTraitEntry {
    // 1 plain objects, 2 persons, 4 vehicles, 8 houses and open houses.
    uint32_t mKindMask = 0;
    BLString mName;
    // Set: the button resets to the prototype's state; clear: it runs an operation.
    uint8_t mResetsToPrototype = 0;
};

class EResetTraitsDialog : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "ResetToPrototype.xml";
    static constexpr const char* kMenuText = "Reset Traits[Ctrl+Shift+R]";
    static constexpr int kEntryCount = 33;
    // Engine key codes, held with Ctrl.
    static constexpr int kKeyPrevious = 151; // y
    static constexpr int kKeyNext = 150;     // x
    static constexpr int kKeyDifferent = 94; // space
    static constexpr int kKeyReset = 144;    // r

    EResetTraitsDialog();
    ~EResetTraitsDialog() override;

    bool OnEvent(const XEvent* event) override;
    // The current player's selection, "prototype (object)" per item, sorted by text.
    void RefreshSelectionList();
    // Per frame while shown: the list follows a selection the editor has changed.
    void FollowSelection();

    // The table index chosen in "TraitsList", -1 without one; choosing sets the caption.
    int GetChosenEntry() const;
    void ChooseEntry(int index);
    const ResetTraitEntry& GetEntry(int index) const { return *mEntries[size_t(index)]; }

    // The three buttons' work for the chosen entry (nothing without one).
    void SelectActivated();
    void SelectDifferent();
    void ResetToPrototype();
    // Deselects the objects of the highlighted items of "SelectionList".
    void RemoveFromSelection();

    // The tests and the work of one entry on one object (kinds not checked).
    static bool IsActive(int entry, EGenericObject& object);
    static bool Differs(int entry, EGenericObject& object);
    static void Reset(int entry, EGenericObject& object);

    bool IsVisible() const;
    void SetShown(bool shown);
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    XMenuItem* GetMenuItem() const { return mMenuItem; }

private:
    void SelectWhere(bool (*test)(int, EGenericObject&));

    XDialogHolder* mHolder = nullptr;
    XMenuItem* mMenuItem = nullptr;
    XDropList* mTraitsList = nullptr;
    XElement* mSelectDifferent = nullptr;
    XElement* mResetButton = nullptr;
    XElement* mSelectActivated = nullptr;
    XListBox* mSelectionList = nullptr;
    XElement* mRemoveFromSelection = nullptr;
    std::vector<std::unique_ptr<ResetTraitEntry>> mEntries;
    // The objects of the selection list, by the items' data.
    std::vector<EGenericObject*> mListed;
    // The selection as last listed, in selection order.
    std::vector<EGenericObject*> mShownSelection;
};
