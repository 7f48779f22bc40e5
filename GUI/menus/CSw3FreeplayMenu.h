#pragma once
// The screens on which the player sets up a free game: the standard menu with its four
// towns, and the 2013 and 2014 menus with one town each. The mode (challenge or open end)
// and the lessons are toggles kept in persistent switches; the parts slide in when the
// menu opens, and a chosen action waits until they have slid out again. A menu ends by
// starting a game, by opening the best results of its town or by going back to the
// choice of edition.

#include "GUI/Sw3Dialog.h"
#include "re_dodeziz/string.h"

#include <functional>
#include <string>

class BLVariable;
class UIDualButton;
class UIGeneralButton;
class UIStaticText;

class CSw3FreeplayMenu : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Freeplay/freeplaymenu.xml";
    // Modes handed to the start.
    enum { kNeverEnding = 0, kChallenge = 1 };
    static constexpr int kMaps = 4;

    // What the menu asks of the game; the default starts through the running game.
    struct Neighbours {
        // False when the map could not be loaded.
        std::function<bool(int mode, const std::u16string& mapFile)> showLoadingScreen;
        // Whether our media hold the map file (by default "mod:Maps/<file>" exists); unset
        // takes every map as there.
        std::function<bool(const std::u16string& mapFile)> mapExists;
    };
    static Neighbours& GetNeighbours();
    static Neighbours DefaultNeighbours();

    // The one object of the program.
    static CSw3FreeplayMenu& Instance();
    // The menu of the edition that is on: 2014, else 2013, else the standard one. Its
    // lessons choice is the one a started free game reads.
    static CSw3FreeplayMenu& ForActiveEdition();

    CSw3FreeplayMenu();
    ~CSw3FreeplayMenu() override;
    const char* GetClassName() const override { return "CSw3FreeplayMenu"; }

    // Builds from the layout; false (menu not attached) when it cannot be loaded or lacks
    // one of the parts the menu works with.
    bool Create() override;
    void Update() override;
    // Closing: the parts forgotten, the content destroyed, the backdrop given back.
    void Clear() override;
    bool OnEvent(UIEvent* event) override;
    // Escape: as Back, unless both left panels are still moving.
    virtual void OnBack();

    // Lessons on; never in a multiplayer game.
    bool IsTrainingOn() const;
    // Closes the main menu and this one, then starts the town of that index; an index the
    // menu does not know changes nothing.
    void StartChallenge(int index);
    void StartNeverEnding(int index);

    void Reset();
    void SlideIn(bool force);
    void SlideOut();
    bool IsSliding() const;
    // Standard menu: the town at position 0-3.
    void SelectMap(int position);
    void ToggleMode();
    void ToggleTraining();

    bool IsChallenge() const { return mChallenge != 0; }
    bool IsTrainingOff() const { return mTrainingOff != 0; }
    UIGeneralButton* GetSelectedMap() const { return mSelectedMap; }
    UIGeneralButton* GetPendingAction() const { return mPendingAction; }
    bool IsPending() const { return mPending; }
    bool ShowsSelectedLook(int position) const {
        return position >= 0 && position < kMaps && mSelectedLook[position];
    }
    BLVariable& GetTrainingVariable() const { return *mEdition.training; }
    // The file of a map index (1 to 5 in the standard menu, 1 in the others), null for
    // one this menu does not know.
    const char16_t* MapFileOf(int index) const;
    // Whether the menu offers the town of a map index: it knows it and its map file is
    // there. A town not offered cannot be chosen or started.
    bool IsMapOffered(int index) const;

protected:
    // What tells the three menus apart.
    struct Edition {
        const char16_t* layout;
        // The one town of the 2013 and 2014 menus; null for the standard menu's four.
        const char16_t* mapFile;
        int highscoreIndex; // of that one town
        BLVariable* training;
        int escapePlace;
    };
    explicit CSw3FreeplayMenu(const Edition& edition);

private:
    struct Pair {
        const char* first;
        const char* second;
        UIGeneralButton* a = nullptr;
        UIGeneralButton* b = nullptr;
    };
    enum { kCancel, kOk, kHighscore, kPairs };

    bool HasMaps() const { return mEdition.mapFile == nullptr; }
    int MapPositionOf(const UIElement* element) const;
    int PairOf(const UIElement* element) const;
    void Choose(UIGeneralButton* action);
    void Start(int mode, int index);
    void RunPendingAction();
    void ShowModeText();
    void ShowTrainingText();
    void ReadFlags();

    Edition mEdition;
    Pair mPairs[kPairs];
    UIGeneralButton* mMapButtons[kMaps] = {};
    UIGeneralButton* mMapThumbs[kMaps] = {};
    UIGeneralButton* mToggleLeft = nullptr;
    UIGeneralButton* mToggleRight = nullptr;
    UIStaticText* mModeText = nullptr;
    UIGeneralButton* mTrainingLeft = nullptr;
    UIGeneralButton* mTrainingRight = nullptr;
    UIStaticText* mTrainingText = nullptr;
    int mChallenge = 0;
    int mTrainingOff = 1;
    UIGeneralButton* mPendingAction = nullptr;
    UIGeneralButton* mSelectedMap = nullptr;
    bool mSelectionChanged = false;
    bool mPending = false;
    UIElement* mTopLeft = nullptr;
    UIElement* mDownLeft = nullptr;
    UIElement* mRight = nullptr;
    float mLeftRestingX = 0.0f, mRightRestingX = 0.0f;
    float mButtonWidth = 0.0f, mMenuWidth = 0.0f;
    bool mSelectedLook[kMaps] = {};
    bool mBackdropHeld = false;
};

// Free play in the 2013 town.
class CSw3FreeplayMenu2013 : public CSw3FreeplayMenu {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Freeplay/freeplaymenu2013.xml";
    static CSw3FreeplayMenu2013& Instance();
    CSw3FreeplayMenu2013();
    const char* GetClassName() const override { return "CSw3FreeplayMenu2013"; }
};

// Free play in the 2014 town.
class CSw3FreeplayMenu2014 : public CSw3FreeplayMenu {
public:
    static constexpr const char16_t* kLayout = u"base:gui/MainMenu/Freeplay/freeplaymenu2014.xml";
    static CSw3FreeplayMenu2014& Instance();
    CSw3FreeplayMenu2014();
    const char* GetClassName() const override { return "CSw3FreeplayMenu2014"; }
};
