/*
 * Turns rigid body descriptions into memory from two document forms, typed binary and hand-written
 * text, and writes them back in the binary form. Both readers fill the same tree of bodies, geoms
 * and joints; a description that names a file takes its bodies from that file through
 * ReadXmlElement, and the binary reader keeps the last such file in a cache. Order matters while
 * reading: geoms come before the roll friction derived from their mass, and bodies before the
 * router collisions and reference body that index them. The rest builds a description from a
 * model's bounds and moves, turns or draws the bodies around the reference body.
 */
#include "Game/physics/PhysicsObjectDesc.h"

#include "platform/engine/ventity.h"
#include "platform/os/convert.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/xml.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------
// Text attributes. Descriptions are written by modders: a value that is not a number is
// reported on the console and the default is kept.

// The attribute as ASCII without surrounding blanks; false when it holds anything else.
bool AsciiValue(const char16_t* w, std::string& out) {
    out.clear();
    for (; *w; ++w) {
        // One character above 127 rejects the whole value, so a full-width digit or a no-break
        // space ends up as a reported bad number.
        if (*w > 127) return false;
        out.push_back(char(*w));
    }
    size_t a = out.find_first_not_of(" \t\r\n");
    size_t b = out.find_last_not_of(" \t\r\n");
    // Blanks inside the text stay, so "1 2" passes here and fails in the parsers, which insist on
    // using up the whole string.
    out = a == std::string::npos ? std::string() : out.substr(a, b - a + 1);
    // std::from_chars does not accept a leading plus sign, so "+3" is handed on as "3".
    if (!out.empty() && out[0] == '+') out.erase(0, 1);
    return !out.empty();
}

// Writes out only on success, which is what lets the callers keep their defaults. The end pointer
// check refuses trailing text such as "1.5m", and the finite check is needed because
// std::from_chars accepts "inf" and "nan".
bool ParseFloat(const char16_t* w, float& out) {
    std::string s;
    if (!AsciiValue(w, s)) return false;
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Tries a plain integer first and falls back to the float parser. For "1.0" the integer parse
// stops at the point, short of the end; the float parse gives 1, which equals its floor, so 1 is
// the result. "1.5" fails the floor test.
bool ParseInt(const char16_t* w, int& out) {
    std::string s;
    if (!AsciiValue(w, s)) return false;
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc() && r.ptr == s.data() + s.size()) {
        out = v;
        return true;
    }
    // "1.0" where a whole number belongs is taken as the number.
    float f = 0;
    return ParseFloat(w, f) && f == std::floor(f) && bl::ToInt(f, out);
}

void ReportBadValue(const BLXmlElement* e, const char* name, const char16_t* value) {
    // The %S fields take the 16-bit strings of the text document, %s the narrow attribute name;
    // exchanging them would garble the message.
    ConPrintAndLog("?PhysicsObject: attribute \"%s\" of <%S> is not a valid number: \"%S\"", name, e->Value(),
                   value);
}

void ReportMissing(const BLXmlElement* e, const char* name) {
    ConPrintAndLog("?PhysicsObject: <%S> lacks the attribute \"%s\"", e->Value(), name);
}

// Reads a float; false when absent or malformed (target unchanged). A required
// attribute that is absent is reported too.
bool TextFloat(const BLXmlElement* e, const char* name, float& out, bool required = false) {
    const char16_t* v = e->Attribute(name);
    if (!v) {
        if (required) ReportMissing(e, name);
        return false;
    }
    if (!ParseFloat(v, out)) {
        ReportBadValue(e, name, v);
        return false;
    }
    return true;
}

bool TextInt(const BLXmlElement* e, const char* name, int& out, bool required = false) {
    const char16_t* v = e->Attribute(name);
    if (!v) {
        if (required) ReportMissing(e, name);
        return false;
    }
    if (!ParseInt(v, out)) {
        ReportBadValue(e, name, v);
        return false;
    }
    return true;
}

// Goes through the integer reader, so any non-zero number means true, while the word "true" is
// reported as malformed and leaves out as it was.
bool TextBool(const BLXmlElement* e, const char* name, bool& out) {
    int i = 0;
    if (!TextInt(e, name, i)) return false;
    out = i != 0;
    return true;
}

void TextVector(const BLXmlElement* e, const char* nx, const char* ny, const char* nz, VisVector_cl& v,
                bool required) {
    // The components are read independently: a malformed y is reported and keeps its old value
    // while x and z are still taken. The w component is not touched.
    TextFloat(e, nx, v.x, required);
    TextFloat(e, ny, v.y, required);
    TextFloat(e, nz, v.z, required);
}

// Nine elements "<prefix>0" .. "<prefix>8" in storage order.
void TextMatrix(const BLXmlElement* e, const char* prefix, VisMatrix3x3_cl& m, bool required) {
    for (int k = 0; k < 9; ++k) {
        BLString name;
        name.Format("%s%d", prefix, k);
        TextFloat(e, name.GetText(), m[k], required);
    }
}

// ---------------------------------------------------------------------------------------
// Binary attributes: typed; an absent value or one of another type leaves the target.

void BinFloat(const BLBinXmlElement* e, const char* name, float& out) {
    // Reads into a local first, so that a NaN or an infinity stored in the document cannot reach
    // the target. Nothing is reported here, unlike in the text form.
    float v = 0;
    if (e->GetFloat(name, v) && std::isfinite(v)) out = v;
}

void BinVector(const BLBinXmlElement* e, const char* nx, const char* ny, const char* nz, VisVector_cl& v) {
    BinFloat(e, nx, v.x);
    BinFloat(e, ny, v.y);
    BinFloat(e, nz, v.z);
}

void BinMatrix(const BLBinXmlElement* e, const char* prefix, VisMatrix3x3_cl& m) {
    for (int k = 0; k < 9; ++k) {
        BLString name;
        name.Format("%s%d", prefix, k);
        BinFloat(e, name.GetText(), m[k]);
    }
}

void PutVector(BLBinXmlElement* e, const char* nx, const char* ny, const char* nz, const VisVector_cl& v) {
    e->SetFloat(nx, v.x);
    e->SetFloat(ny, v.y);
    e->SetFloat(nz, v.z);
}

void PutMatrix(BLBinXmlElement* e, const char* prefix, const VisMatrix3x3_cl& m) {
    for (int k = 0; k < 9; ++k) {
        BLString name;
        name.Format("%s%d", prefix, k);
        e->SetFloat(name.GetText(), m[k]);
    }
}

// Size attributes by geometry class.
template <class ReadF>
void ReadSize(EPhysicsGeomDesc& g, ReadF read) {
    // One table of size names serves both readers and the binary writer; the callback decides
    // whether a value is fetched or stored. Classes without a case, such as the model mesh, have
    // no size attributes. A new class with dimensions needs its case here to be loaded and saved.
    switch (g.mClass) {
        case PHYS_GEOM_BOX:
            read("width", g.mSize.x);
            read("height", g.mSize.y);
            read("length", g.mSize.z);
            g.mSize.w = 1;
            break;
        case PHYS_GEOM_SPHERE: read("radius", g.mRadius); break;
        case PHYS_GEOM_CYLINDER:
        case PHYS_GEOM_CAPSULE:
            read("radius", g.mRadius);
            read("length", g.mLength);
            break;
        default: break;
    }
}

// The one physics file most recently read by the binary reader, and what it held.
struct PhysicsFileCache {
    // Empty until a file has been read successfully, and an empty name never counts as a hit. With
    // a single entry, reading files A, B, A in turn loads A twice, and a file changed on disk is
    // not seen while its name stays in the cache.
    BLString name;
    EPhysicsObjectDesc desc;
};

// The function-local static is constructed at first use and lives until the program ends. Access
// to it is not locked, so binary descriptions have to be read by one thread at a time.
PhysicsFileCache& FileCache() {
    static PhysicsFileCache cache;
    return cache;
}

} // namespace

// ---------------------------------------------------------------------------------------

EPhysicsGeomDesc* EPhysicsBodyDesc::AddGeom(std::unique_ptr<EPhysicsGeomDesc> g) {
    // The mass is added at this moment, so changing mMass through the returned pointer later
    // leaves mTotalMass behind. The geom must not be null. The pointer survives growth of the
    // vector because the geom itself lives on the heap.
    mTotalMass += g->mMass;
    mGeoms.push_back(std::move(g));
    return mGeoms.back().get();
}

EPhysicsObjectDesc::EPhysicsObjectDesc() {
    Reset();
}

EPhysicsObjectDesc::~EPhysicsObjectDesc() {
    Clear();
}

// Restores the defaults but leaves mLoaded alone; callers that need it set do so themselves.
// Bodies are destroyed here, so raw pointers to their joint descriptions, such as those a
// ragdoll's bones hold, must be gone before.
void EPhysicsObjectDesc::Reset() {
    mEnabled = false;
    mUseAlwaysPhysicsGeometry = true;
    mFreezed = false;
    mStatic = true;
    mKeepActors = false;
    mFileRef.Empty();
    mName.Empty();
    mCollMode = 0;
    mNoMulti = true;
    mRefBody = 0;
    mEditorOffset = VisVector_cl(0, 0, 0, 0);
    mModelTranslation = VisVector_cl(0, 0, 0, 0);
    mRouterCollisions.clear();
    mBodies.clear();
}

// Drops the contents and the names; flags, offsets and the reference body index keep their values,
// unlike in Reset.
void EPhysicsObjectDesc::Clear() {
    mBodies.clear();
    mRouterCollisions.clear();
    mFileRef.Empty();
    mName.Empty();
}

void EPhysicsObjectDesc::CopyFrom(const EPhysicsObjectDesc& o) {
    // Without this test, Reset would empty the source before it is copied.
    if (&o == this) return;
    Reset();
    mLoaded = o.mLoaded;
    mEnabled = o.mEnabled;
    mUseAlwaysPhysicsGeometry = o.mUseAlwaysPhysicsGeometry;
    mFreezed = o.mFreezed;
    mStatic = o.mStatic;
    mKeepActors = o.mKeepActors;
    mFileRef = o.mFileRef;
    mName = o.mName;
    mCollMode = o.mCollMode;
    mNoMulti = o.mNoMulti;
    mRefBody = o.mRefBody;
    mEditorOffset = o.mEditorOffset;
    mModelTranslation = o.mModelTranslation;
    mRouterCollisions = o.mRouterCollisions;
    // Bodies, geoms, bone joints and joints are duplicated one by one, so the two descriptions
    // share nothing and either can be moved or destroyed alone.
    for (const auto& b : o.mBodies) {
        auto nb = std::make_unique<EPhysicsBodyDesc>();
        nb->mName = b->mName;
        nb->mCollMode = b->mCollMode;
        nb->mPosition = b->mPosition;
        nb->mRotation = b->mRotation;
        nb->mRollFriction = b->mRollFriction;
        // Adding through AddGeom rebuilds mTotalMass, which is not copied separately.
        for (const auto& g : b->mGeoms) nb->AddGeom(std::make_unique<EPhysicsGeomDesc>(*g));
        for (const auto& p : b->mBoneJoints) nb->mBoneJoints.push_back(std::make_unique<VisVector_cl>(*p));
        for (const auto& j : b->mJoints) nb->mJoints.push_back(std::make_unique<EPhysicsJointDesc>(*j));
        mBodies.push_back(std::move(nb));
    }
}

int EPhysicsObjectDesc::GetGeomCount() const {
    int n = 0;
    for (const auto& b : mBodies) n += int(b->mGeoms.size());
    return n;
}

// ---------------------------------------------------------------------------------------
// Text form

void EPhysicsObjectDesc::ReadXml(const BLXmlElement* root) {
    // Set before the first early return: mLoaded says that a read took place, not that a
    // PhysicsObject element was found.
    mLoaded = true;
    if (!root) return;
    const BLXmlElement* po = root->FirstChildElement("PhysicsObject");
    if (!po) return;
    TextBool(po, "Enabled", mEnabled);
    TextBool(po, "UseAlwayPhysicsGeometry", mUseAlwaysPhysicsGeometry);
    mFileRef.Empty();
    if (const char16_t* ref = po->Attribute("FileRef")) mFileRef = BLWString(ref).ToNarrow();
    // The referenced file supplies the bodies and body-related settings, while Enabled and the
    // geometry flag come from the referring element. ReadXmlElement does not look at a FileRef, so
    // a reference inside the file is not followed. If loading fails, the reference is kept and no
    // bodies are added.
    if (!mFileRef.IsEmpty()) {
        BLXmlDocument doc(mFileRef.GetText());
        if (doc.LoadFile()) {
            const BLXmlElement* fileRoot = doc.FirstChildElement();
            const BLXmlElement* filePo = fileRoot ? fileRoot->FirstChildElement("PhysicsObject") : nullptr;
            if (filePo)
                ReadXmlElement(filePo);
            else
                ConPrintAndLog("?PhysicsObject: \"%s\" holds no PhysicsObject element", mFileRef.GetText());
        }
    } else {
        ReadXmlElement(po);
    }
    // Read from the object's own root and after the bodies, since SetRouterCollision drops indices
    // that do not exist yet. Objects that share one physics file can thus still differ in their
    // router collisions.
    if (const BLXmlElement* rc = root->FirstChildElement("RouterCollisions")) {
        for (const BLXmlElement* c = rc->FirstChildElement("Collision"); c;
             c = c->NextSiblingElement("Collision")) {
            // A missing or malformed index stays -1 and the entry is then ignored by
            // SetRouterCollision.
            int body = -1, geom = -1, coll = 1;
            TextInt(c, "body", body, true);
            TextInt(c, "geom", geom, true);
            TextInt(c, "collision", coll, true);
            // In the text form exactly 1 switches the collision on; 0 and, unlike with TextBool, 2
            // switch it off.
            SetRouterCollision(body, geom, coll == 1);
        }
    }
    // Has to follow the reading of the bodies, as it checks against their number. With no bodies
    // the index becomes 0, and the users of GetBody test for null.
    if (mRefBody < 0 || mRefBody >= GetBodyCount()) mRefBody = 0;
}

// Serves inline descriptions and referenced files of both readers. Bodies are appended to those
// already present, so a description that is to be read afresh has to be Reset first.
void EPhysicsObjectDesc::ReadXmlElement(const BLXmlElement* po) {
    if (!po) return;
    mName.Empty();
    if (const char16_t* n = po->Attribute("name")) mName = BLWString(n).ToNarrow();
    TextInt(po, "collMode", mCollMode, true);
    TextBool(po, "noMulti", mNoMulti);
    TextBool(po, "freezed", mFreezed);
    TextBool(po, "static", mStatic);
    TextInt(po, "refBody", mRefBody);
    TextVector(po, "x", "y", "z", mEditorOffset, true);
    TextVector(po, "modelTransX", "modelTransY", "modelTransZ", mModelTranslation, true);

    for (const BLXmlElement* rb = po->FirstChildElement("RigidBody"); rb;
         rb = rb->NextSiblingElement("RigidBody")) {
        auto body = std::make_unique<EPhysicsBodyDesc>();
        if (const char16_t* n = rb->Attribute("name")) body->mName = BLWString(n).ToNarrow();
        TextInt(rb, "collMode", body->mCollMode, true);
        TextVector(rb, "x", "y", "z", body->mPosition, true);
        TextMatrix(rb, "R", body->mRotation, true);

        for (const BLXmlElement* bj = rb->FirstChildElement("BoneJoint"); bj;
             bj = bj->NextSiblingElement("BoneJoint")) {
            // Starts as a point at the origin with w = 1; TextVector fills in x, y and z.
            auto p = std::make_unique<VisVector_cl>(0.0f, 0.0f, 0.0f, 1.0f);
            TextVector(bj, "boneJointX", "boneJointY", "boneJointZ", *p, true);
            body->mBoneJoints.push_back(std::move(p));
        }

        for (const BLXmlElement* ge = rb->FirstChildElement("Geom"); ge;
             ge = ge->NextSiblingElement("Geom")) {
            auto g = std::make_unique<EPhysicsGeomDesc>();
            TextInt(ge, "class", g->mClass, true);
            TextFloat(ge, "mass", g->mMass);
            TextFloat(ge, "density", g->mDensity);
            // Needs the mass read above. An absent friction becomes twice the mass, 10 for a mass
            // of 5; a malformed one is reported and keeps the default of the geom instead.
            if (!TextFloat(ge, "friction", g->mFriction) && !ge->Attribute("friction"))
                g->mFriction = 2 * g->mMass;
            TextFloat(ge, "bounce", g->mBounce);
            TextFloat(ge, "bounceVel", g->mBounceVel);
            TextVector(ge, "x", "y", "z", g->mPosition, true);
            // Three notations for the rotation, tried in this order: a full matrix, engine Euler
            // angles in radians, and the angles that YawPitchRollToMatrix interprets. The last two
            // follow different conventions, so their values cannot be exchanged. With none
            // present, the last branch reports three missing attributes and uses zero angles.
            if (ge->Attribute("R0")) {
                TextMatrix(ge, "R", g->mRotation, true);
            } else if (ge->Attribute("YawV")) {
                VisVector_cl e(0, 0, 0);
                TextVector(ge, "YawV", "PitchV", "RollV", e, true);
                g->mRotation = VisMath_cl::RadEulerToMatrix(e);
            } else {
                float yaw = 0, pitch = 0, roll = 0;
                TextFloat(ge, "Yaw", yaw, true);
                TextFloat(ge, "Pitch", pitch, true);
                TextFloat(ge, "Roll", roll, true);
                g->mRotation = YawPitchRollToMatrix(yaw, pitch, roll);
            }
            ReadSize(*g, [&](const char* name, float& v) { TextFloat(ge, name, v, true); });
            // A geom of class PHYS_GEOM_NONE is dropped: it adds no mass and takes no index, so
            // the geom numbers in RouterCollisions count the kept geoms.
            if (g->mClass != PHYS_GEOM_NONE) body->AddGeom(std::move(g));
        }
        // Must come after the geom loop, when mTotalMass is complete. Geoms of mass 30 and 50 give
        // 80 / 40 = 2. Here a malformed value falls back to the mass as well, unlike with
        // friction.
        if (!TextFloat(rb, "rollfriction", body->mRollFriction))
            body->mRollFriction = body->mTotalMass / 40.0f;

        for (const BLXmlElement* je = rb->FirstChildElement("Joint"); je;
             je = je->NextSiblingElement("Joint")) {
            auto j = std::make_unique<EPhysicsJointDesc>();
            TextInt(je, "class", j->mClass, true);
            // A joint with an "object" attribute is stored with its class and otherwise default
            // values. It is still appended, so the joints after it keep their place in the list.
            if (!je->Attribute("object")) {
                j->mBody = -1;
                TextInt(je, "body", j->mBody);
                if (j->mClass == PHYS_JOINT_HINGE) TextVector(je, "ax", "ay", "az", j->mAxis1, true);
                if (j->mClass == PHYS_JOINT_TWOAXIS) {
                    TextVector(je, "ax1", "ay1", "az1", j->mAxis1, true);
                    TextVector(je, "ax2", "ay2", "az2", j->mAxis2, true);
                    TextFloat(je, "stopLo2", j->mStopLo2, true);
                    TextFloat(je, "stopHi2", j->mStopHi2, true);
                }
                // The presence of x stands for the whole anchor group; once it is there, the
                // missing members of the group are reported.
                const bool hasAnchor = je->Attribute("x") != nullptr;
                if (hasAnchor) {
                    TextVector(je, "x", "y", "z", j->mAnchor, true);
                    TextVector(je, "body0X", "body0Y", "body0Z", j->mAnchor0, true);
                    TextMatrix(je, "R0", j->mRotation0, true);
                }
                // A body of -1 means that the joint names no second body, so there is no second
                // anchor frame to read; the text form skips the limits then too.
                if (j->mBody != -1) {
                    if (hasAnchor) {
                        TextVector(je, "body1X", "body1Y", "body1Z", j->mAnchor1, true);
                        TextMatrix(je, "R1", j->mRotation1, true);
                    }
                    TextFloat(je, "stopLo", j->mStopLo, true);
                    TextFloat(je, "stopHi", j->mStopHi, true);
                }
            }
            body->mJoints.push_back(std::move(j));
        }
        mBodies.push_back(std::move(body));
    }
}

void EPhysicsObjectDesc::WriteXml(BLXmlElement*) const {}

// ---------------------------------------------------------------------------------------
// Binary form

namespace {

// The binary counterpart of the body loop in ReadXmlElement, with the same order constraints.
// Absent values silently keep their defaults, and bodies are appended.
void ReadBinaryBodies(EPhysicsObjectDesc& d, const BLBinXmlElement* po) {
    for (const BLBinXmlElement* rb = po->FirstChildElement("RigidBody"); rb;
         rb = rb->NextSiblingElement("RigidBody")) {
        auto body = std::make_unique<EPhysicsBodyDesc>();
        rb->GetValue("name", body->mName);
        rb->GetInt("collMode", body->mCollMode);
        BinVector(rb, "x", "y", "z", body->mPosition);
        BinMatrix(rb, "R", body->mRotation);
        for (const BLBinXmlElement* bj = rb->FirstChildElement("BoneJoint"); bj;
             bj = bj->NextSiblingElement("BoneJoint")) {
            auto p = std::make_unique<VisVector_cl>(0.0f, 0.0f, 0.0f, 1.0f);
            BinVector(bj, "boneJointX", "boneJointY", "boneJointZ", *p);
            body->mBoneJoints.push_back(std::move(p));
        }
        for (const BLBinXmlElement* ge = rb->FirstChildElement("Geom"); ge;
             ge = ge->NextSiblingElement("Geom")) {
            auto g = std::make_unique<EPhysicsGeomDesc>();
            ge->GetInt("class", g->mClass);
            BinFloat(ge, "mass", g->mMass);
            BinFloat(ge, "density", g->mDensity);
            // Not derived from the mass when absent, as the text form does; WriteBinary stores the
            // resolved friction, so the derived value survives a save and reload.
            BinFloat(ge, "friction", g->mFriction);
            BinFloat(ge, "bounce", g->mBounce);
            BinFloat(ge, "bounceVel", g->mBounceVel);
            BinVector(ge, "x", "y", "z", g->mPosition);
            float r0 = 0;
            // The fetched value serves as a test for presence and type; BinMatrix then reads R0
            // again together with the other eight elements.
            if (ge->GetFloat("R0", r0)) {
                BinMatrix(ge, "R", g->mRotation);
            } else if (float yawv = 0; ge->GetFloat("YawV", yawv)) {
                VisVector_cl e(0, 0, 0);
                BinVector(ge, "YawV", "PitchV", "RollV", e);
                g->mRotation = VisMath_cl::RadEulerToMatrix(e);
            } else {
                float yaw = 0, pitch = 0, roll = 0;
                BinFloat(ge, "Yaw", yaw);
                BinFloat(ge, "Pitch", pitch);
                BinFloat(ge, "Roll", roll);
                g->mRotation = YawPitchRollToMatrix(yaw, pitch, roll);
            }
            ReadSize(*g, [&](const char* name, float& v) { BinFloat(ge, name, v); });
            if (g->mClass != PHYS_GEOM_NONE) body->AddGeom(std::move(g));
        }
        // An absent or non-finite value falls back to a fortieth of the total mass, which is
        // complete at this point because the geoms were read above.
        float rf = 0;
        if (rb->GetFloat("rollfriction", rf) && std::isfinite(rf))
            body->mRollFriction = rf;
        else
            body->mRollFriction = body->mTotalMass / 40.0f;
        for (const BLBinXmlElement* je = rb->FirstChildElement("Joint"); je;
             je = je->NextSiblingElement("Joint")) {
            auto j = std::make_unique<EPhysicsJointDesc>();
            je->GetInt("class", j->mClass);
            int object = 0;
            if (!je->GetInt("object", object)) {
                j->mBody = -1;
                je->GetInt("body", j->mBody);
                if (j->mClass == PHYS_JOINT_HINGE) BinVector(je, "ax", "ay", "az", j->mAxis1);
                if (j->mClass == PHYS_JOINT_TWOAXIS) {
                    BinVector(je, "ax1", "ay1", "az1", j->mAxis1);
                    BinVector(je, "ax2", "ay2", "az2", j->mAxis2);
                    BinFloat(je, "stopLo2", j->mStopLo2);
                    BinFloat(je, "stopHi2", j->mStopHi2);
                }
                float x = 0;
                const bool hasAnchor = je->GetFloat("x", x);
                if (hasAnchor) {
                    BinVector(je, "x", "y", "z", j->mAnchor);
                    BinVector(je, "body0X", "body0Y", "body0Z", j->mAnchor0);
                    BinMatrix(je, "R0", j->mRotation0);
                }
                // The second frame needs both a second body and an anchor. WriteBinary stores the
                // two body frames just for joints with a body index of 0 or more.
                if (j->mBody != -1 && hasAnchor) {
                    BinVector(je, "body1X", "body1Y", "body1Z", j->mAnchor1);
                    BinMatrix(je, "R1", j->mRotation1);
                }
                // Taken without a second body too, unlike in the text form; WriteBinary stores
                // these limits for each joint.
                BinFloat(je, "stopLo", j->mStopLo);
                BinFloat(je, "stopHi", j->mStopHi);
            }
            body->mJoints.push_back(std::move(j));
        }
        d.mBodies.push_back(std::move(body));
    }
}

} // namespace

void EPhysicsObjectDesc::ReadBinary(const BLBinXmlElement* proto) {
    // As in ReadXml, marks the attempt, whatever the document turns out to hold.
    mLoaded = true;
    if (!proto) return;
    const BLBinXmlElement* po = proto->FirstChildElement("PhysicsObject");
    if (!po) return;
    po->GetValue("FileRef", mFileRef);
    if (!mFileRef.IsEmpty()) {
        PhysicsFileCache& cache = FileCache();
        if (!cache.name.IsEmpty() && cache.name == mFileRef) {
            // CopyFrom replaces the whole description, mFileRef included, so this object's own
            // reference is kept aside and put back.
            BLString ref = mFileRef;
            CopyFrom(cache.desc);
            mFileRef = ref;
            mLoaded = true;
        } else {
            BLXmlDocument doc(mFileRef.GetText());
            if (doc.LoadFile()) {
                const BLXmlElement* root = doc.FirstChildElement();
                const BLXmlElement* filePo = root ? root->FirstChildElement("PhysicsObject") : nullptr;
                if (filePo) {
                    ReadXmlElement(filePo);
                    // The copy is taken before this object's Enabled flag and router collisions
                    // are read, so they do not pass to the next object using the file. As it is a
                    // deep copy, moving this object's bodies later leaves the cache unchanged. A
                    // file that could not be used is not entered and is tried again next time.
                    cache.name = mFileRef;
                    cache.desc.CopyFrom(*this);
                } else {
                    ConPrintAndLog("?PhysicsObject: \"%s\" holds no PhysicsObject element",
                                   mFileRef.GetText());
                }
            }
        }
        // Has to follow the branches above, because a cache hit overwrites both flags with those
        // of the cached description.
        po->GetBool("Enabled", mEnabled);
        po->GetBool("UseAlwayPhysicsGeometry", mUseAlwaysPhysicsGeometry);
    } else {
        po->GetBool("Enabled", mEnabled);
        po->GetBool("UseAlwayPhysicsGeometry", mUseAlwaysPhysicsGeometry);
        po->GetValue("name", mName);
        po->GetInt("collMode", mCollMode);
        po->GetBool("noMulti", mNoMulti);
        po->GetBool("freezed", mFreezed);
        po->GetBool("static", mStatic);
        po->GetInt("refBody", mRefBody);
        BinVector(po, "x", "y", "z", mEditorOffset);
        BinVector(po, "modelTransX", "modelTransY", "modelTransZ", mModelTranslation);
        ReadBinaryBodies(*this, po);
    }
    if (const BLBinXmlElement* rc = proto->FirstChildElement("RouterCollisions")) {
        for (const BLBinXmlElement* c = rc->FirstChildElement("Collision"); c;
             c = c->NextSiblingElement("Collision")) {
            int body = -1, geom = -1;
            // An entry without a "collision" value of the right type counts as on, the same
            // default GetRouterCollision gives to a geom without an entry.
            bool coll = true;
            c->GetInt("body", body);
            c->GetInt("geom", geom);
            c->GetBool("collision", coll);
            SetRouterCollision(body, geom, coll);
        }
    }
    if (mRefBody < 0 || mRefBody >= GetBodyCount()) mRefBody = 0;
}

void EPhysicsObjectDesc::WriteBinary(BLBinXmlElement* proto) const {
    if (!proto) return;
    BLBinXmlElement po("PhysicsObject");
    // With a file reference the file stays the source of the bodies: the reference is written, and
    // body changes made in memory are not.
    if (!mFileRef.IsEmpty()) {
        po.SetString("FileRef", mFileRef);
    } else {
        // ReadBinary does not look at this value.
        po.SetString("version", "0.1");
        po.SetString("name", mName);
        po.SetInt("collMode", mCollMode);
        po.SetBool("noMulti", mNoMulti);
        po.SetBool("freezed", mFreezed);
        po.SetBool("static", mStatic);
        po.SetInt("refBody", mRefBody);
        PutVector(&po, "x", "y", "z", mEditorOffset);
        PutVector(&po, "modelTransX", "modelTransY", "modelTransZ", mModelTranslation);
        for (const auto& b : mBodies) {
            BLBinXmlElement* rb = po.AddChild("RigidBody");
            rb->SetString("name", b->mName);
            rb->SetInt("collMode", b->mCollMode);
            PutVector(rb, "x", "y", "z", b->mPosition);
            PutMatrix(rb, "R", b->mRotation);
            // The resolved value is stored, so a reload does not derive it from the mass again.
            rb->SetFloat("rollfriction", b->mRollFriction);
            for (const auto& p : b->mBoneJoints)
                PutVector(rb->AddChild("BoneJoint"), "boneJointX", "boneJointY", "boneJointZ", *p);
            for (const auto& g : b->mGeoms) {
                BLBinXmlElement* ge = rb->AddChild("Geom");
                ge->SetInt("class", g->mClass);
                ge->SetFloat("mass", g->mMass);
                ge->SetFloat("density", g->mDensity);
                ge->SetFloat("friction", g->mFriction);
                ge->SetFloat("bounce", g->mBounce);
                ge->SetFloat("bounceVel", g->mBounceVel);
                PutVector(ge, "x", "y", "z", g->mPosition);
                // Three angles replace the nine matrix elements. As no R0 is written for a geom,
                // ReadBinaryBodies takes its YawV branch and converts back with RadEulerToMatrix,
                // the counterpart of this call.
                PutVector(ge, "YawV", "PitchV", "RollV", VisMath_cl::MatrixToRadEuler(g->mRotation));
                // The same size table is used for writing: here the callback just reads the values
                // it is given. The cast is there because ReadSize takes a modifiable geom, and for
                // a box it does set mSize.w to 1.
                ReadSize(const_cast<EPhysicsGeomDesc&>(*g),
                         [&](const char* name, float& v) { ge->SetFloat(name, v); });
            }
            for (const auto& j : b->mJoints) {
                BLBinXmlElement* je = rb->AddChild("Joint");
                je->SetInt("class", j->mClass);
                if (j->mClass == PHYS_JOINT_HINGE) PutVector(je, "ax", "ay", "az", j->mAxis1);
                if (j->mClass == PHYS_JOINT_TWOAXIS) {
                    PutVector(je, "ax1", "ay1", "az1", j->mAxis1);
                    PutVector(je, "ax2", "ay2", "az2", j->mAxis2);
                    je->SetFloat("stopLo2", j->mStopLo2);
                    je->SetFloat("stopHi2", j->mStopHi2);
                }
                PutVector(je, "x", "y", "z", j->mAnchor);
                je->SetFloat("stopLo", j->mStopLo);
                je->SetFloat("stopHi", j->mStopHi);
                // A joint without a second body gets no "body" value; the reader presets -1 and so
                // arrives at the same index.
                if (j->mBody >= 0) {
                    je->SetInt("body", j->mBody);
                    PutVector(je, "body0X", "body0Y", "body0Z", j->mAnchor0);
                    PutMatrix(je, "R0", j->mRotation0);
                    PutVector(je, "body1X", "body1Y", "body1Z", j->mAnchor1);
                    PutMatrix(je, "R1", j->mRotation1);
                }
            }
        }
    }
    proto->LinkEndChild(po);
    if (BLBinXmlElement* first = proto->FirstChildElement("PhysicsObject")) {
        // Written after both branches, since these flags belong to the object even when its bodies
        // come from a file.
        first->SetBool("Enabled", mEnabled);
        first->SetBool("UseAlwayPhysicsGeometry", mUseAlwaysPhysicsGeometry);
    }
    // One entry per geom, including those at the default of on. They are written with a file
    // reference too, because they are settings of the object laid over the shared file.
    BLBinXmlElement rc("RouterCollisions");
    for (int b = 0; b < GetBodyCount(); ++b)
        for (int g = 0; g < int(mBodies[size_t(b)]->mGeoms.size()); ++g) {
            BLBinXmlElement* c = rc.AddChild("Collision");
            c->SetInt("body", b);
            c->SetInt("geom", g);
            c->SetBool("collision", GetRouterCollision(b, g));
        }
    proto->LinkEndChild(rc);
}

// ---------------------------------------------------------------------------------------

void EPhysicsObjectDesc::BuildFromBoundingBox(const VisBaseEntity_cl* entity, int geomClass) {
    // A null entity leaves the description as it was. An entity without a model or with an
    // unusable box, by contrast, leaves it reset, without bodies and marked as loaded.
    if (!entity) return;
    Reset();
    mLoaded = true;
    if (!entity->HasModel()) return;
    VisBoundingBox_cl box = entity->GetLocalBoundingBox();
    if (!box.IsValid()) return;
    VisVector_cl e = box.GetSize();
    // Written as a negated comparison so that a NaN length is refused along with zero. A flat box
    // still passes as long as one extent is non-zero.
    if (!(e.GetLength() > 0)) return;
    auto g = std::make_unique<EPhysicsGeomDesc>();
    // The box centre becomes the offset of the geom within its body, as the model's origin need
    // not lie in its middle.
    g->mPosition = box.GetCenter();
    g->mPosition.w = 1;
    switch (geomClass) {
        case PHYS_GEOM_SPHERE:
            g->mClass = PHYS_GEOM_SPHERE;
            g->mRadius = std::max(e.x, std::max(e.y, e.z)); // the full extent, as the editors expect
            break;
        case PHYS_GEOM_CYLINDER:
        case PHYS_GEOM_CAPSULE:
            g->mClass = geomClass;
            // The full extents are stored here as well: a box of 2 by 4 by 6 gives radius 4 and
            // length 6, with the long axis along z.
            g->mRadius = std::max(e.x, e.y);
            g->mLength = e.z;
            break;
        case PHYS_GEOM_MODELMESH: g->mClass = PHYS_GEOM_MODELMESH; break;
        default:
            g->mClass = PHYS_GEOM_BOX;
            g->mSize = VisVector_cl(e.x, e.y, e.z, 1);
            break;
    }
    auto body = std::make_unique<EPhysicsBodyDesc>();
    body->AddGeom(std::move(g));
    mBodies.push_back(std::move(body));
}

// Indices that name no existing geom are ignored, so the bodies have to be in place before their
// collisions are set.
void EPhysicsObjectDesc::SetRouterCollision(int body, int geom, bool on) {
    if (body < 0 || body >= GetBodyCount()) return;
    if (geom < 0 || geom >= int(mBodies[size_t(body)]->mGeoms.size())) return;
    // Body and geom are packed into one key: body 2, geom 3 gives 2 * 1024 + 3 = 2051. Keys are
    // unique while a body has at most 1024 geoms; geom 1024 of body 0 would share the key of geom
    // 0 of body 1. GetRouterCollision must use the same formula.
    mRouterCollisions[body * 1024 + geom] = on;
}

bool EPhysicsObjectDesc::GetRouterCollision(int body, int geom) const {
    if (body < 0) return false;
    auto it = mRouterCollisions.find(body * 1024 + geom);
    // A geom without an entry collides. The indices are not checked against the existing bodies
    // here, so an unknown geom also yields true.
    return it == mRouterCollisions.end() ? true : it->second;
}

// The description keeps ownership. The pointer survives further calls, as the vector holds
// pointers, but not Reset, Clear, SetFileRef with a new name or being the target of CopyFrom.
EPhysicsBodyDesc* EPhysicsObjectDesc::AddBody() {
    mBodies.push_back(std::make_unique<EPhysicsBodyDesc>());
    return mBodies.back().get();
}

void EPhysicsObjectDesc::SetFileRef(const BLString& name) {
    // Setting the current name again must not discard the bodies already loaded for it.
    if (name == mFileRef) return;
    mFileRef = name;
    // The bodies belonged to the former source. The new file is not read here; that happens when
    // the description is next read.
    mBodies.clear();
    // Going back from a file to an inline description leaves one body with one geom of size 100,
    // so that there is something to edit.
    if (name.IsEmpty()) {
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(100, 100, 100, 1);
        AddBody()->AddGeom(std::move(g));
    }
}

VisVector_cl EPhysicsObjectDesc::GetGeomWorldPosition(int body, int geom) const {
    const EPhysicsBodyDesc* b = GetBody(body);
    if (!b || geom < 0 || geom >= int(b->mGeoms.size())) return VisVector_cl(0, 0, 0, 1);
    // The geom's offset is turned with the body before the body's position is added: an unrotated
    // body at (10, 0, 0) with a geom at (1, 2, 3) gives (11, 2, 3). The editor offset is not
    // included.
    return b->mRotation * b->mGeoms[size_t(geom)]->mPosition + b->mPosition;
}

VisVector_cl EPhysicsObjectDesc::GetReferencePosition() const {
    const EPhysicsBodyDesc* b = GetBody(mRefBody);
    if (!b) return VisVector_cl(0, 0, 0, 1);
    // The point MoveBodiesTo places and DebugDraw measures from; the three have to agree on adding
    // mEditorOffset.
    return b->mPosition + mEditorOffset;
}

VisMatrix3x3_cl EPhysicsObjectDesc::GetReferenceRotation() const {
    const EPhysicsBodyDesc* b = GetBody(mRefBody);
    return b ? b->mRotation : VisMatrix3x3_cl();
}

void EPhysicsObjectDesc::MoveBodiesTo(const VisVector_cl& point) {
    if (mBodies.empty()) return;
    const EPhysicsBodyDesc* ref = GetBody(mRefBody);
    // Computed by value before the loop, which overwrites the reference body's own position. With
    // the reference at (10, 0, 0), an editor offset of (0, 0, 5) and the target (100, 0, 0), r is
    // (10, 0, 5): the reference goes to (100, 0, -5) and a body at (13, 0, 0) to (103, 0, -5).
    // GetReferencePosition then returns the target.
    VisVector_cl r = (ref ? ref->mPosition : mBodies[0]->mPosition) + mEditorOffset;
    for (auto& b : mBodies) b->mPosition = point + (b->mPosition - r);
}

// Takes the new absolute orientation of the reference body, not an increment; the other bodies
// follow as one rigid group around the reference body's position.
void EPhysicsObjectDesc::RotateBodies(const VisMatrix3x3_cl& m) {
    EPhysicsBodyDesc* ref = GetBody(mRefBody);
    if (!ref) return;
    // The turn from the old orientation to the new one, 60 degrees when the reference goes from 30
    // to 90 about one axis. It must be formed before mRotation is replaced. The transpose serves
    // as the inverse, which holds for pure rotations without scale.
    const VisMatrix3x3_cl d = m * ref->mRotation.GetTransposed();
    ref->mRotation = m;
    for (auto& b : mBodies) {
        // The reference already has its final rotation; applying the turn to it again would rotate
        // it twice.
        if (b.get() == ref) continue;
        b->mPosition = ref->mPosition + d * (b->mPosition - ref->mPosition);
        b->mRotation = d * b->mRotation;
    }
}

void EPhysicsObjectDesc::DebugDraw(VisGame_cl& game, const VisVector_cl& offset, int body, int geom,
                                   VColorRef colour, float width) const {
    // Drawing is relative to this point, so the reference point appears at the given offset and
    // the other bodies keep their distance from it. A negative body or geom index selects all of
    // them.
    const VisVector_cl refPos = GetReferencePosition();
    auto line = [&](const VisVector_cl& a, const VisVector_cl& b) {
        game.DrawSingleLine(a, b, colour, width);
    };
    // A ring of 16 segments about the local axis 'axis' of rot, around centre.
    auto ring = [&](const VisVector_cl& centre, const VisMatrix3x3_cl& rot, int axis, float r) {
        // The two axes that span the ring's plane: for axis 2 they are 0 and 1, for axis 0 they
        // are 1 and 2.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        VisVector_cl prev;
        // Seventeen points make 16 segments: the first just sets prev, and the last, at the full
        // angle, closes the ring.
        for (int i = 0; i <= 16; ++i) {
            float a = float(i) * (2 * VisMath_cl::kPi / 16);
            VisVector_cl local(0, 0, 0);
            local[u] = r * std::cos(a);
            local[v] = r * std::sin(a);
            VisVector_cl p = centre + rot * local;
            if (i > 0) line(prev, p);
            prev = p;
        }
    };
    for (int bi = 0; bi < GetBodyCount(); ++bi) {
        if (body >= 0 && bi != body) continue;
        const EPhysicsBodyDesc& b = *mBodies[size_t(bi)];
        for (int gi = 0; gi < int(b.mGeoms.size()); ++gi) {
            if (geom >= 0 && gi != geom) continue;
            const EPhysicsGeomDesc& g = *b.mGeoms[size_t(gi)];
            const VisMatrix3x3_cl rot = b.mRotation * g.mRotation;
            const VisVector_cl c = b.mRotation * g.mPosition + b.mPosition - refPos + offset;
            switch (g.mClass) {
                case PHYS_GEOM_BOX: {
                    VisVector_cl h = g.mSize * 0.5f;
                    auto corner = [&](int i) {
                        return c +
                               rot * VisVector_cl(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
                    };
                    // Bits 0, 1 and 2 of a corner number choose the positive side in x, y and z.
                    // Corners that differ in one bit share an edge, drawn from the one with the
                    // bit clear: corner 0 connects to 1, 2 and 4, corner 5 just to 7. That gives 8
                    // * 3 / 2 = 12 edges, none twice.
                    for (int i = 0; i < 8; ++i)
                        for (int bit : {1, 2, 4})
                            if (!(i & bit)) line(corner(i), corner(i | bit));
                    break;
                }
                case PHYS_GEOM_SPHERE:
                    for (int axis = 0; axis < 3; ++axis) ring(c, rot, axis, g.mRadius);
                    break;
                case PHYS_GEOM_CYLINDER:
                case PHYS_GEOM_CAPSULE: {
                    // The length runs along the local z axis, so the end rings sit half a length
                    // either way from the centre.
                    const VisVector_cl along = rot.GetColumn(2) * (g.mLength * 0.5f);
                    ring(c + along, rot, 2, g.mRadius);
                    ring(c - along, rot, 2, g.mRadius);
                    for (int k = 0; k < 4; ++k) {
                        float a = float(k) * VisMath_cl::kPi / 2;
                        VisVector_cl side =
                            rot * VisVector_cl(g.mRadius * std::cos(a), g.mRadius * std::sin(a), 0);
                        line(c + along + side, c - along + side);
                    }
                    // The extra rings stand upright through the end centres and suggest the round
                    // caps, which reach a radius beyond mLength at both ends.
                    if (g.mClass == PHYS_GEOM_CAPSULE) {
                        ring(c + along, rot, 0, g.mRadius);
                        ring(c - along, rot, 0, g.mRadius);
                    }
                    break;
                }
                default: break;
            }
        }
    }
}

// Angles are in radians. Taken alone, yaw turns about the first axis, pitch about the second and
// roll about the third, so the arguments must not be reordered to match the more common use of
// these names.
VisMatrix3x3_cl YawPitchRollToMatrix(float yaw, float pitch, float roll) {
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const float cr = std::cos(roll), sr = std::sin(roll);
    VisMatrix3x3_cl m(cr * cp, -cp * sr, -sp, cy * sr - cr * sp * sy, sr * sp * sy + cy * cr, -cp * sy,
                      cr * sp * cy + sy * sr, sy * cr - sr * sp * cy, cy * cp);
    // The passage through Euler angles makes the result a matrix produced by the engine's own
    // RadEulerToMatrix, the same function that builds the rotations given as YawV, PitchV and
    // RollV.
    return VisMath_cl::RadEulerToMatrix(VisMath_cl::MatrixToRadEuler(m));
}
