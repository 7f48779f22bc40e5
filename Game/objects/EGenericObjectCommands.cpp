// The player commands assigned to a generic object: entries of registered commands with
// an enabled switch, kept under the command's ordering key in assignment order. Names
// compare without regard to case.

#include "Game/objects/EGenericObject.h"

#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "re_dodeziz/console/console.h"

#include <iterator>

namespace {

const EGenericObject::CommandEntry*
FindEntry(const std::map<int32_t, std::vector<EGenericObject::CommandEntry>>& commands, const char* name) {
    if (!name) return nullptr;
    for (const auto& [key, entries] : commands)
        for (const EGenericObject::CommandEntry& entry : entries)
            if (entry.mCommand && entry.mCommand->GetName() == name) return &entry;
    return nullptr;
}

} // namespace

void EGenericObject::AssignCommand(const char* name, bool enabled) {
    ECommandManager* manager = ECommandManager::GetInstance();
    // An unknown command is logged and skipped, so a wrong name in a prototype's command list
    // doesn't stop the ones after it.
    ECommand* command = manager ? manager->FindCommand(name) : nullptr;
    if (!command) {
        ConPrintAndLog("?Tried to assign unknown command '%s' to object %s", name ? name : "",
                       GetNarrowName().GetText());
        return;
    }
    // A command is held at most once. Assigning it again changes nothing, not even its enabled
    // switch, and raises no change flag.
    if (FindEntry(mCommands, command->GetName().GetText())) return;
    // Indexing creates the group's list if needed; appending keeps the assignment order within the
    // group.
    mCommands[command->mGroup].push_back(CommandEntry{command, enabled});
    mCommandsChanged = true;
}

void EGenericObject::RemoveCommand(const char* name) {
    for (auto it = mCommands.begin(); it != mCommands.end(); ++it) {
        std::vector<CommandEntry>& entries = it->second;
        for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
            if (!entry->mCommand || !(entry->mCommand->GetName() == (name ? name : ""))) continue;
            // The erase calls invalidate the iterators of both loops, which is harmless because
            // the method returns right after the first match.
            entries.erase(entry);
            // While a walk is on the map, the emptied key stays until the walk ends.
            if (entries.empty() && mCommandWalks == 0) mCommands.erase(it);
            mCommandsChanged = true;
            return;
        }
    }
    ConPrintAndLog("?Tried to remove unassigned command '%s' from object %S", name ? name : "",
                   GetName().GetText());
}

bool EGenericObject::HasCommand(const char* name) const {
    return FindEntry(mCommands, name) != nullptr;
}

bool EGenericObject::IsCommandEnabled(const char* name) const {
    const CommandEntry* entry = FindEntry(mCommands, name);
    return entry && entry->mEnabled;
}

// Throws the switch for all commands at once. keepSelectable is stored even when the state stays
// the same, so it can be altered while the commands are already off; switching on resets it to 0.
void EGenericObject::SetCommandsEnabled(bool on, uint8_t keepSelectable) {
    mSelectableWhileDisabled = on ? 0 : keepSelectable;
    // Without a change of the overall switch, entries set one by one through SetCommandEnabled
    // keep their state.
    if (on == mCommandsEnabled) return;
    mCommandsEnabled = on;
    for (auto& [key, entries] : mCommands)
        for (CommandEntry& entry : entries) entry.mEnabled = on;
    mCommandStatesChanged = true;
}

void EGenericObject::RemoveAllCommands() {
    if (mCommandWalks == 0)
        mCommands.clear();
    else
        for (auto& [key, entries] : mCommands) entries.clear();
    mCommandsChanged = true;
}

// Walks can nest. The keys emptied meanwhile are swept out when the last walk ends, not before, as
// an outer loop may still stand on one of them.
EGenericObject::CommandWalk::~CommandWalk() {
    if (--mObject.mCommandWalks > 0) return;
    for (auto it = mObject.mCommands.begin(); it != mObject.mCommands.end();)
        it = it->second.empty() ? mObject.mCommands.erase(it) : std::next(it);
}

// Leaves out keys that are empty because of a running walk: three keys with one emptied count as
// 2.
size_t EGenericObject::GetCommandKeyCount() const {
    size_t count = 0;
    for (const auto& [key, entries] : mCommands) count += entries.empty() ? 0 : 1;
    return count;
}

void EGenericObject::SetCommandEnabled(const char* name, bool on) {
    if (!name) return;
    for (auto& [key, entries] : mCommands)
        for (CommandEntry& entry : entries) {
            if (!entry.mCommand || !(entry.mCommand->GetName() == name)) continue;
            // The flag is raised for a real change only. The search ends at the first match, since
            // AssignCommand admits no second entry of the same name.
            if (entry.mEnabled != on) {
                entry.mEnabled = on;
                mCommandStatesChanged = true;
            }
            return;
        }
}

// Compares the command's address, not its name; a null command is never found.
bool EGenericObject::HasCommandObject(const ECommand* command) const {
    for (const auto& [key, entries] : mCommands)
        for (const CommandEntry& entry : entries)
            if (command && entry.mCommand == command) return true;
    return false;
}

int32_t EGenericObject::GetEntityPart(VisBaseEntity_cl* entity) {
    return GetChildIdOfEntity(entity);
}

// A command that isn't assigned counts as disabled.
bool EGenericObject::IsCommandObjectEnabled(const ECommand* command) const {
    for (const auto& [key, entries] : mCommands)
        for (const CommandEntry& entry : entries)
            if (command && entry.mCommand == command) return entry.mEnabled;
    return false;
}

// Switches every entry off but leaves mCommandsEnabled and the list of commands disabled for a
// pick untouched.
void EGenericObject::ResetCommandStates() {
    for (auto& [key, entries] : mCommands)
        for (CommandEntry& entry : entries) entry.mEnabled = false;
    mCommandStatesChanged = true;
}

// Narrows the commands down while the player picks a target. Each one switched off here is noted
// by name, so that CancelPickCommands can switch it on again.
void EGenericObject::DisableCommandsExcept(const char* a, const char* b, const char* c) {
    CommandWalk walk(*this);
    for (auto& [key, entries] : mCommands)
        for (CommandEntry& entry : entries) {
            // Commands that were off already are not noted and therefore stay off after the pick.
            if (!entry.mEnabled || !entry.mCommand) continue;
            const BLString& name = entry.mCommand->GetName();
            // The pick protocol compares names exactly.
            if (name.CompareExact(a ? a : "") == 0 || name.CompareExact(b ? b : "") == 0 ||
                name.CompareExact(c ? c : "") == 0)
                continue;
            entry.mEnabled = false;
            mCommandStatesChanged = true;
            mPickDisabledCommands.push_back(name);
        }
    if (EMissionDisplay* display = GetMissionDisplay()) display->RefreshCommandBar();
}

void EGenericObject::DisableCommandsExceptTwo(const char* a, const char* b) {
    // The empty name fills the unused place; it would match nothing but a command without a name.
    DisableCommandsExcept(a, b, "");
}

void EGenericObject::DisableCommandsExceptOne(const char* a) {
    DisableCommandsExcept(a, "", "");
}

// Ends a pick and gives back the commands it had disabled. Without force it leaves three states
// alone, each recognised by which command of a pair is on: with PickUseRoadblockPosition assigned,
// PickUp enabled and MoveTo disabled, for example, nothing is cancelled.
void EGenericObject::CancelPickCommands(bool force) {
    if (mCommands.empty() && mPickDisabledCommands.empty()) return; // nothing to cancel
    if (!force) {
        const bool roadblock = HasCommand("PickUseRoadblockPosition") && IsCommandEnabled("PickUp") &&
                               !IsCommandEnabled("MoveTo");
        const bool megaphone = HasCommand("GetMegaphone") && IsCommandEnabled("UncatchPerson") &&
                               !IsCommandEnabled("CatchPerson");
        const bool drone =
            HasCommand("SendDrone") && IsCommandEnabled("CallDrone") && !IsCommandEnabled("SendDrone");
        if (roadblock || megaphone || drone) return;
    }
    {
        // A cancelled pick may take its command away: walk under the lock on a copy.
        CommandWalk walk(*this);
        // The commands are gathered first and cancelled afterwards, so CancelPick may change the
        // entry lists without breaking the loop.
        std::vector<ECommand*> picks;
        for (const auto& [key, entries] : mCommands)
            for (const CommandEntry& entry : entries)
                if (entry.mCommand &&
                    (entry.mCommand->GetName().CompareExact("PickUseRoadblockPosition") == 0 ||
                     entry.mCommand->GetName().CompareExact("PickHaltPosition") == 0))
                    picks.push_back(entry.mCommand);
        for (ECommand* command : picks) command->CancelPick(this);
    }
    while (!mPickDisabledCommands.empty()) {
        // The name is copied because the erase destroys the element. Taking it off the list before
        // enabling lets the loop end even if the command is gone by now; SetCommandEnabled then
        // does nothing.
        const BLString name = mPickDisabledCommands.front();
        mPickDisabledCommands.erase(mPickDisabledCommands.begin());
        SetCommandEnabled(name.GetText(), true);
    }
}

// Clears more than the name flag: the command and light change notes go as well, and the animation
// request returns to looped without restart.
void EGenericObject::ClearNameChanged() {
    Actor::ClearNameChanged();
    mCommandsChanged = false;
    mCommandStatesChanged = false;
    mLightEvents.clear();
    mAnimLoop = true;
    mAnimRestart = false;
}
