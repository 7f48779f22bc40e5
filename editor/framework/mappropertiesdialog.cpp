/*
 * Drives the map properties page: controls are looked up once in the constructor, Activate loads
 * them from the scene, and OnEvent routes clicks, changes and view input to the handlers. Boundary
 * edits run on two working polygons, lent one at a time to the shared polygon tool, which reports
 * changes back through OnEvent; OnClick copies both into the scene on "Ok". Camera locations are
 * listed through mLocationItems, whose indexes are the list items' values. Control pointers may be
 * null and are tested before use, and a scene is fetched anew by each method that needs one.
 */
#include "editor/framework/mappropertiesdialog.h"

#include "Game/scene/cameramove.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "editor/framework/editor.h"
#include "editor/framework/entryexitdialog.h"
#include "editor/framework/mapwaypointeditor.h"
#include "editor/framework/scoringdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/framework/voicelocationeditor.h"
#include "editor/tools/polygontool.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// How far inside the outer boundary the generated inner one runs.
BLVariable editor_innerborderdist("editor_innerborderdist", 500.0f, BLVariable::kPersistent);

namespace {

// snprintf cuts the text at 63 characters and terminates it. A float printed with "%.0f" has at
// most 39 digits and a sign, so it fits whole; a longer format may be cut.
BLString PropsPrinted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}
// The longest 32-bit value, "-2147483648", takes 11 characters and the terminator.
BLString PropsPrintedInt(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%i", value);
    return BLString(text);
}
void PropsSetShownText(XElement* element, const BLString& text) {
    if (element) element->SetText(text);
}
void PropsSetVisible(XElement* element, bool visible) {
    if (element) element->SetVisible(visible);
}

} // namespace

// The order matters: Control and IsShown use mHolder without a test, so the holder is made before
// any lookup. The four sub-dialogs come last, two of them receiving this dialog, when its controls
// are already found.
EMapPropertiesDialog::EMapPropertiesDialog()
    : EEditorSeam("EMapPropertiesDialog"), mOuterBounds(std::make_unique<EPolygon>()),
      mInnerBounds(std::make_unique<EPolygon>()) {
    if (g_pEditor && g_pEditor->GetEditMenu()) {
        mMenuItem = g_pEditor->GetEditMenu()->AddItem("&Map properties[Shift+F9]");
        if (mMenuItem) mMenuItem->SetListener(this);
    }
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Map properties", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kHelpButton, -1, -1);
    // The dialog stays hidden until Activate; IsShown relies on this visibility, and SetStartTime
    // and FollowSceneTime accept new times only while it is false.
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mOk = Control("Ok");
    mCancel = Control("Cancel");
    mOuterButton = Control("OuterBounds");
    mInnerButton = Control("InnerBounds");
    // The cast gives null both for a control that is not found and for one of another type, so a
    // single null test covers both cases wherever the box is used.
    mAutoInner = dynamic_cast<XCheckBox*>(Control("AutoGenerateInnerBounds"));
    // Starting checked means that the first change to the outer outline already regenerates the
    // inner one.
    if (mAutoInner) mAutoInner->SetChecked(true);
    mEntryExitButton = Control("EntryExit");
    mWaypointsButton = Control("MapWaypoints");
    mScoringButton = Control("Scoring");
    mVoiceButton = Control("EditVoice");
    mCaptureStart = Control("CaptureCamStart");
    mGotoStart = Control("GotoCamStart");
    const char* startNames[6] = {"CamStartPosX", "CamStartPosY",  "CamStartPosZ",
                                 "CamStartYaw",  "CamStartPitch", "CamStartRoll"};
    // The order of the names must match the values array in ShowStartCamera: position x, y, z,
    // then rotation x, y, z shown as yaw, pitch and roll.
    for (int i = 0; i < 6; ++i) mStartFields[i] = Control(startNames[i]);
    mLocations = dynamic_cast<XListBox*>(Control("CamLocations"));
    mLocationName = dynamic_cast<XEditBox*>(Control("EditCamLocation"));
    mCaptureLocation = Control("CaptureCamLocation");
    mRemoveLocation = Control("RemoveCamLocation");
    const char* timeNames[3] = {"MapTimeHour", "MapTimeMinute", "MapTimeSecond"};
    // The index is shared with mMapTime and ReadTimeBox: 0 is the hour, 1 the minute, 2 the
    // second.
    for (int i = 0; i < 3; ++i) mTimeBoxes[i] = dynamic_cast<XEditBox*>(Control(timeNames[i]));
    mGotoTime = Control("GotoTime");
    SetUpAtmosphereControls();
    ReadGradientFolders();
    mEntryExit = new EEntryExitDialog(this);
    mScoring = new EScoringDialog();
    mWaypoints = new EMapWaypointEditor(this);
    mVoice = new EVoiceLocationEditor();
}

// Sub-dialogs go in the reverse order of their creation and before the holder. Clearing each
// pointer lets the null tests elsewhere, such as IsVoiceEditorShown, hold during the remaining
// teardown.
EMapPropertiesDialog::~EMapPropertiesDialog() {
    delete mVoice;
    mVoice = nullptr;
    delete mWaypoints;
    mWaypoints = nullptr;
    delete mScoring;
    mScoring = nullptr;
    delete mEntryExit;
    mEntryExit = nullptr;
    mHolder->Free();
    delete mHolder;
}

XElement* EMapPropertiesDialog::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EMapPropertiesDialog::IsShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EMapPropertiesDialog::Activate() {
    Note("Activate");
    PropsSetVisible(mHolder->GetDialog(), true);
    // A hand-over still open from before is ended first, so the polygon tool does not hold a
    // working copy while its points are replaced below.
    if (IsPolygonToolShown()) HandOverBoundary(nullptr, nullptr);
    if (EScene* scene = GetScene()) {
        if (scene->mMapOuterBoundaries) mOuterBounds->CopyPoints(*scene->mMapOuterBoundaries);
        // An inner boundary of fewer than three points encloses no area, so the outer one stands
        // in for it. With no outer boundary either, the pointer is null and the inner copy is left
        // alone.
        const EPolygon* inner = scene->mMapInnerBoundaries && scene->mMapInnerBoundaries->GetPointCount() > 2
                                    ? scene->mMapInnerBoundaries.get()
                                    : scene->mMapOuterBoundaries.get();
        if (inner) mInnerBounds->CopyPoints(*inner);
    }
    FillAtmosphere();
    for (int i = 0; i < 3; ++i)
        if (mTimeBoxes[i]) mTimeBoxes[i]->SetText(PropsPrintedInt(mMapTime[i]));
    ShowStartCamera();
    SelectGradients();
    // The vector is emptied together with the list below, because an item's value is an index into
    // it; old entries would shift the meaning of the new values.
    mLocationItems.clear();
    if (mLocations) {
        mLocations->Clear();
        if (EScene* scene = GetScene())
            scene->mCameraLocations.Walk([&](auto* node) {
                ECameraMove* location = node->GetValue();
                // Returning true continues the walk, so an empty node is skipped without taking an
                // index.
                if (!location) return true;
                // The size before push_back is the index the location is about to get: the first
                // item has value 0, the second 1.
                mLocations->AddItem(location->mName, int(mLocationItems.size()), false);
                mLocationItems.push_back(location);
                return true;
            });
    }
    ShowCurrentFactors();
}

// Writes nothing into the scene; the "Ok" branch of OnClick has stored the working copies before
// it switches the edit mode.
void EMapPropertiesDialog::Deactivate() {
    Note("Deactivate");
    PropsSetVisible(mHolder->GetDialog(), false);
    HandOverBoundary(nullptr, nullptr);
    if (mVoice) mVoice->Hide();
}

bool EMapPropertiesDialog::IsVoiceEditorShown() const {
    return mVoice && mVoice->IsShown();
}

void EMapPropertiesDialog::SetStartTime(int hours, int minutes, int seconds) {
    Note("SetStartTime");
    // While the dialog is open, mMapTime holds what the user types, and a clock update would
    // replace it unseen behind the time boxes.
    if (IsShown()) return;
    mMapTime[0] = hours, mMapTime[1] = minutes, mMapTime[2] = seconds;
}

void EMapPropertiesDialog::FollowSceneTime(uint32_t viewFlags) {
    EScene* scene = GetScene();
    if (!scene || (viewFlags & kLockTimeFlag) || IsShown()) return;
    const ETimeOfDay& now = scene->GetTimeOfDay();
    mMapTime[0] = now.mHours, mMapTime[1] = now.mMinutes, mMapTime[2] = now.mSeconds;
}

void EMapPropertiesDialog::ShowStartCamera() {
    EScene* scene = GetScene();
    if (!scene) return;
    const VisVector_cl& p = scene->mCameraStartPos;
    const VisVector_cl& r = scene->mCameraStartRot;
    const float values[6] = {p.x, p.y, p.z, r.x, r.y, r.z};
    // Rounding affects the display alone: 12.6 appears as "13" while the scene keeps 12.6, and the
    // fields are not read back here.
    for (int i = 0; i < 6; ++i) PropsSetShownText(mStartFields[i], PropsPrinted("%.0f", values[i]));
}

// ---- the polygon tool hand-over ----
// The boundary copies are edited by the shared outline tool (its owner protocol is in
// editor/tools/polygontool.h): the dialog owns it while a copy is handed over, the other
// copy drawn beside it, and hears of every change.

void EMapPropertiesDialog::HandOverBoundary(EPolygon* edited, EPolygon* reference) {
    // Ending when nothing is lent must do nothing: the tool is shared, and going on would hide its
    // window and clear a polygon another owner may have set. Deactivate can therefore call this
    // unconditionally.
    if (!edited && !mEditedBoundary) return;
    // Set even when there is no tool, since IsPolygonToolShown tests this pointer and not the
    // tool's window.
    mEditedBoundary = edited;
    Note("EPolygonTool", edited ? "SetPolygon" : "SetPolygon null");
    Note("EPolygonTool", edited ? "ShowDialog" : "HideDialog");
    EPolygonTool* tool = g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
    if (!tool) return;
    if (edited) {
        tool->SetOwner(this);
        tool->SetReferencePolygon(reference);
        tool->SetPolygon(edited);
        tool->ShowDialog();
    } else {
        tool->HideDialog();
        tool->SetPolygon(nullptr);
        tool->SetReferencePolygon(nullptr);
        // Ownership is given up only if still held here; another owner that has taken over the
        // tool meanwhile keeps it.
        if (tool->GetOwner() == this) tool->SetOwner(nullptr);
    }
}

bool EMapPropertiesDialog::PassToPolygonTool(const XEvent* event) {
    EPolygonTool* tool = g_pEditor ? g_pEditor->GetPolygonTool() : nullptr;
    // Comparing the polygons keeps view events from reaching the shared tool while it holds
    // someone else's outline. The tool's own result decides whether the event counts as handled.
    return tool && tool->GetPolygon() == mEditedBoundary && tool->IsDialogShown() && tool->OnEvent(event);
}

void EMapPropertiesDialog::ToggleBoundaryEditing(bool outer) {
    // While either copy is being edited, both buttons just end the editing. Pressing the inner
    // button during outer editing closes the tool, and a second press opens the inner copy.
    if (IsPolygonToolShown()) {
        // Both copies are reset because either may have been the greyed reference, and the roles
        // can swap at the next hand-over.
        for (EPolygon* copy : {mOuterBounds.get(), mInnerBounds.get()}) {
            copy->SetColor(255, 255, 255, 255);
            copy->ClearPointMarks();
        }
        HandOverBoundary(nullptr, nullptr);
        return;
    }
    EPolygon* edited = outer ? mOuterBounds.get() : mInnerBounds.get();
    EPolygon* reference = outer ? mInnerBounds.get() : mOuterBounds.get();
    reference->SetColor(100, 100, 100, 255);
    HandOverBoundary(edited, reference);
}

void EMapPropertiesDialog::RegenerateInnerBounds() {
    const bool undoable = mOuterBounds->mRecordUndo;
    // Undo recording is off while the points are written, so regeneration adds no undo step; at
    // the end the inner copy takes over the outer copy's setting.
    mInnerBounds->mRecordUndo = false;
    const float distance = editor_innerborderdist.GetFloat();
    float width = 0.0f, depth = 0.0f;
    mOuterBounds->GetExtentXY(width, depth);
    // Each corner moves to the side where it lies inside, whatever the sign. An inset as
    // deep as half the outline's narrower side leaves no area: the inner boundary then
    // stays the outer one.
    const bool empty = !std::isfinite(distance) || mOuterBounds->GetPointCount() < 3 ||
                       std::fabs(distance) >= 0.5f * std::min(width, depth);
    // With the default distance of 500, an outline of 3000 by 800 has a limit of 400, so the inner
    // copy equals the outer one; at 3000 by 1200 the limit is 600 and the outline is shrunk. The
    // sign does not matter to this test.
    if (empty)
        mInnerBounds->CopyPoints(*mOuterBounds);
    else
        mOuterBounds->ShrinkInto(distance, mInnerBounds.get());
    mInnerBounds->mRecordUndo = undoable;
}

// ---- events ----

bool EMapPropertiesDialog::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    // The sender is tested for null first, so that a senderless event cannot match a desktop
    // pointer that is itself null.
    if (sender && sender == g_pXDesktop) {
        VisVector_cl centre(0, 0, 0, 1);
        float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
        // Converts in place: screen coordinates go in and render pixels, which the ground pick
        // expects, come out.
        ViewToRenderPixels(cx, cy);
        const bool haveCentre = PickViewGroundPoint(cx, cy, centre);
        if (haveCentre) DrawCurrentArrow(centre);
        // The polygon tool gets view events first; one it takes, such as a press on the outline,
        // does not reach the voice grid or current direction below.
        if (IsPolygonToolShown() && PassToPolygonTool(event)) return true;
    }
    switch (event->mType) {
        case XN_ACTIVATED:
            // OnClick depends on this test: with a non-null sender, a control pointer that is null
            // cannot match in its comparisons.
            if (!sender) return false;
            if (sender == g_pXDesktop) {
                // The voice grid's origin goes where the view is pressed while it is picked.
                if (!IsVoiceEditorShown() || !mVoice->IsPickingPosition()) return false;
                float x = event->mA.f, y = event->mB.f;
                ViewToRenderPixels(x, y);
                VisVector_cl ground(0, 0, 0, 1);
                if (std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, ground))
                    mVoice->SetGridOrigin(ground);
                // The press is consumed even if no ground was hit, so a missed pick leaves the
                // grid origin where it was and goes no further.
                return true;
            }
            return OnClick(sender);
        case XN_RDOWN:
        case XN_RDRAG:
            if (sender == g_pXDesktop) SetCurrentDirection(event->mA.f, event->mB.f);
            return true;
        case XN_HELD: return StepValue(sender, true);
        case XN_CHANGED:
            // The polygon tool tells of a changed outline without a sender.
            if (!sender) {
                // With the box unchecked the two outlines are independent. With it checked, an
                // outer change rebuilds the inner copy, while a change to the inner copy unchecks
                // the box, so the next outer change does not overwrite that edit.
                if (!mAutoInner || !mAutoInner->IsChecked()) return false;
                if (event->mData == mOuterBounds.get())
                    RegenerateInnerBounds();
                else if (event->mData == mInnerBounds.get())
                    mAutoInner->SetChecked(false);
                return true;
            }
            return OnChange(sender);
        default: return false;
    }
}

bool EMapPropertiesDialog::OnClick(XElement* sender) {
    EScene* scene = GetScene();
    if (sender == mMenuItem) {
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeMapProperties);
        return true;
    }
    if (sender == mOk) {
        if (scene) {
            // A scene may have no boundary polygons yet; CopyPoints needs existing targets, so
            // they are created here.
            if (!scene->mMapOuterBoundaries) scene->mMapOuterBoundaries = std::make_unique<EPolygon>();
            if (!scene->mMapInnerBoundaries) scene->mMapInnerBoundaries = std::make_unique<EPolygon>();
            scene->mMapOuterBoundaries->CopyPoints(*mOuterBounds);
            scene->mMapInnerBoundaries->CopyPoints(*mInnerBounds);
        }
        ApplyLighting();
        // Hidden before the mode changes, because the entry and exit dialog hands the active tool
        // back as it closes.
        if (mEntryExit && mEntryExit->IsShown()) mEntryExit->Hide();
        ApplyGradients();
        // Without an editor there is no lock flag to read, and the time is applied.
        if (!g_pEditor || !(g_pEditor->GetViewFlags() & kLockTimeFlag)) ApplyMapTime();
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeScene);
        return true;
    }
    if (sender == mCancel) {
        if (mEntryExit && mEntryExit->IsShown()) mEntryExit->Hide();
        // The boundary copies need no undoing here: the scene has not received them, and the next
        // Activate copies the scene's own points over them.
        RestoreAtmosphere();
        if (g_pEditor) g_pEditor->SetEditMode(EEditor::kModeScene);
        return true;
    }
    if (sender == mEntryExitButton) {
        if (mEntryExit) {
            if (mEntryExit->IsShown())
                mEntryExit->Hide();
            else
                mEntryExit->Show();
        }
        return true;
    }
    if (sender == mScoringButton) {
        if (mScoring) {
            if (mScoring->IsShown())
                mScoring->Hide();
            else
                mScoring->Show();
        }
        return true;
    }
    if (sender == mWaypointsButton) {
        if (mWaypoints) {
            if (mWaypoints->IsShown())
                mWaypoints->Hide();
            else
                mWaypoints->Show();
        }
        return true;
    }
    if (sender == mVoiceButton) {
        if (mVoice) {
            if (mVoice->IsShown())
                mVoice->Hide();
            else
                mVoice->Show();
        }
        return true;
    }
    if (sender == mOuterButton || sender == mInnerButton) {
        ToggleBoundaryEditing(sender == mOuterButton);
        return true;
    }
    if (sender == mAutoInner) {
        // Checking the box rebuilds the inner copy at once, replacing points edited by hand;
        // unchecking it leaves the copy as it is.
        if (mAutoInner->IsChecked()) RegenerateInnerBounds();
        return true;
    }
    if (sender == mCaptureStart) {
        if (scene && scene->GetCamera()) {
            ESceneCamera* camera = scene->GetCamera();
            VisVector_cl angles;
            camera->GetOrientation(angles);
            const VisVector_cl& p = camera->GetPosition();
            scene->mCameraStartPos = VisVector_cl(p.x, p.y, p.z, 1);
            scene->mCameraStartRot = VisVector_cl(angles.x, angles.y, angles.z, 1);
        }
        ShowStartCamera();
        return true;
    }
    if (sender == mGotoStart) {
        if (scene && scene->GetCamera()) {
            ESceneCamera* camera = scene->GetCamera();
            camera->SetPosition(scene->mCameraStartPos);
            camera->SetOrientation(scene->mCameraStartRot);
            // Marked after both position and orientation are set, so the change covers the
            // complete new pose.
            camera->MarkChanged();
        }
        return true;
    }
    if (sender == mCaptureLocation) {
        CaptureCameraLocation();
        return true;
    }
    if (sender == mRemoveLocation) {
        RemoveCameraLocation();
        return true;
    }
    if (sender == mGotoTime) {
        // An explicit request, so the time lock that "Ok" respects is not consulted.
        ApplyMapTime();
        return true;
    }
    // These check boxes report a click as an activation, so they are passed to the handler that
    // OnChange uses for the other atmosphere controls. The click counts as handled even without a
    // scene.
    if (sender == mFogEnabled || sender == mBloom) {
        if (scene) OnAtmosphereBox(sender);
        return true;
    }
    // Whatever is left may be a plus or minus button; for any other sender the result is false and
    // the event stays unhandled.
    return StepValue(sender, false);
}

bool EMapPropertiesDialog::OnChange(XElement* sender) {
    if (sender == mLocations) {
        GoToCameraLocation();
        return true;
    }
    if (sender == mLocationName) {
        RenameCameraLocation();
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (sender == mTimeBoxes[i]) {
            ReadTimeBox(i);
            return true;
        }
    return OnAtmosphereBox(sender);
}

// ---- camera locations and time ----

ECameraMove* EMapPropertiesDialog::SelectedLocation() const {
    if (!mLocations || mLocations->GetSelected() < 0) return nullptr;
    const int index = mLocations->GetItemData(mLocations->GetSelected());
    // A null slot belongs to a location already removed through RemoveCameraLocation.
    if (index < 0 || size_t(index) >= mLocationItems.size() || !mLocationItems[size_t(index)]) return nullptr;
    ECameraMove* location = mLocationItems[size_t(index)];
    // A location the scene no longer holds (a map read meanwhile) is not touched.
    bool held = false;
    if (EScene* scene = GetScene())
        scene->mCameraLocations.Walk([&](auto* node) {
            // Pointers are compared without reading through the listed one, since its location may
            // be gone. The walk stops at the first match, which keeps held true.
            held = node->GetValue() == location;
            return !held;
        });
    return held ? location : nullptr;
}

void EMapPropertiesDialog::CaptureCameraLocation() {
    EScene* scene = GetScene();
    if (!scene || !scene->GetCamera()) return;
    ESceneCamera* camera = scene->GetCamera();
    char name[32] = "Unnamed0";
    // Takes the first free key: with "Unnamed0" and "Unnamed1" present, the result is "Unnamed2".
    // Keys are searched, not shown names, so a renamed location still occupies the key it was
    // added under.
    for (int i = 0; i < 1000000; ++i) {
        std::snprintf(name, sizeof name, "Unnamed%i", i);
        if (!scene->mCameraLocations.Find(BLString(name))) break;
    }
    VisVector_cl angles;
    camera->GetOrientation(angles);
    ECameraMove* location = scene->AddCameraLocation(name, camera->GetPosition(), angles);
    if (mLocations) {
        const int id = mLocations->AddItem(BLString(name), int(mLocationItems.size()), false);
        mLocationItems.push_back(location);
        mLocations->Select(id, 0);
    }
    if (mLocationName) mLocationName->SetText(BLString(name));
}

void EMapPropertiesDialog::RemoveCameraLocation() {
    if (!mLocations || mLocations->GetSelected() < 0) return;
    const int item = mLocations->GetSelected();
    // The location and the index are both read through the list's selection, so they must be
    // fetched before the item is removed.
    ECameraMove* location = SelectedLocation();
    const int index = mLocations->GetItemData(item);
    mLocations->RemoveItem(item);
    if (mLocationName) mLocationName->SetText("");
    // The slot is cleared, not erased, to keep other items' values valid: after removing item 1 of
    // 0, 1, 2, the last one still finds its location at index 2.
    if (index >= 0 && size_t(index) < mLocationItems.size()) mLocationItems[size_t(index)] = nullptr;
    EScene* scene = GetScene();
    // A location the scene no longer holds loses its list row and nothing more.
    if (!location || !scene) return;
    // The key under which it was added: its name may have been edited since.
    BLString key;
    scene->mCameraLocations.Walk([&](auto* node) {
        if (node->GetValue() != location) return true;
        // The key is copied out and the removal done after the walk, so the container does not
        // change while it is being walked.
        key = node->GetKey();
        return false;
    });
    scene->RemoveCameraLocation(key.GetText());
}

void EMapPropertiesDialog::GoToCameraLocation() {
    ECameraMove* location = SelectedLocation();
    EScene* scene = GetScene();
    if (!location || !scene || !scene->GetCamera()) return;
    ESceneCamera* camera = scene->GetCamera();
    camera->SetPosition(location->mPosition);
    camera->SetOrientation(location->mRotation);
    camera->MarkChanged();
    // Fills the edit box with the selected name, ready for RenameCameraLocation.
    if (mLocationName) mLocationName->SetText(location->mName);
}

void EMapPropertiesDialog::RenameCameraLocation() {
    if (!mLocationName) return;
    ECameraMove* location = SelectedLocation();
    if (!location) {
        mLocationName->SetText("");
        return;
    }
    // Changes the shown name in the scene at once but not the container's key, which is why
    // removal looks the key up by pointer.
    location->mName = mLocationName->GetText();
    // The list is known to exist here, as SelectedLocation returns null without it.
    mLocations->SetItemText(mLocations->GetSelected(), location->mName);
}

void EMapPropertiesDialog::ReadTimeBox(int index) {
    XEditBox* box = mTimeBoxes[index];
    const int high = index == 0 ? 23 : 59;
    const int typed = std::atoi(box->GetText().GetText());
    // Minutes typed as 75 become 59 and -3 becomes 0; text that does not start with a number reads
    // as 0.
    const int value = std::clamp(typed, 0, high);
    mMapTime[index] = value;
    // The box is rewritten only when the value was out of range, so an emptied box or a typed "07"
    // stays as it is while mMapTime holds 0 or 7.
    if (value != typed) box->SetText(PropsPrintedInt(value));
}

void EMapPropertiesDialog::ApplyMapTime() {
    // The scene's clock moves its sun and lights with the time.
    if (EScene* scene = GetScene()) scene->SetTimeOfDay(mMapTime[0], mMapTime[1], mMapTime[2]);
}
