#pragma once
// Music and films of our own, made in code: the menu theme (additive synthesis over a
// loop of chords) and the short films the program plays at start and behind its menus.

#include "tools/mediagen/oggwriters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

class MediaOut;

// The menu theme: a slow loop of four chords (soft pad, bell arpeggio, bass, and a
// melody on the second pass), stereo at the rate; it loops without a seam (the tails of
// the last notes ring into the start). About the given length, rounded to whole bars;
// the seed sets the key and the arpeggio's turn.
std::vector<int16_t> MenuTheme(int sampleRate, double seconds, unsigned seed);

// Music: file<TAB>kind<TAB>seconds<TAB>seed. Kinds: theme. Ogg Vorbis, stereo 44.1 kHz.
bool WriteMusic(MediaOut& out, const std::string& tableFile);

// Films: file<TAB>kind<TAB>width<TAB>height<TAB>seconds<TAB>seed. Kinds: logo (our badge
// grows out of the dark), title (the program's name comes up over the town), backdrop (the
// evening town with drifting light, made to loop). Theora 25 frames a second with a
// stereo Vorbis track. "{a,b}" in a name stands for each alternative (the same film).
bool WriteFilms(MediaOut& out, const std::string& tableFile);

// The names the two tables will make, without making them (so that layouts can be
// checked first); false with the output's error set on a malformed line.
bool PlannedNames(MediaOut& out, const std::string& musicTable, const std::string& filmTable,
                  std::vector<std::string>& names);

} // namespace mediagen
