// The freeplay's noon earnings: what a day pays against the budget's ceiling, the text
// that says so, and the budget of a client left alone.

#include "../guitestutil.h"
#include "GUI/SW3Interface.h"
#include "GUI/ingame/CSw3Earning.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "re_dodeziz/stringtable.h"
#include "support/bytebuilder.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <climits>
#include <memory>

namespace {

// The payment is the smaller of the earnings and the room left under the ceiling, and never
// negative: 195000 of 200000 leaves room for 5000 of 10000. A budget below zero still gets the
// full 10000. With INT_MAX - 10 in hand, adding the earnings before comparing would overflow
// int32_t.
TEST(EarningAmount, PaysUpToTheCeilingAndNothingBeyondIt) {
    const struct {
        int32_t money, earnings, maxBudget, paid;
    } cases[] = {
        {195000, 10000, 200000, 5000},      {100000, 10000, 200000, 10000}, {200000, 10000, 200000, 0},
        {250000, 10000, 200000, 0},         {100000, -500, 200000, 0},      {100000, 0, 200000, 0},
        {INT_MAX - 10, 10000, INT_MAX, 10}, {-5000, 10000, 200000, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSw3Earning::EarningFor(c.money, c.earnings, c.maxBudget), c.paid)
            << c.money << " + " << c.earnings << " up to " << c.maxBudget;
}

// Holds one freeplay with the earning window on top. The members depend on each other in the order
// SetUp makes them, so TearDown undoes them backwards.
class EarningTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        ByteBuilder b;
        // Covers printable ASCII, codes 32 to 126, so each character of the expected messages has
        // an entry in the font.
        for (int code = 32; code < 127; ++code) b.U16(uint16_t(code)).I16(0).I16(0).I16(8).I16(16);
        Write("Fonts/t.def", b.bytes);
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        // The dialog and its inner Box share the id "Earning" on purpose: the centring check needs
        // a window that is found by the dialog's own name.
        Write("gui/Freeplay/Earning.xml",
              std::string(
                  "<dialog id=\"Earning\" version=\"1\"><Box id=\"Earning\" width=\"400\" height=\"160\">"
                  "<Button id=\"btnClose\" width=\"100\" height=\"30\"/>"
                  "<StaticText id=\"textMessage\" font=\"base:Fonts/t\" width=\"300\" height=\"20\"/>"
                  "<Box id=\"box\" width=\"400\" height=\"160\"/></Box></dialog>"));
        GetStringTable()->Clear();
        // The doubled percent sign checks that the formatter turns %% into a single one as well as
        // filling in the amount.
        GetStringTable()->Add(u"ID_FREEPLAY_EARNING", u"Paid %d today, 100%% sure");
        scene = std::make_unique<scenetest::ScopedScene>();
        game = std::make_unique<Game>();
        game->SetFreeplay(0, 1);
        freeplay = std::make_unique<EFreeplay>();
        EFreeplay::SetRunning(freeplay.get());
        earning = new CSw3Earning();
    }
    void TearDown() override {
        // A test that never pays leaves the window unattached, so Close is conditional. The raw
        // pointer has no owning smart pointer here and is destroyed through the manager.
        if (earning->IsAttached()) earning->Close();
        manager->DestroyElement(earning);
        // The running freeplay is a plain pointer to the object freed on the next line, so it is
        // cleared first.
        EFreeplay::SetRunning(nullptr);
        freeplay.reset();
        game.reset();
        scene.reset();
        GetStringTable()->Clear();
        GuiTest::TearDown();
    }
    std::string Message() {
        auto* text = dynamic_cast<UIStaticText*>(earning->FindById("textMessage"));
        return text ? text->GetText().ToNarrow().GetText() : "";
    }

    std::unique_ptr<scenetest::ScopedScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<EFreeplay> freeplay;
    CSw3Earning* earning = nullptr;
};

TEST_F(EarningTest, NoonPaysTheRestUpToTheCeilingAndSaysSoWithGroupedDigits) {
    // A day's 10000 would make 205000, so only 5000 is paid, and the message must name that
    // reduced sum.
    freeplay->SetMoney(195000);
    earning->PayEarning();
    EXPECT_EQ(freeplay->GetMoney(), 200000);
    ASSERT_TRUE(earning->IsOpen());
    EXPECT_EQ(Message(), "Paid 5.000,- today, 100% sure") << "in the form of the budget it goes into";
    // The window, which bears the dialog's own name, is centred; the dialog stays put.
    UIBase* window = earning->FindChildById("Earning");
    ASSERT_NE(window, nullptr);
    // Guards against the search returning the dialog itself, which would make the offsets below
    // describe the wrong element.
    ASSERT_NE(window, static_cast<UIBase*>(earning));
    const UITransform& t = window->AsElement()->GetTransform();
    EXPECT_FLOAT_EQ(t.offsetX, (ui::GetScreenWidth() - 400) / 2);
    EXPECT_FLOAT_EQ(t.offsetY, (ui::GetScreenHeight() - 160) / 2);
    // Hidden by hand so that the second noon, with no room left under the ceiling, can be seen not
    // to bring the window back.
    earning->Hide();
    earning->PayEarning();
    EXPECT_EQ(freeplay->GetMoney(), 200000);
    EXPECT_TRUE(earning->IsHidden()) << "a full budget shows nothing";
}

TEST_F(EarningTest, AClientShowsTheWindowButKeepsItsBudget) {
    // Type 4 is a client's session. The text names the whole 10.000 although nothing is added to
    // the local budget.
    game->SetSessionType(4);
    freeplay->SetMoney(100000);
    earning->PayEarning();
    EXPECT_EQ(freeplay->GetMoney(), 100000);
    EXPECT_TRUE(earning->IsOpen());
    EXPECT_EQ(Message(), "Paid 10.000,- today, 100% sure");
}

// The first place takes the amount even when it is %s. The later %s and %n come out as plain
// characters, so the text cannot be going through printf, where they would read arguments that
// were not passed.
TEST_F(EarningTest, AFormatWithoutPlaceOrWithAStringPlaceStaysSafe) {
    GetStringTable()->Clear();
    GetStringTable()->Add(u"ID_FREEPLAY_EARNING", u"%s and %s %n");
    EXPECT_EQ(CSw3Earning::FormatEarning(1234567).ToNarrow(), BLString("1.234.567,- and %s %n"));
}

} // namespace

TEST_F(EarningTest, ItsCloseButtonTakesThePointerWhileAnOrderWaitsForItsTarget) {
    // Only blinking buttons take the pointer while an order waits for its target: the
    // window would otherwise stay on screen with nothing to close it.
    manager->RestrictToBlinkingButtons();
    freeplay->SetMoney(100000);
    earning->PayEarning();
    auto* close = dynamic_cast<UIGeneralButton*>(earning->FindById("btnClose"));
    ASSERT_NE(close, nullptr);
    // Asked while the restriction is still in force; it is lifted only afterwards, before TearDown
    // runs.
    EXPECT_TRUE(close->TakesRestrictedPointer());
    manager->ClearRestriction();
}
