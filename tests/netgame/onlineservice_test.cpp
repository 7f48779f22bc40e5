// The online check's state machine over a scripted request layer (and once over the real
// one against the fake web service), the checks of the service's answers, the cached
// address list, and the update that is only shown.
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "net/GVerKelLayer.h"
#include "net/game/gamefinder.h"
#include "net/game/onlineservice.h"
#include "platform/os/files.h"
#include "platform/os/sockets.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"
#include "support/consolemark.h"
#include "support/net/fakeservices.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

using testsupport::ConsoleMark;

// Finishes each request at its first update with the script's answer for the address
// (acknowledged, text); an address the script does not answer fails at once.
class ScriptedLayer : public GVerKelLayer {
public:
    // Builds the script's key from the address: "svc/verKel.php?guid=...&cmd=verkellist" becomes
    // "svc/verKel.php verkellist". The command is taken up to the end of the address, so cmd has
    // to be the last parameter. The address is recorded before the lookup, so refused requests are
    // listed too.
    bool MakeRequest(const std::string& address) override {
        requests.push_back(address);
        // Clears the last result first, so a caller that polls does not take the previous answer
        // for the new one.
        mDone = mSucceeded = false;
        mReply.clear();
        const size_t q = address.find('?');
        const std::string service = address.substr(0, q);
        const size_t cmd = address.find("&cmd=");
        const std::string command = cmd == std::string::npos ? "" : address.substr(cmd + 5);
        auto it = answers.find(service + " " + command);
        // Returns before waiting is set, so a later Update has nothing to finish.
        if (it == answers.end()) return false;
        pending = it->second;
        waiting = true;
        return true;
    }
    // Finishes a request once; further calls do nothing until the next MakeRequest. An answer that
    // is not acknowledged is done but not successful, and its text is still put in mReply.
    void Update() override {
        if (!waiting) return;
        waiting = false;
        mDone = true;
        mSucceeded = pending.first;
        mReply = pending.second;
    }
    // "service command" -> (acknowledged, text)
    std::map<std::string, std::pair<bool, std::string>> answers;
    std::vector<std::string> requests;
    std::pair<bool, std::string> pending;
    bool waiting = false;
};

// Gives the same "service command" form as the script's keys. The request must contain "&cmd=",
// whose five characters are skipped.
std::string Command(const std::string& request) {
    const size_t q = request.find('?');
    const size_t cmd = request.find("&cmd=");
    return request.substr(0, q) + " " + request.substr(cmd + 5);
}

class UpdateDisplay : public EGameDisplay {
public:
    void ShowUpdateDownloadPage(const std::u16string& text) override { pages.push_back(text); }
    std::vector<std::u16string> pages;
};

// Gives each test its own save directory and empty service settings. These settings and the save
// device belong to the whole process, so they are reset both before and after a test.
class OnlineServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process.
        root = std::filesystem::temp_directory_path() /
               ("q4online_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        BLFileSystem::RemoveDevice(u"save");
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide(root.string() + "/").c_str()));
        // The device now points to another directory, so paths remembered from before no longer
        // apply.
        os::InvalidatePathCache();
        for (BLVariable* v : BuiltIns()) v->SetString("");
        master_server_addr.SetString("");
        // The version the answers are compared with: "2,4" is newer, "2,3" is not.
        service.SetOwnVersion(2, 3, "f");
    }
    void TearDown() override {
        for (BLVariable* v : BuiltIns()) v->SetString("");
        master_server_addr.SetString("");
        // The answers test leaves 4000 here, which would otherwise carry over into later tests.
        master_server_port.SetInt(54322);
        BLFileSystem::RemoveDevice(u"save");
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        os::InvalidatePathCache();
    }
    // The order matters: the cache test fills the list by index and expects the addresses to be
    // asked in this order.
    static std::vector<BLVariable*> BuiltIns() {
        return {&q4_onlineservice1, &q4_onlineservice2, &q4_onlineservice3, &q4_onlineservice4};
    }
    // Starts the check and steps it until it is done (at most 100 steps).
    void RunToEnd() {
        // Starting again while a check is under way must do no harm, as the states test has
        // already called PollState itself. The limit on steps turns a check that never ends into a
        // failed expectation instead of a hang.
        service.PollState();
        for (int i = 0; i < 100 && service.IsBusy(); ++i) service.Update();
    }
    void WriteCache(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path cache is dropped.
        std::ofstream(root / "UpdateNotify", std::ios::binary) << text;
        os::InvalidatePathCache();
    }
    // A missing file reads as an empty string, the same as an empty one.
    std::string ReadCache() {
        std::ifstream in(root / "UpdateNotify", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const std::string& r : layer.requests) out.push_back(Command(r));
        return out;
    }
    // The answers of a service that knows every command.
    void AnswerAll(const std::string& at, const std::string& version) {
        layer.answers[at + " recentversion"] = {true, version};
        // The names are parted by a space in the answer and end up one per line in the cache file.
        layer.answers[at + " verkellist"] = {true, "n1 n2"};
        layer.answers[at + " matchmakingserver"] = {true, "mm.example:4000"};
        layer.answers[at + " recentredirect"] = {true, "dl.example/patch.exe"};
    }

    std::filesystem::path root;
    ScriptedLayer layer;
    // Declared after layer, whose address it holds, so it is also destroyed before it.
    EOnlineService service{&layer};
};

TEST_F(OnlineServiceTest, TheStatesAScreenSees) {
    EXPECT_EQ(service.GetState(), -1);
    EXPECT_FALSE(service.IsBusy());
    service.Update();
    EXPECT_EQ(service.GetState(), -1) << "not started";
    // PollState returns the state from before the call, so the call that starts the check still
    // gives -1 while GetState already gives 0.
    EXPECT_EQ(service.PollState(), -1);
    EXPECT_EQ(service.GetState(), 0);
    EXPECT_TRUE(service.IsBusy());
    RunToEnd();
    EXPECT_EQ(service.GetState(), -2) << "no service address: done at once";
    service.MarkFinished();
    EXPECT_TRUE(service.IsFinished());
    // After MarkFinished, PollState answers -3 and starts nothing, while GetState stays at -2.
    EXPECT_EQ(service.PollState(), -3);
    EXPECT_EQ(service.GetState(), -2);
    EXPECT_FALSE(service.HasUpdateUrl());
    EXPECT_TRUE(layer.requests.empty()) << "empty built-in settings ask no one";
}

TEST_F(OnlineServiceTest, TheQueryNamesTheInstallationLanguageAndVersion) {
    // Both settings are shared by the process. Their texts are copied into own strings because the
    // settings are overwritten next, and are put back below.
    const std::string guid = s_appguid.GetString().GetText();
    const std::u16string language = s_language.GetWString().GetText();
    s_appguid.SetString("G");
    s_language.SetWString(u"en");
    // The braces around the identifier come from BuildQuery, not from the setting. The command
    // stands last, which the scripted layer relies on.
    EXPECT_EQ(EOnlineService::BuildQuery("127.0.0.1:8080/verKel.php", "recentversion", 3, 1, "f"),
              "127.0.0.1:8080/"
              "verKel.php?guid={G}&product=sirenwork2012&esd=yes&lang=en&ver=3,1,f&cmd=recentversion");
    s_appguid.SetString(guid.c_str());
    s_language.SetWString(language.c_str());
    EXPECT_FALSE(service.SendCommand("", "recentversion"));
}

TEST_F(OnlineServiceTest, AnUpdateIsAvailableOnlyForANewerVersion) {
    struct Case {
        const char* answer;
        bool update;
    };
    // The major number decides before the minor one: "1,9" is older than 2,3 although 9 is above
    // 3, and "3,0" is newer.
    for (const Case& c : {Case{"2,4", true}, Case{"3,0", true}, Case{"2,3", false}, Case{"1,9", false}}) {
        ScriptedLayer l;
        EOnlineService s(&l);
        s.SetOwnVersion(2, 3, "f");
        q4_onlineservice1.SetString("svc/verKel.php");
        // Only two commands are scripted. The other questions fail, and the check must still get
        // as far as the redirect.
        l.answers["svc/verKel.php recentversion"] = {true, c.answer};
        l.answers["svc/verKel.php recentredirect"] = {true, "dl/x"};
        s.PollState();
        for (int i = 0; i < 100 && s.IsBusy(); ++i) s.Update();
        EXPECT_EQ(s.IsUpdateAvailable(), c.update) << c.answer;
        // The answered version is kept even when it is no update.
        EXPECT_EQ(s.GetVersionText(), c.answer);
        EXPECT_EQ(s.HasUpdateUrl(), c.update) << "the redirect is asked only for a newer version";
    }
}

TEST_F(OnlineServiceTest, TheCachedAddressesComeFirstAndNoAnswerChangesNothing) {
    WriteCache("c1/verKel.php\nc2/verKel.php\n");
    for (int i = 0; i < 4; ++i)
        BuiltIns()[size_t(i)]->SetString(("b" + std::to_string(i + 1) + "/verKel.php").c_str());
    RunToEnd();
    // A failed recentversion moves on to the next address, so each of the six is asked once and no
    // other question follows.
    EXPECT_EQ(Commands(),
              (std::vector<std::string>{"c1/verKel.php recentversion", "c2/verKel.php recentversion",
                                        "b1/verKel.php recentversion", "b2/verKel.php recentversion",
                                        "b3/verKel.php recentversion", "b4/verKel.php recentversion"}));
    EXPECT_EQ(service.GetState(), -2);
    EXPECT_FALSE(service.IsUpdateAvailable());
    EXPECT_FALSE(service.HasMatchmakingServer());
    EXPECT_FALSE(service.HasUpdateUrl());
    // With no answer at all, the old list must survive for the next start.
    EXPECT_EQ(ReadCache(), "c1/verKel.php\nc2/verKel.php\n");
}

TEST_F(OnlineServiceTest, LaterQuestionsGoToTheAddressThatAnswered) {
    q4_onlineservice1.SetString("a/verKel.php");
    q4_onlineservice2.SetString("b/patch/verKel.php");
    // The request finishes without being acknowledged, so its text is ignored and the next address
    // is tried.
    layer.answers["a/verKel.php recentversion"] = {false, "down"};
    AnswerAll("b/patch/verKel.php", "2,5");
    layer.answers.erase("b/patch/verKel.php matchmakingserver"); // fails: skipped
    ConsoleMark mark;
    RunToEnd();
    // Once b has answered, a is not asked again. The failed matchmakingserver is neither repeated
    // elsewhere nor a reason to stop before recentredirect.
    EXPECT_EQ(Commands(), (std::vector<std::string>{
                              "a/verKel.php recentversion", "b/patch/verKel.php recentversion",
                              "b/patch/verKel.php verkellist", "b/patch/verKel.php matchmakingserver",
                              "b/patch/verKel.php recentredirect"}));
    EXPECT_EQ(service.GetState(), -2);
    EXPECT_EQ(service.GetUpdateUrl(), "http://dl.example/patch.exe");
    EXPECT_FALSE(service.HasMatchmakingServer());
    EXPECT_EQ(ReadCache(), "n1\nn2\n");
    EXPECT_TRUE(mark.Since().empty()) << "the service prints nothing of its own";
}

TEST_F(OnlineServiceTest, TheAnswersStoredAndHowTheyAreChecked) {
    struct Case {
        const char* command;
        std::string answer;
        std::string cache;  // the file afterwards
        std::string url;    // the update address afterwards
        std::string master; // master_server_addr afterwards
    };
    // The cached address is also the one that answers in this test, and its line shows whether the
    // file was replaced.
    const std::string old = "old/verKel.php\n";
    std::string many;
    // 1000 names of 10000 characters, about ten million in all.
    for (int i = 0; i < 1000; ++i) many += (i ? " " : "") + std::string(10000, 'e');
    std::string seventeen;
    // Seventeen short and well-formed names, e0 to e16: only their number can be the reason for
    // refusal.
    for (int i = 0; i < 17; ++i) seventeen += (i ? " e" : "e") + std::to_string(i);
    // A refused answer is dropped whole: the old file, an empty update address or an empty master
    // address remains, and no part of the answer is stored. An accepted list replaces the file. An
    // accepted matchmaking answer is split, so "mm.example:4000" stores "mm.example" as the
    // address and 4000 as the port, while 99999 is above the highest port, 65535.
    const Case cases[] = {
        {"verkellist", "a b c", "a\nb\nc\n", "", ""},
        {"verkellist", many, old, "", ""},
        {"verkellist", seventeen, old, "", ""},
        {"verkellist", "ok bad\x01name", old, "", ""},
        {"recentredirect", "h/p", old, "http://h/p", ""},
        {"recentredirect", "http://h/p", old, "http://h/p", ""},
        {"recentredirect", "file:///bin/sh", old, "", ""},
        {"recentredirect", "h/p?x=1 y", old, "", ""},
        {"recentredirect", std::string(300, 'h'), old, "", ""},
        {"matchmakingserver", "mm.example:4000", old, "", "mm.example"},
        {"matchmakingserver", "a b;c", old, "", ""},
        {"matchmakingserver", "mm.example:99999", old, "", ""},
    };
    for (const Case& c : cases) {
        // File and address are set anew for each case, since the previous one may have changed
        // them.
        WriteCache(old);
        master_server_addr.SetString("");
        ScriptedLayer l;
        EOnlineService s(&l);
        s.SetOwnVersion(2, 3, "f");
        // Far newer than 2,3, so the redirect question is asked as well.
        l.answers["old/verKel.php recentversion"] = {true, "9,0"};
        l.answers[std::string("old/verKel.php ") + c.command] = {true, c.answer};
        s.PollState();
        for (int i = 0; i < 100 && s.IsBusy(); ++i) s.Update();
        // Cut to 40 characters to keep the huge answer out of a failure message.
        const std::string what = std::string(c.command) + " " + c.answer.substr(0, 40);
        EXPECT_EQ(s.GetState(), -2) << what;
        EXPECT_EQ(ReadCache(), c.cache) << what;
        EXPECT_EQ(s.GetUpdateUrl(), c.url) << what;
        EXPECT_EQ(std::string(master_server_addr.GetString().GetText()), c.master) << what;
        EXPECT_EQ(s.HasMatchmakingServer(), !c.master.empty()) << what;
    }
    // Set by the one accepted matchmaking case; the refused ones after it must leave the port
    // alone as well.
    EXPECT_EQ(master_server_port.GetInt(), 4000);
}

TEST_F(OnlineServiceTest, TheUpdateIsShownAndCountsAsAttempted) {
    q4_onlineservice1.SetString("svc/verKel.php");
    AnswerAll("svc/verKel.php", "4,0");
    UpdateDisplay display;
    EGameDisplay* previous = GetGameDisplay();
    SetGameDisplay(&display);
    // The program's service, as the main menu uses it.
    EOnlineService::DestroyInstance();
    // The old instance goes first and the layer is set before Get, so that the new instance is
    // made with the scripted layer.
    GVerKelLayer::Set(&layer);
    EOnlineService& program = EOnlineService::Get();
    program.SetOwnVersion(2, 3, "f");
    program.PollState();
    for (int i = 0; i < 100 && program.IsBusy(); ++i) program.Update();
    ASSERT_TRUE(program.HasUpdateUrl());
    // Works on the program's instance, not on the fixture's service: it shows one page with
    // version and address, then marks the check finished.
    Game::DownloadAndRunUpdate(program.GetUpdateUrl());
    ASSERT_EQ(display.pages.size(), 1u);
    const std::string page = os::WideToNarrow(display.pages[0]);
    EXPECT_NE(page.find("4,0"), std::string::npos) << page;
    EXPECT_NE(page.find("http://dl.example/patch.exe"), std::string::npos) << page;
    EXPECT_TRUE(program.IsFinished());
    EXPECT_FALSE(program.HasUpdateUrl()) << "not offered again";
    // Undone while layer and display still exist, as both are objects of this test and the program
    // must not keep pointers to them.
    EOnlineService::DestroyInstance();
    GVerKelLayer::Set(nullptr);
    SetGameDisplay(previous);
}

TEST_F(OnlineServiceTest, TheWholeCheckOverTheRealLayer) {
    // Restricts sockets to the local machine, where the fake service runs; switched off again at
    // the end because it holds for the whole process.
    os::SetLoopbackOnly(true);
    nettest::FakeWebService web;
    web.AnswerCommands({{"recentversion", "2,9"},
                        {"verkellist", web.Host() + "/verKel.php"},
                        {"matchmakingserver", "127.0.0.1:4001"},
                        {"recentredirect", web.Host() + "/update"}});
    GVerKelLayer real;
    EOnlineService s(&real);
    s.SetOwnVersion(2, 3, "f");
    q4_onlineservice1.SetString((web.Host() + "/verKel.php").c_str());
    s.PollState();
    // Each try also drives the check by one Update, so waiting and stepping happen in the same
    // loop.
    ASSERT_TRUE(nettest::WaitUntil([&] {
        s.Update();
        return !s.IsBusy();
    }));
    EXPECT_TRUE(s.IsUpdateAvailable());
    EXPECT_EQ(s.GetUpdateUrl(), "http://" + web.Host() + "/update");
    // The service keeps the answer together with its port, unlike master_server_addr, which gets
    // the host alone.
    EXPECT_EQ(s.GetMatchmakingServer(), "127.0.0.1:4001");
    EXPECT_EQ(ReadCache(), web.Host() + "/verKel.php\n");
    EXPECT_EQ(web.Requests().size(), 8u) << "HEAD and GET for each of the four questions";
    os::SetLoopbackOnly(false);
}

} // namespace
