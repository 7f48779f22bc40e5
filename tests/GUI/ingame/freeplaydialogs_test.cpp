// The freeplay's quit dialog (its buttons by the player's role, the pause it makes and
// undoes, the ways to end the shift) and the buy and sell dialog (its texts, prices and
// budget, and the mode it leaves).

#include "../hud/hudtestutil.h"
#include "GUI/hud/CSw3VehicleOrderSheet.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/state/GameVariables.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {

// SellPrice is given the expected buy price, not the raw price, because the sale builds on the
// already rounded sum. In the last row 2000000000 x 10 exceeds int32_t and stops at 2147483647;
// half of that is 1073741823.5, which goes up to 1073741824.
TEST(FreeplayBuySellPrice, HalvesGoUpAndTheSaleIsTakenFromTheWholeBuyPrice) {
    const struct {
        int32_t price;
        float buyFactor, sellFactor;
        int32_t buy, sell;
    } cases[] = {
        {1200, 10.0f, 0.5f, 12000, 6000}, // the defaults
        {3, 1.5f, 0.5f, 5, 3},            // 4.5 -> 5; half of 5 is 2.5 -> 3 (not half of 4.5)
        {5, 0.5f, 0.5f, 3, 2},            // 2.5 -> 3; 1.5 -> 2
        {7, 1.0f, 0.0f, 7, 0},
        {2000000000, 10.0f, 0.5f, INT32_MAX, 1073741824}, // clamped, never wrapped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CSw3FreeplayBuySell::BuyPrice(c.price, c.buyFactor), c.buy)
            << c.price << " x " << c.buyFactor;
        EXPECT_EQ(CSw3FreeplayBuySell::SellPrice(c.buy, c.sellFactor), c.sell)
            << c.buy << " x " << c.sellFactor;
    }
}

// The question box the quit dialog opens. Answer() looks up btnOk and btnCancel by these ids, so
// they must stay as they are.
const char* kFreeplayDialogsNotice =
    "<dialog id=\"Notice\" version=\"1\"><Box id=\"Dialog_Notice\" width=\"400\" height=\"200\">"
    "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
    "<Button id=\"btnOk\" width=\"100\" height=\"30\"/><Button id=\"btnCancel\" width=\"100\" height=\"30\"/>"
    "</Box></dialog>";

// Builds the quit layout, leaving out the element whose id is given. The default matches no id and
// so gives the complete layout; the refusal test passes each id in turn.
std::string FreeplayDialogsQuitLayout(const std::string& without = "") {
    std::string xml = "<dialog id=\"Q\" version=\"1\"><Box id=\"FreeplayQuit\" width=\"300\" height=\"200\">";
    for (const char* id :
         {"btnContinue", "btnFinish", "btnFinishMPServer", "btnFinishMPClient", "btnMainMenu"})
        if (without != id) xml += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
    if (without != "box") xml += "<Box id=\"box\" width=\"300\" height=\"200\"/>";
    return xml + "</Box></dialog>";
}

// The same scheme for the buy and sell dialog: eight texts, two buttons and a box, of which one
// can be left out by id.
std::string FreeplayDialogsBuySellLayout(const std::string& without = "") {
    std::string xml =
        "<dialog id=\"B\" version=\"1\"><Box id=\"FreeplayBuySell\" width=\"400\" height=\"300\">";
    for (const char* id : {"textObjectTitle", "textObjectName", "textPriceTitle", "textPriceValue",
                           "textBudgetTitle", "textBudgetValue", "textMessage", "textParking"})
        if (without != id)
            xml += std::string("<StaticText id=\"") + id +
                   "\" font=\"base:Fonts/t\" width=\"200\" height=\"20\"/>";
    for (const char* id : {"btnOk", "btnClose"})
        if (without != id) xml += std::string("<Button id=\"") + id + "\" width=\"100\" height=\"30\"/>";
    if (without != "box") xml += "<Box id=\"box\" width=\"400\" height=\"300\"/>";
    return xml + "</Box></dialog>";
}

// The dialogs and the notice are singletons that outlive a test, so whatever a test leaves
// attached or confirmed would reach the next one. TearDown therefore resets the notice's answer
// and closes what is still open before the base fixture goes.
class FreeplayDialogsTest : public hudtest::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The layouts have to exist before a dialog is opened, since Open reads them from these
        // files; the refusal test relies on the same by rewriting them between attempts.
        Write("gui/MainMenu/Notice.xml", std::string(kFreeplayDialogsNotice));
        Write("gui/Freeplay/FreeplayQuit.xml", FreeplayDialogsQuitLayout());
        Write("gui/Freeplay/FreeplayBuySell.xml", FreeplayDialogsBuySellLayout());
        GetStringTable()->Add(u"ID_FREEPLAY_BUY", u"Buy it");
        GetStringTable()->Add(u"ID_FREEPLAY_SELL", u"Sell it");
    }
    void TearDown() override {
        // The notice keeps its last answer until a button gives a new one: leave it unconfirmed.
        if (CSw3Notice::Instance().WasConfirmed()) {
            // Asks a question without an owner and cancels it, as only an answer replaces the
            // stored confirmation. With no owner, no dialog takes the answer as its own.
            CSw3Notice::Instance().Ask(BLWString(u"ID_X"), true, nullptr, BLWString(u""), false);
            Answer(false);
        }
        // Only dialogs with a parent are still attached. The qualified call runs the base class's
        // Close and skips any override in the dialog itself.
        for (UIDialog* dialog : {static_cast<UIDialog*>(&quit()), static_cast<UIDialog*>(&buySell()),
                                 static_cast<UIDialog*>(&CSw3Notice::Instance())})
            if (dialog->GetParent()) dialog->UIDialog::Close();
        HudTest::TearDown();
    }
    static CSw3FreeplayQuit& quit() { return CSw3FreeplayQuit::Instance(); }
    static CSw3FreeplayBuySell& buySell() { return CSw3FreeplayBuySell::Instance(); }
    // As the interface leaves it: attached and hidden.
    void AttachQuit() {
        ASSERT_TRUE(quit().UIDialog::Open(nullptr));
        quit().Hide();
    }
    // Sends the click through the manager instead of calling a handler, so the test also covers
    // that the dialog recognises its own button as the sender.
    void Click(UIElement* sender) {
        UIEvent event(2, sender);
        manager->BroadcastEvent(&event);
    }
    void Answer(bool ok) {
        Click(dynamic_cast<UIElement*>(CSw3Notice::Instance().FindById(ok ? "btnOk" : "btnCancel")));
    }
    // Precondition: the quit dialog has been built, as in AttachQuit. The button is dereferenced
    // without a check.
    bool Shown(const char* id) { return !quit().GetButton(id)->IsHidden(); }
    // A missing text gives "?", so the comparison fails with a readable message instead of
    // dereferencing null.
    std::string Text(const char* id) {
        UIStaticText* text = buySell().GetText(id);
        return text ? text->GetText().ToNarrow().GetText() : "?";
    }
    // Returns the string table key, not the shown words. Checks made with it hold whether or not
    // the test's string table has an entry for the key.
    std::string TextId(const char* id) {
        UIStaticText* text = buySell().GetText(id);
        return text ? text->GetTextId().ToNarrow().GetText() : "?";
    }
};

// Each row gives a session type and the one finish button it must show: type 0 is a single player,
// 1, 2, 3, 7, 9 and 12 are servers, and 4, 5, 6, 8, 10 and 11 are clients.
TEST_F(FreeplayDialogsTest, TheFinishButtonFitsThePlayersRoleAndTheMainMenuNeverShows) {
    const struct {
        int type;
        bool single, server, client;
    } cases[] = {{0, true, false, false},  {1, false, true, false}, {2, false, true, false},
                 {3, false, true, false},  {7, false, true, false}, {9, false, true, false},
                 {12, false, true, false}, {4, false, false, true}, {5, false, false, true},
                 {6, false, false, true},  {8, false, false, true}, {10, false, false, true},
                 {11, false, false, true}};
    StartGame(0, true);
    AttachQuit();
    for (const auto& c : cases) {
        // The game is started once and only its type changes, so ShowForGame has to set the
        // buttons afresh on each call; one left over from the previous row would fail here.
        game->SetSessionType(c.type);
        quit().ShowForGame();
        EXPECT_FALSE(quit().IsHidden());
        EXPECT_EQ(Shown("btnFinish"), c.single) << c.type;
        EXPECT_EQ(Shown("btnFinishMPServer"), c.server) << c.type;
        EXPECT_EQ(Shown("btnFinishMPClient"), c.client) << c.type;
        EXPECT_FALSE(Shown("btnMainMenu")) << c.type;
        EXPECT_TRUE(Shown("btnContinue")) << c.type;
        EXPECT_EQ(game->IsPaused(), c.type == 0) << "only a game of one player pauses: " << c.type;
        EXPECT_EQ(game->IsPlayerPaused(), c.type == 0) << c.type;
        // Also prepares the next row: a pause left from type 0 would make the server and client
        // rows read as paused.
        quit().ContinueGame();
        EXPECT_TRUE(quit().IsHidden());
        EXPECT_FALSE(game->IsPaused());
    }
}

TEST_F(FreeplayDialogsTest, AGameThePlayerPausedIsNotPausedAgainAndContinueStillResumesIt) {
    StartGame(0, true);
    AttachQuit();
    // A speed other than 1, set before pausing, so that a lost speed can be told from a restored
    // one.
    SetGameSpeed(3.0f);
    game->Pause();
    quit().ShowForGame();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_FALSE(game->IsPlayerPaused()) << "the dialog's own pause would be the player's";
    Click(quit().GetButton("btnContinue"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_EQ(GetGameSpeed(), 3.0f) << "a second pause would have lost the speed the player had";
    EXPECT_TRUE(quit().IsHidden());
}

// Walks through three answers: cancelled, confirmed for another owner, and confirmed for the quit
// dialog. Only the last may finish the match.
TEST_F(FreeplayDialogsTest, FinishAsksFirstAndOnlyItsOwnConfirmedQuestionEndsTheShift) {
    StartGame(0, true);
    AttachQuit();
    quit().ShowForGame();
    Click(quit().GetButton("btnFinish"));
    ASSERT_TRUE(CSw3Notice::Instance().IsAttached());
    EXPECT_EQ(CSw3Notice::Instance().GetMessageId(), BLWString(u"ID_QUIT_MISSION"));
    EXPECT_EQ(CSw3Notice::Instance().GetOwner(), &quit());
    Answer(false);
    EXPECT_FALSE(freeplay->IsMatchFinished());
    EXPECT_FALSE(quit().IsHidden()) << "Cancel leaves the question and the dialog stays";

    // Another dialog's question, confirmed, is not ours.
    CSw3Notice::Instance().Ask(BLWString(u"ID_QUIT_MISSION"), true, &buySell(), BLWString(u""), false);
    // The message id is the same as in the dialog's own question, so only the owner, here the buy
    // and sell dialog, tells the two apart.
    Answer(true);
    EXPECT_FALSE(freeplay->IsMatchFinished());
    EXPECT_FALSE(quit().IsHidden());

    Click(quit().GetButton("btnFinish"));
    Answer(true);
    EXPECT_TRUE(freeplay->IsMatchFinished());
    EXPECT_EQ(freeplay->GetMatchFinishReason(), BLWString(u"ID_FREEPLAY_FINISHED_BY_USER"));
    EXPECT_TRUE(quit().IsHidden());
    // Without the result screens the next frame leaves the finished game, running again.
    EXPECT_TRUE(quit().IsLeavePending());
    // The leave is only noted when the shift ends and is carried out by the next Update, which
    // also clears the pending mark.
    quit().Update();
    EXPECT_FALSE(quit().IsLeavePending());
    EXPECT_FALSE(game->IsPaused());
}

// Type 3 is a server, whose button finishes the match straight away; type 6 is a client, whose
// button resets the game instead.
TEST_F(FreeplayDialogsTest, TheServerEndsTheMatchAtOnceAndAClientLeavesIt) {
    StartGame(3, true);
    AttachQuit();
    quit().ShowForGame();
    Click(quit().GetButton("btnFinishMPServer"));
    EXPECT_FALSE(CSw3Notice::Instance().IsAttached()) << "no question";
    EXPECT_TRUE(freeplay->IsMatchFinished());
    EXPECT_EQ(freeplay->GetMatchFinishReason(), BLWString(u"ID_FREEPLAY_FINISHED_BY_USER"));
    EXPECT_TRUE(quit().IsHidden());

    // Switches the same game to a client's session. The dialog was hidden by the server's finish
    // and has to be shown again to pick its buttons.
    game->SetSessionType(6);
    quit().ShowForGame();
    Click(quit().GetButton("btnFinishMPClient"));
    EXPECT_TRUE(quit().IsHidden());
    EXPECT_EQ(Game::GetMission(), nullptr) << "the session ended: the game was reset";
    (void)freeplay.release(); // the reset deleted it
}

// A refused layout must leave nothing half attached, so the parent is checked along with the
// result of Open. The file is rewritten before each attempt.
TEST_F(FreeplayDialogsTest, ALayoutWithoutOneOfItsElementsIsRefused) {
    for (const char* id :
         {"btnContinue", "btnFinish", "btnFinishMPServer", "btnFinishMPClient", "btnMainMenu", "box"}) {
        Write("gui/Freeplay/FreeplayQuit.xml", FreeplayDialogsQuitLayout(id));
        EXPECT_FALSE(quit().UIDialog::Open(nullptr)) << id;
        EXPECT_EQ(quit().GetParent(), nullptr) << id;
    }
    // A sample of the ids, covering texts, both buttons and the box.
    for (const char* id : {"textParking", "textBudgetValue", "btnOk", "btnClose", "box"}) {
        Write("gui/Freeplay/FreeplayBuySell.xml", FreeplayDialogsBuySellLayout(id));
        EXPECT_FALSE(buySell().UIDialog::Open(nullptr)) << id;
        EXPECT_EQ(buySell().GetParent(), nullptr) << id;
    }
}

// The price 1201 gives 12010 to buy at ten times the price and 6005 to sell at half of that, so
// the odd last digit carries through both sums.
TEST_F(FreeplayDialogsTest, BuyingAndSellingShowTheVehicleItsPriceTheBudgetAndTheParking) {
    StartGame(0, true);
    freeplay->SetMoney(54321);
    VehicleOrderSheet sheet;
    sheet.unitName = BLWString(u"LF");
    sheet.price = 1201;
    struct Expect {
        bool buy;
        const char *priceTitle, *price, *message, *ok;
    };
    // The two rounds also take different ways out: the purchase ends with the OK button and the
    // sale with the close button. Both must close the dialog and put the mode back to -1.
    for (const Expect& e :
         {Expect{true, "ID_FREEPLAY_BUY_PRICE", "12.010", "ID_FREEPLAY_BUY_VEHICLE_TITLE", "Buy it"},
          Expect{false, "ID_FREEPLAY_SELL_PRICE", "6.005", "ID_FREEPLAY_SELL_VEHICLE_TITLE", "Sell it"}}) {
        if (e.buy)
            buySell().OpenForBuy(sheet);
        else
            buySell().OpenForSell(sheet);
        ASSERT_TRUE(buySell().IsOpen());
        // Mode 0 is buying, 1 is selling and -1 means that no deal is open.
        EXPECT_EQ(buySell().GetBuySellMode(), e.buy ? 0 : 1);
        EXPECT_EQ(Text("textParking"), "30");
        EXPECT_EQ(TextId("textObjectTitle"), "ID_FREEPLAY_BUYSELL_VEHICLE");
        // The name's key is built from the sheet's unitName: LF becomes ID_NAME_LF.
        EXPECT_EQ(TextId("textObjectName"), "ID_NAME_LF");
        EXPECT_EQ(TextId("textPriceTitle"), e.priceTitle);
        // Looks for the grouped digits inside the text, so whatever stands around the number does
        // not matter here.
        EXPECT_NE(Text("textPriceValue").find(e.price), std::string::npos) << Text("textPriceValue");
        EXPECT_EQ(TextId("textBudgetTitle"), "ID_FREEPLAY_BUYSELL_BUDGET");
        EXPECT_NE(Text("textBudgetValue").find("54.321"), std::string::npos) << Text("textBudgetValue");
        EXPECT_EQ(TextId("textMessage"), e.message);
        EXPECT_EQ(BLString(buySell().GetOkButton()->GetStateLook(0).shownText.ToNarrow()), BLString(e.ok));
        Click(e.buy ? buySell().GetOkButton() : buySell().GetCloseButton());
        EXPECT_FALSE(buySell().IsOpen());
        EXPECT_EQ(buySell().GetBuySellMode(), -1);
    }
}

TEST_F(FreeplayDialogsTest, AChangeOfMoneyRefreshesTheBudgetOfAnOpenDialog) {
    StartGame(0, true);
    freeplay->SetMoney(1000);
    VehicleOrderSheet sheet;
    sheet.price = 10;
    buySell().OpenForBuy(sheet);
    freeplay->SetMoney(2500);
    // The test reports the change itself after setting the money; the open dialog has to take the
    // new sum from the freeplay at that point.
    SW3Interface::OnMoneyChanged();
    EXPECT_NE(Text("textBudgetValue").find("2.500"), std::string::npos) << Text("textBudgetValue");
    Click(buySell().GetCloseButton());
    // The budget changes again after closing, and the old text must survive the same notification.
    freeplay->SetMoney(7000);
    SW3Interface::OnMoneyChanged();
    EXPECT_EQ(Text("textBudgetValue").find("7.000"), std::string::npos) << "a closed dialog is left alone";
}

} // namespace
