/*
 * Provides the behaviour that player commands share: identity, registration with the manager, icon
 * and cursor files, and the checks around each order. The public entry points CheckTarget,
 * Execute, ExecuteAtPoint, CheckGroupVisibility and IsAvailableFor wrap the raw unit in a
 * GameObject, drop invalid units and then call a virtual hook that a derived command overrides.
 * Execute does not repeat CheckTarget, so the caller has to ask first. The id counter, the image
 * loader and the two profiling ids are shared by the whole program.
 */
#include "Game/objects/ECommand.h"

#include "Game/facade/GameObject.h"
#include "platform/engine/vmath.h"
#include "platform/engine/vprofiling.h"

#include "Game/objects/ECommandManager.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

#include <initializer_list>

namespace {

// Program-wide: ids stay unique across managers and scripted commands.
int g_commandCounter = 0;

// Both callbacks are tested before each call, so commands also work with no loader set; their
// texture slots then stay null.
ECommandImageLoader g_imageLoader;

const char16_t* const kMissingIcon = u"base:/gui/Icons/Commands/missing.dds";
const char16_t* const kMissingCursor = u"base:/gui/Icons/Cursor/missing.dds";

bool FileExists(const BLWString& name) {
    return BLFileSystem::Exists(name, true);
}

// The profiling element of a name, added on first use under an id nobody else holds
// (and again should the profiler have been emptied since).
void ECommandRegisterProfiling(int& id, const char* name) {
    const VisProfilingElement_t* element = id ? VisProfiling_cl::GetElement(id) : nullptr;
    if (element && element->name == name) return;
    // The search starts at 1 because 0 means that no id was chosen yet. With 1 and 2 taken by
    // others the name gets 3.
    id = 1;
    while (VisProfiling_cl::GetElement(id)) ++id;
    VisProfiling_cl::AddElement(id, name, 1, nullptr);
}

int g_checkTargetProfiling = 0;
int g_groupVisibilityProfiling = 0;

} // namespace

void SetCommandImageLoader(const ECommandImageLoader& loader) {
    // Textures already held by commands are not reloaded. They are later given back through
    // whichever release callback is set at that time.
    g_imageLoader = loader;
}

const ECommandImageLoader& GetCommandImageLoader() {
    return g_imageLoader;
}

ECommand::ECommand(const char* name) : mName(name) {
    Init();
}

// The unnamed int only tells this constructor apart from the other one. Init fills mIconName from
// the name while it looks for icons, so the name is cleared after Init and not before; the icon
// paths found stay.
ECommand::ECommand(const BLString& name, int) : mText(name), mName(name) {
    Init();
    mIconName = BLWString();
}

void ECommand::Init() {
    mCheckTargetEnabled = true;
    mExecuteEnabled = true;
    mExecuteAtPointEnabled = true;
    mGroupVisibilityEnabled = true;
    // The id is set before Register, so the manager sees a command with its final id and name. The
    // derived constructor has not run yet at that point, so its target types, group and priority
    // are still missing.
    mId = ++g_commandCounter;
    if (ECommandManager* manager = ECommandManager::GetInstance()) {
        manager->Register(this);
        mRegistered = true;
    }
    mAltClickPreferred = false;
    // All bits set: no kind of target is ruled out, and bit 1 for the ground is included. Derived
    // constructors narrow this down after Init.
    mTargetTypes = -1;
    BLWString wide(mName.GetText());
    SetIcon(wide);
    SetCursor(wide);
}

ECommand::~ECommand() {
    for (int slot = 0; slot < kIconCount; ++slot) ReleaseIcon(slot);
    if (mRegistered) {
        mRegistered = false;
        // A manager that is going away has taken the command out already.
        if (ECommandManager* manager = ECommandManager::GetInstance()) manager->Unregister(this);
    }
}

void ECommand::ReleaseIcon(int slot) {
    // Textures go back to the loader that hands them out. The slot is nulled afterwards, so a
    // second call for the same slot releases nothing.
    if (mIconTextures[slot] && g_imageLoader.release) g_imageLoader.release(mIconTextures[slot]);
    mIconTextures[slot] = nullptr;
}

void ECommand::SetIcon(const BLWString& name) {
    mIconName = name;
    // The normal image decides for all four. For "Arrest" the test is on btn_action-Arrest.dds; if
    // it exists, the _disabled, _over and _down variants are taken over too, otherwise the
    // previous paths stay. LoadIcons then checks each file by itself.
    if (FileExists(BLWString(u"base:/gui/Icons/Commands/btn_action-%s.dds", name))) {
        mIconFiles[kIconDisabled] = BLWString(u"base:/gui/Icons/Commands/btn_action-%s_disabled.dds", name);
        mIconFiles[kIconNormal] = BLWString(u"base:/gui/Icons/Commands/btn_action-%s.dds", name);
        mIconFiles[kIconOver] = BLWString(u"base:/gui/Icons/Commands/btn_action-%s_over.dds", name);
        mIconFiles[kIconDown] = BLWString(u"base:/gui/Icons/Commands/btn_action-%s_down.dds", name);
    }
    LoadIcons();
}

void ECommand::SetIcon(const BLWString& folder, const BLWString& name) {
    // Folder and name are joined without a separator, so the folder has to end in a slash. Unlike
    // the other overload this one leaves mIconName alone and replaces the paths without a test.
    mIconFiles[kIconDisabled] = BLWString(u"%s%s_disabled.dds", folder, name);
    mIconFiles[kIconNormal] = BLWString(u"%s%s.dds", folder, name);
    mIconFiles[kIconOver] = BLWString(u"%s%s_over.dds", folder, name);
    mIconFiles[kIconDown] = BLWString(u"%s%s_down.dds", folder, name);
    LoadIcons();
}

void ECommand::LoadIcons() {
    for (int slot = 0; slot < kIconCount; ++slot) {
        if (FileExists(mIconFiles[slot])) {
            ReleaseIcon(slot);
            if (g_imageLoader.load) mIconTextures[slot] = g_imageLoader.load(mIconFiles[slot]);
        } else {
            // Not an error: the button shows the missing image instead.
            ConPrintAndLog("command icon %S not found", mIconFiles[slot].GetText());
            mIconFiles[slot] = kMissingIcon;
        }
    }
}

void ECommand::SetCursor(const BLWString& name) {
    // The name with the cur_ prefix wins over the plain one: "askperson" tries cur_askperson.dds,
    // then askperson.dds, then the missing cursor. mCursorFile thus ends on a path that was found
    // or on the fallback.
    mCursorFile = BLWString(u"base:/gui/Icons/Cursor/cur_%s.dds", name);
    if (FileExists(mCursorFile)) return;
    mCursorFile = BLWString(u"base:/gui/Icons/Cursor/%s.dds", name);
    if (FileExists(mCursorFile)) return;
    ConPrintAndLog("cursor %S not found", mCursorFile.GetText());
    mCursorFile = kMissingCursor;
}

// A command that does not override this takes no target at all, not even the ground.
bool ECommand::AcceptsTarget(GameObject&, EActorRef&, int) {
    return false;
}

// The cheap general rules come before the command's own AcceptsTarget. Example: a type mask of 9
// has bit 1 set and lets a ground order through, 0x2018 has not and ends here. For the ground
// AcceptsTarget gets a handle made from null, so overrides must test IsValid before using the
// target.
bool ECommand::CheckTarget(EGenericObject* unit, Actor* target, int part) {
    ECommandRegisterProfiling(g_checkTargetProfiling, "CheckTarget");
    if (target) {
        if (!PassesTargetRules(unit, target)) return false;
    } else if (!(mTargetTypes & 1)) {
        // An order on the ground needs bit 1 of the type mask, whatever the command says.
        return false;
    }
    if (!mCheckTargetEnabled) return false;
    GameObject unitHandle(unit);
    if (!unitHandle.IsValid()) return false;
    EActorRef targetHandle(target);
    return AcceptsTarget(unitHandle, targetHandle, part);
}

bool ECommand::CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) {
    return CheckTarget(unit, target, part);
}

void ECommand::OnExecute(GameObject&, EActorRef&, int) {}

void ECommand::Execute(EGenericObject* unit, Actor* target, int part) {
    if (!mExecuteEnabled) return;
    GameObject unitHandle(unit);
    if (!unitHandle.IsValid()) return;
    EActorRef targetHandle(target);
    OnExecute(unitHandle, targetHandle, part);
}

void ECommand::OnExecuteAtPoint(GameObject&, float, float, float) {}

void ECommand::ExecuteAtPoint(EGenericObject* unit, const VisVector_cl& position) {
    if (!mExecuteAtPointEnabled) return;
    GameObject unitHandle(unit);
    if (unitHandle.IsValid()) OnExecuteAtPoint(unitHandle, position.x, position.y, position.z);
}

void ECommand::OnExecuted(EGenericObject*, Actor*, int) {}

bool ECommand::IsGroupVisible(GameObject&) {
    return true;
}

bool ECommand::CheckGroupVisibility(EGenericObject* unit) {
    ECommandRegisterProfiling(g_groupVisibilityProfiling, "CheckGroupVisibility");
    if (!mGroupVisibilityEnabled) return false;
    GameObject unitHandle(unit);
    return unitHandle.IsValid() && IsGroupVisible(unitHandle);
}

bool ECommand::IsAvailable(GameObject&) {
    return true;
}

// No enable flag takes part here, unlike in CheckTarget, Execute and CheckGroupVisibility; only
// the unit and the IsAvailable override decide.
bool ECommand::IsAvailableFor(EGenericObject* unit) {
    GameObject unitHandle(unit);
    return unitHandle.IsValid() && IsAvailable(unitHandle);
}

namespace {

bool ECommandNameIn(const BLString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

} // namespace

// The lists are tried from top to bottom and a name in none of them gets 2: "MoveTo" gives 1,
// "EnterHouse" 3, "Arrest" 2. The match is on the command name, so renaming a command silently
// moves it to 2. A derived class may override this with a fixed level.
int ECommand::GetDefaultOrderLevel() const {
    if (ECommandNameIn(mName, {"GetAxe", "GetChainsaw", "GetExtinguisher", "GetFirehose", "GetFlashgrenade",
                               "GetJumppad", "GetRoadBlock", "GetShears", "GetBarrierTape", "GetGloves",
                               "GetHandcuffs", "GetMegaphone", "GetRedirectSign", "GoHomeButton", "LightOn",
                               "LightOff", "Redirect"}))
        return -1;
    if (ECommandNameIn(mName, {"MoveTo", "FlyTo", "DroneFlyTo", "EnterCar", "CatchPerson"})) return 1;
    if (ECommandNameIn(mName, {"EnterHouse", "UncatchPerson"})) return 3;
    if (ECommandNameIn(mName, {"DriveAwayPerson"})) return 4;
    return 2;
}

bool ECommand::IsButtonOnly() const {
    return ECommandNameIn(mName, {"LightOn", "LightOff", "Redirect"});
}
