#pragma once
// "Replace missing prototype": after each map load the placed objects whose prototype the
// modification lacks (the map reader gave them a dummy) are walked in identifier order,
// and for each the designer chooses: replace it by an object of an existing prototype,
// delete it, or keep the dummy, for this object alone or for every object missing the same
// prototype. An answer for all is remembered until the next walk, so each missing
// prototype is asked about once. Nothing of it goes into the undo history.

#include "editor/framework/editorseam.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>
#include <vector>

class EGenericObject;
class EPrototypeTile;
class XDialogHolder;
class XDropList;
class XListBox;
class XRadioButton;
class XRadioGroup;

struct ReplaceAction {
    // 0 replace with a prototype, 1 delete, 2 keep the dummy.
    int32_t mCode = 0;
    BLWString mPath;
};

class EReplacePrototypeDialog : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "protreplace.xml";
    static constexpr int kActionCount = 6;
    static constexpr int kCategoryCount = 5;

    EReplacePrototypeDialog();
    ~EReplacePrototypeDialog() override;

    bool OnEvent(const XEvent* event) override;
    // After every attempt to load a map: walks what the scene holds now.
    void Start();

    // The object the open question is about (null while no question is open).
    EGenericObject* GetAsked() const;
    bool IsVisible() const;
    int GetCategory() const { return mCategory; }
    XRadioButton* GetActionButton(int index) const { return mActions[index]; }
    const std::map<BLString, ReplaceAction, bool (*)(const BLString&, const BLString&)>&
    GetRemembered() const {
        return mRemembered;
    }
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    EPrototypeTile* GetTile() const { return mTile; }

    // What the answer does to one object.
    static void ApplyAction(const ReplaceAction& action, EGenericObject* object);

private:
    void ShowNextMissing();
    void Show(EGenericObject* object);
    void Hide();
    void OnCategoryChanged();
    void OnFolderChanged();
    void OnPrototypeChosen();
    void Execute();

    // The walk: the identifier of the next entry of the scene's game objects to look at.
    bool mWalking = false;
    int32_t mNextId = 0;
    int32_t mAskedId = -1;
    std::map<BLString, ReplaceAction, bool (*)(const BLString&, const BLString&)> mRemembered;
    XDialogHolder* mHolder = nullptr;
    XDropList* mClassList = nullptr;
    XDropList* mGroupList = nullptr;
    XListBox* mProtList = nullptr;
    EPrototypeTile* mTile = nullptr;
    int mCategory = 0;
    BLWString mFolder;
    bool mFolderListed = false;
    XRadioGroup* mActionGroup = nullptr;
    XRadioButton* mActions[kActionCount] = {};
    // The paths of "protlist", by the items' data.
    std::vector<BLWString> mPaths;
};
