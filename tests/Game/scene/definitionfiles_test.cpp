/*
 * Checks the XML tables of materials, animation infos and mission places that a scene keeps:
 * loading, lookup, editing, saving and reading back. A test first sets up the "mod" device,
 * usually through a temporary folder with a hand-written file, and then creates the scene, which
 * loads the tables as it is built. That order matters, since a file written later is seen only
 * after an explicit load. The last test points the device at the real media folder instead.
 */
#include "Game/prototypes/prototypeanimation.h"
#include "Game/scene/material.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

using scenetest::ScopedScene;
using scenetest::TempMod;

namespace {

void ExpectMaterial(const EMaterial* m, float combustion, float maxtemp, float burntime, float chargetime,
                    float cooling, float heatres, float force, float forceradius, bool explode) {
    // A fatal check in a helper leaves only the helper, so the calling test goes on to its next
    // material after a null one.
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->mCombustion, combustion);
    EXPECT_FLOAT_EQ(m->mMaxTemp, maxtemp);
    EXPECT_FLOAT_EQ(m->mBurnTime, burntime);
    EXPECT_FLOAT_EQ(m->mChargeTime, chargetime);
    EXPECT_FLOAT_EQ(m->mCooling, cooling);
    EXPECT_FLOAT_EQ(m->mHeatResistance, heatres);
    EXPECT_FLOAT_EQ(m->mForce, force);
    EXPECT_FLOAT_EQ(m->mForceRadius, forceradius);
    EXPECT_EQ(m->mExplode, explode);
}

} // namespace

TEST(DefinitionFiles, MaterialsFirstOfANameWinsAndStandardIsAdded) {
    TempMod mod;
    mod.Write("Specs/materials.xml", R"(<Materials>
        <material name="Wood" combustion="500" maxtemp="500" burntime="60" explode="3"/>
        <material name="wood" combustion="1"/>
        <other name="Ignored"/>
        <material name="Oil" maxtemp="600" force="7" forceradius="2.5" explode="0"/>
    </Materials>)");
    ScopedScene scene;
    EXPECT_EQ(scene->mMaterials.GetCount(), 3);
    // The second entry differs only in case and is dropped, otherwise combustion would be 1.
    // Explode is true for the value 3, unlike the animation flags, which accept only 1. Force 25
    // and radius 5 are the values used when the file names none.
    ExpectMaterial(scene->FindMaterial("WOOD"), 500, 500, 60, 60, 2, 0, 25, 5, true);
    ExpectMaterial(scene->FindMaterial("Oil"), 1000, 600, 120, 60, 2, 0, 7, 2.5f, false);
    // Not in the file: loading adds it, which makes the count 3 with Wood and Oil. The element
    // called other is passed over.
    ExpectMaterial(scene->FindMaterial("Standard"), 10000, 200, 120, 50, 10, 0, 20, 4, false);
    EXPECT_EQ(scene->FindMaterial("Ignored"), nullptr);
}

TEST(DefinitionFiles, AMissingMaterialsFileGivesNoMaterialsAtAll) {
    TempMod mod;
    ScopedScene scene;
    EXPECT_EQ(scene->mMaterials.GetCount(), 0);
    EXPECT_EQ(scene->FindMaterial("Standard"), nullptr);
    // Loads once more so that the complaint is the newest console line when it is compared.
    scene->LoadMaterials();
    EXPECT_EQ(scenetest::LastConsoleLine(), "!Failed to open material definitions.");
}

TEST(DefinitionFiles, MaterialEditsSaveTheFileAndReadBackEqual) {
    TempMod mod;
    // An empty root is enough for a successful load, in contrast to a missing file.
    mod.Write("Specs/materials.xml", "<Materials/>");
    ScopedScene scene;
    EMaterial* glass = scene->AddMaterial("Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(scene->AddMaterial("GLASS"), nullptr) << "a taken name is refused";
    glass->mCombustion = 1234.567f;
    glass->mExplode = true;
    ASSERT_TRUE(scene->SaveMaterials());
    ASSERT_TRUE(mod.Exists("Specs/materials.xml"));

    scene->LoadMaterials();
    // The combustion 1234.567 comes back rounded by the saved text. Force 20 and radius 4 are what
    // AddMaterial gave; had they not been written, the reader would have filled in 25 and 5.
    ExpectMaterial(scene->FindMaterial("Glass"), 1234.57f, 400, 120, 60, 2, 0, 20, 4, true);
    EXPECT_NE(scene->FindMaterial("Standard"), nullptr);

    // No save is called here. The reload would bring the material back if the removal had not
    // reached the file as well.
    scene->RemoveMaterial("glass");
    scene->LoadMaterials();
    EXPECT_EQ(scene->FindMaterial("Glass"), nullptr);

    EMaterial* renamed = scene->FindMaterial("Standard");
    renamed->mName = "Default";
    // The table finds materials by a key made from the name, so a rename has to be followed by
    // this call. The object itself stays the same.
    scene->RekeyMaterial(renamed);
    EXPECT_EQ(scene->FindMaterial("Default"), renamed);
    EXPECT_EQ(scene->FindMaterial("Standard"), nullptr);
}

TEST(DefinitionFiles, AnimationInfosSkipEmptyNamesAndReadFlagsOnlyAsOne) {
    TempMod mod;
    mod.Write("Specs/animationinfo.xml", R"(<animationinfo><adultset>
        <animation name="" mode="2"/>
        <animation name="walk" mode="1" speed="1.5" animatealways="2" forceunique="1"/>
        <animation name="WALK" mode="2"/>
        <animation name="idle" animatealways="1"/>
    </adultset></animationinfo>)");
    ScopedScene scene;
    // Four entries give two infos: the empty name is skipped and WALK counts as a second walk.
    EXPECT_EQ(scene->mAnimationInfos.GetCount(), 2);
    EAnimationInfo* walk = scene->FindAnimationInfo("Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mMode, 1);
    EXPECT_FLOAT_EQ(walk->mSpeed, 1.5f);
    EXPECT_FALSE(walk->mAnimateAlways) << "2 is not 1";
    EXPECT_TRUE(walk->mForceUnique);
    EXPECT_TRUE(scene->FindAnimationInfo("idle")->mAnimateAlways);
    EXPECT_EQ(scene->FindAnimationInfo(""), nullptr);

    // One decimal is kept on saving, so 2.26 is rounded to 2.3 rather than cut to 2.2.
    walk->mSpeed = 2.26f;
    ASSERT_TRUE(scene->SaveAnimationInfos());
    scene->LoadAnimationInfos();
    EXPECT_FLOAT_EQ(scene->FindAnimationInfo("walk")->mSpeed, 2.3f) << "written with one decimal";
    EXPECT_TRUE(scene->FindAnimationInfo("walk")->mForceUnique);
}

TEST(DefinitionFiles, AnEmptyAnimationTableWritesNoSet) {
    TempMod mod;
    ScopedScene scene;
    ASSERT_TRUE(scene->SaveAnimationInfos());
    BLXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(u"mod:/Specs/animationinfo.xml"));
    ASSERT_NE(doc.RootElement(), nullptr);
    // The root is still written, so the file stays loadable; only the set element is left out.
    EXPECT_EQ(doc.RootElement()->FirstChildElement("adultset"), nullptr);
}

TEST(DefinitionFiles, MissionPlacesFirstIndexWinsAndSaveInIndexOrder) {
    TempMod mod;
    mod.Write("Specs/missioninfos.xml", R"(<?xml version="1.0"?><infos><missions>
        <mission index="3" posx="10" posy="20" sizex="30" sizey="40" pointx="50" pointy="60"/>
        <mission index="3" posx="99"/>
        <mission index="1" posx="7"/>
    </missions></infos>)");
    ScopedScene scene;
    ASSERT_EQ(scene->mMissionInfos.GetCount(), 2);
    const EMissionPlace* three = scene->FindMissionPlace(3);
    ASSERT_NE(three, nullptr);
    // The later entry with index 3 has 99 here and must not replace the first.
    EXPECT_EQ(three->mPosX, 10);
    EXPECT_EQ(three->mPointY, 60);

    ASSERT_TRUE(scene->SaveMissionInfos());
    scene->LoadMissionInfos();
    ASSERT_EQ(scene->mMissionInfos.GetCount(), 2);
    // The hand-written file listed 3 before 1, so the order has changed on the way through saving
    // and loading.
    EXPECT_EQ(scene->mMissionInfos.First()->GetKey(), 1);
    EXPECT_EQ(scene->FindMissionPlace(3)->mSizeY, 40);
    EXPECT_EQ(scene->FindMissionPlace(1)->mPosX, 7);
}

// The definition files the program ships read cleanly: every material distinct, "Standard"
// as the fallback, only the explosive ones (fuel, gas, a bomb's charge) exploding.
TEST(DefinitionFiles, TheShippedDefinitionFilesLoad) {
    // Replaces whatever the device pointed to. The path cache is emptied because the same "mod:"
    // paths now lead to another folder.
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::AddDevice(u"mod", BLWString((std::string(Q4_SOURCE_MEDIA) + "/").c_str()));
    os::InvalidatePathCache();
    // Taken before the scene exists so that complaints made while it loads are included.
    const testsupport::ConsoleMark mark;
    {
        scenetest::ScopedScene scene;
        // The source tree holds no generated pictures: a texture the scene's own layers
        // ask for may be missing there, reported only by whichever scene of the process
        // is the first to ask; nothing else may be complained about.
        for (const std::string& line : mark.Since())
            if (line.rfind("!Texture file not found:", 0) != 0) ADD_FAILURE() << "complaint: " << line;
        // The base materials, the six of the placed fires (a charge, a gas installation, trees
        // and forest) and the river disaster's burning high-rises.
        EXPECT_EQ(scene->mMaterials.GetCount(), 18);
        for (const char* placed :
             {"bombexplosion", "gasexplosion", "treeLarge", "treeSmall", "forest", "forest2", "highrise"})
            EXPECT_NE(scene->FindMaterial(placed), nullptr) << placed;
        const EMaterial* standard = scene->FindMaterial("Standard");
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->mCombustion, 10000.0f);
        for (auto* n = scene->mMaterials.First(); n; n = scene->mMaterials.Next(n)) {
            const EMaterial* m = n->GetValue();
            const std::string name = m->mName.GetText();
            // Works in both directions: a listed material must explode and an unlisted one must
            // not. The names are compared with their exact letter case, unlike in FindMaterial.
            EXPECT_EQ(m->mExplode,
                      name == "Fuel" || name == "Gas" || name == "bombexplosion" || name == "gasexplosion")
                << name;
            EXPECT_GT(m->mMaxTemp, 0.0f) << name;
            EXPECT_GT(m->mBurnTime, 0.0f) << name;
            EXPECT_GT(m->mChargeTime, 0.0f) << name;
        }
        EXPECT_EQ(scene->mAnimationInfos.GetCount(), 0);
        EXPECT_EQ(scene->mMissionInfos.GetCount(), 0);
        // The string table is made by the build from its committed source.
        BLStringTable strings;
        // Loaded by its full path from the build folder, not through the device.
        EXPECT_TRUE(
            strings.Load(BLWString((std::string(Q4_BUILD_MEDIA) + "/Specs/metastrings.xml").c_str())));
        EXPECT_GT(strings.GetCount(), 0);
    }
    // Done after the inner block has ended, so the scene is gone before its device is.
    BLFileSystem::RemoveDevice(u"mod");
    os::InvalidatePathCache();
}
