// The options menu's graphics and vehicle-lettering pages.

#include "GUI/Sw3AppHooks.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "Game/state/AppView.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextEdit.h"

#include <algorithm>
#include <cmath>

// Each of these texts is stored persistently, so it outlasts the menu object:
// FindLetteringElements fills the edit fields from them, BuildTextures writes the fields back and
// ClearTextures empties them.
BLVariable q4_vehicletext_fd("q4_vehicletext_fd", u"", BLVariable::kPersistent);
BLVariable q4_vehicletext_pol("q4_vehicletext_pol", u"", BLVariable::kPersistent);
BLVariable q4_vehicletext_amb("q4_vehicletext_amb", u"", BLVariable::kPersistent);
BLVariable q4_vehicletext_tec("q4_vehicletext_tec", u"", BLVariable::kPersistent);

namespace {

// Same order as the quality enum.
constexpr const char* kQualityNames[CSw3OptionsMenu::kQualities] = {"Lighting", "GameRes", "Shadows", "Post",
                                                                    "Effects"};
// Parallel to kQualityNames: index q must mean the same setting in both tables, in the member
// arrays indexed by q and in the quality enum. A new entry in one without the others would tie a
// button to the wrong variable.
constexpr const char* kQualityVariables[CSw3OptionsMenu::kQualities] = {
    "start_lightingdetail", "start_upscale", "start_shadowdetail", "start_postdetail", "start_effectdetail"};
// Levels are stored as 1 to 5, so the text for a level sits at level - 1; level 3 gives
// ID_STATIC_MEDIUM at index 2.
constexpr const char16_t* kLevelTexts[5] = {u"ID_STATIC_VERY_LOW", u"ID_STATIC_LOW", u"ID_STATIC_MEDIUM",
                                            u"ID_STATIC_HIGH", u"ID_STATIC_VERY_HIGH"};
constexpr const char* kLetteringIds[4] = {"editVehicleFireDept", "editVehiclePolice", "editVehicleAmbulance",
                                          "editVehicleTEC"};
// Index i pairs a variable with the edit field whose id is kLetteringIds[i]. BuildTextures passes
// the four texts to its hook in this order too, so reordering one table swaps the services'
// letterings.
BLVariable* const kLetteringVariables[4] = {&q4_vehicletext_fd, &q4_vehicletext_pol, &q4_vehicletext_amb,
                                            &q4_vehicletext_tec};
// Turning a gamma into a slider position and back can lose a little in float rounding, so an exact
// comparison could report a change nobody made.
constexpr float kGammaTolerance = 0.001f;

BLVariable* Variable(const char* name) {
    BLVariableManager* variables = GetVariableManager();
    return variables ? variables->Find(name) : nullptr;
}

// A variable that does not exist reads as 0. ReadGfxOptions takes 0 as out of range for its
// levels, so a missing variable ends up showing the default.
int ReadInt(const char* name) {
    BLVariable* v = Variable(name);
    return v ? v->GetInt() : 0;
}

void WriteInt(const char* name, int value) {
    if (BLVariable* v = Variable(name)) v->SetInt(value);
}

UIGeneralButton* OptionsMenuGfxButtonById(UIContainer& in, const std::string& id) {
    UIBase* found = in.FindById(id.c_str());
    return found ? found->AsGeneralButton() : nullptr;
}

// The dynamic_cast gives null both for an id that is not found and for an element of another type,
// so callers need a single null test.
UIStaticText* TextById(UIContainer& in, const std::string& id) {
    return dynamic_cast<UIStaticText*>(in.FindById(id.c_str()));
}

// The slider runs against the gamma: gamma 0 is position 1, gamma 1 is 0.75 and gamma 4 is 0.
// GammaOf is the exact inverse formula, and the two must be changed together or an untouched
// slider would count as a change.
float SliderOf(float gamma) {
    return 1.0f - gamma * 0.25f;
}

float GammaOf(float slider) {
    return (1.0f - slider) * 4.0f;
}

// Acts only when the state really changes. With on true, an already enabled button has
// IsDisabled() false, which differs from on, so the call returns; a disabled one has true,
// matches, and is enabled.
void OptionsMenuGfxSetEnabled(UIGeneralButton* button, bool on) {
    if (!button || button->IsDisabled() != on) return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

UIMouseCursor* OptionsMenuGfxCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

} // namespace

// The static is built at the first call and shared by all menus. It is returned by reference, so a
// hook set here replaces the built-in way of listing modes, setting gamma or quitting from then
// on.
CSw3OptionsMenu::Hooks& CSw3OptionsMenu::GetHooks() {
    static Hooks hooks;
    return hooks;
}

// Keeps the adapter's order and the first mode of each size. An adapter that lists 1920 x 1080 at
// two refresh rates therefore gives one entry, and the arrows never step between two equal texts.
std::vector<VVideoMode> CSw3OptionsMenu::ListVideoModes(const std::vector<VVideoMode>& adapter,
                                                        int minHeight) {
    std::vector<VVideoMode> out;
    for (const VVideoMode& mode : adapter) {
        if (mode.m_iYRes < minHeight) continue;
        const bool known = std::any_of(out.begin(), out.end(), [&](const VVideoMode& m) {
            return m.m_iXRes == mode.m_iXRes && m.m_iYRes == mode.m_iYRes;
        });
        if (!known) out.push_back(mode);
    }
    return out;
}

void CSw3OptionsMenu::FillDisplayModes() {
    std::vector<VVideoMode> adapter;
    // Modes from the hook replace the adapter's own and skip the 32-bit test below, but still pass
    // through ListVideoModes for the height limit and the removal of duplicates.
    if (GetHooks().adapterModes) {
        adapter = GetHooks().adapterModes();
    } else {
        const int count = VVideo::GetAdapterModeCount(0);
        for (int i = 0; i < count; ++i) {
            VVideoMode mode;
            if (VVideo::EnumAdapterModes(0, i, mode) && mode.m_iBpp == 32) adapter.push_back(mode);
        }
    }
    mModes = ListVideoModes(adapter, kMinModeHeight);
}

// Elements missing from the layout leave null pointers, which the display methods test for. The
// order matters: the mode list and the text pointers must be in place before ReadGfxOptions, which
// looks up the current mode and writes the texts.
void CSw3OptionsMenu::FindGfxElements() {
    mResolutionText = TextById(*this, "textScreenResolution");
    mResolutionLeft = OptionsMenuGfxButtonById(*this, "btnScreenResolutionLeft");
    mResolutionRight = OptionsMenuGfxButtonById(*this, "btnScreenResolutionRight");
    mBrightnessSlider = dynamic_cast<UISlider*>(FindById("sliderBrightness"));
    FillDisplayModes();
    for (int q = 0; q < kQualities; ++q) {
        const std::string name = kQualityNames[q];
        mQualityText[q] = TextById(*this, "textGfx" + name);
        mQualityLeft[q] = OptionsMenuGfxButtonById(*this, "btnGfx" + name + "Left");
        mQualityRight[q] = OptionsMenuGfxButtonById(*this, "btnGfx" + name + "Right");
    }
    mAntialiasText = TextById(*this, "textGfxAA");
    mAntialiasLeft = OptionsMenuGfxButtonById(*this, "btnGfxAALeft");
    mAntialiasRight = OptionsMenuGfxButtonById(*this, "btnGfxAARight");
    mSaveSettings = OptionsMenuGfxButtonById(*this, "btnGfxSaveSettings");
    ReadGfxOptions();
}

// A field missing from the layout is skipped here, and its null pointer is tested again wherever
// the fields are read or emptied.
void CSw3OptionsMenu::FindLetteringElements() {
    for (int i = 0; i < 4; ++i) {
        mLettering[i] = dynamic_cast<UITextEdit*>(FindById(kLetteringIds[i]));
        if (!mLettering[i]) continue;
        // What the player wrote before is content, not a hint the first key would wipe.
        mLettering[i]->ClearReplaceOnType();
        mLettering[i]->SetText(kLetteringVariables[i]->GetWString());
    }
    mBuild = OptionsMenuGfxButtonById(*this, "btnBuildTextures");
    mClear = OptionsMenuGfxButtonById(*this, "btnClearTextures");
}

// Returns -1 for the automatic resolution, and also for a stored size that is not in mModes, such
// as one below the minimum height. Such a size stays stored unless the player picks another entry,
// because applying compares indices.
int CSw3OptionsMenu::FindCurrentMode() const {
    const int x = ReadInt("start_resolution_x"), y = ReadInt("start_resolution_y");
    for (size_t i = 0; i < mModes.size(); ++i)
        if (mModes[i].m_iXRes == x && mModes[i].m_iYRes == y) return int(i);
    return -1;
}

void CSw3OptionsMenu::SetGamma(float gamma) {
    if (GetHooks().setGamma) {
        GetHooks().setGamma(gamma);
        return;
    }
    // Without a hook, gamma reaches the screen only once an application view exists and its engine
    // is initialized; before that the call does nothing.
    if (EAppView* app = EAppView::Current(); app && app->IsEngineInitialized()) app->SetGamma(gamma);
}

// Takes the stored settings as the baseline: the ...Read members hold what was found, and
// GfxOptionsChanged compares the displayed values with them. It must run again after the variables
// change elsewhere, or the comparison works against old values.
void CSw3OptionsMenu::ReadGfxOptions() {
    mModeIndexRead = FindCurrentMode();
    ShowResolution(mModeIndexRead);

    // A configuration can hold anything; a gamma that is no number would leave the
    // slider without a position and the screen without a picture.
    const float stored = r_gamma.GetFloat();
    // An infinite or NaN value becomes 1.0, which puts the slider at 0.75.
    mGammaRead = std::isfinite(stored) ? stored : 1.0f;
    PutSlider(mBrightnessSlider, SliderOf(mGammaRead));
    SetGamma(mGammaRead);

    for (int q = 0; q < kQualities; ++q) {
        int level = ReadInt(kQualityVariables[q]);
        // The repaired level is written back as well as shown, so the variable and the baseline
        // agree and the repair does not count as a change by the player.
        if (level <= 0 || level > 5) {
            WriteInt(kQualityVariables[q], 3);
            level = 3;
        }
        mQualityRead[q] = level;
        ShowQualityLevel(q, level);
    }
    int antialias = ReadInt("start_antialias");
    if (antialias <= 0 || antialias > 5) {
        WriteInt("start_antialias", 2);
        antialias = 2;
    }
    mAntialiasRead = antialias;
    ShowAntialias(antialias);
}

// Index -1 stands for the automatic resolution. An index past the end is pulled back to the last
// mode, and with an empty list that is -1 as well, so the lookup below never reads outside mModes.
void CSw3OptionsMenu::ShowResolution(int index) {
    if (index >= int(mModes.size())) index = int(mModes.size()) - 1;
    mModeIndex = index;
    if (!mResolutionText) return;
    if (index < 0) {
        mResolutionText->SetTextId(BLWString(u"ID_STATIC_AUTO"));
        return;
    }
    mResolutionText->SetText(
        BLWString(u"%d x %d", mModes[size_t(index)].m_iXRes, mModes[size_t(index)].m_iYRes));
}

void CSw3OptionsMenu::ShowQualityLevel(int quality, int level) {
    // The level is recorded even when the text element is missing, since the change test and the
    // apply step read mQuality and not the display.
    mQuality[quality] = level;
    if (level >= 1 && level <= 5 && mQualityText[quality])
        mQualityText[quality]->SetTextId(BLWString(kLevelTexts[level - 1]));
}

void CSw3OptionsMenu::ShowAntialias(int value) {
    mAntialias = value;
    if (!mAntialiasText) return;
    if (value == 1) mAntialiasText->SetTextId(BLWString(u"ID_STATIC_ON"));
    if (value == 2) mAntialiasText->SetTextId(BLWString(u"ID_STATIC_OFF"));
}

void CSw3OptionsMenu::SetBrightness(float sliderValue) {
    // The variable changes while the slider is still being moved, so whether the player changed
    // the brightness is judged against mGammaRead and not against r_gamma. Position 0.5 gives
    // gamma 2.
    r_gamma.SetFloat(GammaOf(sliderValue));
}

// Returns true when the sender was one of this page's buttons, and false so that the caller can
// try others. The arrows change only the displayed choice; the start variables are written by
// ApplyGfxOptionsAndQuit.
bool CSw3OptionsMenu::OnGfxClick(UIElement* sender) {
    const int last = int(mModes.size()) - 1;
    if (sender == mResolutionLeft) {
        // The arrows run in a ring in which the automatic entry lies between the last and the
        // first mode. With three modes, left goes 2, 1, 0, -1 and then 2 again; with no modes,
        // last is -1 and both arrows stay on automatic.
        ShowResolution(mModeIndex < 0 ? last : mModeIndex - 1);
        return true;
    }
    if (sender == mResolutionRight) {
        ShowResolution(mModeIndex >= last ? -1 : mModeIndex + 1);
        return true;
    }
    for (int q = 0; q < kQualities; ++q) {
        if (sender == mQualityLeft[q]) {
            // Levels wrap at both ends: left from 1 goes to 5, right from 5 goes to 1.
            ShowQualityLevel(q, mQuality[q] - 1 <= 0 ? 5 : mQuality[q] - 1);
            return true;
        }
        if (sender == mQualityRight[q]) {
            ShowQualityLevel(q, mQuality[q] + 1 > 5 ? 1 : mQuality[q] + 1);
            return true;
        }
    }
    if (sender == mAntialiasLeft) {
        ShowAntialias(mAntialias - 1 <= 0 ? 2 : mAntialias - 1);
        return true;
    }
    if (sender == mAntialiasRight) {
        ShowAntialias(mAntialias + 1 >= 3 ? 1 : mAntialias + 1);
        return true;
    }
    if (sender == mSaveSettings) {
        // The click only puts the question; no setting is written here.
        CSw3Notice::Instance().Ask(BLWString(u"ID_RESTART_NEEDED"), true, this, BLWString(u""), true);
        return true;
    }
    if (sender == mBuild) {
        BuildTextures();
        return true;
    }
    if (sender == mClear) {
        ClearTextures();
        return true;
    }
    return false;
}

bool CSw3OptionsMenu::GfxOptionsChanged() const {
    if (mModeIndex != mModeIndexRead) return true;
    if (mBrightnessSlider && std::fabs(mGammaRead - GammaOf(mBrightnessSlider->GetValue())) > kGammaTolerance)
        return true;
    for (int q = 0; q < kQualities; ++q)
        if (mQuality[q] != mQualityRead[q]) return true;
    return mAntialias != mAntialiasRead;
}

void CSw3OptionsMenu::RevertGfxOptions() {
    ShowResolution(mModeIndexRead);
    PutSlider(mBrightnessSlider, SliderOf(mGammaRead));
    SetGamma(mGammaRead);
    for (int q : {kLighting, kPost, kShadows, kEffects}) WriteInt(kQualityVariables[q], mQualityRead[q]);
    WriteInt("start_antialias", mAntialiasRead);
}

void CSw3OptionsMenu::ApplyGfxOptionsAndQuit() {
    // With nothing changed the method leaves at once, so the game is not asked to quit either.
    if (!GfxOptionsChanged()) return;
    // Only settings that differ from the baseline are written, which leaves the other variables
    // exactly as they were found.
    for (int q = 0; q < kQualities; ++q)
        if (mQuality[q] != mQualityRead[q]) WriteInt(kQualityVariables[q], mQuality[q]);
    if (mAntialias != mAntialiasRead) WriteInt("start_antialias", mAntialias);
    if (mModeIndex != mModeIndexRead) ApplyResolution(mModeIndex);
    if (mBrightnessSlider && std::fabs(mGammaRead - GammaOf(mBrightnessSlider->GetValue())) > kGammaTolerance)
        r_gamma.SetFloat(GammaOf(mBrightnessSlider->GetValue()));
    if (GetHooks().requestQuit)
        GetHooks().requestQuit();
    else
        RequestQuit();
}

void CSw3OptionsMenu::ApplyResolution(int index) {
    // The automatic choice is stored as a size of 0 x 0: y is set to 0 first and x then takes its
    // value from y.
    if (index < 0 || index >= int(mModes.size())) {
        WriteInt("start_resolution_y", 0);
        WriteInt("start_resolution_x", ReadInt("start_resolution_y"));
        return;
    }
    WriteInt("start_resolution_x", mModes[size_t(index)].m_iXRes);
    WriteInt("start_resolution_y", mModes[size_t(index)].m_iYRes);
}

// --- Vehicle lettering ---

bool CSw3OptionsMenu::AllLetteringEmpty() const {
    for (const UITextEdit* edit : mLettering)
        if (edit && !edit->GetText().IsEmpty()) return false;
    return true;
}

void CSw3OptionsMenu::UpdateBuildButton() {
    // The button is touched only while the menu is attached and the user page is the current,
    // visible one; the null test comes first because mBoxes[kUser] is dereferenced at the end.
    if (!IsAttached() || !mBoxes[kUser] || mCurrentPage != mBoxes[kUser] || mBoxes[kUser]->IsHidden()) return;
    OptionsMenuGfxSetEnabled(mBuild, !AllLetteringEmpty());
}

// Blocks until the build hook returns. The cursor is hidden and the notice shown before the work,
// and both are undone afterwards; a new early return in between would have to undo them as well.
void CSw3OptionsMenu::BuildTextures() {
    if (AllLetteringEmpty()) return;
    if (UIMouseCursor* cursor = OptionsMenuGfxCursor()) cursor->Hide();
    // The tooltip goes at once rather than fading over the wait.
    if (UIManager* manager = UIManager::GetInstance()) manager->ResetTooltipFade();
    CSw3Notice& notice = CSw3Notice::Instance();
    notice.Show(BLWString(u"ID_WAIT_BUILDING_TEXTURES"), true, true, nullptr, true);
    // One frame so that the notice is on the screen while the work blocks the loop.
    sw3::RunModalFrame();
    // The texts are copied out before the hook runs, so what is built and what is stored
    // afterwards are the same strings even if a field changes in between.
    BLWString texts[4];
    for (int i = 0; i < 4; ++i)
        if (mLettering[i]) texts[i] = mLettering[i]->GetText();
    if (GetHooks().buildTextures) GetHooks().buildTextures(texts[0], texts[1], texts[2], texts[3]);
    for (int i = 0; i < 4; ++i) kLetteringVariables[i]->SetWString(texts[i]);
    // The notice is closed only if it is still attached. The qualified name calls UIDialog's own
    // Close directly, without virtual dispatch to an override.
    if (notice.IsAttached()) notice.UIDialog::Close();
    if (UIMouseCursor* cursor = OptionsMenuGfxCursor()) cursor->Show();
    OptionsMenuGfxSetEnabled(mClear, true);
}

void CSw3OptionsMenu::ClearTextures() {
    if (GetHooks().deleteTextures) GetHooks().deleteTextures();
    for (UITextEdit* edit : mLettering)
        if (edit) edit->SetText(BLWString(u""));
    for (BLVariable* v : kLetteringVariables) v->SetWString(u"");
    // All fields are now empty, the same state in which UpdateBuildButton would disable the build
    // button.
    OptionsMenuGfxSetEnabled(mBuild, false);
    OptionsMenuGfxSetEnabled(mClear, false);
}
