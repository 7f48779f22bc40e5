#pragma once
// "Message Editor": the map's message pools, named lists of texts that the map's persons
// say (a person names its pool or talks from the map's default pool). The pools are the
// scene's; this dialog calls the scene's pool operations and mirrors the pools in two
// lists. The scene empties the lists when it is cleared and adds a row for every pool it
// reads from a map. Renames and text edits act on every keystroke (a pool is not given an
// empty name or one another pool holds); an edited text moves to
// the end of its pool, so the list's order and the pool's differ until the pool is chosen
// again.

#include "editor/framework/editorseam.h"

#include <vector>

struct EMessagePool;
class XCheckBox;
class XDialogHolder;
class XEditBox;
class XListBox;
class XMenuItem;

class EMessageEditor : public EEditorSeam {
public:
    static constexpr const char* kDialogFile = "messages.xml";

    EMessageEditor();
    ~EMessageEditor() override;

    // Both lists and both boxes emptied; no current pool.
    void Clear();
    // A row for the pool at the end of "Pools", selected, and the pool made current.
    void AddPoolRow(EMessagePool* pool);
    // The pool's messages into "Messages" (null: none).
    void SelectPool(EMessagePool* pool);
    bool OnEvent(const XEvent* event) override;

    bool IsShown() const;
    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;
    XMenuItem* GetMenuItem() const { return mMenuItem; }
    EMessagePool* GetCurrentPool() const { return mCurrent; }
    // Raised by every "AddPool" try for the program's run.
    static int GetPoolCounter();

private:
    void AddPool();
    void DeletePool();
    void AddMessage();
    void DeleteMessage();
    void RenamePool();
    void EditMessage();
    // The pool of the selected "Pools" row, or null (also when the scene no longer holds it).
    EMessagePool* SelectedPool() const;
    bool Holds(const EMessagePool* pool) const;

    XDialogHolder* mHolder = nullptr;
    XMenuItem* mMenuItem = nullptr;
    EMessagePool* mCurrent = nullptr;
    // The pools listed in "Pools": a row's value is its index here.
    std::vector<EMessagePool*> mPoolRows;
    XListBox *mPools = nullptr, *mMessages = nullptr;
    XEditBox *mPoolName = nullptr, *mMessage = nullptr;
    XCheckBox* mDefaultPool = nullptr;
    XElement *mAddPool = nullptr, *mDeletePool = nullptr, *mAddMsg = nullptr, *mDeleteMsg = nullptr,
             *mClose = nullptr;
};
