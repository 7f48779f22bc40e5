// The server list: open servers before running ones, the program-wide sort order, a new
// server inserted where it sorts with the selection kept on its server, the map titles,
// what a row shows and the double click.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ServerList.h"
#include "guitestutil.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The time in seconds that the raw clock installed by SetUp returns. It is global so that a lambda
// without captures can read it, and tests add to it to let time pass.
double g_serverRaw = 0.0;

// Notes the double-select events that reach the root.
class Sw3ServerListListener : public UIElement {
public:
    int Render(const UITransform&, int drawOrder) override { return drawOrder; }
    bool OnEvent(UIEvent* event) override {
        if (event->GetType() == UISw3ServerList::kDoubleSelectEvent) senders.push_back(event->GetSender());
        // Returning false leaves the event unconsumed, so listening does not change how it travels
        // on.
        return false;
    }
    std::vector<UIElement*> senders;
};

// Tests feed query results into a list with three rows. The records change at once and are read
// with GetItem, the rows take them over at Update. The sort order is static and outlives a list,
// so it is reset before and after each test; otherwise one test's key would order the servers of
// the next.
class Sw3ServerListTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        AppClockSources clocks = GetAppClockSources();
        // One clock is replaced in a copy of the current sources, so the others stay as they were.
        clocks.rawRunningTime = [] { return g_serverRaw; };
        SetAppClockSources(clocks);
        g_serverRaw = 100.0;
        ASSERT_TRUE(SW3Interface::Init());
        Write("Fonts/t.def", std::vector<uint8_t>(10, 0));
        Write("Fonts/t.dds", uitest::MakeDds(8, 8));
        Write("gui/bg.dds", uitest::MakeDds(4, 4));
        UISw3ServerList::ResetSortOrder();
    }
    void TearDown() override {
        if (box) manager->DestroyElement(box);
        UISw3ServerList::ResetSortOrder();
        GuiTest::TearDown();
    }
    // Three rows 20 high; a define left out by name.
    UISw3ServerList* List(const std::string& skipDefine = "") {
        // Each call replaces the whole tree, so list and row pointers from an earlier call are
        // dead afterwards. The cleared console then holds the reports of this build alone.
        if (box) manager->DestroyElement(box);
        box = nullptr;
        GetConsole()->Clear();
        std::string row = "<Button id=\"btnDoubleSelect\" width=\"100\" height=\"20\"/>"
                          "<Button id=\"btnSelect\" width=\"100\" height=\"20\"/>"
                          "<StaticBitmap id=\"bmpLock\" image=\"base:gui/bg.dds\"/>"
                          "<Button id=\"btnLockHelp\" width=\"10\" height=\"10\"/>"
                          "<StaticBitmap id=\"bmpHighlight\" image=\"base:gui/bg.dds\"/>";
        for (const char* id : {"textServerName", "textSlots", "textGameMode", "textMap", "textPing"})
            row += std::string("<StaticText id=\"") + id +
                   "\" font=\"base:Fonts/t\" width=\"40\" height=\"10\"/>";
        std::string defines;
        // A row without one of these colours is refused. The list is then absent from the tree and
        // the function returns null.
        if (skipDefine != "colorOpen") defines += "<Define id=\"colorOpen\" value=\"00ff00\"/>";
        if (skipDefine != "colorRunning") defines += "<Define id=\"colorRunning\" value=\"808080:80\"/>";
        const std::string xml = "<Box id=\"r\">" + defines +
                                "<Sw3ServerList id=\"l\" width=\"100\" height=\"60\" canselect=\"true\">"
                                "<prev id=\"p\"/><next id=\"n\"/><element id=\"row\" height=\"20\">" +
                                row + "</element></Sw3ServerList></Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size()));
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        manager->AddRootElement(box);
        box->Build(doc->RootElement());
        doc.reset();
        return dynamic_cast<UISw3ServerList*>(box->FindById("l"));
    }
    // The defaults describe an open server with 1 of 4 places taken, and map, mode and nation are
    // the same throughout, so servers differ in what a test passes. The address identifies a
    // server; names may repeat.
    static ServerQueryResult Server(const char* address, const char16_t* name, int ping, int players = 1,
                                    int max = 4, bool running = false) {
        ServerQueryResult q;
        q.address = address;
        q.name = name;
        q.ping = ping;
        q.playerCount = players;
        q.maxPlayers = max;
        q.running = running;
        q.gameMode = 3;
        q.mapFile = u"2012_fp1.q4m";
        q.nation = u"de";
        return q;
    }
    static std::vector<std::u16string> Names(const UISw3ServerList& list) {
        std::vector<std::u16string> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetItem(i)->name);
        return names;
    }
    // Rows are found by the item they show, not by their place in the list. An item without a row
    // gives null, which is possible beyond the three rows that fit into 60 pixels.
    UISw3ServerListElement* Row(UISw3ServerList* list, int item) {
        for (UIListElement* row : list->GetRows())
            if (row->GetItemIndex() == item) return dynamic_cast<UISw3ServerListElement*>(row);
        return nullptr;
    }
    std::string RowText(UISw3ServerListElement* row, const char* id) {
        auto* text = dynamic_cast<UIStaticText*>(row->FindById(id));
        return text ? std::string(text->GetText().ToNarrow().GetText()) : "<none>";
    }

    std::unique_ptr<BLXmlDocument> doc;
    UIBox* box = nullptr;
};

TEST_F(Sw3ServerListTest, ARunningServerComesAfterEveryOpenOneWhateverThePing) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    // Busy comes last despite the lowest ping, because the running state is compared before it.
    // Its 5 is stored as -1, which would put it first if the ping were compared ahead of the
    // state.
    list->AddOrUpdate(Server("10.0.0.1", u"Busy", 5, 4, 4, true));
    list->AddOrUpdate(Server("10.0.0.2", u"Slow", 300));
    list->AddOrUpdate(Server("10.0.0.3", u"Fast", 20));
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Fast", u"Slow", u"Busy"}));
    EXPECT_EQ(list->GetItem(2)->ping, -1) << "a running server has no ping";
    list->Update();
    UISw3ServerListElement* row = Row(list, 2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(RowText(row, "textPing"), "-");
    EXPECT_EQ(RowText(row, "textSlots"), "4/4");
    EXPECT_EQ(dynamic_cast<UIStaticText*>(row->FindById("textPing"))->GetColor(), row->GetRunningColour());
    EXPECT_EQ(dynamic_cast<UIStaticText*>(Row(list, 0)->FindById("textPing"))->GetColor(),
              row->GetOpenColour());
    EXPECT_EQ(RowText(Row(list, 0), "textPing"), "20");
}

TEST_F(Sw3ServerListTest, FreeSlotsAscendingPutTheEmptierServerFirst) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    // The free slots are 8 - 7 = 1 and 8 - 2 = 6. Ascending puts the larger number first for this
    // key. The pings, 10 and 50, would give the opposite order.
    list->AddOrUpdate(Server("a", u"Full", 10, 7, 8));
    list->AddOrUpdate(Server("b", u"Empty", 50, 2, 8));
    list->SetSortKey(ServerSortKey::kFreeSlots);
    EXPECT_EQ(UISw3ServerList::GetSortKey(), ServerSortKey::kFreeSlots);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Empty", u"Full"}));
}

TEST_F(Sw3ServerListTest, ChoosingAKeyTwiceKeepsTheOrderAndDescendingReversesIt) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    list->AddOrUpdate(Server("a", u"Bravo", 10));
    list->AddOrUpdate(Server("b", u"Alpha", 20));
    list->SetSortKey(ServerSortKey::kName);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Alpha", u"Bravo"}));
    // An update keeps a server's place until the next sort: a second choice of the key does
    // not sort again.
    ServerQueryResult renamed = Server("b", u"Zulu", 20);
    // Server b is recognised by its address, takes the new name and stays at index 0, although
    // Zulu sorts after Bravo.
    list->AddOrUpdate(renamed);
    list->SetSortKey(ServerSortKey::kName);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Zulu", u"Bravo"}));
    // The stale order Zulu, Bravo is also the descending one, so this step alone does not show
    // that a sort took place. The return to ascending, which gives Bravo, Zulu, does.
    list->SetSortDirection(1);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Zulu", u"Bravo"}));
    list->SetSortDirection(0);
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Bravo", u"Zulu"}));
    const std::vector<ServerSortKey>& order = UISw3ServerList::GetSortOrder();
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[0].key, ServerSortKey::kName);
    EXPECT_EQ(order[1].key, ServerSortKey::kPing) << "the others keep their order";
    EXPECT_EQ(order[5].key, ServerSortKey::kMapTitle);
}

TEST_F(Sw3ServerListTest, NamesThatDifferInCaseOnlyLeaveItToTheNextKey) {
    ServerInfo a, b;
    a.name = u"Rescue";
    b.name = u"RESCUE";
    a.ping = 80;
    b.ping = 40;
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    // The list serves to set the key. CompareServers is static and reads the shared order, so it
    // also works on a and b, which are in no list.
    list->SetSortKey(ServerSortKey::kName);
    EXPECT_GT(UISw3ServerList::CompareServers(a, b), 0) << "equal names: the ping decides";
    b.ping = 80;
    a.maxPlayers = 4;
    b.maxPlayers = 2;
    EXPECT_LT(UISw3ServerList::CompareServers(a, b), 0) << "then the free slots";
    // The running state outranks the keys: a had more free slots and came first, and now comes
    // second.
    a.running = true;
    EXPECT_GT(UISw3ServerList::CompareServers(a, b), 0);
}

TEST_F(Sw3ServerListTest, ANewFirstServerMovesTheSelectionWithItsServer) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    list->AddOrUpdate(Server("a", u"First", 50));
    list->AddOrUpdate(Server("b", u"Second", 60));
    list->SetSelected(0);
    // Ping 10 goes in at index 0 and pushes First to 1. The selected index has to rise with it, or
    // the selection would pass to Quicker.
    list->AddOrUpdate(Server("c", u"Quicker", 10));
    EXPECT_EQ(Names(*list), (std::vector<std::u16string>{u"Quicker", u"First", u"Second"}));
    EXPECT_EQ(list->GetSelected(), 1);
    list->AddOrUpdate(Server("d", u"Last", 90));
    EXPECT_EQ(list->GetSelected(), 1) << "an insertion behind the selection leaves it";
    EXPECT_EQ(list->FindByAddress("C"), 0) << "addresses ignore letter case";
    EXPECT_EQ(list->FindByAddress("x"), -1);
}

TEST_F(Sw3ServerListTest, MapTitlesComeFromTheTableAndOtherMapsHaveNone) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    ServerQueryResult known = Server("a", u"Known", 10);
    // The upper-case file name still finds its title. A map outside the table gets an empty title,
    // and game mode 7 is shown as "?".
    known.mapFile = u"2013_FP.Q4M";
    ServerQueryResult other = Server("b", u"Other", 20);
    other.mapFile = u"mymap.q4m";
    other.gameMode = 7;
    list->AddOrUpdate(known);
    list->AddOrUpdate(other);
    EXPECT_EQ(list->GetItem(0)->mapTitle, std::u16string(GetStringTable()->Lookup(u"ID_FP_TITLE_MAP_2013")));
    // Without this check the comparison above would also pass with two empty strings.
    EXPECT_FALSE(list->GetItem(0)->mapTitle.empty());
    EXPECT_TRUE(list->GetItem(1)->mapTitle.empty());
    EXPECT_EQ(list->GetItem(0)->nation, u"DE");
    EXPECT_EQ(UISw3ServerList::FindMapTitleId(u"2012_fpd.q4m"), std::u16string(u"ID_FP_TITLE_MAP_GILDRA_1"));
    list->Update();
    EXPECT_EQ(RowText(Row(list, 1), "textMap"), "");
    EXPECT_EQ(RowText(Row(list, 1), "textGameMode"), "?");
    // The records go at once, while the rows wait for the next Update. The refresh flag is set for
    // just that time.
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_TRUE(list->IsRefreshNeeded());
    list->Update();
    EXPECT_FALSE(list->IsRefreshNeeded());
}

TEST_F(Sw3ServerListTest, ALockedServerShowsItsLockAndTheSelectedRowItsHighlight) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    ServerQueryResult locked = Server("a", u"Locked", 10);
    locked.locked = true;
    list->AddOrUpdate(locked);
    list->AddOrUpdate(Server("b", u"Open", 20));
    list->SetSelected(0);
    list->Update();
    UISw3ServerListElement* first = Row(list, 0);
    UISw3ServerListElement* second = Row(list, 1);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->FindById("bmpLock")->AsElement()->IsHidden());
    EXPECT_TRUE(second->FindById("bmpLock")->AsElement()->IsHidden());
    EXPECT_FALSE(first->FindById("bmpHighlight")->AsElement()->IsHidden());
    // Both buttons of a row have the same size. Hiding btnSelect on the selected row leaves the
    // next press to btnDoubleSelect, which is how a second press differs from a first.
    EXPECT_TRUE(first->FindById("btnSelect")->AsElement()->IsHidden())
        << "a second press reaches the row below";
    EXPECT_TRUE(second->FindById("bmpHighlight")->AsElement()->IsHidden());
    EXPECT_FALSE(second->FindById("btnSelect")->AsElement()->IsHidden());
}

TEST_F(Sw3ServerListTest, ASecondPressWithinAThirdOfASecondIsADoubleClick) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    list->AddOrUpdate(Server("a", u"One", 10));
    list->Update();
    Sw3ServerListListener listener;
    manager->AddRootElement(&listener);
    UISw3ServerListElement* row = Row(list, 0);
    ASSERT_NE(row, nullptr);
    UIEvent press(0, static_cast<UIElement*>(row->FindById("btnSelect")->AsElement()));
    EXPECT_TRUE(row->OnEvent(&press));
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_TRUE(listener.senders.empty()) << "the very first press is no double click";
    // 0.3 is below a third of a second, so the next press completes the pair. The event names the
    // list as its sender, not the row or the button.
    g_serverRaw += 0.3;
    UIEvent second(0, static_cast<UIElement*>(row->FindById("btnDoubleSelect")->AsElement()));
    EXPECT_TRUE(row->OnEvent(&second));
    EXPECT_EQ(listener.senders, std::vector<UIElement*>{list});
    // 0.31 is below a third of a second too, yet no second double click follows: the press that
    // completed a pair does not open another, and the first press is 0.61 back.
    g_serverRaw += 0.31;
    EXPECT_FALSE(row->CheckDoubleClick());
    EXPECT_EQ(listener.senders.size(), 1u);
    // The manager was given a pointer to a local object, so it has to be taken out before the
    // listener goes out of scope.
    manager->RemoveElement(&listener);
}

TEST_F(Sw3ServerListTest, ARowWithoutItsColoursIsRefused) {
    for (const char* missing : {"colorOpen", "colorRunning"}) {
        EXPECT_EQ(List(missing), nullptr) << missing;
        bool reported = false;
        // The console was cleared by List, so a match stems from this build. The search looks for
        // part of a line and leaves the text around it open.
        for (const std::string& line : ConsoleLines())
            reported |= line.find(std::string("missing define '") + missing + "'") != std::string::npos;
        EXPECT_TRUE(reported) << missing;
    }
    EXPECT_NE(List(), nullptr);
}

TEST_F(Sw3ServerListTest, ManyRepliesInOneFrameShowAtTheNextUpdateOnly) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    list->AddOrUpdate(Server("a", u"One", 10));
    list->Update();
    ASSERT_EQ(RowText(Row(list, 0), "textPing"), "10");
    // Fifty replies, pings 11 to 60, go to the one record of "a". The row never shows the values
    // between, since Update takes over the state at that moment.
    for (int ping = 11; ping <= 60; ++ping) list->AddOrUpdate(Server("A", u"One", ping));
    EXPECT_EQ(list->GetCount(), 1) << "addresses differing in case only are one server";
    EXPECT_EQ(RowText(Row(list, 0), "textPing"), "10") << "the rows wait for the frame";
    EXPECT_TRUE(list->IsRefreshNeeded());
    list->Update();
    EXPECT_EQ(RowText(Row(list, 0), "textPing"), "60");
    EXPECT_FALSE(list->IsRefreshNeeded());
}

TEST_F(Sw3ServerListTest, HugeNamesAndTenThousandServersStaySortedAndWhole) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    std::u16string huge(64 * 1024, u'x');
    huge[0] = u'A';
    list->AddOrUpdate(Server("huge", huge.c_str(), 10));
    list->Update();
    EXPECT_EQ(list->GetItem(0)->name.size(), huge.size());
    EXPECT_EQ(RowText(Row(list, 0), "textServerName").size(), huge.size());

    // Pings in a scrambled order, a few servers running; both ends of the list take new ones.
    constexpr int kServers = 10000;
    for (int i = 0; i < kServers; ++i) {
        // 7919 leaves 919 modulo 1000, which shares no factor with 1000, so the pings begin 0,
        // 919, 838 and run through 0 to 999 ten times. The largest product, 9999 x 7919, is about
        // 79 million and fits an int.
        const int ping = (i * 7919) % 1000;
        list->AddOrUpdate(Server(("10.1." + std::to_string(i)).c_str(), u"S", ping, 1, 4, i % 97 == 0));
    }
    ASSERT_EQ(list->GetCount(), kServers + 1);
    // Many servers have the same name and ping, so neighbours may compare equal; a result above 0
    // is what would break the order.
    for (int i = 1; i < list->GetCount(); ++i)
        ASSERT_LE(UISw3ServerList::CompareServers(*list->GetItem(i - 1), *list->GetItem(i)), 0) << i;
    EXPECT_TRUE(list->GetItem(kServers)->running);
    EXPECT_GE(list->FindByAddress("10.1.9999"), 0);
    list->Update();
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(Sw3ServerListTest, AnInsertionKeepsTheOrderOfTheOthersFromEitherEnd) {
    // New servers land in the front half and in the back half of a list; the others keep
    // their order and the selected server stays selected.
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    for (int ping : {10, 20, 30, 40, 50, 60})
        list->AddOrUpdate(Server(std::to_string(ping).c_str(), u"S", ping));
    list->SetSelected(3);
    const ServerInfo* selected = list->GetItem(3);
    struct Case {
        // The cases build on each other: 55 lands at 6 because 15 is already in, and 35 at 5
        // behind 5, 10, 15, 20 and 30.
        int ping, at;
    } cases[] = {{15, 1}, {55, 6}, {5, 0}, {65, 9}, {35, 5}};
    for (const Case& c : cases) {
        list->AddOrUpdate(Server(("n" + std::to_string(c.ping)).c_str(), u"S", c.ping));
        EXPECT_EQ(list->FindByAddress("n" + std::to_string(c.ping)), c.at) << c.ping;
        // Comparing pointers shows that the record stays the same object while its index moves
        // from 3 to 6.
        EXPECT_EQ(list->GetItem(list->GetSelected()), selected) << c.ping;
    }
    std::vector<int> pings;
    for (int i = 0; i < list->GetCount(); ++i) pings.push_back(list->GetItem(i)->ping);
    EXPECT_EQ(pings, (std::vector<int>{5, 10, 15, 20, 30, 35, 40, 50, 55, 60, 65}));

    // An update that leaves a server out of its place: a new one goes before the first
    // server it sorts before, counted from the front, until the next sort.
    list->AddOrUpdate(Server("n5", u"S", 45));
    list->AddOrUpdate(Server("late", u"S", 25));
    EXPECT_EQ(list->FindByAddress("late"), 0);
    list->Sort();
    list->AddOrUpdate(Server("later", u"S", 26));
    EXPECT_EQ(list->FindByAddress("later"), 4);
    EXPECT_EQ(list->GetItem(3)->ping, 25);
}

TEST_F(Sw3ServerListTest, ARecordThatCannotBeMadeIsOutOfMemory) {
    UISw3ServerList* list = List();
    ASSERT_NE(list, nullptr);
    list->AddOrUpdate(Server("a", u"One", 10));
    // A countdown of 0 makes the next allocation fail. It is set after the list is built and
    // filled, so the failure hits the new record.
    ui::SetAllocationFailureCountdown(0);
    try {
        list->AddOrUpdate(Server("b", u"Two", 20));
        ADD_FAILURE() << "no error";
    } catch (const BLError& e) {
        EXPECT_STREQ(e.GetMessage(), "Out of memory");
        EXPECT_STREQ(e.GetSource(), "..\\GUI\\Sw3ServerList");
    }
    // The setting is global, so the forced failure is switched off before the list is used again.
    ui::SetAllocationFailureCountdown(-1);
    EXPECT_EQ(list->GetCount(), 1) << "what was listed stays";
    list->AddOrUpdate(Server("a", u"One", 30));
    EXPECT_EQ(list->GetItem(0)->ping, 30);
}

} // namespace
