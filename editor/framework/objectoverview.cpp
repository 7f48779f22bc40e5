/*
 * Lists the scene's actors in a tree dialog and writes a file of the prototypes in use. The tree
 * has three levels: the kind, then the prototype or the object name, then one leaf per actor.
 * Rebuild files the whole scene anew, while OnActorAdded and OnActorRemoved change single entries
 * and the counts. They share mLeaves, from actor id to leaf, which also lets a picked leaf lead
 * back to its actor. A hidden dialog tracks nothing, so showing it has to be followed by Rebuild.
 */
#include "editor/framework/objectoverview.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/shapes/spawnpoint.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XTreeView.h"
#include "platform/engine/vresource.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Indexed by the group value, so the order must follow the enum.
const char* const kOverviewGroupNames[EObjectOverview::kGroupCount] = {"Objects", "Persons", "Vehicles",
                                                                       "Houses", "OpenHouses"};

// -1 marks an actor that the overview leaves out; FileActor and DumpInfo both test for it.
int OverviewGroupOf(uint32_t type) {
    switch (type) {
        case kActorObject: return EObjectOverview::kObjects;
        case kActorPerson: return EObjectOverview::kPersons;
        case kActorVehicle: return EObjectOverview::kVehicles;
        case kActorHouse: return EObjectOverview::kHouses;
        case kActorOpenHouse: return EObjectOverview::kOpenHouses;
        default: return -1;
    }
}

// Lower case makes "Oak" and "oak" share one second-level item, which shows the spelling filed
// first. The cast is needed because tolower is undefined for negative char values.
std::string OverviewKeyOf(const BLString& text) {
    std::string key = text.GetText();
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

BLString OverviewPrinted(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return BLString(text);
}

// Keeps a large size from turning negative: 3000000000 bytes become 2147483647.
int OverviewClampedInt(size_t value) {
    return value > size_t(INT_MAX) ? INT_MAX : int(value);
}

bool OverviewCtrlHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(66) || input.IsKeyDown(67);
}

} // namespace

EObjectOverview::EObjectOverview() : EEditorSeam("EObjectOverview") {
    if (g_pEditor && g_pEditor->GetEditMenu()) {
        mMenuItem = g_pEditor->GetEditMenu()->AddItem("&Object overview[Shift+Ctrl+O]");
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Map objects", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mTree = dynamic_cast<XTreeView*>(Control("ObjectList"));
    mDumpInfo = Control("DumpInfo");
    mToggleView = Control("ToggleView");
    // Needs mTree, so it comes after the controls are looked up.
    AddGroupItems();
}

EObjectOverview::~EObjectOverview() {
    mHolder->Free();
    delete mHolder;
}

XElement* EObjectOverview::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EObjectOverview::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Open houses are counted in mHouses, so kOpenHouses has no figure of its own and gives 0.
int EObjectOverview::GetCount(int group) const {
    switch (group) {
        case kObjects: return mObjects;
        case kPersons: return mPersons;
        case kVehicles: return mVehicles;
        case kHouses: return mHouses;
        default: return 0;
    }
}

// The maps hold pointers to tree nodes and must be emptied whenever the tree is. The old roots are
// not removed here: the caller clears the tree first, or the groups would appear twice. Without a
// tree the groups are null and FileActor files nothing.
void EObjectOverview::AddGroupItems() {
    for (auto& keys : mKeys) keys.clear();
    mLeaves.clear();
    for (int i = 0; i < kGroupCount; ++i)
        mGroups[i] = mTree ? mTree->AddRoot(kOverviewGroupNames[i], 0) : nullptr;
}

int EObjectOverview::ActiveChildren(const Actor* actor) {
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    if (!object) return 0;
    return int(std::count_if(object->mChildModels.begin(), object->mChildModels.end(),
                             [](const auto& entry) { return entry.second.mEnabled; }));
}

void EObjectOverview::Rebuild() {
    Note("Rebuild");
    if (!IsShown()) return;
    // From here until AddGroupItems has run, mKeys and mLeaves still name nodes of the old tree,
    // so nothing may look them up in between.
    if (mTree) mTree->Clear();
    mObjects = mPersons = mVehicles = mHouses = 0;
    ReleaseHighlighted();
    AddGroupItems();
    if (EScene* scene = GetScene())
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) FileActor(n->GetValue());
    // Read once for the whole scene. This is why the loop calls FileActor and not AddActorEntry,
    // which reads the figures for each actor.
    ReadMemoryFigures();
    ShowFigures();
}

void EObjectOverview::OnActorAdded(Actor* actor) {
    if (!IsShown()) return;
    AddActorEntry(actor);
    ShowFigures();
}

void EObjectOverview::OnActorRemoved(Actor* actor) {
    if (!IsShown()) return;
    RemoveActorEntry(actor);
    ShowFigures();
}

void EObjectOverview::AddActorEntry(Actor* actor) {
    FileActor(actor);
    ReadMemoryFigures();
}

void EObjectOverview::FileActor(Actor* actor) {
    const int group = actor ? OverviewGroupOf(actor->GetType()) : -1;
    // An id that already has a leaf is refused, as a second filing would count the actor twice and
    // lose the first leaf.
    if (group < 0 || !mGroups[group] || mLeaves.count(actor->mID)) return;
    const auto* object = dynamic_cast<const EGenericObject*>(actor);
    const BLString prototypeName =
        object && object->mPrototype ? object->mPrototype->GetName().ToNarrow() : BLString("");
    // Room enough for the longest id: " (-2147483648)" takes 14 characters and the end mark.
    char id[24];
    std::snprintf(id, sizeof id, " (%d)", int(actor->mID));
    BLString objectName = actor->GetName().ToNarrow();
    // The id tells objects of the same name apart. Object "Tree" with id 12 and prototype "oak" is
    // filed as "Tree (12)" under "oak", or by name as "oak" under "Tree (12)".
    objectName += id;
    const BLString& keyText = mByPrototype ? prototypeName : objectName;
    const BLString& leafText = mByPrototype ? objectName : prototypeName;
    // A reference into the map: a new key starts as null, and the node made on the next line is
    // stored through it, so the next actor with this text finds it.
    XTreeNode*& key = mKeys[group][OverviewKeyOf(keyText)];
    if (!key) key = mGroups[group]->AddChild(keyText, 0);
    // The leaf's value is the actor's id, by which PickObject finds the way back.
    mLeaves[actor->mID] = key->AddChild(leafText, actor->mID);
    switch (group) {
        case kObjects: ++mObjects; break;
        case kPersons: ++mPersons; break;
        case kVehicles: ++mVehicles; break;
        // A house also adds its enabled child models to the objects: with three children, two of
        // them enabled, mObjects grows by 2 and mHouses by 1. An open house adds only itself.
        case kHouses: mObjects += ActiveChildren(actor); [[fallthrough]];
        case kOpenHouses: ++mHouses; break;
        default: break;
    }
}

void EObjectOverview::RemoveActorEntry(Actor* actor) {
    // Read before the checks, so the memory figures are renewed even when the actor has no leaf.
    ReadMemoryFigures();
    if (!actor) return;
    auto it = mLeaves.find(actor->mID);
    if (it == mLeaves.end()) return;
    XTreeNode* leaf = it->second;
    // The entry goes before the node does, so mLeaves keeps no pointer to a removed leaf.
    mLeaves.erase(it);
    switch (OverviewGroupOf(actor->GetType())) {
        case kObjects: --mObjects; break;
        case kPersons: --mPersons; break;
        case kVehicles: --mVehicles; break;
        case kHouses: mObjects -= ActiveChildren(actor); [[fallthrough]];
        case kOpenHouses: --mHouses; break;
        default: break;
    }
    // Only the record is dropped, so that ReleaseHighlighted does not later search for an actor
    // that has left.
    if (mHaveHighlighted && mHighlighted == actor->mID) mHaveHighlighted = false, mHighlighted = 0;
    // The second-level item stays, even without leaves.
    if (mTree)
        mTree->RemoveNode(leaf);
    else
        delete leaf;
}

void EObjectOverview::ReadMemoryFigures() {
    // Pairs each manager's name with the two members it fills, so one loop serves both. A manager
    // that is not found gives 0 for both.
    struct Figure {
        const char* manager;
        int *memory, *count;
    };
    for (const Figure f : {Figure{"Textures", &mTextureMemory, &mTextureCount},
                           Figure{"Models", &mModelMemory, &mModelCount}}) {
        VResourceManager* manager = Vision::ResourceSystem.GetResourceManagerByName(f.manager);
        *f.memory = manager ? OverviewClampedInt(manager->GetCurrentMemoryUsage()) : 0;
        *f.count = manager ? manager->GetUsedResourceCount() : 0;
    }
}

void EObjectOverview::ShowFigures() {
    // The names are those of the dialog's controls; one that the dialog lacks is skipped. With 4
    // objects, 3 houses, 2 vehicles and 1 person, "Overall" shows 10.
    const struct {
        const char* name;
        int value;
    } counts[] = {{"Objects", mObjects},
                  {"Houses", mHouses},
                  {"Vehicles", mVehicles},
                  {"Persons", mPersons},
                  {"Overall", mObjects + mPersons + mVehicles + mHouses}};
    for (const auto& c : counts)
        if (XElement* label = Control(c.name)) label->SetText(OverviewPrinted(c.value));
    char text[64];
    std::snprintf(text, sizeof text, "%i byte, count: %i", mTextureMemory, mTextureCount);
    if (XElement* label = Control("TexMem")) label->SetText(BLString(text));
    std::snprintf(text, sizeof text, "%i byte, count: %i", mModelMemory, mModelCount);
    if (XElement* label = Control("ModelMem")) label->SetText(BLString(text));
}

// ---- picking ----

void EObjectOverview::ReleaseHighlighted() {
    if (!mHaveHighlighted) return;
    EScene* scene = GetScene();
    // Looked up by id instead of through a kept pointer: an object no longer in the scene is
    // simply forgotten.
    auto* node = scene ? scene->mActors.Find(mHighlighted) : nullptr;
    if (node)
        if (auto* object = dynamic_cast<EGenericObject*>(node->GetValue())) object->DestroyMarkerEntity();
    mHaveHighlighted = false;
    mHighlighted = 0;
}

void EObjectOverview::PickObject(XTreeNode* node) {
    if (!node) return;
    auto leaf = mLeaves.find(node->GetValue());
    // Groups and second-level items carry the value 0, so the id alone could match an actor whose
    // id is 0. Comparing the node itself lets only real leaves through.
    if (leaf == mLeaves.end() || leaf->second != node) return;
    EScene* scene = GetScene();
    auto* held = scene ? scene->mActors.Find(node->GetValue()) : nullptr;
    auto* object = held ? dynamic_cast<EGenericObject*>(held->GetValue()) : nullptr;
    if (!object) return;
    VisVector_cl position = object->mPosition;
    // Plain objects of prototypes with flags may stand where their entity is drawn.
    if (object->GetType() == kActorObject && object->mPrototype && object->mPrototype->mFlags &&
        object->mEntity)
        position = object->mEntity->GetPosition();
    if (ESceneCamera* camera = scene->GetCamera()) {
        VisMatrix3x3_cl rotation;
        camera->GetRotationMatrix(rotation);
        // Column 0 serves as the viewing direction. The camera keeps its rotation and is set back
        // from the object by kPickDistance along it, so the object lies straight ahead.
        const VisVector_cl direction = rotation.GetColumn(0);
        camera->SetPosition(position - direction * kPickDistance);
        camera->MarkChanged();
    }
    if (OverviewCtrlHeld()) scene->Select(object, false);
    // Must come before the new marker is made: when the same object is picked twice, releasing
    // afterwards would take the new marker away.
    ReleaseHighlighted();
    if (g_pEditor) object->CreateMarkerEntity(g_pEditor->GetTagMarker());
    mHighlighted = object->mID;
    mHaveHighlighted = true;
}

// ---- events ----

bool EObjectOverview::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    XDialog* dialog = mHolder->GetDialog();
    switch (event->mType) {
        case XN_ACTIVATED:
            if (!sender) return false;
            if (sender == mMenuItem) {
                if (!dialog) return true;
                if (dialog->IsVisible()) {
                    dialog->SetVisible(false);
                } else {
                    // Shown first, because Rebuild returns at once while the dialog is hidden.
                    dialog->SetVisible(true);
                    Rebuild();
                }
                return true;
            }
            if (sender == mDumpInfo) {
                DumpInfo();
                return true;
            }
            if (sender == mToggleView) {
                mByPrototype = !mByPrototype;
                // The button names the view it leads to, not the present one: grouped by
                // prototype, it reads "By Name".
                mToggleView->SetText(mByPrototype ? "By Name" : "By Prototype");
                Rebuild();
                return true;
            }
            return false;
        case XN_CHANGED:
            // Also keeps the cast below valid, as mData is taken for a tree node only when the
            // tree sent the event.
            if (!sender || sender != mTree) return false;
            PickObject(static_cast<XTreeNode*>(event->mData));
            return true;
        case XN_CLOSE:
            if (dialog && dialog->IsVisible()) {
                dialog->SetVisible(false);
                ReleaseHighlighted();
            }
            return true;
        default: return false;
    }
}

// ---- the prototype info file ----

bool EObjectOverview::DumpInfo() {
    ConPrintAndLog("Preparing info dump of all used prototypes...");
    EPrototypeManager* manager = GetPrototypeManager();
    // Keyed by file path without regard to case, so each prototype is written once however many
    // actors use it, and the file comes out sorted by path.
    std::map<BLWString, EPrototype*, EPrototypeManager::NoCase> used;
    auto add = [&](EPrototype* prototype) {
        if (prototype) used.emplace(prototype->GetFilePath(), prototype);
    };
    auto addPath = [&](const BLWString& path) {
        // A path already collected is not looked up again; one the manager does not know yields
        // null, which add drops.
        if (!used.count(path)) add(manager->GetPrototype(path));
    };
    if (EScene* scene = GetScene()) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
            Actor* actor = n->GetValue();
            if (!actor || OverviewGroupOf(actor->GetType()) < 0) continue;
            auto* object = dynamic_cast<EGenericObject*>(actor);
            if (!object || !object->mPrototype) continue;
            add(object->mPrototype);
            std::vector<BLWString> dependencies;
            object->mPrototype->CollectDependencies(dependencies);
            for (const BLWString& path : dependencies) addPath(path);
        }
        // Spawn points can name prototypes that no actor in the scene has yet.
        for (auto* n = scene->mSpawnPoints.First(); n; n = scene->mSpawnPoints.Next(n))
            if (auto* spawn = dynamic_cast<ESpawnPoint*>(n->GetValue()))
                for (const auto& entry : spawn->mSpawnObjects) add(entry.first);
    }
    for (const BLWString& path : manager->GetKeepSet()) addPath(path);

    BLWString fileName = fs_execdir.GetWString();
    fileName += u"infodump.txt";
    ConPrintAndLog("...Writing info to file %S", fileName.GetText());
    // Binary mode, since the lines bring their own "\r\n"; in text mode Windows would write a
    // second "\r".
    std::FILE* file = os::OpenFile(os::WideToUtf8(fileName.View()), "wb");
    bool written = file != nullptr;
    if (!file) {
        ConPrintAndLog("?Could not write info file %S", fileName.GetText());
    } else {
        auto line = [&](const BLWString& text) {
            const BLString narrow = text.ToNarrow();
            // The print stands before the && so that each line is still tried after a failure,
            // while one failure keeps the result false.
            written = std::fprintf(file, "%s\r\n", narrow.GetText()) >= 0 && written;
        };
        for (const auto& [path, prototype] : used) {
            line(path);
            // A particle prototype gets its path line only. For the others the model line is
            // written even if empty, but the burned models, the wreck and the emitter only when
            // named.
            if (prototype->mIsParticle) continue;
            line(prototype->mModelName);
            if (!prototype->mHalfBurnedModelName.IsEmpty()) line(prototype->mHalfBurnedModelName);
            if (!prototype->mFullBurnedModelName.IsEmpty()) line(prototype->mFullBurnedModelName);
            if (auto* vehicle = dynamic_cast<const EPrototypeVehicle*>(prototype)) {
                if (!vehicle->mWreck.IsEmpty()) line(vehicle->mWreck);
                if (!vehicle->mExplosionEmitter.IsEmpty()) line(vehicle->mExplosionEmitter);
            }
        }
        // Closing writes out what is still buffered, so a full disk may show only here. The file
        // is closed whatever happened before.
        written = std::fclose(file) == 0 && written;
    }
    // Printed after a failure too; the returned value tells whether the file was written in full.
    ConPrintAndLog("Dumping info finished!");
    return written;
}
