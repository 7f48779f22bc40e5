/*
 * Holds the settings of an effect's layers and moves them between memory and XML. Load empties the
 * template, adds a default layer per "layer" element and lets LoadLayer overwrite what the file
 * names; then it has the manager load the templates that sub-effect layers refer to. Save writes
 * the same elements back through SaveLayer and asks the manager to reload the effect. The two
 * layer functions must stay in step: an element or attribute name changed in one has to change in
 * the other, and for some elements mere presence is the value.
 */
#include "Game/particles/ParticleEffectTemplate.h"

#include "Game/particles/ParticleManager.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// --- Curves ---------------------------------------------------------------------------

void ParticleCurve::Set(float scale, std::initializer_list<float> values) {
    mScale = scale;
    // Values past kMaxValues are dropped, so mCount is the number stored, not the number passed.
    // Slots above mCount keep their old contents.
    mCount = 0;
    for (float v : values)
        if (mCount < kMaxValues) mValues[mCount++] = v;
}

// Curve values are fractions of the scale: alpha starts at 0.1 x 255 = 25.5, peaks at 244.8 and
// ends at 76.5, while size and speed stay at 0.5 x 200 = 100. A file's curve element overwrites
// these point by point.
ParticleLayerSettings::ParticleLayerSettings() {
    mRed.Set(255.0f, {1.0f, 0.0f});
    mGreen.Set(255.0f, {1.0f, 0.0f});
    mBlue.Set(255.0f, {1.0f, 0.0f});
    mAlpha.Set(255.0f, {0.1f, 0.96f, 0.3f});
    mSize.Set(200.0f, {0.5f, 0.5f});
    mSpeed.Set(200.0f, {0.5f, 0.5f});
}

// --- Reading helpers ----------------------------------------------------------------

namespace {

// The wide-text number conversions of the C runtime: leading blanks skipped, as much of
// a number as there is, 0 when there is none.
std::string Narrow(const char16_t* text) {
    std::string s;
    // Characters outside ASCII become '?', which no number contains, so parsing stops there. A
    // null text gives an empty string, and the callers turn that into 0.
    for (; text && *text; ++text) s.push_back(*text < 128 ? char(*text) : '?');
    return s;
}

float ToFloat(const char16_t* text) {
    const std::string s = Narrow(text);
    size_t i = s.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return 0.0f;
    // from_chars accepts a minus sign but not a leading plus, so the plus is stepped over here.
    if (s[i] == '+') ++i;
    float v = 0.0f;
    // Parsing does not depend on the locale and stops at the first character that does not fit:
    // "1.5abc" gives 1.5.
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) return 0.0f;
    return r.ec == std::errc() ? v : 0.0f;
}

int ToInt(const char16_t* text) {
    const std::string s = Narrow(text);
    size_t i = s.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return 0;
    if (s[i] == '+') ++i;
    // Parsed in a wider type so that values just outside int are limited instead of lost:
    // "3000000000" becomes 2147483647. A number too large even for long long gives 0.
    long long v = 0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
    if (r.ec != std::errc()) return 0;
    return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A missing element or attribute leaves out as it was. LoadLayer relies on this twice over: it
// passes the result of FirstChildElement unchecked, and the defaults set by AddLayer survive where
// the file is silent.
void ReadFloat(const BLXmlElement* e, const char* name, float& out) {
    if (const char16_t* v = e ? e->Attribute(name) : nullptr) out = ToFloat(v);
}
void ReadInt(const BLXmlElement* e, const char* name, int& out) {
    if (const char16_t* v = e ? e->Attribute(name) : nullptr) out = ToInt(v);
}
void ReadFlag(const BLXmlElement* e, const char* name, uint8_t& out) {
    // Stores exactly 0 or 1: "2" gives 1, and a word such as "true" gives 0 because it holds no
    // number.
    if (const char16_t* v = e ? e->Attribute(name) : nullptr) out = ToInt(v) != 0 ? 1 : 0;
}
void ReadVector(const BLXmlElement* e, const char* x, const char* y, const char* z, VisVector_cl& out) {
    ReadFloat(e, x, out.x);
    ReadFloat(e, y, out.y);
    ReadFloat(e, z, out.z);
}
void ReadColor(const BLXmlElement* e, uint8_t out[4]) {
    if (!e) return;
    const char* names[4] = {"r", "g", "b", "a"};
    // Unlike the readers above, a channel missing from an element that is present becomes 0
    // instead of keeping its default; ToInt accepts the null that Attribute returns.
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(ToInt(e->Attribute(names[i])));
}

// A curve element, or the two-value line between start and end when it is absent.
void ReadCurve(const BLXmlElement* layer, const char* name, ParticleCurve& curve, float scaleIfAbsent,
               float start, float end) {
    const BLXmlElement* e = layer->FirstChildElement(name);
    if (!e) {
        curve.mScale = scaleIfAbsent;
        curve.mCount = 2;
        // Dividing by the scale makes the end points fractions of it: start 50 and end 200 with
        // scale 200 give 0.25 and 1. A scale of 0 would divide by zero, so 1 stands in for the
        // division while mScale stays 0.
        const float m = scaleIfAbsent != 0.0f ? scaleIfAbsent : 1.0f;
        curve.mValues[0] = start / m;
        curve.mValues[1] = end / m;
        return;
    }
    // Starts from the current count, so an element without numValues keeps the default number of
    // points.
    int count = curve.mCount;
    ReadInt(e, "numValues", count);
    // The clamp must come before the loop below, which indexes mValues with a count taken from the
    // file.
    curve.mCount = std::clamp(count, 0, ParticleCurve::kMaxValues);
    ReadFloat(e, "scale", curve.mScale);
    // Points are named v0, v1 and so on. One that is missing keeps the value already in its slot.
    for (int i = 0; i < curve.mCount; ++i) ReadFloat(e, bl::FormatNarrow("v%d", i).c_str(), curve.mValues[i]);
}

std::string F(float v) {
    // Six decimals are written, so 0.1 becomes "0.100000" and anything smaller than half a
    // millionth is saved as zero.
    return bl::FormatNarrow("%f", double(v));
}
std::string D(int v) {
    return bl::FormatNarrow("%d", v);
}

BLXmlElement* Child(BLXmlElement& parent, const char* name) {
    // Links the new element at the end of the parent and hands it back, so callers can set
    // attributes on it in the same statement.
    return static_cast<BLXmlElement*>(parent.LinkEndChild(new BLXmlElement(name)));
}
void SetF(BLXmlElement* e, const char* name, float v) {
    e->SetAttribute(name, F(v).c_str());
}
void SetD(BLXmlElement* e, const char* name, int v) {
    e->SetAttribute(name, D(v).c_str());
}
void SetColor(BLXmlElement* e, const uint8_t c[4]) {
    SetD(e, "r", c[0]);
    SetD(e, "g", c[1]);
    SetD(e, "b", c[2]);
    SetD(e, "a", c[3]);
}
void WriteCurve(BLXmlElement& layer, const char* name, const ParticleCurve& curve) {
    BLXmlElement* e = Child(layer, name);
    SetD(e, "numValues", curve.mCount);
    SetF(e, "scale", curve.mScale);
    // Writes just the mCount points in use, under the names ReadCurve looks for.
    for (int i = 0; i < curve.mCount; ++i) SetF(e, bl::FormatNarrow("v%d", i).c_str(), curve.mValues[i]);
}

// "base:Emitters/smoke01.xml" -> "smoke01".
BLString BaseName(const BLString& fileName) {
    std::string s(fileName.View());
    // The folder part is cut before the extension, so a dot in a folder name does no harm:
    // "v1.2/smoke" gives "smoke", where the other order would give "v1".
    const size_t slash = s.find_last_of("/\\:");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // Only the last extension goes: "smoke.old.xml" becomes "smoke.old".
    const size_t dot = s.find_last_of('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    return BLString(s.c_str());
}

} // namespace

// --- Template -----------------------------------------------------------------------

ParticleEffectTemplate::ParticleEffectTemplate(const BLString& name) : mName(name) {}

ParticleEffectTemplate::~ParticleEffectTemplate() {
    DeleteLayers();
}

void ParticleEffectTemplate::DeleteLayers() {
    for (ParticleLayerSettings* s : mLayers) delete s;
    mLayers.clear();
}

void ParticleEffectTemplate::InitLayerDefaults(ParticleLayerSettings& settings, int index) {
    // Replaces the whole settings object, so this also resets a layer that has been edited.
    settings = ParticleLayerSettings();
    // Layers get falling priorities in the order they are added: 0, -1, -2. A "priority" value in
    // the file replaces this.
    settings.mPriority = -index;
}

ParticleLayerSettings* ParticleEffectTemplate::AddLayer() {
    auto* s = new ParticleLayerSettings();
    // The index is taken before push_back, so it is the position the new layer is about to get.
    InitLayerDefaults(*s, int(mLayers.size()));
    mLayers.push_back(s);
    return s;
}

void ParticleEffectTemplate::RemoveLayer(int index) {
    if (index < 0 || index >= int(mLayers.size())) return;
    delete mLayers[size_t(index)];
    // Later layers move down by one index but keep the priority they had.
    mLayers.erase(mLayers.begin() + index);
}

// Answers null for an index out of range. The pointer refers to the template's own object and
// dangles once that layer is removed or the template is loaded again.
ParticleLayerSettings* ParticleEffectTemplate::GetLayerSettings(int index) const {
    return index >= 0 && index < int(mLayers.size()) ? mLayers[size_t(index)] : nullptr;
}

void ParticleEffectTemplate::SetLayerSettings(int index, const ParticleLayerSettings& settings) {
    // Fills the existing object in place, so pointers to it stay valid; a bad index is ignored.
    if (ParticleLayerSettings* s = GetLayerSettings(index)) s->Assign(settings);
}

// Enforces a single level of nesting: if a layer here names effect B and B has a sub-effect layer
// of its own, the answer is false. B's layers are looked at, but not what they name in turn.
bool ParticleEffectTemplate::ValidateSubEffects() const {
    for (const ParticleLayerSettings* s : mLayers) {
        if (!s->mSubEffect) continue;
        const ParticleEffectTemplate* child = ParticleManager::Instance().FindTemplate(s->mSubEffectName);
        // A name the manager does not find cannot be checked and counts as valid, so the answer
        // may change once that template is loaded.
        if (!child) continue;
        for (int i = 0; i < child->GetLayerCount(); ++i)
            if (child->GetLayerSettings(i)->mSubEffect) return false;
    }
    return true;
}

bool ParticleEffectTemplate::Load(const BLString& fileName) {
    mFileName = fileName;
    // The old contents go before the file is opened, so a failed Load leaves an empty template,
    // not the previous one. Emptying the list also makes index 0 below match the first layer
    // added.
    DeleteLayers();
    mSoft = 0;

    BLXmlDocument doc;
    // This failure returns without a message, while a file that parses but has no "effect" root is
    // logged.
    if (!doc.LoadFileA(fileName.GetText())) return false;
    const BLXmlElement* root = doc.FirstChildElement("effect");
    if (!root) {
        ConDebugPrintAndLog("?ParticleEffectTemplate::Load(\"%s\"): invalid emitter file",
                            fileName.GetText());
        return false;
    }
    if (const char16_t* soft = root->Attribute("soft")) mSoft = ToInt(soft) != 0 ? 1 : 0;

    int index = 0;
    for (const BLXmlElement* layer = root->FirstChildElement("layer"); layer;
         layer = layer->NextSiblingElement("layer")) {
        AddLayer();
        // AddLayer and the index advance together, so LoadLayer finds the layer just appended.
        LoadLayer(index++, *layer);
    }

    // Child templates are cached before any effect needs them. A chain that leads back
    // to a template being loaded would never end; it is skipped.
    ParticleManager& manager = ParticleManager::Instance();
    for (const ParticleLayerSettings* s : mLayers) {
        if (!s->mSubEffect) continue;
        if (manager.IsBeingLoaded(s->mSubEffectName)) {
            // Only this one child is skipped; the layer keeps its sub-effect name and Load still
            // answers true.
            ConPrintAndLog("?ParticleEffectTemplate::Load(\"%s\"): recursive sub-effect", fileName.GetText());
            continue;
        }
        manager.LoadParticleEffect(s->mSubEffectName);
    }
    return true;
}

// Expects a layer that holds its defaults, since most absent values are left alone. Order matters
// in places: colours, sizes and speeds are read before the curves that fall back on them, and
// texture and haze before the lighting rule at the end.
void ParticleEffectTemplate::LoadLayer(int index, const BLXmlElement& layer) {
    ParticleLayerSettings* s = GetLayerSettings(index);
    if (!s) return;
    const BLXmlElement* e;

    ReadFloat(layer.FirstChildElement("birthrate"), "value", s->mBirthRate);
    ReadInt(layer.FirstChildElement("priority"), "value", s->mPriority);
    ReadVector(layer.FirstChildElement("radius"), "x", "y", "z", s->mRadius);
    e = layer.FirstChildElement("speed");
    ReadFloat(e, "start", s->mSpeedStart);
    ReadFloat(e, "end", s->mSpeedEnd);
    ReadFloat(e, "variation", s->mSpeedVariation);
    if ((e = layer.FirstChildElement("direction"))) {
        // Cleared first, so a direction element without "worldspace" means local space whatever
        // the default was. With no direction element at all, the defaults stay.
        s->mWorldSpaceDirection = 0;
        ReadFlag(e, "worldspace", s->mWorldSpaceDirection);
        ReadVector(e, "x", "y", "z", s->mDirection);
        ReadVector(e, "vx", "vy", "vz", s->mDirectionVariation);
    }
    ReadVector(layer.FirstChildElement("gravity"), "x", "y", "z", s->mGravity);
    e = layer.FirstChildElement("rotation");
    // The element's presence is the switch, and its attributes only tune it. Shader, restart,
    // fullinit and emitter below work the same way.
    s->mRotationEnabled = e ? 1 : 0;
    ReadFloat(e, "startspeed", s->mRotationStartSpeed);
    ReadFloat(e, "startvar", s->mRotationStartVariation);
    ReadFloat(e, "endspeed", s->mRotationEndSpeed);
    ReadFloat(e, "endvar", s->mRotationEndVariation);
    ReadFlag(e, "randomStart", s->mRandomStartAngle);
    ReadFlag(layer.FirstChildElement("distort"), "value", s->mDistortionEnabled);
    e = layer.FirstChildElement("distortion");
    ReadVector(e, "sx", "sy", "sz", s->mDistortionStart);
    ReadVector(e, "ex", "ey", "ez", s->mDistortionEnd);
    e = layer.FirstChildElement("size");
    ReadFloat(e, "start", s->mSizeStart);
    ReadFloat(e, "startvariation", s->mSizeStartVariation);
    ReadFloat(e, "end", s->mSizeEnd);
    ReadFloat(e, "endvariation", s->mSizeEndVariation);
    ReadFloat(e, "variation", s->mSizeVariation);
    e = layer.FirstChildElement("lifetime");
    ReadFloat(e, "time", s->mLifetime);
    ReadFloat(e, "variation", s->mLifetimeVariation);
    ReadColor(layer.FirstChildElement("startcolor"), s->mStartColor);
    ReadColor(layer.FirstChildElement("endcolor"), s->mEndColor);
    ReadInt(layer.FirstChildElement("maxparticles"), "count", s->mMaxParticles);
    // At least one particle is allowed, so a count of 0 or a negative one in the file becomes 1.
    s->mMaxParticles = std::clamp(s->mMaxParticles, 1, ParticleLayerSettings::kMaxParticlesLimit);
    ReadInt(layer.FirstChildElement("blending"), "mode", s->mBlending);
    ReadInt(layer.FirstChildElement("Shape"), "Shape", s->mShape);
    ReadInt(layer.FirstChildElement("Collision"), "Collision", s->mCollision);
    e = layer.FirstChildElement("TexName");
    // No element selects the default texture; an element without its attribute leaves the current
    // name.
    if (!e) {
        s->mTexture = ParticleLayerSettings::kDefaultTexture;
    } else if (const char16_t* t = e->Attribute("TexName")) {
        s->mTexture = BLString(t);
    }
    ReadInt(layer.FirstChildElement("Type"), "Type", s->mEmissionType);
    ReadFlag(layer.FirstChildElement("Enabled"), "Enabled", s->mEnabled);
    e = layer.FirstChildElement("shader");
    s->mCustomShader = e ? 1 : 0;
    s->mShaderName = (e && e->Attribute("name")) ? BLString(e->Attribute("name")) : BLString();
    e = layer.FirstChildElement("restart");
    s->mRestart = e ? 1 : 0;
    // Without a restart element both delays are zeroed; with one, a missing attribute keeps its
    // default.
    if (!e) s->mRestartDelay = s->mRestartDelayVariation = 0.0f;
    ReadFloat(e, "delay", s->mRestartDelay);
    ReadFloat(e, "delayvar", s->mRestartDelayVariation);
    ReadFloat(layer.FirstChildElement("delay"), "time", s->mStartDelay);
    if ((e = layer.FirstChildElement("invisible"))) {
        ReadFlag(e, "computealways", s->mComputeWhenInvisible);
        // An invisible element without "stayalive" means 0, whereas a layer with no such element
        // keeps the default time.
        s->mKeptAliveTime = 0.0f;
        ReadFloat(e, "stayalive", s->mKeptAliveTime);
    }
    s->mFullStart = layer.FirstChildElement("fullinit") ? 1 : 0;
    ReadVector(layer.FirstChildElement("center"), "x", "y", "z", s->mCenterOffset);
    e = layer.FirstChildElement("emitter");
    s->mSubEffect = e ? 1 : 0;
    s->mSubEffectName = (e && e->Attribute("name")) ? BLString(e->Attribute("name")) : BLString();

    // The fallback turns the plain start and end colours into a two-point curve: red from 255 to
    // 51 becomes 1 and 0.2 at scale 255. When the file has the curve element, these colours do not
    // affect the curve.
    ReadCurve(&layer, "colorRed", s->mRed, 255.0f, s->mStartColor[0], s->mEndColor[0]);
    ReadCurve(&layer, "colorGreen", s->mGreen, 255.0f, s->mStartColor[1], s->mEndColor[1]);
    ReadCurve(&layer, "colorBlue", s->mBlue, 255.0f, s->mStartColor[2], s->mEndColor[2]);
    ReadCurve(&layer, "colorAlpha", s->mAlpha, 255.0f, s->mStartColor[3], s->mEndColor[3]);
    ReadInt(layer.FirstChildElement("alignment"), "type", s->mAlignment);
    // The larger end becomes the fallback scale, so for positive sizes the larger point is 1 and
    // the other a fraction of it. The speed below is handled alike.
    const float sizeMax = std::max(s->mSizeStart, s->mSizeEnd);
    ReadCurve(&layer, "newsize", s->mSize, sizeMax, s->mSizeStart, s->mSizeEnd);
    const float speedMax = std::max(s->mSpeedStart, s->mSpeedEnd);
    ReadCurve(&layer, "newspeed", s->mSpeed, speedMax, s->mSpeedStart, s->mSpeedEnd);
    e = layer.FirstChildElement("flipTex");
    ReadFlag(e, "u", s->mFlipU);
    ReadFlag(e, "v", s->mFlipV);
    ReadFlag(e, "urand", s->mRandomFlipU);
    ReadFlag(e, "vrand", s->mRandomFlipV);
    ReadInt(layer.FirstChildElement("detail"), "value", s->mDetail);
    ReadFlag(layer.FirstChildElement("haze"), "enabled", s->mHaze);
    e = layer.FirstChildElement("textureAnimation");
    ReadInt(e, "subdivisionU", s->mColumns);
    ReadInt(e, "subdivisionV", s->mRows);
    ReadInt(e, "numFrames", s->mFrameCount);
    ReadFlag(e, "startWithRandomFrame", s->mRandomFirstFrame);
    ReadInt(e, "animMode", s->mAnimationMode);
    ReadFloat(e, "animTime", s->mFramesPerSecond);
    ReadFloat(e, "animTimeVariation", s->mFramesPerSecondVariation);
    // Subdivisions are bounded so that a frame's texture rectangle stays meaningful and
    // columns x rows cannot overflow.
    s->mColumns = std::clamp(s->mColumns, 1, 1024);
    s->mRows = std::clamp(s->mRows, 1, 1024);
    // Has to follow the two clamps above, as their product is the limit: a 4 x 2 texture allows at
    // most 8 frames, and a file asking for 10 gets 8.
    s->mFrameCount = std::clamp(s->mFrameCount, 1, s->mColumns * s->mRows);
    e = layer.FirstChildElement("luminance");
    ReadInt(e, "type", s->mLuminanceType);
    // The stored order is blue, green, red, so index 0 is blue. SaveLayer uses the same indices.
    const char* channels[3] = {"blue", "green", "red"};
    for (int i = 0; i < 3; ++i) {
        // Goes through an int because ReadInt needs one, and so that 300 is limited to 255 instead
        // of wrapping in a byte. A missing channel keeps its value.
        int c = s->mLuminanceColor[i];
        ReadInt(e, channels[i], c);
        s->mLuminanceColor[i] = uint8_t(std::clamp(c, 0, 255));
    }
    ReadInt(layer.FirstChildElement("lighting"), "type", s->mLightingType);

    // In the game, flames without haze are lit by the deferred particle pass whatever the
    // file says; the editor keeps the file's value so that it saves it unchanged.
    if (ParticleManager::Instance().IsGameMode() && !s->mHaze && s->mTexture.Find("fire") >= 0)
        s->mLightingType = 2;
}

// Writes most elements even when they hold defaults, so the saved file does not depend on the
// defaults in force when it is read. The exceptions are the elements whose presence LoadLayer
// takes as a switch.
void ParticleEffectTemplate::SaveLayer(int index, BLXmlElement& parent) const {
    const ParticleLayerSettings* s = GetLayerSettings(index);
    if (!s) return;
    BLXmlElement& layer = *Child(parent, "layer");
    BLXmlElement* e;

    SetF(Child(layer, "birthrate"), "value", s->mBirthRate);
    // Written with decimals, such as "-2.000000"; ToInt stops at the point and reads -2 back.
    SetF(Child(layer, "priority"), "value", float(s->mPriority));
    e = Child(layer, "radius");
    SetF(e, "x", s->mRadius.x), SetF(e, "y", s->mRadius.y), SetF(e, "z", s->mRadius.z);
    e = Child(layer, "speed");
    SetF(e, "start", s->mSpeedStart), SetF(e, "end", s->mSpeedEnd), SetF(e, "variation", s->mSpeedVariation);
    e = Child(layer, "direction");
    e->SetAttribute("worldspace", bl::FormatNarrow("%i", int(s->mWorldSpaceDirection)).c_str());
    SetF(e, "x", s->mDirection.x), SetF(e, "y", s->mDirection.y), SetF(e, "z", s->mDirection.z);
    SetF(e, "vx", s->mDirectionVariation.x), SetF(e, "vy", s->mDirectionVariation.y);
    SetF(e, "vz", s->mDirectionVariation.z);
    e = Child(layer, "gravity");
    SetF(e, "x", s->mGravity.x), SetF(e, "y", s->mGravity.y), SetF(e, "z", s->mGravity.z);
    // An element written for a disabled rotation would switch it on at the next load. Leaving it
    // out also means the speeds of a disabled rotation are not saved.
    if (s->mRotationEnabled) {
        e = Child(layer, "rotation");
        SetF(e, "startspeed", s->mRotationStartSpeed), SetF(e, "startvar", s->mRotationStartVariation);
        SetF(e, "endspeed", s->mRotationEndSpeed), SetF(e, "endvar", s->mRotationEndVariation);
        SetD(e, "randomStart", s->mRandomStartAngle);
    }
    Child(layer, "distort")
        ->SetAttribute("value", bl::FormatNarrow("%i", int(s->mDistortionEnabled)).c_str());
    e = Child(layer, "distortion");
    SetF(e, "sx", s->mDistortionStart.x), SetF(e, "sy", s->mDistortionStart.y);
    SetF(e, "sz", s->mDistortionStart.z), SetF(e, "ex", s->mDistortionEnd.x);
    SetF(e, "ey", s->mDistortionEnd.y), SetF(e, "ez", s->mDistortionEnd.z);
    e = Child(layer, "size");
    SetF(e, "start", s->mSizeStart), SetF(e, "startvariation", s->mSizeStartVariation);
    SetF(e, "end", s->mSizeEnd), SetF(e, "endvariation", s->mSizeEndVariation);
    SetF(e, "variation", s->mSizeVariation);
    e = Child(layer, "lifetime");
    SetF(e, "time", s->mLifetime), SetF(e, "variation", s->mLifetimeVariation);
    SetColor(Child(layer, "startcolor"), s->mStartColor);
    SetColor(Child(layer, "endcolor"), s->mEndColor);
    SetD(Child(layer, "maxparticles"), "count", s->mMaxParticles);
    SetD(Child(layer, "blending"), "mode", s->mBlending);
    SetD(Child(layer, "Shape"), "Shape", s->mShape);
    SetD(Child(layer, "Collision"), "Collision", s->mCollision);
    Child(layer, "TexName")->SetAttribute("TexName", s->mTexture.GetText());
    SetD(Child(layer, "Type"), "Type", s->mEmissionType);
    SetD(Child(layer, "Enabled"), "Enabled", s->mEnabled);
    // Left out when off, for the same reason as rotation; restart, fullinit and emitter follow
    // suit.
    if (s->mCustomShader) Child(layer, "shader")->SetAttribute("name", s->mShaderName.GetText());
    if (s->mRestart) {
        e = Child(layer, "restart");
        SetF(e, "delay", s->mRestartDelay), SetF(e, "delayvar", s->mRestartDelayVariation);
    }
    SetF(Child(layer, "delay"), "time", s->mStartDelay);
    e = Child(layer, "invisible");
    // Both attributes are written because LoadLayer takes a missing "stayalive" as 0.
    SetD(e, "computealways", s->mComputeWhenInvisible), SetF(e, "stayalive", s->mKeptAliveTime);
    if (s->mFullStart) Child(layer, "fullinit");
    e = Child(layer, "center");
    SetF(e, "x", s->mCenterOffset.x), SetF(e, "y", s->mCenterOffset.y), SetF(e, "z", s->mCenterOffset.z);
    if (s->mSubEffect) Child(layer, "emitter")->SetAttribute("name", s->mSubEffectName.GetText());
    // Curves are saved point by point, so on loading they are used as they are and not rebuilt
    // from the start and end values above.
    WriteCurve(layer, "colorRed", s->mRed);
    WriteCurve(layer, "colorGreen", s->mGreen);
    WriteCurve(layer, "colorBlue", s->mBlue);
    WriteCurve(layer, "colorAlpha", s->mAlpha);
    SetD(Child(layer, "alignment"), "type", s->mAlignment);
    WriteCurve(layer, "newsize", s->mSize);
    WriteCurve(layer, "newspeed", s->mSpeed);
    e = Child(layer, "flipTex");
    SetD(e, "u", s->mFlipU), SetD(e, "v", s->mFlipV), SetD(e, "urand", s->mRandomFlipU);
    SetD(e, "vrand", s->mRandomFlipV);
    SetD(Child(layer, "detail"), "value", s->mDetail);
    SetD(Child(layer, "haze"), "enabled", s->mHaze);
    e = Child(layer, "textureAnimation");
    SetD(e, "subdivisionU", s->mColumns), SetD(e, "subdivisionV", s->mRows);
    SetD(e, "numFrames", s->mFrameCount), SetD(e, "startWithRandomFrame", s->mRandomFirstFrame);
    SetD(e, "animMode", s->mAnimationMode), SetF(e, "animTime", s->mFramesPerSecond);
    SetF(e, "animTimeVariation", s->mFramesPerSecondVariation);
    e = Child(layer, "luminance");
    SetD(e, "type", s->mLuminanceType), SetD(e, "red", s->mLuminanceColor[2]);
    SetD(e, "green", s->mLuminanceColor[1]), SetD(e, "blue", s->mLuminanceColor[0]);
    SetD(Child(layer, "lighting"), "type", s->mLightingType);
}

bool ParticleEffectTemplate::Save(const BLString& fileName) {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("effect")));
    // Load does not look at the version; it reads just "soft" and the layers.
    root->SetAttribute("version", "0.1");
    root->SetAttribute("soft", D(mSoft).c_str());
    for (int i = 0; i < GetLayerCount(); ++i) SaveLayer(i, *root);
    const BLWString wide(fileName.GetText());
    const bool ok = doc.SaveFile(wide.GetText());
    // The reload comes after the write so that it can pick up the new contents. It is requested
    // even when the write failed, and the effect is named by the file's base name, not by mName.
    ParticleManager::Instance().ReloadParticleEffect(BaseName(fileName));
    return ok;
}
