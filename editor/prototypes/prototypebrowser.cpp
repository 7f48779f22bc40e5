/*
 * Runs the window that lists prototype groups and shows one gallery of tiles at a time.
 * RebuildTree asks the prototype manager for its folders and files one gallery per group in a map;
 * SelectCategory copies a map's names into the list, and picking a row makes ShowGroup swap the
 * visible gallery and start loading its prototypes. Two numberings meet here: the browser's four
 * categories and the manager's finer ones, with the maps indexed by the manager's code. Creating
 * or editing a prototype hands it to the object editor panel.
 */
#include "editor/prototypes/prototypebrowser.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/gallery.h"
#include "editor/prototypes/loadingdialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XScrollBar.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/filesystem.h"

namespace {

constexpr const char* kCategoryButtonNames[EPrototypeBrowser::kCategoryCount] = {"Objects", "Houses",
                                                                                 "Vehicles", "Persons"};
constexpr const char16_t* kPrototypeRoot = u"mod:Prototypes";

// The seven groups that are not folders of their own, in the order they are made.
struct FixedGroup {
    // Both the row text in the list and the gallery's key in its map, so no two groups may share
    // it.
    const char* name;
    // Which category button lists the group.
    int browserCategory;
    // Which of the manager's categories holds the prototypes; it can differ from the one whose map
    // keeps the gallery.
    int managerCategory;
    // The folder as the manager knows it. "Doors" occurs twice, so a folder identifies a group
    // only together with managerCategory.
    const char16_t* folder;
};
constexpr FixedGroup kFixedGroups[] = {
    {"_OpenHouses", EPrototypeBrowser::kHouses, EPrototype::kOpenHouse, u""},
    {"_VehicleParts_super", EPrototypeBrowser::kObjects, EPrototype::kVehiclePart, u"Superstructures"},
    {"_VehicleParts_wheels", EPrototypeBrowser::kObjects, EPrototype::kVehiclePart, u"Wheels"},
    {"_VehicleParts_doors", EPrototypeBrowser::kObjects, EPrototype::kVehiclePart, u"Doors"},
    {"_HouseParts_doors", EPrototypeBrowser::kObjects, EPrototype::kOpenHousePart, u"Doors"},
    {"_HouseParts_walls", EPrototypeBrowser::kObjects, EPrototype::kOpenHousePart, u"Walls"},
    {"_HouseParts_ceilings", EPrototypeBrowser::kObjects, EPrototype::kOpenHousePart, u"Ceilings"},
};

// Null means the group is an ordinary folder whose name is the group name.
const FixedGroup* FindFixedGroup(const BLString& name) {
    for (const FixedGroup& group : kFixedGroups)
        if (name.Compare(group.name) == 0) return &group;
    return nullptr;
}

// A group becomes a folder: only a plain, short name without path characters will do.
bool IsSafeGroupName(const BLString& name) {
    const int length = name.GetLength();
    if (length < 1 || length > EPrototypeBrowser::kMaxGroupName) return false;
    const char* text = name.GetText();
    // Windows drops trailing dots and spaces from names, so the folder made would not carry the
    // name kept in the map.
    if (text[0] == ' ' || text[length - 1] == ' ' || text[length - 1] == '.') return false;
    if (name.Find("..") >= 0) return false;
    for (int i = 0; i < length; ++i) {
        // Without the unsigned type, bytes above 127 would be negative where char is signed and
        // would be refused as control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) return false;
        switch (c) {
            // These cannot stand in a Windows file name, and a slash would also add a folder
            // level.
            case '/':
            case '\\':
            case ':':
            case '*':
            case '?':
            case '"':
            case '<':
            case '>':
            case '|': return false;
            default: break;
        }
    }
    return true;
}

// Makes the folder and every folder on its way ("mod:Prototypes/Objects/Misc"): a new
// modification has none of them yet. False when one cannot be made.
bool MakeFolders(const BLWString& folder) {
    bool made = true;
    // For "mod:Prototypes/Objects/Misc" the parts are "mod:Prototypes", "mod:Prototypes/Objects"
    // and the whole path. The walk goes on only while CreateDirectory returns true, so a folder
    // that already exists has to count as made.
    for (int cut = folder.Find(u'/'); made; cut = folder.Find(u'/', cut + 1)) {
        const BLWString part = cut < 0 ? folder : folder.Left(cut);
        // A part that ends in a colon is only the root, as in "mod:/x", and there is nothing to
        // create for it.
        if (!part.IsEmpty() && part.GetText()[part.GetLength() - 1] != u':')
            made = BLFileSystem::CreateDirectory(part);
        if (cut < 0) break;
    }
    return made;
}

// Keeps the prototype and whether its window would be shown.
class ObjectEditorStandIn : public EPrototypeEditorPanel {
public:
    void SetPrototype(EPrototype* prototype) override { mPrototype = prototype; }
    EPrototype* GetPrototype() const override { return mPrototype; }
    void ShowDialog() override { mShown = true; }
    void HideDialog() override { mShown = false; }
    bool IsDialogShown() const override { return mShown; }

private:
    // Only remembered, not owned.
    EPrototype* mPrototype = nullptr;
    bool mShown = false;
};

EPrototypeBrowser::ObjectEditorMaker gObjectEditorMaker = nullptr;

} // namespace

void EPrototypeBrowser::SetObjectEditorMaker(ObjectEditorMaker maker) {
    gObjectEditorMaker = maker;
}

// Gives just the four codes whose maps hold galleries; any unknown category counts as objects.
// Vehicle parts and open houses are reached through kFixedGroups instead.
int EPrototypeBrowser::ManagerCategoryOf(int category) {
    switch (category) {
        case kHouses: return EPrototype::kHouse;
        case kVehicles: return EPrototype::kVehicle;
        case kPersons: return EPrototype::kPerson;
        default: return EPrototype::kObject;
    }
}

// Not a strict inverse of ManagerCategoryOf: open houses fall under houses, and both kinds of
// parts fall under objects through the default case.
int EPrototypeBrowser::CategoryOfClass(int classCode) {
    switch (classCode) {
        case EPrototype::kHouse:
        case EPrototype::kOpenHouse: return kHouses;
        case EPrototype::kVehicle: return kVehicles;
        case EPrototype::kPerson: return kPersons;
        default: return kObjects;
    }
}

// Controls are looked up by name and stay null when the dialog file lacks them or has another
// type, which is why their uses are guarded. The maps are still empty at the end, so the first
// SelectCategory lists no groups.
EPrototypeBrowser::EPrototypeBrowser() : EEditorSeam("EPrototypeBrowser") {
    const BLString folder = EEditor::GetDialogFolder();
    mDialog = new XDialogHolder();
    mDialog->Load(folder + kDialogFile, "Prototypes", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    if (XDialog* window = mDialog->GetDialog()) {
        // Puts the window 2 units from the right edge: on a screen 1280 wide, a window of 300
        // starts at 978.
        window->MoveTo(XScreenWidth() - (window->GetRect().width + 2.0f), 22.0f);
        // On a short screen it ends above the toolbar along the bottom.
        const float room = XScreenHeight() - 22.0f - kToolbarRoom;
        if (window->GetRect().height > room && room > 0.0f) window->ResizeTo(window->GetRect().width, room);
        window->SetVisible(true);
    }
    for (int c = 0; c < kCategoryCount; ++c)
        mCategoryButtons[c] = dynamic_cast<XToggleButton*>(mDialog->FindControl(kCategoryButtonNames[c]));
    mGroupList = dynamic_cast<XListBox*>(mDialog->FindControl("Grouplist"));
    mNewGroupButton = mDialog->FindControl("NewGrp");

    mNewGroupDialog = new XDialogHolder();
    mNewGroupDialog->Load(folder + kNewGroupFile, "New group", this, XDialog::kTitle | XDialog::kMovable, -1,
                          -1);
    if (XDialog* window = mNewGroupDialog->GetDialog()) window->SetVisible(false);
    mNewGroupOk = mNewGroupDialog->FindControl("Ok");
    mNewGroupCancel = mNewGroupDialog->FindControl("Cancel");
    mNewGroupName = dynamic_cast<XEditBox*>(mNewGroupDialog->FindControl("Name"));

    // There is a panel in either case unless the maker itself returns none, so the other methods
    // still test the pointer.
    mObjectEditor = gObjectEditorMaker ? gObjectEditorMaker() : std::make_unique<ObjectEditorStandIn>();
    mLoadingDialog = std::make_unique<ELoadingPrototypesDialog>();
    SelectCategory(kObjects);
}

EPrototypeBrowser::~EPrototypeBrowser() {
    // OnNewGroupOk passes this browser to the message box as its listener, and the box may still
    // be open.
    if (g_pXMessageBox) g_pXMessageBox->ForgetListener(this);
    mCurrentView = nullptr;
    // The loading dialog can refer to a gallery, so it goes while the galleries still exist.
    mLoadingDialog.reset();
    mObjectEditor.reset();
    // The galleries are children of the browser's window and go with it.
    for (ViewMap& views : mViews) views.clear();
    mNewGroupDialog->Free();
    delete mNewGroupDialog;
    mDialog->Free();
    delete mDialog;
}

XDialog* EPrototypeBrowser::GetWindow() const {
    return mDialog ? mDialog->GetDialog() : nullptr;
}

XDialog* EPrototypeBrowser::GetNewGroupWindow() const {
    return mNewGroupDialog ? mNewGroupDialog->GetDialog() : nullptr;
}

EPrototypeBrowser::ViewMap* EPrototypeBrowser::MapOf(int managerCategory) {
    // A code outside 0 to 3 has no map and gives null.
    return managerCategory >= 0 && managerCategory < 4 ? &mViews[managerCategory] : nullptr;
}

const EPrototypeBrowser::ViewMap* EPrototypeBrowser::MapOf(int managerCategory) const {
    return managerCategory >= 0 && managerCategory < 4 ? &mViews[managerCategory] : nullptr;
}

EGalleryView* EPrototypeBrowser::FindView(int category, const BLString& group) const {
    if (category < 0 || category >= kCategoryCount) return nullptr;
    // Used without a null test, because ManagerCategoryOf returns only the four codes that own a
    // map. A category added there needs a map as well.
    const ViewMap* views = MapOf(ManagerCategoryOf(category));
    auto it = views->find(group);
    return it == views->end() ? nullptr : it->second;
}

int EPrototypeBrowser::GetViewCount(int category) const {
    if (category < 0 || category >= kCategoryCount) return 0;
    return int(MapOf(ManagerCategoryOf(category))->size());
}

void EPrototypeBrowser::Activate() {
    Note("Activate");
    XDialog* window = GetWindow();
    if (window && !window->IsVisible()) window->SetVisible(true);
    // Only edit mode 0 is changed; a mode already chosen is kept. Deactivate does not set it back.
    if (g_pEditor && g_pEditor->GetEditMode() == 0) g_pEditor->SetEditMode(1);
}

void EPrototypeBrowser::Deactivate() {
    Note("Deactivate");
    if (mObjectEditor) mObjectEditor->HideDialog();
    if (XDialog* window = GetWindow()) window->SetVisible(false);
}

// An index out of range leaves buttons, list and category as they were. The gallery on show also
// stays until a row is picked or ShowGroup is called.
void EPrototypeBrowser::SelectCategory(int category) {
    Note("SelectCategory");
    if (category < 0 || category >= kCategoryCount) return;
    // All buttons are released first, so exactly the chosen one ends up pressed.
    for (XToggleButton* button : mCategoryButtons)
        if (button) button->SetState(0);
    if (mCategoryButtons[category]) mCategoryButtons[category]->SetState(1);
    if (mGroupList) {
        mGroupList->Clear();
        for (const auto& [name, view] : *MapOf(ManagerCategoryOf(category)))
            mGroupList->AddItem(name, 0, false);
        LogGroupRows();
    }
    // List events look up their gallery by this value, so it has to match the names just listed.
    mCategory = category;
}

// Where each group shows in the list and where the list's scroll bar pages it down, for the
// scripts that walk the editor by mouse.
void EPrototypeBrowser::LogGroupRows() const {
    if (!mGroupList) return;
    for (int i = 0; i < mGroupList->GetCount(); ++i) {
        float x = 0.0f, y = 0.0f;
        if (mGroupList->GetRowCenter(i, x, y))
            EditorLog("group row %s at %.0f %.0f", mGroupList->GetItemTextAt(i), double(x), double(y));
    }
    const XRect r = mGroupList->GetRect();
    // A list at (3, 50) sized 200 by 120 gives the point (199, 158), near its lower right corner.
    EditorLog("group list pages down at %.0f %.0f", double(r.x + r.width - 4), double(r.y + r.height - 12));
}

// The gallery starts hidden and becomes a child of the browser's window. It is not in any map yet:
// the caller has to pass it to EnterView, which stores or deletes it.
EGalleryView* EPrototypeBrowser::CreateView(int managerCategory, const BLString& group) {
    BLWString folder;
    switch (managerCategory) {
        case EPrototype::kObject: folder = BLWString(kPrototypeRoot) + u"/Objects/" + group.ToWide(); break;
        case EPrototype::kPerson: folder = BLWString(kPrototypeRoot) + u"/Persons/" + group.ToWide(); break;
        case EPrototype::kHouse: folder = BLWString(kPrototypeRoot) + u"/Houses/" + group.ToWide(); break;
        case EPrototype::kVehicle: folder = BLWString(kPrototypeRoot) + u"/Vehicles/" + group.ToWide(); break;
        // The fixed groups of parts get the common folder without the group name, since a name
        // like "_VehicleParts_wheels" is no folder.
        case EPrototype::kVehiclePart: folder = BLWString(kPrototypeRoot) + u"/Vehicles/"; break;
        case EPrototype::kOpenHouse:
        case EPrototype::kOpenHousePart: folder = BLWString(kPrototypeRoot) + u"/OpenHouses/"; break;
        default: break;
    }
    XDialog* window = GetWindow();
    const XRect r = window ? window->GetRect() : XRect{};
    auto* view = new EGalleryView(XRect{3.0f, 190.0f, r.width - 9.0f, r.height - 174.0f}, group, folder);
    view->SetBrowser(this);
    view->SetVisible(false);
    if (window) window->AddChild(view);
    return view;
}

// Takes over the gallery. When the name is taken the new gallery is deleted, so callers must not
// use the pointer afterwards and have to fill it beforehand.
void EPrototypeBrowser::EnterView(int managerCategory, const BLString& group, EGalleryView* view) {
    ViewMap* views = MapOf(managerCategory);
    if (views && views->emplace(group, view).second) return;
    // The first gallery of a name keeps it; the other one goes.
    if (mLoadingDialog) mLoadingDialog->Forget(view);
    delete view;
}

// Tiles are made from paths alone with a null prototype. The prototypes follow when ShowGroup
// starts the loading dialog for this gallery. Without a manager the gallery stays empty.
void EPrototypeBrowser::FillView(EGalleryView* view, int managerCategory, const BLWString& folder) {
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    if (!manager) return;
    const int count = manager->GetPrototypeCount(managerCategory, folder);
    for (int i = 0; i < count; ++i)
        view->AddTile(manager->GetPrototypePath(managerCategory, folder, i).ToNarrow(), nullptr);
    view->Sort(true);
    RefreshGroupView(view);
}

void EPrototypeBrowser::ClearViews(int managerCategory) {
    ViewMap* views = MapOf(managerCategory);
    if (!views) return;
    for (auto& [name, view] : *views) {
        if (mLoadingDialog) mLoadingDialog->Forget(view);
        // ShowGroup hides the current gallery first, so a pointer to a deleted one must not
        // remain.
        if (view == mCurrentView) mCurrentView = nullptr;
        delete view;
    }
    views->clear();
}

// Each of the four maps is emptied and refilled from the manager's folders before the fixed groups
// are added, because those share the same maps. In a clash of names the folder's gallery therefore
// stays. The list's rows are not touched; SelectCategory fills them.
void EPrototypeBrowser::RebuildTree() {
    Note("RebuildTree");
    mCurrentView = nullptr;
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    for (int category :
         {EPrototype::kObject, EPrototype::kHouse, EPrototype::kVehicle, EPrototype::kPerson}) {
        ClearViews(category);
        // Without a manager no folder galleries arise, but the fixed groups are still made, empty.
        const int folders = manager ? manager->GetFolderCount(category) : 0;
        for (int i = 0; i < folders; ++i) {
            const BLWString folder = manager->GetFolderName(category, i);
            const BLString name = folder.ToNarrow();
            EGalleryView* view = CreateView(category, name);
            FillView(view, category, folder);
            EnterView(category, name, view);
        }
    }
    for (const FixedGroup& group : kFixedGroups) {
        EGalleryView* view = CreateView(group.managerCategory, group.name);
        FillView(view, group.managerCategory, BLWString(group.folder));
        // Filed by the button that lists it: the wheels come from the manager's vehicle parts but
        // are kept in the map for objects.
        EnterView(ManagerCategoryOf(group.browserCategory), group.name, view);
    }
}

// Sends the gallery a change notice from its own scroll bar at the present position, so it reacts
// as if the bar had just been moved. A gallery without a bar is left alone.
void EPrototypeBrowser::RefreshGroupView(EGalleryView* view) {
    if (!view) return;
    XScrollBar* bar = view->GetScrollBar();
    if (!bar) return;
    const XEvent event = XEvent::Ints(XN_CHANGED, bar, bar->GetPosition(), 0);
    view->OnEvent(&event);
}

void EPrototypeBrowser::ShowGroup(EGalleryView* view) {
    // Hiding comes before showing, so choosing the group already on show leaves it visible. The
    // other order would hide it.
    if (mCurrentView) mCurrentView->SetVisible(false);
    if (view) view->SetVisible(true);
    mCurrentView = view;
    if (!view) return;
    EditorLog("group %s", view->GetText().GetText());
    // The first tile stands for the whole group: if it has no prototype yet, the group counts as
    // not loaded. An empty group has no first tile and starts the loading dialog too.
    EGalleryTile* first = view->GetTile(0);
    if (!first || !first->GetPrototype())
        if (mLoadingDialog) mLoadingDialog->Start(view);
}

void EPrototypeBrowser::OpenNewGroupDialog() {
    XDialog* window = GetNewGroupWindow();
    if (!window) return;
    // A window already open is only brought forward, keeping the typed text and the category it
    // was opened for.
    if (window->IsVisible()) {
        if (g_pXDesktop) g_pXDesktop->Activate(window);
        return;
    }
    window->SetVisible(true);
    // Remembered at this moment, so clicking another category button while the window is open does
    // not change where the group goes.
    mNewGroupCategory = mCategory;
    if (mNewGroupName) {
        mNewGroupName->SetText("");
        if (g_pXDesktop) g_pXDesktop->SetFocus(mNewGroupName);
    }
}

// The window closes whatever the outcome. After a refusal the name has to be typed again, because
// opening the window clears the field.
void EPrototypeBrowser::OnNewGroupOk() {
    if (XDialog* window = GetNewGroupWindow()) window->SetVisible(false);
    const BLString name = mNewGroupName ? mNewGroupName->GetText() : BLString();
    if (name.GetLength() >= 1 && name.GetLength() <= kMaxGroupName && CreateGroup(name)) return;
    if (g_pXMessageBox)
        g_pXMessageBox->Show(this, "Could not create group!", "q4: Error", XMessageBox::kOk, nullptr);
}

// Checks come first, then the folder on disk, the manager's entry and the gallery. A refused name
// therefore leaves nothing behind.
bool EPrototypeBrowser::CreateGroup(const BLString& name) {
    // The name becomes a folder below the modification's prototypes.
    if (!IsSafeGroupName(name) || FindFixedGroup(name)) return false;
    const int category = ManagerCategoryOf(mNewGroupCategory);
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    // A group of that name in the category would make EnterView discard the new gallery, so it is
    // refused here.
    if (!manager || FindView(mNewGroupCategory, name)) return false;
    MakeFolders(BLWString(kPrototypeRoot) + u"/" + manager->GetCategoryName(category) + u"/" + name.ToWide());
    if (!manager->AddFolder(category, name.ToWide())) return false;
    EnterView(category, name, CreateView(category, name));
    // Lists the category anew so the group gets its row, and returns to the category the window
    // was opened for.
    SelectCategory(mNewGroupCategory);
    return true;
}

// Needs a gallery on show, since its text names the group the prototype goes into. Returns null
// without one, without a manager, for an empty path or when the manager creates nothing.
EPrototype* EPrototypeBrowser::CreatePrototype(const BLWString& path) {
    if (!mCurrentView) return nullptr;
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    if (!manager || path.IsEmpty()) return nullptr;
    const BLString group = mCurrentView->GetText();
    int category = ManagerCategoryOf(mCategory);
    BLWString folder = group.ToWide();
    // A fixed group's name is not a folder: "_VehicleParts_wheels" becomes the category
    // kVehiclePart and the folder "Wheels".
    if (const FixedGroup* fixed = FindFixedGroup(group)) {
        category = fixed->managerCategory;
        folder = BLWString(fixed->folder);
    }
    // The file is written at once: its folder must be there.
    const int cut = path.ReverseFind(u'/');
    // For "mod:Prototypes/Objects/Misc/crate" this makes everything up to "Misc".
    if (cut > 0) MakeFolders(path.Left(cut));
    EPrototype* prototype = manager->CreatePrototype(category, folder, path);
    if (!prototype) return nullptr;
    // The tile gets its prototype at once, unlike the tiles of FillView, which wait for the
    // loading dialog.
    mCurrentView->AddTile(prototype->GetName().ToNarrow(), prototype);
    prototype->LoadAnimations(nullptr, false);
    if (mObjectEditor) {
        mObjectEditor->SetPrototype(prototype);
        mObjectEditor->ShowDialog();
    }
    return prototype;
}

// Animations are loaded before the panel receives the prototype, the same order as in
// CreatePrototype.
void EPrototypeBrowser::EditPrototype(EPrototype* prototype) {
    if (!prototype || !mObjectEditor) return;
    prototype->LoadAnimations(nullptr, false);
    mObjectEditor->SetPrototype(prototype);
    mObjectEditor->ShowDialog();
}

// Goes from category to list row to gallery to tile, and stops quietly at the first one not found.
// The object editor is hidden even when the prototype is null.
void EPrototypeBrowser::ShowPrototype(EPrototype* prototype) {
    if (mObjectEditor && mObjectEditor->IsDialogShown()) mObjectEditor->HideDialog();
    if (!prototype) return;
    const int category = CategoryOfClass(prototype->GetClassCode());
    // Must precede the row search below, which looks only at the names now in the list.
    SelectCategory(category);
    BLString group = prototype->GetFolderName().ToNarrow();
    const BLWString& folder = prototype->GetFolderName();
    // Open houses match by class alone, parts by class and folder. A vehicle part in "Doors" thus
    // becomes "_VehicleParts_doors" and a house part "_HouseParts_doors"; anything else keeps its
    // folder name as the group.
    for (const FixedGroup& fixed : kFixedGroups)
        if (fixed.managerCategory == prototype->GetClassCode() &&
            (prototype->GetClassCode() == EPrototype::kOpenHouse || folder.Compare(fixed.folder) == 0))
            group = fixed.name;
    if (!mGroupList) return;
    const int row = mGroupList->FindItem(group);
    if (row < 0) return;
    mGroupList->SelectAt(row, 0);
    EGalleryView* view = FindView(category, group);
    if (!view) return;
    ShowGroup(view);
    view->SelectPrototype(prototype);
}

void EPrototypeBrowser::OnPrototypeRenamed(EPrototype* prototype) {
    if (!prototype) return;
    int category = -1;
    switch (prototype->GetClassCode()) {
        case EPrototype::kVehiclePart:
        case EPrototype::kOpenHousePart: category = kObjects; break;
        case EPrototype::kOpenHouse: category = kHouses; break;
        case EPrototype::kObject:
        case EPrototype::kPerson:
        case EPrototype::kHouse:
        case EPrototype::kVehicle: category = CategoryOfClass(prototype->GetClassCode()); break;
        default: return;
    }
    EGalleryView* view = FindView(category, prototype->GetFolderName().ToNarrow());
    if (!view) return;
    // A new name can change the tile's place in the order, so the gallery is sorted before it is
    // refreshed.
    view->Sort(true);
    RefreshGroupView(view);
}

// Receives the events of both the browser window and the new-group window, as both were loaded
// with this object as their listener.
bool EPrototypeBrowser::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_ACTIVATED:
            // The sender is tested for null before each comparison, because a control that was not
            // found is null too and would otherwise match an event without a sender.
            for (int c = 0; c < kCategoryCount; ++c)
                if (sender && sender == mCategoryButtons[c]) {
                    SelectCategory(c);
                    return true;
                }
            if (sender && sender == mNewGroupButton) {
                OpenNewGroupDialog();
                return true;
            }
            if (sender && sender == mNewGroupOk) {
                OnNewGroupOk();
                return true;
            }
            if (sender && sender == mNewGroupCancel) {
                if (XDialog* window = GetNewGroupWindow()) window->SetVisible(false);
                return true;
            }
            return false;
        case XN_CHANGED:
        case XN_DOUBLECLICK:
            if (sender && sender == mGroupList) {
                const char* text = mGroupList->GetItemText(mGroupList->GetSelected());
                // No text means no valid selection, and the gallery on show stays.
                if (text) ShowGroup(FindView(mCategory, text));
                LogGroupRows();
                return true;
            }
            // A change without a sender comes from no control; it carries the renamed prototype in
            // mData.
            if (!sender && event->mType == XN_CHANGED && event->mData) {
                OnPrototypeRenamed(static_cast<EPrototype*>(event->mData));
                return true;
            }
            return false;
        // The sender is not checked: only the browser window is created with a close button.
        case XN_CLOSE: Deactivate(); return true;
        default: return false;
    }
}
