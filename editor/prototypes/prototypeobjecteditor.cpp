/*
 * Runs the property window for one prototype. SetPrototype copies the prototype as a backup and
 * fills the controls. After that most clicks and edits write straight into the live prototype,
 * while the name, model files, placement, state boxes and terrain choices stay in their controls
 * until OkSequence reads and saves them. Cancel, Escape and closing the window go through Revert,
 * which puts back the values kept by SetPrototype. Events arrive in OnEvent, which passes changes
 * to OnValueChanged and presses to OnClick; the file requester and message box answer there too,
 * identified by the control that opened them.
 */
#include "editor/prototypes/prototypeobjecteditor.h"

#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/bridgeeditor.h"
#include "editor/prototypes/childeditor.h"
#include "editor/prototypes/commandeditor.h"
#include "editor/prototypes/dialogutil.h"
#include "editor/prototypes/houseeditor.h"
#include "editor/prototypes/lightseditor.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/prototypes/prototypetraitseditor.h"
#include "editor/prototypes/vehicleeditor.h"
#include "editor/tools/firechildeditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using protodialog::Format;
using protodialog::SetActive;
using protodialog::SetBoxText;
using protodialog::SetShown;

// Key codes as OnEvent receives them in the first integer of a key-up event.
constexpr int kKeyEnter = 75;
constexpr int kKeyPadEnter = 157;
constexpr int kKeyEscape = 89;
constexpr int kKeyP = 142;

// Ties a terrain class name in the drop list to the code stored in the prototype. The code is not
// the row number: "Car" is row 0 but code 1.
struct TerrainClassEntry {
    const char* name;
    int code;
};
const TerrainClassEntry kTerrainClasses[] = {{"Car", 1},      {"Truck", 2}, {"Offroad", 3}, {"Track", 4},
                                             {"Boat", 5},     {"Ship", 6},  {"Diver", 7},   {"Airplane", 8},
                                             {"Civilian", 9}, {"Squad", 10}};

// The position in this table is the value stored in mPlacement, so reordering the names would
// change the meaning of saved prototypes. SetPrototype also relies on "Use physics" being number
// 5.
const char* const kPlacementNames[EPrototypeObjectEditor::kPlacementModes] = {
    "None", "Axis aligned", "Bounding box edges", "Aligned corners", "Sampled", "Use physics", "Custom"};
// The position is the animation mode number: button 0 stores mode 0, "Single", and button 2 stores
// mode 2, "Looped ping-pong".
const char* const kModeNames[3] = {"Single", "Looped", "Looped ping-pong"};
// The culling values of the "none", "back" and "front" buttons.
const int kCullValues[3] = {2, 0, 1};

const char* const kGroupQuestion = "all prototypes in this group will be modified and saved. continue?";

// Narrow boxes show wide texts as UTF-8, so that no character is lost on the way back.
BLString ToBox(const BLWString& text) {
    // FromBox is the inverse. Text going into a narrow box and coming back must use this pair, or
    // characters outside ASCII would not survive an unchanged OK.
    return BLString(std::string_view(os::WideToUtf8(text.View())));
}
BLWString FromBox(const BLString& text) {
    const std::u16string wide = os::Utf8ToWide(std::string_view(text.GetText()));
    return BLWString(wide.c_str());
}

void SetChecked(XCheckBox* box, bool on) {
    if (box) box->SetChecked(on);
}

// The number a box holds (atof), held to the range.
float BoxValue(const XEditBox* box, float low, float high) {
    // Text that does not start with a number counts as 0, as does a missing box, and is then held
    // to the range like any other value. With the range 0 to 1024, "5000" gives 1024 and "abc"
    // gives 0.
    const double value = box ? std::atof(box->GetText().GetText()) : 0.0;
    return float(std::clamp(value, double(low), double(high)));
}

// The bare name of a path: without folder and extension.
BLString BareName(const BLString& path) {
    std::string text = path.GetText();
    // The colon counts as a separator because paths may start with a prefix such as "mod:".
    // "mod:Emitters/fire.xml" first becomes "fire.xml" and then "fire"; only the last extension
    // goes, so "a.b.xml" gives "a.b".
    const size_t slash = text.find_last_of("/\\:");
    if (slash != std::string::npos) text.erase(0, slash + 1);
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos) text.erase(dot);
    return BLString(text.c_str());
}

} // namespace

// The comparison runs over the names of the table alone, so "none" and any other unlisted text
// give 0.
int EPrototypeObjectEditor::TerrainClassFromName(const BLString& name) {
    for (const TerrainClassEntry& entry : kTerrainClasses)
        if (name.Compare(entry.name) == 0) return entry.code;
    return 0;
}

// Code 13 has a name here but no table entry, so the drop list does not offer it. Codes without
// any name give "none".
BLString EPrototypeObjectEditor::TerrainClassName(int code) {
    for (const TerrainClassEntry& entry : kTerrainClasses)
        if (entry.code == code) return BLString(entry.name);
    return BLString(code == 13 ? "Animal" : "none");
}

// Loads the window hidden and does the set-up that does not depend on a prototype: radio buttons,
// fixed lists and terrain names. SetPrototype relies on the button arrays filled here.
EPrototypeObjectEditor::EPrototypeObjectEditor() {
    mHolder = new XDialogHolder();
    mHolder->Load(EEditor::GetDialogFolder() + kDialogFile, "Prototype", this,
                  XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton | XDialog::kHelpButton, -1, -1);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    // Must come after the dialog is loaded and before any control pointer is used below. A control
    // the dialog lacks leaves a null pointer, which is why the code below tests them.
    FindControls();
    // These boxes are out of sight, yet SetPrototype still fills them and OnClick still handles
    // them, so their settings keep in step with the prototype.
    for (XElement* hidden : std::initializer_list<XElement*>{mRecvShadow, mFakeShadow, mReflection,
                                                             mAlphaReflections, mAmbient, mPureAmbient})
        SetShown(hidden, false);
    SetActive(mLit, false);
    SetShown(mLit, false);
    for (XEditBox* box : {mSpecExp, mSpecMul, mThreshold, mModelFile, mHBModelFile, mFBModelFile})
        if (box) box->SetAcceptAll(true);
    // The names are read once, here. Terrain types must therefore be registered before this editor
    // is constructed, since the three lists are not filled again.
    const std::vector<BLString> terrainNames = GetTerrainTypes()->GetNames();
    for (XDropList* list : mTerrainProperty) {
        if (!list) continue;
        list->Clear();
        for (const BLString& name : terrainNames) list->AddItem(name, 0);
    }
    if (mMode)
        for (int i = 0; i < 3; ++i) mModeButtons[i] = mMode->AddButton(kModeNames[i]);
    // The button order is none, back, front and must match kCullValues, which translates a button
    // number into the stored culling value.
    if (mCullMode)
        for (int i = 0; i < 3; ++i)
            mCullButtons[i] = mCullMode->AddButton(i == 0 ? "none" : i == 1 ? "back" : "front");
    if (mPlacement)
        for (int i = 0; i < kPlacementModes; ++i)
            mPlacementButtons[i] = mPlacement->AddButton(kPlacementNames[i]);
    if (mSpecialShader) {
        mSpecialShader->Clear();
        for (const char* shader : {"", "fade2cam", "alphablend"}) mSpecialShader->AddItem(shader, 0);
    }
    // These two editors belong to this object. The physics, child, vehicle, house, fire, lights
    // and bridge editors are instead fetched from g_pEditor when their button is pressed.
    mCommandEditor = std::make_unique<ECommandEditor>();
    mTraitsEditor = std::make_unique<EPrototypeTraitsEditor>();
}

EPrototypeObjectEditor::~EPrototypeObjectEditor() {
    // Both dialogs are shared and may still hold this object as the listener of an open question.
    // Without these calls a later answer could reach a destroyed editor.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    if (g_pXMessageBox) g_pXMessageBox->ForgetListener(this);
    mBackup.reset();
    mHolder->Free();
    delete mHolder;
    mCommandEditor.reset();
    mTraitsEditor.reset();
}

// Looks each control up by its name in the dialog file. The names must match that file exactly,
// and a control of another type than expected comes out as null from the cast.
void EPrototypeObjectEditor::FindControls() {
    auto find = [&](const char* name) { return mHolder->FindControl(name); };
    auto box = [&](const char* name) { return dynamic_cast<XCheckBox*>(find(name)); };
    auto edit = [&](const char* name) { return dynamic_cast<XEditBox*>(find(name)); };
    auto group = [&](const char* name) { return dynamic_cast<XRadioGroup*>(find(name)); };
    auto drop = [&](const char* name) { return dynamic_cast<XDropList*>(find(name)); };
    mName = edit("Name");
    mPlacement = group("Placement");
    mOk = find("Ok");
    mCancel = find("Cancel");
    mPhysicsEditor = find("PhysicsEditor");
    mChildEditor = find("ChildEditor");
    mFireChildEditor = find("FireChildEditor");
    mLights = find("Lights");
    mCommandEditorButton = find("CommandEditor");
    mBridgeEditor = find("BridgeEditor");
    mTraitsEditorButton = find("TraitsEditor");
    mAnimations = dynamic_cast<XListBox*>(find("Animations"));
    mMode = group("Mode");
    mDefaultAnim = box("DefaultAnim");
    mAnimateAlways = box("AnimateAlways");
    mUniqueAnim = box("UniqueAnim");
    mShadow = box("Shadow");
    mRecvShadow = box("RecvShadow");
    mLit = box("Lit");
    mAmbient = box("Ambient");
    mPureAmbient = box("pureAmbient");
    mFakeShadow = box("FakeShadow");
    mReflection = box("Reflection");
    mAlphaReflections = box("AlphaReflections");
    mCollision = box("Collision");
    mEnablePhysics = box("EnablePhysics");
    mCullMode = group("cullmode");
    mSpeedDown = find("SP-");
    mSpeedUp = find("SP+");
    mSpeed = find("Speed");
    mModelFile = edit("ModelFile");
    mHBModelFile = edit("HBModelFile");
    mFBModelFile = edit("FBModelFile");
    mBrowse = find("Browse");
    mHBBrowse = find("HBBrowse");
    mFBBrowse = find("FBBrowse");
    mEditModel = find("EditModel");
    mEditHBModel = find("EditHBModel");
    mEditFBModel = find("EditFBModel");
    mTerrainProperty[0] = drop("TerrainPropertyNormal");
    mTerrainProperty[1] = drop("TerrainPropertyHalfBurned");
    mTerrainProperty[2] = drop("TerrainPropertyFullBurned");
    mTerrainClass = drop("TerrainClass");
    mSpecialShader = drop("dropSpecialShader");
    mSpecExp = edit("editboxSpecExp");
    mSpecMul = edit("editboxSpecMul");
    mResetGroup = find("buttonResetGroup");
    mResetClass = find("buttonResetClass");
    mCustomThreshold = box("checkCustomThreshold");
    mThreshold = edit("editboxCustomThreshold");
    for (int i = 0; i < kStateBoxes; ++i) {
        char name[16];
        // The dialog counts these boxes from 1 while the array counts from 0, so mStateBoxes[0] is
        // "Completed1".
        std::snprintf(name, sizeof name, "Completed%i", i + 1);
        mStateBoxes[i] = dynamic_cast<XStateBox*>(find(name));
    }
}

XElement* EPrototypeObjectEditor::Control(const char* name) const {
    return mHolder->FindControl(name);
}

void EPrototypeObjectEditor::ShowDialog() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(true);
    if (mPrototype && mOk) {
        // The log line gives the middle of the OK button: a button at x 100 with width 60 is
        // logged at 130.
        const XRect r = mOk->GetRect();
        EditorLog("object editor of %s, ok at %.0f %.0f", mPrototype->GetName().ToNarrow().GetText(),
                  double(r.x + r.width / 2), double(r.y + r.height / 2));
    }
}

void EPrototypeObjectEditor::HideDialog() {
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
}

bool EPrototypeObjectEditor::IsDialogShown() const {
    XDialog* dialog = mHolder->GetDialog();
    return dialog && dialog->IsVisible();
}

// Used when editing ends, by OK, Cancel, Escape or close. Unlike HideDialog it also forgets a
// chosen model, so that the next OK does not reload animations for it.
void EPrototypeObjectEditor::Hide() {
    HideDialog();
    mModelChanged = false;
}

// Cancel starts inactive in SetPrototype and is switched on here, once there is a change to take
// back.
void EPrototypeObjectEditor::CancelActive() {
    SetActive(mCancel, true);
}

// Null means there is no list or no selected row. The "none" row gives the text "none" and not
// null, so callers that need a real animation have to test for both.
const char* EPrototypeObjectEditor::SelectedAnimation() const {
    return mAnimations && mAnimations->GetSelected() >= 0
               ? mAnimations->GetItemText(mAnimations->GetSelected())
               : nullptr;
}

void EPrototypeObjectEditor::SelectMode(int mode) {
    if (mMode && mode >= 0 && mode < 3 && mModeButtons[mode]) mMode->Select(mModeButtons[mode]);
}

// Null is ignored and leaves the former prototype in place. The pointer is kept, not owned, so the
// prototype must outlive its editing here.
void EPrototypeObjectEditor::SetPrototype(EPrototype* prototype) {
    if (!prototype) return;
    EPrototype& p = *prototype;
    mPrototype = prototype;
    // The copy is taken before the controls are filled and before any handler can write into the
    // prototype, because Revert treats it as the state to return to.
    mBackup = std::make_unique<EPrototype>(p);

    SetActive(mCancel, false);
    if (XElement* label = Control("FileLabel")) label->SetText(ToBox(p.GetFilePath()));
    SetBoxText(mName, ToBox(p.mName));
    SetBoxText(mModelFile, ToBox(p.mModelName));
    SetBoxText(mHBModelFile, ToBox(p.mHalfBurnedModelName));
    SetBoxText(mFBModelFile, ToBox(p.mFullBurnedModelName));

    const int classCode = p.GetClassCode();
    // Persons and vehicles have no half-burned or full-burned models. ShowByClass at the end sets
    // the two file boxes again by class and has the last word on them; the browse and edit buttons
    // keep what is set here.
    const bool burnStates = classCode != EPrototype::kPerson && classCode != EPrototype::kVehicle;
    for (XElement* control : {static_cast<XElement*>(mHBModelFile), static_cast<XElement*>(mFBModelFile),
                              mHBBrowse, mFBBrowse, mEditHBModel, mEditFBModel})
        SetActive(control, burnStates);

    // "Use physics" can be picked only for a prototype with physics geometry that is neither a
    // house nor an open house.
    SetActive(mPlacementButtons[5], p.HasPhysicsGeometry() && classCode != EPrototype::kHouse &&
                                        classCode != EPrototype::kOpenHouse);
    if (mPlacement && p.mPlacement >= 0 && p.mPlacement < kPlacementModes)
        mPlacement->Select(mPlacementButtons[p.mPlacement]);

    for (int i = 0; i < kStateBoxes; ++i) {
        if (!mStateBoxes[i]) continue;
        // Each box uses two bits of mEditingNotes: bit 16 + i stands for state 1 and bit i for
        // state 2. For box 2, the value 0x40000 gives state 1 and 4 gives state 2. If both bits
        // are set, the high one wins.
        const int state = (p.mEditingNotes & (1 << (16 + i))) ? 1 : (p.mEditingNotes & (1 << i)) ? 2 : 0;
        mStateBoxes[i]->SetState(state);
    }

    SetShown(mBridgeEditor, p.GetFolderName().Compare(u"Bridges") == 0);

    // Clears what the previous prototype left in the animation controls. This has to happen before
    // FillAnimations, which switches them on again when the default animation is a real one.
    SetChecked(mDefaultAnim, false);
    SetChecked(mAnimateAlways, false);
    SetChecked(mUniqueAnim, false);
    for (XElement* control : {static_cast<XElement*>(mAnimateAlways), static_cast<XElement*>(mUniqueAnim),
                              static_cast<XElement*>(mMode), mSpeed, mSpeedDown, mSpeedUp})
        SetActive(control, false);
    if (mAnimations) mAnimations->Clear();

    // The shader, specular values and threshold are kept in members of their own, and Revert takes
    // them from there and not from the backup copy.
    mSavedShader = p.mSpecialShader;
    if (mSpecialShader) mSpecialShader->Select(mSpecialShader->FindItem(p.mSpecialShader));

    FillAnimations();
    mModelChanged = false;

    SetChecked(mShadow, p.mCastShadow);
    SetChecked(mRecvShadow, p.mReceiveShadow);
    // Receiving shadows cannot be chosen together with alpha reflections, nor ambient together
    // with pure ambient below. OnClick applies the same two rules when a box changes.
    SetActive(mRecvShadow, !p.mAlphaReflection);
    SetChecked(mFakeShadow, p.mFakeShadow);
    SetChecked(mReflection, p.mReflection);
    SetChecked(mAlphaReflections, p.mAlphaReflection);
    SetChecked(mLit, p.mLit);
    SetChecked(mAmbient, p.mAmbient);
    SetActive(mAmbient, !p.mPureAmbient);
    SetChecked(mPureAmbient, p.mPureAmbient);
    SetChecked(mCollision, p.mCollision);

    // Physics can be switched only for a prototype with geometry that is not static and is not a
    // person, house or open house. For the others the box shows unchecked whatever mEnabled holds.
    const bool physics = p.HasPhysicsGeometry() && !p.GetPhysics().mStatic &&
                         classCode != EPrototype::kPerson && classCode != EPrototype::kHouse &&
                         classCode != EPrototype::kOpenHouse;
    SetActive(mEnablePhysics, physics);
    SetChecked(mEnablePhysics, physics && p.GetPhysics().mEnabled);

    if (mCullMode) {
        // Looks for the button whose culling value the prototype has: value 2 finds button 0,
        // "none". A value without a button must clear the selection, or the button of the previous
        // prototype would still look chosen.
        int button = -1;
        for (int i = 0; i < 3; ++i)
            if (kCullValues[i] == p.mShadowCull) button = i;
        if (button >= 0)
            mCullMode->Select(mCullButtons[button]);
        else if (XRadioButton* selected = mCullMode->GetSelected())
            selected->SetChecked(false), mCullMode->UpdateSelection();
    }

    mSavedSpecExp = p.mSpecExp;
    mSavedSpecMul = p.mSpecMul;
    // The box shows four decimals only. The unrounded value is in mSavedSpecExp, so Revert gives
    // back the exact number.
    if (mSpecExp) mSpecExp->SetText(Format("%.4f", p.mSpecExp));
    if (mSpecMul) mSpecMul->SetText(Format("%.4f", p.mSpecMul));
    mSavedUseThreshold = p.mUseCustomThreshold;
    mSavedThreshold = p.mCustomThreshold;
    SetChecked(mCustomThreshold, p.mUseCustomThreshold);
    if (mThreshold) mThreshold->SetText(Format("%.4f", p.mCustomThreshold));
    SetActive(mThreshold, p.mUseCustomThreshold);

    ShowByClass();
}

// Lists "none" first and then the prototype's animations, and selects the default one. A default
// name that is not among the animations counts as "none".
void EPrototypeObjectEditor::FillAnimations() {
    EPrototype& p = *mPrototype;
    if (!mAnimations) return;
    mAnimations->AddItem("none", 0, false);
    int defaultId = -1;
    int index = 1;
    for (const auto& [name, info] : p.mAnimations) {
        bool marked = false;
        if (p.GetClassCode() == EPrototype::kPerson) {
            // A person's animation that differs from the scene's table is marked.
            const EAnimationInfo* entry = FindSceneAnimationEntry(name.GetText());
            // The tolerance is half of one step of the speed buttons. Against a table speed of
            // 1.0, a speed of 1.04 is not marked and 1.1 is.
            marked = !entry || entry->mMode != info->mMode || entry->mAnimateAlways != info->mAnimateAlways ||
                     entry->mForceUnique != info->mForceUnique ||
                     std::fabs(entry->mSpeed - info->mSpeed) > 0.05f;
        }
        const int id = mAnimations->AddItem(name, index++, marked);
        if (name.Compare(p.mDefaultAnimation.GetText()) == 0) defaultId = id;
    }
    if (defaultId >= 0) {
        mAnimations->Select(defaultId, 0);
        ShowAnimation(mAnimations->GetItemText(defaultId));
        SetChecked(mDefaultAnim, true);
    } else {
        // ShowAnimation is not needed in this case, because SetPrototype has already switched the
        // animation controls off.
        mAnimations->Select(mAnimations->FindItem("none"), 0);
        SetChecked(mDefaultAnim, true);
        SelectMode(0);
    }
}

// The animation controls for one animation of the prototype (or "none").
void EPrototypeObjectEditor::ShowAnimation(const char* name) {
    // A null name is treated like "none": the controls go inactive and keep the values last shown.
    const bool none = !name || BLString(name).Compare("none") == 0;
    for (XElement* control : {static_cast<XElement*>(mMode), mSpeed, mSpeedDown, mSpeedUp,
                              static_cast<XElement*>(mAnimateAlways), static_cast<XElement*>(mUniqueAnim)})
        SetActive(control, !none);
    if (none) return;
    SelectMode(mPrototype->GetAnimationMode(name));
    if (mSpeed) mSpeed->SetText(Format("%.1f", mPrototype->GetAnimationSpeed(name)));
    SetChecked(mAnimateAlways, mPrototype->GetAnimateAlways(name));
    SetChecked(mUniqueAnim, mPrototype->GetForceUnique(name));
}

// Sets the model file boxes and the terrain controls for the prototype's class. Objects have a
// terrain type per burn state, vehicles have one terrain class, and the remaining classes have
// neither.
void EPrototypeObjectEditor::ShowByClass() {
    const int classCode = mPrototype->GetClassCode();
    XElement* fileControls[4] = {Control("LabelHBModelFile"), Control("LabelFBModelFile"), mHBModelFile,
                                 mFBModelFile};
    auto terrainProperties = [&](bool shown) {
        SetShown(Control("TerrainPropertyLabel"), shown);
        for (XDropList* list : mTerrainProperty) SetShown(list, shown);
    };
    auto terrainClass = [&](bool shown) {
        SetShown(Control("TerrainClassLabel"), shown);
        SetShown(mTerrainClass, shown);
    };
    switch (classCode) {
        case EPrototype::kObject:
            for (XElement* control : fileControls) SetActive(control, true);
            terrainClass(false);
            terrainProperties(true);
            // State 0 is normal, 1 half burned and 2 full burned, the same order in which
            // FindControls fills mTerrainProperty. A type name missing from the list shows the
            // first row.
            for (int state = 0; state < 3; ++state) {
                XDropList* list = mTerrainProperty[state];
                if (!list) continue;
                const int item = list->FindItem(mPrototype->GetTerrainPropertyName(state));
                if (item >= 0)
                    list->Select(item);
                else
                    list->SelectAt(0);
            }
            break;
        case EPrototype::kHouse:
        case EPrototype::kOpenHouse:
            for (XElement* control : fileControls) SetActive(control, true);
            terrainClass(false);
            terrainProperties(false);
            break;
        case EPrototype::kVehicle:
            for (XElement* control : fileControls) SetActive(control, false);
            SetShown(Control("TerrainClassLabel"), true);
            if (mTerrainClass) {
                // The list is filled anew for each vehicle, so it is cleared first or the classes
                // would appear twice. Code 5 selects "Boat"; a code whose name is not in the table
                // shows the first row.
                mTerrainClass->Clear();
                for (const TerrainClassEntry& entry : kTerrainClasses) mTerrainClass->AddItem(entry.name, 0);
                const int item = mTerrainClass->FindItem(TerrainClassName(mPrototype->mTerrainClass));
                if (item >= 0)
                    mTerrainClass->Select(item);
                else
                    mTerrainClass->SelectAt(0);
                mTerrainClass->SetVisible(true);
            }
            terrainProperties(false);
            break;
        default:
            for (XElement* control : fileControls) SetActive(control, false);
            terrainClass(false);
            terrainProperties(false);
            break;
    }
}

// Copies the kept values back field by field into the live prototype, in memory only; the Cancel
// button saves afterwards, Escape and close do not. A new setting that a handler writes directly
// into the prototype needs a line here to be undone. Without a prototype or backup nothing
// happens.
void EPrototypeObjectEditor::Revert() {
    if (!mPrototype || !mBackup) return;
    EPrototype& p = *mPrototype;
    const EPrototype& b = *mBackup;
    p.mCollision = b.mCollision;
    p.mLit = b.mLit;
    p.mCastShadow = b.mCastShadow;
    p.mReceiveShadow = b.mReceiveShadow;
    p.mShadowCull = b.mShadowCull;
    p.mAmbient = b.mAmbient;
    p.mFakeShadow = b.mFakeShadow;
    p.mReflection = b.mReflection;
    p.GetPhysics().mEnabled = b.GetPhysics().mEnabled;
    p.SetSpecExp(mSavedSpecExp);
    p.SetSpecMul(mSavedSpecMul);
    p.mSpecialShader = mSavedShader;
    p.SetUseCustomThreshold(mSavedUseThreshold);
    p.SetCustomThreshold(mSavedThreshold);
    for (const auto& [name, info] : p.mAnimations) {
        // The prototype may have gained animations since the backup, for instance through a new
        // model. Those have no old values and get mode 0, "Single", and speed 1.0.
        const bool kept = b.FindAnimation(name.GetText()) != nullptr;
        info->mMode = kept ? b.GetAnimationMode(name.GetText()) : 0;
        info->mSpeed = kept ? b.GetAnimationSpeed(name.GetText()) : 1.0f;
    }
    p.mDefaultAnimation = b.mDefaultAnimation;
}

void EPrototypeObjectEditor::OpenPhysicsEditor() {
    if (!mPrototype || !g_pEditor) return;
    if (EPhysicsEditor* physics = g_pEditor->GetPhysicsEditor()) {
        physics->Open(mPrototype, nullptr);
        physics->Show(true);
    }
}

// Opens the file requester at the path typed in the matching box, or at the default folder when
// the box is empty. The pressed button goes along as the context, from which OnFileChosen knows
// which box to fill.
void EPrototypeObjectEditor::Browse(XElement* sender) {
    if (!g_pXFileRequester || !mPrototype) return;
    // A particle prototype names an emitter and not a model. Its box holds the bare name, so
    // "fire" opens at "mod:Emitters/fire.xml", and OnFileChosen cuts the answer back to "fire".
    if (sender == mBrowse && mPrototype->mIsParticle) {
        const BLString typed = mModelFile ? mModelFile->GetText() : BLString();
        g_pXFileRequester->SetPath(typed.GetLength() > 0
                                       ? BLWString(u"mod:Emitters/") + FromBox(typed) + BLWString(u".xml")
                                       : BLWString(u"mod:Emitters/"));
        g_pXFileRequester->Show(this, "Select particle effect", u".xml", u"*.xml",
                                XFileRequester::kOpen | XFileRequester::kRestrictB, sender);
        return;
    }
    // The burned-model buttons have no meaning for a particle and do nothing.
    if (sender != mBrowse && mPrototype->mIsParticle) return;
    XEditBox* box = sender == mBrowse ? mModelFile : sender == mHBBrowse ? mHBModelFile : mFBModelFile;
    const BLString typed = box ? box->GetText() : BLString();
    g_pXFileRequester->SetPath(typed.GetLength() > 0 ? FromBox(typed) : BLWString(u"mod:Models/"));
    g_pXFileRequester->Show(this, "Select model", u".MODEL", u"*.MODEL",
                            XFileRequester::kOpen | XFileRequester::kRestrictA, sender);
}

// Only fills the box; the prototype gets the file name in OkSequence.
void EPrototypeObjectEditor::OnFileChosen() {
    if (!g_pXFileRequester || !mPrototype) return;
    const void* asking = g_pXFileRequester->mContext;
    const BLString chosen = ToBox(g_pXFileRequester->GetFileName());
    if (asking == mBrowse) {
        SetBoxText(mModelFile, mPrototype->mIsParticle ? BareName(chosen) : chosen);
        // Only the main model sets this flag. It makes OkSequence reload the animations and
        // restart the placed objects.
        mModelChanged = true;
    } else if (asking == mHBBrowse) {
        SetBoxText(mHBModelFile, chosen);
    } else if (asking == mFBBrowse) {
        SetBoxText(mFBModelFile, chosen);
    }
}

// Reloads the prototype's animations while objects using it stand in the scene. Each object is
// first put on "none", so that none is playing an animation during the reload, and is then set
// playing again.
void EPrototypeObjectEditor::UpdatePlacedObjects() {
    EScene* scene = GetScene();
    std::map<int32_t, std::pair<EGenericObject*, BLString>> playing;
    if (scene)
        scene->mGameObjects.Walk([&](auto* node) {
            auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
            if (!object || object->mPrototype != mPrototype) return true;
            // The name is kept and not the animation pointer, because the restart below looks the
            // animation up in the reloaded set.
            const BLString name =
                object->mCurrentAnimation ? object->mCurrentAnimation->mName : BLString("none");
            playing[node->GetKey()] = {object, name};
            object->PlayAnimation("none", true, false, false);
            return true;
        });
    mPrototype->LoadAnimations(nullptr, true);
    // An object whose animation does not exist in the new model stays on "none", as do those that
    // were not playing before.
    for (auto& [id, entry] : playing)
        if (entry.second.Compare("none") != 0 && mPrototype->FindAnimation(entry.second.GetText()))
            entry.first->PlayAnimation(entry.second, true, false, false);
}

// Reads the controls that are not applied at once, then saves and closes. The model names must be
// stored before UpdatePlacedObjects runs, and Hide must follow it because Hide clears
// mModelChanged. A failed save is only logged and the window closes all the same.
void EPrototypeObjectEditor::OkSequence() {
    if (!mPrototype) return;
    EPrototype& p = *mPrototype;
    for (int i = 0; i < kPlacementModes; ++i)
        if (mPlacementButtons[i] && mPlacementButtons[i]->IsChecked()) {
            p.mPlacement = i;
            break;
        }
    // Built up from zero with the same bits SetPrototype reads: box 0 gives 65536 in state 1 and 1
    // in state 2. A box in state 0 adds nothing.
    p.mEditingNotes = 0;
    for (int i = 0; i < kStateBoxes; ++i) {
        const int state = mStateBoxes[i] ? mStateBoxes[i]->GetState() : 0;
        if (state == 1) p.mEditingNotes |= 1 << (16 + i);
        if (state == 2) p.mEditingNotes |= 1 << i;
    }
    if (mModelFile) p.mModelName = FromBox(mModelFile->GetText());
    if (mHBModelFile) p.mHalfBurnedModelName = FromBox(mHBModelFile->GetText());
    if (mFBModelFile) p.mFullBurnedModelName = FromBox(mFBModelFile->GetText());
    if (p.GetClassCode() == EPrototype::kObject) {
        for (int state = 0; state < 3; ++state) {
            XDropList* list = mTerrainProperty[state];
            // An empty registry leaves the types as they are.
            if (list && list->GetSelected() >= 0)
                p.SetTerrainType(state, list->GetItemText(list->GetSelected()));
        }
    } else if (p.GetClassCode() == EPrototype::kVehicle && mTerrainClass &&
               mTerrainClass->GetSelected() >= 0) {
        p.mTerrainClass = TerrainClassFromName(mTerrainClass->GetItemText(mTerrainClass->GetSelected()));
    }
    // Taken before the name box is read, since the comparison at the end decides whether the
    // browser hears of a new name.
    const BLWString oldName = p.mName;
    if (mName) p.mName = FromBox(mName->GetText());
    if (mModelChanged) UpdatePlacedObjects();
    if (!p.Save()) ConPrintAndLog("?ProtoObjEditor: Could not save Prototype in Ok.");
    Hide();
    // The browser is found by its window title, so this class needs no pointer to it. It is told
    // only after the new name is in the prototype, because it sorts its gallery by what it finds
    // there.
    if (oldName.Compare(p.mName.GetText()) != 0 && g_pXDesktop)
        if (XElement* browser = g_pXDesktop->FindChildByText(kBrowserTitle))
            if (XListener* listener = browser->GetListener()) {
                XEvent renamed = XEvent::Ints(kRenamedEvent, nullptr, 0, 0);
                renamed.mData = mPrototype;
                listener->OnEvent(&renamed);
            }
}

// Gives the specular exponent and multiplier of the shown prototype to the prototypes in its
// folder and saves each file at once. There is no backup of the other members, so Cancel does not
// take their change back. A failed save is logged and the loop goes on.
void EPrototypeObjectEditor::ResetGroupSpecular() {
    EPrototypeManager* manager = GetPrototypeManager();
    if (!manager || !mPrototype) return;
    const int category = mPrototype->GetClassCode();
    const BLWString folder = mPrototype->GetFolderName();
    const float exponent = mPrototype->mSpecExp, multiplier = mPrototype->mSpecMul;
    const int count = manager->GetPrototypeCount(category, folder);
    for (int i = 0; i < count; ++i) {
        EPrototype* member = manager->GetPrototypeByIndex(category, folder, i);
        if (!member) continue;
        member->SetSpecExp(exponent);
        member->SetSpecMul(multiplier);
        if (!member->Save())
            ConPrintAndLog("?ProtoObjEditor: Could not save Prototype %S.", member->GetFilePath().GetText());
    }
}

// Handles the controls whose change carries a value and then hands the sender to OnClick, which
// covers check boxes and radio groups. OnEvent has already made sure that a prototype and a sender
// exist.
bool EPrototypeObjectEditor::OnValueChanged(const XEvent& event) {
    XElement* sender = event.mSender;
    EPrototype& p = *mPrototype;
    if (sender == mSpecialShader) {
        int position = -1;
        // The list reports the selected item's id, while the rule about the empty item goes by
        // position, so the id is first turned into a position.
        for (int i = 0; i < mSpecialShader->GetCount(); ++i)
            if (mSpecialShader->IdAt(i) == mSpecialShader->GetSelected()) position = i;
        // The empty first item leaves the shader as it is.
        if (position > 0)
            if (const char* text = mSpecialShader->GetItemTextAt(position)) p.mSpecialShader = text;
        CancelActive();
        return true;
    }
    if (sender == mAnimations) {
        // Unchecked first and checked again only if the chosen row is the default animation, so
        // the box follows the selection.
        SetChecked(mDefaultAnim, false);
        const char* text = mAnimations->GetItemText(event.mA.i);
        ShowAnimation(text);
        if (text && BLString(text).Compare(p.mDefaultAnimation.GetText()) == 0)
            SetChecked(mDefaultAnim, true);
    } else if (sender == mTerrainClass || sender == mTerrainProperty[0] || sender == mTerrainProperty[1] ||
               sender == mTerrainProperty[2] || sender == mName) {
        CancelActive();
    } else if (sender == mSpecExp) {
        // The prototype gets the value held to the range, while the text in the box stays as
        // typed. Cancel is switched on here because OnClick does not do so for this box.
        p.SetSpecExp(BoxValue(mSpecExp, 0.0f, 1024.0f));
        CancelActive();
    } else if (sender == mSpecMul) {
        p.SetSpecMul(BoxValue(mSpecMul, 0.0f, 10.0f));
        CancelActive();
    } else if (sender == mThreshold) {
        p.SetCustomThreshold(BoxValue(mThreshold, 0.0f, 1.0f));
        CancelActive();
    }
    OnClick(sender);
    return true;
}

// Applies a press to the prototype. A branch that falls through to the end counts as a change and
// switches Cancel on; a branch that returns early either opened something, ended the editing or
// had nothing to do.
bool EPrototypeObjectEditor::OnClick(XElement* sender) {
    if (!sender || !mPrototype) return false;
    EPrototype& p = *mPrototype;
    const char* animation = SelectedAnimation();
    if (sender == mCustomThreshold) {
        p.SetUseCustomThreshold(mCustomThreshold->IsChecked());
        SetActive(mThreshold, mCustomThreshold->IsChecked());
    } else if (sender == mSpeedDown || sender == mSpeedUp) {
        if (!animation || BLString(animation).Compare("none") == 0) return true;
        float speed = p.GetAnimationSpeed(animation);
        // Speed moves in steps of 0.1. The lower limit lies between two steps to allow for float
        // rounding: 0.2 is above 0.15 and becomes 0.1, and from there the button has no further
        // effect.
        if (sender == mSpeedUp && speed < 2.0f) speed += 0.1f;
        if (sender == mSpeedDown && speed > 0.15f) speed -= 0.1f;
        p.SetAnimationSpeed(animation, speed);
        if (mSpeed) mSpeed->SetText(Format("%.1f", speed));
    } else if (sender == mDefaultAnim) {
        if (!animation) return true;
        p.mDefaultAnimation = animation;
    } else if (sender == mAnimateAlways || sender == mUniqueAnim) {
        if (!animation) return true;
        auto* box = static_cast<XCheckBox*>(sender);
        if (sender == mAnimateAlways)
            p.SetAnimateAlways(animation, box->IsChecked());
        else
            p.SetForceUnique(animation, box->IsChecked());
    } else if (sender == mMode) {
        if (!animation) return true;
        // The number of the chosen button is the mode itself, in the order of kModeNames.
        for (int i = 0; i < 3; ++i)
            if (mModeButtons[i] && mMode->GetSelected() == mModeButtons[i]) p.SetAnimationMode(animation, i);
    } else if (sender == mPlacement) {
    } else if (std::find(std::begin(mStateBoxes), std::end(mStateBoxes), sender) != std::end(mStateBoxes)) {
    } else if (sender == mBrowse || sender == mHBBrowse || sender == mFBBrowse) {
        Browse(sender);
        return true;
    } else if (sender == mEditModel || sender == mEditHBModel || sender == mEditFBModel) {
        return true;
    } else if (sender == mOk) {
        OkSequence();
        return true;
    } else if (sender == mCancel) {
        // The restored values are also saved, so that the file matches them again.
        Revert();
        if (!p.Save()) ConPrintAndLog("?ProtoObjEditor: Could not save Prototype in Cancel.");
        Hide();
        return true;
    } else if (sender == mPhysicsEditor) {
        OpenPhysicsEditor();
        return true;
    } else if (sender == mChildEditor) {
        if (!g_pEditor) return true;
        // The class decides which editor handles the children: vehicles and open houses have their
        // own, and the rest use the general child editor.
        const int classCode = p.GetClassCode();
        if (classCode == EPrototype::kVehicle) {
            if (EVehicleEditor* vehicles = g_pEditor->GetVehicleEditor()) {
                vehicles->SetPrototype(mPrototype);
                vehicles->Show(true);
            }
        } else if (classCode == EPrototype::kOpenHouse) {
            if (EHouseEditor* houses = g_pEditor->GetHouseEditor()) {
                houses->SetPrototype(mPrototype);
                houses->Show(true);
            }
        } else if (EChildEditor* children = g_pEditor->GetChildEditor()) {
            children->SetPrototype(mPrototype);
            children->Show(true);
        }
        return true;
    } else if (sender == mFireChildEditor) {
        if (EFireChildEditor* fire = g_pEditor ? g_pEditor->GetFireChildEditor() : nullptr) {
            fire->SetPrototype(mPrototype);
            fire->Show(true);
        }
        return true;
    } else if (sender == mLights) {
        if (ELightsEditor* lights = g_pEditor ? g_pEditor->GetLightsEditor() : nullptr) {
            lights->Open(mPrototype);
            lights->Show(true);
        }
        return true;
    } else if (sender == mBridgeEditor) {
        if (EBridgeEditor* bridges = g_pEditor ? g_pEditor->GetBridgeEditor() : nullptr) {
            bridges->Open(mPrototype);
            bridges->Show(true);
        }
        return true;
    } else if (sender == mCommandEditorButton) {
        mCommandEditor->Open(mPrototype);
        return true;
    } else if (sender == mTraitsEditorButton) {
        mTraitsEditor->Open(mPrototype);
        return true;
    } else if (sender == mShadow) {
        p.mCastShadow = mShadow->IsChecked();
    } else if (sender == mRecvShadow) {
        p.mReceiveShadow = mRecvShadow->IsChecked();
    } else if (sender == mFakeShadow) {
        p.mFakeShadow = mFakeShadow->IsChecked();
    } else if (sender == mReflection) {
        p.mReflection = mReflection->IsChecked();
    } else if (sender == mLit) {
        p.mLit = mLit->IsChecked();
    } else if (sender == mAmbient) {
        p.mAmbient = mAmbient->IsChecked();
    } else if (sender == mCollision) {
        p.mCollision = mCollision->IsChecked();
    } else if (sender == mAlphaReflections) {
        p.mAlphaReflection = mAlphaReflections->IsChecked();
        SetActive(mRecvShadow, !p.mAlphaReflection);
    } else if (sender == mPureAmbient) {
        p.mPureAmbient = mPureAmbient->IsChecked();
        SetActive(mAmbient, !p.mPureAmbient);
    } else if (sender == mEnablePhysics) {
        p.GetPhysics().mEnabled = mEnablePhysics->IsChecked();
    } else if (sender == mCullMode) {
        // Stores the culling value and not the button number: "front" is button 2 and stores 1.
        for (int i = 0; i < 3; ++i)
            if (mCullButtons[i] && mCullMode->GetSelected() == mCullButtons[i])
                p.mShadowCull = kCullValues[i];
    } else if (sender == mResetGroup || sender == mResetClass) {
        // Nothing changes until the answer arrives in OnEvent. The pressed button is passed as the
        // context, so the two reset questions can be told apart there.
        if (g_pXMessageBox)
            g_pXMessageBox->Show(this, kGroupQuestion, "warning", XMessageBox::kYesNo, sender);
        return true;
    } else {
        // Senders not known here, such as the animation list and the number boxes passed on by
        // OnValueChanged, end here without switching Cancel on.
        return true;
    }
    CancelActive();
    return true;
}

bool EPrototypeObjectEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    switch (event->mType) {
        case XN_KEYUP:
            switch (event->mA.i) {
                case kKeyEscape:
                    // Escape takes the changes back in memory without saving, as closing the
                    // window does.
                    Revert();
                    Hide();
                    return true;
                case kKeyEnter:
                case kKeyPadEnter: OkSequence(); return false;
                case kKeyP: OpenPhysicsEditor(); return false;
                default: return false;
            }
        case XN_CLOSE:
            Revert();
            Hide();
            return true;
        case XN_CHANGED:
            if (!mPrototype || !event->mSender) return false;
            return OnValueChanged(*event);
        case XN_ACTIVATED:
        case XN_HELD:
            // A held button repeats only for the two speed buttons. For the others a hold is
            // dropped, so that a long press on OK or a browse button acts once.
            if (event->mType == XN_HELD && event->mSender != mSpeedDown && event->mSender != mSpeedUp)
                return false;
            return OnClick(event->mSender);
        case XN_FILE_CHOSEN: OnFileChosen(); return true;
        case XN_BOX_FIRST:
            if (!g_pXMessageBox) return false;
            // The message box is shared, so its context tells which question was answered. The
            // group is overwritten only when the question came from the group button.
            if (g_pXMessageBox->mContext == mResetGroup) {
                ResetGroupSpecular();
            } else if (g_pXMessageBox->mContext == mResetClass) {
                g_pXMessageBox->Show(this, "not yet implemented", "warning", XMessageBox::kOk, nullptr);
            }
            return true;
        default: return false;
    }
}
