#pragma once
// A temporary "base:" device (also the engine's data folder) with the bitmap and text
// managers of the process, and helpers that write images and font files into it.

#include "platform/engine/vfilestream.h"
#include "platform/engine/vtexture.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "ui/BitmapManager.h"
#include "ui/TextManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace uitest {

// Uncompressed 32-bit DDS (blue, green, red, alpha bytes) of one flat colour.
inline std::vector<uint8_t> MakeDds(int width, int height, uint32_t argb = 0xffffffffu) {
    std::vector<uint8_t> out(128 + size_t(width) * size_t(height) * 4);
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(out.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);
    put(12, uint32_t(height));
    put(16, uint32_t(width));
    put(20, uint32_t(width * 4));
    put(28, 1);
    put(76, 32);
    put(80, 0x41);
    put(88, 32);
    put(92, 0x00ff0000);
    put(96, 0x0000ff00);
    put(100, 0x000000ff);
    put(104, 0xff000000);
    put(108, 0x1000);
    for (size_t i = 128; i < out.size(); i += 4) put(i, argb);
    return out;
}

class UITempMedia : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("q4ui_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root);
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::AddDevice(u"base", BLWString((root.string() + "/").c_str()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(root.string());
        os::InvalidatePathCache();
        // Textures an earlier test loaded and let go are dropped: kept by their names, they
        // would stand in for pictures this test's folder does not have.
        Vision::TextureManager.PurgeUnusedResources(true);
        GetConsole()->Clear();
        bitmaps = BitmapManager::CreateInstance();
        text = TextManager::CreateInstance();
    }
    void TearDown() override {
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        std::filesystem::remove_all(root);
        os::InvalidatePathCache();
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        os::InvalidatePathCache();
    }
    void Write(const std::string& relative, const std::string& text) {
        Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Console lines added since the fixture started (channel characters kept).
    static std::vector<std::string> ConsoleLines() {
        std::vector<std::string> lines;
        BLString** all = GetConsole()->GetLines();
        for (int i = 0; i < BLConsole::kLines; ++i)
            if (all[i] && !all[i]->IsEmpty()) lines.emplace_back(all[i]->GetText());
        return lines;
    }

    std::filesystem::path root;
    BitmapManager* bitmaps = nullptr;
    TextManager* text = nullptr;
};

} // namespace uitest
