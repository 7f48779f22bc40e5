#pragma once
// The interface's managers over the media the build makes, as the program starts them
// headless: the "base:" device on the build's media, the clocks, the input layer, the
// bitmap and text managers and the string table. Each benchmark starts the UI its own way
// on top (the main menu's plain start, the game interface's Init) and stops it first.

#include "platform/engine/vfilestream.h"
#include "platform/engine/vinput.h"
#include "platform/engine/vvideo.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/input/InputManager.h"

#include <string>

struct BuildMediaInterface {
    explicit BuildMediaInterface(const std::string& media) {
        VVideoConfig video;
        video.headless = true;
        VVideo::Init(video);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((media + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(media);
        os::InvalidatePathCache();
        AppClockSources clocks;
        clocks.smoothedFrameTime = [] { return 1.0f / 60.0f; };
        clocks.frameTime = [] { return 1.0f / 60.0f; };
        SetAppClockSources(clocks);
        VInputDeviceManagerPC::Init();
        InitInput(false);
        BitmapManager::CreateInstance();
        TextManager::CreateInstance();
        GetStringTable()->Load(u"base:Specs/metastrings.xml");
    }
    ~BuildMediaInterface() {
        GetStringTable()->Clear();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        SetAppClockSources(AppClockSources{});
        VVideo::DeInit();
    }
    BuildMediaInterface(const BuildMediaInterface&) = delete;
    BuildMediaInterface& operator=(const BuildMediaInterface&) = delete;
};
