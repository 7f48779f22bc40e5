// Buttons: a look per state, sizes from the normal image, the draw order of a look's parts,
// blinking, the restricted pointer mode, state sounds, what screen XML sets and refuses,
// toggle and dual buttons.

#include "platform/engine/vinput.h"
#include "re_dodeziz/xml.h"
#include "ui/TimeManager.h"
#include "ui/UISound.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "uitestutil.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Runs buttons inside a started UI: each test builds a small screen from XML, changes button
// states by direct calls or by simulated mouse and action input, and compares looks, states,
// console lines, sounds and events. Events and sounds collect in global lists, and the clock is a
// global the tests set by hand, so pulse values can be computed exactly. Build destroys the former
// screen, so element and bitmap pointers taken before it must be looked up again. Draw orders and
// pulse alphas are compared after Render, which assigns them.
std::vector<std::string> g_events;
std::vector<std::string> g_sounds;
// The application time in seconds, read anew by the fixture's clock function. It is a global so
// that a lambda without captures can reach it, and time stands still until a test assigns it.
double g_time = 0.0;

// The root box of a test screen. It notes the events that reach it as text: the type, then
// ":button" for button events, then "@id" of the sender, so "2:0@a" is type 2 with button 0 from
// element a, and "9@d1" carries no button.
class Listener : public UIBox {
public:
    bool OnEvent(UIEvent* event) override {
        std::string entry = std::to_string(event->GetType());
        if (auto* b = dynamic_cast<UIButtonEvent*>(event)) entry += ":" + std::to_string(b->GetButton());
        // An event may come without a sender, and the entry then ends before the "@".
        if (event->GetSender()) entry += "@" + std::string(event->GetSender()->GetId().GetText());
        g_events.push_back(entry);
        // Recording does not consume the event; the base box still decides the result.
        return UIBox::OnEvent(event);
    }
};

// Puts the entries in one line in order of arrival, with a space between entries only, so one
// comparison checks content, order and count together. Without events the result is "".
std::string Joined() {
    std::string out;
    for (const std::string& e : g_events) out += (out.empty() ? "" : " ") + e;
    return out;
}

// Starts input and UI over temporary media and holds one screen at a time. The screen is attached
// to the manager and taken down through it; the XML document is a member so that it outlives the
// elements built from it.
class UIButtonTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        g_events.clear();
        g_sounds.clear();
        g_time = 0.0;
        // The clock sources are global to the program. The former ones are kept here and put back
        // in TearDown, or later tests would run on this fixture's frozen time.
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.appTime = [] { return g_time; };
        SetAppClockSources(clocks);
        // Sound names are recorded instead of played, so the .wav files named in the XML need not
        // exist.
        ui::SetSoundPlayer([](const BLWString& file) { g_sounds.push_back(file.ToNarrow().GetText()); });
        // The input devices come first, then the input manager, then the UI; TearDown undoes them
        // in the opposite order.
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        // Only the normal image is 40 x 20. The others are 8 x 8, so a button's size tells which
        // image it was taken from.
        Write("gui/n.dds", uitest::MakeDds(40, 20));
        Write("gui/h.dds", uitest::MakeDds(8, 8));
        Write("gui/p.dds", uitest::MakeDds(8, 8));
        Write("gui/b.dds", uitest::MakeDds(8, 8));
        Write("gui/t.dds", uitest::MakeDds(8, 8));
        Write("gui/child.dds", uitest::MakeDds(8, 8));
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
    }
    void TearDown() override {
        // The screen goes while the UI still runs, because removing and destroying it needs the
        // manager. Root is null when SetUp failed or no screen was built.
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        ui::SetSoundPlayer(nullptr);
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    // Builds a font definition of five 16-bit numbers per character from 32 to 126: code, left,
    // top, right, bottom. Cells are 8 x 16 with 16 to a row, so 'A' (65) is column 1 of row 4:
    // left 8, top 64, right 16, bottom 80. The last row ends at 128, inside the 128 x 256 texture.
    static std::vector<uint8_t> DefFont() {
        std::vector<uint8_t> b;
        // Writes the low byte first; 300 becomes 44, 1.
        auto i16 = [&](int v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
        for (int code = 32; code < 127; ++code) {
            const int left = (code % 16) * 8, top = (code / 16) * 16;
            i16(code), i16(left), i16(top), i16(left + 8), i16(top + 16);
        }
        return b;
    }
    // Builds a listener box holding the XML's elements; false when the build fails.
    // Its elements' own failures leave them out; the box is attached as a root so that it
    // hears the events.
    bool Build(const std::string& xml) {
        // Detached before it is destroyed, so the manager keeps no root that is gone.
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        root = nullptr;
        // Console lines checked after a build then belong to that build alone.
        GetConsole()->Clear();
        // The old document is released only here, after the elements built from it are gone.
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        auto* box = new Listener();
        box->SetRect(0, 0, 1024, 768);
        const bool ok = box->Build(doc->RootElement());
        // The box becomes the root whether or not its build succeeded, so a failed screen can
        // still be searched and is freed in TearDown or by the next Build.
        root = box;
        manager->AddRootElement(root);
        return ok;
    }
    // Looks an element up by id below the root. The result is null when there is no screen, no
    // such id, or an element of another type, so a test can use it to ask whether an element was
    // built.
    template <class T = UIGeneralButton>
    T* Find(const char* id) {
        return root ? dynamic_cast<T*>(root->FindById(id)) : nullptr;
    }
    // Draws the screen from the given draw order and returns the next free one: a look with text,
    // image and one child started at 100 returns 103. Lower orders lie in front.
    int Render(int order = 100) {
        text->EndFrame();
        return root->Render(manager->GetRootTransform(), order);
    }
    // The colour comes back as blue, green, red, alpha, so the alpha is the fourth byte.
    static uint8_t AlphaOf(Bitmap* b) {
        unsigned char bgra[4];
        b->GetColourRef(bgra);
        return bgra[3];
    }

    AppClockSources saved;
    UIManager* manager = nullptr;
    Listener* root = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

// Covers both ways a state gets its picture: a button with only a normal look shows it in all four
// states, and one with its own highlighted look swaps the two images.
TEST_F(UIButtonTest, TheNormalLookStandsInForStatesWithoutTheirOwnAndGivesTheSize) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"only\"><normal image=\"base:gui/n.dds\"/></Button>"
                      "<Button id=\"two\" x=\"100\"><normal image=\"base:gui/n.dds\" imagewidth=\"30\"/>"
                      "<highlighted image=\"base:gui/h.dds\"/></Button></Box>"));
    UIGeneralButton* only = Find("only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->GetTransform().width, 40) << "the normal image's size";
    EXPECT_EQ(only->GetTransform().height, 20);
    // States are 0 disabled, 1 normal, 2 highlighted and 3 pressed. State 0 is set by the XML, 1
    // is where a button starts, 2 takes Highlight, and 3 takes Highlight and then Press. The
    // screen is rebuilt each round so that no state carries over.
    for (int state : {0, 1, 2, 3}) {
        ASSERT_TRUE(Build(std::string("<Box id=\"r\"><Button id=\"only\"") +
                          (state == 0 ? " enable=\"false\"" : "") +
                          "><normal image=\"base:gui/n.dds\"/></Button></Box>"));
        // The pointer from the round before died with its screen.
        only = Find("only");
        Bitmap* normal = only->GetStateLook(UISelectable::kNormal).image;
        if (state >= 2) only->Highlight();
        if (state == 3) only->Press(0);
        ASSERT_EQ(only->GetState(), state);
        Render();
        EXPECT_TRUE(normal->IsVisible()) << "state " << state;
    }

    // The width is overridden while the height is not: 30 comes from the attribute, 20 still from
    // the 40 x 20 image.
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"two\"><normal image=\"base:gui/n.dds\" imagewidth=\"30\"/>"
                      "<highlighted image=\"base:gui/h.dds\"/></Button></Box>"));
    UIGeneralButton* two = Find("two");
    EXPECT_EQ(two->GetTransform().width, 30) << "the normal look's image width wins";
    EXPECT_EQ(two->GetTransform().height, 20);
    Bitmap* n = two->GetStateLook(1).image;
    Bitmap* h = two->GetStateLook(2).image;
    Render();
    EXPECT_TRUE(n->IsVisible());
    EXPECT_FALSE(h->IsVisible());
    two->Highlight();
    Render();
    EXPECT_FALSE(n->IsVisible()) << "left with its state";
    EXPECT_TRUE(h->IsVisible());
    two->Unhighlight();
    Render();
    EXPECT_TRUE(n->IsVisible());
    EXPECT_FALSE(h->IsVisible());
}

// One look with text, image and child takes three successive draw orders, 100 to 102 from front to
// back, and leaves 103 for whatever is drawn next.
TEST_F(UIButtonTest, ALooksTextLiesInFrontOfItsImageInFrontOfItsChildren) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"b\" width=\"64\" height=\"32\">"
                      "<normal image=\"base:gui/n.dds\" text=\"Go\" font=\"base:Fonts/t\">"
                      "<StaticBitmap id=\"c\" image=\"base:gui/child.dds\"/></normal></Button></Box>"));
    UIGeneralButton* b = Find("b");
    ASSERT_NE(b, nullptr);
    // Searched in the look's own child list, which shows that the child belongs to the look and
    // not directly to the button.
    auto* child = dynamic_cast<UIStaticBitmap*>(b->GetStateLook(1).children.FindById("c"));
    ASSERT_NE(child, nullptr) << "built into the look's children";
    EXPECT_EQ(Render(100), 103);
    Font* font = text->GetFont(u"base:Fonts/t");
    int key = -1;
    // The text has no bitmap to ask for its order. The font keeps a page set per draw order, so
    // the set whose current buffer holds something gives the order; key stays -1 if nothing was
    // written.
    font->ForEachPageSet([&](FontPageSet& set) {
        if (!set.GetPage(0).buffers[set.GetPage(0).current].empty()) key = set.GetKey();
    });
    EXPECT_EQ(key, 100) << "text";
    EXPECT_EQ(b->GetStateLook(1).image->GetDrawOrder(), 101);
    EXPECT_EQ(child->GetBitmap()->GetDrawOrder(), 102);
    EXPECT_TRUE(child->GetBitmap()->IsVisible());
    // The button has no highlighted look, so this state has to fall back on the normal look's
    // children.
    b->Highlight();
    Render(100);
    EXPECT_TRUE(child->GetBitmap()->IsVisible()) << "a look without children shows the normal look's";
}

// Compares two blinking buttons at fixed times: the highlighted image pulses with the sine of the
// time, the normal image stays opaque behind it, and the separate blinking image is simply shown
// or hidden.
TEST_F(UIButtonTest, BlinkingPulsesTheHighlightInFrontOfTheNormalLookUntilPressed) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"a\"><normal image=\"base:gui/n.dds\"/>"
                      "<highlighted image=\"base:gui/h.dds\"/><blinking image=\"base:gui/b.dds\" width=\"8\" "
                      "height=\"8\"/></Button>"
                      "<Button id=\"z\" x=\"200\"><normal image=\"base:gui/n.dds\"/>"
                      "<highlighted image=\"base:gui/p.dds\"/></Button></Box>"));
    UIGeneralButton* a = Find("a");
    UIGeneralButton* z = Find("z");
    a->SetBlinking(true);
    z->SetBlinking(true, true);
    Bitmap* hl = a->GetStateLook(2).image;
    Bitmap* blink = a->GetStateLook(UIGeneralButton::kBlinkingLook).image;
    // The rows fit a flash shown during the first of every two seconds, with 1.0 still inside:
    // 2.25 is 0.25 into its pair and shown, 7.5 is 1.5 into its pair and hidden.
    const struct {
        double time;
        bool flash;
    } times[] = {{0.5, true}, {1.0, true}, {1.5, false}, {2.25, true}, {7.5, false}};
    for (const auto& t : times) {
        g_time = t.time;
        Render(10);
        // The alpha is the absolute sine scaled to a byte: at 0.5 s the sine is 0.479, which gives
        // 122. The factor 255.999 lets a full sine reach 255 without ever making 256, which would
        // wrap to 0.
        const uint8_t pulse =
            uint8_t(std::floor(std::fabs(std::sin(std::fmod(t.time, 2 * std::numbers::pi))) * 255.999));
        EXPECT_EQ(AlphaOf(hl), pulse) << t.time;
        EXPECT_EQ(AlphaOf(z->GetStateLook(2).image), pulse) << "in phase";
        EXPECT_EQ(AlphaOf(a->GetStateLook(1).image), 255) << "the normal look at full alpha";
        EXPECT_LT(hl->GetDrawOrder(), a->GetStateLook(1).image->GetDrawOrder()) << "in front";
        EXPECT_EQ(blink->IsVisible(), t.flash) << t.time;
    }
    // The buttons blink independently: pressing one must leave the other's pulse running.
    a->Highlight();
    a->Press(0);
    EXPECT_FALSE(a->IsBlinking()) << "pressing ends it";
    EXPECT_TRUE(z->IsBlinking());
}

// Puts an upright and a turned button on the same spot and compares the two images, so the
// expected corner follows from the upright image and not from fixed numbers.
TEST_F(UIButtonTest, ATurnedPictureCoversThePlaceOfTheUprightOne) {
    // Turned about its top-left corner, the picture's corner moves by a side or two.
    const struct {
        // Turns count in quarters and wrap at four, so "5" acts as 1 and "-1" as 3. A turn of 90
        // runs anticlockwise on the screen: pivoting on its top-left corner the picture would end
        // up above its place, so the corner moves down by one side, which is cornerY 1.
        const char* turn;
        float rotation;
        float cornerX, cornerY; // in picture sides
    } cases[] = {{"0", 0, 0, 0},   {"1", 90, 0, 1}, {"2", 180, 1, 1},
                 {"3", 270, 1, 0}, {"5", 90, 0, 1}, {"-1", 270, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        ASSERT_TRUE(Build(std::string("<Box id=\"r\"><Button id=\"plain\" x=\"100\" y=\"50\" width=\"32\" "
                                      "height=\"32\"><normal image=\"base:gui/h.dds\"/></Button>"
                                      "<Button id=\"turned\" x=\"100\" y=\"50\" width=\"32\" height=\"32\" "
                                      "imageturn=\"") +
                          c.turn + "\"><normal image=\"base:gui/p.dds\"/></Button></Box>"));
        Render(10);
        Bitmap* upright = Find("plain")->GetStateLook(1).image;
        Bitmap* turned = Find("turned")->GetStateLook(1).image;
        ASSERT_TRUE(upright && turned);
        float ux, uy, tx, ty, w, h;
        upright->GetPosition(ux, uy);
        turned->GetPosition(tx, ty);
        upright->GetDisplaySize(w, h);
        // With a size of zero the corner offsets below would vanish and prove nothing.
        ASSERT_GT(w, 0.0f);
        EXPECT_EQ(turned->GetRotation(), c.rotation);
        EXPECT_FLOAT_EQ(tx, ux + c.cornerX * w);
        EXPECT_FLOAT_EQ(ty, uy + c.cornerY * h);
        Render(10);
        EXPECT_EQ(turned->GetRotation(), c.rotation) << "not turned again every frame";
    }
}

// Moves the focus around a blinking button that has a partner. A foreign control with the focus
// suspends the pulse, the partner or the button itself lights both, and clearing the focus lets
// the pulse go on.
TEST_F(UIButtonTest, ABlinkingButtonWaitsWhileAnotherControlIsLit) {
    ASSERT_TRUE(Build("<Box id=\"r\"><DualButton id=\"a\"><normal image=\"base:gui/n.dds\"/>"
                      "<highlighted image=\"base:gui/h.dds\"/><blinking image=\"base:gui/b.dds\" width=\"8\" "
                      "height=\"8\"/></DualButton><DualButton id=\"icon\" x=\"100\"><normal "
                      "image=\"base:gui/n.dds\"/></DualButton>"
                      "<Button id=\"z\" x=\"200\"><normal image=\"base:gui/n.dds\"/>"
                      "<highlighted image=\"base:gui/p.dds\"/></Button></Box>"));
    auto* a = dynamic_cast<UIDualButton*>(Find("a"));
    auto* icon = dynamic_cast<UIDualButton*>(Find("icon"));
    ASSERT_TRUE(a && icon);
    // Linked in both directions, because the focus may land on either of the two.
    a->SetPartner(icon);
    icon->SetPartner(a);
    UIGeneralButton* z = Find("z");
    a->SetBlinking(true);
    Bitmap* pulse = a->GetStateLook(2).image;
    Bitmap* flash = a->GetStateLook(UIGeneralButton::kBlinkingLook).image;
    // At this time the flash image is due, so a hidden flash can only come from the waiting or the
    // highlight.
    g_time = 0.5; // in mid-flash
    // The order matters, since each row starts from the state the row before left. The rows for
    // icon and a leave through the branch below before pulses is compared.
    const struct {
        UISelectable* focus;
        bool pulses;
    } cases[] = {{nullptr, true}, {z, false}, {icon, true}, {a, false}, {nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus ? c.focus->GetId().GetText() : "no focus");
        if (c.focus)
            manager->SetFocus(c.focus);
        else
            manager->ClearFocus();
        Render(10);
        if (c.focus == a || c.focus == icon) {
            EXPECT_EQ(a->GetState(), UISelectable::kHighlighted) << "the pair lit as one, not as a pulse";
            EXPECT_FALSE(flash->IsVisible());
            continue;
        }
        // Waiting hides the pulse and the flash together; neither may stay frozen over the normal
        // look.
        EXPECT_EQ(pulse->IsVisible(), c.pulses);
        EXPECT_EQ(flash->IsVisible(), c.pulses);
        EXPECT_TRUE(a->GetStateLook(1).image->IsVisible()) << "the normal look stays";
        EXPECT_TRUE(a->IsBlinking()) << "waiting, not ended";
    }
}

// Sets the button's own alpha to 0 and then to a half while it blinks. The pulse has to be scaled
// by that alpha, not replace it.
TEST_F(UIButtonTest, ABlinkingButtonFadedOutStaysOut) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"a\"><normal image=\"base:gui/n.dds\"/>"
                      "<highlighted image=\"base:gui/h.dds\"/></Button></Box>"));
    UIGeneralButton* a = Find("a");
    a->SetBlinking(true);
    for (const float alpha : {0.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        // Starts from the present colour so that only the alpha changes.
        BLColor colour = a->GetTransform().colour;
        colour.SetAlpha(alpha);
        a->SetModulationColor(colour);
        // Read back as a byte, so the comparisons use the value as SetAlpha rounded it.
        const uint8_t own = colour.a;
        for (const double time : {0.5, 1.5, 2.25}) {
            g_time = time;
            Render(10);
            const float pulse = float(std::fabs(std::sin(std::fmod(time, 2 * std::numbers::pi))));
            // An upper bound and not an exact value, leaving one step for rounding: with own 0 the
            // limit is 1, and with own 128 at 0.5 s it is 128 x 0.479 + 1, so 62.
            EXPECT_LE(AlphaOf(a->GetStateLook(2).image), uint8_t(std::floor(own * pulse + 1.0f))) << time;
            EXPECT_EQ(AlphaOf(a->GetStateLook(1).image), own) << "the normal look at the button's own alpha";
            // Had the pulse been written into the button's own colour, each frame would start from
            // the last one's result and the button would drift darker.
            EXPECT_EQ(a->GetTransform().colour.a, own) << "kept for the next frame";
        }
    }
}

// Takes the restricted mode through the pointer and through direct presses, with a plain, an
// exempt and a toggle button lying 100 apart so that the pointer hits one at a time.
TEST_F(UIButtonTest, TheRestrictedModeLetsOnlyBlinkingOrExemptButtonsReact) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"plain\" width=\"50\" height=\"50\"/>"
                      "<Button id=\"ex\" x=\"100\" width=\"50\" height=\"50\"/>"
                      "<ToggleButton id=\"tog\" x=\"200\" width=\"50\" height=\"50\"/></Box>"));
    UIGeneralButton* plain = Find("plain");
    UIGeneralButton* ex = Find("ex");
    auto* tog = Find<UIToggleButton>("tog");
    ex->SetRestrictionExempt(true);
    manager->Initialize();
    manager->RestrictToBlinkingButtons();
    // Plays one frame of pointer input. The order is needed: the device gets its state, the input
    // manager reads it, the cursor takes the position from there, and only then does the manager
    // look for what lies under the cursor.
    auto frame = [&](int x, int y, bool left) {
        VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
        mouse.HandleMotion(x, y);
        mouse.HandleButton(0, left);
        InputManager::GetInstance()->Update();
        manager->GetCursor()->Update();
        manager->Update();
    };
    frame(10, 10, false);
    EXPECT_NE(manager->GetFocusElement(), plain) << "not highlighted under the pointer";
    EXPECT_EQ(plain->GetState(), UISelectable::kNormal);
    g_events.clear();
    // Called directly, past the pointer, to show that the button itself refuses the press and
    // raises no event.
    plain->Press(0);
    EXPECT_EQ(plain->GetState(), UISelectable::kNormal) << "a press is ignored";
    EXPECT_EQ(Joined(), "");
    frame(110, 10, false);
    EXPECT_EQ(manager->GetFocusElement(), ex);
    frame(110, 10, true);
    EXPECT_EQ(ex->GetState(), UISelectable::kPressed) << "exempt";
    // The left button is let go over the same element, so the move that follows is a plain hover.
    frame(110, 10, false);
    plain->SetBlinking(true);
    frame(10, 10, false);
    EXPECT_EQ(manager->GetFocusElement(), plain) << "blinking";
    // This button is neither blinking nor exempt, so its toggle value and its press state part
    // ways: the value changes although the state stays normal.
    tog->Press(0);
    EXPECT_TRUE(tog->IsToggled()) << "the flip comes before the restriction";
    EXPECT_EQ(tog->GetState(), UISelectable::kNormal) << "the press itself is ignored";
    manager->ClearRestriction();
    manager->Shutdown();
}

// Sends the control actions by number: 4000 moves to the next control, 4002 to the previous one
// and 4001 clicks. The restriction covers the pointer only, so plain buttons still answer.
TEST_F(UIButtonTest, TheRestrictedModeLeavesTheKeyboardFocusActionsAlone) {
    ASSERT_TRUE(
        Build("<Box id=\"r\"><Button id=\"a\" width=\"50\" height=\"50\" selectionpriority=\"1\"/>"
              "<Button id=\"b\" x=\"100\" width=\"50\" height=\"50\" selectionpriority=\"2\"/></Box>"));
    UIGeneralButton* a = Find("a");
    UIGeneralButton* b = Find("b");
    manager->Initialize();
    manager->RestrictToBlinkingButtons();
    // From no focus the lowest selectionpriority comes first: a with 1, then b with 2, and back.
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), a) << "next_control reaches a plain button";
    EXPECT_EQ(a->GetState(), UISelectable::kHighlighted);
    manager->HandleAction(4000, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), b);
    manager->HandleAction(4002, 1.0f);
    EXPECT_EQ(manager->GetFocusElement(), a) << "prev_control too";
    g_events.clear();
    manager->HandleAction(4001, 1.0f);
    EXPECT_EQ(a->GetState(), UISelectable::kPressed) << "click_control presses it";
    // The same action with value 0 is the release, which returns the button to highlighted.
    manager->HandleAction(4001, 0.0f);
    EXPECT_EQ(a->GetState(), UISelectable::kHighlighted);
    // Searched for within the line, since the press and release may record other events around it.
    EXPECT_NE(Joined().find("2:0@a"), std::string::npos) << Joined();
    EXPECT_TRUE(manager->IsRestricted());
    manager->ClearRestriction();
    manager->Shutdown();
}

// States rank from disabled through normal and highlighted to pressed, and a sound belongs to
// entering a state from below. Of the seven calls four rise: the two Highlights, Press and Enable.
TEST_F(UIButtonTest, RisingStatesPlayTheirSoundOnceAndFallingOnesNone) {
    ASSERT_TRUE(Build(
        "<Box id=\"r\"><Button id=\"b\" width=\"10\" height=\"10\">"
        "<normal sound=\"n.wav\"/><highlighted sound=\"h.wav\"/><pressed sound=\"p.wav\"/></Button></Box>"));
    UIGeneralButton* b = Find("b");
    b->Highlight();
    b->Unhighlight();
    b->Highlight();
    b->Press(0);
    b->Release(0);
    b->Disable();
    b->Enable();
    EXPECT_EQ(g_sounds, (std::vector<std::string>{"h.wav", "h.wav", "p.wav", "n.wav"}));
}

// Builds one element per case and checks whether it exists and what the console says first. In
// this table "?" lines go with a refused element, while the "!" line is a warning and the button
// is still built.
TEST_F(UIButtonTest, WhatScreenXmlSetsAndRefuses) {
    struct Case {
        const char* xml;
        bool builds;
        const char* line; // the first console line
    } cases[] = {
        {"<Button id=\"b\"><normal image=\"base:gui/none.dds\"/></Button>", false,
         "?Could not create bitmap 'base:gui/none.dds'"},
        {"<Button id=\"b\"><pressed textHeight=\"0.0005\"/></Button>", false,
         "?Invalid textHeight 0.000500 in UIButton 'b'"},
        {"<Button id=\"b\"><disabled text=\"x\"/><highlighted text=\"y\"/></Button>", true,
         "!Text without font in state 'disabled' of UIButton 'b'"},
        {"<Button id=\"b\"><blinking activationMask=\"m\"/></Button>", false,
         "?Unknown attribute 'activationMask' in UIButton 'b'"},
        {"<Button id=\"b\"><pressed activationMask=\"m\"/></Button>", true, nullptr},
        {"<Button id=\"b\"><blinking><Box id=\"c\"/></blinking></Button>", false,
         "?Invalid node 'Box' in UIButton 'b'"},
        {"<ToggleButton id=\"b\"><true sound=\"x.wav\"/></ToggleButton>", false,
         "?Unknown attribute 'sound' in UIToggleButton 'b'"},
        {"<ToggleButton id=\"b\"><false image=\"base:gui/none.dds\"/></ToggleButton>", false,
         "?Could not create bitmap 'base:gui/none.dds'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // The result is not used here, because whether the element itself was built is asked
        // through Find.
        Build(std::string("<Box id=\"r\">") + c.xml + "</Box>");
        EXPECT_EQ(Find("b") != nullptr, c.builds);
        std::vector<std::string> reports;
        // Texture warnings are not what the cases are about. A search that may match only at
        // position 0 works as a test for the line's start.
        for (const std::string& line : ConsoleLines())
            if (line.rfind("!Texture", 0) != 0) reports.push_back(line);
        if (c.line) {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.front(), c.line);
        } else {
            EXPECT_TRUE(reports.empty()) << reports.front();
        }
    }
    // Neither the font nor the text id exists, and the button must build all the same; the unknown
    // id is then shown as its own text.
    ASSERT_TRUE(Build("<Box id=\"r\"><Button id=\"b\" width=\"10\" height=\"10\"><normal wordwrap=\"false\" "
                      "text=\"ID_Q4_NOT_THERE\" font=\"f\" textColor=\"ff0000\" sound=\"s.wav\" x=\"3\" "
                      "textMarginX=\"2\"/></Button></Box>"));
    UIGeneralButton* b = Find("b");
    UIButtonLook& n = b->GetStateLook(1);
    EXPECT_TRUE(n.wordWrap) << "any value turns wrapping on";
    EXPECT_EQ(n.marginRight, 2);
    b->SetBlinking(true);
    // ResetState ends the blinking and clears position, size, margins and wrapping, so x goes from
    // 3 to 0, but keeps what the look shows and plays.
    b->ResetState();
    EXPECT_EQ(n.x, 0) << "places reset";
    EXPECT_EQ(n.width, -1);
    EXPECT_FALSE(n.wordWrap);
    EXPECT_EQ(n.marginLeft, 0);
    EXPECT_EQ(std::u16string(n.shownText.GetText()), u"ID_Q4_NOT_THERE") << "texts kept";
    EXPECT_EQ(std::u16string(n.font.GetText()), u"f");
    EXPECT_EQ(std::u16string(n.sound.GetText()), u"s.wav");
    EXPECT_EQ(n.textColour, (UIColor{255, 0, 0, 255}));
    EXPECT_FALSE(b->IsBlinking());
}

// Follows a toggle button through right press, left press and release, then links two dual buttons
// to each other and checks that states are shared while events are not.
TEST_F(UIButtonTest, TogglesFlipOnTheLeftPressAndDualButtonsMirrorTheirPartner) {
    ASSERT_TRUE(
        Build("<Box id=\"r\"><ToggleButton id=\"t\" width=\"20\" height=\"20\">"
              "<false image=\"base:gui/n.dds\"/><true image=\"base:gui/t.dds\" skipDefaultPaint=\"1\"/>"
              "</ToggleButton><DualButton id=\"d1\" width=\"9\" height=\"9\"/>"
              "<DualButton id=\"d2\" width=\"9\" height=\"9\"/></Box>"));
    auto* t = Find<UIToggleButton>("t");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsToggleButton());
    Bitmap* off = t->GetLook(false).image;
    Bitmap* on = t->GetLook(true).image;
    // One image takes one draw order, so 5 becomes 6; a part without picture or text uses none.
    EXPECT_EQ(Render(5), 6) << "the false look's image, then the plain state look draws nothing";
    EXPECT_TRUE(off->IsVisible());
    t->Press(1);
    EXPECT_FALSE(t->IsToggled()) << "a right press does not flip";
    t->Press(0);
    EXPECT_TRUE(t->IsToggled()) << "the left press flips";
    EXPECT_FALSE(off->IsVisible());
    t->Release(0);
    EXPECT_TRUE(t->IsToggled()) << "the release does not";
    EXPECT_EQ(Render(5), 6) << "skipDefaultPaint: only the toggle look";
    EXPECT_TRUE(on->IsVisible());
    // Setting the value from code hides the old look's image at once, without a Render in between.
    t->SetToggled(false);
    EXPECT_FALSE(on->IsVisible());

    auto* d1 = Find<UIDualButton>("d1");
    auto* d2 = Find<UIDualButton>("d2");
    d1->SetPartner(d2);
    d2->SetPartner(d1);
    g_events.clear();
    d1->Highlight();
    EXPECT_EQ(d2->GetState(), UISelectable::kHighlighted);
    // Pressed on the partner, to show that mirroring works both ways. A mirrored change raises no
    // event of its own, or the line below would hold an entry from the other button for each call.
    d2->Press(0);
    EXPECT_EQ(d1->GetState(), UISelectable::kPressed);
    EXPECT_EQ(Joined(), "9@d1 9@d2 0@d2") << "only the button acted on raises events";
}

} // namespace
