// The map properties dialog's atmosphere and lighting page: fog, weather, wind, the
// water's current, tone mapping, glow, terrain specular, sun and the gradient textures.
// Every control changes the scene at once; "Cancel" puts back the values Activate saved.

#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/state/GameVariables.h"
#include "editor/framework/mappropertiesdialog.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The three fog colours must stay adjacent and in this order: Write gets the component by
// subtracting kFogRed, and FillAtmosphere and RestoreAtmosphere reach them by adding 0 to 2 to it.
enum class Value {
    kFogStart,
    kFogDepth,
    kFogRed,
    kFogGreen,
    kFogBlue,
    kDust,
    kDustSecond,
    kRain,
    kSnow,
    kSnowMove,
    kFlash,
    kWindSpeed,
    kWindDirection,
    kCurrentMin,
    kCurrentMax,
};

// A pair of minus and plus buttons and the value they step.
struct StepRow {
    const char* minus;
    const char* plus;
    Value value;
    // A click moves the value by clickStep and a held button by heldStep; low and high are the
    // limits StepValue holds the result to.
    float clickStep, heldStep, low, high;
    // Names the control that shows the value. A held button prints with heldFormat, except for the
    // fog colours and the wind direction, which use format in both cases.
    const char* field;
    const char* format;
    const char* heldFormat;
};

// The formats are tied to code in StepValue: "%i" and "%d" rows must go through AtmoPrintedInt,
// the others through AtmoPrinted, since printf needs the argument type its format names. A new
// whole-number row therefore also needs its place in the test there. The two current factors meet
// at 1, the top of the one and the bottom of the other, so stepping cannot bring the minimum above
// the maximum.
constexpr StepRow kSteps[] = {
    {"FSM", "FSP", Value::kFogStart, 0.05f, 0.05f, 0, 2, "FogStart", "%.02g", "%.02g"},
    {"FFM", "FFP", Value::kFogDepth, 0.1f, 0.1f, 0, 10, "FogFade", "%.02g", "%.02g"},
    {"FRM", "FRP", Value::kFogRed, 1, 5, 0, 255, "FogRed", "%i", "%i"},
    {"FGM", "FGP", Value::kFogGreen, 1, 5, 0, 255, "FogGreen", "%i", "%i"},
    {"FBM", "FBP", Value::kFogBlue, 1, 5, 0, 255, "FogBlue", "%i", "%i"},
    {"SM", "SP", Value::kDust, 0.02f, 0.02f, 0, 1, "Storm", "%.02g", "%.02g"},
    {"SSM", "SSP", Value::kDustSecond, 0.05f, 0.05f, 1, 3, "StormSecond", "%.02g", "%.03g"},
    {"RM", "RP", Value::kRain, 0.02f, 0.02f, 0, 1, "Rain", "%.02g", "%.02g"},
    {"SNM", "SNP", Value::kSnow, 0.02f, 0.02f, 0, 1, "Snow", "%.02g", "%.02g"},
    {"SMM", "SMP", Value::kSnowMove, 0.02f, 0.02f, 0, 1, "SnowMove", "%.02g", "%.02g"},
    {"FLM", "FLP", Value::kFlash, 0.02f, 0.02f, 0, 1, "Flash", "%.02g", "%.02g"},
    {"WSM", "WSP", Value::kWindSpeed, 0.02f, 0.02f, 0, 1, "Wind", "%.02g", "%.02g"},
    {"WDM", "WDP", Value::kWindDirection, 15, 15, 0, 360, "WindDir", "%d\xB0", "%d\xB0"},
    {"CurrentMinM", "CurrentMinP", Value::kCurrentMin, 0.1f, 0.1f, 0.1f, 1, "CurrentMin", "%.1f", "%.1f"},
    {"CurrentMaxM", "CurrentMaxP", Value::kCurrentMax, 0.1f, 0.1f, 1, 5, "CurrentMax", "%.1f", "%.1f"},
};

// The typed lighting values: the box, the scene's setter and the range it is held to.
struct BoxRow {
    const char* name;
    // A pointer to the scene's setter, so that one loop in OnAtmosphereBox serves all rows; a new
    // box with a float setter needs only its row there.
    void (EScene::*setter)(float);
    float low, high;
};

constexpr BoxRow kBoxes[] = {
    {"editboxTerrainSpecExp", &EScene::SetTerrainSpecularExponent, 0, 1024},
    {"editboxTerrainSpecMul", &EScene::SetTerrainSpecularMultiplier, 0, 1},
    {"editboxSaturation", &EScene::SetSaturation, 0, 10},
    {"editboxContrast", &EScene::SetContrast, 0, 10},
    {"editboxBrightness", &EScene::SetBrightness, -10, 10},
    {"editboxSunInt", &EScene::SetSunIntensity, 0, 10},
    {"editboxGlowBias", &EScene::SetGlowBias, 0, 10},
    {"editboxGlowExp", &EScene::SetGlowExponent, 0, 10},
    {"editboxGlowScale", &EScene::SetGlowScale, 0, 10},
    {"editboxGlowOffs", &EScene::SetGlowBlurOffset, 0, 10},
};

// The two shadow intensities, typed as whole numbers.
struct ShadowRow {
    const char* name;
    // These are global variables, not fields of the scene, so they can be read and set without
    // one.
    BLVariable* variable;
};
const ShadowRow kShadowBoxes[] = {
    {"editboxShadowObject", &q4_shadow_object},
    {"editboxShadowTerrain", &q4_shadow_terrain},
};

constexpr const char16_t* kAmbientGradientFolder = u"base:textures/ambientgradients/";
constexpr const char16_t* kSunGradientFolder = u"base:textures/sungradients/";

// Takes a double and so fits only the floating-point formats; the int version below exists for
// "%i" and "%d". Text beyond 63 characters is cut.
BLString AtmoPrinted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}
BLString AtmoPrintedInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}
void AtmoShow(XElement* element, const BLString& text) {
    if (element) element->SetText(text);
}
// A typed number; what is no number (also "nan" and "inf") reads as 0.
float AtmoReadNumber(const BLString& text) {
    // atof reads the leading number and stops there: "1.5x" gives 1.5, "abc" gives 0.
    const double value = std::atof(text.GetText());
    return std::isfinite(value) ? float(value) : 0.0f;
}

// Gives each value as a float, whatever its layer stores. A layer the scene does not have reads as
// 0, so callers need no test of their own, but 0 can also mean that the layer is missing.
float Read(const EScene& scene, Value value) {
    switch (value) {
        case Value::kFogStart: return scene.mFog ? scene.mFog->GetStart() : 0.0f;
        case Value::kFogDepth: return scene.mFog ? scene.mFog->GetDepth() : 0.0f;
        case Value::kFogRed: return scene.mFog ? scene.mFog->GetColorComponent(0) : 0.0f;
        case Value::kFogGreen: return scene.mFog ? scene.mFog->GetColorComponent(1) : 0.0f;
        case Value::kFogBlue: return scene.mFog ? scene.mFog->GetColorComponent(2) : 0.0f;
        case Value::kDust: return scene.mStorm ? scene.mStorm->GetIntensity() : 0.0f;
        case Value::kDustSecond: return scene.mStorm ? scene.mStorm->GetSecondLayerSpeed() : 0.0f;
        case Value::kRain: return scene.mRain ? scene.mRain->GetIntensity() : 0.0f;
        case Value::kSnow: return scene.mSnow ? scene.mSnow->GetIntensity() : 0.0f;
        case Value::kSnowMove: return scene.mSnow ? scene.mSnow->GetTurbulence() : 0.0f;
        case Value::kFlash: return scene.mFlash ? scene.mFlash->GetFrequency() : 0.0f;
        case Value::kWindSpeed: return scene.mWind ? scene.mWind->GetStrength() : 0.0f;
        case Value::kWindDirection: return scene.mWind ? scene.mWind->GetDirection() : 0.0f;
        case Value::kCurrentMin: return scene.mCurrentMinFactor;
        case Value::kCurrentMax: return scene.mCurrentMaxFactor;
    }
    return 0.0f;
}

// The counterpart of Read: a value whose layer is missing is dropped without a sign. No range is
// checked here; StepValue limits what it passes, and RestoreAtmosphere passes values that were
// read before.
void Write(EScene& scene, Value value, float v) {
    switch (value) {
        case Value::kFogStart:
            if (scene.mFog) scene.mFog->SetStart(v);
            break;
        case Value::kFogDepth:
            if (scene.mFog) scene.mFog->SetDepth(v);
            break;
        case Value::kFogRed:
        case Value::kFogGreen:
        case Value::kFogBlue:
            // The component is the distance from kFogRed, 0 to 2. The cast to a byte cuts the
            // fraction, and v has to lie within 0 to 255 already, because converting a float
            // outside the byte's range is undefined.
            if (scene.mFog) scene.mFog->SetColorComponent(int(value) - int(Value::kFogRed), uint8_t(v));
            break;
        case Value::kDust:
            if (scene.mStorm) scene.mStorm->SetIntensity(v);
            break;
        case Value::kDustSecond:
            if (scene.mStorm) scene.mStorm->SetSecondLayerSpeed(v);
            break;
        case Value::kRain:
            if (scene.mRain) scene.mRain->SetIntensity(v);
            break;
        case Value::kSnow:
            if (scene.mSnow) scene.mSnow->SetIntensity(v);
            break;
        case Value::kSnowMove:
            if (scene.mSnow) scene.mSnow->SetTurbulence(v);
            break;
        case Value::kFlash:
            if (scene.mFlash) scene.mFlash->SetFrequency(v);
            break;
        case Value::kWindSpeed:
            if (scene.mWind) scene.mWind->SetStrength(v);
            break;
        case Value::kWindDirection:
            if (scene.mWind) scene.mWind->SetDirection(v);
            break;
        case Value::kCurrentMin: scene.mCurrentMinFactor = v; break;
        case Value::kCurrentMax: scene.mCurrentMaxFactor = v; break;
    }
}

// The files (not folders) of a folder that end in ".tga", in the order found.
std::vector<BLString> AtmoGradientFiles(const char16_t* folder) {
    std::vector<BLString> names;
    BLFindData* find = BLFileSystem::FindFirst(BLWString(folder) + BLWString(u"*.tga"));
    if (!find) return names;
    // FindFirst has already delivered the first match, so the name is taken before FindNext is
    // asked for another.
    do {
        if (!find->IsDirectory()) names.push_back(find->GetName().ToNarrow());
    } while (BLFileSystem::FindNext(find));
    BLFileSystem::FindClose(find);
    return names;
}

// Clears first, so filling again picks up changed folders without doubling the rows. Clearing also
// drops the old selection, so SelectGradients has to come after this, not before.
void AtmoFillList(XDropList* list, const char16_t* folder) {
    if (!list) return;
    if (list->GetCount() > 0) list->Clear();
    for (const BLString& name : AtmoGradientFiles(folder)) list->AddItem(name, 0);
    list->Sort(true);
}

// The first item whose text is the name; none for an empty name or no such item.
void AtmoSelectByText(XDropList* list, const BLString& name) {
    if (!list) return;
    // The old selection is dropped before the search, so a name without a matching file leaves
    // nothing selected and ApplyGradients then leaves the scene's gradient as it is. The
    // comparison is exact, including case.
    list->Select(-1);
    if (name.GetLength() == 0) return;
    for (int i = 0; i < list->GetCount(); ++i)
        if (const char* text = list->GetItemTextAt(i); text && std::strcmp(text, name.GetText()) == 0) {
            list->SelectAt(i);
            return;
        }
}

// Null stands for both a missing list and one without a selection.
const char* AtmoSelectedText(const XDropList* list) {
    return list && list->GetSelected() >= 0 ? list->GetItemText(list->GetSelected()) : nullptr;
}

} // namespace

// Looks up the typed controls once and gives the fields their starting texts; the other controls
// of this page are looked up by name at each use. The texts stand only until FillAtmosphere finds
// a scene and overwrites them.
void EMapPropertiesDialog::SetUpAtmosphereControls() {
    mFogEnabled = dynamic_cast<XCheckBox*>(Control("FogEnabled"));
    mBloom = dynamic_cast<XCheckBox*>(Control("BloomActive"));
    mAmbientGradients = dynamic_cast<XDropList*>(Control("ShaderTex"));
    mSunGradients = dynamic_cast<XDropList*>(Control("dropSunGradient"));
    if (mFogEnabled) mFogEnabled->SetChecked(false);
    const struct {
        const char* name;
        const char* text;
    } initial[] = {{"FogStart", "0.00"}, {"FogFade", "1.00"},  {"FogRed", "0"},         {"FogGreen", "0"},
                   {"FogBlue", "0"},     {"Storm", "0.00"},    {"StormSecond", "2.00"}, {"Rain", "0.00"},
                   {"Snow", "0.00"},     {"SnowMove", "0.00"}, {"Flash", "0.00"},       {"Wind", "0.04"},
                   {"WindDir", "0\xB0"}};
    for (const auto& field : initial) AtmoShow(Control(field.name), BLString(field.text));
    // The lighting boxes take any character (signs and points); the sun's keeps the
    // toolkit's digits-only filter.
    for (const BoxRow& row : kBoxes)
        if (auto* box = dynamic_cast<XEditBox*>(Control(row.name));
            box && std::strcmp(row.name, "editboxSunInt"))
            box->SetAcceptAll(true);
}

void EMapPropertiesDialog::FillGradientLists() {
    Note("FillGradientLists");
    ReadGradientFolders();
}

// Fills the lists without noting it in the log; FillGradientLists is the same work with the note.
void EMapPropertiesDialog::ReadGradientFolders() {
    AtmoFillList(mAmbientGradients, kAmbientGradientFolder);
    AtmoFillList(mSunGradients, kSunGradientFolder);
}

// Does two jobs in one pass: shows the scene's values in the controls and copies them to mSaved
// for RestoreAtmosphere. Calling it after the user has changed something makes the changed values
// the ones that are put back. A value added to the page needs its line both here and in
// RestoreAtmosphere. Without a scene neither the controls nor mSaved change.
void EMapPropertiesDialog::FillAtmosphere() {
    EScene* scene = GetScene();
    if (!scene) return;
    EScene& s = *scene;
    const bool fogOn = s.mFog && s.mFog->IsEnabled();
    if (mFogEnabled) mFogEnabled->SetChecked(fogOn);
    const struct {
        const char* field;
        Value value;
    } fractions[] = {{"FogStart", Value::kFogStart}, {"FogFade", Value::kFogDepth},
                     {"Storm", Value::kDust},        {"Rain", Value::kRain},
                     {"Snow", Value::kSnow},         {"Flash", Value::kFlash},
                     {"Wind", Value::kWindSpeed},    {"StormSecond", Value::kDustSecond},
                     {"SnowMove", Value::kSnowMove}};
    for (const auto& f : fractions) AtmoShow(Control(f.field), AtmoPrinted("%.02f", Read(s, f.value)));
    // Whole-number fields cut the fraction: a direction of 14.9 shows as 14, while mSaved keeps
    // the float.
    AtmoShow(Control("WindDir"), AtmoPrintedInt("%d\xB0", int(Read(s, Value::kWindDirection))));
    AtmoShow(Control("FogRed"), AtmoPrintedInt("%i", int(Read(s, Value::kFogRed))));
    AtmoShow(Control("FogGreen"), AtmoPrintedInt("%i", int(Read(s, Value::kFogGreen))));
    AtmoShow(Control("FogBlue"), AtmoPrintedInt("%i", int(Read(s, Value::kFogBlue))));

    Saved& k = mSaved;
    k.fogEnabled = fogOn;
    k.fogStart = Read(s, Value::kFogStart);
    k.fogDepth = Read(s, Value::kFogDepth);
    // Walks red, green and blue by adding i to kFogRed, which relies on their order in Value.
    for (int i = 0; i < 3; ++i) k.fogColour[i] = uint8_t(Read(s, Value(int(Value::kFogRed) + i)));
    k.dust = Read(s, Value::kDust);
    k.dustSecond = Read(s, Value::kDustSecond);
    k.rain = Read(s, Value::kRain);
    k.snow = Read(s, Value::kSnow);
    k.snowMove = Read(s, Value::kSnowMove);
    k.flash = Read(s, Value::kFlash);
    k.windSpeed = Read(s, Value::kWindSpeed);
    k.windDirection = Read(s, Value::kWindDirection);
    k.shadowObject = q4_shadow_object.GetInt();
    k.shadowTerrain = q4_shadow_terrain.GetInt();
    // Shown from the variables themselves, the same source as the two saved values above.
    for (const ShadowRow& row : kShadowBoxes)
        AtmoShow(Control(row.name), AtmoPrintedInt("%i", row.variable->GetInt()));
    k.specExponent = s.mTerrainSpecularExponent;
    k.specMultiplier = s.mTerrainSpecularMultiplier;
    k.saturation = s.mSaturation;
    k.brightness = s.mBrightness;
    k.contrast = s.mContrast;
    k.bloom = s.mBloomActive;
    k.glowBias = s.mGlowBias;
    k.glowExponent = s.mGlowExponent;
    k.glowScale = s.mGlowScale;
    k.glowOffset = s.mGlowBlurOffset;
    k.sunIntensity = s.mSunIntensity;
    const struct {
        const char* box;
        float value;
    } lighting[] = {{"editboxTerrainSpecExp", k.specExponent}, {"editboxTerrainSpecMul", k.specMultiplier},
                    {"editboxSaturation", k.saturation},       {"editboxBrightness", k.brightness},
                    {"editboxContrast", k.contrast},           {"editboxGlowBias", k.glowBias},
                    {"editboxGlowExp", k.glowExponent},        {"editboxGlowScale", k.glowScale},
                    {"editboxGlowOffs", k.glowOffset},         {"editboxSunInt", k.sunIntensity}};
    for (const auto& l : lighting) AtmoShow(Control(l.box), AtmoPrinted("%.4f", l.value));
    if (mBloom) mBloom->SetChecked(k.bloom);
}

// Needs the lists filled already: it can only select a name that has a row.
void EMapPropertiesDialog::SelectGradients() {
    EScene* scene = GetScene();
    if (!scene) return;
    AtmoSelectByText(mAmbientGradients, scene->mAmbientGradient);
    AtmoSelectByText(mSunGradients, scene->mSunGradient);
}

// The current factors are shown here and not by FillAtmosphere; "%.1f" matches their rows in
// kSteps, so the text looks the same before and after a step.
void EMapPropertiesDialog::ShowCurrentFactors() {
    EScene* scene = GetScene();
    if (!scene) return;
    AtmoShow(Control("CurrentMin"), AtmoPrinted("%.1f", scene->mCurrentMinFactor));
    AtmoShow(Control("CurrentMax"), AtmoPrinted("%.1f", scene->mCurrentMaxFactor));
}

// Passes each stored value through its own setter again. The point is what a setter does beyond
// storing the number, so replacing these lines by plain assignments would leave nothing of the
// method.
void EMapPropertiesDialog::ApplyLighting() {
    EScene* scene = GetScene();
    if (!scene) return;
    EScene& s = *scene;
    s.SetTerrainSpecularExponent(s.mTerrainSpecularExponent);
    s.SetTerrainSpecularMultiplier(s.mTerrainSpecularMultiplier);
    s.SetBrightness(s.mBrightness);
    s.SetContrast(s.mContrast);
    s.SetSaturation(s.mSaturation);
    s.SetBloomActive(s.mBloomActive);
    s.SetGlowBias(s.mGlowBias);
    s.SetGlowExponent(s.mGlowExponent);
    s.SetGlowScale(s.mGlowScale);
    s.SetGlowBlurOffset(s.mGlowBlurOffset);
}

// Takes the gradients from the lists' selections, not from the scene, so the selections must be up
// to date. A list without a selection leaves its gradient unchanged.
void EMapPropertiesDialog::ApplyGradients() {
    EScene* scene = GetScene();
    if (!scene) return;
    if (const char* ambient = AtmoSelectedText(mAmbientGradients)) scene->SetAmbientGradient(ambient);
    if (const char* sun = AtmoSelectedText(mSunGradients)) scene->SetSunGradient(sun);
}

// Writes back what FillAtmosphere last saved, so that method must have run for the present scene
// first. Values of missing layers are skipped, here for the fog switch and in Write for the rest.
void EMapPropertiesDialog::RestoreAtmosphere() {
    EScene* scene = GetScene();
    if (!scene) return;
    EScene& s = *scene;
    const Saved& k = mSaved;
    if (s.mFog) s.mFog->SetEnabled(k.fogEnabled);
    Write(s, Value::kFogStart, k.fogStart);
    Write(s, Value::kFogDepth, k.fogDepth);
    for (int i = 0; i < 3; ++i) Write(s, Value(int(Value::kFogRed) + i), k.fogColour[i]);
    Write(s, Value::kDust, k.dust);
    Write(s, Value::kDustSecond, k.dustSecond);
    Write(s, Value::kRain, k.rain);
    Write(s, Value::kSnow, k.snow);
    Write(s, Value::kSnowMove, k.snowMove);
    Write(s, Value::kFlash, k.flash);
    Write(s, Value::kWindSpeed, k.windSpeed);
    Write(s, Value::kWindDirection, k.windDirection);
    s.SetSunIntensity(k.sunIntensity);
    q4_shadow_object.SetInt(k.shadowObject);
    q4_shadow_terrain.SetInt(k.shadowTerrain);
    s.SetTerrainSpecularExponent(k.specExponent);
    s.SetTerrainSpecularMultiplier(k.specMultiplier);
    s.SetBrightness(k.brightness);
    s.SetSaturation(k.saturation);
    s.SetContrast(k.contrast);
    s.SetBloomActive(k.bloom);
    s.SetGlowBias(k.glowBias);
    s.SetGlowExponent(k.glowExponent);
    s.SetGlowScale(k.glowScale);
    s.SetGlowBlurOffset(k.glowOffset);
}

// True means that the sender is one of the step buttons, even when there is no scene to change;
// false leaves the event to the caller. The sender is tested for null before the loop, so a button
// the dialog lacks cannot match it.
bool EMapPropertiesDialog::StepValue(const XElement* sender, bool held) {
    EScene* scene = GetScene();
    if (!sender) return false;
    for (const StepRow& row : kSteps) {
        const bool minus = sender == Control(row.minus);
        if (!minus && sender != Control(row.plus)) continue;
        if (!scene) return true;
        const float step = held ? row.heldStep : row.clickStep;
        const float now = Read(*scene, row.value);
        float next = now;
        if (row.value == Value::kWindDirection) {
            // The direction wraps round instead of stopping at a limit, and it uses its own 15
            // degrees, not the row's steps and range. Minus adds 345 so that the remainder cannot
            // turn negative: 10 becomes 355 and plus takes 350 to 5. A step up from 345 gives 0,
            // not 360.
            const int d = int(now);
            next = float(minus ? (d + 345) % 360 : (d + 15) % 360);
            Write(*scene, row.value, next);
            AtmoShow(Control(row.field), AtmoPrintedInt(row.format, int(next)));
            return true;
        }
        // Step first, then hold to the limit: a fog start of 0.03 minus 0.05 becomes 0, and a held
        // plus takes a fog red of 253 to 255, not 258. For the colours this has to happen before
        // Write, which narrows the value to a byte. A value already outside the range on the side
        // of the step is brought to the limit.
        if (minus) {
            if (next > row.low) next -= step;
            if (next < row.low) next = row.low;
        } else {
            if (next < row.high) next += step;
            if (next > row.high) next = row.high;
        }
        Write(*scene, row.value, next);
        const bool whole =
            row.value == Value::kFogRed || row.value == Value::kFogGreen || row.value == Value::kFogBlue;
        // A colour is read back from the fog, so the field shows the stored byte, or 0 without
        // fog; the other fields show the value just computed.
        if (whole)
            AtmoShow(Control(row.field), AtmoPrintedInt(row.format, int(Read(*scene, row.value))));
        else
            AtmoShow(Control(row.field), AtmoPrinted(held ? row.heldFormat : row.format, next));
        return true;
    }
    return false;
}

// Applies a check box or a typed box to the scene and tells the caller whether the sender was one
// of them. As in StepValue, a known control counts as handled even without a scene.
bool EMapPropertiesDialog::OnAtmosphereBox(const XElement* sender) {
    EScene* scene = GetScene();
    if (!sender) return false;
    if (sender == mFogEnabled) {
        if (scene && scene->mFog) scene->mFog->SetEnabled(mFogEnabled->IsChecked());
        return true;
    }
    if (sender == mBloom) {
        if (scene) scene->SetBloomActive(mBloom->IsChecked());
        return true;
    }
    for (const BoxRow& row : kBoxes) {
        if (sender != Control(row.name)) continue;
        // Typed values are held to the row's range before the setter sees them: -20 for the
        // brightness is set as -10, and text that is no number counts as 0. The box's own text is
        // not rewritten.
        if (scene) (scene->*row.setter)(std::clamp(AtmoReadNumber(sender->GetText()), row.low, row.high));
        return true;
    }
    for (const ShadowRow& row : kShadowBoxes) {
        if (sender != Control(row.name)) continue;
        // Whole numbers from 0 to 255: "300" sets 255, "-5" sets 0. No scene is needed.
        row.variable->SetInt(std::clamp(std::atoi(sender->GetText().GetText()), 0, 255));
        return true;
    }
    return false;
}

// Turns the current towards the mouse, as seen from the ground under the screen's centre. With the
// centre at (0, 0) and the mouse over (300, 400) the length is 500 and the direction (0.6, 0.8).
void EMapPropertiesDialog::SetCurrentDirection(float mouseX, float mouseY) {
    EScene* scene = GetScene();
    if (!scene) return;
    float mx = mouseX, my = mouseY;
    float cx = XScreenWidth() * 0.5f, cy = XScreenHeight() * 0.5f;
    ViewToRenderPixels(mx, my);
    ViewToRenderPixels(cx, cy);
    VisVector_cl under, centre;
    // Both picks must find ground, or the current keeps its direction. The mouse is tested for
    // finite coordinates before it is picked.
    if (!std::isfinite(mx) || !std::isfinite(my) || !PickViewGroundPoint(mx, my, under) ||
        !PickViewGroundPoint(cx, cy, centre))
        return;
    const float dx = under.x - centre.x, dy = under.y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Over the centre itself there is no direction: the current keeps the one it has.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    scene->mCurrentDirection = VisVector_cl(dx / length, dy / length, 0, 1);
}

// Draws from the given point a shaft of 250 units along the current, with two strokes for the
// head. It only reads the scene, and the lengths hold because SetCurrentDirection stores a
// direction of length 1.
void EMapPropertiesDialog::DrawCurrentArrow(const VisVector_cl& centre) const {
    EScene* scene = GetScene();
    if (!scene) return;
    const VisVector_cl d(scene->mCurrentDirection.x, scene->mCurrentDirection.y, scene->mCurrentDirection.z);
    const VisVector_cl p(centre.x, centre.y, centre.z);
    const VisVector_cl tip = p + d * 250.0f;
    // The cross product with the up axis gives the level sideways direction. For a current along
    // +x it is (0, -1, 0), so with the centre at the origin the tip is at (250, 0) and the head
    // strokes end at (230, -20) and (230, 20).
    const VisVector_cl side = d.Cross(VisVector_cl(0, 0, 1));
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    DrawLine3D(p, tip, kWhite, 2.0f);
    DrawLine3D(tip, tip - d * 20.0f + side * 20.0f, kWhite, 2.0f);
    DrawLine3D(tip, tip - d * 20.0f - side * 20.0f, kWhite, 2.0f);
}
