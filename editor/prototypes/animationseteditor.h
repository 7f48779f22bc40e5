#pragma once
// "AnimationSet Editor": the shared settings of the persons' animations by name (mode,
// speed, always animated, forced unique) in the scene's animation table. Changes go into
// the table at once; "Save" writes the table, "ResetProtos" pushes it into every person
// prototype whose animations take the table's values and saves those prototypes. There is
// no undo and no cancel. Opened by its entry in "&Edit" (Ctrl+Shift+S).

#include "editor/framework/editorseam.h"
#include "re_dodeziz/string.h"

#include <vector>

class EAnimationInfo;
class XCheckBox;
class XDialogHolder;
class XListBox;
class XMenuItem;
class XRadioButton;
class XRadioGroup;

class EAnimationSetEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "animationseteditor.xml";
    static constexpr const char* kMenuText = "Edit AnimationSet[Ctrl+Shift+S]";

    // Adds its entry to the editor's "&Edit" menu and lists the scene's table as it is now.
    EAnimationSetEditor();
    ~EAnimationSetEditor() override;

    bool OnEvent(const XEvent* event) override;
    // The window (not modal), filled from the selected entry.
    void Show();
    // The controls from the entry selected in the list; inactive without one.
    void Refresh();
    // Every person prototype's animations that take the table's values get them; each
    // such prototype is saved. Prototypes that do not load are skipped.
    void ResetPrototypes();
    bool IsVisible() const;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    XMenuItem* GetMenuItem() const { return mMenuItem; }

private:
    // The table's entry of the list's selected item, or null.
    EAnimationInfo* SelectedEntry() const;
    void ShowSpeed(const EAnimationInfo& entry);

    XDialogHolder* mHolder = nullptr;
    XMenuItem* mMenuItem = nullptr;
    XListBox* mList = nullptr;
    XRadioGroup* mMode = nullptr;
    XRadioButton* mModeButtons[3] = {};
    XElement* mSpeed = nullptr;
    XElement* mSpeedM = nullptr;
    XElement* mSpeedP = nullptr;
    XElement* mSave = nullptr;
    XElement* mResetProtos = nullptr;
    XCheckBox* mAnimateAlways = nullptr;
    XCheckBox* mUniqueAnim = nullptr;
    // The names listed, by the items' data.
    std::vector<BLString> mNames;
};
