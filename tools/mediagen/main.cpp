// The media generator: makes the program's own default media below one folder, under the
// names the program reads them by.
//
//   q4_mediagen <media folder> <committed media> <generator sources> <font folder>
//       Writes everything into "<media folder>.tmp" and only then puts it in place of
//       the media folder, so that a stopped run never leaves a half-written folder.
//   q4_mediagen --missing-texts <string table source> <source folder>...
//       Lists the text ids the code and the layouts (".xml") below the folders spell that
//       the string table source lacks.
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"
#include "tools/mediagen/ach189.h"
#include "tools/mediagen/campaign.h"
#include "tools/mediagen/commandicons.h"
#include "tools/mediagen/ed213r.h"
#include "tools/mediagen/ed221.h"
#include "tools/mediagen/ed222.h"
#include "tools/mediagen/ed226.h"
#include "tools/mediagen/extra_d01.h"
#include "tools/mediagen/extra_d02.h"
#include "tools/mediagen/extra_d03.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/fe179.h"
#include "tools/mediagen/fe180.h"
#include "tools/mediagen/fe181.h"
#include "tools/mediagen/fe182.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/freeplayparams.h"
#include "tools/mediagen/fx178.h"
#include "tools/mediagen/gui186.h"
#include "tools/mediagen/jumppad170.h"
#include "tools/mediagen/k191.h"
#include "tools/mediagen/layouts.h"
#include "tools/mediagen/lettering.h"
#include "tools/mediagen/m170.h"
#include "tools/mediagen/m192.h"
#include "tools/mediagen/m193.h"
#include "tools/mediagen/m194.h"
#include "tools/mediagen/m195.h"
#include "tools/mediagen/m196.h"
#include "tools/mediagen/m197a.h"
#include "tools/mediagen/m197b.h"
#include "tools/mediagen/m198.h"
#include "tools/mediagen/m199.h"
#include "tools/mediagen/m200.h"
#include "tools/mediagen/m201.h"
#include "tools/mediagen/missionmodels234.h"
#include "tools/mediagen/music.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/pack2013_01.h"
#include "tools/mediagen/pack2013_02.h"
#include "tools/mediagen/pack2013_03.h"
#include "tools/mediagen/pack2013_04.h"
#include "tools/mediagen/pack2014_01.h"
#include "tools/mediagen/pack2014_02.h"
#include "tools/mediagen/pack2014_03.h"
#include "tools/mediagen/pack2014_04.h"
#include "tools/mediagen/pers167.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/px183.h"
#include "tools/mediagen/sb188.h"
#include "tools/mediagen/smallpieces.h"
#include "tools/mediagen/sources.h"
#include "tools/mediagen/town.h"
#include "tools/mediagen/tut187.h"
#include "tools/mediagen/voices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace mediagen;

// Lowers letter case one byte at a time, so two spellings of a name get one key in CheckNames:
// "Maps/2012_M12.q4m" and "maps/2012_m12.q4m" both become "maps/2012_m12.q4m". The string comes in
// by value, so the caller keeps its own spelling for messages.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(c)); });
    return s;
}

// Expects at least four arguments, which main checks before it calls: argv[2] is the string table
// and everything from argv[3] on is a folder to search. Missing ids don't make the run fail; it
// returns 0 however many it lists, and 1 when the table can't be read or parsed.
int MissingTexts(int argc, char** argv) {
    std::string table, error;
    std::vector<TextEntry> texts;
    // ReadFile isn't given the error string, so an error still empty after this test means the
    // table could not be read, and the message below is built from the path instead.
    if (!ReadFile(argv[2], table) || !ParseTexts(argv[2], table, texts, error)) {
        std::fprintf(stderr, "q4_mediagen: %s\n",
                     error.empty() ? (std::string(argv[2]) + ": cannot read").c_str() : error.c_str());
        return 1;
    }
    std::vector<std::string> known, folders;
    for (const TextEntry& t : texts) known.push_back(t.id);
    for (int i = 3; i < argc; ++i) folders.push_back(argv[i]);
    // The map holds each missing id once with one file that goes with it, and being a std::map it
    // lists the ids in sorted order.
    const std::map<std::string, std::string> missing = MissingTextIds(known, folders);
    for (const auto& [id, file] : missing) std::printf("%s\t%s\n", id.c_str(), file.c_str());
    // The total goes to stderr while the list goes to stdout, so the list can be piped or saved
    // without it.
    std::fprintf(stderr, "%zu text ids the code and the layouts use are not in %s\n", missing.size(),
                 argv[2]);
    return 0;
}

// Runs the writers in order of dependency and stops at the first one that returns false; main then
// prints out.Error() and drops the half-made folder. The parameter "sources" is the folder of
// committed media to copy, while "generatorSources" holds the tables, strings and layouts. When
// adding a step, place it after everything whose files it refers to.
bool Generate(MediaOut& out, const std::string& sources, const std::string& generatorSources,
              const std::string& fonts) {
    // The committed tables first, every one checked before any is made: a malformed line
    // stops the run before the long work.
    const fs::path src(generatorSources);
    std::vector<std::string> planned;
    // Read once here during the checks and kept until the models are made far below, where both
    // WritePersonAnimations and WriteObjects need it.
    std::vector<PersonAnimation> animations;
    // The || chain ends at the first table with a fault, so a run reports one bad table at a time.
    // The tables checked here are passed again to their writers later, without the check argument.
    if (!WriteImages(out, (src / "images.tsv").string(), TablePass::Check) ||
        !WriteFonts(out, (src / "fonts.tsv").string(), fonts, TablePass::Check) ||
        !WriteSounds(out, (src / "sounds.tsv").string(), TablePass::Check) ||
        !PlannedNames(out, (src / "music.tsv").string(), (src / "films.tsv").string(), planned) ||
        !ReadPersonAnimations(out, (src / "animations.tsv").string(), animations) ||
        !WriteCampaign(out, (src / "campaign.tsv").string(), true))
        return false;
    // The first PlannedNames call served as a check of the music and film tables; the names are
    // gathered afresh for the layouts below.
    planned.clear();
    if (!WriteTexts(out, (src / "strings" / "en.tsv").string()) ||
        !WriteCursors(out, (src / "cursors.tsv").string()) ||
        !WriteImages(out, (src / "images.tsv").string()) ||
        !WriteFonts(out, (src / "fonts.tsv").string(), fonts) ||
        !WriteSounds(out, (src / "sounds.tsv").string()))
        return false;
    // The layouts may name what the tables make and the texts of the string table.
    LayoutNames names;
    // This error string is shared by the parse of the English table, the parse of the German one
    // and the stock media step further down.
    std::string table, error;
    std::vector<TextEntry> texts;
    if (!ReadFile((src / "strings" / "en.tsv").string(), table) ||
        !ParseTexts((src / "strings" / "en.tsv").string(), table, texts, error))
        return false;
    // The German words of the spoken lines, checked against the English table at once.
    std::string germanTable;
    // Kept apart from the English entries because WriteVoices takes both lists.
    std::vector<TextEntry> german;
    const std::string germanFile = (src / "strings" / "de_voices.tsv").string();
    if (!ReadFile(germanFile, germanTable) || !ParseTexts(germanFile, germanTable, german, error)) {
        out.SetError(error.empty() ? "cannot read " + germanFile : error);
        return false;
    }
    // The check answers with the text of a fault, and an empty answer means the two tables agree.
    if (const std::string fault = CheckGermanVoiceLines(texts, german); !fault.empty()) {
        out.SetError(fault);
        return false;
    }
    for (const TextEntry& t : texts) names.AddText(t.id);
    const std::vector<std::string> commands = GameCommandNames();
    // At this point out.Names() covers what has been written so far. Voices, music, films and the
    // towns' pictures are made after the layouts, so the next lines add their names in advance. A
    // new file that a layout refers to but that is written further down needs its name added here
    // too.
    for (const std::string& name : out.Names()) names.AddFile(name);
    for (const std::string& name : VoiceNames(texts, commands)) names.AddFile(name);
    if (!PlannedNames(out, (src / "music.tsv").string(), (src / "films.tsv").string(), planned)) return false;
    for (const std::string& name : planned) names.AddFile(name);
    for (const std::string& name : TownLoadingPictures()) names.AddFile(name);
    for (const std::string& name : TownMenuPictureNames()) names.AddFile(name);
    // The layouts before the long work of voices, music and films, so that a fault shows at once.
    if (!WriteLayouts(out, (src / "gui").string(), names)) return false;
    {
        const auto started = std::chrono::steady_clock::now();
        // Gets the same texts and commands that VoiceNames was given above, so the names promised
        // to the layouts and the files made come from the same input.
        if (!WriteVoices(out, texts, german, commands)) return false;
        std::printf("q4_mediagen: voices in %.1f s\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    // The two long steps say how long they took, so that a slow build shows where.
    for (auto [what, write] : {std::pair{"music", &WriteMusic}, std::pair{"films", &WriteFilms}}) {
        const auto started = std::chrono::steady_clock::now();
        // The label doubles as the table's file name: "music" gives "music.tsv" and "films" gives
        // "films.tsv". Both writers must keep the same signature, since the list in the loop head
        // needs one pair type.
        if (!write(out, (src / (std::string(what) + ".tsv")).string())) return false;
        std::printf("q4_mediagen: %s in %.1f s\n", what,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    if (!CopySourceMedia(out, sources)) return false;
    // This writer gets just the folder's path and not the MediaOut, so its files have to be
    // recorded separately in the loop that follows.
    if (!VisStockMedia::WriteAll(out.Root(), &error)) {
        out.SetError(error);
        return false;
    }
    // Recording puts the engine's files among out.Names(), where CheckNames compares them with the
    // rest and the final count includes them. A further file from the stock writer would need its
    // name in this list.
    for (const char* name : {VisStockMedia::kBoxModel, VisStockMedia::kEmptyModel, VisStockMedia::kDoorModel,
                             VisStockMedia::kFigureModel, VisStockMedia::kBoxTexture})
        if (!out.Record(name)) return false;
    // The persons' animation set takes the place of the engine's small one.
    const auto started = std::chrono::steady_clock::now();
    if (!WritePersonAnimations(out, animations) || !WritePersonPhysics(out) || !WriteObjects(out, animations))
        return false;
    std::printf("q4_mediagen: models, prototypes and units in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // The campaign table was checked at the start of the run; here, without the last argument, it
    // is written.
    if (!commandicons::WriteAll(out, BuiltInCommandNames()) || !WritePrototypes(out) || !WriteEffects(out) ||
        !WriteFireEffects(out) || !WriteWeather(out) || !WriteFreeplayParameters(out) ||
        !WriteCampaign(out, (src / "campaign.tsv").string()))
        return false;
    if (!WriteIncidentPlacePrototypes(out) || !WriteGroundMarkMedia(out)) return false;
    if (!WriteDisasterPrototypes(out)) return false;
    if (!WriteThreatPrototypes(out)) return false;
    if (!WriteSeasonalPrototypes(out)) return false;
    if (!WriteDeliveryVanPrototype(out)) return false;
    if (!WriteStormIncidentPrototypes(out)) return false;
    if (!WriteEndScreenSounds(out)) return false;
    if (!WriteTransaid(out)) return false;
    if (!WriteSunkenCarMedia(out) || !WriteOpenHouseMedia(out)) return false;
    if (!WriteJumppadMedia(out)) return false;
    if (!WriteMissionModels234(out)) return false;
    if (!WriteLettering(out)) return false;
    if (!WriteSmallPieces(out)) return false;
    if (!WriteEditorBrushesAndDecals(out)) return false;
    if (!WriteEditorOverviewPicture(out)) return false;
    if (!WriteCurveViewPicture(out)) return false;
    // The towns last: they place the prototypes written above.
    const auto townStarted = std::chrono::steady_clock::now();
    // The town comes before the missions because their maps build on it: the twelfth mission's
    // manifest, for instance, takes "mod:Maps/2012_fp1.eft" as its floor.
    if (!WriteTown(out)) return false;
    if (!WriteTutorial(out)) return false;
    if (!WriteMission01(out)) return false;
    // The houses under "Prototypes/Houses/Mission02" and "Prototypes/OpenHouses/Mission02" are
    // placed again by the twelfth mission, so this step has to stay ahead of that one.
    if (!WriteMission02(out)) return false;
    // The fourth mission's before the third's: the third's map places its dog handler,
    // his dog and the dog handlers' vehicle.
    if (!WriteMission04(out)) return false;
    if (!WriteMission03(out)) return false;
    if (!WriteStretcherCarryingMedia(out)) return false;
    if (!WriteEditorDefaultMap(out)) return false;
    if (!WriteMission05(out)) return false;
    if (!WriteMission06(out)) return false;
    if (!WriteMission07(out)) return false;
    if (!WriteMission08(out)) return false;
    if (!WriteMission09(out)) return false;
    if (!WriteMission11(out)) return false;
    // The manifest places "m02house_floor.q4p" and "sharpshooter_m04.q4p" among others, which ties
    // this call to a place after both WriteMission02 and WriteMission04.
    if (!WriteMission12(out)) return false;
    if (!WriteMission10(out)) return false;
    if (!WritePack2013Mission01(out)) return false;
    if (!WriteMission2013_02(out)) return false;
    if (!WritePack2013Mission03(out)) return false;
    if (!WriteMission2013_04(out)) return false;
    if (!WriteSandbox(out)) return false;
    if (!WriteMissionD01(out)) return false;
    if (!WriteMissionD02(out)) return false;
    if (!WriteMissionD03(out)) return false;
    if (!WriteMission2014_01(out)) return false;
    if (!WriteMission2014_04(out)) return false;
    if (!WriteMission2014_03(out)) return false;
    if (!WriteMission2014_02(out)) return false;
    std::printf("q4_mediagen: the towns, their floors and pictures in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - townStarted).count());
    return true;
}

// Two families writing one name (letter case ignored, as the program looks names up)
// would leave only the last one.
bool CheckNames(MediaOut& out) {
    // Maps the lowered name to the spelling first met, so that the error can show both spellings
    // as they were written.
    std::map<std::string, std::string> seen;
    for (const std::string& name : out.Names()) {
        // emplace leaves an existing entry alone, so on a clash it->second is still the earlier
        // spelling and name is the later one.
        auto [it, added] = seen.emplace(Lower(name), name);
        if (!added) {
            out.SetError("two files named " + name + " and " + it->second);
            return false;
        }
    }
    return true;
}

} // namespace

// Returns 0 on success, 1 when a step fails and 2 for wrong arguments. All output is built in a
// sibling folder and swapped in at the end, so a failure while generating leaves the existing
// media folder as it was.
int main(int argc, char** argv) {
    // Has to be tested before the count of arguments below: "--missing-texts" with a table and two
    // folders also makes argc 5 and would otherwise be taken for a generating run.
    if (argc >= 4 && std::string(argv[1]) == "--missing-texts") return MissingTexts(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s <media folder> <committed media> <generator sources> <font folder>\n"
                     "       %s --missing-texts <string table source> <source folder>...\n",
                     argv[0], argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path target = fs::absolute(argv[1]);
    // With "media" given in /build these are /build/media.tmp and /build/media.old. Lying beside
    // the target, they can be swapped by renaming instead of copying.
    const fs::path temp = target.string() + ".tmp", old = target.string() + ".old";
    std::error_code ec;
    // A run that was killed may have left this folder behind, and its stale files would otherwise
    // end up in the new media.
    fs::remove_all(temp, ec);
    fs::create_directories(temp, ec);
    if (ec) {
        std::fprintf(stderr, "q4_mediagen: cannot make %s\n", temp.c_str());
        return 1;
    }
    // The program's own writers reach the folder through its devices.
    const BLWString root((temp.string() + "/").c_str());
    // Both device names lead to the temporary folder, so they must be set before Generate starts.
    BLFileSystem::AddDevice(u"base", root);
    BLFileSystem::AddDevice(u"mod", root);

    MediaOut out(temp.string());
    // The names are compared after everything is written but before the swap, so a clash also
    // stops the run with the old media still in place. Both functions leave their message in out.
    if (!Generate(out, argv[2], argv[3], argv[4]) || !CheckNames(out)) {
        std::fprintf(stderr, "q4_mediagen: %s\n", out.Error().c_str());
        fs::remove_all(temp, ec);
        return 1;
    }
    // The devices point into the temporary folder, which is about to be renamed away.
    BLFileSystem::RemoveAllDevices();
    // A folder left from an earlier run would stand in the way of the rename below, as a directory
    // can't be renamed onto one that has contents.
    fs::remove_all(old, ec);
    // On a first run there is no target yet, and nothing needs to be moved aside.
    if (fs::exists(target)) fs::rename(target, old, ec);
    // Skipped when the step before failed, which also keeps that first error in ec for the
    // message.
    if (!ec) fs::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "q4_mediagen: cannot put %s in place: %s\n", target.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The previous media go last, once the new folder is in place. The result isn't looked at: a
    // leftover doesn't fail the run, and the next one tries again to remove it.
    fs::remove_all(old, ec);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("q4_mediagen: %zu files in %.1f s\n", out.Names().size(), seconds);
    return 0;
}
