// The physics description: text and binary forms, broken input, the physics-file cache,
// router collisions and the editing operations.
#include "Game/physics/PhysicsObjectDesc.h"

#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Parses a prototype document held in memory.
struct Doc {
    // Owns the elements, so a pointer from Root is valid only as long as this object lives.
    BLXmlDocument doc;
    explicit Doc(const std::string& text) { EXPECT_TRUE(doc.Parse(text.data(), text.size())) << text; }
    const BLXmlElement* Root() const { return doc.FirstChildElement(); }
};

// The document is gone when this returns, so the description must hold its own copies of all it
// read.
EPhysicsObjectDesc* ReadText(EPhysicsObjectDesc& d, const std::string& text) {
    Doc doc(text);
    d.ReadXml(doc.Root());
    return &d;
}

// Slot 499 holds the newest line; an empty slot gives "", which lets a test check that nothing was
// reported.
std::string LastConsoleLine() {
    BLString* line = GetConsole()->GetLines()[499];
    return line ? line->GetText() : "";
}

// Sets the flags against their defaults, so a value that was not read shows up. Body 0 leaves out
// its roll friction and the friction of its box to bring out the derived values, while body 1
// gives a roll friction of its own. Angles appear as a matrix, as YawV and as Yaw, and the last
// Collision names a body 7 that does not exist. The spelling UseAlwayPhysicsGeometry must stay,
// because the reader takes the value under that name.
const char* kTwoBodies = R"(<Prototype>
  <PhysicsObject Enabled="1" UseAlwayPhysicsGeometry="0" name="crate" collMode="3" noMulti="0" static="0" freezed="1"
      refBody="1" x="1" y="2" z="3" modelTransX="4" modelTransY="5" modelTransZ="6">
    <RigidBody name="pelvis" collMode="1" x="10" y="20" z="30" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1">
      <BoneJoint boneJointX="1" boneJointY="2" boneJointZ="3"/>
      <Geom class="1" mass="20" x="0" y="0" z="5" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1"
          width="100" height="50" length="20"/>
      <Geom class="2" mass="10" friction="0.5" bounce="0.25" x="1" y="0" z="0" YawV="0.5" PitchV="0" RollV="0" radius="7"/>
      <Joint class="2" body="1" ax="0" ay="1" az="0" x="1" y="2" z="3" body0X="4" body0Y="5" body0Z="6"
          R00="1" R01="0" R02="0" R03="0" R04="1" R05="0" R06="0" R07="0" R08="1"
          body1X="7" body1Y="8" body1Z="9" R10="1" R11="0" R12="0" R13="0" R14="1" R15="0" R16="0" R17="0" R18="1"
          stopLo="-0.5" stopHi="0.5"/>
    </RigidBody>
    <RigidBody name="tight_l" collMode="0" x="0" y="0" z="0" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1"
        rollfriction="0.7">
      <Geom class="4" mass="5" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0" radius="10" length="40"/>
      <Joint class="4" body="0" ax1="1" ay1="0" az1="0" ax2="0" ay2="0" az2="1" stopLo2="-1" stopHi2="1"
          stopLo="-0.2" stopHi="0.3"/>
      <Joint class="2" object="lamp"/>
    </RigidBody>
  </PhysicsObject>
  <RouterCollisions>
    <Collision body="0" geom="1" collision="0"/>
    <Collision body="7" geom="0" collision="0"/>
  </RouterCollisions>
</Prototype>)";

} // namespace

// These defaults matter to the later tests: static, noMulti and the geometry flag start true and
// Enabled starts false, each the opposite of what the two-body text sets.
TEST(PhysicsObjectDescTest, DefaultsAfterConstruction) {
    EPhysicsObjectDesc d;
    EXPECT_FALSE(d.mLoaded);
    EXPECT_FALSE(d.mEnabled);
    EXPECT_TRUE(d.mUseAlwaysPhysicsGeometry);
    EXPECT_TRUE(d.mStatic);
    EXPECT_TRUE(d.mNoMulti);
    EXPECT_EQ(d.mEditorOffset.w, 0);
    EXPECT_EQ(d.GetBodyCount(), 0);
    EPhysicsGeomDesc g;
    EXPECT_EQ(g.mClass, PHYS_GEOM_BOX);
    EXPECT_EQ(g.mMass, 10);
    EXPECT_FLOAT_EQ(g.mBounceVel, 0.1f);
}

// Follows each attribute of the two-body text to its field. The counts are asserted before
// elements are used, so a short list ends the test instead of being indexed past its end.
TEST(PhysicsObjectDescTest, ReadsTheTextForm) {
    EPhysicsObjectDesc d;
    ReadText(d, kTwoBodies);
    EXPECT_TRUE(d.mLoaded);
    EXPECT_TRUE(d.mEnabled);
    EXPECT_FALSE(d.mUseAlwaysPhysicsGeometry);
    EXPECT_FALSE(d.mStatic);
    EXPECT_TRUE(d.mFreezed);
    EXPECT_FALSE(d.mNoMulti);
    EXPECT_STREQ(d.mName.GetText(), "crate");
    EXPECT_EQ(d.mCollMode, 3);
    EXPECT_EQ(d.mRefBody, 1);
    EXPECT_EQ(d.mEditorOffset, VisVector_cl(1, 2, 3));
    EXPECT_EQ(d.mModelTranslation, VisVector_cl(4, 5, 6));
    ASSERT_EQ(d.GetBodyCount(), 2);

    const EPhysicsBodyDesc& b0 = *d.GetBody(0);
    EXPECT_STREQ(b0.mName.GetText(), "pelvis");
    EXPECT_EQ(b0.mPosition, VisVector_cl(10, 20, 30));
    // The sum of the box's 20 and the sphere's 10.
    EXPECT_FLOAT_EQ(b0.mTotalMass, 30);
    EXPECT_FLOAT_EQ(b0.mRollFriction, 30.0f / 40); // none given: total mass / 40
    ASSERT_EQ(b0.mBoneJoints.size(), 1u);
    EXPECT_EQ(*b0.mBoneJoints[0], VisVector_cl(1, 2, 3));
    ASSERT_EQ(b0.mGeoms.size(), 2u);
    const EPhysicsGeomDesc& box = *b0.mGeoms[0];
    EXPECT_EQ(box.mSize, VisVector_cl(100, 50, 20));
    EXPECT_FLOAT_EQ(box.mFriction, 40); // no friction given: twice the mass
    const EPhysicsGeomDesc& sphere = *b0.mGeoms[1];
    EXPECT_FLOAT_EQ(sphere.mFriction, 0.5f);
    EXPECT_FLOAT_EQ(sphere.mBounce, 0.25f);
    EXPECT_FLOAT_EQ(sphere.mRadius, 7);
    // The V angles are radians, taken in the order yaw, pitch, roll.
    EXPECT_TRUE(sphere.mRotation.IsEqual(VisMath_cl::RadEulerToMatrix(0.5f, 0, 0), 1e-6f));

    ASSERT_EQ(b0.mJoints.size(), 1u);
    const EPhysicsJointDesc& hinge = *b0.mJoints[0];
    EXPECT_EQ(hinge.mClass, PHYS_JOINT_HINGE);
    EXPECT_EQ(hinge.mBody, 1);
    EXPECT_EQ(hinge.mAxis1, VisVector_cl(0, 1, 0));
    // The plain x, y, z of a joint become its anchor, while the body1 values go to mAnchor1.
    EXPECT_EQ(hinge.mAnchor, VisVector_cl(1, 2, 3));
    EXPECT_EQ(hinge.mAnchor1, VisVector_cl(7, 8, 9));
    EXPECT_FLOAT_EQ(hinge.mStopHi, 0.5f);

    const EPhysicsBodyDesc& b1 = *d.GetBody(1);
    // The given value wins; derived from the mass it would be 5 / 40 = 0.125.
    EXPECT_FLOAT_EQ(b1.mRollFriction, 0.7f);
    EXPECT_FLOAT_EQ(b1.mGeoms[0]->mLength, 40);
    ASSERT_EQ(b1.mJoints.size(), 2u);
    EXPECT_EQ(b1.mJoints[0]->mAxis2, VisVector_cl(0, 0, 1));
    EXPECT_FLOAT_EQ(b1.mJoints[0]->mStopLo2, -1);
    EXPECT_FLOAT_EQ(b1.mJoints[0]->mStopLo, -0.2f);
    EXPECT_EQ(b1.mJoints[1]->mBody, -1); // "object" joints read nothing more
    EXPECT_EQ(b1.mJoints[1]->mAxis1, VisVector_cl(0, 0, 0));

    // A pair collides unless an entry says otherwise, so only the stored 0 for body 0, geometry 1
    // gives false.
    EXPECT_FALSE(d.GetRouterCollision(0, 1));
    EXPECT_TRUE(d.GetRouterCollision(0, 0)); // never set
    EXPECT_TRUE(d.GetRouterCollision(7, 0)); // the bad entry was ignored
    // A negative body answers false, unlike the unknown body 7 above, which answers true.
    EXPECT_FALSE(d.GetRouterCollision(-1, 0));
}

// The masses 10 and 30 make 40, and 40 / 40 is 1. The third geometry must be dropped before the
// sum is taken: with its 99 the result would be 139 / 40 = 3.475.
TEST(PhysicsObjectDescTest, RollFrictionDefaultsToAFortiethOfTheMass) {
    EPhysicsObjectDesc d;
    ReadText(
        d,
        R"(<P><PhysicsObject collMode="0" x="0" y="0" z="0" modelTransX="0" modelTransY="0" modelTransZ="0">
      <RigidBody collMode="0" x="0" y="0" z="0" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1">
        <Geom class="1" mass="10" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0" width="1" height="1" length="1"/>
        <Geom class="1" mass="30" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0" width="1" height="1" length="1"/>
        <Geom class="0" mass="99" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0"/>
      </RigidBody></PhysicsObject></P>)");
    ASSERT_EQ(d.GetBodyCount(), 1);
    EXPECT_EQ(d.GetBody(0)->mGeoms.size(), 2u); // class 0 is dropped
    EXPECT_FLOAT_EQ(d.GetBody(0)->mRollFriction, 1.0f);
}

// Each case spoils one attribute of a single box and checks that only this one falls back, to 10
// for mass, 1 for friction and 0 for width, while its neighbours keep their values.
TEST(PhysicsObjectDescTest, BrokenValuesGiveAConsoleErrorAndTheDefault) {
    struct Case {
        const char* what;
        const char* geomAttributes;
        float mass, friction, width;
        const char* message; // part of the console line, or "" for none
    };
    // A number must fill the whole attribute apart from blanks around it, so "3kg" is refused and
    // " 20 " and "+3" are accepted. Text that parses to infinity or nan counts as broken as well.
    // Broken friction gives the plain default 1, not the 2 * 20 = 40 that a missing friction would
    // give.
    const Case cases[] = {
        {"good", R"(mass="20" friction="3" width="4")", 20, 3, 4, ""},
        {"mass not a number", R"(mass="heavy" friction="3" width="4")", 10, 3, 4, "\"mass\""},
        {"friction garbage after the number", R"(mass="20" friction="3kg" width="4")", 20, 1, 4,
         "\"friction\""},
        {"width infinite", R"(mass="20" friction="3" width="1e999")", 20, 3, 0, "\"width\""},
        {"width missing", R"(mass="20" friction="3")", 20, 3, 0, "lacks the attribute \"width\""},
        {"blanks around a number", R"(mass=" 20 " friction="+3" width="4")", 20, 3, 4, ""},
        {"not ASCII", "mass=\"2\xC3\xA9\" friction=\"3\" width=\"4\"", 10, 3, 4, "\"mass\""},
        {"nan", R"(mass="nan" friction="3" width="4")", 10, 3, 4, "\"mass\""},
    };
    for (const Case& c : cases) {
        // The attributes under test are joined to a geometry that is otherwise complete, so any
        // message comes from them.
        std::string text =
            std::string(
                R"(<P><PhysicsObject collMode="0" x="0" y="0" z="0" modelTransX="0" modelTransY="0" modelTransZ="0">
          <RigidBody collMode="0" x="0" y="0" z="0" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1">
          <Geom class="1" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0" height="1" length="1" )") +
            c.geomAttributes + "/></RigidBody></PhysicsObject></P>";
        // Cleared for each case, so that the last line cannot be left over from the one before.
        GetConsole()->Clear();
        EPhysicsObjectDesc d;
        ReadText(d, text);
        ASSERT_EQ(d.GetBodyCount(), 1) << c.what;
        ASSERT_EQ(d.GetBody(0)->mGeoms.size(), 1u) << c.what;
        const EPhysicsGeomDesc& g = *d.GetBody(0)->mGeoms[0];
        EXPECT_FLOAT_EQ(g.mMass, c.mass) << c.what;
        EXPECT_FLOAT_EQ(g.mFriction, c.friction) << c.what;
        EXPECT_FLOAT_EQ(g.mSize.x, c.width) << c.what;
        std::string line = LastConsoleLine();
        if (*c.message) {
            EXPECT_NE(line.find(c.message), std::string::npos) << c.what << ": " << line;
            // Errors are marked by a leading '?'. On an empty line the index yields the null
            // character, so the check fails without reading out of range.
            EXPECT_EQ(line[0], '?') << c.what;
        } else {
            // The body has neither a name nor a roll friction here, so this also shows that
            // leaving those out is not reported.
            EXPECT_EQ(line, "") << c.what;
        }
    }
}

// Runs from no PhysicsObject at all to elements without attributes. Loaded means that reading was
// done, not that anything was found, so it is true even for a null root.
TEST(PhysicsObjectDescTest, MissingOrEmptyPartsLeaveDefaults) {
    const char* texts[] = {
        "<P/>",
        "<P><Other/></P>",
        R"(<P><PhysicsObject/><RouterCollisions><Collision body="0" geom="0" collision="0"/></RouterCollisions></P>)",
        R"(<P><PhysicsObject refBody="5"><RigidBody/><RigidBody/><RigidBody/></PhysicsObject></P>)",
        R"(<P><PhysicsObject><RigidBody><Joint/><Geom/><BoneJoint/></RigidBody></PhysicsObject></P>)",
    };
    for (const char* t : texts) {
        EPhysicsObjectDesc d;
        ReadText(d, t);
        EXPECT_TRUE(d.mLoaded) << t;
        EXPECT_EQ(d.mRefBody, 0) << t; // 5 of three bodies is read as 0
        // The third text has an entry for body 0 but no bodies, so the entry is not stored and the
        // answer remains true.
        EXPECT_TRUE(d.GetRouterCollision(0, 0)) << t;
        EXPECT_TRUE(d.mStatic) << t;
    }
    EPhysicsObjectDesc d;
    d.ReadXml(nullptr);
    EXPECT_TRUE(d.mLoaded);
}

namespace {

// A directory for one test, removed with all its files when the object goes out of scope.
struct TempDir {
    std::string path;
    TempDir() {
        // A writable array, because mkdtemp puts the chosen name in place of the X characters.
        char tmpl[] = "/tmp/q4physXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    // Writing an existing name replaces its content. The stream is a temporary that closes at the
    // end of its statement, so the file is complete when the path is returned.
    std::string Write(const std::string& name, const std::string& text) const {
        std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

// The texts differ only in the body's name, which therefore shows which file, and which state of
// it, was parsed.
std::string PhysicsFile(const char* bodyName) {
    return std::string(
               R"(<Root><PhysicsObject collMode="0" x="0" y="0" z="0" modelTransX="0" modelTransY="0" modelTransZ="0">
      <RigidBody name=")") +
           bodyName +
           R"(" collMode="0" x="0" y="0" z="0" R0="1" R1="0" R2="0" R3="0" R4="1" R5="0" R6="0" R7="0" R8="1">
      <Geom class="1" mass="20" x="0" y="0" z="0" Yaw="0" Pitch="0" Roll="0" width="1" height="1" length="1"/>
      </RigidBody></PhysicsObject></Root>)";
}

// The element carries no bodies, so whatever bodies the description ends up with came from the
// referenced file.
void ReadBinaryRef(EPhysicsObjectDesc& d, const std::string& ref) {
    BLBinXmlElement proto("Prototype");
    BLBinXmlElement* po = proto.AddChild("PhysicsObject");
    po->SetString("FileRef", ref.c_str());
    po->SetBool("Enabled", true);
    d.ReadBinary(&proto);
}

} // namespace

// The reference is followed and also kept in mFileRef. The three bad files are one that does not
// exist, one cut off within a tag, and one that parses but has no PhysicsObject.
TEST(PhysicsObjectDescTest, TextFileReferenceIsReadInstead) {
    TempDir dir;
    std::string file = dir.Write("crate.xml", PhysicsFile("fromfile"));
    EPhysicsObjectDesc d;
    ReadText(d, "<P><PhysicsObject Enabled=\"1\" FileRef=\"" + file + "\"/></P>");
    ASSERT_EQ(d.GetBodyCount(), 1);
    EXPECT_STREQ(d.GetBody(0)->mName.GetText(), "fromfile");
    EXPECT_STREQ(d.mFileRef.GetText(), file.c_str());

    // A file that does not load, or holds no description, leaves the content empty.
    for (std::string bad : {dir.path + "/missing.xml", dir.Write("broken.xml", "<Root><Physics"),
                            dir.Write("other.xml", "<Root><Other/></Root>")}) {
        EPhysicsObjectDesc e;
        ReadText(e, "<P><PhysicsObject FileRef=\"" + bad + "\"/></P>");
        EXPECT_EQ(e.GetBodyCount(), 0) << bad;
        EXPECT_TRUE(e.mLoaded);
    }
}

// The cache holds a single file and is matched by name, not by content. Reading a, a, b, a
// therefore parses three times: the second read still yields "first" although the disk already
// says "changed", and the fourth sees the change because b took the place of a. The new directory
// gives names that no earlier test can have left in the cache.
TEST(PhysicsObjectDescTest, BinaryFileReferencesShareOneCachedParse) {
    TempDir dir;
    std::string a = dir.Write("a.xml", PhysicsFile("first"));
    std::string b = dir.Write("b.xml", PhysicsFile("other"));
    EPhysicsObjectDesc d1, d2, d3, d4;
    ReadBinaryRef(d1, a);
    dir.Write("a.xml", PhysicsFile("changed"));
    ReadBinaryRef(d2, a); // straight from the cache: the file is not parsed again
    ReadBinaryRef(d3, b);
    ReadBinaryRef(d4, a); // b replaced the cache, so a is parsed anew
    ASSERT_EQ(d2.GetBodyCount(), 1);
    EXPECT_STREQ(d1.GetBody(0)->mName.GetText(), "first");
    EXPECT_STREQ(d2.GetBody(0)->mName.GetText(), "first");
    EXPECT_STREQ(d3.GetBody(0)->mName.GetText(), "other");
    EXPECT_STREQ(d4.GetBody(0)->mName.GetText(), "changed");
    // The file has no Enabled attribute and the default is false, so this value came from the
    // referring element, even when the content came from the cache.
    EXPECT_TRUE(d2.mEnabled);
    EXPECT_STREQ(d2.mFileRef.GetText(), a.c_str());
}

// Goes from text to a description, to binary elements and to a second description, then compares
// the two field by field.
TEST(PhysicsObjectDescTest, BinaryFormRoundTrips) {
    EPhysicsObjectDesc d;
    ReadText(d, kTwoBodies);
    // Turned about all three axes, because the identity from the text would look the same if rows
    // and columns were swapped on the way.
    d.GetBody(0)->mGeoms[0]->mRotation = VisMath_cl::RadEulerToMatrix(0.3f, -0.2f, 0.1f);
    BLBinXmlElement proto("Prototype");
    d.WriteBinary(&proto);

    // Four geometries give three Collision entries here (2 + 1).
    const BLBinXmlElement* rc = proto.FirstChildElement("RouterCollisions");
    ASSERT_NE(rc, nullptr);
    // Body 0 has two geometries and body 1 has one, and an entry for each makes three, though only
    // one pair was ever switched off.
    int collisions = 0;
    for (auto* c = rc->FirstChildElement("Collision"); c; c = c->NextSiblingElement("Collision"))
        ++collisions;
    EXPECT_EQ(collisions, 3);

    EPhysicsObjectDesc r;
    r.ReadBinary(&proto);
    EXPECT_TRUE(r.mEnabled);
    EXPECT_FALSE(r.mUseAlwaysPhysicsGeometry);
    EXPECT_FALSE(r.mStatic);
    EXPECT_EQ(r.mCollMode, 3);
    EXPECT_EQ(r.mRefBody, 1);
    EXPECT_EQ(r.mModelTranslation, d.mModelTranslation);
    ASSERT_EQ(r.GetBodyCount(), 2);
    for (int b = 0; b < 2; ++b) {
        const EPhysicsBodyDesc& x = *d.GetBody(b);
        const EPhysicsBodyDesc& y = *r.GetBody(b);
        EXPECT_STREQ(x.mName.GetText(), y.mName.GetText());
        EXPECT_EQ(x.mPosition, y.mPosition);
        EXPECT_FLOAT_EQ(x.mRollFriction, y.mRollFriction);
        EXPECT_FLOAT_EQ(x.mTotalMass, y.mTotalMass);
        // List sizes are asserted before each loop, since the loops index both sides by the count
        // of the first.
        ASSERT_EQ(x.mGeoms.size(), y.mGeoms.size());
        for (size_t g = 0; g < x.mGeoms.size(); ++g) {
            EXPECT_EQ(x.mGeoms[g]->mClass, y.mGeoms[g]->mClass);
            EXPECT_FLOAT_EQ(x.mGeoms[g]->mFriction, y.mGeoms[g]->mFriction);
            EXPECT_EQ(x.mGeoms[g]->mSize, y.mGeoms[g]->mSize);
            EXPECT_FLOAT_EQ(x.mGeoms[g]->mRadius, y.mGeoms[g]->mRadius);
            // Rotations are compared with a tolerance, while sizes and positions must match
            // exactly.
            EXPECT_TRUE(x.mGeoms[g]->mRotation.IsEqual(y.mGeoms[g]->mRotation, 1e-5f)) << b << " " << g;
        }
        ASSERT_EQ(x.mBoneJoints.size(), y.mBoneJoints.size());
        for (size_t k = 0; k < x.mBoneJoints.size(); ++k) EXPECT_EQ(*x.mBoneJoints[k], *y.mBoneJoints[k]);
        ASSERT_EQ(x.mJoints.size(), y.mJoints.size());
        for (size_t k = 0; k < x.mJoints.size(); ++k) {
            EXPECT_EQ(x.mJoints[k]->mClass, y.mJoints[k]->mClass);
            EXPECT_EQ(x.mJoints[k]->mBody, y.mJoints[k]->mBody);
            EXPECT_EQ(x.mJoints[k]->mAxis1, y.mJoints[k]->mAxis1);
            EXPECT_EQ(x.mJoints[k]->mAnchor1, y.mJoints[k]->mAnchor1);
            EXPECT_FLOAT_EQ(x.mJoints[k]->mStopLo, y.mJoints[k]->mStopLo);
            EXPECT_FLOAT_EQ(x.mJoints[k]->mStopHi2, y.mJoints[k]->mStopHi2);
        }
    }
    // The one pair switched off in the text is still off after the trip.
    EXPECT_FALSE(r.GetRouterCollision(0, 1));
}

// The two forms differ when friction is left out: for a mass of 20 the text form derives 40, while
// the binary form keeps 1. Roll friction is still derived, 20 / 40 = 0.5.
TEST(PhysicsObjectDescTest, BinaryFrictionKeepsItsDefault) {
    BLBinXmlElement proto("Prototype");
    BLBinXmlElement* rb = proto.AddChild("PhysicsObject")->AddChild("RigidBody");
    BLBinXmlElement* ge = rb->AddChild("Geom");
    ge->SetInt("class", 1);
    ge->SetFloat("mass", 20);
    // A value stored with another type than the reader wants must not upset the rest of the
    // geometry.
    ge->SetString("radius", "not typed as a float");
    EPhysicsObjectDesc d;
    d.ReadBinary(&proto);
    ASSERT_EQ(d.GetBodyCount(), 1);
    EXPECT_FLOAT_EQ(d.GetBody(0)->mGeoms[0]->mFriction, 1);
    EXPECT_FLOAT_EQ(d.GetBody(0)->mRollFriction, 0.5f);
}

// The source is changed and then emptied after the copy. Had the two shared a geometry, the copy
// would show a mass of 999; its 20 and the total of 20 + 10 = 30 prove that it has its own.
TEST(PhysicsObjectDescTest, CopyIsDeepAndSumsMasses) {
    EPhysicsObjectDesc d;
    ReadText(d, kTwoBodies);
    EPhysicsObjectDesc c;
    c.CopyFrom(d);
    d.GetBody(0)->mGeoms[0]->mMass = 999;
    d.Reset();
    ASSERT_EQ(c.GetBodyCount(), 2);
    EXPECT_FLOAT_EQ(c.GetBody(0)->mGeoms[0]->mMass, 20);
    EXPECT_FLOAT_EQ(c.GetBody(0)->mTotalMass, 30);
    EXPECT_FALSE(c.GetRouterCollision(0, 1));
    EXPECT_EQ(d.GetBodyCount(), 0);
}

// The box measures 40 by 60 by 100 and runs from z 0 to 100, so the geometry is centred at z 50.
// Class 2 takes the largest extent as radius, classes 3 and 4 take the larger of x and y as radius
// and z as length, class 5 gets no measures, and the unknown class 9 becomes a box.
TEST(PhysicsObjectDescTest, BuildFromBoundingBoxByClass) {
    VisBaseEntity_cl e;
    e.SetModel("crate.model");
    e.SetLocalBoundingBox(VisBoundingBox_cl(VisVector_cl(-20, -30, 0), VisVector_cl(20, 30, 100)));
    struct Case {
        int cls, expectClass;
        float radius, length;
        VisVector_cl size;
    };
    const Case cases[] = {
        {2, 2, 100, 0, {0, 0, 0}}, // the full extent, not half of it
        {3, 3, 60, 100, {0, 0, 0}},  {4, 4, 60, 100, {0, 0, 0}},  {5, 5, 0, 0, {0, 0, 0}},
        {1, 1, 0, 0, {40, 60, 100}}, {9, 1, 0, 0, {40, 60, 100}},
    };
    for (const Case& c : cases) {
        EPhysicsObjectDesc d;
        d.BuildFromBoundingBox(&e, c.cls);
        EXPECT_TRUE(d.mLoaded);
        ASSERT_EQ(d.GetBodyCount(), 1) << c.cls;
        const EPhysicsGeomDesc& g = *d.GetBody(0)->mGeoms[0];
        EXPECT_EQ(g.mClass, c.expectClass);
        EXPECT_EQ(g.mPosition, VisVector_cl(0, 0, 50));
        EXPECT_FLOAT_EQ(g.mRadius, c.radius) << c.cls;
        EXPECT_FLOAT_EQ(g.mLength, c.length) << c.cls;
        EXPECT_EQ(g.mSize, c.size) << c.cls;
        // The mass does not depend on the box; it is the geometry's default.
        EXPECT_FLOAT_EQ(d.GetBody(0)->mTotalMass, 10);
    }
    // An entity that was given neither a model nor a box yields a loaded description without
    // bodies.
    VisBaseEntity_cl none;
    EPhysicsObjectDesc d;
    d.BuildFromBoundingBox(&none, 1);
    EXPECT_TRUE(d.mLoaded);
    EXPECT_EQ(d.GetBodyCount(), 0);
}

// Works through the editing calls in order, each step building on the positions left by the one
// before, so the numbers below depend on the sequence.
TEST(PhysicsObjectDescTest, EditingMovesAndTurnsBodiesAboutTheReference) {
    EPhysicsObjectDesc d;
    d.SetFileRef("");
    EXPECT_EQ(d.GetBodyCount(), 0); // the same (empty) name: nothing happens
    // The name has to change for SetFileRef to act; going back to the empty one then yields a
    // single body with a default cube of 100.
    d.SetFileRef("x.xml");
    d.SetFileRef("");
    ASSERT_EQ(d.GetBodyCount(), 1);
    EXPECT_EQ(d.GetBody(0)->mGeoms[0]->mSize, VisVector_cl(100, 100, 100));
    EXPECT_FLOAT_EQ(d.GetBody(0)->mTotalMass, 10);

    // The pointer is borrowed from the description, which keeps the new body at index 1.
    EPhysicsBodyDesc* second = d.AddBody();
    second->mPosition = VisVector_cl(100, 0, 0);
    second->AddGeom(std::make_unique<EPhysicsGeomDesc>())->mPosition = VisVector_cl(0, 10, 0);
    d.mEditorOffset = VisVector_cl(0, 0, 5, 0);
    // The reference is the position of body mRefBody, here body 0 at the origin, plus the editor
    // offset.
    EXPECT_EQ(d.GetReferencePosition(), VisVector_cl(0, 0, 5));
    // The target is meant for the reference point, not for a body: from (0, 0, 5) to (10, 10, 10)
    // is a shift of (10, 10, 5), and each body moves by it.
    d.MoveBodiesTo(VisVector_cl(10, 10, 10));
    EXPECT_EQ(d.GetBody(0)->mPosition, VisVector_cl(10, 10, 5));
    EXPECT_EQ(d.GetBody(1)->mPosition, VisVector_cl(110, 10, 5));

    // A quarter turn about z: the second body swings round the first.
    VisMatrix3x3_cl quarter = VisMath_cl::RadEulerToMatrix(VisMath_cl::kPi / 2, 0, 0);
    d.RotateBodies(quarter);
    // Seen from body 0 the second body lay at (100, 0, 0); turned it lies at (0, 100, 0), and
    // adding (10, 10, 5) gives (10, 110, 5).
    EXPECT_TRUE(d.GetBody(1)->mPosition.IsEqual(VisVector_cl(10, 110, 5), 1e-3f));
    EXPECT_TRUE(d.GetBody(1)->mRotation.IsEqual(quarter, 1e-6f));
    // The geometry's own offset turns with its body: (0, 10, 0) becomes (-10, 0, 0), which takes x
    // from 10 to 0.
    EXPECT_TRUE(d.GetGeomWorldPosition(1, 0).IsEqual(VisVector_cl(0, 110, 5), 1e-3f));
    // An index without a geometry gives the zero vector.
    EXPECT_EQ(d.GetGeomWorldPosition(1, 5), VisVector_cl(0, 0, 0));
    // With no such body the editor offset is not applied either, so the position is zero rather
    // than (0, 0, 5).
    d.mRefBody = 9;
    EXPECT_EQ(d.GetReferencePosition(), VisVector_cl(0, 0, 0));
    EXPECT_TRUE(d.GetReferenceRotation().IsIdentity());
}

// Setting the reference away from empty and back gives one body with one geometry, so 0, 0 is the
// only pair that exists. Entries for other pairs, negative ones included, are dropped without
// being stored.
TEST(PhysicsObjectDescTest, RouterCollisionsOnlyForExistingGeometries) {
    EPhysicsObjectDesc d;
    d.SetFileRef("x");
    d.SetFileRef("");
    struct Case {
        int body, geom;
        bool stored;
    };
    for (Case c :
         {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{-1, 0, false}, Case{0, -1, false}}) {
        // Emptied each time, because the size is used to tell whether this one call stored
        // something.
        d.mRouterCollisions.clear();
        d.SetRouterCollision(c.body, c.geom, false);
        EXPECT_EQ(d.mRouterCollisions.size(), c.stored ? 1u : 0u) << c.body << " " << c.geom;
    }
}

// The expected matrix is written out from sines and cosines instead of coming from another
// conversion, so a change of axis order or sign would show. The angles are in radians, and all
// zeros must give the identity.
TEST(PhysicsObjectDescTest, YawPitchRollMatrixIsTheFormulaAsARotation) {
    for (auto [y, p, r] :
         {std::tuple{0.3f, 0.2f, -0.4f}, std::tuple{1.2f, -0.7f, 2.0f}, std::tuple{0.0f, 0.0f, 0.0f}}) {
        float cy = std::cos(y), sy = std::sin(y), cp = std::cos(p), sp = std::sin(p), cr = std::cos(r),
              sr = std::sin(r);
        VisMatrix3x3_cl expected(cr * cp, -cp * sr, -sp, cy * sr - cr * sp * sy, sr * sp * sy + cy * cr,
                                 -cp * sy, cr * sp * cy + sy * sr, sy * cr - sr * sp * cy, cy * cp);
        EXPECT_TRUE(YawPitchRollToMatrix(y, p, r).IsEqual(expected, 1e-5f)) << y << " " << p << " " << r;
    }
}

// The two numbers after the position select a body and a geometry; -1 for both selects everything.
TEST(PhysicsObjectDescTest, DebugDrawDrawsTheSelectedGeometries) {
    EPhysicsObjectDesc d;
    ReadText(d, kTwoBodies);
    VisGame_cl game;
    d.DebugDraw(game, VisVector_cl(0, 0, 0), 0, 0, V_RGBA::RED, 1);
    EXPECT_EQ(game.GetQueuedLines().size(), 12u); // the box's edges
    // Without this the twelve lines already queued would count towards the second check.
    game.ClearDebugQueue();
    d.DebugDraw(game, VisVector_cl(0, 0, 0), -1, -1, V_RGBA::RED, 1);
    // Only a lower bound, over 12 + 48 = 60 lines, so the round shapes may be drawn with more
    // segments without breaking the test.
    EXPECT_GT(game.GetQueuedLines().size(), 12u + 3 * 16);
}
