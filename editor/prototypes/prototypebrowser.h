#pragma once
// The prototype browser: the tool of the editor's first mode. Its window "Prototypes",
// docked at the right edge of the screen, has four category buttons ("Objects", "Houses",
// "Vehicles", "Persons"), the list of the category's groups and below it the gallery of
// the chosen group. Groups are the folders of the active modification's prototypes plus
// seven fixed groups for vehicle parts, house parts and open houses. A press on a
// gallery tile starts placing its prototype in the 3-D view; the browser also makes new
// groups and prototypes and opens prototypes in the prototype object editor it owns.

#include "editor/framework/editorseam.h"

#include <map>
#include <memory>

class EGalleryView;
class ELoadingPrototypesDialog;
class EPrototype;
class XDialog;
class XDialogHolder;
class XEditBox;
class XListBox;
class XToggleButton;

// What the browser needs of the prototype object editor it owns: the object editor's own
// class derives from it and is installed with EPrototypeBrowser::SetObjectEditorMaker.
// Without one the browser holds a stand-in that keeps the prototype and notes the calls.
class EPrototypeEditorPanel {
public:
    virtual ~EPrototypeEditorPanel() = default;
    virtual void SetPrototype(EPrototype* prototype) = 0;
    virtual EPrototype* GetPrototype() const = 0;
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;
    virtual bool IsDialogShown() const = 0;
};

class EPrototypeBrowser : public EEditorSeam {
public:
    // The browser's categories (its buttons, in order).
    enum Category { kObjects = 0, kHouses = 1, kVehicles = 2, kPersons = 3, kCategoryCount = 4 };
    static constexpr const char* kDialogFile = "prototypes.xml";
    static constexpr const char* kNewGroupFile = "newgrp.xml";
    static constexpr int kMaxGroupName = 259;
    // Kept free below the window for the toolbar.
    static constexpr float kToolbarRoom = 40.0f;

    using ObjectEditorMaker = std::unique_ptr<EPrototypeEditorPanel> (*)();
    static void SetObjectEditorMaker(ObjectEditorMaker maker);

    EPrototypeBrowser();
    ~EPrototypeBrowser() override;

    bool OnEvent(const XEvent* event) override;
    // Shows the window; in mode 0 the editor goes back to its first mode.
    void Activate();
    // Hides the object editor's window and the browser's.
    void Deactivate();
    // Every group and gallery again from the prototype registry.
    void RebuildTree();
    // Presses the category's button and lists its groups.
    void SelectCategory(int category);
    // Shows the gallery (hiding the one shown) and lets the loading dialog resolve its
    // tiles when its first tile has no prototype yet.
    void ShowGroup(EGalleryView* view);
    // A new group of the category the new-group dialog was opened in; false (nothing
    // made) for a name that exists or cannot be a folder name.
    bool CreateGroup(const BLString& name);
    // A new prototype file in the shown group, opened in the object editor; null when the
    // name is taken or no group is shown.
    EPrototype* CreatePrototype(const BLWString& path);
    void EditPrototype(EPrototype* prototype);
    // Shows the prototype's group with its tiles selected.
    void ShowPrototype(EPrototype* prototype);
    // Lays the gallery's tiles out again at its scroll position.
    void RefreshGroupView(EGalleryView* view);
    // The object editor renamed the prototype: its gallery is sorted again.
    void OnPrototypeRenamed(EPrototype* prototype);

    XDialog* GetWindow() const;
    XDialog* GetNewGroupWindow() const;
    XToggleButton* GetCategoryButton(int category) const { return mCategoryButtons[category]; }
    XListBox* GetGroupList() const { return mGroupList; }
    XElement* GetNewGroupButton() const { return mNewGroupButton; }
    XElement* GetNewGroupOk() const { return mNewGroupOk; }
    XElement* GetNewGroupCancel() const { return mNewGroupCancel; }
    XEditBox* GetNewGroupName() const { return mNewGroupName; }
    int GetCategory() const { return mCategory; }
    EGalleryView* GetCurrentView() const { return mCurrentView; }
    // The gallery of a group under a browser category, or null.
    EGalleryView* FindView(int category, const BLString& group) const;
    int GetViewCount(int category) const;
    EPrototypeEditorPanel* GetObjectEditor() const { return mObjectEditor.get(); }
    ELoadingPrototypesDialog* GetLoadingDialog() const { return mLoadingDialog.get(); }

    // The registry's category whose groups a browser category lists.
    static int ManagerCategoryOf(int category);
    // The browser category that shows a prototype class.
    static int CategoryOfClass(int classCode);

private:
    void LogGroupRows() const;
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    using ViewMap = std::map<BLString, EGalleryView*, NoCase>;

    void OpenNewGroupDialog();
    void OnNewGroupOk();
    EGalleryView* CreateView(int managerCategory, const BLString& group);
    // Enters the view under its name unless the name is taken (the view is then deleted).
    void EnterView(int managerCategory, const BLString& group, EGalleryView* view);
    // One tile per prototype of the registry's folder, sorted, laid out.
    void FillView(EGalleryView* view, int managerCategory, const BLWString& folder);
    void ClearViews(int managerCategory);
    // The group view map of a registry category 0-3 (4 and 6 are shown with 0, 5 with 2).
    ViewMap* MapOf(int managerCategory);
    const ViewMap* MapOf(int managerCategory) const;

    XDialogHolder* mDialog = nullptr;
    XToggleButton* mCategoryButtons[kCategoryCount] = {};
    XListBox* mGroupList = nullptr;
    XElement* mNewGroupButton = nullptr;
    int mCategory = kObjects;
    int mNewGroupCategory = kObjects;
    XDialogHolder* mNewGroupDialog = nullptr;
    XElement* mNewGroupOk = nullptr;
    XElement* mNewGroupCancel = nullptr;
    XEditBox* mNewGroupName = nullptr;
    // By registry category 0 objects, 1 persons, 2 houses, 3 vehicles.
    ViewMap mViews[4];
    EGalleryView* mCurrentView = nullptr;
    std::unique_ptr<EPrototypeEditorPanel> mObjectEditor;
    std::unique_ptr<ELoadingPrototypesDialog> mLoadingDialog;
};
