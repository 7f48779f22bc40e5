// The prototype file's readers and writers (text and binary form) of the base part:
// root attributes, children, fire children with their soot patches, animations,
// commands, lights, containment volume and explosion.

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/orientedbox.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypexml.h"
#include "Game/prototypes/terraintype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/state/Helpers.h"
#include "platform/os/convert.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/xml.h"

#include <climits>
#include <string>

using protoxml::In;
using protoxml::Out;

namespace {
// A soot patch of more cells than this is refused as damaged (a 40-byte cell each).
constexpr long long kMaxSootCells = 1 << 20;

// A missing key leaves the member untouched. The name goes through a std::u16string because the
// extension fix edits it in place.
void ReadModelName(const In& root, const char* key, BLWString& member) {
    BLWString value;
    if (!root.WStr(key, value)) return;
    std::u16string name(value.GetText());
    FixModelFileExtension(name);
    member = BLWString(name.c_str());
}

// Null gives an empty name, so WriteBase can pass unset terrain slots without a check.
BLString TerrainName(const ETerrainType* type) {
    return type ? type->GetName() : BLString();
}

// Nine numbers in index order, the order in which ReadBase puts them back into the matrix of the
// containment volume.
BLString MatrixText(const VisMatrix3x3_cl& m) {
    return BLString(bl::FormatNarrow("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f", double(m[0]),
                                     double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]),
                                     double(m[6]), double(m[7]), double(m[8]))
                        .c_str());
}

// A coordinate missing from the element keeps the value v came in with, so the caller decides the
// default.
void ReadXYZ(const In& e, VisVector_cl& v) {
    e.Float("x", v.x);
    e.Float("y", v.y);
    e.Float("z", v.z);
}

void WriteXYZ(Out& e, const VisVector_cl& v, const char* format) {
    e.Float("x", v.x, format);
    e.Float("y", v.y, format);
    e.Float("z", v.z, format);
}

// The light corners are whole numbers in the text form and floats in the binary form.
void WriteCorner(Out& e, const VisVector_cl& v) {
    // Saving as text therefore loses the fraction of a corner, while the binary form carries it.
    if (e.IsBinary()) {
        WriteXYZ(e, v, "%.4f");
    } else {
        e.Int("x", bl::ToIntClamped(v.x));
        e.Int("y", bl::ToIntClamped(v.y));
        e.Int("z", bl::ToIntClamped(v.z));
    }
}

// Padded to eight lowercase digits: 255 becomes "000000ff".
BLString Hex(uint32_t value) {
    return BLString(bl::FormatNarrow("%08x", value).c_str());
}

// The binary form holds the 32 bits as a signed int, the text form as hex digits. False means the
// key is missing and out is unchanged.
bool ReadColor(const In& e, const char* key, uint32_t& out) {
    if (e.IsBinary()) {
        int v = 0;
        if (!e.Int(key, v)) return false;
        out = uint32_t(v);
        return true;
    }
    BLWString text;
    if (!e.RawText(key, text)) return false;
    uint32_t v = 0;
    for (const char16_t* p = text.GetText(); *p; ++p) {
        int d = *p >= u'0' && *p <= u'9'   ? *p - u'0'
                : *p >= u'a' && *p <= u'f' ? *p - u'a' + 10
                : *p >= u'A' && *p <= u'F' ? *p - u'A' + 10
                                           : -1;
        // The first character that is not a hex digit ends the number: "12x4" gives 0x12, and a
        // "0x" prefix would give 0.
        if (d < 0) break;
        // Each digit shifts the earlier ones up by four bits: "1f" goes 1, then 1 * 16 + 15 = 31.
        // Past eight digits the top ones drop out, so the last eight count.
        v = v * 16 + uint32_t(d);
    }
    out = v;
    return true;
}

// The cast to int keeps the bits: 0xffffffff is stored as -1 in the binary form, and ReadColor's
// cast back restores it.
void WriteColor(Out& e, const char* key, uint32_t value) {
    if (e.IsBinary())
        e.Int(key, int(value));
    else
        e.Text(key, Hex(value).GetText());
}
} // namespace

// ---------------------------------------------------------------------------------------
// Root

void EPrototype::ReadXML(const BLXmlElement* root) {
    ReadBase(In(root));
}
void EPrototype::PrototypeFromBinaryXML(const BLBinXmlElement* root) {
    ReadBase(In(root));
}

void EPrototype::WriteXML(BLXmlElement* root) const {
    Out out(root);
    WriteBase(out);
}

void EPrototype::WriteBinaryXML(BLBinXmlElement* root) const {
    Out out(root);
    WriteBase(out);
}

// Fills the prototype from its root element, for both forms. Most plain members get their default
// right before their attribute is read, so a missing one doesn't keep an older value. Children,
// fire children and lights are appended without clearing, so the prototype should be empty of them
// when this is called. mFilePath and mClassCode must already be set: the soot file's path and some
// animation defaults depend on them.
void EPrototype::ReadBase(const In& root) {
    const bool binary = root.IsBinary();
    int version = 256;
    if (binary) root.Int("Version", version);
    mName.Empty();
    root.WStr("Name", mName);
    BLWString particle;
    int particleValue = 0;
    // In the text form a present value other than "0" switches it on, so even "false" counts as
    // true; the binary form tests a number.
    mIsParticle = binary ? (root.Int("isparticle", particleValue) && particleValue != 0)
                         : (root.RawText("isparticle", particle) && !(particle == u"0"));
    ReadModelName(root, "ModelName", mModelName);
    ReadModelName(root, "HalfBurnedModelName", mHalfBurnedModelName);
    ReadModelName(root, "FullBurnedModelName", mFullBurnedModelName);
    const char* terrainKeys[3] = {"TerrainNameN", "TerrainNameHB", "TerrainNameFB"};
    for (int i = 0; i < 3; ++i) {
        BLString name;
        // The file holds names, the prototype pointers into the terrain table. Slots 0, 1 and 2
        // belong to the N, HB and FB keys, here and in WriteBase; a missing key leaves its slot
        // alone.
        if (root.Str(terrainKeys[i], name)) mTerrainTypes[i] = GetTerrainTypes()->Find(name.GetText());
    }
    mPlacement = 0;
    root.Int("Placement", mPlacement);
    mTerrainClass = 0;
    root.Int("TerrainClass", mTerrainClass);
    // Sets the value for an absent attribute first, then lets the attribute overwrite it.
    auto flag = [&](const char* key, bool& member, bool absent) {
        member = absent;
        root.Bool(key, member);
    };
    flag("CastShadow", mCastShadow, true);
    flag("ReceiveShadow", mReceiveShadow, true);
    flag("Collision", mCollision, false);
    flag("Lit", mLit, true);
    flag("Ambient", mAmbient, false);
    flag("PureAmbient", mPureAmbient, false);
    flag("FakeShadow", mFakeShadow, true);
    flag("Reflection", mReflection, false);
    flag("AlphaReflection", mAlphaReflection, false);
    flag("DirtSpot", mDirtSpot, false);
    int flags = 0;
    root.Int("Flags", flags);
    mFlags = unsigned(flags);
    // Switches that can also stand as attributes of their own. They only add bits to "Flags":
    // Coolable on sets kCoolable even with Flags 0, while Coolable off does not clear it.
    // WriteBase stores just the combined "Flags".
    const struct {
        const char* key;
        unsigned bit;
    } legacy[] = {{"Coolable", kCoolable},
                  {"Cutable", kCutable},
                  {"Transportable", kTransportable},
                  {"Shootable", kShootable}};
    for (const auto& l : legacy) {
        bool on = false;
        if (root.Bool(l.key, on) && on) mFlags |= l.bit;
    }
    mShadowCull = 0;
    mEditingNotes = 0;
    if (binary) {
        root.Int("ShadowCull", mShadowCull);
        root.Int("EditingNotes", mEditingNotes);
    }
    mSpecExp = 10.0f;
    root.Float("SpecExp", mSpecExp);
    mSpecMul = 1.0f;
    root.Float("SpecMul", mSpecMul);
    flag("UseCustomThreshold", mUseCustomThreshold, false);
    mCustomThreshold = 0.0f;
    root.Float("CustomThreshold", mCustomThreshold);
    if (!binary) {
        root.Int("ShadowCull", mShadowCull);
        root.Int("EditingNotes", mEditingNotes);
    }

    // Children and fire children: from "Children", or from the root in older files.
    In container = root.Child("Children");
    if (!container) container = root;
    ReadChildRecords(container, mChildren);
    // Has to come before ReadSmutPatches, which walks these holders and needs the patch sizes they
    // read.
    for (In f = container.Child("FireChild"); f; f = f.Next("FireChild")) {
        auto holder = std::make_unique<EPrototypeFireChild>();
        holder->Read(f);
        mFireChildren.push_back(std::move(holder));
    }
    ReadSmutPatches();

    // Reset first, so a file without a "PhysicsObject" leaves no earlier physics settings behind.
    // The readers get the root, not the element tested here.
    mPhysics->Reset();
    if (root.Child("PhysicsObject")) {
        if (binary)
            mPhysics->ReadBinary(root.Binary());
        else
            mPhysics->ReadXml(root.Text());
    }

    In animations = root.Child("animations");
    if (!animations) animations = root;
    // The value for an animation that does not mention animatealways or forceunique: on in binary
    // files of persons, vehicles and vehicle parts, off elsewhere.
    const bool binaryAnimateDefault =
        binary && (mClassCode == kPerson || mClassCode == kVehicle || mClassCode == kVehiclePart);
    for (In a = animations.Child("animation"); a; a = a.Next("animation")) {
        BLString name;
        if (!a.Str("name", name)) continue;
        // The first record of a name wins; a later duplicate is skipped with all its settings.
        if (mAnimations.count(name)) continue;
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = name;
        a.Int("mode", info->mMode);
        a.Float("speed", info->mSpeed);
        int v = 0;
        // A present attribute beats the default, and only exactly 1 means on: 0 and 2 both switch
        // it off.
        info->mAnimateAlways = a.Int("animatealways", v) ? v == 1 : binaryAnimateDefault;
        info->mForceUnique = a.Int("forceunique", v) ? v == 1 : binaryAnimateDefault;
        mAnimations[name] = std::move(info);
    }
    if (In def = root.Child("defanim")) def.Str("name", mDefaultAnimation);

    In commands = root.Child("commands");
    if (!commands) commands = root;
    for (In c = commands.Child("command"); c; c = c.Next("command")) {
        BLString name;
        if (c.Str("name", name)) AddCommand(name.GetText());
    }

    In lights = root.Child("lights");
    if (!lights) lights = root;
    for (In l = lights.Child("light"); l; l = l.Next("light")) ReadLight(l);

    // The element alone creates the volume. A missing position or extents gives zeros, and a
    // rotation text without nine numbers leaves the matrix as constructed.
    if (In vol = root.Child("contvol")) {
        VisVector_cl position(0, 0, 0), extents(0, 0, 0);
        VisMatrix3x3_cl rotation;
        if (In p = vol.Child("position")) ReadXYZ(p, position);
        if (In e = vol.Child("extents")) ReadXYZ(e, extents);
        BLWString text;
        if (vol.RawText("rotation", text)) {
            float m[9];
            if (protoxml::ReadFloats(text.GetText(), m, 9) == 9)
                for (int i = 0; i < 9; ++i) rotation[i] = m[i];
        }
        // The box takes its extents before its center. Both are vectors, so swapping them would
        // still compile.
        mContainmentVolume = std::make_unique<EOrientedBox>(extents, position, rotation);
    }
    root.WStr("DirtSpotTexture", mDirtSpotTexture);
    root.Str("SpecialShader", mSpecialShader);
    if (In explosion = root.Child("Explosion")) explosion.WStr("Emitter", mExplosionEmitter);
}

// Writes the attributes, then the sub-elements, under the keys ReadBase looks for. The text form
// leaves out isparticle when off and the dirt spot texture and special shader when empty, which
// read back the same on a fresh prototype; the binary form writes them regardless.
void EPrototype::WriteBase(Out& root) const {
    root.Int("Version", kFileVersion);
    root.WStr("Name", mName);
    if (root.IsBinary())
        root.Bool("isparticle", mIsParticle);
    else if (mIsParticle)
        root.Text("isparticle", "1");
    root.WStr("ModelName", mModelName);
    root.WStr("HalfBurnedModelName", mHalfBurnedModelName);
    root.WStr("FullBurnedModelName", mFullBurnedModelName);
    root.Int("Placement", mPlacement);
    root.Bool("CastShadow", mCastShadow);
    root.Bool("ReceiveShadow", mReceiveShadow);
    root.Bool("Lit", mLit);
    root.Bool("Ambient", mAmbient);
    root.Bool("PureAmbient", mPureAmbient);
    root.Bool("Collision", mCollision);
    root.Int("ShadowCull", mShadowCull);
    // The cast pair here and in ReadBase carries all 32 bits, even when the top one makes the int
    // negative.
    root.Int("Flags", int(mFlags));
    root.Int("EditingNotes", mEditingNotes);
    root.Int("TerrainClass", mTerrainClass);
    root.Str("TerrainNameN", TerrainName(mTerrainTypes[0]));
    root.Str("TerrainNameHB", TerrainName(mTerrainTypes[1]));
    root.Str("TerrainNameFB", TerrainName(mTerrainTypes[2]));
    root.Bool("FakeShadow", mFakeShadow);
    root.Bool("Reflection", mReflection);
    root.Bool("DirtSpot", mDirtSpot);
    root.Bool("AlphaReflection", mAlphaReflection);
    root.FloatText("SpecExp", mSpecExp, "%.4f");
    root.FloatText("SpecMul", mSpecMul, "%.4f");
    root.Bool("UseCustomThreshold", mUseCustomThreshold);
    root.FloatText("CustomThreshold", mCustomThreshold, "%.4f");
    if (root.IsBinary() || !mDirtSpotTexture.IsEmpty()) root.WStr("DirtSpotTexture", mDirtSpotTexture);
    if (root.IsBinary() || !mSpecialShader.IsEmpty()) root.Str("SpecialShader", mSpecialShader);

    Out children = root.AddChild("Children");
    WriteChildRecords(children, mChildren);
    // Fire children share the "Children" element with the plain ones; ReadBase searches that one
    // container for both.
    for (const auto& f : mFireChildren) f->Write(children);
    // Saving the document, in either form, also writes, deletes or empties the separate soot file
    // next to these elements' data.
    WriteSmutPatches();

    // Only the binary form gets the physics description here.
    if (root.IsBinary()) mPhysics->WriteBinary(root.Binary());

    Out animations = root.AddChild("animations");
    for (const auto& [name, info] : mAnimations) {
        // Unmodified animations are left out, so a saved file lists only the records that differ.
        if (!IsAnimationModified(*info)) continue;
        Out a = animations.AddChild("animation");
        a.Str("name", info->mName);
        a.Int("mode", info->mMode);
        a.Float("speed", info->mSpeed, "%.1f");
        a.Bool("animatealways", info->mAnimateAlways);
        a.Bool("forceunique", info->mForceUnique);
    }
    root.AddChild("defanim").Str("name", mDefaultAnimation);
    Out commands = root.AddChild("commands");
    for (const BLString& c : mCommands) commands.AddChild("command").Str("name", c);
    Out lights = root.AddChild("lights");
    for (const auto& l : mLights) WriteLight(lights, *l);
    if (mContainmentVolume) {
        Out vol = root.AddChild("contvol");
        Out position = vol.AddChild("position");
        WriteXYZ(position, mContainmentVolume->GetCenter(), "%.4f");
        Out extents = vol.AddChild("extents");
        WriteXYZ(extents, mContainmentVolume->GetExtents(), "%.4f");
        vol.Text("rotation", MatrixText(mContainmentVolume->GetOrientation()).GetText());
    }
    if (!mExplosionEmitter.IsEmpty()) root.AddChild("Explosion").WStr("Emitter", mExplosionEmitter);
}

// Elements of an unknown type come back null and are skipped without stopping the loop. The list
// takes ownership of the others.
void EPrototype::ReadChildRecords(const In& container, std::vector<std::unique_ptr<EPrototypeChild>>& out) {
    for (In c = container.Child("Child"); c; c = c.Next("Child")) {
        EPrototypeChild* record =
            c.IsBinary() ? ReadPrototypeChildBinaryXML(c.Binary()) : ReadPrototypeChildXML(c.Text());
        if (record) out.emplace_back(record);
    }
}

void EPrototype::WriteChildRecords(Out& container,
                                   const std::vector<std::unique_ptr<EPrototypeChild>>& records) {
    for (const auto& r : records) {
        if (container.IsBinary())
            r->WriteBinaryXML(container.Binary());
        else
            r->WriteXML(container.Text());
    }
}

// ---------------------------------------------------------------------------------------
// Lights

void EPrototype::ReadLight(const In& e) {
    auto light = std::make_unique<ELightDefinition>();
    int id = 0;
    e.Int("id", id);
    // The highest identifier has no next one: such a light takes a new identifier.
    if (id != 0 && id != INT_MAX) {
        light->mId = id;
        // Keeps new identifiers clear of loaded ones: with the counter at 4, a light with id 9
        // moves it to 10.
        if (mNextLightId <= id) mNextLightId = id + 1;
    } else {
        // A missing id counts as 0, so it lands here too.
        light->mId = TakeLightId();
    }
    // Switches reset like this are off when their attribute is missing, whatever ELightDefinition
    // starts with. Values read without a reset, such as visionlight, the flash settings or
    // burnstatus, fall back to the definition's own defaults.
    light->mRadiate = false;
    e.Bool("radiate", light->mRadiate);
    light->mCorona = false;
    e.Bool("corona", light->mCorona);
    light->mBillboard = false;
    e.Bool("billboard", light->mBillboard);
    e.Bool("visionlight", light->mVisionLight);
    e.Float("visionlightintens", light->mVisionLightIntensity);
    e.Float("visionlightzoffset", light->mVisionLightZOffset);
    BLWString offset;
    light->mOffset = VisVector_cl(0, 0, 0);
    if (e.RawText("offset", offset)) {
        // Starts at zero so that a short text is still usable: "5" gives (5, 0, 0).
        float v[3] = {0, 0, 0};
        protoxml::ReadFloats(offset.GetText(), v, 3);
        // The offset is held in whole units, matching what WriteLight stores. The clamped
        // conversion keeps a huge number in the file from overflowing the int.
        light->mOffset = VisVector_cl(float(bl::ToIntClamped(v[0])), float(bl::ToIntClamped(v[1])),
                                      float(bl::ToIntClamped(v[2])));
    }
    e.Float("flashfreq", light->mFlashFrequency);
    e.Float("flashoffs", light->mFlashOffset);
    e.Float("coronasize", light->mCoronaSize);
    ReadColor(e, "color", light->mColor);
    e.Str("lightmap", light->mLightmap);
    e.Str("coronatex", light->mCoronaTexture);
    light->mCapIntensity = false;
    e.Bool("capintensity", light->mCapIntensity);
    e.Float("ilimit", light->mIntensityLimit);
    light->mLightType = 0;
    e.Int("lighttype", light->mLightType);
    light->mVisibility = 0;
    e.Int("lightvis", light->mVisibility);
    e.Int("burnstatus", light->mBurnStatus);
    light->mBrightLight = false;
    e.Bool("brightlight", light->mBrightLight);
    light->mDarkLight = false;
    e.Bool("darklight", light->mDarkLight);
    if (In points = e.Child("points")) {
        int n = 0;
        // The count stops at 4 to stay inside mCorners. Further points are ignored, and with fewer
        // the remaining corners keep their defaults.
        for (In p = points.Child("point"); p && n < 4; p = p.Next("point"), ++n)
            ReadXYZ(p, light->mCorners[n]);
    }
    // Shared by both polygon layouts. Points are appended in file order, and a coordinate left out
    // is 0.
    auto readPolygon = [](const In& lp, ELightPolygon& poly) {
        ReadColor(lp, "litpolycolor", poly.mColor);
        lp.Bool("textured", poly.mTextured);
        lp.Str("texture", poly.mTexture);
        for (In p = lp.Child("point"); p; p = p.Next("point")) {
            VisVector_cl v(0, 0, 0);
            ReadXYZ(p, v);
            poly.mPoints.push_back(v);
        }
    };
    if (In polydata = e.Child("polydata")) {
        // The switch is separate from the list: polygons are loaded even when it is off.
        polydata.Bool("polygon", light->mPolygonsOn);
        light->mPolygons.clear();
        for (In lp = polydata.Child("litpolygon"); lp; lp = lp.Next("litpolygon")) {
            // Added first and then filled in place. The reference from back() must not outlive
            // this pass, since the next emplace_back can move the elements.
            light->mPolygons.emplace_back();
            readPolygon(lp, light->mPolygons.back());
        }
    } else if (In lp = e.Child("litpolygon")) {
        // Older files: one polygon straight under the light.
        ELightPolygon poly;
        readPolygon(lp, poly);
        // In this layout the texture can stand on the light itself; it is read after the polygon's
        // own and so replaces it.
        e.Str("polylightmap", poly.mTexture);
        bool on = false;
        lp.Bool("polygon", on);
        light->mPolygonsOn = on;
        // A polygon that is switched off is dropped here, whereas the "polydata" layout keeps it.
        if (on) light->mPolygons.push_back(poly);
    }
    mLights.push_back(std::move(light));
}

void EPrototype::WriteLight(Out& lights, const ELightDefinition& light) const {
    Out e = lights.AddChild("light");
    e.Int("id", light.mId);
    e.Bool("radiate", light.mRadiate);
    e.Bool("corona", light.mCorona);
    e.Bool("billboard", light.mBillboard);
    // The vision light values are written in the binary form only; a light loaded from saved text
    // gets the defaults of ELightDefinition for them.
    if (e.IsBinary()) {
        e.Bool("visionlight", light.mVisionLight);
        e.Float("visionlightintens", light.mVisionLightIntensity, "%.2f");
        e.Float("visionlightzoffset", light.mVisionLightZOffset, "%.2f");
    }
    // One text of three whole numbers in both forms, such as "10, -4, 0", which ReadLight splits
    // again.
    e.Text("offset", bl::FormatNarrow("%i, %i, %i", bl::ToIntClamped(light.mOffset.x),
                                      bl::ToIntClamped(light.mOffset.y), bl::ToIntClamped(light.mOffset.z))
                         .c_str());
    e.Float("flashfreq", light.mFlashFrequency, "%.2f");
    e.Float("flashoffs", light.mFlashOffset, "%.2f");
    e.Float("coronasize", light.mCoronaSize, "%.2f");
    WriteColor(e, "color", light.mColor);
    e.Str("lightmap", light.mLightmap);
    e.Str("coronatex", light.mCoronaTexture);
    e.Bool("capintensity", light.mCapIntensity);
    e.Float("ilimit", light.mIntensityLimit, "%.2f");
    e.Int("lighttype", light.mLightType);
    e.Int("lightvis", light.mVisibility);
    e.Int("burnstatus", light.mBurnStatus);
    e.Bool("brightlight", light.mBrightLight);
    e.Bool("darklight", light.mDarkLight);
    Out points = e.AddChild("points");
    // Corners carry no index, so their order in the file is what assigns them to slots on loading.
    for (const VisVector_cl& corner : light.mCorners) {
        Out p = points.AddChild("point");
        WriteCorner(p, corner);
    }
    Out polydata = e.AddChild("polydata");
    polydata.Bool("polygon", light.mPolygonsOn);
    // Written even when the switch above is off, so turning polygons off does not lose them on
    // save.
    for (const ELightPolygon& poly : light.mPolygons) {
        Out lp = polydata.AddChild("litpolygon");
        WriteColor(lp, "litpolycolor", poly.mColor);
        lp.Bool("textured", poly.mTextured);
        lp.Str("texture", poly.mTexture);
        for (const VisVector_cl& v : poly.mPoints) {
            Out p = lp.AddChild("point");
            WriteXYZ(p, v, "%.4f");
        }
    }
}

// ---------------------------------------------------------------------------------------
// Fire children

EPrototypeFireChild::EPrototypeFireChild() = default;
// Takes ownership: the destructor and Read delete the description, so the caller must not.
EPrototypeFireChild::EPrototypeFireChild(EFireChild* description) : mDescription(description) {}
EPrototypeFireChild::~EPrototypeFireChild() {
    delete mDescription;
}

void EPrototypeFireChild::ReadXML(const BLXmlElement* element) {
    Read(In(element));
}
void EPrototypeFireChild::ReadBinaryXML(const BLBinXmlElement* element) {
    Read(In(element));
}

void EPrototypeFireChild::WriteXML(BLXmlElement* container) const {
    Out out(container);
    Write(out);
}

void EPrototypeFireChild::WriteBinaryXML(BLBinXmlElement* container) const {
    Out out(container);
    Write(out);
}

// Replaces the description with a new one; pointers obtained from GetDescription before this call
// are dangling afterwards. Values are collected in locals first because the EFireChild constructor
// wants them together.
void EPrototypeFireChild::Read(const In& e) {
    delete mDescription;
    mDescription = nullptr;
    BLWString name;
    e.WStr("Name", name);
    VisVector_cl position(0, 0, 0);
    e.Float("PosX", position.x);
    e.Float("PosY", position.y);
    e.Float("PosZ", position.z);
    float inner = 0.0f, outer = 0.0f;
    e.Float("InnerRadius", inner);
    e.Float("OuterRadius", outer);
    BLString material;
    e.Str("Material", material);
    auto* d = new EFireChild(name, position, inner, outer, material);
    mDescription = d;

    In smut = e.Child("Smutpatch");
    int width = 0, height = 0;
    // Fallbacks for a patch that leaves attributes out: it is centered on the fire, uses the inner
    // radius as ray radius and has its target at the origin.
    VisVector_cl center = position, target(0, 0, 0);
    float rayRadius = inner;
    BLString texture;
    if (smut) {
        smut.Int("width", width);
        smut.Int("height", height);
        smut.Float("centerX", center.x);
        smut.Float("centerY", center.y);
        smut.Float("centerZ", center.z);
        smut.Float("rayradius", rayRadius);
        smut.Str("smuttex", texture);
        smut.Float("targetX", target.x);
        smut.Float("targetY", target.y);
        smut.Float("targetZ", target.z);
    }

    // The keys come as position x, y, z and then rotation x, y, z; values whose key is missing
    // keep what the caller set.
    auto readEffect = [](const In& el, const char* nameKey, const char* const keys[6], BLString& effect,
                         VisVector_cl& pos, VisVector_cl& rot) {
        el.Str(nameKey, effect);
        el.Float(keys[0], pos.x);
        el.Float(keys[1], pos.y);
        el.Float(keys[2], pos.z);
        el.Float(keys[3], rot.x);
        el.Float(keys[4], rot.y);
        el.Float(keys[5], rot.z);
    };
    // Two layouts exist. With a SmallFire attribute, the effects are attributes of the fire child
    // itself, one small and at most one large. Otherwise each effect is an element of its own, in
    // any number, which is what Write produces.
    if (e.Has("SmallFire")) {
        static const char* const small[6] = {"SPosX", "SPosY", "SPosZ", "SRotX", "SRotY", "SRotZ"};
        static const char* const large[6] = {"LPosX", "LPosY", "LPosZ", "LRotX", "LRotY", "LRotZ"};
        BLString effect;
        VisVector_cl pos(0, 0, 0), rot(0, 0, 0);
        readEffect(e, "SmallFire", small, effect, pos, rot);
        // An empty effect name is skipped in the binary form but still adds an entry in the text
        // form.
        if (!e.IsBinary() || !effect.IsEmpty()) d->AddSmallFire(effect, pos, rot);
        if (e.Has("LargeFire")) {
            // The variables are reused, so without clearing them a large fire with missing
            // attributes would inherit the small fire's values.
            effect.Empty();
            pos = VisVector_cl(0, 0, 0);
            rot = VisVector_cl(0, 0, 0);
            readEffect(e, "LargeFire", large, effect, pos, rot);
            if (!e.IsBinary() || !effect.IsEmpty()) d->AddLargeFire(effect, pos, rot);
        }
    } else {
        // The position keys match those of the fire child but are looked up on the effect's own
        // element, so the two do not mix.
        static const char* const keys[6] = {"PosX", "PosY", "PosZ", "RotX", "RotY", "RotZ"};
        for (In s = e.Child("SmallFire"); s; s = s.Next("SmallFire")) {
            BLString effect;
            VisVector_cl pos(0, 0, 0), rot(0, 0, 0);
            readEffect(s, "Effect", keys, effect, pos, rot);
            d->AddSmallFire(effect, pos, rot);
        }
        for (In l = e.Child("LargeFire"); l; l = l.Next("LargeFire")) {
            BLString effect;
            VisVector_cl pos(0, 0, 0), rot(0, 0, 0);
            readEffect(l, "Effect", keys, effect, pos, rot);
            d->AddLargeFire(effect, pos, rot);
        }
    }

    bool inHouse = false, unlink = false;
    e.Bool("Inhouse", inHouse);
    int id = -1;
    e.Int("ID", id);
    e.Bool("Unlink", unlink);
    if (smut) {
        d->mSootWidth = width;
        d->mSootHeight = height;
        d->mSootCenter = center;
        // The ray radius is at least 10: a stored 4 becomes 10, while 25 stays.
        d->mRayRadius = rayRadius > 10.0f ? rayRadius : 10.0f;
        d->mSootTexture = texture;
        d->mSootTarget = target;
    } else {
        // A zero size makes ReadSmutPatches take no cells from the soot file for this fire child.
        d->mSootWidth = 0;
        d->mSootHeight = 0;
        d->mRayRadius = 10.0f;
    }
    d->mInHouse = inHouse;
    d->mUnlink = unlink;
    // A missing ID, or a stored -1, is replaced by the next one from the fire child counter. Read
    // or taken, the final id is then passed to RaiseNextId so that later fire children do not
    // repeat it.
    if (id == -1) id = EFireChild::GetNextId(), EFireChild::RaiseNextId(id);
    d->mId = id;
    EFireChild::RaiseNextId(id);
}

void EPrototypeFireChild::Write(Out& container) const {
    // A holder without a description leaves no element, so it is gone after a reload.
    if (!mDescription) return;
    const EFireChild& d = *mDescription;
    Out e = container.AddChild("FireChild");
    e.WStr("Name", d.mName);
    e.Float("PosX", d.mPosition.x, "%.2f");
    e.Float("PosY", d.mPosition.y, "%.2f");
    e.Float("PosZ", d.mPosition.z, "%.2f");
    e.Float("InnerRadius", d.mInnerRadius, "%.1f");
    e.Float("OuterRadius", d.mOuterRadius, "%.1f");
    e.Str("Material", d.mMaterial);
    // The patch element must appear exactly when cells go to the soot file. That file has no sizes
    // of its own, so a child saved with cells but without width and height would shift the data of
    // the children after it.
    if (d.HasSootCells()) {
        Out s = e.AddChild("Smutpatch");
        s.Int("width", d.mSootWidth);
        s.Int("height", d.mSootHeight);
        s.Float("centerX", d.mSootCenter.x, "%.2f");
        s.Float("centerY", d.mSootCenter.y, "%.2f");
        s.Float("centerZ", d.mSootCenter.z, "%.2f");
        s.Float("rayradius", d.mRayRadius, "%.2f");
        s.Str("smuttex", d.mSootTexture);
        s.Float("targetX", d.mSootTarget.x, "%.2f");
        s.Float("targetY", d.mSootTarget.y, "%.2f");
        s.Float("targetZ", d.mSootTarget.z, "%.2f");
    }
    // Captures e, so each effect becomes an element inside this fire child.
    auto writeEffect = [&](const char* name, const EFireEffect& fx) {
        Out f = e.AddChild(name);
        f.Str("Effect", fx.mEffect);
        f.Float("PosX", fx.mPosition.x, "%.4f");
        f.Float("PosY", fx.mPosition.y, "%.4f");
        f.Float("PosZ", fx.mPosition.z, "%.4f");
        f.Float("RotX", fx.mRotation.x, "%.4f");
        f.Float("RotY", fx.mRotation.y, "%.4f");
        f.Float("RotZ", fx.mRotation.z, "%.4f");
    };
    for (const EFireEffect& fx : d.mSmallFires) writeEffect("SmallFire", fx);
    for (const EFireEffect& fx : d.mLargeFires) writeEffect("LargeFire", fx);
    e.Int("ID", d.mId);
    e.Bool("Inhouse", d.mInHouse);
    e.Bool("Unlink", d.mUnlink);
}

// ---------------------------------------------------------------------------------------
// Soot patches

void EPrototype::ReadSmutPatches() {
    // The soot file is a bare run of cells, fire child after fire child in list order, without
    // header or separators. Only each child's width times height tells where the next one starts,
    // so the list must be in the order it was saved in.
    if (mFireChildren.empty()) return;
    const BLWString path = GetSmutPath(mFilePath);
    std::vector<unsigned char> bytes;
    BLFile* file = BLFileSystem::Open(path, BLFM_READ);
    if (file) {
        file->ReadAll(bytes);
        BLFileSystem::Close(&file);
    }
    size_t offset = 0;
    for (auto& holder : mFireChildren) {
        EFireChild* d = holder->GetDescription();
        if (!d) continue;
        // A missing, unopened or empty soot file gives every fire child an empty grid of size 0 x
        // 0.
        if (bytes.empty()) {
            d->SetSmutGrid({}, 0, 0);
            continue;
        }
        // Multiplied in 64 bits, as 70000 x 70000 would overflow an int. The signs are tested one
        // by one because two negative sizes give a positive product. 1024 x 1024 cells just pass
        // the limit; 1024 x 1025 are refused.
        const long long count = (long long)d->mSootWidth * (long long)d->mSootHeight;
        if (d->mSootWidth < 0 || d->mSootHeight < 0 || count > kMaxSootCells) {
            ConPrintAndLog("?Soot patch of %S is too large: %i x %i", mFilePath.GetText(), d->mSootWidth,
                           d->mSootHeight);
            d->SetSmutGrid({}, 0, 0);
            continue;
        }
        std::vector<ESootCell> cells(static_cast<size_t>(count));
        for (ESootCell& cell : cells) {
            // With too few bytes left for a whole cell, this and the remaining cells keep their
            // initial values. At 40 bytes a cell, 100 bytes fill two and the last 20 are not used.
            if (offset + ESootCell::kBytes > bytes.size()) break;
            for (int v = 0; v < 10; ++v) {
                const unsigned char* b = bytes.data() + offset + size_t(v) * 4;
                // Put together lowest byte first, whatever the machine's byte order: bytes 1, 2,
                // 0, 0 give 1 + 2 * 256 = 513.
                cell.mValues[v] =
                    uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            }
            offset += ESootCell::kBytes;
        }
        d->SetSmutGrid(std::move(cells), d->mSootWidth, d->mSootHeight);
    }
}

// Counterpart of ReadSmutPatches: cells go out in list order with nothing in between. A prototype
// without fire children leaves the disk alone.
void EPrototype::WriteSmutPatches() const {
    if (mFireChildren.empty()) return;
    const BLWString path = GetSmutPath(mFilePath);
    // Decides between writing the file and getting rid of it; one fire child with cells is enough.
    bool anyCells = false;
    for (const auto& holder : mFireChildren)
        if (holder->GetDescription() && holder->GetDescription()->HasSootCells()) anyCells = true;
    if (anyCells) {
        BLFile* file = BLFileSystem::Open(path, BLFM_WRITE);
        if (!file) return;
        // Gathered in memory first, so the file receives its content in a single write.
        std::vector<unsigned char> bytes;
        for (const auto& holder : mFireChildren) {
            const EFireChild* d = holder->GetDescription();
            if (!d) continue;
            for (const ESootCell& cell : d->mSootCells) {
                for (uint32_t v : cell.mValues) {
                    // Lowest byte first, as the reader expects: 513 becomes 1, 2, 0, 0.
                    bytes.push_back(uint8_t(v));
                    bytes.push_back(uint8_t(v >> 8));
                    bytes.push_back(uint8_t(v >> 16));
                    bytes.push_back(uint8_t(v >> 24));
                }
            }
        }
        if (!bytes.empty()) file->Write(bytes.data(), int(bytes.size()));
        BLFileSystem::Close(&file);
        return;
    }
    // No cells are left, so an old soot file is deleted. Whether the file ends up missing or empty
    // makes no difference on loading, as ReadSmutPatches finds no bytes in both cases.
    if (BLFileSystem::Exists(path, false)) {
        if (BLFileSystem::Delete(path)) return;
    }
    // Missing, or could not be deleted: an empty file.
    BLFile* file = BLFileSystem::Open(path, BLFM_WRITE);
    BLFileSystem::Close(&file);
}
