/*
 * Runs the base library through start, logging and shutdown inside the test process, then checks
 * its number, date, image and language helpers. Variables such as fs_logfile, the log and the file
 * system devices are global and outlive a test, so the tests that start the library end by
 * clearing them. A simulated restart is a BLBaseShutdown followed by another BLBaseInit with the
 * same options, and what survives must have come through the files in the saved-data folder.
 */
#include "bl2_testutil.h"

#include "platform/os/process.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

TEST(BaseLib, ConfigurationSurvivesARestartAndTheLogStartsEmptyKeepingThePreviousOne) {
    TempDir dir;
    BLBaseInitOptions o;
    std::string folder = dir / "Maker/Product";
    o.savedDataFolder = folder.c_str();
    o.moduleName = "q4test";
    o.singleInstance = false;
    o.changeDirectory = false;
    // A persistent variable is what the configuration file carries from one run to the next.
    BLVariable level("t_base_level", 2, BLVariable::kPersistent);

    ASSERT_EQ(BLBaseInit(o), BL_INIT_OK);
    EXPECT_TRUE(IsRunning());
    EXPECT_STREQ(fs_logfile.GetString().GetText(), (folder + "/q4test.log").c_str());
    EXPECT_EQ(GetConfigFileName(), W(folder + "/q4test.cfg"));
    for (const char16_t* d : {u"local", u"base", u"lang", u"save"})
        EXPECT_NE(BLFileSystem::FindDevice(d), nullptr);
    EXPECT_FALSE(s_username.GetString().IsEmpty());
    ConPrintAndLog("run one");
    level = 9;
    RequestQuit();
    EXPECT_FALSE(IsRunning());
    BLBaseShutdown();
    EXPECT_TRUE(std::filesystem::exists(folder + "/q4test.cfg"));
    EXPECT_EQ(ReadText(folder + "/q4test.log"), "run one\n");

    // Overwrites the 9 in memory, so that the 9 expected after the next init can only have been
    // read from the configuration file.
    level = 2;
    ASSERT_EQ(BLBaseInit(o), BL_INIT_OK);
    EXPECT_EQ(level.GetInt(), 9);
    ConPrintAndLog("run two");
    EXPECT_EQ(ReadText(folder + "/q4test.log"), "run two\n");
    EXPECT_EQ(ReadText(folder + "/q4test.log.1"), "run one\n") << "the previous run's log is kept";
    BLBaseShutdown();

    // Only one generation is kept: the third run's predecessor replaces the first's.
    ASSERT_EQ(BLBaseInit(o), BL_INIT_OK);
    ConPrintAndLog("run three");
    ConPrintAndLog("still run three");
    // Lines of one run add up; the log is emptied at init, not at each write.
    EXPECT_EQ(ReadText(folder + "/q4test.log"), "run three\nstill run three\n");
    EXPECT_EQ(ReadText(folder + "/q4test.log.1"), "run two\n");
    BLBaseShutdown();

    // The log still names a file in this test's temporary folder. Clearing the name, the log and
    // the devices keeps later tests from writing there.
    fs_logfile.SetString("");
    GetLog()->Reset();
    BLFileSystem::RemoveAllDevices();
}

TEST(BaseLib, SecondInstanceIsRefused) {
    TempDir dir;
    BLBaseInitOptions o;
    o.savedDataFolder = dir.Path().c_str();
    o.moduleName = "q4locktest";
    o.changeDirectory = false;
    ASSERT_EQ(BLBaseInit(o), BL_INIT_OK);
    // singleInstance is left at its default here, and that takes the lock. The lock refuses a
    // second init even from the process that already holds it.
    EXPECT_EQ(BLBaseInit(o), BL_INIT_ALREADY_RUNNING);
    EXPECT_EQ(LastLine(), "?q4locktest is already running");
    BLBaseShutdown(); // releases the lock
    EXPECT_EQ(BLBaseInit(o), BL_INIT_OK);
    BLBaseShutdown();
    fs_logfile.SetString("");
    GetLog()->Reset();
    BLFileSystem::RemoveAllDevices();
}

TEST(BaseLib, ASecondCopyKeepsTheRunningCopysLog) {
    TempDir dir;
    std::string log = dir.Path() + "/q4lockholder.log";
    {
        std::FILE* f = std::fopen(log.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("running copy\n", f);
        std::fclose(f);
    }
    // The running copy holds the lock; this process plays the second copy.
    os::InstanceLock running;
    // The lock is found by module name and folder together, so both must match the options below
    // for the init to be refused.
    ASSERT_EQ(running.Acquire("q4lockholder", dir.Path()), os::InstanceLock::Result::Acquired);
    BLBaseInitOptions o;
    o.savedDataFolder = dir.Path().c_str();
    o.moduleName = "q4lockholder";
    o.changeDirectory = false;
    EXPECT_EQ(BLBaseInit(o), BL_INIT_ALREADY_RUNNING);
    std::string text = ReadText(log);
    // rfind with start position 0 can match only at the very beginning, so this tests that the old
    // text is still the start of the file. The refusal is added after it.
    EXPECT_EQ(text.rfind("running copy\n", 0), 0u) << text;
    EXPECT_NE(text.find("already running"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(log + ".1")) << "the running copy's log is not moved aside";
    fs_logfile.SetString("");
    GetLog()->Reset();
    BLFileSystem::RemoveAllDevices();
}

TEST(BaseLib, NumbersAreGroupedWithTheSeparator) {
    s_thousands_separator = ".";
    struct Case {
        double number;
        bool money;
        const char16_t* text;
    } cases[] = {
        {0, false, u"0"},         {999, false, u"999"},
        {1000, false, u"1.000"},  {-1234567.4, false, u"-1.234.567"},
        {-123, true, u"-123,-"},  {2500000, true, u"2.500.000,-"},
        {999.5, false, u"1.000"},
    };
    // Rounding comes before grouping: 999.5 becomes 1000 and then "1.000", and -1234567.4 loses
    // its fraction before the separators go in. The minus sign is not counted as a digit, so -123
    // gets no separator, and money appends ",-".
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberString(c.number, c.money).View(), std::u16string_view(c.text)) << c.number;

    struct GroupCase {
        const char16_t* in;
        const char16_t* out;
    } groups[] = {
        {u"Score 1234567 of 100", u"Score 1.234.567 of 100"},
        {u"12345x1234", u"12.345x1.234"},
        {u"no digits", u"no digits"},
        {u"123", u"123"},
    };
    // Each run of digits is grouped by itself: in "12345x1234" the x ends one run and starts the
    // next. Runs of three digits or fewer stay as they are.
    for (const GroupCase& g : groups) EXPECT_EQ(GroupDigits(g.in).View(), std::u16string_view(g.out));
    s_thousands_separator = ",";
    // The separator is read at each call, so a change takes effect at once.
    EXPECT_EQ(FormatNumberString(12345, false).View(), std::u16string_view(u"12,345"));
    s_thousands_separator = ".";
}

TEST(BaseLib, ParseDateTimeReadsFixedPositions) {
    uint64_t t = 0;
    ASSERT_TRUE(ParseDateTime("1601-01-01 00:00:01", t));
    // Times count units of 100 nanoseconds from the start of 1601, so one second is 10000000.
    EXPECT_EQ(t, 10000000u);
    ASSERT_TRUE(ParseDateTime("2009-03-15 14:30:05", t));
    uint64_t base = 0;
    ASSERT_TRUE(ParseDateTime("2009-03-15 14:30:00", base));
    EXPECT_EQ(t - base, 5u * 10000000u);
    uint64_t keep = 42;
    EXPECT_FALSE(ParseDateTime("2009-03-15 14:30:", keep));
    EXPECT_FALSE(ParseDateTime("2009-13-15 14:30:05", keep));
    EXPECT_FALSE(ParseDateTime(nullptr, keep));
    // The failed parses, for cut-off seconds, month 13 and a null text, must leave the caller's
    // value untouched.
    EXPECT_EQ(keep, 42u);
}

TEST(BaseLib, TgaPixelsFollowTheHeader) {
    TempDir dir;
    BLFileSystem::RemoveAllDevices();
    BLFileSystem::AddDevice(u"base", W(dir.Path()));
    std::vector<unsigned char> tga(18, 0);
    // Bytes 12 and 14 are the low bytes of width and height, byte 16 the bits per pixel. 2 x 1
    // pixels at 24 bits need 6 bytes after the 18-byte header.
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    for (unsigned char b : {1, 2, 3, 4, 5, 6}) tga.push_back(b);
    WriteBytes(dir / "ok.tga", tga);
    int w = 0, h = 0, bpp = 0;
    // The file on disk is ok.tga, so this also checks that the lookup ignores case.
    unsigned char* px = LoadTgaPixels(u"base:OK.tga", w, h, bpp);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(bpp, 24);
    EXPECT_EQ(px[5], 6);
    // The pixels belong to the caller and are released with delete[].
    delete[] px;

    auto shortFile = tga;
    // One byte short: 5 pixel bytes remain where the header promises 6, and the loader must refuse
    // instead of reading past the data.
    shortFile.pop_back();
    WriteBytes(dir / "short.tga", shortFile);
    auto bits16 = tga;
    bits16[16] = 16;
    WriteBytes(dir / "16.tga", bits16);
    for (const char16_t* n : {u"base:short.tga", u"base:16.tga", u"base:none.tga"})
        EXPECT_EQ(LoadTgaPixels(n, w, h, bpp), nullptr);
    BLFileSystem::RemoveAllDevices();
}

} // namespace

namespace {

TEST(BaseLib, LanguageDeviceFollowsTheLanguage) {
    BLFileSystem::RemoveAllDevices();
    s_language = u"en";
    EXPECT_EQ(BLFileSystem::FindDevice(u"lang"), nullptr); // not made by the variable alone
    BLFileSystem::AddDevice(u"lang", u"../media/en/");
    // With the device present, a new language moves it: the last folder changes from en to fr and
    // the rest of the path stays.
    s_language = u"fr";
    ASSERT_NE(BLFileSystem::FindDevice(u"lang"), nullptr);
    EXPECT_EQ(BLFileSystem::FindDevice(u"lang")->GetFolder(), BLWString(u"../media/fr/"));
    s_language = u"en";
    BLFileSystem::RemoveAllDevices();
}

} // namespace

namespace {

TEST(BaseLib, LogFallsBackToTheLogFolderWithoutSavedData) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    // A regular file cannot have folders below it, so creating the saved-data folder under this
    // name has to fail.
    WriteText(dir / "blocker", "a file where the saved-data folder should go");
    std::string saved = dir / "blocker/Maker/Product";
    auto previous = std::filesystem::current_path();
    // The fallback "../log/" is relative to the current folder; from bin it lands in the test's
    // own log folder. The current folder belongs to the whole process, hence the saved previous
    // path.
    std::filesystem::current_path(dir / "bin");
    BLBaseInitOptions o;
    o.savedDataFolder = saved.c_str();
    o.moduleName = "q4fallback";
    o.singleInstance = false;
    o.changeDirectory = false;
    // EXPECT lets the test run on after a failure and reach the line that restores the current
    // folder; an ASSERT would return before it.
    EXPECT_EQ(BLBaseInit(o), BL_INIT_OK);
    EXPECT_STREQ(fs_logfile.GetString().GetText(), "../log/q4fallback.log");
    EXPECT_EQ(BLFileSystem::FindDevice(u"save"), nullptr);
    // Without a saved-data folder there is no save device and no configuration file name, yet init
    // still succeeds and logging works.
    EXPECT_TRUE(GetConfigFileName().IsEmpty());
    ConPrintAndLog("kept in the log folder");
    BLBaseShutdown();
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadText(dir / "log/q4fallback.log"), "kept in the log folder\n");
    fs_logfile.SetString("");
    GetLog()->Reset();
    BLFileSystem::RemoveAllDevices();
}

} // namespace
