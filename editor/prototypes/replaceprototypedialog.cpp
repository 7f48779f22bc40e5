/*
 * Walks the scene's objects whose prototype is missing and puts one question at a time to the
 * designer in a modal dialog. Start resets the walk and hands over to ShowNextMissing, which
 * applies remembered answers straight away and stops at the first object without one. Execute then
 * turns the selected button into a ReplaceAction, applies it and calls ShowNextMissing again.
 * Between questions the walk holds keys, not node or object pointers, since an answer can delete
 * the object and its entry. The three lists form a chain, category to folder to prototype, ending
 * in the edit box whose text Execute reads.
 */
#include "editor/prototypes/replaceprototypedialog.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/previewcache.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"

namespace {

constexpr float kViewDistance = 3000.0f;

// The order matters: Execute takes index / 2 as the action code and an odd index as "for all".
// Index 3 gives code 1 (delete), remembered for the same missing prototype.
const char* const kActionTexts[EReplacePrototypeDialog::kActionCount] = {
    "Replace prototype for this objects",
    "Replace prototype for all objects of this prototype",
    "Delete this object",
    "Delete all objects of this prototype",
    "Replace this object with dummy",
    "Replace all objects of this prototype with dummies",
};
// "classlist" entries: houses, plain objects, open houses, persons, vehicles.
constexpr int kCategories[EReplacePrototypeDialog::kCategoryCount] = {
    EPrototype::kHouse, EPrototype::kObject, EPrototype::kOpenHouse, EPrototype::kPerson,
    EPrototype::kVehicle};

// Orders the keys of mRemembered. It has to stay a strict less-than: two paths for which Compare
// gives 0 are one key and share one answer.
bool NoCaseLess(const BLString& a, const BLString& b) {
    return a.Compare(b.GetText()) < 0;
}

using GameObjectNode = EScene::ActorMap::Node;

// The entry of the identifier, or the first after it when it is gone.
GameObjectNode* EntryAtOrAfter(EScene& scene, int32_t id) {
    if (GameObjectNode* n = scene.mGameObjects.Find(id); n && n->key == id) return n;
    // The scan relies on the map handing out its keys in ascending order. With keys 3, 7 and 9,
    // identifier 5 stops at 7, and 10 runs off the end and gives null, which ends the walk.
    GameObjectNode* n = scene.mGameObjects.First();
    while (n && n->key < id) n = scene.mGameObjects.Next(n);
    return n;
}

// The missing path as the label shows it: a blank after every "/" so that it can wrap.
BLString Spaced(const BLWString& path) {
    // "mod:Prototypes/Objects/a.q4p" becomes "mod:Prototypes/ Objects/ a.q4p". This text is for
    // display; the unspaced path stays the key for remembered answers.
    const BLString narrow = path.ToNarrow();
    BLString out;
    for (const char* c = narrow.GetText(); *c; ++c) {
        const char one[2] = {*c, 0};
        out += one;
        if (*c == '/') out += " ";
    }
    return out;
}

bool InPrototypes(const BLWString& path) {
    // 14 is the length of "mod:Prototypes", so the number and the text must change together. Just
    // the start is compared; the caller checks that the prototype exists.
    return path.Left(14).Compare(u"mod:Prototypes") == 0;
}

} // namespace

EReplacePrototypeDialog::EReplacePrototypeDialog()
    : EEditorSeam("EReplacePrototypeDialog"), mRemembered(&NoCaseLess) {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Replace missing prototype", this,
                  XDialog::kTitle | XDialog::kMovable, -1, -1);
    // A control that the dialog file lacks, or that has another class, leaves its pointer null.
    // The handlers therefore test these pointers before use.
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    mClassList = dynamic_cast<XDropList*>(find("classlist"));
    mGroupList = dynamic_cast<XDropList*>(find("grouplist"));
    mProtList = dynamic_cast<XListBox*>(find("protlist"));
    mActionGroup = dynamic_cast<XRadioGroup*>(find("actions"));
    if (mActionGroup) {
        for (int i = 0; i < kActionCount; ++i) mActions[i] = mActionGroup->AddButton(kActionTexts[i]);
        // "For all objects of this prototype" is the preselected answer. The selection is not
        // reset between questions, so the last choice carries over to the next one.
        mActionGroup->Select(mActions[1]);
    }
    if (XDialog* dialog = mHolder->GetDialog()) {
        mTile = new EPrototypeTile(XRect{440, 19, 189, 159}, BLString("Prototype View"));
        dialog->AddChild(mTile);
        dialog->SetVisible(false);
    }
}

EReplacePrototypeDialog::~EReplacePrototypeDialog() {
    // The desktop has to drop the dialog while it still exists, so this comes before the holder
    // frees it.
    if (XDialog* dialog = mHolder->GetDialog(); dialog && g_pXDesktop) g_pXDesktop->Forget(dialog);
    mHolder->Free();
    delete mHolder;
}

XElement* EReplacePrototypeDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EReplacePrototypeDialog::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Looks the object up by its identifier on each call, so one removed while the question was open
// gives null and Execute then does nothing.
EGenericObject* EReplacePrototypeDialog::GetAsked() const {
    EScene* scene = GetScene();
    if (!scene || mAskedId < 0 || !IsVisible()) return nullptr;
    auto* n = scene->mGameObjects.Find(mAskedId);
    return n ? dynamic_cast<EGenericObject*>(n->GetValue()) : nullptr;
}

void EReplacePrototypeDialog::Start() {
    // The editor's tests follow the call by this line.
    Note("RefreshLists");
    if (mClassList) {
        // The handlers are called directly here, so filling the lists does not depend on SelectAt
        // reporting a change.
        mClassList->SelectAt(0);
        OnCategoryChanged();
    }
    if (mGroupList) {
        mGroupList->SelectAt(0);
        OnFolderChanged();
    }
    Hide();
    mRemembered.clear();
    mWalking = true;
    // No key is smaller than this, so the walk begins at the first entry.
    mNextId = INT32_MIN;
    mAskedId = -1;
    ShowNextMissing();
}

void EReplacePrototypeDialog::ShowNextMissing() {
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    if (manager) manager->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/empty.q4p"));
    if (!scene) {
        mWalking = false;
        return;
    }
    GameObjectNode* n = mWalking ? EntryAtOrAfter(*scene, mNextId) : nullptr;
    while (n) {
        auto* object = dynamic_cast<EGenericObject*>(n->GetValue());
        // Taken before any answer is applied, because applying one can remove the current entry.
        GameObjectNode* next = scene->mGameObjects.Next(n);
        // An empty path is part of every text: objects whose prototype was found pass.
        const BLString missing = object ? object->mMissingPrototype.ToNarrow() : BLString("");
        // The search runs the other way round from what one expects: the object's path is looked
        // for inside the fixed text, so parts of "Dummy/missing" itself pass as well.
        if (BLString("Dummy/missing").Find(missing.GetText()) >= 0) {
            n = next;
            continue;
        }
        const auto known = mRemembered.find(missing);
        if (known == mRemembered.end()) {
            // The walk pauses here with the question open; Execute resumes it from the entry after
            // this one.
            mAskedId = n->key;
            Show(object);
            EditorLog("replace asks about %s", missing.GetText());
            return;
        }
        // Applying may delete and add entries: the walk goes on from the next one's key.
        const bool more = next != nullptr;
        const int32_t nextId = more ? next->key : 0;
        const ReplaceAction action = known->second;
        ApplyAction(action, object);
        n = more ? EntryAtOrAfter(*scene, nextId) : nullptr;
    }
    mWalking = false;
    mAskedId = -1;
    EditorLog("replace walk done");
}

void EReplacePrototypeDialog::Show(EGenericObject* object) {
    XDialog* dialog = mHolder->GetDialog();
    if (dialog && g_pXDesktop) {
        // The dialog moves from ordinary child to modal, so it leaves the desktop's children
        // before it is added again. Hide makes the opposite move.
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddModal(dialog);
    }
    if (dialog) dialog->SetVisible(true);
    if (XElement* label = Control("missing"))
        label->SetText(BLString("Missing: ") + Spaced(object->mMissingPrototype));
    EScene* scene = GetScene();
    if (ESceneCamera* camera = scene ? scene->GetCamera() : nullptr) {
        VisMatrix3x3_cl rotation;
        camera->GetRotationMatrix(rotation);
        // Keeps the camera's direction and steps back along the first column of its rotation. For
        // an object at (5000, 0, 0) and a column of (1, 0, 0) the camera lands at (2000, 0, 0).
        camera->SetPosition(object->mPosition - rotation.GetColumn(0) * kViewDistance);
        camera->MarkChanged();
    }
}

void EReplacePrototypeDialog::Hide() {
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog) return;
    dialog->SetVisible(false);
    if (g_pXDesktop && g_pXDesktop->GetTopModal() == dialog) {
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddChild(dialog);
    }
}

void EReplacePrototypeDialog::OnCategoryChanged() {
    const int entry = protodialog::SelectedPosition(mClassList);
    if (entry < 0 || entry >= kCategoryCount) return;
    const int category = kCategories[entry];
    // Choosing the same category again keeps the folder list as long as it has entries; an empty
    // one is tried again.
    if (category == mCategory && mGroupList && mGroupList->GetCount() > 0) return;
    mCategory = category;
    mFolder = BLWString();
    // Forces a new listing even if the new category has a folder of the same name as the old one.
    mFolderListed = false;
    if (!mGroupList) return;
    mGroupList->Clear();
    if (EPrototypeManager* manager = GetPrototypeManager())
        for (int i = 0; i < manager->GetFolderCount(category); ++i)
            mGroupList->AddItem(manager->GetFolderName(category, i).ToNarrow(), uint32_t(i));
    mGroupList->SelectAt(0);
    OnFolderChanged();
}

void EReplacePrototypeDialog::OnFolderChanged() {
    if (!mGroupList || !mProtList) return;
    const int position = protodialog::SelectedPosition(mGroupList);
    const BLWString folder = position >= 0 ? BLWString(mGroupList->GetItemTextAt(position)) : BLWString();
    // No folder name means nothing to list, except for open houses, whose prototypes are also
    // asked for with an empty folder.
    if (folder.GetLength() == 0 && mCategory != EPrototype::kOpenHouse) {
        mProtList->Clear();
        mPaths.clear();
        return;
    }
    // The flag is needed beside the name: after a category change mFolder is empty, and an empty
    // folder of open houses would otherwise count as listed already.
    if (mFolderListed && folder.Compare(mFolder.GetText()) == 0) return;
    mFolder = folder;
    mFolderListed = true;
    mProtList->Clear();
    mPaths.clear();
    EPrototypeManager* manager = GetPrototypeManager();
    if (!manager) return;
    for (int i = 0; i < manager->GetPrototypeCount(mCategory, folder); ++i) {
        EPrototype* p = manager->GetPrototypeByIndex(mCategory, folder, i);
        if (!p) continue;
        // The item's data is the position its path gets in mPaths, not i, so a skipped null
        // prototype leaves no gap between the two.
        mProtList->AddItem(p->GetName().ToNarrow(), int(mPaths.size()), false);
        mPaths.push_back(p->GetFilePath());
    }
}

void EReplacePrototypeDialog::OnPrototypeChosen() {
    auto* box = dynamic_cast<XEditBox*>(Control("protreplace"));
    const int id = mProtList ? mProtList->GetSelected() : -1;
    const int index = id >= 0 ? mProtList->GetItemData(id) : -1;
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* p = index >= 0 && size_t(index) < mPaths.size() && manager
                        ? manager->GetPrototype(mPaths[size_t(index)])
                        : nullptr;
    if (!p) {
        // With the box empty, Execute refuses a replacement, since the text no longer begins with
        // "mod:Prototypes".
        protodialog::SetBoxText(box, BLString(""));
        return;
    }
    if (mTile) mTile->SetPrototype(p);
    protodialog::SetBoxText(box, p->GetFilePath().ToNarrow());
}

void EReplacePrototypeDialog::Execute() {
    EScene* scene = GetScene();
    EGenericObject* object = GetAsked();
    if (!scene || !object) return;
    int chosen = -1;
    for (int i = 0; i < kActionCount; ++i)
        if (mActions[i] && mActionGroup && mActionGroup->GetSelected() == mActions[i]) chosen = i;
    if (chosen < 0) return;
    ReplaceAction action;
    action.mCode = chosen / 2;
    const bool remembered = chosen % 2 == 1;
    if (action.mCode == 0) {
        XElement* box = Control("protreplace");
        const BLWString path = box ? BLWString(box->GetText().GetText()) : BLWString();
        EPrototypeManager* manager = GetPrototypeManager();
        if (!InPrototypes(path) || !manager || !manager->GetPrototype(path)) {
            // The question stays open and nothing has been remembered or changed yet, so the
            // designer can choose again.
            EEditor::ShowNotice("Error", "Invalid replace prototype chosen");
            return;
        }
        action.mPath = path;
    }
    // Must be narrowed the same way as in ShowNextMissing, which looks the answer up by this text.
    // It is read before ApplyAction, which may delete the object.
    const BLString missing = object->mMissingPrototype.ToNarrow();
    if (remembered && mRemembered.find(missing) == mRemembered.end()) mRemembered.emplace(missing, action);
    GameObjectNode* next = scene->mGameObjects.Find(mAskedId);
    next = next ? scene->mGameObjects.Next(next) : nullptr;
    // The following key is noted before the object goes. Without a following entry the walk is
    // over, and ShowNextMissing just closes it.
    mWalking = next != nullptr;
    mNextId = next ? next->key : 0;
    ApplyAction(action, object);
    mAskedId = -1;
    // Comes before ShowNextMissing, which may open the dialog again for the next object.
    Hide();
    ShowNextMissing();
}

namespace {

// The walk follows a load, which empties the undo history: nothing else holds the object.
// In the editor the scene does not delete what it removes, so it goes here.
void Remove(EScene& scene, EGenericObject* object) {
    object->DestroyEntity(false);
    scene.DeleteActor(object);
    if (EScene::IsEditorRunning()) delete object;
}

} // namespace

// After codes 0 and 1 the caller must not use the object again, as it may have been deleted. Code
// 2 falls to the default and leaves the dummy as it is.
void EReplacePrototypeDialog::ApplyAction(const ReplaceAction& action, EGenericObject* object) {
    EScene* scene = GetScene();
    if (!scene || !object) return;
    switch (action.mCode) {
        case 0: {
            EPrototypeManager* manager = GetPrototypeManager();
            EPrototype* prototype = manager ? manager->GetPrototype(action.mPath) : nullptr;
            // Checked before anything is removed: a prototype that cannot be found leaves the old
            // object in place.
            if (!prototype) return;
            // Copies, not references: the old object is gone by the time the new one takes these
            // values.
            const VisVector_cl position = object->mPosition;
            const float heightOffset = object->mHeightOffset;
            const VisMatrix3x3_cl rotation = object->GetRotation();
            const int placement = object->GetPlacementMode();
            const BLWString name = object->GetName();
            Remove(*scene, object);
            auto* made = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1));
            if (!made) return;
            made->SetPositionVector(position);
            made->SetHeightOffset(heightOffset);
            made->SetRotation(rotation);
            made->SetPlacementMode(placement);
            // A new object that starts without placement takes the floor off its offset
            // when it gets one: the old object's offset is what it keeps.
            if (made->mHeightOffset != heightOffset) made->SetHeightOffset(heightOffset);
            made->SetName(name);
            return;
        }
        case 1: Remove(*scene, object); return;
        default: return;
    }
}

bool EReplacePrototypeDialog::OnEvent(const XEvent* event) {
    if (!event || !event->mSender) return false;
    XElement* sender = event->mSender;
    if (event->mType == XN_CHANGED) {
        if (sender == mClassList) {
            OnCategoryChanged();
            return true;
        }
        if (sender == mGroupList) {
            OnFolderChanged();
            return true;
        }
        if (sender == mProtList) {
            OnPrototypeChosen();
            return true;
        }
        return false;
    }
    if (event->mType == XN_ACTIVATED && sender == Control("execute")) {
        Execute();
        return true;
    }
    return false;
}
