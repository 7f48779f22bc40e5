/*
 * Lets the user edit one fire object through a dialog and through drags in the 3-D view. OnEvent
 * splits what arrives: events sent by the desktop are view input and lead to the drag methods,
 * while the others come from the dialog's controls. mMode decides whether a drag acts on the
 * object itself or on the effect point chosen in the list. The drag methods share mAnchor, the
 * reference left by the press or the previous step. Whenever the object, the mode or the list of
 * points changes, the previews stop and mRowPoints is rebuilt, since the list rows hold indices
 * into it.
 */
#include "editor/tools/fireobjecteditor.h"

#include "Game/effects/EFireObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "editor/framework/editor.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

// Set by the constructor and cleared by the destructor, so callers of GetInstance must expect
// null.
EFireObjectEditor* gFireObjectEditor = nullptr;

constexpr const char* kModeTexts[3] = {"FireObject", "Small Effect", "Large Effect"};
constexpr int kKeyShift[2] = {64, 65};
constexpr int kKeyLeftAlt = 68;

bool FireShiftHeld() {
    XInputSource& input = GetXInput();
    return input.IsKeyDown(kKeyShift[0]) || input.IsKeyDown(kKeyShift[1]);
}

// The coordinates are taken by value, so the conversion to render pixels stays local and callers
// keep their toolkit coordinates. A non-finite result counts as a miss and is not passed on to the
// pick.
bool FireGround(float x, float y, VisVector_cl& ground) {
    ViewToRenderPixels(x, y);
    return std::isfinite(x) && std::isfinite(y) && PickViewGroundPoint(x, y, ground);
}

// Unlike FireGround this needs no ground under the pointer, so lifting and resizing go on working
// above the horizon. On false the two points are not set.
bool FireRay(float x, float y, VisVector_cl& start, VisVector_cl& end) {
    ViewToRenderPixels(x, y);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    ScreenToWorldRay(x, y, start, end);
    return true;
}

// Every mode but kModeLarge gives the small list, kModeObject included, so callers rule that mode
// out first.
EFireObject::FireList ListOfMode(int mode) {
    return mode == EFireObjectEditor::kModeLarge ? EFireObject::kLarge : EFireObject::kSmall;
}

} // namespace

EFireObjectEditor* EFireObjectEditor::GetInstance() {
    return gFireObjectEditor;
}

BLString EFireObjectEditor::EffectNameOf(const BLString& fileName) {
    // Only the extension goes: "a.b.xml" is the effect "a.b".
    const int length = fileName.GetLength();
    // "torch.xml" has 9 characters, so Left(5) gives "torch". A name shorter than four characters,
    // or with another ending, comes back whole.
    if (length >= 4 && BLString(fileName.Right(4)) == BLString(".xml")) return fileName.Left(length - 4);
    return fileName;
}

// Controls are looked up by name, and any of them may be null when the dialog lacks it; the other
// methods therefore test a control before they use it. The window stays hidden until Show.
EFireObjectEditor::EFireObjectEditor() : EEditorSeam("EFireObjectEditor") {
    gFireObjectEditor = this;
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "FireObject", this,
                  XDialog::kTitle | XDialog::kMovable, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    mToFloor = mHolder->FindControl("ToFloor");
    mCenterToFloor = mHolder->FindControl("CenterToFloor");
    mDefaultSize = mHolder->FindControl("DefaultSize");
    mAddEffect = mHolder->FindControl("AddFireEffect");
    mRemoveEffect = mHolder->FindControl("RemoveFireEffect");
    // The cast gives null for a missing control as well as for one of another type, so a single
    // null test covers both later.
    mMaterial = dynamic_cast<XDropList*>(mHolder->FindControl("Material"));
    mEffects = dynamic_cast<XDropList*>(mHolder->FindControl("Effects"));
    mCenter = mHolder->FindControl("Center");
    mInner = mHolder->FindControl("InnerRadius");
    mOuter = mHolder->FindControl("OuterRadius");
    mEditMode = dynamic_cast<XRadioGroup*>(mHolder->FindControl("EditMode"));
    if (mEditMode) {
        // Button i belongs to mode i: OnEvent turns the chosen button back into mMode by this
        // index, so the order of kModeTexts must match the Mode enum.
        for (int i = 0; i < 3; ++i) mModeButtons[i] = mEditMode->AddButton(kModeTexts[i]);
        mEditMode->Select(mModeButtons[0]);
    }
    mFireEffects = dynamic_cast<XListBox*>(mHolder->FindControl("FireEffects"));
    // Comes after the look-up of the controls. With no object yet, the material shows "none" and
    // the labels show bare captions.
    FillMaterials();
    UpdateLabels();
}

EFireObjectEditor::~EFireObjectEditor() {
    // Cleared only when it still points here, so that deleting an older instance does not
    // unregister a newer one.
    if (gFireObjectEditor == this) gFireObjectEditor = nullptr;
    mHolder->Free();
    delete mHolder;
}

bool EFireObjectEditor::IsShown() const {
    const XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

void EFireObjectEditor::Hide() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

// Stops both lists and not just the one of mMode, because OnEvent has already changed mMode by the
// time the old mode's effects must stop.
void EFireObjectEditor::StopBoth() {
    if (!mFire) return;
    // Gone at once, so that a changed effect name shows with the next start.
    mFire->DestroySmallFireEffects();
    mFire->DestroyLargeFireEffects();
}

void EFireObjectEditor::StopPreview() {
    StopBoth();
}

// Starts the effects of the current mode's list only, and nothing in kModeObject or with an empty
// list. It stops nothing itself, so callers run StopBoth before it.
void EFireObjectEditor::StartModeList() {
    if (!mFire || mMode == kModeObject || mFire->GetPoints(ListOfMode(mMode)).empty()) return;
    if (mMode == kModeSmall)
        mFire->StartSmallFireEffects();
    else
        mFire->StartLargeFireEffects();
}

void EFireObjectEditor::SetFireObject(EFireObject* fire) {
    // Must run before mFire changes, as it stops the effects of the old object. That object
    // therefore still has to exist when SetFireObject is called, also when it is called with null.
    StopBoth();
    mFire = fire;
    FillMaterials();
    UpdateLabels();
    // Set before the list is filled: in kModeObject FillFirePointList leaves the list and
    // mRowPoints empty, so no point of the old object can still be reached.
    mMode = kModeObject;
    if (mEditMode) mEditMode->Select(mModeButtons[0]);
    FillFirePointList();
    UpdateEffectChoice();
}

void EFireObjectEditor::Show() {
    if (mEffects) {
        mEffects->Clear();
        std::vector<BLString> names;
        // With no matching file the list stays empty, and the add button then does nothing.
        if (BLFindData* find = BLFileSystem::FindFirst(BLWString(u"mod:/Emitters/*.xml"))) {
            do {
                if (!find->IsDirectory()) names.push_back(EffectNameOf(find->GetName().ToNarrow()));
            } while (BLFileSystem::FindNext(find));
            BLFileSystem::FindClose(find);
        }
        // The order matters beyond display: the first name in this list is the one a newly added
        // effect gets.
        std::sort(names.begin(), names.end(), [](const BLString& a, const BLString& b) { return a < b; });
        for (const BLString& name : names) mEffects->AddItem(name, 0);
    }
    // The effect points come first, because UpdateEffectChoice shows the effect name of the row
    // selected here. It also needs the names listed above.
    FillFirePointList();
    UpdateEffectChoice();
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
}

void EFireObjectEditor::FillMaterials() {
    if (!mMaterial) return;
    mMaterial->Clear();
    // Maps a name to the id of its first row. emplace keeps an existing key, so a scene material
    // called "none" gets a row of its own but does not take over the entry for no material.
    std::map<BLString, int> first;
    first.emplace("none", mMaterial->AddItem("none", 0));
    if (EScene* scene = GetScene())
        for (auto* n = scene->mMaterials.First(); n; n = scene->mMaterials.Next(n)) {
            const int id = mMaterial->AddItem(n->GetKey(), 0);
            first.emplace(n->GetKey(), id);
        }
    // An empty material name on the object means no material and is shown as "none"; the material
    // choice in OnEvent turns it back into an empty name.
    const BLString wanted = mFire && !mFire->GetMaterialName().IsEmpty() ? mFire->GetMaterialName() : "none";
    // A name missing from the table shows as "none"; the object keeps it until a choice.
    const auto found = first.find(wanted);
    mMaterial->Select(found != first.end() ? found->second : first["none"]);
}

// Called after each step that may change position or radii, since the labels hold plain text.
// Values show one decimal, so a radius of 2.26 reads 2.3. Without an object only the captions
// remain.
void EFireObjectEditor::UpdateLabels() {
    BLString center("Center: "), inner("Inner-Radius: "), outer("Outer-Radius: ");
    if (mFire) {
        center.Format("Center: %.1f, %.1f, %.1f", double(mFire->mPosition.x), double(mFire->mPosition.y),
                      double(mFire->mPosition.z));
        inner.Format("Inner-Radius: %.1f", double(mFire->mInnerRadius));
        outer.Format("Outer-Radius: %.1f", double(mFire->mOuterRadius));
    }
    if (mCenter) mCenter->SetText(center);
    if (mInner) mInner->SetText(inner);
    if (mOuter) mOuter->SetText(outer);
}

// Rebuilds the rows for the current mode and restarts its preview. The selection falls back to the
// first row, so a caller that wants another row selects it afterwards, and UpdateEffectChoice has
// to follow.
void EFireObjectEditor::FillFirePointList() {
    if (mFireEffects) mFireEffects->Clear();
    mRowPoints.clear();
    StopBoth();
    if (!mFire || mMode == kModeObject || !mFireEffects) return;
    const auto& points = mFire->GetPoints(ListOfMode(mMode));
    const char* format = mMode == kModeSmall ? "Small Effect %i" : "Large Effect %i";
    for (size_t i = 0; i < points.size(); ++i) {
        BLString text;
        // The text counts from one while the row's data counts from zero: data 0 is "Small Effect
        // 1". The data is the index in mRowPoints and also in the object's own list, which removal
        // relies on.
        text.Format(format, int(i + 1));
        // These pointers are borrowed from the object's list, so every add or remove must be
        // followed by a refill before SelectedPoint is used again.
        mRowPoints.push_back(points[i]);
        mFireEffects->AddItem(text, int(i), false);
    }
    if (mFireEffects->GetCount() > 0) {
        mFireEffects->SelectAt(0, 0);
        StartModeList();
    }
}

// Goes from the selected row to its data and from there into mRowPoints. Null means that no row is
// selected or that the data lies outside the vector; the emitter drags then do nothing.
FireEffectPoint* EFireObjectEditor::SelectedPoint() const {
    if (!mFireEffects || mFireEffects->GetSelected() < 0) return nullptr;
    const int data = mFireEffects->GetItemData(mFireEffects->GetSelected());
    return data >= 0 && size_t(data) < mRowPoints.size() ? mRowPoints[size_t(data)] : nullptr;
}

// Without a selected point the drop list is made inactive and shows no choice, so it never
// suggests an effect that belongs to nothing.
void EFireObjectEditor::UpdateEffectChoice() {
    if (!mEffects) return;
    FireEffectPoint* point = mFire && mMode != kModeObject ? SelectedPoint() : nullptr;
    mEffects->SetActive(point != nullptr);
    mEffects->Select(point ? mEffects->FindItem(point->mEffectName) : -1);
}

void EFireObjectEditor::RestartPreview() {
    StopBoth();
    StartModeList();
}

// Carries the object's and the points' values over to the running effects, which would otherwise
// stay where they were during a drag. Points without a running effect are skipped.
void EFireObjectEditor::PlacePreviewEffects() {
    if (!mFire) return;
    for (auto list : {EFireObject::kSmall, EFireObject::kLarge})
        for (FireEffectPoint* point : mFire->GetPoints(list)) {
            if (!point->mEffect) continue;
            // The offset is relative to the object and is turned with it. For an unrotated object
            // at (10, 5, 0), an offset of (1, 0, 2) puts the effect at (11, 5, 2).
            point->mEffect->SetPosition(mFire->mRotation * point->mOffset + mFire->mPosition);
            point->mEffect->SetOrientation(mFire->mRotation * VisMath_cl::EulerToMatrix(point->mAngles.x,
                                                                                        point->mAngles.y,
                                                                                        point->mAngles.z));
        }
}

void EFireObjectEditor::BeginMove(float x, float y) {
    VisVector_cl ground(0, 0, 0, 1);
    // A press that misses the ground leaves no usable anchor, so the flag makes OnEvent ignore the
    // left drag that follows.
    mDragValid = FireGround(x, y, ground);
    if (mDragValid) mAnchor = ground;
}

void EFireObjectEditor::MoveObjectDrag(float x, float y) {
    if (!mFire) return;
    VisVector_cl ground(0, 0, 0, 1);
    if (FireGround(x, y, ground)) {
        // Only the step since the last hit is applied: anchor x 3 and ground x 5 move the object
        // by 2. When a step misses the ground the anchor stays, so the next hit makes up the whole
        // distance.
        VisVector_cl delta = ground - mAnchor;
        delta.w = 0;
        mAnchor = ground;
        mFire->Move(delta);
    }
    UpdateLabels();
    PlacePreviewEffects();
}

bool EFireObjectEditor::LiftPoint(float x, float y, VisVector_cl& point) const {
    VisVector_cl start, end;
    if (!FireRay(x, y, start, end)) return false;
    VisVector_cl dir = end - start;
    dir.w = 0;
    const float length = dir.GetLength();
    VisVector_cl toAnchor = mAnchor - start;
    toAnchor.w = 0;
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return false;
    // Scales the ray to the anchor's distance from its start. With the anchor 50 away and a ray
    // 200 long, the point lies a quarter of the way along.
    point = start + dir * (toAnchor.GetLength() / length);
    point.w = 1;
    return std::isfinite(point.z);
}

void EFireObjectEditor::LiftObjectDrag(float x, float y) {
    if (!mFire) return;
    VisVector_cl lifted;
    if (LiftPoint(x, y, lifted)) {
        // Only the height difference is used, so the object keeps its x and y even though the
        // lifted point also shifts sideways.
        const float dz = lifted.z - mAnchor.z;
        mAnchor = lifted;
        const VisVector_cl& p = mFire->mPosition;
        mFire->SetTransform(VisVector_cl(p.x, p.y, p.z + dz, 1), VisMatrix3x3_cl());
    }
    UpdateLabels();
    PlacePreviewEffects();
}

// Here mAnchor holds the last screen position in x and y, not a world point as in the other drags;
// the right press in OnEvent stores it that way.
void EFireObjectEditor::ResizeDrag(float x, float y, bool inner) {
    if (!mFire) return;
    VisVector_cl s0, e0, s1, e1;
    const bool rays = FireRay(mAnchor.x, mAnchor.y, s0, e0) && FireRay(x, y, s1, e1);
    // Replaced only after both rays are built, because the first ray comes from the old position.
    // It moves on even when a ray fails, so a failed step is dropped and not made up later.
    mAnchor = VisVector_cl(x, y, 0, 1);
    if (rays) {
        // The radius grows by as much as the pointer's ray has moved away from the centre. If the
        // old ray passed it at 4 and the new one at 5.5, an outer radius of 3 is set to 4.5.
        const float change =
            DistancePointToLine(mFire->mPosition, s1, e1) - DistancePointToLine(mFire->mPosition, s0, e0);
        if (std::isfinite(change)) {
            if (inner)
                mFire->SetInnerRadius(mFire->mInnerRadius + change);
            else
                mFire->SetOuterRadius(mFire->mOuterRadius + change);
        }
    }
    UpdateLabels();
}

void EFireObjectEditor::MoveEmitterDrag(float x, float y) {
    FireEffectPoint* point = SelectedPoint();
    if (!mFire || !point) return;
    VisVector_cl ground(0, 0, 0, 1);
    if (FireGround(x, y, ground)) {
        VisVector_cl delta = ground - mAnchor;
        mAnchor = ground;
        // The offset is written straight into the point, so PlacePreviewEffects has to run
        // afterwards to bring the running effect along.
        point->mOffset = VisVector_cl(point->mOffset.x + delta.x, point->mOffset.y + delta.y,
                                      point->mOffset.z + delta.z, 1);
    }
    PlacePreviewEffects();
}

void EFireObjectEditor::LiftEmitterDrag(float x, float y) {
    FireEffectPoint* point = SelectedPoint();
    if (!mFire || !point) return;
    VisVector_cl lifted;
    if (LiftPoint(x, y, lifted)) {
        // Only the height of the offset changes. The anchor then becomes the lifted point, so each
        // step adds just its own difference.
        point->mOffset.z += lifted.z - mAnchor.z;
        mAnchor = lifted;
    }
    PlacePreviewEffects();
}

// Needs no anchor, since the angles follow from the current pointer position alone. A step that
// misses the ground leaves the last aim as it was.
void EFireObjectEditor::AimEmitterDrag(float x, float y) {
    FireEffectPoint* point = SelectedPoint();
    if (!mFire || !point) return;
    VisVector_cl ground(0, 0, 0, 1);
    if (!FireGround(x, y, ground)) return;
    const VisVector_cl from(mFire->mPosition.x + point->mOffset.x, mFire->mPosition.y + point->mOffset.y,
                            mFire->mPosition.z + point->mOffset.z);
    // The target takes the emitter's height instead of the ground's, so the look direction stays
    // level and the drag only turns the effect sideways.
    const VisVector_cl to(ground.x, ground.y, mFire->mPosition.z + point->mOffset.z);
    VisMatrix3x3_cl look;
    VisMath_cl::MatrixLookAt(look, from, to);
    const VisVector_cl angles = VisMath_cl::MatrixToEuler(look);
    point->mAngles = VisVector_cl(angles.x, angles.y, angles.z, 1);
    PlacePreviewEffects();
}

// The return value tells the fire objects tool whether to go on: true ends its handling of a view
// event, false lets it continue.
bool EFireObjectEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    if (sender && sender == g_pXDesktop) {
        const float x = event->mA.f, y = event->mB.f;
        switch (event->mType) {
            case 1:
            // Closes the undo group that a press opened. Returning false leaves the event to the
            // tool as well.
            case 2: EndUndoGroup(); return false;
            case XN_ACTIVATED:
                if (mMode == kModeObject) {
                    BeginMove(x, y);
                    EUndoDialog::BeginGroup("Move Fire-Object");
                } else if (SelectedPoint()) {
                    BeginMove(x, y);
                    EUndoDialog::BeginGroup("Move Fire-Object Emitter");
                }
                return true;
            case XN_RDOWN:
                if (mMode == kModeObject) {
                    // The right drag measures from a screen position, so x and y are stored as
                    // they are and no ground is needed.
                    mAnchor = VisVector_cl(x, y, 0, 1);
                    EUndoDialog::BeginGroup("Resize Fire-Object");
                }
                return true;
            case XN_LDRAG:
                if (!mDragValid) return true;
                if (mMode == kModeObject) {
                    // The key is read at every step, so one drag can change between sliding and
                    // lifting. Both keep a world point in mAnchor, which lets either one continue
                    // from the other.
                    if (GetXInput().IsKeyDown(kKeyLeftAlt))
                        LiftObjectDrag(x, y);
                    else
                        MoveObjectDrag(x, y);
                } else if (GetXInput().IsKeyDown(kKeyLeftAlt)) {
                    LiftEmitterDrag(x, y);
                } else {
                    MoveEmitterDrag(x, y);
                }
                return true;
            case XN_RDRAG:
                if (mMode == kModeObject)
                    ResizeDrag(x, y, FireShiftHeld());
                else
                    AimEmitterDrag(x, y);
                return true;
            case XN_TICK:
                if (mFire) mFire->DrawEditorHelpers();
                return true;
            default: return false;
        }
    }
    if (!sender) return false;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (sender == mToFloor) {
                if (mFire) mFire->MoveToFloor(), UpdateLabels();
                return true;
            }
            if (sender == mCenterToFloor) {
                if (mFire) mFire->MoveCenterToFloor(), UpdateLabels();
                return true;
            }
            if (sender == mDefaultSize) {
                if (mFire) mFire->DefaultSize(), UpdateLabels();
                return true;
            }
            if (sender == mAddEffect) {
                if (mFire && mEffects && mEffects->GetCount() > 0 && mMode != kModeObject) {
                    // A new effect starts with the first listed name and with zero offset and
                    // angles. The name shown in "Effects" belongs to the selected point and is not
                    // used here; choosing another name afterwards changes the new point.
                    const char* name = mEffects->GetItemTextAt(0);
                    const VisVector_cl zero(0, 0, 0, 1);
                    if (mMode == kModeSmall)
                        mFire->AddSmallFire(name, zero, zero);
                    else
                        mFire->AddLargeFire(name, zero, zero);
                    FillFirePointList();
                    // The refill selected the first row, so the new one is chosen here. It is
                    // taken to be the last: with three points its data is 2.
                    if (mFireEffects) mFireEffects->SelectByData(int(mRowPoints.size()) - 1, 0);
                    UpdateEffectChoice();
                }
                return true;
            }
            if (sender == mRemoveEffect) {
                if (mFire && mMode != kModeObject && mFireEffects && mFireEffects->GetSelected() >= 0) {
                    const int index = mFireEffects->GetItemData(mFireEffects->GetSelected());
                    // The previews stop while the point still exists, and the index is read before
                    // the refill replaces the rows.
                    StopBoth();
                    if (mMode == kModeSmall)
                        mFire->RemoveSmallFire(index);
                    else
                        mFire->RemoveLargeFire(index);
                    FillFirePointList();
                    UpdateEffectChoice();
                }
                return true;
            }
            if (sender == mEditMode) {
                // mMode has to be set before the refill, which reads it to pick the list. If no
                // button matches, the mode stays as it was.
                for (int i = 0; i < 3; ++i)
                    if (mEditMode->GetSelected() == mModeButtons[i]) mMode = i;
                FillFirePointList();
                UpdateEffectChoice();
                return false;
            }
            return false;
        case XN_CHANGED:
            if (sender == mMaterial) {
                if (mFire && mMaterial->GetSelected() >= 0) {
                    const BLString text = mMaterial->GetItemText(mMaterial->GetSelected());
                    mFire->SetMaterial(text == BLString("none") ? "" : text.GetText());
                    UpdateLabels();
                }
                return true;
            }
            if (sender == mEffects) {
                // In kModeObject there is no point to change. In the other modes the new name
                // takes effect only when the effects are started again, hence the restart.
                FireEffectPoint* point = mMode != kModeObject ? SelectedPoint() : nullptr;
                if (point && mEffects->GetSelected() >= 0) {
                    point->mEffectName = mEffects->GetItemText(mEffects->GetSelected());
                    RestartPreview();
                }
                return false;
            }
            return false;
        case XN_FOCUSED:
            // Materials made meanwhile show.
            if (sender == mMaterial) FillMaterials();
            return false;
        default: return false;
    }
}
