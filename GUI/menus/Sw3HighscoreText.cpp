/*
 * Turns highscore and result values into display text and writes them into the text elements of a
 * table row. SetHighscoreRow builds on the formatters and on SetRowText, while the other functions
 * stand alone and keep no state between calls. Missing elements are skipped, so a layout may leave
 * some out.
 */
#include "GUI/menus/Sw3HighscoreText.h"

#include "Game/mission/EHighscoreTable.h"
#include "Game/state/Game.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/color.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIElement.h"
#include "ui/elements/UIStaticText.h"

#include <cstdio>
#include <string>

namespace sw3 {

// Each colour is overwritten only if the dialog defines it with a textcolor value, so the caller
// should set defaults beforehand.
void ReadHighscoreColours(UIElement& dialog, UIColor& highlight, UIColor& normal) {
    for (auto [name, colour] : {std::pair{"defHLColor", &highlight}, std::pair{"defNormalColor", &normal}}) {
        UIDefine* define = dialog.FindDefine(name, false);
        const char16_t* value = define ? define->FindValue(u"textcolor") : nullptr;
        if (!value) continue;
        BLColor parsed;
        parsed.FromString(value);
        colour->Set(parsed.r, parsed.g, parsed.b, parsed.a);
    }
}

// Map numbers start at 1: map 4 reads kTitles[3], the Gildra title.
const char16_t* FreeplayMapTitleId(int mapIndex) {
    static const char16_t* const kTitles[6] = {u"ID_FP_TITLE_MAP1",     u"ID_FP_TITLE_MAP2",
                                               u"ID_FP_TITLE_MAP3",     u"ID_FP_TITLE_MAP_GILDRA_1",
                                               u"ID_FP_TITLE_MAP_2013", u"ID_FP_TITLE_MAP_2014"};
    return mapIndex >= 1 && mapIndex <= 6 ? kTitles[mapIndex - 1] : u"";
}

// The multiplayer ids carry the player count, with 2 as the least: mode 3 with one player looks up
// ID_MULTIPLAYER_RANKING_FREEPLAY_2. Modes without a case give an empty text.
BLWString FreeplayModeText(int mode, int players) {
    char id[64];
    switch (mode) {
        case 0: std::snprintf(id, sizeof id, "ID_SINGLEPLAYER_RANKING_FREEPLAY"); break;
        case 1: std::snprintf(id, sizeof id, "ID_SINGLEPLAYER_RANKING_CHALLENGE"); break;
        case 3:
        case 4:
            std::snprintf(id, sizeof id,
                          mode == 3 ? "ID_MULTIPLAYER_RANKING_FREEPLAY_%d"
                                    : "ID_MULTIPLAYER_RANKING_CHALLENGE_%d",
                          players < 2 ? 2 : players);
            break;
        default: return BLWString();
    }
    return GetStringTable()->Lookup(id);
}

// Decimals are cut off, not rounded: 99.999 becomes 99.99%, 12.5 becomes 12.50%, and from 100 up
// no decimals remain.
BLWString FormatEfficiency(float percent) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", double(percent));
    std::string text = buffer;
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        if (percent >= 100.0f)
            text.resize(point);
        else if (text.size() > point + 3)
            text.resize(point + 3);
    }
    // Whole values lose their zeros, so 50.00 is shown as 50%.
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, ".00") == 0) text.resize(text.size() - 3);
    text += "%";
    return BLString(text.c_str()).ToWide();
}

BLWString FormatGroupedScore(int32_t score) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%d", score);
    return GroupDigits(BLString(buffer).ToWide());
}

// 3725 seconds give 01:02:05 and negative times give 00:00:00. Hours are not wrapped at a day and
// may take more than two digits.
BLWString FormatResultTime(int32_t seconds) {
    const int32_t t = seconds < 0 ? 0 : seconds;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
    return BLString(buffer).ToWide();
}

void SetElementShown(UIElement* element, bool shown) {
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

// Shows the element as well, because the row may have been hidden earlier for want of an entry.
void SetRowText(UIStaticText* text, const BLWString& value, const UIColor& colour) {
    if (!text) return;
    text->SetText(value);
    text->SetColor(colour);
    text->Show();
}

// The array must hold five pointers in the order rank, name, score, play time and date; single
// ones may be null. Without an entry the whole row is hidden, so no text of an earlier table stays
// visible.
void SetHighscoreRow(UIStaticText* const* texts, const EHighscoreEntry* entry, const UIColor& colour) {
    if (!entry) {
        for (int t = 0; t < 5; ++t) SetElementShown(texts[t], false);
        return;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", entry->mRank);
    BLWString time, date;
    entry->FormatPlayTime(time);
    entry->FormatDate(date);
    SetRowText(texts[0], BLString(number).ToWide(), colour);
    SetRowText(texts[1], entry->mName, colour);
    SetRowText(texts[2], FormatGroupedScore(entry->mScore), colour);
    SetRowText(texts[3], time, colour);
    SetRowText(texts[4], date, colour);
}

// Gives at least 1: without a game, outside multiplayer sessions, and also when no player slot is
// in use.
int HighscorePlayerCount() {
    const Game* game = Game::Current();
    if (!game || !IsMultiplayerType(game->GetSessionType())) return 1;
    int count = 0;
    for (int i = 0; i < Player::kPlayerCount; ++i)
        if (game->GetPlayer(i).IsInUse()) ++count;
    return count < 1 ? 1 : count;
}

} // namespace sw3
