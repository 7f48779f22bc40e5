// The media the build makes: every name the program needs to start is there, every file
// reads through the program's own reader, and the generator stops cleanly on bad sources.
#include "GUI/menus/CSw3FreeplayMenu.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/world/terrain.h"
#include "Game/world/userdeftextures.h"
#include "audio/decoder.h"
#include "audio/musicplayer.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"

#include "tests/support/consolemark.h"
#include "tests/support/filebytes.h"
#include "tests/tools/mediadevices.h"
#include "tools/filmreader.h"
#include "tools/mediagen/persons.h"
#include "ui/TextManager.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kMedia = Q4_BUILD_MEDIA;

std::vector<uint8_t> Bytes(const fs::path& file) {
    return ReadFileBytes(file);
}

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// "base:" and "mod:" on the built media, as a program without a modification has them.
class BuiltMedia : public ::testing::Test {
protected:
    BuiltMedia() { MountMediaDevices(kMedia); }
    ~BuiltMedia() override {
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mod");
    }
};

// The names the program asks for on its way to the main menu that the generator makes, as
// the program spells them (letter case and slashes as the program's lookups allow).
const char* const kStartUpNames[] = {
    "mod:Specs/metastrings.xml",
    "mod:Specs/protoprecache.xml",
    "mod:/Specs/materials.xml",
    "mod:/Specs/animationinfo.xml",
    "mod:Specs/terrain.xml",
    "mod:Models/Objects/Misc/empty.MODEL",
    "mod:Prototypes/Objects/Dummy/missing.q4p",
    "mod:Prototypes/Persons/Dummy/missing.q4p",
    "mod:Prototypes/Houses/Dummy/missing.q4p",
    "mod:Prototypes/Vehicles/Dummy/missing.q4p",
    "mod:Prototypes/OpenHouses/Dummy/missing_floor.q4p",
    "mod:Prototypes/Objects/Misc/empty.q4p",
    "base:Emitters/missing.xml",
    "base:/textures/particles/default.dds",
    "base:atten\\smooth.dds",
    "base:atten/quad.dds",
    "base:fire_light_flicker00.dds",
    "base:fire_light_pulse00.dds",
    "base:defaultSpotlight.dds",
    "base:fadeOutCircle.dds",
    "base:Fonts/default.fnt",
    "base:Fonts/default.dds",
    "base:/Fonts/arial_10.fnt",
    "base:/Fonts/arial_10.dds",
    "base:Fonts/arial_12_bold.fnt",
    "base:Fonts/arial_12_bold.dds",
    "base:gui/Icons/cursor/cursor_default01.dds",
    "base:gui/Icons/cursor/cursor_ready01.dds",
    "base:gui/Icons/cursor/missing.dds",
    "base:gui/Icons/cursor/default.dds",
    "base:gui/Icons/cursor/cur_mouse01.dds",
    "base:gui/Icons/cursor/cur_mouse02.dds",
    "base:gui/Icons/cursor/cur_mouse03.dds",
    "base:gui/Icons/cursor/cur_mouse-left.dds",
    "base:gui/Icons/cursor/cur_mouse-right.dds",
    "base:gui/Icons/cursor/cur_maus_all.dds",
    "base:gui/Icons/cursor/cur_maus_shift.dds",
    "base:gui/icons/cursor/default.cur",
    "base:gui/icons/cursor/cursor_default01.cur",
    "base:gui/icons/cursor/cursor_ready01.cur",
    "base:gui/icons/cursor/missing.cur",
    "base:/gui/Icons/Commands/missing.dds",
    "base:/gui/Icons/Cursor/missing.dds",
    "base:gui/white4x4.dds",
    "base:gui/black4x4.dds",
    "base:gui/MainMenu/mm_icon_moddefault.dds",
    "base:textures/fakeshadow.dds",
    "mod:/Audio/Ambient/fire01.wav",
    "mod:/Audio/Ambient/fire02.wav",
    "mod:/Audio/Ambient/fire03.wav",
    "base:gui/MainMenu/mainmenu.xml",
    "base:gui/MainMenu/mainmenu_video.xml",
    "base:gui/MainMenu/Notice.xml",
    "base:gui/MainMenu/bg_2012.dds",
    "base:gui/MainMenu/bg_2013.dds",
    "base:gui/MainMenu/bg_2014.dds",
    "base:gui/MainMenu/menu_backdrop.dds",
    "base:gui/MainMenu/sm_mainmenu-frame.dds",
    "base:gui/MainMenu/sm_mainmenu-frame_2013.dds",
    "base:gui/MainMenu/sm_mainmenu-frame_2014.dds",
    "base:gui/MainMenu/sm_mainmenu-frame-choice_2014.dds",
    "base:gui/MainMenu/sm_menubtn-frame01-04.dds",
    "base:gui/MainMenu/sm_menubtn-frame01-04_2013.dds",
    "base:gui/MainMenu/sm_menubtn-frame01-04_2014.dds",
    "base:gui/MainMenu/sm_textwindow.dds",
    "base:gui/MainMenu/sm_textwindow_01.dds",
    "base:gui/MainMenu/sm_textwindow_2014_m01.dds",
    "base:gui/MainMenu/btn_standard-wd-right_over.dds",
    "base:gui/MainMenu/btn_standard-wd-left_2013_down.dds",
    "base:gui/MainMenu/btn_standard-wd-center_2014_disabled.dds",
    "base:Audio/Soundtracks/01_maintheme.ogg",
    "base:video/lv_720p.ogv",
    "base:video/lv_480p.ogv",
    "base:de/video/publisher_720p.ogv",
    "base:en/video/publisher_480p.ogv",
    "base:video/intro_gildra_720p.ogg",
    "base:video/menu_backdrop.ogv",
    "mod:Audio/Soundtracks/soundtracks.xml",
    // What a free-play start asks for: the screen masks and the map's loading pictures.
    "base:PlainWhite.dds",
    "base:/Textures/black.dds",
    "base:gui/loading/bg_fp4.dds",
    "base:gui/loading/bg_fp4_01.dds",
    // The icons the game lays over persons in the town: a fleeing one, the third
    // contamination one.
    "mod:Textures/escape_person.dds",
    "mod:Textures/contam_gildra.dds",
};

// The result screen plays the supervisor's verdict as a film from the language's folder:
// each verdict by score (both of a tier's two) and each campaign mission's own is made, in
// every language.
TEST_F(BuiltMedia, EverySupervisorVerdictHasItsFilm) {
    std::set<std::string> ids;
    for (const float score : {0.95f, 0.8f, 0.6f, 0.4f, 0.1f})
        for (int i = 0; i < 2; ++i) ids.insert(GetSupervisorResultId(score).ToNarrow().GetText());
    EXPECT_EQ(ids.size(), 10u) << "two verdicts a tier";
    for (const char* own : {"SUPERV_M01_RES01",        "SUPERV_M02_RES01",        "SUPERV_M03_RES01",
                            "SUPERV_M04_RES01",        "SUPERV_M05_RES01",        "SUPERV_M07_RES01",
                            "SUPERV_M08_RES01",        "SUPERV_M09_RES01",        "SUPERV_M10_RES01",
                            "SUPERV_M011_RES01",       "SUPERV_M012_RES01",       "SUPERV_M01D_RES01",
                            "SUPERV_M02D_RES01",       "SUPERV_M03D_RES01",       "M01_sw2013_superv_end01",
                            "M02_sw2013_superv_end01", "M03_sw2013_superv_end01", "M04_sw2013_superv_end01",
                            "M01_sw2014_superv_end01", "M03_sw2014_superv_end01", "M04_sw2014_superv_end01"})
        ids.insert(own);
    for (const char* language : {"de", "en"})
        for (const std::string& id : ids)
            EXPECT_TRUE(fs::exists(kMedia / language / "Supervisor" / (id + ".ogv")))
                << language << " " << id;
}

// The failure screen plays the mission's reason as the supervisor's film, the result screen
// its verdict, the comlink a mission's messages: every such film a mission names in the
// game's code is made, in every language (a missing one leaves the screen's picture empty
// and its subtitle cut). The training's hints are voices only.
TEST_F(BuiltMedia, EverySupervisorFilmTheMissionsNameIsMade) {
    const fs::path root = fs::path(Q4_MEDIA_SOURCES).parent_path();
    const std::regex named(
        "u\"((SUPERV_M[0-9]+D?_(FAIL|RES)[0-9A-Z]*)|(M0[0-9]_sw201[0-9]_superv_[a-z0-9]+))\"");
    std::set<std::string> ids;
    for (const char* folder : {"Game/mission", "GUI/ingame"})
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
                 it != std::sregex_iterator(); ++it)
                ids.insert((*it)[1].str());
        }
    EXPECT_GT(ids.size(), 100u) << "the missions' supervisor films were not found under " << root;
    EXPECT_TRUE(ids.count("SUPERV_M01_FAIL02")) << "the first mission's failure film is not named";
    for (const char* language : {"de", "en"})
        for (const std::string& id : ids)
            EXPECT_TRUE(fs::exists(kMedia / language / "Supervisor" / (id + ".ogv")))
                << language << " " << id;
}

// The comlink plays an incident's announcement as a film from the language's folder: every
// announcement a free-play incident names in the game's code has its film, in every
// language (a missing one shows an empty comlink and a "?UIStaticVideo" line).
TEST_F(BuiltMedia, EveryAnnouncementOfTheFreePlaysIncidentsHasItsFilm) {
    const fs::path code = fs::path(Q4_MEDIA_SOURCES).parent_path() / "Game" / "freeplay";
    const std::regex named("u\"((ID_SUPERV_EVENT|FP_EVENT_START)[A-Za-z0-9_]*)\"");
    std::set<std::string> ids;
    for (const auto& entry : fs::recursive_directory_iterator(code)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator();
             ++it)
            ids.insert((*it)[1].str());
    }
    EXPECT_GT(ids.size(), 40u) << "the incidents' announcements were not found in " << code;
    for (const char* language : {"de", "en"})
        for (const std::string& id : ids)
            EXPECT_TRUE(fs::exists(kMedia / language / "Supervisor" / (id + ".ogv")))
                << language << " " << id;
}

TEST_F(BuiltMedia, EveryStartUpNameIsThere) {
    for (const char* name : kStartUpNames) EXPECT_TRUE(BLFileSystem::Exists(BLWString(name))) << name;
}

// Whatever a person holds shows its model, the old-time crew's tools and the connected
// hose too; what is put down on the ground finds its prototype and the prototype's model.
TEST_F(BuiltMedia, EveryPieceOfEquipmentHasItsModelAndWhatIsPutDownItsPrototype) {
    const std::string folder = "mod:/Models/Objects/Equipment/";
    int models = 0;
    for (int bit = 0; bit < 31; ++bit)
        for (const bool historic : {false, true})
            for (const bool connected : {false, true}) {
                const char* model = EPerson::GetEquipmentModel(int32_t(1) << bit, historic, connected);
                if (!model || !*model) continue;
                ++models;
                EXPECT_TRUE(BLFileSystem::Exists(BLWString((folder + model).c_str()))) << model;
            }
    EXPECT_GT(models, 20);
    for (int i = 0; i < equipment::KindCount(); ++i) {
        const equipment::Kind& kind = equipment::KindAt(i);
        if (*kind.model)
            EXPECT_TRUE(BLFileSystem::Exists(BLWString((folder + kind.model).c_str()))) << kind.model;
        if (!kind.prototype) continue;
        EXPECT_TRUE(BLFileSystem::Exists(BLWString(kind.prototype))) << kind.prototype;
    }
}

// The start-up reads the campaign's list from the media: the training and the missions
// whose maps the media hold (the rows of the list's source), each map there.
TEST_F(BuiltMedia, TheCampaignListReads) {
    std::vector<int32_t> indexes;
    std::ifstream rows(std::string(Q4_MEDIA_SOURCES) + "/campaign.tsv");
    for (std::string row; std::getline(rows, row);)
        if (!row.empty() && row[0] != '#') indexes.push_back(std::stoi(row.substr(row.find('\t') + 1)));
    ASSERT_GE(indexes.size(), 5u) << "the training and the first four missions at least";
    ECampaignProgress progress;
    testsupport::ConsoleMark mark;
    EXPECT_TRUE(progress.LoadCampaign());
    EXPECT_TRUE(mark.Has(("Campaign: " + std::to_string(indexes.size()) + " entries loaded").c_str()));
    EXPECT_EQ(progress.GetMissionCount(), int(indexes.size()));
    EXPECT_EQ(progress.GetTutorialMissionIndex(), 20);
    for (int32_t index : indexes) {
        const ECampaignMission* mission = progress.FindMission(index);
        ASSERT_NE(mission, nullptr) << index;
        EXPECT_TRUE(BLFileSystem::Exists(mission->map)) << index;
        // The radar shows the picture beside the map (its name with ".dds").
        std::string radar = mission->map.ToNarrow().GetText();
        radar = radar.substr(0, radar.rfind('.')) + ".dds";
        EXPECT_TRUE(BLFileSystem::Exists(BLString(radar.c_str()).ToWide())) << index << ": no " << radar;
    }
    // The menus show each row's name as a text id: every name is one of our texts, and the
    // second mission's is the one the loudspeaker van's evacuation rule asks for.
    std::set<std::string> texts;
    std::ifstream table(std::string(Q4_MEDIA_SOURCES) + "/strings/en.tsv");
    for (std::string line; std::getline(table, line);)
        if (!line.empty() && line[0] != '#') texts.insert(line.substr(0, line.find('\t')));
    for (int32_t index : indexes) {
        const ECampaignMission* mission = progress.FindMission(index);
        ASSERT_NE(mission, nullptr);
        EXPECT_TRUE(texts.count(mission->name.ToNarrow().GetText()))
            << index << ": " << mission->name.ToNarrow().GetText();
        // The running mission's tips panel shows its line by the mission's number.
        char tips[16];
        std::snprintf(tips, sizeof tips, "M%02d_TIPS", int(index));
        EXPECT_TRUE(texts.count(tips)) << tips;
    }
    ASSERT_NE(progress.FindMission(2), nullptr);
    EXPECT_EQ(std::string(progress.FindMission(2)->name.ToNarrow().GetText()), "MISSION02");
    // The campaign menu lists the main missions from order 0 to the one marked final and
    // stops at the first order without a row: that run is unbroken, or the menu shows
    // missions missing (or none). Each pack's menu lists its rows by order from its
    // smallest; a pack's group is counted by index from its first order, so its missions'
    // orders are their indexes.
    EXPECT_EQ(progress.GetMainMissionCount(), 12) << "missions 1-12, the last marked final";
    for (int32_t order = 0; order < progress.GetMainMissionCount(); ++order) {
        const ECampaignMission* mission = progress.FindMissionByOrder(order);
        ASSERT_NE(mission, nullptr) << "no main mission at order " << order;
        EXPECT_EQ(mission->index, order + 1);
        EXPECT_FALSE(mission->specialMission || mission->specialMission2013 || mission->specialMission2014);
    }
    struct Pack {
        int32_t first, count;
        bool ECampaignMission::*flag;
        ECampaignProgress::Group group;
    };
    for (const Pack& pack :
         {Pack{progress.GetFirstSpecialMissionOrder(), progress.GetSpecialMissionCount(),
               &ECampaignMission::specialMission, ECampaignProgress::Group::kSpecial},
          Pack{progress.GetFirstSpecialMission2013Order(), progress.GetSpecialMission2013Count(),
               &ECampaignMission::specialMission2013, ECampaignProgress::Group::k2013},
          Pack{progress.GetFirstSpecialMission2014Order(), progress.GetSpecialMission2014Count(),
               &ECampaignMission::specialMission2014, ECampaignProgress::Group::k2014}}) {
        // Each pack's rows by order, from its first: each at its own index (the test ground
        // aside). A pack may leave a gap where one of its missions is not shipped yet; its
        // menu lists the rows after it.
        const bool in2013 = pack.flag == &ECampaignMission::specialMission2013;
        const bool in2014 = pack.flag == &ECampaignMission::specialMission2014;
        const std::vector<const ECampaignMission*> rows = progress.GetSpecialMissionsInOrder(in2013, in2014);
        ASSERT_EQ(int32_t(rows.size()), pack.count);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front()->order, pack.first);
        for (size_t k = 0; k < rows.size(); ++k) {
            const ECampaignMission* mission = rows[k];
            EXPECT_TRUE(mission->*pack.flag) << mission->index;
            // The groups count their orders apart: the test ground follows the extra missions
            // at the order the 2013 pack's first mission has too.
            EXPECT_EQ(progress.FindMissionByOrder(mission->order, pack.group), mission) << "one row an order";
            if (mission->index != 0) EXPECT_EQ(mission->index, mission->order) << "the test ground aside";
            if (k > 0) EXPECT_GT(mission->order, rows[k - 1]->order);
        }
    }
}

// The transevac missions the campaign marks (the snowed-in village, the test ground) have
// their budgets, and the transaid file gives each its list: every unit it names is one the
// media's catalogue has, so that the menu pre-selects or bars it.
TEST_F(BuiltMedia, EveryTransevacMissionHasItsBudgetAndItsTransaidList) {
    ECampaignProgress progress;
    ASSERT_TRUE(progress.LoadCampaign());
    std::map<int32_t, int32_t> budgets;
    for (int32_t i = 0; i < 1000; ++i)
        if (const ECampaignMission* m = progress.FindMission(i); m && m->transEvac)
            budgets[i] = m->transEvacBudget;
    EXPECT_EQ(budgets, (std::map<int32_t, int32_t>{{0, 5000}, {4, 6000}}));
    ASSERT_NE(progress.FindMission(0), nullptr);
    EXPECT_TRUE(progress.FindMission(0)->specialMission) << "the test ground runs its menu inside";

    BLXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(BLWString(u"mod:Specs/transaid.xml")));
    ASSERT_NE(doc.RootElement(), nullptr);
    std::set<int32_t> listed;
    for (const BLXmlElement* m = doc.RootElement()->FirstChildElement("mission"); m;
         m = m->NextSiblingElement("mission")) {
        int index = -1;
        ASSERT_TRUE(m->QueryIntAttribute("id", &index));
        EXPECT_TRUE(listed.insert(index).second) << "mission " << index << " listed twice";
        EXPECT_TRUE(budgets.count(index)) << "mission " << index << " is no transevac mission";
        for (const char* kind : {"vehicle", "person"})
            for (const BLXmlElement* u = m->FirstChildElement(kind); u; u = u->NextSiblingElement(kind)) {
                const char16_t* id = u->Attribute("id");
                ASSERT_NE(id, nullptr);
                const std::string name = BLWString(id).ToNarrow().GetText();
                bool found = false;
                for (const auto& e : std::filesystem::recursive_directory_iterator(
                         kMedia / "Units" / (kind[0] == 'v' ? "Vehicles" : "Personnel")))
                    if (e.path().filename() == "unit.xml") {
                        BLXmlDocument unit;
                        const std::string file =
                            "mod:" + std::filesystem::relative(e.path(), kMedia).string();
                        const BLXmlElement* root =
                            unit.LoadFile(BLString(file.c_str()).ToWide()) ? unit.RootElement() : nullptr;
                        const char16_t* unitId = root ? root->Attribute("id") : nullptr;
                        found = found || (unitId && BLWString(unitId).Compare(id) == 0);
                    }
                EXPECT_TRUE(found) << kind << " " << name << " of mission " << index;
            }
    }
    EXPECT_EQ(listed, (std::set<int32_t>{0, 4}));
}

// The towns the free-play menus offer are those whose maps the media hold, each with what
// the start reads for the town's map number: the unit pool (single and shared game), the
// parameters' overlays and the loading page's first picture. All six maps are there.
TEST_F(BuiltMedia, EveryFreeplayMenusTownIsThere) {
    int offered = 0;
    for (const CSw3FreeplayMenu* menu :
         {static_cast<const CSw3FreeplayMenu*>(&CSw3FreeplayMenu::Instance()),
          static_cast<const CSw3FreeplayMenu*>(&CSw3FreeplayMenu2013::Instance()),
          static_cast<const CSw3FreeplayMenu*>(&CSw3FreeplayMenu2014::Instance())}) {
        for (int index = 1; index <= 5; ++index) {
            const char16_t* file = menu->MapFileOf(index);
            if (!file) continue;
            const BLWString map(file);
            SCOPED_TRACE(map.ToNarrow().GetText());
            const bool there = BLFileSystem::Exists(BLWString((u"mod:Maps/" + std::u16string(file)).c_str()));
            EXPECT_EQ(menu->IsMapOffered(index), there);
            if (!there) continue;
            ++offered;
            const int number = EFreeplay::GetMapNumber(map);
            ASSERT_GE(number, 1);
            BLWString loading;
            loading.Format(u"base:gui/loading/bg_fp%d.dds", number);
            for (const BLWString& name :
                 {EFreeplay::GetBaseFileName(number, 0), EFreeplay::GetBaseFileName(number, 3),
                  EFreeplay::GetMapOverlayName(number), EFreeplay::GetModeOverlayName(number, 0),
                  EFreeplay::GetModeOverlayName(number, 1), loading})
                EXPECT_TRUE(BLFileSystem::Exists(name)) << name.ToNarrow().GetText();
        }
    }
    for (int index = 1; index <= 5; ++index)
        EXPECT_TRUE(CSw3FreeplayMenu::Instance().IsMapOffered(index)) << index;
    EXPECT_TRUE(CSw3FreeplayMenu2013::Instance().IsMapOffered(1));
    EXPECT_TRUE(CSw3FreeplayMenu2014::Instance().IsMapOffered(1));
    EXPECT_EQ(offered, 7) << "the five towns of the standard menu and each later edition's own";
}

// Every campaign mission's loading page finds its five pictures (the first, then the four
// it flips through), mission 21 its own look, and every honour its tooltip text.
TEST_F(BuiltMedia, CampaignLoadingPicturesAndHonourTooltips) {
    std::vector<std::string> bases;
    for (int m = 1; m <= 19; ++m) bases.push_back((m < 10 ? "m0" : "m") + std::to_string(m));
    bases.push_back("tutorial");
    for (int m = 21; m <= 24; ++m) bases.push_back("m" + std::to_string(m) + "_2014");
    for (const std::string& base : bases)
        for (const char* ending : {"", "_01", "_02", "_03", "_04"}) {
            const std::string name = "base:gui/Loading/bg_" + base + ending + ".dds";
            EXPECT_TRUE(BLFileSystem::Exists(BLWString(name.c_str()))) << name;
        }
    for (const char* name :
         {"base:gui/MainMenu/sm_mainmenu-frame_2014_M01.dds", "base:gui/Loading/sm_loading-bar_2014_m01.dds",
          "base:gui/Loading/sm_loadinginfo_2014_m01.dds", "base:gui/Loading/sm_loadingscreen_2014_m01.dds",
          "base:gui/Loading/sm_loading-barframe_2014_m01.dds",
          "base:gui/MainMenu/sm_menubtn-frame01-loading_2014_m01.dds",
          "base:gui/MainMenu/btn_mainmenu_2014_m01_over.dds",
          "base:gui/MainMenu/Campaign/btn_mainmenu-back_2014_m01_disabled.dds"})
        EXPECT_TRUE(BLFileSystem::Exists(BLWString(name))) << name;
    BLStringTable table;
    ASSERT_TRUE(table.Load(u"mod:Specs/metastrings.xml"));
    for (int n = 1; n <= 46; ++n) {
        const std::string id = std::string("tooltip_achievement_") + (n < 10 ? "0" : "") + std::to_string(n);
        EXPECT_NE(table.Find(BLWString(id.c_str()).GetText()), nullptr) << id;
        // The honours screen's tooltip names the honour the pop-up announced.
        const std::string title = ("Title_" + std::to_string(n));
        ASSERT_NE(table.Find(BLWString(title.c_str()).GetText()), nullptr) << title;
        const std::u16string tooltip(table.Lookup(BLWString(id.c_str())).View());
        const std::u16string named(table.Lookup(BLWString(title.c_str())).View());
        EXPECT_EQ(tooltip.rfind(named, 0), 0u) << id;
    }
}

// The program finds names without regard to letter case: a folder or file in two
// spellings ("Textures" and "textures") would hide one of them.
// Every bitmap font of the interface names the scalable font it was made from, which lies
// beside it: on a window that shows the interface scaled the program makes the glyphs again
// from it at the size they are shown.
TEST_F(BuiltMedia, EveryInterfaceFontNamesTheScalableFontBesideIt) {
    for (const char16_t* name :
         {u"base:Fonts/default", u"base:Fonts/arial_10", u"base:Fonts/small_13", u"base:Fonts/arial_12_bold",
          u"base:Fonts/menu_18", u"base:Fonts/title_30"}) {
        const Font font{BLWString(name)};
        ASSERT_GT(font.GetGlyphCount(), 90) << BLWString(name).ToNarrow().GetText();
        EXPECT_GT(font.GetScalableSize(), 0) << BLWString(name).ToNarrow().GetText();
        EXPECT_TRUE(!font.GetScalableFace().IsEmpty() && BLFileSystem::Exists(font.GetScalableFace()))
            << BLWString(name).ToNarrow().GetText();
    }
}

// The stock list letters the services' vehicles: a build with the player's texts opens the
// list's font, reads every listed picture and writes its lettered twin where a modification's
// textures go (without a modification, the media folder), each different from the stock
// picture the models show; every picture is on a vehicle model; removing takes them away.
TEST_F(BuiltMedia, TheLetteringListLettersEveryServicesVehicles) {
    const fs::path mod = fs::temp_directory_path() / ("q4lettering_" + std::to_string(::getpid()));
    fs::remove_all(mod);
    fs::create_directories(mod / "Specs");
    fs::copy_file(kMedia / "Specs" / "userdeftextures.xml", mod / "Specs" / "userdeftextures.xml");
    BLFileSystem::AddDevice(u"mod", BLWString((mod.string() + "/").c_str()));
    os::InvalidatePathCache();
    EUserDefTextures lettering;
    EXPECT_TRUE(lettering.LoadFont(u"base:Fonts/lettering.ttf"));
    GetConsole()->Clear();
    EXPECT_TRUE(lettering.Build(u"Old town", u"Old town", u"Old town", u"Old town"));
    for (int i = 0; i < BLConsole::kLines; ++i) {
        const BLString* line = GetConsole()->GetLines()[i];
        EXPECT_TRUE(!line || line->IsEmpty()) << line->GetText();
    }
    const struct {
        const char* service;
        const char* model;
    } kLettered[] = {
        {"firedept", "Fire Department/firetruck"},
        {"firedept", "Fire Department/dlk"},
        {"police", "Police/patrolcar"},
        {"ambulance", "Ambulance/rtw"},
        {"ambulance", "Ambulance/itw"},
        {"tec", "TEC/bkf"},
    };
    for (const auto& [service, model] : kLettered) {
        const std::string texture = std::string("Textures/Lettering/") + service + ".dds";
        const std::vector<uint8_t> lettered = Bytes(mod / texture);
        ASSERT_EQ(lettered.size(), 128u + 512u / 4 * 64 / 4 * 8) << texture << " was not built";
        EXPECT_EQ(std::memcmp(lettered.data() + 84, "DXT1", 4), 0);
        const std::vector<uint8_t> stock =
            Bytes(kMedia / "textures" / "Lettering" / (std::string(service) + ".dds"));
        ASSERT_EQ(stock.size(), lettered.size()) << texture << ": the stock picture";
        EXPECT_NE(stock, lettered) << texture << ": the player's text is not on it";
        const std::vector<uint8_t> file =
            Bytes(kMedia / "Models" / "Vehicles" / (std::string(model) + ".MODEL"));
        const std::string bytes(file.begin(), file.end());
        EXPECT_NE(bytes.find(texture), std::string::npos) << model << " does not show " << texture;
    }
    EXPECT_TRUE(lettering.RemoveAll());
    for (const char* service : {"firedept", "police", "ambulance", "tec"})
        EXPECT_FALSE(fs::exists(mod / "Textures" / "Lettering" / (std::string(service) + ".dds"))) << service;
    BLFileSystem::AddDevice(u"mod", BLWString((kMedia.string() + "/").c_str()));
    os::InvalidatePathCache();
    fs::remove_all(mod);
}

// The install markers are drawn blended: the picture keeps its cover, clear at the corners
// and nearly solid in the middle.
TEST_F(BuiltMedia, TheBridgeMarkerPictureKeepsItsOpacity) {
    const std::vector<uint8_t> tga = Bytes(kMedia / "textures" / "bridgeinstall.tga");
    ASSERT_EQ(tga.size(), 18u + 64u * 64u * 4u);
    EXPECT_EQ(tga[16], 32);
    auto alpha = [&](int x, int y) { return tga[18 + size_t(y * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(63, 63), 0);
    EXPECT_GT(alpha(32, 32), 200);
    // Pictures without an opacity stay at 24 bits.
    EXPECT_EQ(Bytes(kMedia / "textures" / "default_terrain.tga")[16], 24);
}

// The weather layers' pictures, the water's, the splashes and the weather sounds, as the
// program spells them; the splashes are one short burst per layer, and the rain streak
// keeps its opacity, bright along the middle of its first dash and clear at its sides.
TEST_F(BuiltMedia, TheWeatherHasItsPicturesSplashesAndSounds) {
    for (const char* name :
         {"base:textures/weather/rainmap.tga", "base:textures/hailmap.tga",
          "base:textures/weather/meteor.tga", "base:textures/weather/snowmap.dds",
          "base:textures/weather/dustmap_layer0.tga", "base:textures/weather/dustmap_layer1.tga",
          "base:textures/water/base/liquid6.dds", "base:textures/water/normal/water_normal1.dds",
          "base:textures/skyboxes/___japan_sky.dds", "mod:Audio/Ambient/Rain01.wav",
          "mod:Audio/Ambient/Rain02.wav", "mod:Audio/Ambient/Rain03.wav", "mod:Audio/Ambient/Storm01.wav",
          "mod:Audio/Ambient/Storm02.wav", "mod:Audio/Ambient/snowstorm.wav",
          "mod:Audio/Ambient/Thunder01.wav", "mod:Audio/Ambient/Thunder02.wav"})
        EXPECT_TRUE(BLFileSystem::Exists(BLWString(name))) << name;
    for (const char* splash : {"rainslpash_2emit", "hailsplash_2emit"}) {
        SCOPED_TRACE(splash);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString((std::string("base:Emitters/") + splash + ".xml").c_str())));
        ASSERT_EQ(effect.GetLayerCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const ParticleLayerSettings& layer = *effect.GetLayerSettings(i);
            EXPECT_EQ(layer.mEmissionType, 0) << "one batch, so that the splash finishes";
            EXPECT_EQ(layer.mRestart, 0);
            EXPECT_LE(layer.mLifetime + layer.mLifetimeVariation, 1.0f);
            EXPECT_EQ(layer.mEndColor[3], 0) << "fades out";
        }
    }
    const std::vector<uint8_t> rain = Bytes(kMedia / "textures" / "weather" / "rainmap.tga");
    ASSERT_EQ(rain.size(), 18u + 16u * 128u * 4u);
    EXPECT_EQ(rain[16], 32);
    auto alpha = [&](int x, int y) { return rain[18 + size_t(y * 16 + x) * 4 + 3]; };
    EXPECT_GT(alpha(8, 16), 180);
    EXPECT_LT(alpha(0, 16), 60);
}

// The water's sky is read along world directions, z up, with each face's texels where the
// cube's addressing puts them: on every face the texel that looks highest is bluer than the
// one that looks lowest, overhead bluer than below.
TEST_F(BuiltMedia, TheSkyCubeIsBlueOverheadOnEveryFace) {
    const std::vector<uint8_t> cube = Bytes(kMedia / "textures" / "skyboxes" / "___japan_sky.dds");
    const int size = 32;
    ASSERT_EQ(cube.size(), 128u + 6u * size * size * 4u);
    // The direction of texel (x, y) of face f, by the cube's face addressing.
    auto up = [&](int f, int x, int y) {
        const float a = (x + 0.5f) / size * 2 - 1, b = (y + 0.5f) / size * 2 - 1;
        const float dirs[6][3] = {{1, -b, -a}, {-1, -b, a}, {a, 1, b}, {a, -1, -b}, {a, -b, 1}, {-a, -b, -1}};
        const float* d = dirs[f];
        return d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    // Blue minus red of a texel (BGRA): larger the higher the sky.
    auto blueness = [&](int f, int x, int y) {
        const size_t at = 128 + (size_t(f) * size * size + size_t(y) * size + size_t(x)) * 4;
        return int(cube[at]) - int(cube[at + 2]);
    };
    const char* names[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};
    for (int f = 0; f < 4; ++f) {
        int hx = 0, hy = 0, lx = 0, ly = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (up(f, x, y) > up(f, hx, hy)) hx = x, hy = y;
                if (up(f, x, y) < up(f, lx, ly)) lx = x, ly = y;
            }
        EXPECT_GT(blueness(f, hx, hy), blueness(f, lx, ly) + 60) << names[f] << " face";
    }
    EXPECT_GT(blueness(4, 16, 16), blueness(5, 16, 16) + 60) << "overhead against below";
}

// The particles of the incidents' effects and of the fireworks fly at the speeds their layers
// name (a curve left at its default moved every one at 100 units a second: the fireworks'
// stars fell at the foot of their battery), and the fireworks' salvo ends so that the
// event can light it again.
TEST_F(BuiltMedia, TheEffectsParticlesFlyAtTheirLayersSpeeds) {
    for (const char* name :
         {"fireworks01", "hydrantfountain01", "contamcloud01", "meteorsmoke01", "avalanchedust01"}) {
        SCOPED_TRACE(name);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString((std::string("base:Emitters/") + name + ".xml").c_str())));
        ASSERT_GT(effect.GetLayerCount(), 0);
        for (int i = 0; i < effect.GetLayerCount(); ++i) {
            const ParticleLayerSettings& layer = *effect.GetLayerSettings(i);
            EXPECT_NEAR(layer.mSpeed.GetValue(0.0f), layer.mSpeedStart, 1.0f) << "layer " << i;
            EXPECT_NEAR(layer.mSpeed.GetValue(1.0f), layer.mSpeedEnd, 1.0f) << "layer " << i;
        }
    }
    ParticleEffectTemplate fireworks;
    ASSERT_TRUE(fireworks.Load(BLString("base:Emitters/fireworks01.xml")));
    for (int i = 0; i < fireworks.GetLayerCount(); ++i) {
        const ParticleLayerSettings& layer = *fireworks.GetLayerSettings(i);
        EXPECT_EQ(layer.mEmissionType, 0) << "one salvo";
        EXPECT_EQ(layer.mRestart, 0);
        EXPECT_GE(layer.mSpeed.GetValue(0.0f), 800.0f) << "shot high above the roofs";
    }
}

// Every effect we make draws its particles at the sizes, speeds and opacities its layers
// name: the layer reads its curves, and a curve left at its default gave each particle of
// the rain's splashes a size of 100 (two metres: white lamps all over a wet street).
TEST_F(BuiltMedia, EveryEffectsCurvesRunFromItsLayersStartToItsEnd) {
    int effects = 0;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(kMedia / "Emitters")) {
        if (file.path().extension() != ".xml") continue;
        const std::string name = fs::relative(file.path(), kMedia).generic_string();
        // The new layer's defaults, as they are.
        if (name == "Emitters/default.xml") continue;
        SCOPED_TRACE(name);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString(("base:" + name).c_str())));
        ++effects;
        for (int i = 0; i < effect.GetLayerCount(); ++i) {
            const ParticleLayerSettings& l = *effect.GetLayerSettings(i);
            const auto near = [](float curve, float value) {
                return std::fabs(curve - value) <= std::max(1.0f, std::fabs(value) * 0.02f);
            };
            EXPECT_TRUE(near(l.mSize.GetValue(0.0f), l.mSizeStart) &&
                        near(l.mSize.GetValue(1.0f), l.mSizeEnd))
                << "layer " << i << " size " << l.mSize.GetValue(0.0f) << " to " << l.mSize.GetValue(1.0f)
                << ", named " << l.mSizeStart << " to " << l.mSizeEnd;
            EXPECT_TRUE(near(l.mSpeed.GetValue(0.0f), l.mSpeedStart) &&
                        near(l.mSpeed.GetValue(1.0f), l.mSpeedEnd))
                << "layer " << i << " speed " << l.mSpeed.GetValue(0.0f) << " to " << l.mSpeed.GetValue(1.0f)
                << ", named " << l.mSpeedStart << " to " << l.mSpeedEnd;
            EXPECT_TRUE(near(l.mAlpha.GetValue(0.0f), l.mStartColor[3]) &&
                        near(l.mAlpha.GetValue(1.0f), l.mEndColor[3]))
                << "layer " << i << " opacity " << l.mAlpha.GetValue(0.0f) << " to "
                << l.mAlpha.GetValue(1.0f) << ", named " << int(l.mStartColor[3]) << " to "
                << int(l.mEndColor[3]);
        }
    }
    EXPECT_GT(effects, 20);
}

// The fires bend the picture over their flames (one haze layer with its own picture) and
// their smoke takes the scene's lights; the lit layers' stand-in normal map faces the
// viewer flat.
TEST_F(BuiltMedia, FiresCarryAHeatHazeAndLitSmoke) {
    for (const char* name : {"fire_small01", "fire_large01", "carburns01", "carburns01b", "smoke01"}) {
        SCOPED_TRACE(name);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString((std::string("base:Emitters/") + name + ".xml").c_str())));
        int haze = 0, lit = 0;
        for (int i = 0; i < effect.GetLayerCount(); ++i) {
            const ParticleLayerSettings& layer = *effect.GetLayerSettings(i);
            if (layer.mHaze) {
                ++haze;
                EXPECT_TRUE(BLFileSystem::Exists(BLWString(layer.mTexture.GetText())));
                EXPECT_NE(layer.mTexture.Find("heat"), -1) << "not a flame's or a puff's picture";
            }
            lit += layer.mLightingType == 2 && !layer.mHaze;
        }
        EXPECT_EQ(haze, std::string(name) == "smoke01" ? 0 : 1);
        EXPECT_EQ(lit, 1) << "the smoke";
    }
    const std::vector<uint8_t> normal = Bytes(kMedia / "_testnormal.tga");
    ASSERT_GE(normal.size(), 18u + 4u);
    EXPECT_EQ(normal[16], 32);
    for (size_t at = 18; at + 4 <= normal.size(); at += 4) {
        EXPECT_EQ(normal[at], 255) << "blue: facing the viewer";
        EXPECT_EQ(normal[at + 1], 128);
        EXPECT_EQ(normal[at + 2], 128);
    }
}

TEST_F(BuiltMedia, NoNameInTwoSpellings) {
    std::map<std::string, std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(kMedia)) {
        const std::string relative = fs::relative(entry.path(), kMedia).generic_string();
        std::string lower = relative;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return char(std::tolower(c)); });
        auto [it, added] = seen.emplace(lower, relative);
        EXPECT_TRUE(added) << relative << " and " << it->second;
    }
}

// The hardware cursor loads the ".cur" twin of every cursor image the commands set.
TEST_F(BuiltMedia, EveryCommandCursorHasItsWindowsTwin) {
    int commands = 0;
    for (const auto& entry : fs::directory_iterator(kMedia / "gui/Icons/Cursor")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("cur_", 0) != 0 || entry.path().extension() != ".dds" ||
            name.find("mouse") != std::string::npos || name.find("maus") != std::string::npos)
            continue;
        ++commands;
        EXPECT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".cur"))) << name;
    }
    EXPECT_GT(commands, 100);
}

// Checks one file with the reader the program uses for its kind; false with a reason.
bool ReadsBack(const fs::path& file, const std::string& relative, std::string& why) {
    const std::vector<uint8_t> bytes = Bytes(file);
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return char(std::tolower(c)); });
    const std::string top = relative.substr(0, relative.find('/'));
    if (ext == ".dds" || ext == ".tga") {
        VisImage_t image;
        return ext == ".dds" ? VisDecodeDDS(bytes.data(), bytes.size(), image, why)
                             : VisDecodeTGA(bytes.data(), bytes.size(), image, why);
    }
    // The lettering's pictures are read by the lettering itself.
    if (ext == ".bmp") {
        EUserDefTextures lettering;
        if (lettering.LoadBmpBytes(bytes.data(), bytes.size())) return true;
        why = "not a picture the lettering reads";
        return false;
    }
    // Below Models/ everything is a model, whatever its name ends in: a demonstration's
    // leader holds up the model the crowd asks for as "equipment/demosign02.q4p".
    if (ext == ".model" || top == "Models") {
        VisModel_cl model(nullptr);
        return VisGLTFLoader_cl::ParseModel(bytes.data(), bytes.size(), model, why);
    }
    if (ext == ".anim") {
        VisAnimSequenceSet_cl set(nullptr);
        if (!VisGLTFLoader_cl::ParseSequenceSet(bytes.data(), bytes.size(), set, why)) return false;
        why = "no sequences";
        return set.GetSequenceCount() > 0;
    }
    if (relative == mediagen::kPersonPhysicsFile || relative == mediagen::kPersonChildPhysicsFile) {
        // The ragdoll templates: a physics description alone, no prototype.
        BLBinXmlDocument doc;
        why = "not a binary document";
        if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement()) return false;
        EPhysicsObjectDesc desc;
        desc.ReadBinary(doc.RootElement());
        why = "the physics reader found fewer than two bodies";
        return desc.GetBodyCount() >= 2 && desc.GetGeomCount() == desc.GetBodyCount();
    }
    if (ext == ".q4p") {
        static const std::pair<const char*, int> categories[] = {{"Objects", EPrototype::kObject},
                                                                 {"Persons", EPrototype::kPerson},
                                                                 {"Houses", EPrototype::kHouse},
                                                                 {"Vehicles", EPrototype::kVehicle},
                                                                 {"OpenHouses", EPrototype::kOpenHouse}};
        const std::string category = relative.substr(11, relative.find('/', 11) - 11);
        for (const auto& [name, code] : categories)
            if (category == name) {
                // Vehicle parts live in the vehicles' tree under names the registry knows.
                const bool part =
                    code == EPrototype::kVehicle && (relative.find("_wheel") != std::string::npos ||
                                                     relative.find("_door") != std::string::npos);
                const int as = part ? int(EPrototype::kVehiclePart) : code;
                std::unique_ptr<EPrototype> p(
                    LoadPrototypeObject(as, u"Dummy", BLWString(("mod:" + relative).c_str())));
                why = "the prototype reader refused it";
                if (!p || p->GetClassCode() != as) return false;
                // A particle prototype's model is the name of an effect the media hold.
                if (p->mIsParticle) {
                    why = "it plays an effect the media lack";
                    return !p->mModelName.IsEmpty() &&
                           BLFileSystem::Exists(BLWString(u"base:Emitters/") + p->mModelName +
                                                BLWString(u".xml"));
                }
                // Every model it names is in the media.
                why = "it names a model the media lack";
                for (const BLWString* model :
                     {&p->mModelName, &p->mHalfBurnedModelName, &p->mFullBurnedModelName})
                    if (!model->IsEmpty() && !BLFileSystem::Exists(*model)) return false;
                why = "it names no model";
                return !p->mModelName.IsEmpty();
            }
        why = "prototype outside the categories";
        return false;
    }
    if (ext == ".smu") {
        // A burning prototype's soot patches beside it: the prototype reads them back.
        std::unique_ptr<EPrototype> p(LoadPrototypeObject(
            relative.find("/Houses/") != std::string::npos ? EPrototype::kHouse : EPrototype::kObject,
            u"Dummy",
            BLWString(("mod:" + fs::path(relative).replace_extension(".q4p").generic_string()).c_str())));
        why = "no prototype with fire children beside it";
        if (!p || p->mFireChildren.empty()) return false;
        testsupport::ConsoleMark mark;
        p->ReadSmutPatches();
        why = "its prototype refused it";
        for (const std::string& line : mark.Since())
            if (line.rfind("?", 0) == 0) return false;
        return true;
    }
    if (ext == ".eft") {
        // A floor file opens through the terrain's own reader with tiles of data.
        ETerrainTiles tiles{ETerrainTiles::NoThread{}};
        why = "the terrain refused the floor file";
        if (!tiles.LoadFloorFile(BLString(("mod:" + relative).c_str()))) return false;
        int rows = 0, columns = 0;
        tiles.CountCentreTiles(rows, columns);
        why = "no tile of data in the middle row and column";
        return rows > 0 && columns > 0;
    }
    if (ext == ".q4m") {
        // The map file's frame and the scene section's version; the town's own test reads
        // the whole map in a game (town_test.cpp).
        why = "not a map file of the newest version";
        return bytes.size() > 12 && U32(bytes, 4) == 259 && U32(bytes, 8) == 309;
    }
    if (ext == ".cur") {
        why = "not a one-image Windows cursor with its hotspot inside";
        return bytes.size() > 62 && U32(bytes, 0) == 0x00020000u && (U32(bytes, 4) & 0xFFFF) == 1 &&
               bytes[10] < bytes[6] && bytes[12] < bytes[7] &&
               U32(bytes, 18) + U32(bytes, 14) == bytes.size();
    }
    if (ext == ".wav") {
        // The canonical header the sound decoders read: PCM, 16-bit, one or two channels,
        // the samples filling the rest of the file.
        why = "not a 16-bit PCM sound of one or two channels";
        return bytes.size() >= 44 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
               std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) == 0 && (U32(bytes, 20) & 0xFFFF) == 1 &&
               (U32(bytes, 20) >> 16) >= 1 && (U32(bytes, 20) >> 16) <= 2 && (U32(bytes, 32) >> 16) == 16 &&
               std::memcmp(bytes.data() + 36, "data", 4) == 0 && U32(bytes, 40) == bytes.size() - 44 &&
               U32(bytes, 40) > 0;
    }
    if (ext == ".ogg" && top == "Audio") {
        // Music streams through the program's decoder: stereo, long enough to loop.
        ADecoderOGG decoder(false);
        why = "the sound decoder refused it";
        if (!decoder.StreamOpen(BLWString(("base:" + relative).c_str()))) return false;
        why = "not a stereo piece of at least 20 s at 44.1 kHz";
        const bool ok = decoder.GetFormat().channels == 2 && decoder.GetFormat().samplesPerSecond == 44100 &&
                        decoder.GetDuration() >= 20;
        decoder.StreamClose();
        return ok;
    }
    if (ext == ".ogg" || ext == ".ogv") {
        // Films: a Theora stream of whole frames at 25 a second, a sound track beside
        // all but the silent backdrop. The names of one film are links to one file: it is
        // decoded once, and the checks of its names below are made for each name.
        struct Decoded {
            bool ok = false;
            filmtest::DecodedFilm film;
            size_t frames = 0;
        };
        const auto decode = [&bytes] {
            Decoded d;
            std::vector<filmtest::FramePixel> pixels;
            d.ok = filmtest::DecodeFilm(bytes, {8, 8}, d.film, pixels);
            d.frames = pixels.size();
            return d;
        };
        static std::map<std::pair<dev_t, ino_t>, Decoded> decodedFiles;
        Decoded d;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0) {
            auto it = decodedFiles.find({st.st_dev, st.st_ino});
            if (it == decodedFiles.end())
                it = decodedFiles.emplace(std::pair{st.st_dev, st.st_ino}, decode()).first;
            d = it->second;
        } else {
            d = decode();
        }
        const filmtest::DecodedFilm& film = d.film;
        why = "not a Theora film the reference decoder reads";
        if (!d.ok || film.videoHeaders != 3) return false;
        why = "no frames, or not 25 frames a second, or narrower than its screen needs";
        // The supervisor's comlink films fill a small window; the others the screen.
        const bool comlink = relative.find("Supervisor/") != std::string::npos ||
                             relative.find("video/international_") != std::string::npos;
        if (d.frames < 25 || film.fps != 25 || film.width < (comlink ? 128 : 640)) return false;
        // The 480p variants are there for slower machines: made at the size they say.
        why = "not the size its name says (854 x 480 or 1280 x 720)";
        if (relative.find("_480p.") != std::string::npos && (film.width != 854 || film.height != 480))
            return false;
        if (relative.find("_720p.") != std::string::npos && (film.width != 1280 || film.height != 720))
            return false;
        why = "the sound track is missing";
        return film.audioHeaders == 3 || relative.find("backdrop") != std::string::npos;
    }
    if (ext == ".xml" || ext == ".fnt") {
        BLXmlDocument doc;
        why = "not readable XML";
        if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement()) return false;
        // UTF-16 with its mark, as the program writes XML, and no other encoding claimed.
        why = "not UTF-16 with a byte-order mark, or a declaration naming another encoding";
        if (bytes[0] != 0xFF || bytes[1] != 0xFE) return false;
        for (BLXmlNode* n = doc.FirstChild(); n; n = n->NextSibling())
            if (n->GetType() == BLXmlNodeType::Declaration && n->ToDeclaration()->Encoding()[0] != '\0')
                return false;
        if (relative == "Specs/metastrings.xml") {
            BLStringTable table;
            why = "the string table is empty";
            return table.Load(BLWString(("mod:" + relative).c_str())) && table.GetCount() > 0;
        }
        if (relative == "Specs/terrain.xml") {
            ETerrainTypes types;
            types.LoadFrom(u"mod:Specs/terrain.xml");
            why = "a terrain type the program names is missing";
            for (const char* name : {"Freely accessible", "Road", "TLRed", "Barricade",
                                     "Barricade No Shootblocker", "Road Block", "No helicopter landing",
                                     "Diver", "Deep Water", "Large Puddle", "Bridge Water"})
                if (!types.Find(name)) return false;
            return true;
        }
        if (top == "Emitters") {
            ParticleEffectTemplate effect;
            why = "the effect reader found no layer";
            return effect.Load(BLString(("base:" + relative).c_str())) && effect.GetLayerCount() > 0;
        }
        if (ext == ".fnt") {
            // Every glyph on its page, which lies beside the description.
            VisImage_t page;
            const std::vector<uint8_t> pageBytes = Bytes(fs::path(file).replace_extension(".dds"));
            if (!VisDecodeDDS(pageBytes.data(), pageBytes.size(), page, why)) return false;
            const BLXmlElement* chars = doc.RootElement()->FirstChildElement("chars");
            why = "a glyph outside its page";
            int count = 0;
            for (const BLXmlElement* c = chars ? chars->FirstChildElement("char") : nullptr; c;
                 c = c->NextSiblingElement("char"), ++count) {
                int x = 0, y = 0, w = 0, h = 0;
                c->Attribute("x", &x), c->Attribute("y", &y), c->Attribute("width", &w),
                    c->Attribute("height", &h);
                if (x < 0 || y < 0 || x + w > page.width || y + h > page.height) return false;
            }
            why = "no glyphs";
            return count > 100;
        }
        return true;
    }
    // Scalable fonts the program draws with itself.
    if (ext == ".ttf") {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        bool ok = FT_Init_FreeType(&library) == 0 &&
                  FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face) == 0 &&
                  face->num_glyphs > 0;
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        why = "FreeType cannot open it";
        return ok;
    }
    // Copied as they are (shader sources, notes): the same bytes as the committed file.
    if (ext == ".shaderlib" || ext == ".vert" || ext == ".frag" || ext == ".txt") {
        why = "differs from the committed file";
        return bytes == Bytes(fs::path(Q4_SOURCE_MEDIA) / relative);
    }
    why = "no reader known for this kind of file";
    return false;
}

TEST_F(BuiltMedia, EveryFileReadsThroughItsReader) {
    SetPrototypeEditorModeQuery([] { return true; }); // read the data only, make no engine models
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kMedia))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    EXPECT_GT(files.size(), 600u);
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, kMedia).generic_string();
        std::string why;
        EXPECT_TRUE(ReadsBack(file, relative, why)) << relative << ": " << why;
    }
    SetPrototypeEditorModeQuery(nullptr);
}

// The fire and weather loops sound (not silence, no clipping) and loop without a click:
// the step from the last sample back to the first is an ordinary one (a cut between
// unrelated samples jumps by about the loudness, several times the mean step).
TEST_F(BuiltMedia, AmbientLoopsJoinWithoutAClick) {
    for (const char* name : {"fire01.wav", "fire02.wav", "fire03.wav", "Rain01.wav", "Rain02.wav",
                             "Rain03.wav", "Storm01.wav", "Storm02.wav", "snowstorm.wav"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Bytes(kMedia / "Audio/Ambient" / name);
        ASSERT_GT(bytes.size(), 44u + 22050);
        std::vector<int> samples;
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
        double energy = 0, steps = 0;
        int loud = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            energy += double(samples[i]) * samples[i];
            loud = std::max(loud, std::abs(samples[i]));
            if (i > 0) steps += std::abs(samples[i] - samples[i - 1]);
        }
        EXPECT_GT(std::sqrt(energy / double(samples.size())), 1000);
        EXPECT_LT(loud, 32000);
        EXPECT_LE(std::abs(samples.front() - samples.back()), 3 * steps / double(samples.size() - 1));
    }
}

// The music table, read by the program's music player, names only pieces that are there,
// and the first free-play town has its soundtrack.
TEST_F(BuiltMedia, EverySoundtrackPieceIsThere) {
    MusicPlayer player;
    player.LoadSoundtracks();
    ASSERT_GE(player.GetSoundtrackCount(), 1);
    const Soundtrack* town = player.FindSoundtrack("F01");
    ASSERT_NE(town, nullptr);
    EXPECT_FALSE(town->entries.empty());
    for (const MusicEntry& entry : town->entries)
        EXPECT_TRUE(BLFileSystem::Exists(entry.file)) << entry.file.ToNarrow().GetText();
}

// Each campaign mission starts the soundtrack of its own number at map load, the extra
// missions and the packs' missions theirs by name: the table has every one of them, and
// each of their pieces is there.
TEST_F(BuiltMedia, EveryMissionHasItsSoundtrack) {
    MusicPlayer player;
    player.LoadSoundtracks();
    for (const char* name :
         {"1",       "2",       "3",       "4",       "5",       "6",      "7",       "8",
          "9",       "10",      "11",      "12",      "1D",      "2D",     "2013_01", "2013_02",
          "2013_03", "2013_04", "2014_01", "2014_02", "2014_03", "2014_04"}) {
        SCOPED_TRACE(name);
        const Soundtrack* soundtrack = player.FindSoundtrack(name);
        ASSERT_NE(soundtrack, nullptr);
        EXPECT_FALSE(soundtrack->entries.empty());
        for (const MusicEntry& entry : soundtrack->entries)
            EXPECT_TRUE(BLFileSystem::Exists(entry.file)) << entry.file.ToNarrow().GetText();
    }
}

// The first 2013 mission plays music of its own, not the campaign missions' loops: a calm
// piece and a tense one, each a file of the media.
TEST_F(BuiltMedia, TheFirst2013MissionHasMusicOfItsOwn) {
    MusicPlayer player;
    player.LoadSoundtracks();
    const Soundtrack* own = player.FindSoundtrack("2013_01");
    const Soundtrack* campaign = player.FindSoundtrack("1");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(campaign, nullptr);
    ASSERT_EQ(own->entries.size(), 2u) << "calm and tense";
    for (const MusicEntry& entry : own->entries) {
        const std::string file = entry.file.ToNarrow().GetText();
        EXPECT_NE(file.find("2013_01"), std::string::npos) << file;
        EXPECT_TRUE(BLFileSystem::Exists(entry.file)) << file;
        for (const MusicEntry& shared : campaign->entries) EXPECT_FALSE(entry.file == shared.file) << file;
    }
    EXPECT_FALSE(own->entries[0].file == own->entries[1].file);
}

// A house part falling into the flood splashes with both of its effects: each is there,
// comes as one batch and fades out, so that the splash ends.
TEST_F(BuiltMedia, TheFloodsSplashEffectsAreThereAndEnd) {
    for (const char* name : {"watersplash02", "watersplash03"}) {
        SCOPED_TRACE(name);
        ParticleEffectTemplate effect;
        ASSERT_TRUE(effect.Load(BLString((std::string("base:Emitters/") + name + ".xml").c_str())));
        ASSERT_GT(effect.GetLayerCount(), 0);
        for (int i = 0; i < effect.GetLayerCount(); ++i) {
            const ParticleLayerSettings& layer = *effect.GetLayerSettings(i);
            EXPECT_EQ(layer.mEmissionType, 0) << "layer " << i;
            EXPECT_EQ(layer.mRestart, 0) << "layer " << i;
        }
    }
}

// Runs the generator; answers its exit code and what it printed on its error stream.
int RunGenerator(const fs::path& target, const fs::path& sources, std::string& errors) {
    const fs::path log = target.string() + ".log";
    const std::string command = std::string("'") + Q4_MEDIAGEN + "' '" + target.string() + "' '" +
                                Q4_SOURCE_MEDIA + "' '" + sources.string() + "' '" + Q4_FONT_DIR +
                                "' >/dev/null 2>'" + log.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    AssignStream(errors, in);
    fs::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GeneratorRun : public ::testing::Test {
protected:
    GeneratorRun() {
        mDir = fs::temp_directory_path() / ("q4mediagen_" + std::to_string(::getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        fs::copy(Q4_MEDIA_SOURCES, mDir / "src", fs::copy_options::recursive);
    }
    ~GeneratorRun() override { fs::remove_all(mDir); }
    fs::path mDir;
};

// A malformed source line stops the run with its file, line and reason, and the media
// folder of the last good run stays as it was (no half-written folder, no leftovers).
TEST_F(GeneratorRun, BadSourceLineStopsWithoutTouchingTheMedia) {
    struct Case {
        const char* file;
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"cursors.tsv", "gui/x\tkite\t1\t2\tcur", "unknown cursor shape \"kite\""},
        {"images.tsv", "gui/x\t4\t4\tflat\tGGGGGG", "bad colour \"GGGGGG\""},
        {"fonts.tsv", "Fonts/x\tDejaVuSans.ttf", "2 fields separated by tabs, expected 3 to 4"},
        {"fonts.tsv", "Fonts/x\tDejaVuSans.ttf\t13\t-1", "extra advance must be 0 to 16 pixels"},
        {"strings/en.tsv", "ID_REALLY_QUIT\tagain", "text id ID_REALLY_QUIT given twice"},
        {"sounds.tsv", "x.wav\tcrackle\t0.1\t1", "length must be 0.5 to 60.0 seconds"},
        {"sounds.tsv", "x.wav\tcrackle\t99999999.0\t1", "length must be 0.5 to 60.0 seconds"},
        {"sounds.tsv", "x{a,b.wav\ttone\t1.0\t440", "unbalanced { } in the name"},
        {"images.tsv", "gui/x\t0\t4\tflat\tFFFFFF", "size must be 1 to 4096 pixels each way"},
        {"images.tsv", "gui/x\t64\t4097\tflat\tFFFFFF", "size must be 1 to 4096 pixels each way"},
        {"images.tsv", "gui/x{,_a\t4\t4\tflat\tFFFFFF", "unbalanced { } in the name"},
        {"films.tsv", "video/x.ogv\tlogo\t0\t720\t3.0\t1", "size must be 16 to 4096 pixels each way, even"},
        {"films.tsv", "video/x.ogv\tlogo\t1280\t5000\t3.0\t1",
         "size must be 16 to 4096 pixels each way, even"},
        {"films.tsv", "video/x.ogv\tlogo\t1279\t720\t3.0\t1",
         "size must be 16 to 4096 pixels each way, even"},
        {"films.tsv", "video/x.ogv\tcartoon\t64\t64\t3.0\t1", "unknown film kind \"cartoon\""},
        {"films.tsv", "video/x.ogv\tlogo\t64\t64\t0.0\t1", "length must be 0.5 to 60.0 seconds"},
        {"music.tsv", "Audio/x.ogg\tpolka\t30.0\t1", "unknown music kind \"polka\""},
        {"music.tsv", "Audio/x.ogg\ttheme\t1.0\t1", "length must be 5.0 to 300.0 seconds"},
        {"animations.tsv", "hop\tjump\t1.0\tonce", "unknown motion \"jump\""},
        {"animations.tsv", "idle\tidle\t1.0\tloop", "the animation \"idle\" is given twice"},
        {"campaign.tsv", "M\tone\t0\tm\ts\t-\t100\t-", "the index must be a whole number 0 to 999"},
        {"campaign.tsv", "M\t1\t0\tm\ts\t-\t100\tfinal,gold", "unknown flag \"gold\""},
        {"campaign.tsv", "M\t1\t0\tm\ts\t-\t100\ttransevac,transevacBudget=-5",
         "the transevac budget must be a whole number 0 or above"},
        {"campaign.tsv", "M\t1\t0\tm\ts\t-\t100\ttransevacBudget=lots",
         "the transevac budget must be a whole number 0 or above"},
    };
    const fs::path target = mDir / "media";
    fs::create_directories(target);
    std::ofstream(target / "kept.txt") << "last good run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path source = mDir / "src" / c.file;
        const std::vector<uint8_t> original = Bytes(source);
        std::string text(original.begin(), original.end());
        const int line = int(std::count(text.begin(), text.end(), '\n')) + 1;
        std::ofstream(source, std::ios::app) << c.line << "\n";
        std::string errors;
        EXPECT_EQ(RunGenerator(target, mDir / "src", errors), 1);
        EXPECT_NE(errors.find(source.string() + ":" + std::to_string(line) + ": " + c.error),
                  std::string::npos)
            << errors;
        EXPECT_TRUE(fs::exists(target / "kept.txt"));
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
        std::ofstream(source, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(original.data()), std::streamsize(original.size()));
    }
}

// A layout naming a picture no table makes stops the run with the layout's file, the
// line that names it and the name.
TEST_F(GeneratorRun, LayoutNamingAMissingPictureStopsTheRun) {
    const fs::path layout = mDir / "src" / "gui" / "MainMenu" / "extra.xml";
    std::ofstream(layout)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dialog id=\"x\" version=\"1\">\n"
           "  <StaticBitmap id=\"b\" image=\"base:gui/MainMenu/bg_1999.dds\"/>\n</dialog>\n";
    const fs::path target = mDir / "media";
    std::string errors;
    EXPECT_EQ(RunGenerator(target, mDir / "src", errors), 1);
    EXPECT_NE(errors.find(layout.string() + ":3: no picture \"base:gui/MainMenu/bg_1999.dds\" is made"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(target));
}

// Two runs give the same bytes, and a run replaces the whole folder.
// The build's own run of the generator, from the same sources, is the first of the two runs
// compared: a run under the sanitizers takes a minute.
TEST_F(GeneratorRun, RunsAreRepeatableAndReplaceTheFolder) {
    const fs::path a = mDir / "a", b = kMedia;
    fs::create_directories(a);
    std::ofstream(a / "stale.txt") << "from an older run";
    std::string errors;
    ASSERT_EQ(RunGenerator(a, mDir / "src", errors), 0) << errors;
    EXPECT_FALSE(fs::exists(a / "stale.txt"));
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(b)) {
        if (!entry.is_regular_file()) continue;
        const fs::path twin = a / fs::relative(entry.path(), b);
        ASSERT_TRUE(fs::exists(twin)) << twin;
        ASSERT_EQ(Bytes(entry.path()), Bytes(twin)) << twin;
        ++compared;
    }
    EXPECT_GT(compared, 600u);
}

} // namespace

// The units answer orders and the persons cry out from the built tables, each in the voice
// of their own gender and number, a voice beyond the recorded ones in the nearest below it.
TEST_F(BuiltMedia, TheUnitsAnswerAndCryInTheirOwnVoices) {
    std::vector<std::string> played;
    ESoundPlayer::SetRequestObserver([&](const ESoundPlayer::Request& r) {
        if (!r.file.IsEmpty()) played.push_back(r.file.ToNarrow().GetText());
    });
    VoiceSamples commands, screams;
    ASSERT_TRUE(commands.LoadCommands(u"mod:/Specs/audiocommands.xml"));
    ASSERT_TRUE(screams.LoadScreams(u"mod:/Specs/audioscreams.xml"));
    const struct {
        const char* command;
        const char* gender;
        int voice;
        const char* folder;
    } orders[] = {
        {"Extinguish", "Man", 0, "mod:/Audio/fx/voices/Man/0/fire_"},
        {"Heal", "Woman", 1, "mod:/Audio/fx/voices/Woman/1/medic_"},
        {"select", "Woman", 9, "mod:/Audio/fx/voices/Woman/2/select_"},
        {"MoveTo", "Man", 2, "mod:/Audio/fx/voices/Man/2/move_"},
    };
    for (const auto& o : orders) {
        played.clear();
        commands.PlayCommand(BLWString(o.command), o.gender, o.voice, false);
        ASSERT_FALSE(played.empty()) << o.command;
        EXPECT_EQ(played.front().rfind(o.folder, 0), 0u) << played.front();
    }
    played.clear();
    commands.PlayCommand(u"GoHome", "Man", 0, true);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().rfind("mod:/Audio/fx/voices/man/0/command_historic_0", 0), 0u) << played.front();
    played.clear();
    EXPECT_GT(screams.PlayScreamAt(u"injured", "Woman", 1, 0, 0, 0, 1), -1);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().rfind("mod:/Audio/fx/voices/Woman/1/scream_", 0), 0u) << played.front();
    ESoundPlayer::SetRequestObserver(nullptr);
}

// A button's picture is repeated across a button wider than it, which shows as a seam
// through the label: the picture settings' wide save button has pictures of its width.
TEST_F(BuiltMedia, TheWideSaveButtonsPicturesSpanIt) {
    const std::vector<uint8_t> xml = Bytes(kMedia / "gui" / "MainMenu" / "Options" / "Optionsmenu.xml");
    // The built layouts are UTF-16: their ASCII is every other byte after the order mark.
    std::string text;
    for (size_t i = 2; i < xml.size(); i += 2) text += char(xml[i]);
    const size_t start = text.find("<Button id=\"btnGfxSaveSettings\"");
    ASSERT_NE(start, std::string::npos);
    const std::string button = text.substr(start, text.find("</Button>", start) - start);
    const size_t widthAt = button.find("width=\"");
    ASSERT_NE(widthAt, std::string::npos);
    const int width = std::atoi(button.c_str() + widthAt + 7);
    ASSERT_GT(width, 152) << "wider than the standard button";
    int pictures = 0;
    for (size_t at = button.find("image=\"base:"); at != std::string::npos;
         at = button.find("image=\"base:", at + 1)) {
        const size_t from = at + 12;
        const std::string name = button.substr(from, button.find('"', from) - from);
        SCOPED_TRACE(name);
        const std::vector<uint8_t> dds = Bytes(kMedia / name);
        ASSERT_GE(dds.size(), 20u);
        const uint32_t pictureWidth = dds[16] | dds[17] << 8 | dds[18] << 16 | uint32_t(dds[19]) << 24;
        EXPECT_GE(int(pictureWidth), width);
        ++pictures;
    }
    EXPECT_EQ(pictures, 4) << "one for each state";
}
