#pragma once
// Helpers of the command tests: a temporary stock media folder as "base:" (and as the
// engine's data folder) into which tests put button and cursor images, the command
// manager and the bitmap manager as the process-wide ones with the application's
// image loader, and the console's and log's lines.

#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "app/CommandImages.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vstockmedia.h"
#include "platform/os/files.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/variable.h"
#include "ui/BitmapManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace commandtest {

inline std::string Narrow(const BLWString& s) {
    return std::string(s.ToNarrow().GetText());
}

// The console's lines (with their channel character), oldest first.
inline std::vector<std::string> ConsoleLines() {
    std::vector<std::string> out;
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i] && !lines[i]->IsEmpty()) out.push_back(lines[i]->GetText());
    return out;
}

// A fresh "base:" folder, console and log for one test; the command manager and the
// bitmap manager of the process made for it and deleted after it.
class CommandWorld {
public:
    CommandWorld() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4cmd_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "base");
        std::filesystem::create_directories(mRoot / "stock");
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"stock");
        BLFileSystem::AddDevice(u"base", Folder("base"));
        BLFileSystem::AddDevice(u"stock", Folder("stock"));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory((mRoot / "base").string());
        Vision::File.GetDiskManager().AddDataDirectory((mRoot / "stock").string());
        os::InvalidatePathCache();
        fs_logfile.SetString((mRoot / "test.log").string().c_str());
        GetLog()->Reset();
        GetConsole()->Clear();
        BitmapManager::CreateInstance();
        InstallCommandImageLoader();
        ECommandManager::CreateInstance();
    }
    ~CommandWorld() {
        ECommandManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        SetCommandImageLoader(ECommandImageLoader{});
        fs_logfile.SetString("");
        GetLog()->Reset();
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"stock");
        Vision::File.GetDiskManager().ClearDataDirectories();
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    CommandWorld(const CommandWorld&) = delete;
    CommandWorld& operator=(const CommandWorld&) = delete;

    ECommandManager* Manager() const { return ECommandManager::GetInstance(); }
    BitmapManager* Bitmaps() const { return BitmapManager::GetInstance(); }

    // An image (a small valid texture) at a path below "base" or "stock", e.g.
    // "base/gui/Icons/Commands/btn_action-x.dds".
    void AddImage(const std::string& relative) const {
        std::filesystem::path p = mRoot / relative;
        std::filesystem::create_directories(p.parent_path());
        std::vector<uint8_t> bytes = VisStockMedia::MakeBoxTexture();
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        os::InvalidatePathCache();
    }
    void RemoveFile(const std::string& relative) const {
        std::filesystem::remove(mRoot / relative);
        os::InvalidatePathCache();
    }
    // The four button images of an icon base name.
    void AddIcon(const std::string& name, const std::string& device = "base") const {
        for (const char* suffix : {"", "_disabled", "_over", "_down"})
            AddImage(device + "/gui/Icons/Commands/btn_action-" + name + suffix + ".dds");
    }

    // The log file's lines.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> out;
        std::ifstream in(mRoot / "test.log");
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }

private:
    BLWString Folder(const std::string& name) const {
        return BLWString(((mRoot / name).string() + "/").c_str());
    }
    std::filesystem::path mRoot;
};

} // namespace commandtest
