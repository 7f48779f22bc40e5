#pragma once
// "Voice Editor": what spoken commands name places by. The voice grid is a grid of
// lettered and numbered cells over the map (origin, spacing, up to 26 columns and rows),
// shown while this dialog is; the voice locations are named points, each with a place tag
// ("Harbor", "Church", ...). Every change goes to the scene at once: there is no cancel
// and no undo. While "SetPos" is down, a left press in the view sets the grid's origin
// (the map properties dialog, which owns this one, passes it on).

#include "editor/xgui/XElement.h"
#include "platform/engine/vmath.h"

#include <vector>

struct EVoiceLocation;
class XDialogHolder;
class XDropList;
class XEditBox;
class XListBox;

class EVoiceLocationEditor : public XListener {
public:
    static constexpr const char* kDialogFile = "voice.xml";
    static constexpr int kMaxCells = 26;
    static constexpr int kTagCount = 38;
    static const char* const kTags[kTagCount];

    EVoiceLocationEditor();
    ~EVoiceLocationEditor() override;
    EVoiceLocationEditor(const EVoiceLocationEditor&) = delete;
    EVoiceLocationEditor& operator=(const EVoiceLocationEditor&) = delete;

    void Show();
    void Hide();
    bool IsShown() const;
    bool IsPickingPosition() const;
    void SetGridOrigin(const VisVector_cl& origin);
    void SetSpacing(float spacing);
    void SetSizeX(int columns);
    void SetSizeY(int rows);
    // The boxes show the scene's grid values; the grid's mesh is made anew.
    void Refresh();
    bool OnEvent(const XEvent* event) override;

    XDialogHolder* GetHolder() const { return mHolder; }
    XElement* Control(const char* name) const;

private:
    bool StepButton(const XElement* sender, bool held);
    void AddLocation();
    void RemoveLocation();
    void ChooseLocation();
    void RenameLocation();
    void ChangeTag();
    void SelectTag(int tag);
    // The location of the selected row, or null (also when the scene no longer holds it).
    EVoiceLocation* Selected() const;

    XDialogHolder* mHolder = nullptr;
    // The locations listed in "LocList": a row's value is its index here.
    std::vector<EVoiceLocation*> mRows;
    XElement *mOk = nullptr, *mSetPos = nullptr, *mLabelPos = nullptr;
    XEditBox *mSpacing = nullptr, *mSizeX = nullptr, *mSizeY = nullptr;
    XElement *mSpacingM = nullptr, *mSpacingP = nullptr, *mSizeXM = nullptr, *mSizeXP = nullptr,
             *mSizeYM = nullptr, *mSizeYP = nullptr;
    XListBox* mLocations = nullptr;
    XEditBox* mName = nullptr;
    XDropList* mTag = nullptr;
    XElement *mAdd = nullptr, *mRemove = nullptr;
};
