#pragma once
// The spoken hints, tutorial lessons and supervisor messages: every text of the string
// table that the game plays as a voice is spoken by a speech synthesiser into the voice
// file the game names for it, so a new hint gets its voice without a table row.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

class MediaOut;
struct TextEntry;

// Who speaks a text: the dispatcher reads hints and lessons, the supervisor his messages.
enum class Speaker { None, Dispatcher, Supervisor };

// The speaker of a text id, None for a text that is only shown.
Speaker VoiceSpeaker(const std::string& textId);

// The voice files of a text id below the media folder (the language folders' copies and,
// for the hints the actions name below the modification, that one too); empty for None.
std::vector<std::string> VoiceFileNames(const std::string& textId);

// The words spoken (UTF-8) as mono 16-bit samples at kVoiceRate, in German words'
// sounds when asked; empty when the synthesiser is missing or fails. The synthesiser's
// data are searched where the system keeps them.
constexpr int kVoiceRate = 11025;
std::vector<int16_t> SpeakText(const std::string& utf8, Speaker speaker, bool german = false);

// Speaks every text of the table that has a speaker into its voice files (the German
// folders' copies in the German words of that line where `german` has them, else in the
// English ones), and the units'
// answers to orders and the persons' cries: the command table
// "Specs/audiocommands.xml" (every command of the game, and "select", "spawn", "spawnBase",
// "VehicleArrived"), the scream table "Specs/audioscreams.xml" (every reason the game
// cries out for), and their samples in the voice folders "Audio/FX/voices/<gender>/<n>/"
// of every gender and voice number the units have, each voice a speaker of its own; and
// the historic fire squad's four answers. False with the output's error set when the
// synthesiser cannot start, a file cannot be written or a German line is no spoken line
// of the table.
bool WriteVoices(MediaOut& out, const std::vector<TextEntry>& texts, const std::vector<TextEntry>& german,
                 const std::vector<std::string>& commandNames);

// The German words' table's faults against the English table: each German line must be a
// spoken line of it, given once, and every spoken line must have its German words (the
// German folders speak German throughout). Empty when there is none.
std::string CheckGermanVoiceLines(const std::vector<TextEntry>& texts, const std::vector<TextEntry>& german);

// Every file WriteVoices makes from the same texts and commands, without speaking a word:
// what the layouts may name is known before the long work.
std::vector<std::string> VoiceNames(const std::vector<TextEntry>& texts,
                                    const std::vector<std::string>& commandNames);

// The dispatcher's answers to spoken commands, one sample a file below the media folder:
// "Audio/FX/voices/Speech/speechNN.wav" (the vehicle kinds, crew kinds, grid letters and
// rows, locations, camera slots and bases, and the short acknowledgements) and the calls of
// a sent vehicle in the folders of the vehicles' genders, "Audio/FX/voices/Speech/<gender>/
// callNN.wav". Several files may carry the same words (a location and a grid row both say
// their number): each distinct phrase is spoken once.
struct SpokenAnswer {
    std::string file, words;
};
std::vector<SpokenAnswer> DispatcherAnswers();

// The phrases a command is answered with (sample files below a voice folder), for the
// table and its tests.
std::vector<std::string> CommandAnswerFiles(const std::string& command);

} // namespace mediagen
