#pragma once
// "Command Editor": the modal dialog in which the designer edits the ordered list of
// player commands that every object of a prototype offers: commands of the registry or
// typed names are added, removed and moved; the list can be pushed onto every placed
// object of the prototype. Changes go into the prototype as they are made; Cancel gives
// back the list of the opening. The object editor saves the prototype file.

#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <vector>

class EPrototype;
class XDialogHolder;
class XEditBox;
class XListBox;

class ECommandEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "proto_cmd.xml";

    ECommandEditor();
    ~ECommandEditor() override;
    ECommandEditor(const ECommandEditor&) = delete;
    ECommandEditor& operator=(const ECommandEditor&) = delete;

    void Open(EPrototype* prototype);
    // Clicks only; true for the dialog's buttons but "assigntoall".
    bool OnEvent(const XEvent* event) override;
    // "AssignedList" from the prototype's commands, in order.
    void RefreshAssignedList();
    // The prototype's commands become the backup of the opening again.
    void RestoreCommands();

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    bool IsOpen() const;
    const std::vector<BLString>& GetBackup() const { return mBackup; }

private:
    void Close();
    // Swaps the selected command with its neighbour (-1 before, +1 after).
    void Move(int step);
    void AssignToAll();

    XDialogHolder* mHolder = nullptr;
    XElement* mOk = nullptr;
    XElement* mCancel = nullptr;
    XElement* mAdd = nullptr;
    XElement* mRemove = nullptr;
    XElement* mAssignNew = nullptr;
    XEditBox* mNewCommand = nullptr;
    XElement* mUp = nullptr;
    XElement* mDown = nullptr;
    XListBox* mCommandList = nullptr;
    XListBox* mAssignedList = nullptr;
    XElement* mAssignToAll = nullptr;
    EPrototype* mPrototype = nullptr;
    std::vector<BLString> mBackup;
};
