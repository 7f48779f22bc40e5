// The dialogs as a player meets them, driven through the window system's event queue (SDL
// key and mouse events, at the points the layouts put the controls): a modal dialog takes
// every key and click, Escape closes it as its cancel button does, Return presses its
// default button (also from one of its text fields), saving over a slot asks first, and
// the main menu's first Down lights its first control.

#include "freeplay_session.h"

#include "GUI/Sw3SaveGameList.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SaveGameHeader.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UISelectable.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UITextEdit.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Events into the queue the window system fills; the frame's pump hands them on.
void DialogPush(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void DialogPushKey(SDL_Scancode code, SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    DialogPush(e);
}

struct KeyName {
    SDL_Scancode code;
    SDL_Keycode sym;
    const char* name;
};

constexpr KeyName kEscape{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, "Escape"};
constexpr KeyName kReturn{SDL_SCANCODE_RETURN, SDLK_RETURN, "Return"};
constexpr KeyName kDown{SDL_SCANCODE_DOWN, SDLK_DOWN, "Down"};

// The engine's clock as these tests let it run: the seconds since the test began, held
// still while a hold time is set, shifted on by the holds.
std::chrono::steady_clock::time_point g_dialogClockStart;
double g_dialogClockHeldAt = -1.0;
double g_dialogClockShift = 0.0;
double DialogRealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_dialogClockStart).count();
}
double DialogClock() {
    return g_dialogClockHeldAt >= 0.0 ? g_dialogClockHeldAt : DialogRealSeconds() + g_dialogClockShift;
}

// Where a control is on the window: the middle of its rectangle, in window pixels.
bool DialogCentre(const UIElement* element, int& x, int& y, float across = 0.5f) {
    if (!element) return false;
    UITransform t;
    element->GetScreenTransform(t);
    // As the hit test measures it, in the interface's pixels.
    x = ui::InterfaceToWindow(int(t.GetPixelX() + t.left + std::trunc(t.offsetX) + t.width * across));
    y = ui::InterfaceToWindow(int(t.GetPixelY() + t.top + std::trunc(t.offsetY) + t.height * 0.5f));
    return t.width > 0.0f && t.height > 0.0f;
}

class DialogInput : public freeplaytest::FreeplayGame {
protected:
    DialogInput() : FreeplayGame("dialogs_", 0.1f, 41) {}
    void SetUp() override {
        FreeplayGame::SetUp();
        // Each game of the process binds its default keys anew, as a fresh start does.
        Game::ResetInputActionsForTest();
        g_dialogClockStart = std::chrono::steady_clock::now();
        g_dialogClockHeldAt = -1.0;
        g_dialogClockShift = 0.0;
        Vision::Timer.SetTickSource(DialogClock);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        Vision::Timer.SetTickSource(nullptr);
        Game::ResetInputActionsForTest();
        FreeplayGame::TearDown();
    }

    void Frames(GameApp& app, int n = 1) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app.RunFrame());
    }
    // A key pressed in one frame and let go in the next, as a person types it.
    void Type(GameApp& app, const KeyName& key) {
        DialogPushKey(key.code, key.sym, true);
        Frames(app);
        DialogPushKey(key.code, key.sym, false);
        Frames(app, 2);
    }
    void MoveTo(GameApp& app, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        DialogPush(e);
        Frames(app);
    }
    void Button(int x, int y, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        DialogPush(e);
    }
    // The pointer taken there, then a press and a release a frame apart.
    void ClickAt(GameApp& app, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        MoveTo(app, x, y);
        Button(x, y, true, button);
        Frames(app);
        Button(x, y, false, button);
        Frames(app, 2);
    }
    // A click on the control where the layout put it; false when it is not on the screen.
    bool Click(GameApp& app, const UIElement* element) {
        int x = 0, y = 0;
        UIManager* manager = UIManager::GetInstance();
        if (!DialogCentre(element, x, y) || !manager || !manager->IsShownOnScreen(element)) return false;
        // A click of its own, as a person's: a second passes since the one before, so that
        // quick frames never join two of them into a double click.
        g_dialogClockShift += 1.0;
        ClickAt(app, x, y);
        return true;
    }
    // Two clicks in quick succession on the control. The interface times a double click by
    // the engine's clock, which the sanitized frames would stretch: the clock stands still
    // over the two clicks, a second after the last press it saw, then runs on from there.
    bool DoubleClick(GameApp& app, const UIElement* element, float across = 0.5f) {
        int x = 0, y = 0;
        if (!DialogCentre(element, x, y, across) || !Shown(element)) return false;
        MoveTo(app, x, y);
        g_dialogClockHeldAt = DialogClock() + 1.0;
        for (int i = 0; i < 2; ++i) {
            Button(x, y, true);
            Frames(app);
            Button(x, y, false);
            Frames(app);
        }
        g_dialogClockShift = g_dialogClockHeldAt - DialogRealSeconds();
        g_dialogClockHeldAt = -1.0;
        Frames(app);
        return true;
    }
    // The pointer parked in a corner of the window, over nothing of the interface.
    void Park(GameApp& app) { MoveTo(app, ui::InterfaceToWindow(int(ui::GetScreenWidth()) / 2), 2); }

    static bool Shown(const UIElement* e) {
        UIManager* manager = UIManager::GetInstance();
        return e && manager && manager->IsShownOnScreen(e);
    }
    static CSw3GameFiles& Files() { return *SW3Interface::GameFiles; }
    static UISw3SaveGameList* List() { return Files().GetList(); }
    static const UIElement* Row(int item) {
        UISw3SaveGameList* list = List();
        if (!list) return nullptr;
        const int row = item - list->GetFirstShown();
        if (row < 0 || row >= int(list->GetRows().size())) return nullptr;
        UIBase* select = list->GetRows()[size_t(row)]->FindById("btnSelect");
        return select ? select->AsElement() : nullptr;
    }
    // The file of a save slot on the disk, empty while there is none.
    std::string SlotFile(int slot) {
        char name[32];
        std::snprintf(name, sizeof name, "savegame%02d.qsg", slot);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() == name) return entry.path().string();
        return "";
    }
    static bool ReadSlotHeader(int slot, SaveGameHeader& header) {
        return ReadSaveGameHeader(GetSaveSlotName(slot), header, false);
    }

    // The running town with its noon notice put away, the pointer in a corner.
    void StartPlaying(GameApp& app) {
        StartTown(app);
        Frames(app, 3);
        if (CSw3Earning::Instance().IsAttached() && !CSw3Earning::Instance().IsHidden())
            ASSERT_TRUE(Click(app, CSw3Earning::Instance().FindById("btnClose")->AsElement()));
        Park(app);
    }
    // Escape: the break menu; its save button: the save dialog in front.
    void OpenSaveDialog(GameApp& app) {
        Type(app, kEscape);
        CSw3FreeplayQuit& pause = CSw3FreeplayQuit::Instance();
        ASSERT_TRUE(Shown(&pause)) << "Escape shows the break menu";
        ASSERT_TRUE(Click(app, pause.GetButton("btnSave")));
        ASSERT_TRUE(Shown(&Files())) << "its save button opens the save dialog";
        ASSERT_EQ(Files().GetGameFilesMode(), CSw3GameFiles::kSave);
        Park(app);
    }
    // A first game saved into the new slot, the dialog open again over it.
    void SaveOnceAndReopen(GameApp& app) {
        OpenSaveDialog(app);
        ASSERT_EQ(List()->GetSelected(), 0) << "the new slot is chosen";
        ASSERT_TRUE(Click(app, Files().GetButton("save")));
        ASSERT_FALSE(SlotFile(0).empty()) << "Save writes the new slot";
        ASSERT_FALSE(Shown(&Files()));
        Frames(app, 3);
        OpenSaveDialog(app);
        ASSERT_EQ(List()->GetItemCount(), 2) << "the new slot and the saved game";
    }
};

// What the player sees of the world and the panels: the camera, the game's speed and
// pause, and each window at the root with whether it shows and where.
std::string DialogWorldState() {
    std::string out;
    if (ESceneCamera* camera = GetSceneCamera()) {
        VisVector_cl p;
        camera->GetPosition(p);
        out += "camera " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " " +
               std::to_string(int(p.z)) + " " + std::to_string(int(camera->mDistance)) + "\n";
    }
    if (Game* game = Game::Current())
        out += "speed " + std::to_string(GetGameSpeed()) + (game->IsPaused() ? " paused" : "") + "\n";
    UIManager* manager = UIManager::GetInstance();
    for (auto* n = manager->GetRoot()->GetChildren().GetHead(); n; n = n->next) {
        UIElement* e = n->value;
        if (e->IsHidden()) continue;
        UITransform t;
        e->GetScreenTransform(t);
        out += std::string(e->GetId().GetText()) + " " + std::to_string(int(t.left)) + "," +
               std::to_string(int(t.top)) + "\n";
    }
    return out;
}

TEST_F(DialogInput, SavingOverASlotAsksFirstAndItsYesWritesTheFile) {
    GameApp app;
    StartPlaying(app);
    SaveOnceAndReopen(app);
    // The saved game as it was: an old file time tells whether it is written again.
    const std::string file = SlotFile(0);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, old);
    ASSERT_TRUE(Click(app, Row(1))) << "the saved game chosen";
    ASSERT_EQ(List()->GetSelected(), 1);
    ASSERT_TRUE(Click(app, Files().GetButton("save")));
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(Shown(&notice)) << "saving over a slot asks first";
    EXPECT_EQ(notice.GetTextId(), "ID_LOADSAVE_REALLYOVERWRITE");
    EXPECT_EQ(fs::last_write_time(file), old) << "nothing written before the answer";
    // A click on the dialog behind the question (its Delete) reaches nothing.
    ASSERT_TRUE(Click(app, Files().GetButton("delete")));
    EXPECT_TRUE(Shown(&notice));
    EXPECT_EQ(notice.GetTextId(), "ID_LOADSAVE_REALLYOVERWRITE") << "no other question took its place";
    EXPECT_EQ(SlotFile(0), file) << "nothing deleted";
    // Its Cancel: nothing written; a double click on the saved game asks again.
    ASSERT_TRUE(Click(app, notice.FindById("btnCancel")->AsElement()));
    EXPECT_FALSE(Shown(&notice));
    EXPECT_EQ(fs::last_write_time(file), old);
    // On its date: on the name of the chosen game the second click edits the name.
    ASSERT_TRUE(DoubleClick(app, Row(1), 0.9f));
    ASSERT_TRUE(Shown(&notice)) << "a double click on a saved game saves over it, asking first";
    EXPECT_EQ(notice.GetTextId(), "ID_LOADSAVE_REALLYOVERWRITE");
    // The question's Yes.
    ASSERT_TRUE(Click(app, notice.FindById("btnOk")->AsElement()));
    EXPECT_FALSE(Shown(&notice));
    EXPECT_GT(fs::last_write_time(file), old) << "Yes writes the game over the slot";
    EXPECT_TRUE(SlotFile(1).empty()) << "into the chosen slot, not a new one";
    SaveGameHeader header;
    EXPECT_TRUE(ReadSlotHeader(0, header)) << "a whole save game";
    EXPECT_FALSE(Shown(&Files())) << "the dialog goes once the game is saved";
    EXPECT_FALSE(Game::Current()->IsPaused()) << "and the game goes on";
    app.DeInit();
}

TEST_F(DialogInput, ReturnPressesTheDefaultButtonAlsoFromANameField) {
    GameApp app;
    StartPlaying(app);
    SaveOnceAndReopen(app);
    CSw3Notice& notice = CSw3Notice::Instance();
    const std::string file = SlotFile(0);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, old);
    // The saved game chosen, Return: the dialog's Save asks; Return again: Yes.
    ASSERT_TRUE(Click(app, Row(1)));
    Park(app);
    Type(app, kReturn);
    ASSERT_TRUE(Shown(&notice)) << "Return presses Save, which asks first";
    EXPECT_EQ(notice.GetTextId(), "ID_LOADSAVE_REALLYOVERWRITE");
    Type(app, kReturn);
    EXPECT_FALSE(Shown(&notice));
    EXPECT_GT(fs::last_write_time(file), old) << "Return answers Yes";
    EXPECT_FALSE(Shown(&Files()));
    Frames(app, 3);
    // A new name typed into the new slot's name field, Return there: saved by that name.
    OpenSaveDialog(app);
    ASSERT_EQ(List()->GetSelected(), 0);
    UIBase* edit = List()->GetRows()[0]->FindById("editName");
    ASSERT_TRUE(edit && Click(app, edit->AsElement())) << "the new slot's name field";
    ASSERT_TRUE(UIManager::GetInstance()->IsKeyboardCaptured()) << "it takes the typing";
    Park(app);
    Type(app, {SDL_SCANCODE_END, SDLK_END, "End"});
    for (int i = 0; i < 40; ++i) Type(app, {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, "Backspace"});
    for (char c : std::string("night"))
        Type(app, {SDL_Scancode(SDL_SCANCODE_A + (c - 'a')), SDL_Keycode(c), "letter"});
    Type(app, kReturn);
    EXPECT_FALSE(Shown(&Files())) << "Return in the name field saves";
    ASSERT_FALSE(SlotFile(1).empty());
    SaveGameHeader header;
    ASSERT_TRUE(ReadSlotHeader(1, header));
    EXPECT_EQ(header.GetComment(), u"night");
    // The break menu: Return goes back to work.
    Type(app, kEscape);
    ASSERT_TRUE(Shown(&CSw3FreeplayQuit::Instance()));
    ASSERT_TRUE(Game::Current()->IsPaused());
    Type(app, kReturn);
    EXPECT_FALSE(Shown(&CSw3FreeplayQuit::Instance()));
    EXPECT_FALSE(Game::Current()->IsPaused());
    app.DeInit();
}

// Each modal dialog of the running game: Escape closes it as its cancel button does, and
// while it is open no key or click reaches the world or the panels behind it.
TEST_F(DialogInput, EscapeClosesEachModalDialogAndNothingBehindItTakesAKeyOrAClick) {
    GameApp app;
    StartPlaying(app);
    SaveOnceAndReopen(app);
    Type(app, kEscape);
    ASSERT_FALSE(Shown(&Files()));
    Frames(app, 3);
    CSw3Notice& notice = CSw3Notice::Instance();
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<const UIElement*()> dialog;
        // After Escape: what is in front again.
        std::function<bool()> closed;
    };
    const Case cases[] = {
        {"break menu", [&] { Type(app, kEscape); }, [] { return &CSw3FreeplayQuit::Instance(); },
         [] { return !Game::Current()->IsPaused(); }},
        {"save dialog", [&] { OpenSaveDialog(app); }, [] { return SW3Interface::GameFiles; },
         [] { return !Shown(&CSw3FreeplayQuit::Instance()) && !Game::Current()->IsPaused(); }},
        {"overwrite question",
         [&] {
             OpenSaveDialog(app);
             ASSERT_TRUE(Click(app, Row(1)));
             ASSERT_TRUE(Click(app, Files().GetButton("save")));
             Park(app);
         },
         [&] { return &notice; }, [] { return Shown(SW3Interface::GameFiles); }},
    };
    const KeyName behind[] = {
        {SDL_SCANCODE_D, SDLK_d, "D (camera)"},        {SDL_SCANCODE_W, SDLK_w, "W (camera)"},
        {SDL_SCANCODE_E, SDLK_e, "E (turn)"},          {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, "Page Up (zoom)"},
        {SDL_SCANCODE_O, SDLK_o, "O (objectives)"},    {SDL_SCANCODE_F1, SDLK_F1, "F1 (fire base)"},
        {SDL_SCANCODE_F3, SDLK_F3, "F3 (ambulances)"}, {SDL_SCANCODE_3, SDLK_3, "3 (speed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        ASSERT_TRUE(Shown(c.dialog()));
        Frames(app, 5);
        const std::string before = DialogWorldState();
        for (const KeyName& key : behind) {
            // Held over a few frames (the camera keys move while held), then let go (the
            // objectives key acts on the release).
            DialogPushKey(key.code, key.sym, true);
            Frames(app, 2);
            DialogPushKey(key.code, key.sym, false);
            Frames(app, 3);
            EXPECT_EQ(DialogWorldState(), before) << key.name << " reached behind the dialog";
        }
        // Clicks and the wheel at the navigator's speed buttons and the world beside the dialog.
        const int w = ui::InterfaceToWindow(int(ui::GetScreenWidth())),
                  h = ui::InterfaceToWindow(int(ui::GetScreenHeight()));
        for (auto [x, y] : {std::pair{w - 40, h - 20}, std::pair{w / 10, h / 2}, std::pair{w - 10, h / 2}}) {
            ClickAt(app, x, y);
            ClickAt(app, x, y, SDL_BUTTON_RIGHT);
            SDL_Event wheel{};
            wheel.type = SDL_MOUSEWHEEL;
            wheel.wheel.y = 3;
            DialogPush(wheel);
            Frames(app, 3);
            EXPECT_EQ(DialogWorldState(), before) << "a click at " << x << "," << y;
        }
        EXPECT_TRUE(Shown(c.dialog()));
        Park(app);
        Type(app, kEscape);
        EXPECT_FALSE(Shown(c.dialog())) << "Escape closes it";
        EXPECT_TRUE(c.closed());
        if (Shown(SW3Interface::GameFiles)) Type(app, kEscape);
        Frames(app, 3);
    }
    app.DeInit();
}

// The main menu at rest: its quit question takes every click (a click on an entry beside
// it starts nothing) and Escape answers it No; the first Down lights the first entry and
// the next the second.
TEST_F(DialogInput, TheMainMenusQuitQuestionIsModalAndTheFirstDownMovesTheFocus) {
    GameApp app;
    ASSERT_EQ(app.Start(StartOptions{}, options), EngineApp::kInitOk);
    CSw3MainMenu* menu = SW3Interface::MainMenu;
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(RunUntil(app, 10.0f, [&] { return menu->GetSlideState() == CSw3MainMenu::kIn; }));
    Frames(app, 10);
    Park(app);
    UIManager* manager = UIManager::GetInstance();
    auto entry = [&](const char* id) {
        UIBase* found = menu->FindById(id);
        return found ? found->AsSelectable() : nullptr;
    };
    // A new player's campaign entry blinks: it looks lit, and the first Down moves on.
    auto* campaign = entry("campaign") ? entry("campaign")->AsGeneralButton() : nullptr;
    ASSERT_NE(campaign, nullptr);
    ASSERT_TRUE(campaign->IsBlinking());
    Type(app, kDown);
    EXPECT_EQ(manager->GetKeyFocus(), entry("multiplayer")) << "the first Down lights the second entry";
    Type(app, kDown);
    EXPECT_EQ(manager->GetKeyFocus(), entry("freeplay"));
    Type(app, {SDL_SCANCODE_UP, SDLK_UP, "Up"});
    Type(app, {SDL_SCANCODE_UP, SDLK_UP, "Up"});
    EXPECT_EQ(manager->GetKeyFocus(), entry("campaign")) << "Up goes back to the first";
    Park(app);
    Type(app, kEscape);
    CSw3Notice& notice = CSw3Notice::Instance();
    ASSERT_TRUE(Shown(&notice));
    ASSERT_EQ(notice.GetTextId(), "ID_REALLY_QUIT");
    ASSERT_TRUE(Click(app, entry("freeplay"))) << "Free play, beside the question";
    EXPECT_FALSE(CSw3SelectGameVersionMenu::Instance().IsAttached()) << "the click reached the menu behind";
    EXPECT_TRUE(Shown(&notice));
    Park(app);
    Type(app, kEscape);
    EXPECT_FALSE(Shown(&notice));
    EXPECT_FALSE(notice.WasConfirmed()) << "Escape answers No";
    EXPECT_TRUE(menu->IsAttached());
    EXPECT_TRUE(app.RunFrame()) << "the program goes on";
    app.DeInit();
}

} // namespace
