/*
 * Edits the oriented containment box of a prototype in a modal dialog with a 3D view. Open makes a
 * working copy of the box, or builds one from the model's bounds, and Close either moves it into
 * the prototype or drops it. The view only borrows the pointer to that box, so it has to be
 * updated whenever the editor replaces or frees it. Dragging in the view changes the box and then
 * refreshes the number fields, while typing and the step buttons change the fields and then
 * rebuild the box from them. Update places the model, draws the box and renders the view.
 */
#include "editor/prototypes/bridgeeditor.h"

#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "platform/engine/ventity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// These names are also parts of the control names: axis "Y" leads to "GYPE", "GYP+" and "GYR-",
// size "Length" to "LengthE" and "Length+". Changing one breaks the lookup in the dialog file.
const char* const kBridgeAxes[3] = {"X", "Y", "Z"};
const char* const kBridgeSizes[3] = {"Width", "Length", "Height"};
constexpr int kBridgeShift[2] = {64, 65}, kBridgeAlt[2] = {68, 69};
constexpr float kBridgePositionLimit = 16384.0f;

// Either key of the pair is enough.
bool BridgeHeld(const int (&keys)[2]) {
    return GetXInput().IsKeyDown(keys[0]) || GetXInput().IsKeyDown(keys[1]);
}

// Text that does not start with a number gives 0, as does a missing box.
float BridgeNumber(const XEditBox* box) {
    return box ? float(std::atof(box->GetText().GetText())) : 0.0f;
}

// The fields are read back by ApplyEdits, so the two decimals also limit the box: 1.234 becomes
// 1.23 once the fields are applied.
void BridgeShow(XEditBox* box, float value) {
    if (box) box->SetText(protodialog::Format("%.2f", value));
}

} // namespace

// ---- the view -------------------------------------------------------------------------

VisVector_cl BridgeEditorView::sAnchor{0, 0, 0, 1};
// Static like the anchor, so the drag state is not tied to one view object. Close clears it,
// otherwise a drag cut short by closing would carry on at the next move.
bool BridgeEditorView::sDragging = false;

BridgeEditorView::BridgeEditorView(EBridgeEditor* editor, const XRect& rect, const BLString& text)
    : EPreviewView(rect, text, kTargetName, false), mEditor(editor) {}

void BridgeEditorView::Render(float size, const VisVector_cl& centre) {
    if (!IsShown() || !mEditor) return;
    // A prototype without a model has no size: the camera keeps its distance rather than
    // sitting on the point it looks at.
    if (size > 0.0f) mDistance = size * 1.5f;
    // Distance and target must be set before the scene is rendered. The distance is one and a half
    // times the size passed in, so 200 gives 300.
    SetTarget(centre);
    std::vector<VisBaseEntity_cl*> entities;
    mEditor->GetModel().CollectEngineEntities(entities);
    RenderScene(&entities, nullptr);
}

// The base view gets the event first, and what it consumes never reaches the box. Without a box,
// everything else is passed on.
bool BridgeEditorView::OnInput(const XEvent* event) {
    if (!event) return false;
    // 1.
    if (EPreviewView::OnInput(event)) return true;
    // 2.
    if (!mBox) return false;
    // Event coordinates are made relative to the view's corner, which is what the picking calls
    // below receive.
    const XRect r = GetRect();
    const float x = event->mA.f - r.x, y = event->mB.f - r.y;
    VisVector_cl hit;
    switch (event->mType) {
        // 3.
        case XI_LDOWN:
            // A press that picks no point starts no drag but is still consumed.
            if (PickAtTargetHeight(x, y, hit)) {
                sAnchor = hit;
                sDragging = true;
            }
            return true;
        // 4.
        case XI_MOVE:
            if (sDragging && PickAtTargetHeight(x, y, hit)) {
                // Only the movement since the last anchor counts, scaled down by the divisor. With
                // one of the alternate keys held, the picked y movement goes to the box's z
                // instead of its y.
                const float dx = (hit.x - sAnchor.x) / kDragDivisor, dy = (hit.y - sAnchor.y) / kDragDivisor;
                VisVector_cl c = mBox->GetCenter();
                if (BridgeHeld(kBridgeAlt))
                    c = VisVector_cl(c.x + dx, c.y, c.z + dy, c.w);
                else
                    c = VisVector_cl(c.x + dx, c.y + dy, c.z, c.w);
                mBox->SetCenter(c);
                // The anchor follows the pointer. If it stayed at the press position, each move
                // would add the whole distance again.
                sAnchor = hit;
            }
            return true;
        // 5.
        case XI_LUP:
            // The number fields are brought up to date only here, so during a drag they still show
            // the values from before it.
            sDragging = false;
            if (mEditor) mEditor->UpdateEdits();
            return true;
        default: return false;
    }
}

// ---- the dialog -----------------------------------------------------------------------

EBridgeEditor::EBridgeEditor() : EEditorSeam("EBridgeEditor") {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Edit Bridge", this, kDialogFlags, -1, -1);
    auto edit = [&](const std::string& name) {
        return dynamic_cast<XEditBox*>(mHolder->FindControl(name.c_str()));
    };
    for (int i = 0; i < 3; ++i) {
        const std::string axis = kBridgeAxes[i], size = kBridgeSizes[i];
        mPosition[i] = edit("G" + axis + "PE");
        mRotation[i] = edit("G" + axis + "RE");
        mSize[i] = edit(size + "E");
        for (int sign = 0; sign < 2; ++sign) {
            const char* suffix = sign ? "+" : "-";
            // Minus buttons land on even indices and plus buttons on odd ones: Y with sign 1 gives
            // index 3, "GYP+". OnEvent relies on this layout.
            mPositionButtons[2 * i + sign] = mHolder->FindControl(("G" + axis + "P" + suffix).c_str());
            mRotationButtons[2 * i + sign] = mHolder->FindControl(("G" + axis + "R" + suffix).c_str());
            mSizeButtons[2 * i + sign] = mHolder->FindControl((size + suffix).c_str());
        }
    }
    mOk = mHolder->FindControl("Ok");
    mCancel = mHolder->FindControl("Cancel");
    // The view exists only if the dialog was loaded, and the dialog's controls own it from
    // AddChild on. That is why mView is tested for null elsewhere.
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(false);
        mView = new BridgeEditorView(this, XRect{5, 5, 420, 315}, BLString("View"));
        dialog->AddChild(mView);
    }
    mRotationStep = kRotationStep;
}

EBridgeEditor::~EBridgeEditor() {
    if (mView) mView->mBox = nullptr;
    // The view goes with the dialog's controls.
    mView = nullptr;
    mHolder->Free();
    delete mHolder;
    mModel.Destroy();
}

XElement* EBridgeEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

bool EBridgeEditor::IsVisible() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// The old box is freed first and the view's pointer to it cleared right after, so that no path,
// including the return for a null prototype, leaves the view with a dead pointer.
void EBridgeEditor::Open(EPrototype* prototype) {
    Note("Open");
    // 1.
    mPrototype = prototype;
    mBox.reset();
    if (mView) mView->mBox = nullptr;
    if (!prototype) {
        mModel.Clear();
        return;
    }
    mModel.SetPrototype(prototype, true);
    // 2.
    if (prototype->mContainmentVolume) {
        // A copy, so that cancelling leaves the prototype's own volume unchanged.
        mBox = std::make_unique<EOrientedBox>(*prototype->mContainmentVolume);
    } else {
        const VisBoundingBox_cl b = mModel.GetBoundingBox();
        // The box stores half sizes around a centre. Bounds from -50 to 150 along x give a half
        // size of 100 and a centre of 50.
        const VisVector_cl half((b.m_vMax.x - b.m_vMin.x) * 0.5f, (b.m_vMax.y - b.m_vMin.y) * 0.5f,
                                (b.m_vMax.z - b.m_vMin.z) * 0.5f);
        const VisVector_cl centre((b.m_vMin.x + b.m_vMax.x) * 0.5f, (b.m_vMin.y + b.m_vMax.y) * 0.5f,
                                  (b.m_vMin.z + b.m_vMax.z) * 0.5f);
        mBox = std::make_unique<EOrientedBox>(half, centre, VisMatrix3x3_cl());
    }
    // 3.
    if (mView) mView->mBox = mBox.get(), mView->ResetCamera();
    UpdateEdits();
}

void EBridgeEditor::Show(bool on) {
    Note(on ? "Show" : "Hide");
    XDialog* dialog = mHolder->GetDialog();
    if (on)
        protodialog::ShowModalWindow(dialog, mCancel, "bridge editor",
                                     mPrototype ? protodialog::Narrow(mPrototype->GetName())
                                                : BLString("nothing"));
    else
        protodialog::HideModalWindow(dialog, "bridge editor");
}

// With keep set, the box moves into the prototype and the reset after it finds nothing to free.
// The view's pointer is cleared in both cases, as the box no longer belongs to the editor. The
// prototype is not saved here.
void EBridgeEditor::Close(bool keep) {
    if (keep && mPrototype && mBox) mPrototype->mContainmentVolume = std::move(mBox);
    mBox.reset();
    if (mView) mView->mBox = nullptr;
    BridgeEditorView::sDragging = false;
    Show(false);
    mModel.Clear();
    mPrototype = nullptr;
}

// Sizes are shown in full although the box holds halves: a half size of 100 reads 200.00.
// ApplyEdits halves them again, so the two methods must stay mirror images.
void EBridgeEditor::UpdateEdits() {
    if (!mBox) return;
    const VisVector_cl& half = mBox->GetExtents();
    const VisVector_cl& centre = mBox->GetCenter();
    const VisVector_cl euler = VisMath_cl::MatrixToEuler(mBox->GetOrientation());
    const float sizes[3] = {half.x * 2, half.y * 2, half.z * 2};
    const float place[3] = {centre.x, centre.y, centre.z};
    const float turn[3] = {euler.x, euler.y, euler.z};
    for (int i = 0; i < 3; ++i) {
        BridgeShow(mSize[i], sizes[i]);
        BridgeShow(mPosition[i], place[i]);
        BridgeShow(mRotation[i], turn[i]);
    }
}

// Reads all nine fields, not just the changed one, so any field that lags behind the box would
// overwrite it with its old value. A missing field counts as 0.
void EBridgeEditor::ApplyEdits() {
    if (!mBox) return;
    mBox->SetCenter(
        VisVector_cl(BridgeNumber(mPosition[0]), BridgeNumber(mPosition[1]), BridgeNumber(mPosition[2])));
    mBox->SetExtents(VisVector_cl(BridgeNumber(mSize[0]) * 0.5f, BridgeNumber(mSize[1]) * 0.5f,
                                  BridgeNumber(mSize[2]) * 0.5f));
    mBox->SetOrientation(VisMath_cl::EulerToMatrix(BridgeNumber(mRotation[0]), BridgeNumber(mRotation[1]),
                                                   BridgeNumber(mRotation[2])));
}

// Starts from the number in the field rather than from the box, so steps add up on the rounded
// text.
void EBridgeEditor::Step(XEditBox* box, float step) {
    if (!box) return;
    BridgeShow(box, BridgeNumber(box) + step);
    ApplyEdits();
}

bool EBridgeEditor::OnEvent(const XEvent* event) {
    if (!event || !event->mSender) return false;
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (sender == mOk || sender == mCancel) {
                Close(sender == mOk);
                return true;
            }
            // A single click on a step button is handled like a held one, only with a smaller
            // step.
            [[fallthrough]];
        case XN_HELD: {
            const bool held = event->mType == XN_HELD, shift = BridgeHeld(kBridgeShift);
            // A click moves by 1, or 5 with shift. Holding moves by 2, or 10 with shift. Rotation
            // ignores both and uses mRotationStep.
            const float step = held ? (shift ? 10.0f : 2.0f) : (shift ? 5.0f : 1.0f);
            for (int i = 0; i < 6; ++i) {
                // Odd indices are the plus buttons and half the index is the axis: 3 means plus on
                // axis 1, which is Y or Length.
                const float sign = i % 2 ? 1.0f : -1.0f;
                if (sender == mPositionButtons[i]) return Step(mPosition[i / 2], sign * step), true;
                if (sender == mSizeButtons[i]) return Step(mSize[i / 2], sign * step), true;
                if (sender == mRotationButtons[i]) return Step(mRotation[i / 2], sign * mRotationStep), true;
            }
            return false;
        }
        case XN_CHANGED:
            for (int i = 0; i < 3; ++i) {
                const std::pair<XEditBox*, std::pair<float, float>> boxes[3] = {
                    {mPosition[i], {-kBridgePositionLimit, kBridgePositionLimit}},
                    {mRotation[i], {0.0f, 360.0f}},
                    {mSize[i], {0.0f, kBridgePositionLimit}}};
                for (const auto& [box, range] : boxes)
                    if (box && sender == box) {
                        // The clamped number is written back before the fields are applied,
                        // because ApplyEdits reads the text. A rotation typed as 400 becomes
                        // 360.00, a size of -5 becomes 0.00.
                        BridgeShow(box, std::clamp(BridgeNumber(box), range.first, range.second));
                        ApplyEdits();
                        return true;
                    }
            }
            return false;
        default: return false;
    }
}

void EBridgeEditor::UpdatePreview() {
    Note("UpdatePreview");
    Update();
}

// Does nothing while the dialog is hidden. The model is hidden again only at the end, after the
// view has collected its entities and rendered them.
void EBridgeEditor::Update() {
    if (!mPrototype || !IsVisible()) return;
    // 1.
    const VisVector_cl o = Origin();
    mModel.SetPosition(o);
    const VisBoundingBox_cl bounds = mModel.GetBoundingBox();
    // 2.
    if (mBox) {
        const VisVector_cl& h = mBox->GetExtents();
        const VisVector_cl c = mBox->GetCenter();
        // The box's centre is relative to the prototype, so the origin is added for drawing only
        // and never stored in the box.
        const VisVector_cl at(c.x + o.x, c.y + o.y, c.z + o.z);
        const VisMatrix3x3_cl& turn = mBox->GetOrientation();
        const VColorRef red(255, 0, 0, 255);
        Vision::Game.DrawOrientedBoundingBox(VisBoundingBox_cl(VisVector_cl(-h.x, -h.y, -h.z), h), turn, at,
                                             V_RGBA::WHITE, 1.0f);
        // Red slabs 2 units thick mark the two ends along the box's own x axis. With a half size
        // of 50 they cover -50 to -48 and 48 to 50, and they turn with the box.
        Vision::Game.DrawOrientedBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-h.x, -h.y, -h.z), VisVector_cl(-h.x + 2, h.y, h.z)), turn, at,
            red, 4.0f);
        Vision::Game.DrawOrientedBoundingBox(
            VisBoundingBox_cl(VisVector_cl(h.x - 2, -h.y, -h.z), VisVector_cl(h.x, h.y, h.z)), turn, at, red,
            4.0f);
    }
    // 3.
    const VisVector_cl d = bounds.m_vMax - bounds.m_vMin;
    const VisVector_cl centre = (bounds.m_vMin + bounds.m_vMax) * 0.5f;
    // The size passed on is the diagonal of the bounds, so sides of 3, 4 and 12 give 13. The view
    // derives its camera distance from it.
    if (mView)
        mView->Render(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z),
                      VisVector_cl(centre.x + o.x, centre.y + o.y, centre.z + o.z));
    // 4.
    mModel.Hide();
}
