/*
 * Drives the dialog over the scene's voice grid and named places, changing the scene directly.
 * OnEvent compares the sender with the control pointers found in the constructor and passes the
 * event to a grid setter or a location handler. The grid setters store a value and end in Refresh,
 * which fills the boxes from the scene and has the grid built again. Three things must agree: the
 * list box's rows, mRows and the scene's own list. A row carries an index into mRows, whose entry
 * points at a location of the scene; Selected checks this chain before a handler uses it.
 */
#include "editor/framework/voicelocationeditor.h"

#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "audio/voicegrid.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// A name's position here is the number kept in a location's mIndex: "Harbor" is 4. New names
// belong at the end, since moving an entry would give locations already tagged another place name.
const char* const EVoiceLocationEditor::kTags[kTagCount] = {
    "None",          "Train station", "Base",        "Soccer ground", "Harbor",     "Power plant",
    "Market place",  "Parking block", "Beach",       "Tennis court",  "Woods",      "Camping ground",
    "Container",     "Mountain",      "Mountains",   "Well",          "City Well",  "Graveyard",
    "Hotel",         "Church",        "Lighthouse",  "Villa",         "Refinery",   "Wanderer parking place",
    "Parking place", "East bridge",   "West bridge", "Village",       "Log cabins", "Huts",
    "Post office",   "Post",          "Skyscraper",  "Cinema",        "City Park",  "Park",
    "Supermarket",   "Isle"};

namespace {

// Both numbers are passed on; a format with one conversion ignores the second, so one-value
// callers can leave b out. Text past 95 characters is cut off.
void VoiceSetText(XElement* element, const char* format, double a, double b = 0) {
    if (!element) return;
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    element->SetText(BLString(text));
}

} // namespace

// The controls are looked up by name once and kept as pointers. A control of another type than its
// cast asks for stays null, which is why later uses test them.
EVoiceLocationEditor::EVoiceLocationEditor() {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Voice Editor", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, 2, 20);
    mOk = Control("BtnOK");
    mSetPos = Control("SetPos");
    mLabelPos = Control("LabelPos");
    mSpacing = dynamic_cast<XEditBox*>(Control("Spacing"));
    mSpacingM = Control("SpacingM");
    mSpacingP = Control("SpacingP");
    mSizeX = dynamic_cast<XEditBox*>(Control("SizeX"));
    mSizeY = dynamic_cast<XEditBox*>(Control("SizeY"));
    mSizeXM = Control("SizeXM");
    mSizeXP = Control("SizeXP");
    mSizeYM = Control("SizeYM");
    mSizeYP = Control("SizeYP");
    mLocations = dynamic_cast<XListBox*>(Control("LocList"));
    mName = dynamic_cast<XEditBox*>(Control("LocName"));
    mTag = dynamic_cast<XDropList*>(Control("LocTag"));
    mAdd = Control("LocAdd");
    mRemove = Control("LocRemove");
    // A spacing takes a decimal point.
    if (mSpacing) mSpacing->SetAcceptAll(true);
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(false);
        // The lower left corner of the screen.
        dialog->MoveTo(2, XScreenHeight() - (dialog->GetRect().height + 20));
    }
    if (mTag) {
        mTag->Clear();
        for (int i = 0; i < kTagCount; ++i) mTag->AddItem(kTags[i], uint32_t(i));
    }
}

EVoiceLocationEditor::~EVoiceLocationEditor() {
    mHolder->Free();
    delete mHolder;
}

XElement* EVoiceLocationEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EVoiceLocationEditor::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

bool EVoiceLocationEditor::IsPickingPosition() const {
    auto* button = dynamic_cast<XToggleButton*>(mSetPos);
    return button && button->GetState() == 1;
}

void EVoiceLocationEditor::Show() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    Refresh();
    // Cleared together with the list box, so that the row values counted from 0 below match the
    // entries again.
    mRows.clear();
    EScene* scene = GetScene();
    if (mLocations) {
        mLocations->Clear();
        if (scene)
            for (auto* n = scene->mVoiceLocations.First(); n; n = scene->mVoiceLocations.Next(n)) {
                // The size before the push is the index the location is about to get: the first
                // row carries 0 and belongs to mRows[0].
                mLocations->AddItem(n->GetValue()->mName, int(mRows.size()), false);
                mRows.push_back(n->GetValue());
            }
    }
    if (scene && scene->mVoiceGrid) {
        // A map begun anew in the editor has no grid until one is built for it.
        if (!scene->mVoiceGrid->AreLabelsBuilt()) scene->BuildVoiceGrid();
        scene->mVoiceGrid->SetVisible(true);
    }
}

void EVoiceLocationEditor::Hide() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    if (EScene* scene = GetScene(); scene && scene->mVoiceGrid) scene->mVoiceGrid->SetVisible(false);
}

void EVoiceLocationEditor::SetGridOrigin(const VisVector_cl& origin) {
    if (EScene* scene = GetScene()) scene->mVoiceGridOrigin = origin;
    Refresh();
}

// The finite test is needed beside the comparison, because infinity would pass ">= 1". So 250
// stays 250, while 0.5 and infinity both become 1, and Refresh then shows the corrected value.
void EVoiceLocationEditor::SetSpacing(float spacing) {
    // Not a number (or none) counts as the smallest spacing.
    if (EScene* scene = GetScene())
        scene->mVoiceCellSize = std::isfinite(spacing) && spacing >= 1.0f ? spacing : 1.0f;
    Refresh();
}

// Typing 40 stores 26, and text without a number, which atoi reads as 0, stores 1; Refresh then
// puts the stored value back into the box. SetSizeY works alike for the rows.
void EVoiceLocationEditor::SetSizeX(int columns) {
    if (EScene* scene = GetScene()) scene->mVoiceGridWidth = std::clamp(columns, 1, kMaxCells);
    Refresh();
}

void EVoiceLocationEditor::SetSizeY(int rows) {
    if (EScene* scene = GetScene()) scene->mVoiceGridHeight = std::clamp(rows, 1, kMaxCells);
    Refresh();
}

// Fills the boxes from the scene, not from what was typed, so a corrected value becomes visible.
// The grid is built last, from the values just shown.
void EVoiceLocationEditor::Refresh() {
    EScene* scene = GetScene();
    if (!scene) return;
    VoiceSetText(mLabelPos, "%.1f, %.1f", scene->mVoiceGridOrigin.x, scene->mVoiceGridOrigin.y);
    VoiceSetText(mSpacing, "%f", scene->mVoiceCellSize);
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(scene->mVoiceGridWidth));
    if (mSizeX) mSizeX->SetText(BLString(text));
    std::snprintf(text, sizeof text, "%d", int(scene->mVoiceGridHeight));
    if (mSizeY) mSizeY->SetText(BLString(text));
    scene->BuildVoiceGrid();
}

// ---- events ----

bool EVoiceLocationEditor::StepButton(const XElement* sender, bool held) {
    EScene* scene = GetScene();
    if (!scene || !sender) return false;
    const int step = held ? 5 : 1;
    // The step starts from the scene's value, not from the box's text. A held "-" at spacing 3
    // asks for 3 - 5 = -2, which SetSpacing raises to 1; the limits are left to the setters.
    if (sender == mSpacingM || sender == mSpacingP)
        SetSpacing(scene->mVoiceCellSize + float(sender == mSpacingP ? step : -step));
    else if (sender == mSizeXM || sender == mSizeXP)
        SetSizeX(scene->mVoiceGridWidth + (sender == mSizeXP ? step : -step));
    else if (sender == mSizeYM || sender == mSizeYP)
        SetSizeY(scene->mVoiceGridHeight + (sender == mSizeYP ? step : -step));
    else
        return false;
    return true;
}

bool EVoiceLocationEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_CLOSE: Hide(); return true;
        case XN_ACTIVATED:
            // Without this test a null sender would equal any control pointer that stayed null and
            // set off its action.
            if (!sender) return false;
            if (sender == mOk) {
                Hide();
                return true;
            }
            if (sender == mAdd) {
                AddLocation();
                return true;
            }
            if (sender == mRemove) {
                RemoveLocation();
                return true;
            }
            return StepButton(sender, false);
        case XN_HELD: return StepButton(sender, true);
        case XN_CHANGED:
            if (!sender) return false;
            if (sender == mSpacing) {
                SetSpacing(float(std::atof(mSpacing->GetText().GetText())));
            } else if (sender == mSizeX) {
                SetSizeX(std::atoi(mSizeX->GetText().GetText()));
            } else if (sender == mSizeY) {
                SetSizeY(std::atoi(mSizeY->GetText().GetText()));
            } else if (sender == mLocations) {
                ChooseLocation();
            } else if (sender == mName) {
                RenameLocation();
            } else if (sender == mTag) {
                ChangeTag();
            } else {
                return false;
            }
            return true;
        default: return false;
    }
}

// Goes from the selected row to its value, from there to mRows, and then looks the pointer up in
// the scene's list. Until it is found there it is compared and not followed, since its location
// may have been deleted elsewhere.
EVoiceLocation* EVoiceLocationEditor::Selected() const {
    if (!mLocations || mLocations->GetSelected() < 0) return nullptr;
    const int index = mLocations->GetItemData(mLocations->GetSelected());
    if (index < 0 || size_t(index) >= mRows.size()) return nullptr;
    EVoiceLocation* location = mRows[size_t(index)];
    EScene* scene = GetScene();
    if (!scene || !location) return nullptr;
    for (auto* n = scene->mVoiceLocations.First(); n; n = scene->mVoiceLocations.Next(n))
        if (n->GetValue() == location) return location;
    return nullptr;
}

// A tag not in the list picks the last entry, which is "Isle" with the list as the constructor
// fills it.
void EVoiceLocationEditor::SelectTag(int tag) {
    if (!mTag || mTag->GetCount() == 0) return;
    for (int i = 0; i < mTag->GetCount(); ++i)
        if (int(mTag->GetItemDataAt(i)) == tag) {
            mTag->SelectAt(i);
            return;
        }
    mTag->SelectAt(mTag->GetCount() - 1);
}

void EVoiceLocationEditor::AddLocation() {
    EScene* scene = GetScene();
    if (!scene) return;
    VisVector_cl position(0, 0, 0, 1);
    // The screen's middle is in toolkit points and must be turned into pixels of the main view
    // before the pick.
    float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    ViewToRenderPixels(cx, cy);
    // A missed pick may have written to the point, so it is set back to the origin.
    if (!PickViewGroundPoint(cx, cy, position)) position = VisVector_cl(0, 0, 0, 1);
    char name[32] = "Unnamed0";
    // Takes the lowest free number: with Unnamed0 and Unnamed1 in the scene, the new place becomes
    // Unnamed2.
    for (int i = 0; i < 1000000; ++i) {
        std::snprintf(name, sizeof name, "Unnamed%i", i);
        if (!scene->FindVoiceLocation(name)) break;
    }
    EVoiceLocation* location = scene->AddVoiceLocation(name, position, 0);
    if (mLocations) {
        const int id = mLocations->AddItem(BLString(name), int(mRows.size()), false);
        mRows.push_back(location);
        mLocations->Select(id, 0);
    }
    if (mName) mName->SetText(BLString(name));
    SelectTag(0);
    Refresh();
}

void EVoiceLocationEditor::RemoveLocation() {
    EScene* scene = GetScene();
    if (!scene || !mLocations || mLocations->GetSelected() < 0) return;
    EVoiceLocation* location = Selected();
    if (!location) return;
    // The index has to be read while the row is still selected; after RemoveItem the selection no
    // longer tells it.
    const int index = mLocations->GetItemData(mLocations->GetSelected());
    mLocations->RemoveItem(mLocations->GetSelected());
    if (mName) mName->SetText("");
    // The entry is emptied, not erased. Erasing entry 1 of three would move entry 2 down to 1, and
    // the row that carries 2 would miss its location.
    if (index >= 0 && size_t(index) < mRows.size()) mRows[size_t(index)] = nullptr;
    // Its node is found by the location: its name may have changed since it was filed.
    for (auto* n = scene->mVoiceLocations.First(); n; n = scene->mVoiceLocations.Next(n))
        if (n->GetValue() == location) {
            // The loop must end here, as n's node has left the list.
            scene->mVoiceLocations.RemoveNode(n);
            break;
        }
    delete location;
    Refresh();
}

void EVoiceLocationEditor::ChooseLocation() {
    EVoiceLocation* location = Selected();
    if (!location) return;
    if (EScene* scene = GetScene(); scene && scene->GetCamera()) {
        scene->GetCamera()->LookAt(location->mPosition);
        scene->GetCamera()->MarkChanged();
    }
    if (mName) mName->SetText(location->mName);
    SelectTag(location->mIndex);
}

// Runs on each change of the name box, so the row's text follows the typing. With no location
// selected the typed text is thrown away.
void EVoiceLocationEditor::RenameLocation() {
    if (!mName) return;
    EVoiceLocation* location = Selected();
    if (!location) {
        mName->SetText("");
        return;
    }
    location->mName = mName->GetText();
    mLocations->SetItemText(mLocations->GetSelected(), location->mName);
}

void EVoiceLocationEditor::ChangeTag() {
    EVoiceLocation* location = Selected();
    if (!location || !mTag || mTag->GetSelected() < 0) return;
    location->mIndex = int(mTag->GetItemData(mTag->GetSelected()));
    Refresh();
}
