// Reading the freeplay's parameter files at the set-up of a game: the main file with a
// section for each of the 90 events, every Score key, the score, cleanup, zone, climate
// and rating sections, then a map and a mode overlay, from a generated "mod:" folder.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/world/weatherstatemachine.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Generates XML parameter files in a temporary folder, mounts that folder as the "mod" device and
// times three LoadParameters calls that read them in turn. The helpers return fragments of text,
// which the benchmark joins into whole files. A first EFreeplay only supplies the event class
// names for that text; a second one, created after the device is mounted, does the loading. The
// path cache is dropped after the device is set up and again once the folder is gone.
void ParametersBenchWrite(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Makes one self-closing element named after the key, with the value as its attribute. The text
// goes in unescaped, so neither part may hold quotes, ampersands or angle brackets.
std::string ParametersBenchValue(const std::string& key, const std::string& value) {
    return "<" + key + " value=\"" + value + "\"/>";
}

// Names each section after the event's own class name, so RegisterEvents has to run on the
// freeplay first. The count is an upper limit: a shorter event list simply gives fewer sections.
std::string ParametersBenchEvents(const EFreeplay& freeplay, int count) {
    std::string text = "<events>";
    for (int i = 0; i < count && i < freeplay.GetEventCount(); ++i) {
        const std::string name = freeplay.GetEvent(i)->GetClassName().ToNarrow().GetText();
        text += "<" + name + ">" + ParametersBenchValue("Enabled", "1") +
                ParametersBenchValue("AverageFrequency", "2.5") + ParametersBenchValue("Worth", "10") +
                ParametersBenchValue("ResolveValue", "5000") +
                ParametersBenchValue("MayAppearAsFirstEvent", "1") +
                ParametersBenchValue("SupervisorStart", "SUP_S") +
                ParametersBenchValue("SupervisorFinish", "SUP_F") +
                ParametersBenchValue("MinDurationBetweenEventsOffset", "30") +
                ParametersBenchValue("Extra1", "1") + ParametersBenchValue("Extra2", "2") + "</" + name + ">";
    }
    return text + "</events>";
}

std::string ParametersBenchZones() {
    std::string text = "<timezones>";
    // Steps of four hours give the starts 0, 4, 8, 12, 16 and 20, which are the six zones the
    // check after the loop counts.
    for (int h = 0; h < 24; h += 4) {
        text += "<timezone starttime=\"" + std::to_string(h) + ":00\">";
        for (int f = 0; f < EFreeplayTimeZone::kFactorCount; ++f)
            text.append("<").append(EFreeplayTimeZone::GetFactorName(f)).append(" factor=\"1.5\"/>");
        text += "</timezone>";
    }
    return text + "</timezones>";
}

void BM_LoadFreeplayParameters(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    // Exists before the loading because the main file has a climate section; the Destroy at the
    // end pairs with it.
    EWeatherStateMachine::Create();
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("q4bench_fpparams_" + std::to_string(::getpid()));
    {
        EFreeplay freeplay;
        freeplay.RegisterEvents();
        std::string main = "<freeplay>" + ParametersBenchEvents(freeplay, 90);
        // The shared value 3 also sets up the overlays: StartBudget becomes 9 in the map's file
        // and Earnings 4 in the mode's file, so an overlay's effect can be told from the main
        // file's.
        for (const char* key :
             {"Seed", "BuyFactor", "SellFactor", "GlobalEventFrequencyFactor", "StartBudget", "MaxBudget",
              "Earnings", "TrainCycle", "MinEventRepeatDistance"})
            main += ParametersBenchValue(key, "3");
        main += ParametersBenchValue("StartTime", "7:30");
        // Keys and count come from the game's own tables, so the generated file follows when a
        // score is added there.
        for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i)
            main += ParametersBenchValue(EFreeplay::GetScoreKey(i), "5");
        main += "<IndividualScore>";
        // Both ends are included, giving 21 scores and 21 stars. The star thresholds rise by 900:
        // star 3 has 2700 points, star 20 has 18000.
        for (int i = 0; i <= 20; ++i)
            main += "<score id=\"" + std::to_string(i) + "\" points=\"2\"/><star id=\"" + std::to_string(i) +
                    "\" points=\"" + std::to_string(i * 900) + "\"/>";
        main += "</IndividualScore><cleanup><wait min=\"200\" max=\"400\"/><killedperson "
                "safetyradius=\"12\"/></cleanup>";
        main += ParametersBenchZones();
        main += "<climate initial=\"fair\">";
        const char* states[] = {"fair", "light rain", "heavy rain", "storm", "thunderstorm"};
        for (const char* s : states) {
            main += "<weather name=\"" + std::string(s) +
                    "\" minduration=\"60\" maxduration=\"120\" changeduration=\"10\"><fog intensity=\"0.2\" "
                    "color=\"c0c0c0\"/><rain intensity=\"0.5\"/>";
            // The inner loop includes the state itself, so the five states have five equally
            // weighted transitions each, 25 in all.
            for (const char* t : states)
                main += "<transition state=\"" + std::string(t) + "\" weight=\"1\"/>";
            main += "</weather>";
        }
        main +=
            "</climate><Rating>" + ParametersBenchValue("UpperLimitMedium", "250") +
            "<Factor name=\"injured\" value=\"2\"/><Factor name=\"dead\" value=\"5\"/></Rating></freeplay>";
        ParametersBenchWrite(root / "Specs/freeplayparameters.xml", main);
        ParametersBenchWrite(root / "Specs/fp_params_map1.xml", "<p>" + ParametersBenchEvents(freeplay, 20) +
                                                                    ParametersBenchValue("StartBudget", "9") +
                                                                    ParametersBenchZones() + "</p>");
        ParametersBenchWrite(root / "Specs/fp_params_map1_endless.xml",
                             "<p>" + ParametersBenchValue("Earnings", "4") +
                                 ParametersBenchEvents(freeplay, 5) + "</p>");
    }
    // Any earlier "mod" device is taken out before the generated folder goes in under that name.
    // The cache is dropped before the first read, so that lookups remembered from the earlier
    // device are not used.
    BLFileSystem::RemoveDevice(u"mod");
    BLFileSystem::AddDevice(u"mod", BLWString((root.string() + "/").c_str()));
    os::InvalidatePathCache();
    {
        EFreeplay freeplay;
        freeplay.RegisterEvents();
        for (auto _ : state) {
            // The order matters: main file, map, then mode. Earnings is 3 after the first, is not
            // mentioned in the second and becomes 4 in the third.
            freeplay.LoadParameters(true, nullptr);
            freeplay.LoadParameters(false, u"mod:Specs/fp_params_map1.xml");
            freeplay.LoadParameters(false, u"mod:Specs/fp_params_map1_endless.xml");
            benchmark::DoNotOptimize(freeplay.mParameters.mEarnings);
        }
        // Guards against timing loads that read nothing. Earnings of 4 proves that the last
        // overlay was applied. The main file and the map overlay both hold six zones, so a size of
        // 6 also shows that neither the overlay nor repeated rounds add theirs to the existing
        // ones.
        if (freeplay.mParameters.mEarnings != 4 || freeplay.mTimeZones.size() != 6)
            state.SkipWithError("not read");
    }
    BLFileSystem::RemoveDevice(u"mod");
    std::error_code ec;
    // The overload with an error code reports a failure instead of throwing, so the clean-up below
    // still runs if the folder cannot be removed.
    std::filesystem::remove_all(root, ec);
    os::InvalidatePathCache();
    EWeatherStateMachine::Destroy();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_LoadFreeplayParameters)->Unit(benchmark::kMillisecond);

} // namespace
