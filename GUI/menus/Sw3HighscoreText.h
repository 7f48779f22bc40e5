#pragma once
// What the highscore views and the result screens share: the row colours of a layout's
// defines, the texts of a town and a mode, the efficiency and score texts, and the small
// element steps (show or hide, set a text and its colour).

#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"

#include <cstdint>

class UIElement;
class UIStaticText;
struct EHighscoreEntry;

namespace sw3 {

// "defHLColor" and "defNormalColor" ("textcolor", "%x:%x") of the dialog; each stays as it
// was (opaque white before any layout) when its define or value is missing.
void ReadHighscoreColours(UIElement& dialog, UIColor& highlight, UIColor& normal);

// A town's title text id by its map index (1-6); empty for any other index.
const char16_t* FreeplayMapTitleId(int mapIndex);
// The looked-up text of a free-play mode: 0 and 1 their single-player ids, 3 and 4 the
// match ids formatted with the player count (at least 2) first; empty for any other.
BLWString FreeplayModeText(int mode, int players);

// "%f" cut to two decimals (below 100) or to the whole number (100 and above), a ".00"
// end cut at the point, then "%".
BLWString FormatEfficiency(float percent);
// "%d" with its digits grouped.
BLWString FormatGroupedScore(int32_t score);
// "%02d:%02d:%02d" of whole seconds (negative counts as 0; the hours are not wrapped).
BLWString FormatResultTime(int32_t seconds);

void SetElementShown(UIElement* element, bool shown);
// Text, colour and shown; nothing for a missing element.
void SetRowText(UIStaticText* text, const BLWString& value, const UIColor& colour);

// A table row of five texts (rank, name, points, play time, date) from the entry, in the
// colour; a null entry hides the row.
void SetHighscoreRow(UIStaticText* const* texts, const EHighscoreEntry* entry, const UIColor& colour);

// The players counted for the match's highscore files: the players in use, at least 1.
int HighscorePlayerCount();

} // namespace sw3
