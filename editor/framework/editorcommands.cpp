// The editor's commands on whole maps, modifications and files, and its view switches.
//
// The map commands ask before they discard the map being edited: "New map" asks whether
// to start one and then whether to save first, "Load map" asks whether to save first.
// The answers and the file requesters' choices come back as events; which question or
// requester they answer is the sender given when it was shown. A load or new map that
// waits for a save goes on only when the save worked, and a cancelled save forgets it:
// otherwise a later, unrelated save would load or reset the map.

#include "editor/framework/editor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/scene/undo.h"
#include "Game/state/ModManager.h"
#include "Game/world/lightsource.h"
#include "editor/framework/editorseam.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/objectclipboard.h"
#include "editor/prototypes/newmoddialog.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/prototypes/replaceprototypedialog.h"
#include "editor/tools/pathtool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Driven by the route finder item in OnViewSwitch: 0 while that display is hidden, 2 while it is
// shown.
extern BLVariable q4_rf_debug;

namespace {

constexpr int kKeyH = 134;
constexpr int kKeyPad0 = 159;
constexpr int kKeyPadEnter = 157;

// The view-flag bits with an effect of their own.
constexpr uint32_t kParticlesBit = 0x4;
constexpr uint32_t kPhysicsBit = 0x4000;
constexpr uint32_t kRouteFinderBit = 0x10000000;
// For the three bits above, set means hidden; for pausing, tagging and locking, set means that the
// state is on, which is why OnViewSwitch gives these their own pairs of labels.
constexpr uint32_t kPauseAnimationsBit = 0x2000000;
constexpr uint32_t kTagPersonsBit = 0x1000000;
constexpr uint32_t kLockTimeBit = 0x4000000;
constexpr uint32_t kLoopParticlesBit = 0x8000000;
// What "Hide Visibility Helpers" hides, and the bits it keeps from before.
constexpr uint32_t kHelperFlags = 0x7001FE02;
// None of these bits is in kHelperFlags, so hiding the helpers neither starts a pause, tag or lock
// nor ends one.
constexpr uint32_t kKeptByHelpers = kTagPersonsBit | kPauseAnimationsBit | kLockTimeBit | kLoopParticlesBit;

bool IsBoxChecked(const XElement* element) {
    const auto* box = dynamic_cast<const XCheckBox*>(element);
    return box && box->IsChecked();
}

std::string Narrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

} // namespace

// ---- questions, notices, requesters ----

void EEditor::AskQuestion(const char* title, const char* text, XElement* sender) {
    EditorLog("question %s", title);
    // OnAnswer finds the sender again as mContext. It tells the map questions apart by the pending
    // flags and uses the sender to pick the mod in a switch.
    if (g_pXMessageBox) g_pXMessageBox->Show(this, text, title, XMessageBox::kYesNo, sender);
}

void EEditor::ShowNotice(const char* title, const char* text) {
    if (g_pXMessageBox) g_pXMessageBox->Show(nullptr, text, title, XMessageBox::kOk, nullptr);
}

void EEditor::ShowLoadRequester() {
    EditorLog("load requester");
    // mLoadMapItem is the context even when a finished save opened this requester, so OnFileChosen
    // takes the choice to OnMapChosen in both cases.
    if (g_pXFileRequester) g_pXFileRequester->Show(this, "Load map", u".q4m", u"*.q4m", 0x21, mLoadMapItem);
}

void EEditor::ShowSaveRequester() {
    if (!g_pXFileRequester) return;
    EditorLog("save requester");
    g_pXFileRequester->Show(this, "Save map", u".q4m", u"*.q4m", 0x22, mSaveMapItem);
    // Offers the file the map was last loaded from or saved to; the name is empty after
    // StartNewMap or a mod switch.
    g_pXFileRequester->SetPath(mMapFileName);
}

// ---- the commands ----

bool EEditor::OnCommandEvent(const XEvent* event) {
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_ACTIVATED:
            // The sender is compared with item pointers below, so a null sender must leave here or
            // it would match an item that is null.
            if (!sender) return false;
            if (sender == mCreateModItem && mNewModDialog) {
                // The dialog's name box is emptied when it opens.
                if (mNewModDialog->IsOpen())
                    mNewModDialog->Close();
                else
                    mNewModDialog->Open();
                return true;
            }
            if (sender == mUnpackItem || sender == mPackItem) {
                if (g_pXFileRequester) {
                    const bool pack = sender == mPackItem;
                    g_pXFileRequester->Show(this, pack ? "Pack File" : "Unpack File", u".MODEL", u"*.MODEL",
                                            1, sender);
                    g_pXFileRequester->SetPath(BLWString(u"base:"));
                }
                return true;
            }
            for (XMenuItem* item : mModItems)
                if (sender == item) {
                    AskQuestion("Switch mod?", "Current map will be closed - sure to switch mod?", sender);
                    return true;
                }
            break;
        case 4:
            // The wheel zooms wherever it turns (the view's own events came before).
            if (sender != g_pXDesktop) return OnCameraEvent(event);
            return false;
        case XN_BOX_FIRST: return OnAnswer(true);
        case XN_BOX_SECOND: return OnAnswer(false);
        case XN_FILE_CHOSEN: OnFileChosen(true); return true;
        case XN_FILE_CANCELLED: OnFileChosen(false); return true;
        default: break;
    }
    if (event->mType != XN_ACTIVATED) return false;
    if (sender == mNewMapItem) {
        AskQuestion("New Map?", "Do you want to create a new map?", sender);
        // Tells OnAnswer that the next answer belongs to this first question and not to the save
        // question that may follow it.
        mNewMapAsked = true;
        return true;
    }
    if (sender == mLoadMapItem) {
        AskQuestion("Save first?", "Do you want to save the map first?", sender);
        // Stays up through the question and a save: on No, OnAnswer shows the load requester at
        // once; on Yes, OnSaveChosen shows it after the map is written.
        mLoadAfterSave = true;
        return true;
    }
    if (sender == mSaveMapItem) {
        ShowSaveRequester();
        return true;
    }
    return false;
}

// The flags are tested in the order of the dialogue: the new map question, then the save question,
// and with no flag up a mod switch. For a new map answered Yes and then No, mNewMapAsked is
// exchanged for mNewMapAfterSave and the second call ends in StartNewMap.
bool EEditor::OnAnswer(bool yes) {
    auto* asker = static_cast<XElement*>(g_pXMessageBox ? g_pXMessageBox->mContext : nullptr);
    if (yes) {
        if (mNewMapAsked) {
            mNewMapAsked = false;
            mNewMapAfterSave = true;
            AskQuestion("Save first?", "Do you want to save the map first?", asker);
        } else if (mLoadAfterSave || mNewMapAfterSave) {
            // The flags stay up here, since OnSaveChosen needs them to know what follows the save.
            ShowSaveRequester();
        } else {
            ModManager* mods = ModManager::GetInstance();
            for (XMenuItem* item : mModItems) {
                if (item != asker || !mods) continue;
                // The mod is found by building its menu text again and comparing it with the item
                // that asked; mods without a name are passed over.
                for (const ModInfo& mod : mods->GetMods())
                    if (!mod.name.empty() && ModEntryText(mod.name) == item->GetText()) {
                        // The switch reloads the prototypes: nothing may point at the old
                        // ones, neither the map's objects nor the undo steps that keep some.
                        SetPlacePrototype(nullptr);
                        if (mPhysicsEditor) mPhysicsEditor->Close();
                        ClearUndoHistory();
                        if (EScene* scene = GetScene()) scene->Clear();
                        mMapFileName = BLWString();
                        mods->SwitchMod(mod.name);
                        NewMap();
                        break;
                    }
            }
        }
        return true;
    }
    if (mNewMapAsked) {
        mNewMapAsked = false;
    } else if (mLoadAfterSave) {
        ShowLoadRequester();
        mLoadAfterSave = false;
    } else if (mNewMapAfterSave) {
        StartNewMap();
    }
    return true;
}

void EEditor::OnFileChosen(bool chosen) {
    if (!g_pXFileRequester) return;
    auto* asker = static_cast<XElement*>(g_pXFileRequester->mContext);
    // Context and file name are read before the handlers run, because OnSaveChosen may show this
    // same requester again for a load.
    const BLWString fileName = g_pXFileRequester->GetFileName();
    if (!chosen) {
        if (asker == mSaveMapItem) mLoadAfterSave = mNewMapAfterSave = false;
        return;
    }
    if (asker == mLoadMapItem)
        OnMapChosen(fileName);
    else if (asker == mSaveMapItem)
        OnSaveChosen(fileName);
    else if (asker == mUnpackItem || asker == mPackItem)
        ConvertModelFile(fileName, asker == mPackItem);
}

void EEditor::OnMapChosen(const BLWString& fileName) {
    if (LoadMap(fileName)) {
        mMapFileName = fileName;
        EditorLog("loaded %s", Narrow(fileName).c_str());
    } else {
        EditorLog("could not load %s", Narrow(fileName).c_str());
        ShowNotice("Error", "Could not load map");
    }
    // Whatever came of it, the scene holds other objects now.
    if (mReplacePrototypeDialog) mReplacePrototypeDialog->Start();
    if (mPathTool && !mPathTool->CheckUniqueNames()) SetEditMode(kModePaths);
}

void EEditor::OnSaveChosen(const BLWString& fileName) {
    if (!SaveMap(fileName)) {
        EditorLog("could not save %s", Narrow(fileName).c_str());
        ShowNotice("Error", "Could not save map");
        // The map is not safe: neither the load nor the new map waiting for it may
        // replace it.
        mLoadAfterSave = mNewMapAfterSave = false;
        return;
    }
    mMapFileName = fileName;
    EditorLog("saved %s", Narrow(fileName).c_str());
    if (mLoadAfterSave) {
        ShowLoadRequester();
        // Comes down once the requester is up: cancelling that requester must leave no load
        // waiting for a later save.
        mLoadAfterSave = false;
    }
    if (mNewMapAfterSave) StartNewMap();
}

void EEditor::StartNewMap() {
    // Placing ends while the old scene is still there, because SetPlacePrototype takes the cursor
    // object out of the scene before it deletes it.
    SetPlacePrototype(nullptr);
    mPlacePrototype = nullptr;
    mCursorObject = nullptr;
    mNewMapAfterSave = false;
    // The new map has no file of its own yet: a save must not offer the old one's name.
    mMapFileName = BLWString();
    if (EScene* scene = GetScene()) scene->LoadDefaultMap();
    // Undo steps refer to objects of the map that was just replaced, so none may outlive it.
    ClearUndoHistory();
    EditorLog("new map");
}

// Reads the whole uncompressed content into memory, then writes it back under the same name with
// or without compression. A failure ends in a notice, and a file that was opened is closed before
// the method returns.
void EEditor::ConvertModelFile(const BLWString& fileName, bool pack) {
    BLFile* file = BLFileSystem::Open(fileName, BLFM_READ, true, 0);
    if (!file) {
        ShowNotice("Error", "Could not open File");
        return;
    }
    // Equal means that the file is in the wanted form already: compressed when packing,
    // uncompressed when unpacking.
    if (file->IsCompressed() == pack) {
        BLFileSystem::Close(&file);
        ShowNotice("Info", pack ? "The File is already packed" : "The File is already unpacked");
        return;
    }
    const int size = file->GetUncompressedSize();
    std::vector<unsigned char> buffer;
    // A negative size counts as a failed read. A size of 0 is valid and skips the read, which
    // leaves the buffer empty.
    bool read = size >= 0 && file->Preload();
    if (read && size > 0) {
        buffer.resize(size_t(size));
        read = file->Read(buffer.data(), size) == size;
    }
    BLFileSystem::Close(&file);
    if (!read) {
        ShowNotice("Error", "Could not read File");
        return;
    }
    // Written beside the file and put in its place only when whole.
    BLFile* out = BLFileSystem::Open(fileName, BLFM_WRITE, false, pack ? BLFH_COMPRESSED : 0);
    if (!out) {
        ShowNotice("Error", "Could not write File");
        return;
    }
    const bool written = (size == 0 || out->Write(buffer.data(), size) == size) && out->IsGood();
    // Must come before Close, so that a half-written result does not take the place of the file.
    if (!written) out->Abandon();
    // Close stands first in the condition so that it runs even when the write has failed; its own
    // failure counts as a failed write too.
    if (!BLFileSystem::Close(&out) || !written) ShowNotice("Error", "Could not write File");
}

// ---- view switches ----

void EEditor::SetMenuItemPrefix(XMenuItem* item, const char* prefix, int n) {
    if (!item) return;
    const BLString text = item->GetText();
    BLString changed = XMenuText(BLString(prefix));
    // n is the length of the prefix being replaced, not of the new one: going from "Pause" to
    // "Resume" drops 5 characters, going back drops 6. The minimum keeps the cut inside a text
    // shorter than n.
    changed += text.Mid(std::min(n, text.GetLength()));
    item->SetText(changed);
}

XMenuItem* EEditor::FindHideShowItem(const char* text) const {
    // The text goes through an XMenuItem first, so that it is compared in the form in which items
    // hold theirs. The first match wins; null means that no item has this text.
    XMenuItem probe(text);
    for (const auto& [item, bit] : mHideShowItems)
        if (item->GetText() == probe.GetText()) return item;
    return nullptr;
}

bool EEditor::OnViewSwitch(XElement* sender) {
    if (sender == mMapBoundsBox) {
        if (EScene* scene = GetScene()) scene->mMapBoundsEnabled = IsBoxChecked(mMapBoundsBox);
        mCameraUnbounded = !IsBoxChecked(mMapBoundsBox);
        return true;
    }
    if (sender == mSnapAnglesBox) {
        mSnapAngles = IsBoxChecked(mSnapAnglesBox);
        EEditorSeam::Note("EDecalTool", mSnapAngles ? "SetSnap 1" : "SetSnap 0");
        return true;
    }
    if (sender == mLoopParticlesBox) {
        // Flipped by every click, whatever the box shows.
        mViewFlags ^= kLoopParticlesBit;
        return true;
    }
    if (sender == mLightsButton) {
        CycleLightsMode();
        return true;
    }
    if (!sender) return false;
    if (sender == mHelpersItem) {
        ToggleVisibilityHelpers();
        return true;
    }
    for (const auto& [item, bit] : mHideShowItems) {
        if (item != sender || bit == 0) continue;
        mViewFlags ^= bit;
        const bool set = (mViewFlags & bit) != 0;
        switch (bit) {
            // The label names what the next click does, so it is the opposite of the state: a set
            // bit means paused and reads "Resume".
            case kPauseAnimationsBit: SetMenuItemPrefix(item, set ? "Resume" : "Pause", set ? 5 : 6); break;
            case kTagPersonsBit:
                SetMenuItemPrefix(item, set ? "Untag" : "Tag", set ? 3 : 5);
                if (!set) mTagState = 0;
                break;
            case kLockTimeBit: SetMenuItemPrefix(item, set ? "Un&lock" : "&Lock", set ? 5 : 7); break;
            default:
                SetMenuItemPrefix(item, set ? "Show" : "Hide", 4);
                if (bit == kParticlesBit) {
                    if (set)
                        ParticleManager::Instance().HideAllEffects();
                    else
                        ParticleManager::Instance().ShowAllEffects();
                } else if (bit == kPhysicsBit) {
                    if (EPhysicsWorld* physics = EPhysicsWorld::GetInstance())
                        physics->SetDebugVisualization(!set, !set);
                } else if (bit == kRouteFinderBit) {
                    q4_rf_debug.SetInt(set ? 0 : 2);
                }
                break;
        }
        return true;
    }
    return false;
}

// mSavedViewFlags holds the flags from before the hiding and counts only while mHelpersHidden is
// true; showing the helpers puts it back whole.
void EEditor::ToggleVisibilityHelpers() {
    if (!mHelpersHidden) {
        mSavedViewFlags = mViewFlags;
        SetMenuItemPrefix(mHelpersItem, "Show", 4);
        // With flags of 0x01000004 the tag bit is kept and the particle bit is not, so the result
        // is 0x7101FE02.
        mViewFlags = kHelperFlags | (mSavedViewFlags & kKeptByHelpers);
    } else {
        SetMenuItemPrefix(mHelpersItem, "Hide", 4);
        mViewFlags = mSavedViewFlags;
    }
    mHelpersHidden = !mHelpersHidden;
}

void EEditor::CycleLightsMode() {
    // Game → on → off → game.
    mLightsMode = mLightsMode == 0 ? 2 : mLightsMode == 2 ? 1 : 0;
    // Indexed by the mode, whose numbers do not follow the order of the clicks: three clicks from
    // 0 give modes 2, 1 and 0.
    static const char* const kTexts[] = {"Lights: Game", "Lights: Off", "Lights: On"};
    if (mLightsButton) mLightsButton->SetText(kTexts[mLightsMode]);
    EScene* scene = GetScene();
    if (!scene) return;
    // The mode goes straight to the lights of the objects now in the scene; actors that are no
    // EGenericObject are passed over.
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value))
            for (ELightSource* light : object->mLights)
                if (light) light->mEditorOverride = mLightsMode;
}

bool EEditor::OnViewSwitchKey(int key, int modifiers) {
    constexpr int kShift = XKEY_SHIFT, kCtrl = XKEY_CTRL;
    if (key == kKeyH && modifiers == 0) {
        // Sends the event that a click on the menu item would send, so key and menu share one path
        // and change flag and label together.
        const XEvent click = XEvent::Ints(XN_ACTIVATED, mHideCeilingsItem, 0, 0);
        OnEvent(&click);
        return true;
    }
    EScene* scene = GetScene();
    if (key == kKeyPad0 && modifiers == kCtrl) {
        ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
        if (!camera) return true;
        char name[32];
        // Takes the lowest free number: with Unnamed0 and Unnamed2 present, the new one is
        // Unnamed1.
        for (int i = 0;; ++i) {
            std::snprintf(name, sizeof(name), "Unnamed%i", i);
            if (!scene->FindCameraLocation(name)) break;
        }
        VisVector_cl angles;
        camera->GetOrientation(angles);
        scene->AddCameraLocation(name, camera->GetPosition(), angles);
        ConPrintAndLog("Captured camera location '%s'", name);
        return true;
    }
    if (key == kKeyPadEnter && (modifiers & kShift) && scene) {
        // Jumps between noon and midnight: 12 goes to 0, and any other hour goes to 12.
        const int hour = scene->GetTimeOfDay().mHours == 12 ? 0 : 12;
        // The scene's lights follow the new hour at once.
        scene->SetTimeOfDay(hour, 0, 0);
        // While the time is locked the change stays in the scene; otherwise it becomes the start
        // time in the map properties too.
        if (!(mViewFlags & kLockTimeBit) && mMapProperties) mMapProperties->SetStartTime(hour, 0, 0);
        return true;
    }
    return false;
}
