// Mission info files: loading only once and only with the right top element, typed
// lookups with their error flag, and the narrowing of texts.

#include "Game/mission/EMissionInfo.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A temporary folder as the "base:" device while the object lives; the device that was
// there before comes back afterwards.
class TempBase {
public:
    TempBase() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4base_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "specs" / "missions");
        if (BLDevice* old = BLFileSystem::FindDevice(u"base")) {
            mHadOld = true;
            mOldFolder = old->GetFolder();
            for (int i = 0; i < old->GetMountCount(); ++i) mOldMounts.push_back(old->GetMount(i));
        }
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((mRoot.string() + "/").c_str()));
        os::InvalidatePathCache();
    }
    ~TempBase() {
        BLFileSystem::RemoveDevice(u"base");
        if (mHadOld) {
            BLFileSystem::AddDevice(u"base", mOldFolder);
            for (const BLWString& mount : mOldMounts) BLFileSystem::AddMount(u"base", mount);
        }
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    void WriteMission(const std::string& name, const std::string& text) const {
        std::ofstream out(mRoot / "specs" / "missions" / name, std::ios::binary);
        out << text;
        out.close();
        os::InvalidatePathCache();
    }

private:
    std::filesystem::path mRoot;
    bool mHadOld = false;
    BLWString mOldFolder;
    std::vector<BLWString> mOldMounts;
};

const char* kTutorial = R"(<?xml version="1.0"?>
<MissionInfo>
  <StartTime value="10.5"/>
  <Count value="12abc"/>
  <count value="99"/>
  <Target value="Q4_Car&#x141;" object="house_&#xE9;1" />
  <NoValue object="x"/>
</MissionInfo>
)";

TEST(MissionInfo, ReadsTypedValuesOfTheFirstElementOfAKey) {
    TempBase base;
    base.WriteMission("tutorial.xml", kTutorial);
    EMissionInfo info;
    ASSERT_TRUE(info.Load("tutorial.xml"));
    EXPECT_FLOAT_EQ(info.GetFloat("starttime"), 10.5f);
    EXPECT_FALSE(info.HasError());
    // Leading digits only, no error; the first of two elements of the key wins.
    EXPECT_EQ(info.GetInt("Count"), 12);
    EXPECT_FALSE(info.HasError());
    // Each wide character becomes its low byte: U+0141 gives 0x41, U+00E9 gives 0xE9.
    EXPECT_STREQ(info.GetString("Target").GetText(), "Q4_CarA");
    EXPECT_STREQ(info.GetAttribute("target", "OBJECT").GetText(), "house_\xE9"
                                                                  "1");
    EXPECT_FALSE(info.HasError());
}

TEST(MissionInfo, MissingValuesAnswerZeroWithTheErrorFlag) {
    TempBase base;
    base.WriteMission("m.xml", kTutorial);
    EMissionInfo info;
    // Nothing loaded yet.
    EXPECT_EQ(info.GetInt("Count"), 0);
    EXPECT_TRUE(info.HasError());
    ASSERT_TRUE(info.Load("m.xml"));
    struct Case {
        const char* key;
        const char* attribute;
    };
    // An absent key, an element without "value" although it has other attributes, an
    // absent attribute.
    for (const Case& c : {Case{"Absent", "value"}, Case{"NoValue", "value"}, Case{"Count", "object"}}) {
        SCOPED_TRACE(c.key);
        info.GetInt("Count"); // a good lookup clears the flag
        ASSERT_FALSE(info.HasError());
        EXPECT_STREQ(info.GetAttribute(c.key, c.attribute).GetText(), "");
        EXPECT_TRUE(info.HasError());
        if (std::string(c.attribute) == "value") {
            EXPECT_EQ(info.GetInt(c.key), 0);
            EXPECT_TRUE(info.HasError());
            EXPECT_EQ(info.GetFloat(c.key), 0.0f);
            EXPECT_TRUE(info.HasError());
            EXPECT_STREQ(info.GetString(c.key).GetText(), "");
            EXPECT_TRUE(info.HasError());
        }
    }
}

TEST(MissionInfo, LoadsOnceAndOnlyAMissionInfoFile) {
    TempBase base;
    base.WriteMission("other.xml", "<settings><Count value=\"5\"/></settings>");
    base.WriteMission("good.xml", "<missioninfo><Count value=\"7\"/></missioninfo>");
    base.WriteMission("second.xml", "<missioninfo><Count value=\"8\"/></missioninfo>");
    EMissionInfo info;
    EXPECT_FALSE(info.Load("missing.xml"));
    EXPECT_FALSE(info.Load("other.xml"));
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(info.GetInt("Count"), 0);
    EXPECT_TRUE(info.HasError());
    // Another name may follow a failure; after a success nothing replaces it.
    EXPECT_TRUE(info.Load("good.xml"));
    EXPECT_FALSE(info.Load("second.xml"));
    EXPECT_EQ(info.GetInt("Count"), 7);
}

} // namespace
