// The particle editor's body (the class is declared with the toolkit, which knows no
// particles; see editor/xgui/XParticleEditor.h).
#include "editor/xgui/XParticleEditor.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "editor/framework/editor.h"
#include "editor/particles/XCurveEditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XRadioGroup.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

using Settings = ParticleLayerSettings;

VisContextCamera_cl* MainCamera() {
    return Vision::GetMainCamera();
}
// Where Open and "Repos" get the camera from. SetCameraSource puts the main camera back for a null
// source, so the pointer can be called without a test.
VisContextCamera_cl* (*g_cameraSource)() = &MainCamera;

// Marks a limit that does not exist. NaN equals nothing, itself included, so it must be asked for
// with isnan and not with ==.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Writes the effect file, making its folders first: a new modification has no "Emitters"
// folder until its first effect. A file that cannot be written is said, not passed over.
bool SaveEffectFile(ParticleEffectTemplate& effect, const BLWString& fileName) {
    // The text up to the colon is a prefix and no folder. For "mod:Emitters/Fire/a.xml" the loop
    // makes "mod:Emitters" and then "mod:Emitters/Fire", parents first; a slash directly behind
    // the colon is passed over, as no name stands before it.
    const int colon = fileName.Find(u':');
    for (int i = colon + 1; i < fileName.GetLength(); ++i)
        if ((fileName[i] == u'/' || fileName[i] == u'\\') && i > colon + 1)
            BLFileSystem::CreateDirectory(fileName.Left(i));
    if (effect.Save(fileName.ToNarrow())) return true;
    if (g_pXMessageBox) {
        BLString text;
        text.Format("The effect could not be saved as %s", fileName.ToNarrow().GetText());
        g_pXMessageBox->Show(nullptr, text, "Error", XMessageBox::kOk, nullptr);
    }
    return false;
}

// ---- the numeric boxes ----------------------------------------------------------------

enum class Kind { Float, Int, Colour, Luminance };

// One numeric box with its step buttons, limits and place in the settings. ShowLayer, OnClick and
// OnChange all walk the table of these. Of f, i and b one is set, and it must fit kind, because
// the code calls the accessor by kind without a test: f for Float, i for Int, b for Colour and
// Luminance. The limits take effect in ShowLayer, after a typed or stepped value has been stored.
struct NumField {
    const char* box;
    const char* minus; // null: typed only
    const char* plus;
    Kind kind;
    float step;
    bool scaled; // the step is multiplied by the step factor
    float low, high;
    const char* format;
    // True when a change needs the preview made anew; otherwise Apply sets up the running layer's
    // material again.
    bool rebuild;
    float* (*f)(Settings&);
    int* (*i)(Settings&);
    uint8_t* (*b)(Settings&);
};

// The expression is pasted into a lambda whose parameter is s, so the rows have to write their
// members as s.mName. The lambda captures nothing, which lets it turn into the plain function
// pointer of the row.
#define FF(box, minus, plus, step, low, high, format, expr)                                                  \
    NumField {                                                                                               \
        box, minus, plus, Kind::Float, step, true, low, high, format, false,                                 \
            [](Settings& s) { return &(expr); }, nullptr, nullptr                                            \
    }
// The step is not scaled here: the click factor 0.2 would turn a step of 1 into 0.2, and the cut
// to an integer into 0.
#define FI(box, minus, plus, step, low, high, rebuild, expr)                                                 \
    NumField {                                                                                               \
        box, minus, plus, Kind::Int, step, false, low, high, "%d", rebuild, nullptr,                         \
            [](Settings& s) { return &(expr); }, nullptr                                                     \
    }
// With the click factor a step of 5 becomes 1. No limits are given, as the byte wraps round in
// OnClick.
#define FC(box, minus, plus, expr)                                                                           \
    NumField {                                                                                               \
        box, minus, plus, Kind::Colour, 5.0f, true, kNone, kNone, "%i", false, nullptr, nullptr,             \
            [](Settings& s) { return &(expr); }                                                              \
    }
#define FL(box, expr)                                                                                        \
    NumField {                                                                                               \
        box, nullptr, nullptr, Kind::Luminance, 0.0f, false, 0.0f, 255.0f, "%d", true, nullptr, nullptr,     \
            [](Settings& s) { return &(expr); }                                                              \
    }

// The row number counts: row n owns the entries 3n to 3n + 2 of mFieldControls, which Build fills
// in this order. "BR" uses 0 to 2, "MP" 3 to 5. "MP" is written out because it is an integer whose
// step is scaled: 50 times 0.2 is 10 for a click.
const NumField kFields[] = {
    FF("BR", "BR-", "BR+", 20.0f, 0.0f, kNone, "%.1f", s.mBirthRate),
    NumField{"MP", "MP-", "MP+", Kind::Int, 50.0f, true, 1.0f, kNone, "%i", true, nullptr,
             [](Settings& s) { return &s.mMaxParticles; }, nullptr},
    FF("RX", "RX-", "RX+", 1.0f, 0.0f, kNone, "%.1f", s.mRadius.x),
    FF("RY", "RY-", "RY+", 1.0f, 0.0f, kNone, "%.1f", s.mRadius.y),
    FF("RZ", "RZ-", "RZ+", 1.0f, 0.0f, kNone, "%.1f", s.mRadius.z),
    FF("LT", "LT-", "LT+", 0.5f, 0.1f, kNone, "%.1f", s.mLifetime),
    FF("LV", "LV-", "LV+", 0.5f, 0.0f, kNone, "%.1f", s.mLifetimeVariation),
    FF("SizeStart", "SizeStart-", "SizeStart+", 1.0f, 0.0f, kNone, "%.1f", s.mSizeStart),
    FF("SizeStartVar", "SizeStartVar-", "SizeStartVar+", 1.0f, 0.0f, kNone, "%.1f", s.mSizeStartVariation),
    FF("SizeEnd", "SizeEnd-", "SizeEnd+", 1.0f, 0.0f, kNone, "%.1f", s.mSizeEnd),
    FF("SizeEndVar", "SizeEndVar-", "SizeEndVar+", 1.0f, 0.0f, kNone, "%.1f", s.mSizeEndVariation),
    FF("SizeVar", "SizeVar-", "SizeVar+", 1.0f, 0.0f, kNone, "%.1f", s.mSizeVariation),
    FF("SpeedStart", "SS-", "SS+", 1.0f, kNone, kNone, "%.1f", s.mSpeedStart),
    FF("SpeedEnd", "SE-", "SE+", 1.0f, kNone, kNone, "%.1f", s.mSpeedEnd),
    FF("SpeedVar", "SV-", "SV+", 0.5f, 0.0f, kNone, "%.1f", s.mSpeedVariation),
    FF("DirX", "DirX-", "DirX+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirection.x),
    FF("DirY", "DirY-", "DirY+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirection.y),
    FF("DirZ", "DirZ-", "DirZ+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirection.z),
    FF("DirVarX", "DVX-", "DVX+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirectionVariation.x),
    FF("DirVarY", "DVY-", "DVY+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirectionVariation.y),
    FF("DirVarZ", "DVZ-", "DVZ+", 0.05f, -1.0f, 1.0f, "%.2f", s.mDirectionVariation.z),
    FF("RotSt", "RotSt-", "RotSt+", 0.1f, kNone, kNone, "%.2f", s.mRotationStartSpeed),
    FF("RotStVar", "RotStVar-", "RotStVar+", 0.1f, 0.0f, kNone, "%.2f", s.mRotationStartVariation),
    FF("RotEnd", "RotEnd-", "RotEnd+", 0.1f, kNone, kNone, "%.2f", s.mRotationEndSpeed),
    FF("RotEndVar", "RotEndVar-", "RotEndVar+", 0.1f, 0.0f, kNone, "%.2f", s.mRotationEndVariation),
    FF("DSX", "DSX-", "DSX+", 1.0f, kNone, kNone, "%.1f", s.mDistortionStart.x),
    FF("DSY", "DSY-", "DSY+", 1.0f, kNone, kNone, "%.1f", s.mDistortionStart.y),
    FF("DSZ", "DSZ-", "DSZ+", 1.0f, kNone, kNone, "%.1f", s.mDistortionStart.z),
    FF("DEX", "DEX-", "DEX+", 1.0f, kNone, kNone, "%.1f", s.mDistortionEnd.x),
    FF("DEY", "DEY-", "DEY+", 1.0f, kNone, kNone, "%.1f", s.mDistortionEnd.y),
    FF("DEZ", "DEZ-", "DEZ+", 1.0f, kNone, kNone, "%.1f", s.mDistortionEnd.z),
    FF("GX", "GX-", "GX+", 1.0f, kNone, kNone, "%.2f", s.mGravity.x),
    FF("GY", "GY-", "GY+", 1.0f, kNone, kNone, "%.2f", s.mGravity.y),
    FF("GZ", "GZ-", "GZ+", 1.0f, kNone, kNone, "%.2f", s.mGravity.z),
    FC("CSR", "CSR-", "CSR+", s.mStartColor[0]),
    FC("CSG", "CSG-", "CSG+", s.mStartColor[1]),
    FC("CSB", "CSB-", "CSB+", s.mStartColor[2]),
    FC("CSA", "CSA-", "CSA+", s.mStartColor[3]),
    FC("CER", "CER-", "CER+", s.mEndColor[0]),
    FC("CEG", "CEG-", "CEG+", s.mEndColor[1]),
    FC("CEB", "CEB-", "CEB+", s.mEndColor[2]),
    FC("CEA", "CEA-", "CEA+", s.mEndColor[3]),
    FF("Delay", "DL-", "DL+", 0.2f, 0.0f, kNone, "%.2f", s.mStartDelay),
    FF("rede", "rede-", "rede+", 0.1f, 0.0f, kNone, "%.2f", s.mRestartDelay),
    FF("redev", "redev-", "redev+", 0.1f, 0.0f, kNone, "%.2f", s.mRestartDelayVariation),
    FF("offx", "offx-", "offx+", 1.0f, kNone, kNone, "%.1f", s.mCenterOffset.x),
    FF("offy", "offy-", "offy+", 1.0f, kNone, kNone, "%.1f", s.mCenterOffset.y),
    FF("offz", "offz-", "offz+", 1.0f, kNone, kNone, "%.1f", s.mCenterOffset.z),
    FF("invisdelay", nullptr, nullptr, 0.0f, kNone, kNone, "%.1f", s.mKeptAliveTime),
    FI("TexUV_U", "TexUV_U_Minus", "TexUV_U_Plus", 1.0f, 1.0f, 16.0f, true, s.mColumns),
    FI("TexUV_V", "TexUV_V_Minus", "TexUV_V_Plus", 1.0f, 1.0f, 16.0f, true, s.mRows),
    FI("TexUsedFrames", "TexUsedFrames_Minus", "TexUsedFrames_Plus", 1.0f, 1.0f, 256.0f, true, s.mFrameCount),
    NumField{"TexAnimTime", "TexAnimTime_Minus", "TexAnimTime_Plus", Kind::Float, 1.0f, false, 0.0f, kNone,
             "%.1f", false, [](Settings& s) { return &s.mFramesPerSecond; }, nullptr, nullptr},
    NumField{"TexAnimTimeVari", "TexAnimTimeVari_Minus", "TexAnimTimeVari_Plus", Kind::Float, 1.0f, false,
             0.0f, kNone, "%.1f", false, [](Settings& s) { return &s.mFramesPerSecondVariation; }, nullptr,
             nullptr},
    // The luminance colour is kept blue, green, red.
    FL("LuminanceRed", s.mLuminanceColor[2]),
    FL("LuminanceGreen", s.mLuminanceColor[1]),
    FL("LuminanceBlue", s.mLuminanceColor[0]),
};

#undef FF
#undef FI
#undef FC
#undef FL

// The boxes that accept every character, so that "-" and "." can be typed.
const char* const kAcceptAll[] = {"DirX",        "DirY",
                                  "DirZ",        "DirVarX",
                                  "DirVarY",     "DirVarZ",
                                  "SpeedStart",  "SpeedEnd",
                                  "RotSt",       "RotEnd",
                                  "DEX",         "DEY",
                                  "DEZ",         "DSX",
                                  "DSY",         "DSZ",
                                  "LT",          "LV",
                                  "BR",          "RX",
                                  "RY",          "RZ",
                                  "SizeEndVar",  "SizeStartVar",
                                  "SizeVar",     "SpeedVar",
                                  "offx",        "offy",
                                  "offz",        "GX",
                                  "GY",          "GZ",
                                  "TexAnimTime", "TexAnimTimeVari"};

// Text without a number gives 0, and so do "nan" and "inf", which atof would accept.
float ReadFloat(const XElement* box) {
    if (!box) return 0.0f;
    const double v = std::atof(box->GetText().GetText());
    return std::isfinite(v) ? float(v) : 0.0f;
}
int ReadInt(const XElement* box) {
    return box ? std::atoi(box->GetText().GetText()) : 0;
}

BLString Shown(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}
BLString ShownInt(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}

// ---- check boxes and radio groups ----------------------------------------------------

struct CheckField {
    const char* name;
    uint8_t* (*flag)(Settings&);
    bool rebuild;
};
const CheckField kChecks[] = {
    {"DirWorldSpace", [](Settings& s) { return &s.mWorldSpaceDirection; }, false},
    {"compalways", [](Settings& s) { return &s.mComputeWhenInvisible; }, false},
    {"Rotate", [](Settings& s) { return &s.mRotationEnabled; }, false},
    {"randomStart", [](Settings& s) { return &s.mRandomStartAngle; }, false},
    {"Distort", [](Settings& s) { return &s.mDistortionEnabled; }, false},
    {"delayrestart", [](Settings& s) { return &s.mRestart; }, false},
    {"UseShader", [](Settings& s) { return &s.mCustomShader; }, true},
    {"flipU", [](Settings& s) { return &s.mFlipU; }, true},
    {"flipV", [](Settings& s) { return &s.mFlipV; }, true},
    {"FlipURandom", [](Settings& s) { return &s.mRandomFlipU; }, true},
    {"FlipVRandom", [](Settings& s) { return &s.mRandomFlipV; }, true},
    {"HazeEffect", [](Settings& s) { return &s.mHaze; }, true},
    {"TexRandomFrame", [](Settings& s) { return &s.mRandomFirstFrame; }, true},
};

// A button's text ties it to its value in both directions: Build makes the button from it,
// ShowLayer selects by it and OnClick stores by it. Changing a text in the table therefore needs
// no second place.
struct RadioChoice {
    const char* button;
    int value;
    bool listed; // false: the value of "any other" selection
};
// A choice that is not listed catches what the others leave. In "Shape" a stored 2, or an
// unexpected 7, shows as "Hollow Sphere", and that button stores 2. Where all choices are listed,
// as in "Alignment", an unexpected value leaves the group without a pressed button.
struct RadioField {
    const char* group;
    RadioChoice choices[4];
    int count;
    bool rebuild;
    // The field as an int, and its store.
    int (*get)(const Settings&);
    void (*set)(Settings&, int);
};
// Labels and stored numbers can differ: in "DetailGroup" the buttons 0, 1 and 2 store 1, 2 and 4,
// and in "Type" Loop is 1 and Single 0. Enable tests some of these numbers directly, so a change
// here must be carried over to it.
const RadioField kRadios[] = {
    {"BM",
     {{"Additive", 0, true}, {"Alphablend", 1, false}},
     2,
     true,
     [](const Settings& s) { return s.mBlending; },
     [](Settings& s, int v) { s.mBlending = v; }},
    {"Shape",
     {{"Sphere", 0, true}, {"Cube", 1, true}, {"Hollow Sphere", 2, false}},
     3,
     false,
     [](const Settings& s) { return s.mShape; },
     [](Settings& s, int v) { s.mShape = v; }},
    {"Collision",
     {{"None", 0, true}, {"Entities", 1, true}, {"World", 2, true}, {"Both", 3, true}},
     4,
     false,
     [](const Settings& s) { return s.mCollision; },
     [](Settings& s, int v) { s.mCollision = v; }},
    {"Type",
     {{"Loop", 1, true}, {"Single", 0, true}},
     2,
     true,
     [](const Settings& s) { return s.mEmissionType; },
     [](Settings& s, int v) { s.mEmissionType = v; }},
    {"Enabled",
     {{"Enabled", 1, true}, {"Disabled", 0, false}},
     2,
     true,
     [](const Settings& s) { return s.mEnabled ? 1 : 0; },
     [](Settings& s, int v) { s.mEnabled = uint8_t(v); }},
    {"Alignment",
     {{"Camera", 0, true}, {"X", 1, true}, {"Y", 2, true}, {"Z", 3, true}},
     4,
     true,
     [](const Settings& s) { return s.mAlignment; },
     [](Settings& s, int v) { s.mAlignment = v; }},
    {"DetailGroup",
     {{"0", 1, true}, {"1", 2, true}, {"2", 4, true}},
     3,
     true,
     [](const Settings& s) { return s.mDetail; },
     [](Settings& s, int v) { s.mDetail = v; }},
    {"radiogroupLighting",
     {{"None", 0, true}, {"Ambient", 1, true}, {"Ambient+Lights", 2, true}},
     3,
     true,
     [](const Settings& s) { return s.mLightingType; },
     [](Settings& s, int v) { s.mLightingType = v; }},
    {"TexAnimMode",
     {{"None", 0, true}, {"Repeat", 1, true}, {"Lifetime", 2, true}},
     3,
     true,
     [](const Settings& s) { return s.mAnimationMode; },
     [](Settings& s, int v) { s.mAnimationMode = v; }},
    {"Luminance",
     {{"None", 0, false}, {"Constant", 1, true}, {"Flicker", 2, true}, {"Pulse", 3, true}},
     4,
     true,
     [](const Settings& s) { return s.mLuminanceType; },
     [](Settings& s, int v) { s.mLuminanceType = v; }},
};

// The file's name without folder and extension.
BLString BaseName(const BLString& path) {
    // The name starts behind the last slash, backslash or colon, so "base:Textures/spark.dds"
    // gives "spark".
    const char* text = path.GetText();
    const char* start = text;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
    std::string name(start);
    // Searched in the bare name, so a dot in a folder does not count; of several dots the last one
    // cuts: "a.b.dds" gives "a.b".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return BLString(name.c_str());
}

// The template's check, with every named sub-effect read into the manager first: the
// check looks only at effects the manager holds.
bool ValidSubEffects(const ParticleEffectTemplate& t) {
    for (int i = 0; i < t.GetLayerCount(); ++i) {
        const Settings* s = t.GetLayerSettings(i);
        // Read only when the manager does not have it yet. The result of the read is not looked at
        // here; the check that follows judges by what the manager holds.
        if (s->mSubEffect && s->mSubEffectName.GetLength() > 0 &&
            !ParticleManager::Instance().FindTemplate(s->mSubEffectName))
            ParticleManager::Instance().LoadParticleEffect(s->mSubEffectName);
    }
    return t.ValidateSubEffects();
}

XParticleEditor* MakeParticleEditor() {
    return new XParticleEditor();
}

} // namespace

void XParticleEditor::Install() {
    SetMaker(&MakeParticleEditor);
}

void XParticleEditor::SetCameraSource(VisContextCamera_cl* (*source)()) {
    g_cameraSource = source ? source : &MainCamera;
}

XParticleEditor::XParticleEditor() : XParticleEditor(EEditor::GetDialogFolder()) {}

XParticleEditor::XParticleEditor(const BLString& dialogFolder) {
    Build(dialogFolder);
}

// The order matters: the radio buttons and the control table have to exist before a layer is
// shown, since ShowLayer compares button texts and reads mFieldControls by position.
void XParticleEditor::Build(const BLString& dialogFolder) {
    mHolder = new XDialogHolder();
    // 11: title, movable and the close button, which reports event 20.
    mHolder->Load(dialogFolder + kDialogFile, "Particle Editor", this, 11, -1, -1);
    if (g_pXFrame && g_pXFrame->GetToolsMenu()) {
        mMenuEntry = g_pXFrame->GetToolsMenu()->AddItem(kShowText);
        mMenuEntry->SetListener(this);
    }
    XDialog* dialog = mHolder->GetDialog();
    if (dialog) dialog->SetVisible(false);
    for (const RadioField& r : kRadios)
        if (auto* group = dynamic_cast<XRadioGroup*>(Control(r.group)))
            for (int i = 0; i < r.count; ++i) group->AddButton(r.choices[i].button);
    // Stays inactive until "Copy" has filled the clipboard.
    if (XElement* paste = Control("Paste")) paste->SetActive(false);
    if (dialog) {
        // The curve views are made in code, so their pointers are kept, and OnClick compares those
        // instead of names.
        auto view = [&](float x, float y, float w, float h) {
            auto* picture = new XPicture(XRect{x, y, w, h}, BLString(kCurveBitmap));
            dialog->AddChild(picture);
            picture->SetListener(this);
            return picture;
        };
        mColourView = view(416, 26, 140, 20);
        mAlphaView = view(416, 66, 140, 40);
        mSizeView = view(416, 207, 140, 37);
        mSpeedView = view(416, 130, 140, 37);
    }
    // Three entries per row, null ones included: leaving one out would shift the controls of all
    // later rows.
    for (const NumField& f : kFields) {
        mFieldControls.push_back(Control(f.box));
        mFieldControls.push_back(f.minus ? Control(f.minus) : nullptr);
        mFieldControls.push_back(f.plus ? Control(f.plus) : nullptr);
    }
    for (const char* name : kAcceptAll)
        if (auto* box = dynamic_cast<XEditBox*>(Control(name))) box->SetAcceptAll(true);
    if (auto* list = dynamic_cast<XListBox*>(Control("LayerList"))) {
        const int id = list->AddItem("L00", 0, false);
        list->Select(id, 1);
    }
    mCurveEditor = std::make_unique<XCurveEditor>(dialogFolder);
    ShowLayer();
}

XParticleEditor::~XParticleEditor() {
    // The requester may still be waiting with this object as its listener, so it has to let go
    // before anything is torn down.
    if (g_pXFileRequester) g_pXFileRequester->ForgetListener(this);
    DestroyPreview();
    mTemplate.reset();
    mStack.clear();
    mCurveEditor.reset();
    if (mMenuEntry) {
        XMenu* menu = g_pXFrame ? g_pXFrame->GetToolsMenu() : nullptr;
        if (!menu || !menu->RemoveItem(mMenuEntry))
            if (mMenuEntry->GetListener() == this) mMenuEntry->SetListener(nullptr);
        mMenuEntry = nullptr;
    }
    mHolder->Free();
    delete mHolder;
}

XElement* XParticleEditor::Control(const char* name) const {
    return mHolder ? mHolder->FindControl(BLString(name)) : nullptr;
}

bool XParticleEditor::IsShown() const {
    const XDialog* dialog = mHolder ? mHolder->GetDialog() : nullptr;
    return dialog && dialog->IsVisible();
}

// Asks whether the manager still exists before using Instance, and forgets the pointer in either
// case, so a second call does nothing.
void XParticleEditor::DestroyPreview() {
    if (mPreview && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mPreview);
    mPreview = nullptr;
}

// ---- opening and closing ---------------------------------------------------------------

void XParticleEditor::Open() {
    if (mMenuEntry) mMenuEntry->SetText(kHideText);
    if (XDialog* dialog = mHolder->GetDialog()) {
        dialog->SetVisible(true);
        if (g_pXDesktop) g_pXDesktop->Activate(dialog);
    }
    // An unfinished closing is forgotten, so the next answer to "Save" does not shut the dialog
    // again.
    mClosing = false;
    // Without a camera there is no place for the preview: the dialog is visible, but the template
    // and the preview stay as they were.
    VisContextCamera_cl* camera = g_cameraSource();
    if (!camera) return;
    // A fixed offset along the world's axes, whichever way the camera looks; "Repos" puts the
    // effect in front of the view.
    const VisVector_cl at = camera->GetPosition() + VisVector_cl(0, 1000, -1000);
    // Close keeps the template, so opening again goes on with the same effect. A new one gets a
    // layer at once, since the controls show a layer.
    if (!mTemplate) {
        mTemplate = std::make_unique<ParticleEffectTemplate>(BLString());
        mTemplate->AddLayer();
    }
    DestroyPreview();
    mPreview = ParticleManager::Instance().InstantiateTemplate(*mTemplate);
    if (mPreview) mPreview->SetPosition(at);
    RefreshLayerList();
    SelectLayer(0);
}

// Takes away just the preview. Template, file name and stack survive for the next Open.
void XParticleEditor::Close() {
    if (mMenuEntry) mMenuEntry->SetText(kShowText);
    if (XDialog* dialog = mHolder->GetDialog()) dialog->SetVisible(false);
    DestroyPreview();
}

// Opens the requester and returns; the answer arrives later as an event in OnRequester, which
// tells by mAsker what was asked. The asker is kept before Show so that an answer finds it, and
// the start path is set after it.
void XParticleEditor::AskToSave(const char* title, int mode, XElement* asker, bool withStartName) {
    if (!g_pXFileRequester) return;
    mAsker = asker;
    g_pXFileRequester->Show(this, title, u".xml", u"*.xml", mode, asker);
    if (withStartName && mFileName.GetLength() > 0) g_pXFileRequester->SetPath(mFileName);
}

// ---- the layer list ------------------------------------------------------------------

BLString XParticleEditor::LayerText(int index) const {
    BLString text = ShownInt("L%02d", index);
    const Settings* s = mTemplate ? mTemplate->GetLayerSettings(index) : nullptr;
    if (s && s->mTexture.GetLength() > 0) {
        text += " (";
        text += BaseName(s->mTexture);
        text += ")";
    }
    return text;
}

void XParticleEditor::RefreshLayerList() {
    auto* list = dynamic_cast<XListBox*>(Control("LayerList"));
    if (!list || !mTemplate) return;
    list->Clear();
    bool selected = false;
    // Priorities are renumbered for the whole effect: layers 0, 1, 2 get 0, -1, -2. Code that
    // moves, adds or removes layers must therefore come through here.
    for (int i = 0; i < mTemplate->GetLayerCount(); ++i) {
        const int id = list->AddItem(LayerText(i), i, false);
        if (i == mIndex) {
            list->Select(id, 1);
            selected = true;
        }
        // The list order is the drawing priority.
        mTemplate->GetLayerSettings(i)->mPriority = -i;
    }
    // mIndex matched no row, so the choice falls back to the first layer.
    if (!selected) SelectLayer(0);
}

// mLayer points into the template, so it has to be fetched again whenever layers are added or
// removed or the template is replaced.
void XParticleEditor::SelectLayer(int index) {
    mIndex = index;
    mLayer = mTemplate ? mTemplate->GetLayerSettings(index) : nullptr;
    if (auto* list = dynamic_cast<XListBox*>(Control("LayerList"))) list->SelectAt(index, 1);
    ShowLayer();
}

// ---- showing a layer -----------------------------------------------------------------

void XParticleEditor::ShowLayer() {
    if (!mLayer) return;
    Settings& s = *mLayer;
    // Not just display: this loop forces the limits on the settings themselves. A typed 20 for
    // "TexUV_U" is stored by OnChange and becomes 16 here, before Apply hands the settings to the
    // preview.
    for (size_t n = 0; n < std::size(kFields); ++n) {
        const NumField& f = kFields[n];
        XElement* box = mFieldControls[n * 3];
        switch (f.kind) {
            case Kind::Float: {
                float& v = *f.f(s);
                // Written as a negation so that NaN, which fails each comparison, is replaced by
                // the limit as well.
                if (!std::isnan(f.low) && !(v >= f.low)) v = f.low;
                if (!std::isnan(f.high) && v > f.high) v = f.high;
                // The text is replaced only when it reads as another number. Someone typing "2.5"
                // passes through "2.", which reads as 2 and must not be overwritten with "2.0"
                // half way.
                if (box && ReadFloat(box) != v) box->SetText(Shown(f.format, double(v)));
                break;
            }
            case Kind::Int: {
                int& v = *f.i(s);
                if (!std::isnan(f.low) && v < int(f.low)) v = int(f.low);
                if (!std::isnan(f.high) && v > int(f.high)) v = int(f.high);
                if (box && ReadInt(box) != v) box->SetText(ShownInt(f.format, v));
                break;
            }
            case Kind::Colour: {
                const int v = *f.b(s);
                if (box && ReadInt(box) != v) box->SetText(ShownInt(f.format, v));
                break;
            }
            case Kind::Luminance:
                if (box) box->SetText(ShownInt(f.format, *f.b(s)));
                break;
        }
    }
    if (XElement* e = Control("TexName")) e->SetText(s.mTexture);
    if (XElement* e = Control("EmitterName")) e->SetText(s.mSubEffectName);
    if (XElement* e = Control("ShaderName")) e->SetText(s.mShaderName);
    const bool sub = s.mSubEffect != 0;
    for (const CheckField& c : kChecks)
        if (auto* box = dynamic_cast<XCheckBox*>(Control(c.name))) box->SetChecked(*c.flag(s) != 0);
    // The table has set this box already; here a sub-effect layer gets it cleared. Enable reads
    // the result, so the order counts.
    if (auto* box = dynamic_cast<XCheckBox*>(Control("UseShader"))) box->SetChecked(s.mCustomShader && !sub);
    if (auto* box = dynamic_cast<XCheckBox*>(Control("checkSoftparticle")))
        box->SetChecked(mTemplate && mTemplate->IsSoft());
    if (auto* box = dynamic_cast<XCheckBox*>(Control("fullinit"))) box->SetChecked(s.mFullStart != 0);
    if (auto* box = dynamic_cast<XCheckBox*>(Control("EmitEmitter"))) box->SetChecked(sub);
    for (const RadioField& r : kRadios) {
        auto* group = dynamic_cast<XRadioGroup*>(Control(r.group));
        if (!group) continue;
        const int v = r.get(s);
        // Two passes: a listed choice with the exact value wins, and the catch-all is tried only
        // when none did.
        const char* chosen = nullptr;
        for (int i = 0; i < r.count && !chosen; ++i)
            if (r.choices[i].listed && r.choices[i].value == v) chosen = r.choices[i].button;
        for (int i = 0; i < r.count && !chosen; ++i)
            if (!r.choices[i].listed) chosen = r.choices[i].button;
        XRadioButton* pick = nullptr;
        for (XRadioButton* b : group->GetButtons())
            if (b && chosen && b->GetText().Compare(chosen) == 0) pick = b;
        if (pick) {
            group->Select(pick);
        } else {
            // No button fits, so all are released and the group is told to work out its selection
            // again.
            for (XRadioButton* b : group->GetButtons())
                if (b) b->SetState(0);
            group->UpdateSelection();
        }
    }
    Enable();
    ShowParticleCount();
}

// Adds up the living particles of the preview's layers. It runs from OnEvent and ShowLayer and not
// on a timer, so the figure is as old as the last event that came through.
void XParticleEditor::ShowParticleCount() {
    if (!mPreview) return;
    int live = 0;
    for (int i = 0; i < mPreview->GetLayerCount(); ++i)
        if (const ParticleLayer* layer = mPreview->GetLayer(i)) live += layer->GetLiveCount();
    if (XElement* label = Control("numparticles")) label->SetText(ShownInt("Particle count: %d", live));
}

// Reads mLayer without a test, as ShowLayer has made one. Controls whose use depends on another
// setting are greyed here, so a new dependency of that kind belongs in this method.
void XParticleEditor::Enable() {
    const Settings& s = *mLayer;
    const bool sub = s.mSubEffect != 0;
    auto set = [&](const char* name, bool on) {
        if (XElement* e = Control(name)) e->SetActive(on);
    };
    auto setBox = [&](const char* box, bool on) {
        for (size_t n = 0; n < std::size(kFields); ++n)
            if (std::strcmp(kFields[n].box, box) == 0)
                for (size_t k = 0; k < 3; ++k)
                    if (XElement* e = mFieldControls[n * 3 + k]) e->SetActive(on);
    };
    set("Distort", !sub);
    for (const char* b : {"DSX", "DSY", "DSZ", "DEX", "DEY", "DEZ"}) setBox(b, s.mDistortionEnabled && !sub);
    for (const char* b : {"RotSt", "RotStVar", "RotEnd", "RotEndVar"}) setBox(b, s.mRotationEnabled != 0);
    set("randomStart", s.mRotationEnabled != 0);
    // 0 is "Single" in kRadios. The restart delay has two conditions, a single emission and the
    // restart mark.
    const bool single = s.mEmissionType == 0;
    set("delayrestart", single);
    const bool restart = single && s.mRestart;
    setBox("rede", restart);
    setBox("redev", restart);
    set("DelayLabel", restart);
    set("DelayVarianceLabel", restart);
    set("invisdelay", !s.mComputeWhenInvisible);
    for (const char* n : {"BM", "Shape", "Alignment", "HazeEffect", "FlipURandom", "FlipVRandom"})
        set(n, !sub);
    for (const char* b :
         {"SizeStart", "SizeStartVar", "SizeEnd", "SizeEndVar", "TexUV_U", "TexUV_V", "TexUsedFrames"})
        setBox(b, !sub);
    set("flipU", !sub && !s.mRandomFlipU);
    set("flipV", !sub && !s.mRandomFlipV);
    set("LoadEmitter", sub);
    set("EditEmitter", mFileName.GetLength() > 0 && sub && s.mSubEffectName.GetLength() > 0);
    set("BackEmitter", !mStack.empty());
    // A texture with one frame has nothing to animate; the frame rate further needs mode 1,
    // "Repeat".
    const bool frames = s.mFrameCount > 1;
    set("TexRandomFrame", frames);
    set("TexAnimMode", frames);
    setBox("TexAnimTime", frames && s.mAnimationMode == 1);
    setBox("TexAnimTimeVari", frames && s.mAnimationMode == 1);
    set("UseShader", !sub);
    // Reads the mark ShowLayer has just set, not the setting, so it follows the sub-effect rule as
    // well.
    const auto* shader = dynamic_cast<const XCheckBox*>(Control("UseShader"));
    set("ShaderName", shader && shader->IsChecked());
    // The shader is chosen in files only.
    if (XElement* e = Control("UseShader")) e->SetVisible(false);
    if (XElement* e = Control("ShaderName")) e->SetVisible(false);
}

// ---- events ----------------------------------------------------------------------------

bool XParticleEditor::OnEvent(const XEvent* event) {
    if (!event) return false;
    // Drawing comes before the curve editor gets its turn: the small views would otherwise stay
    // undrawn while it is open.
    if (event->mType == XN_DRAWN) {
        if (mLayer) DrawCurveViews();
    }
    // While the curve editor is open it gets the events and nothing below runs, so the layer its
    // curves belong to cannot be switched through these controls meanwhile.
    if (mCurveEditor && mCurveEditor->IsShown()) return mCurveEditor->OnEvent(event);
    if (event->mType == XN_DRAWN) return mLayer != nullptr;
    ShowParticleCount();
    bool rebuild = false, handled = false;
    switch (event->mType) {
        case XN_ACTIVATED:
        case XN_HELD:
            // The sender is tested first because mMenuEntry is null without a tools menu, and two
            // null pointers would match.
            if (event->mSender && event->mSender == mMenuEntry) {
                if (!IsShown()) {
                    Open();
                } else {
                    // The dialog closes only when the requester has answered; OnRequester sees the
                    // mark and calls Close.
                    mClosing = true;
                    AskToSave("Save effect before exit", XFileRequester::kSave, Control("Save"), true);
                }
                return true;
            }
            handled = OnClick(*event, rebuild);
            break;
        case XN_CHANGED:
        case XN_FOCUSED: handled = OnChange(*event, rebuild); break;
        case XN_KEYDOWN: handled = OnKey(*event, rebuild); break;
        case XN_CLOSE:
            mClosing = true;
            AskToSave("Save effect before exit", XFileRequester::kSave, Control("Save"), true);
            return true;
        case XN_FILE_CHOSEN:
        case XN_FILE_CANCELLED: handled = OnRequester(*event, rebuild); break;
        default: return false;
    }
    // A false result means there is nothing to carry over to the preview yet, for example while
    // the requester is open for a texture.
    if (handled) Apply(rebuild);
    return handled;
}

// ShowLayer runs before the preview is touched, because it forces the limits. mLayer is fetched
// again first, which is also how a new choice in the layer list takes effect: OnChange merely
// moves mIndex.
void XParticleEditor::Apply(bool rebuild) {
    if (!mTemplate || !mPreview) return;
    mLayer = mTemplate->GetLayerSettings(mIndex);
    ShowLayer();
    if (rebuild) {
        Rebuild();
        return;
    }
    if (mLayer)
        if (ParticleLayer* running = mPreview->GetLayer(mIndex)) running->SetupMaterial(*mLayer);
}

// The position is read before the old instance goes, since a new one knows nothing of where its
// predecessor stood.
void XParticleEditor::Rebuild() {
    if (!mTemplate || !mPreview) return;
    const VisVector_cl at = mPreview->GetPosition();
    DestroyPreview();
    mPreview = ParticleManager::Instance().InstantiateTemplate(*mTemplate);
    if (mPreview) mPreview->SetPosition(at);
}

// Returns true when Apply has to run, with rebuild telling how. "Load", "SelectTexture" and the
// emitter file buttons return false, as their work is finished in OnRequester once a file is
// chosen.
bool XParticleEditor::OnClick(const XEvent& event, bool& rebuild) {
    XElement* sender = event.mSender;
    if (!sender) return false;
    // The step factor: a click steps by a fifth, a held button more the longer it is held.
    const float factor = event.mType == XN_HELD ? 0.2f + 0.0004f * float(event.mA.i) : 0.2f;
    if (LayerOperation(sender, rebuild)) return true;
    // The event brings a pointer, the tables hold names, so the holder's map is searched
    // backwards. The reference keeps the returned temporary alive to the end of the method.
    const BLString& name = [&]() -> BLString {
        for (const auto& [key, element] : mHolder->GetNames())
            if (element == sender) return key;
        return BLString();
    }();
    if (sender == mColourView || sender == mAlphaView || sender == mSizeView || sender == mSpeedView)
        return OpenCurveEditor(sender);
    if (name.Compare("Restart") == 0) {
        rebuild = true;
        return true;
    }
    if (name.Compare("Repos") == 0) {
        VisContextCamera_cl* camera = g_cameraSource();
        if (!mPreview || !camera) return false;
        VisVector_cl d = camera->GetDirection();
        // Scaled to length 1, so the effect lands 1000 units ahead whatever length the camera's
        // direction has. A zero direction is left alone to keep the division out, and puts the
        // effect at the camera.
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (len > 0.0f) d = VisVector_cl(d.x / len, d.y / len, d.z / len);
        mPreview->SetPosition(camera->GetPosition() + d * 1000.0f);
        return true;
    }
    if (name.Compare("Load") == 0) {
        mAsker = sender;
        if (g_pXFileRequester)
            g_pXFileRequester->Show(this, "Load effect", u".xml", u"*.xml",
                                    XFileRequester::kOpen | XFileRequester::kRestrictB, sender);
        return false;
    }
    if (name.Compare("Save") == 0) {
        AskToSave("Save effect", XFileRequester::kSave | XFileRequester::kRestrictB, sender, true);
        return true;
    }
    if (!mLayer) return false;
    Settings& s = *mLayer;
    if (name.Compare("SelectTexture") == 0) {
        mAsker = sender;
        mAskerIsEnterKey = false;
        if (g_pXFileRequester)
            g_pXFileRequester->Show(this, "Select particle texture", u".dds", u"*.dds",
                                    XFileRequester::kOpen | XFileRequester::kRestrictB, sender);
        return false;
    }
    // The step starts from the text in the box, so a number just typed counts. Limits follow in
    // ShowLayer.
    for (const NumField& f : kFields) {
        const bool minus = f.minus && name.Compare(f.minus) == 0;
        if (!minus && !(f.plus && name.Compare(f.plus) == 0)) continue;
        const float sign = minus ? -1.0f : 1.0f;
        // A click on "BR+" adds 20 * 0.2 = 4; held, with mA.i at 1000, the factor is 0.2 + 0.4 =
        // 0.6 and the step 12.
        const float step = f.scaled ? f.step * factor : f.step;
        XElement* box = Control(f.box);
        switch (f.kind) {
            case Kind::Float: *f.f(s) = ReadFloat(box) + sign * step; break;
            case Kind::Int: {
                int v = ReadInt(box) + int(sign) * int(step);
                // "-" on the particle count never goes below 1.
                if (minus && f.i(s) == &s.mMaxParticles) v = std::max(v, 1);
                *f.i(s) = v;
                break;
            }
            // Wraps round in the byte: one step up from 255 gives 0, one down from 0 gives 255.
            case Kind::Colour: *f.b(s) = uint8_t((ReadInt(box) + int(sign) * int(step)) & 255); break;
            case Kind::Luminance: break;
        }
        rebuild = f.rebuild;
        return true;
    }
    for (const CheckField& c : kChecks) {
        if (name.Compare(c.name) != 0) continue;
        const auto* box = dynamic_cast<const XCheckBox*>(sender);
        *c.flag(s) = box && box->IsChecked() ? 1 : 0;
        rebuild = c.rebuild;
        return true;
    }
    if (name.Compare("fullinit") == 0) {
        // Every layer of the effect; the controls are not refreshed.
        const auto* box = dynamic_cast<const XCheckBox*>(sender);
        for (int i = 0; mTemplate && i < mTemplate->GetLayerCount(); ++i)
            mTemplate->GetLayerSettings(i)->mFullStart = box && box->IsChecked() ? 1 : 0;
        return false;
    }
    if (name.Compare("checkSoftparticle") == 0) {
        const auto* box = dynamic_cast<const XCheckBox*>(sender);
        if (mTemplate) mTemplate->SetSoft(box && box->IsChecked());
        rebuild = true;
        return true;
    }
    if (name.Compare("EmitEmitter") == 0) {
        const auto* box = dynamic_cast<const XCheckBox*>(sender);
        const bool on = box && box->IsChecked();
        // Set before the check, because ValidSubEffects loads the names of layers that carry the
        // mark. When the check fails the name is dropped and the mark stays, so another effect can
        // be chosen with "LoadEmitter".
        s.mSubEffect = on ? 1 : 0;
        if (mTemplate && !ValidSubEffects(*mTemplate)) s.mSubEffectName = BLString();
        if (XElement* e = Control("LoadEmitter")) e->SetActive(on);
        if (XElement* e = Control("EditEmitter")) e->SetActive(on);
        rebuild = true;
        return true;
    }
    if (name.Compare("LoadEmitter") == 0) {
        mAsker = sender;
        if (g_pXFileRequester)
            g_pXFileRequester->Show(this, "Load effect", u".xml", u"*.xml",
                                    XFileRequester::kOpen | XFileRequester::kRestrictB, sender);
        return false;
    }
    if (name.Compare("EditEmitter") == 0) {
        // The way back leads over the file name, so an effect that has not been named yet cannot
        // be left for its sub-effect.
        if (!s.mSubEffect || s.mSubEffectName.GetLength() == 0 || mFileName.GetLength() == 0) return false;
        AskToSave("Save effect", XFileRequester::kSave | XFileRequester::kRestrictB, sender, true);
        return false;
    }
    if (name.Compare("BackEmitter") == 0) {
        if (mStack.empty()) return false;
        AskToSave("Save effect", XFileRequester::kSave | XFileRequester::kRestrictB, sender, true);
        return false;
    }
    // The group sends the event, and its selected button is matched by text. In "Luminance" the
    // texts Constant, Flicker and Pulse store 1, 2 and 3, and any other, such as None, falls to
    // the second loop and stores 0.
    for (const RadioField& r : kRadios) {
        if (name.Compare(r.group) != 0) continue;
        const auto* group = dynamic_cast<const XRadioGroup*>(sender);
        const XRadioButton* selected = group ? group->GetSelected() : nullptr;
        if (!selected) return false;
        bool stored = false;
        for (int i = 0; i < r.count && !stored; ++i)
            if (r.choices[i].listed && selected->GetText().Compare(r.choices[i].button) == 0) {
                r.set(s, r.choices[i].value);
                stored = true;
            }
        for (int i = 0; i < r.count && !stored; ++i)
            if (!r.choices[i].listed) {
                r.set(s, r.choices[i].value);
                stored = true;
            }
        // Lighting: any other selection is no lighting.
        if (!stored && BLString(r.group).Compare("radiogroupLighting") == 0) r.set(s, 0), stored = true;
        rebuild = r.rebuild;
        return true;
    }
    return false;
}

// Handles the buttons that change the layer list, plus "Copy" and "Reset", which return early
// because the rows stay the same. The others set mIndex to the layer to be shown and share the
// ending.
bool XParticleEditor::LayerOperation(XElement* sender, bool& rebuild) {
    auto is = [&](const char* name) { return sender == Control(name); };
    if (is("NewLayer")) {
        if (!mTemplate) return false;
        mTemplate->AddLayer();
        mIndex = mTemplate->GetLayerCount() - 1;
    } else if (is("Paste")) {
        if (!mTemplate || !mClipboard) return false;
        Settings* added = mTemplate->AddLayer();
        *added = *mClipboard;
        mIndex = mTemplate->GetLayerCount() - 1;
    } else if (is("DelLayer")) {
        if (!mLayer || mTemplate->GetLayerCount() <= 1) return false;
        mTemplate->RemoveLayer(mIndex);
        // After removing the middle one of three, index 1 stands for the layer that followed.
        // Removing the one at the end leaves index 2 with two layers, which is no layer, and the
        // choice goes to the first.
        if (mIndex >= mTemplate->GetLayerCount()) mIndex = 0;
    } else if (is("moveup") || is("movedown")) {
        if (!mLayer) return false;
        const int other = is("moveup") ? mIndex - 1 : mIndex + 1;
        if (other < 0 || other >= mTemplate->GetLayerCount()) return false;
        // Kept by value: the next line overwrites these settings, and a reference would then copy
        // the moved layer onto itself.
        const Settings kept = *mTemplate->GetLayerSettings(other);
        mTemplate->SetLayerSettings(other, *mTemplate->GetLayerSettings(mIndex));
        mTemplate->SetLayerSettings(mIndex, kept);
        // The choice goes along with the moved layer, so repeated clicks carry it on.
        mIndex = other;
    } else if (is("Copy")) {
        if (!mLayer) return false;
        // A copy of its own, independent of later edits and even of the loading of another effect.
        mClipboard = std::make_unique<Settings>(*mLayer);
        if (XElement* paste = Control("Paste")) paste->SetActive(true);
        return true;
    } else if (is("Reset")) {
        if (!mLayer) return false;
        ResetLayer(mIndex);
        rebuild = true;
        return true;
    } else {
        return false;
    }
    // The list first, so that the row exists and the priorities fit the new order; SelectLayer
    // then replaces mLayer, which may point at settings that were moved or removed.
    RefreshLayerList();
    SelectLayer(mIndex);
    rebuild = true;
    return true;
}

// Writes starting values into the layer in place. Settings not named here keep what they had,
// among them mShape, mEmissionType, the lighting and luminance and the texture's rows and columns,
// so a new setting needs a line here if "Reset" is to cover it.
void XParticleEditor::ResetLayer(int index) {
    Settings* p = mTemplate ? mTemplate->GetLayerSettings(index) : nullptr;
    if (!p) return;
    Settings& s = *p;
    s.mBirthRate = 100, s.mMaxParticles = 500, s.mPriority = 0;
    s.mRadius = VisVector_cl(10, 10, 10);
    s.mLifetime = 2, s.mLifetimeVariation = 0.5f;
    s.mSizeStart = 100, s.mSizeEnd = 100, s.mSizeStartVariation = 0, s.mSizeEndVariation = 0,
    s.mSizeVariation = 20;
    s.mSpeedStart = 100, s.mSpeedEnd = 100, s.mSpeedVariation = 1;
    s.mWorldSpaceDirection = 0;
    s.mDirection = VisVector_cl(0, 0, 1), s.mDirectionVariation = VisVector_cl(0, 0, 0);
    s.mDistortionEnabled = 0, s.mDistortionStart = VisVector_cl(0, 0, 0),
    s.mDistortionEnd = VisVector_cl(0, 0, 0);
    s.mRotationEnabled = 0, s.mRotationStartSpeed = 0, s.mRotationStartVariation = 0;
    s.mRotationEndSpeed = 0, s.mRotationEndVariation = 0;
    s.mGravity = VisVector_cl(0, 0, 0);
    s.mBlending = 0, s.mCollision = 0;
    for (int i = 0; i < 4; ++i) s.mStartColor[i] = 255, s.mEndColor[i] = 0;
    s.mStartDelay = 0;
    s.mTexture = BLString(), s.mShaderName = BLString(), s.mSubEffectName = BLString();
    s.mEnabled = 1;
    s.mCustomShader = 0, s.mRestart = 0, s.mComputeWhenInvisible = 0, s.mFullStart = 0, s.mSubEffect = 0;
    s.mRestartDelay = 0, s.mRestartDelayVariation = 0, s.mKeptAliveTime = 0;
    s.mCenterOffset = VisVector_cl(0, 0, 0);
    // Two points of 1 hold the colour steady, while alpha's points 0, 1, 0 rise to the middle and
    // fall again.
    s.mRed.Set(255, {1, 1}), s.mGreen.Set(255, {1, 1}), s.mBlue.Set(255, {1, 1});
    s.mAlpha.Set(255, {0, 1, 0});
    s.mAlignment = 0, s.mRandomStartAngle = 1;
    s.mSize.Set(200, {0.5f, 0.5f}), s.mSpeed.Set(200, {0.5f, 0.5f});
    s.mFlipU = 0, s.mFlipV = 0, s.mRandomFlipU = 0, s.mRandomFlipV = 0;
    s.mHaze = 0, s.mDetail = 1;
}

bool XParticleEditor::OnChange(const XEvent& event, bool& rebuild) {
    XElement* sender = event.mSender;
    if (!sender) return false;
    if (sender == Control("LayerList")) {
        auto* list = dynamic_cast<XListBox*>(sender);
        const int index = list ? list->GetSelectedIndex() : -1;
        // Just the index moves; Apply, which runs on the true result, fetches the layer and shows
        // it.
        if (mTemplate && index >= 0 && index < mTemplate->GetLayerCount()) mIndex = index;
        return true;
    }
    if (!mLayer) return false;
    Settings& s = *mLayer;
    for (const NumField& f : kFields) {
        if (sender != Control(f.box)) continue;
        switch (f.kind) {
            case Kind::Float: *f.f(s) = ReadFloat(sender); break;
            case Kind::Int: *f.i(s) = ReadInt(sender); break;
            // Colours wrap where the luminance on the next line is held at the ends: 300 becomes
            // 44 here and 255 there.
            case Kind::Colour: *f.b(s) = uint8_t(ReadInt(sender) & 255); break;
            case Kind::Luminance: *f.b(s) = uint8_t(std::clamp(ReadInt(sender), 0, 255)); break;
        }
        rebuild = f.rebuild;
        return true;
    }
    return false;
}

// Names typed into the text boxes are taken over here, on Enter; OnChange handles the numbers and
// the layer list.
bool XParticleEditor::OnKey(const XEvent& event, bool& rebuild) {
    const int key = event.mA.i;
    if (key != kKeyEnter && key != kKeyPadEnter) return false;
    XElement* sender = event.mSender;
    if (!sender) return false;
    if (sender == Control("SelectTexture")) {
        mAsker = sender;
        mAskerIsEnterKey = true;
        if (g_pXFileRequester)
            g_pXFileRequester->Show(this, "Load Texture", u".dds", u"*.dds", XFileRequester::kOpen, sender);
        return false;
    }
    if (sender == Control("Restart")) {
        rebuild = true;
        return true;
    }
    if (!mLayer) return false;
    if (sender == Control("TexName")) {
        // rebuild stays false: Apply sets up the running layer's material from these settings. A
        // new shader name, below, has the preview made anew.
        mLayer->mTexture = sender->GetText();
        return true;
    }
    if (sender == Control("ShaderName")) {
        mLayer->mShaderName = sender->GetText();
        rebuild = true;
        return true;
    }
    return false;
}

void XParticleEditor::SetTextureFromRequester() {
    if (mLayer && g_pXFileRequester) mLayer->mTexture = g_pXFileRequester->GetFileName().ToNarrow();
}

// Replaces the whole template, which leaves mLayer pointing at nothing valid, so it is cleared.
// Callers follow up with RefreshLayerList and SelectLayer, and anything they need from the old
// layer must be taken before.
void XParticleEditor::LoadTemplate(const BLString& path) {
    mTemplate = std::make_unique<ParticleEffectTemplate>(BLString());
    // A file that cannot be read leaves the template empty.
    mTemplate->Load(path);
    mLayer = nullptr;
    mIndex = 0;
}

bool XParticleEditor::OnRequester(const XEvent& event, bool& rebuild) {
    XElement* asker = mAsker;
    // Cleared at once, so that one request is answered once.
    mAsker = nullptr;
    const bool accepted = event.mType == XN_FILE_CHOSEN;
    const BLWString chosen = g_pXFileRequester ? g_pXFileRequester->GetFileName() : BLWString();
    auto is = [&](const char* name) { return asker && asker == Control(name); };
    if (is("Save")) {
        // The name is taken over only after a successful write, so the next "Save" does not start
        // from a file that was not made.
        if (accepted && mTemplate && SaveEffectFile(*mTemplate, chosen)) mFileName = chosen;
        // Closing goes on after a cancelled save as well. False keeps Apply away, as the preview
        // is gone by then.
        if (mClosing) {
            mClosing = false;
            Close();
            return false;
        }
        return accepted;
    }
    // For the two ways between effect and sub-effect, cancel means going on without saving; other
    // requests end here. The effect being left is put on the stack under its old file name,
    // whereas an accepted save puts it there under the chosen one.
    if (!accepted) {
        if (is("EditEmitter") && mLayer) {
            mStack.emplace_back(mFileName, mIndex);
        } else if (is("BackEmitter")) {
            if (mStack.empty()) return false;
        } else {
            return false;
        }
    }
    if (is("Load")) {
        // A freshly loaded effect was not reached from another one, so there is no way back.
        mStack.clear();
        LoadTemplate(chosen.ToNarrow());
        mFileName = chosen;
        RefreshLayerList();
        SelectLayer(0);
        rebuild = true;
        return true;
    }
    if (is("SelectTexture")) {
        SetTextureFromRequester();
        if (!mPreview || !mLayer) return false;
        // The running layer gets the texture directly, which is why rebuild is not set.
        if (ParticleLayer* running = mPreview->GetLayer(mIndex))
            running->SetTexture(mLayer->mTexture.GetText());
        if (auto* list = dynamic_cast<XListBox*>(Control("LayerList"))) {
            const int id = list->GetSelected();
            if (id >= 0) list->SetItemText(id, LayerText(id));
        }
        return true;
    }
    if (is("LoadEmitter")) {
        if (!mLayer) return false;
        const BLString kept = mLayer->mSubEffectName;
        // Stores the bare name: "base:Emitters/Smoke.xml" becomes "Smoke", and "EditEmitter" puts
        // folder and extension back on.
        mLayer->mSubEffectName = BaseName(chosen.ToNarrow());
        // Sub-effects nest one level deep only.
        if (!ValidSubEffects(*mTemplate)) {
            mLayer->mSubEffectName = kept;
            return false;
        }
        rebuild = true;
        return true;
    }
    if (is("EditEmitter")) {
        if (!mLayer) return false;
        if (accepted) {
            SaveEffectFile(*mTemplate, chosen);
            // The layer's index goes along, so "BackEmitter" returns to the layer that was left.
            mStack.emplace_back(chosen, mIndex);
        }
        // Built before LoadTemplate, which clears mLayer and with it the source of the name.
        BLString path(kEmitterFolder);
        path += mLayer->mSubEffectName;
        path += ".xml";
        LoadTemplate(path);
        mFileName = BLWString(path.GetText());
        RefreshLayerList();
        SelectLayer(0);
        rebuild = true;
        return true;
    }
    if (is("BackEmitter")) {
        if (accepted && mTemplate) SaveEffectFile(*mTemplate, chosen);
        if (mStack.empty()) return accepted;
        const auto [file, index] = mStack.back();
        LoadTemplate(file.ToNarrow());
        mFileName = file;
        // Set after LoadTemplate, which puts it to 0, and before the list is filled, so that the
        // row is marked.
        mIndex = index;
        RefreshLayerList();
        SelectLayer(index);
        mStack.pop_back();
        rebuild = true;
        return true;
    }
    return false;
}

// Hands the curve editor pointers into the current layer, which it writes on OK. Of a sub-effect
// layer just the speed curve can be edited.
bool XParticleEditor::OpenCurveEditor(XElement* sender) {
    if (!mLayer || !mCurveEditor) return false;
    Settings& s = *mLayer;
    const bool sub = s.mSubEffect != 0;
    if (sender == mColourView) {
        if (sub) return false;
        mCurveEditor->EditColors(&s.mRed, &s.mGreen, &s.mBlue, false);
    } else if (sender == mAlphaView) {
        if (sub) return false;
        mCurveEditor->EditCurve(&s.mAlpha, false, true);
    } else if (sender == mSizeView) {
        if (sub) return false;
        mCurveEditor->EditCurve(&s.mSize, false, false);
    } else {
        mCurveEditor->EditCurve(&s.mSpeed, false, false);
    }
    // OK comes back as a click on "Restart", sent after the curve editor has hidden, so OnEvent no
    // longer passes it on and the preview is rebuilt with the new curves.
    mCurveEditor->Show(this, Control("Restart"));
    return true;
}

// ---- the curve views -----------------------------------------------------------------

void XParticleEditor::DrawCurveViews() {
    if (!mLayer || !g_pXSkin) return;
    XSkin& skin = *g_pXSkin;
    const Settings& s = *mLayer;
    const bool sub = s.mSubEffect != 0;
    constexpr uint32_t kLight = 0xFF8A9AB0u, kDark = 0xFF3A4A60u, kLine = 0xFF000000u;
    // Paints the background and hands back through r the area inside the border, which the curve
    // is fitted to: a view 140 wide leaves 139.
    auto frame = [&](const XPicture* view, XRect& r) {
        r = view->GetRect();
        skin.FillGradient(r, kLight, kDark, 0);
        skin.DrawBevel(r, kLight, kDark, 0);
        r = XRect{r.x + 1, r.y + 1, r.width - 1, r.height - 1};
    };
    auto line = [&](const XPicture* view, const ParticleCurve& c) {
        XRect r;
        frame(view, r);
        const int n = std::clamp(c.mCount, 0, ParticleCurve::kMaxValues);
        // One point makes no line and would divide by zero below. A sub-effect layer shows its
        // speed alone, matching what OpenCurveEditor allows.
        if (n < 2 || (sub && view != mSpeedView)) return;
        const float step = r.width / float(n - 1);
        for (int i = 1; i < n; ++i)
            skin.DrawLine(r.x + float(i - 1) * step, r.y + r.height - std::trunc(c.mValues[i - 1] * r.height),
                          r.x + float(i) * step, r.y + r.height - std::trunc(c.mValues[i] * r.height), kLine,
                          kLine);
    };
    if (mColourView) {
        XRect r;
        frame(mColourView, r);
        const int n = std::clamp(s.mRed.mCount, 0, ParticleCurve::kMaxValues);
        if (n >= 2 && !sub) {
            const float step = r.width / float(n - 1);
            auto colour = [&](int k) {
                // Held between 0 and 255, so that a value above 1 cannot run into the neighbouring
                // channel.
                auto c = [](float v) { return uint32_t(std::clamp(int(v * 255.0f), 0, 255)); };
                return 0xFF000000u | c(s.mRed.mValues[k]) << 16 | c(s.mGreen.mValues[k]) << 8 |
                       c(s.mBlue.mValues[k]);
            };
            for (int i = 1; i < n; ++i)
                skin.FillGradient(XRect{r.x + float(i - 1) * step, r.y + 2, step, r.height - 4},
                                  colour(i - 1), colour(i), 0);
        }
    }
    if (mAlphaView) line(mAlphaView, s.mAlpha);
    if (mSizeView) line(mSizeView, s.mSize);
    if (mSpeedView) line(mSpeedView, s.mSpeed);
}
