/*
 * Edits the scene's score table through the working copy mValues. Refresh loads the copy and
 * writes it into the boxes, a change event parses one box back into the copy, and the "Ok" button
 * is the one path that stores it in the scene. Box i has the name kBoxNames[i] and edits
 * mValues[kBoxIndices[i]], so the two tables must keep the same order.
 */
#include "editor/framework/scoringdialog.h"

#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

const char* const EScoringDialog::kBoxNames[kBoxCount] = {
    "InjMin",    "InjMax",    "InjFac",    "DeathMin",  "DeathMax",  "DeathFac",  "BurntHMin",
    "BurntHMax", "BurntHFac", "BurntVMin", "BurntVMax", "BurntVFac", "BurntOMin", "BurntOMax",
    "BurntOFac", "TimeMin",   "TimeMax",   "TimeFac",   "MedalBr",   "MedalSi",   "MedalGo"};
// The indices jump after the factors: "TimeFac" edits value 17 and "MedalBr" value 21. Values 18
// to 20, 24 and 25 have no box and pass from scene to scene table unchanged.
const int EScoringDialog::kBoxIndices[kBoxCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                                    11, 12, 13, 14, 15, 16, 17, 21, 22, 23};

namespace {

// The leading number of a box's text; anything else reads as 0 and a number beyond the
// value's range stops at its end.
int32_t ScoringNumber(const char* text) {
    if (!text) return 0;
    // Parsing in 64 bits makes the overflow visible: "3000000000" arrives whole and is cut to
    // 2147483647. Still longer numbers are already limited by strtoll, and "12abc" gives 12.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

} // namespace

EScoringDialog::EScoringDialog() {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Scoring", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    // A name that yields no edit box leaves a null slot. Refresh skips it, and OnEvent cannot
    // match it because it tests the sender for null first.
    for (int i = 0; i < kBoxCount; ++i) mBoxes[i] = dynamic_cast<XEditBox*>(Control(kBoxNames[i]));
    mOk = Control("Ok");
    mCancel = Control("Cancel");
}

EScoringDialog::~EScoringDialog() {
    mHolder->Free();
    delete mHolder;
}

XElement* EScoringDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EScoringDialog::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EScoringDialog::Show() {
    XDialog* dialog = mHolder->GetDialog();
    if (!dialog || dialog->IsVisible()) return;
    // Filling the boxes before showing them discards edits left over from a cancelled session.
    Refresh();
    dialog->SetVisible(true);
}

void EScoringDialog::Hide() {
    if (IsShown()) mHolder->GetDialog()->SetVisible(false);
}

void EScoringDialog::Refresh() {
    // Without a scene the copy keeps its previous values, and the boxes show those.
    if (EScene* scene = GetScene())
        for (int i = 0; i < kValueCount; ++i) mValues[i] = scene->mScoring[i];
    for (int i = 0; i < kBoxCount; ++i) {
        if (!mBoxes[i]) continue;
        // The longest value, "-2147483648", needs 11 characters and the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%i", int(mValues[kBoxIndices[i]]));
        mBoxes[i]->SetText(BLString(text));
    }
}

bool EScoringDialog::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    if (event->mType == XN_ACTIVATED) {
        if (sender && sender == mOk) {
            if (EScene* scene = GetScene())
                for (int i = 0; i < kValueCount; ++i) scene->mScoring[i] = mValues[i];
            Hide();
        } else if (sender && sender == mCancel) {
            Hide();
        }
        return true;
    }
    if (event->mType == XN_CHANGED) {
        for (int i = 0; i < kBoxCount; ++i)
            if (sender && sender == mBoxes[i]) {
                // The text is not written back, so a limited or unreadable entry stays as typed
                // until the next Refresh.
                mValues[kBoxIndices[i]] = ScoringNumber(mBoxes[i]->GetText().GetText());
                return false;
            }
        return true;
    }
    return false;
}
