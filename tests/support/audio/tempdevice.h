/*
 * Points both devices at one fresh folder, so a file written here can be reached under either
 * prefix. The constructor records a previous device's folder and mounts before replacing it; the
 * destructor restores them and deletes the folder. Changes to devices or files end by invalidating
 * the path cache, so that later lookups don't rest on the earlier state. Objects whose lives
 * overlap must end in reverse order of creation, since each restores what it found.
 */
#pragma once
// A temporary folder as the "base:" and "mod:" devices while the object lives (the
// devices that were there come back afterwards), with writers for the files a sound
// test needs.

#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace audiotest {

class TempDevices {
public:
    TempDevices() {
        static int counter = 0;
        // Process id and counter keep parallel test processes and several objects in one process
        // apart: the second object of process 4711 gets q4sound_4711_1.
        mRoot = std::filesystem::temp_directory_path() /
                ("q4sound_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot);
        for (const char16_t* name : {u"base", u"mod"}) {
            Saved saved{name, false, {}, {}};
            // Where no device existed, had stays false and the destructor only removes the
            // temporary one.
            if (BLDevice* old = BLFileSystem::FindDevice(name)) {
                saved.had = true;
                saved.folder = old->GetFolder();
                for (int i = 0; i < old->GetMountCount(); ++i) saved.mounts.push_back(old->GetMount(i));
            }
            mSaved.push_back(saved);
            BLFileSystem::RemoveDevice(name);
            BLFileSystem::AddDevice(name, BLWString((mRoot.string() + "/").c_str()));
        }
        os::InvalidatePathCache();
    }
    ~TempDevices() {
        for (const Saved& s : mSaved) {
            BLFileSystem::RemoveDevice(s.name);
            if (!s.had) continue;
            BLFileSystem::AddDevice(s.name, s.folder);
            for (const BLWString& mount : s.mounts) BLFileSystem::AddMount(s.name, mount);
        }
        // The error code keeps a file error from throwing out of the destructor, which would end
        // the program.
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    TempDevices(const TempDevices&) = delete;
    TempDevices& operator=(const TempDevices&) = delete;

    // Removes a file below the folder.
    void Remove(const std::string& relative) const {
        std::error_code ec;
        std::filesystem::remove(mRoot / relative, ec);
        os::InvalidatePathCache();
    }
    // Writes a file below the folder ("Audio/x.wav") and answers its name on "base:".
    BLWString Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        const auto path = mRoot / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing writes out buffered bytes before the name is handed back.
        out.close();
        os::InvalidatePathCache();
        return BLWString(("base:" + relative).c_str());
    }
    BLWString WriteText(const std::string& relative, const std::string& text) const {
        return Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    const std::filesystem::path& Root() const { return mRoot; }

private:
    struct Saved {
        // Points at a string literal, which lives as long as the program.
        const char16_t* name;
        bool had;
        BLWString folder;
        std::vector<BLWString> mounts;
    };
    std::filesystem::path mRoot;
    std::vector<Saved> mSaved;
};

} // namespace audiotest
