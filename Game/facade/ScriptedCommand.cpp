/*
 * Forwards a script's settings to one ECommand, which the constructor allocates and the destructor
 * deletes. Most setters store the value straight into a field of the command without a range
 * check, so a getter reads back what the last setter or flag change left there. Icon and cursor
 * names are widened first and go through the command's own setters. The two target-flag words are
 * independent of each other.
 */
#include "Game/facade/ScriptedCommand.h"

#include "Game/objects/ECommand.h"

#include <new>

ScriptedCommand::ScriptedCommand(int, const char* name) {
    // A null name becomes an empty string. The nothrow form gives null when the memory for the
    // command cannot be had.
    mCommand = new (std::nothrow) ECommand(BLString(name ? name : ""), 0);
}

ScriptedCommand::~ScriptedCommand() {
    delete mCommand;
}

void ScriptedCommand::SetIcon(const char* name) {
    mCommand->SetIcon(BLWString(name));
}

void ScriptedCommand::SetCursor(const char* name) {
    mCommand->SetCursor(BLWString(name));
}

void ScriptedCommand::SetText(const char* text) {
    mCommand->mText = text;
}

void ScriptedCommand::SetShowText(bool on) {
    mCommand->mShowText = on;
}

void ScriptedCommand::SetTargetTypes(int types) {
    mCommand->mTargetTypes = types;
}

void ScriptedCommand::SetAltClickPreferred(bool on) {
    mCommand->mAltClickPreferred = on;
}

void ScriptedCommand::SetGroup(int group) {
    mCommand->mGroup = group;
}

void ScriptedCommand::SetGroupDefault(bool on) {
    mCommand->mGroupDefault = on;
}

void ScriptedCommand::SetTargetFlags(int flags) {
    mCommand->mTargetFlags = flags;
}

void ScriptedCommand::AddTargetFlags(int flags) {
    mCommand->mTargetFlags |= flags;
}

// Clears just the given bits: flags 6 with 2 removed leaves 4, and removing 2 again changes
// nothing.
void ScriptedCommand::RemoveTargetFlags(int flags) {
    mCommand->mTargetFlags &= ~flags;
}

int ScriptedCommand::GetTargetFlags() const {
    return mCommand->mTargetFlags;
}

void ScriptedCommand::SetTargetFlags2(int flags) {
    mCommand->mTargetFlags2 = flags;
}

void ScriptedCommand::AddTargetFlags2(int flags) {
    mCommand->mTargetFlags2 |= flags;
}

void ScriptedCommand::RemoveTargetFlags2(int flags) {
    mCommand->mTargetFlags2 &= ~flags;
}

int ScriptedCommand::GetTargetFlags2() const {
    return mCommand->mTargetFlags2;
}

void ScriptedCommand::SetShowMarkers(bool on) {
    mCommand->mShowMarkers = on;
}

void ScriptedCommand::SetStaysArmed(bool on) {
    mCommand->mStaysArmed = on;
}

void ScriptedCommand::SetEquipmentSource(int flag) {
    mCommand->mEquipmentSource = flag;
}

void ScriptedCommand::SetPriority(int priority) {
    mCommand->mPriority = priority;
}

void ScriptedCommand::SetPickOnOwnUnit(bool on) {
    mCommand->mPickOnOwnUnit = on;
}
