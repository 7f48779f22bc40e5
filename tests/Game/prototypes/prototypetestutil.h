/*
 * Gives a test a throwaway data folder and a view of what the console printed. TempMod mounts the
 * folder on construction and empties the console, its write methods fill the folder, and
 * ConsoleHas and ConsoleCount then search the lines printed since. The file system devices, data
 * directories, console and q4_loadbinary are shared by the whole process, so two TempMod objects
 * must not be alive at once.
 */
#pragma once
// Helpers of the prototype tests: a temporary modification mounted as "mod:" (and as an
// engine data folder), prototype files written as UTF-16 XML, the console's lines and
// scoped settings.

#include "platform/engine/vfilestream.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"
#include "re_dodeziz/variable.h"
#include "tests/support/filebytes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace prototest {

inline BLWString W(const std::string& s) {
    return BLWString(s.c_str());
}

class TempMod {
public:
    TempMod() {
        // Process id and counter together keep folders apart, both between test programs running
        // in parallel and between tests of one run: q4proto_<pid>_0, then _1.
        static int counter = 0;
        mPath = std::filesystem::temp_directory_path() /
                ("q4proto_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
        // Cached path lookups do not notice changes on disk, so each method that alters the folder
        // ends by dropping them.
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"mod", W(mPath.string()));
        BLFileSystem::AddDevice(u"base", W(mPath.string()));
        Vision::File.GetDiskManager().ClearDataDirectories();
        Vision::File.GetDiskManager().AddDataDirectory(mPath.string());
        GetConsole()->Clear();
    }
    ~TempMod() {
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::RemoveDevice(u"base");
        Vision::File.GetDiskManager().ClearDataDirectories();
        std::error_code ec;
        // The error_code form does not throw on a file system error, which matters in a
        // destructor; a folder that cannot be removed is left behind.
        std::filesystem::remove_all(mPath, ec);
        os::InvalidatePathCache();
    }
    // A copy would unmount the devices and delete the folder while the other object still uses
    // them.
    TempMod(const TempMod&) = delete;
    TempMod& operator=(const TempMod&) = delete;

    std::string Disk(const std::string& relative) const { return (mPath / relative).string(); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(mPath / relative); }
    uintmax_t Size(const std::string& relative) const { return std::filesystem::file_size(mPath / relative); }

    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p = mPath / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closed first, so that the bytes are on disk before anyone looks the path up again.
        out.close();
        os::InvalidatePathCache();
    }
    // An ASCII XML text stored as UTF-16 LE with a byte-order mark.
    void WriteXml(const std::string& relative, const std::string& xml) const {
        std::vector<uint8_t> bytes = {0xFF, 0xFE};
        for (char c : xml) {
            // Each byte becomes one unit with a zero high byte: "A" is stored as 41 00. Characters
            // beyond ASCII would come out wrong, as nothing is decoded.
            bytes.push_back(uint8_t(c));
            bytes.push_back(0);
        }
        WriteBytes(relative, bytes);
    }
    void MakeDir(const std::string& relative) const {
        std::filesystem::create_directories(mPath / relative);
        os::InvalidatePathCache();
    }
    std::vector<uint8_t> Read(const std::string& relative) const {
        std::ifstream in(mPath / relative, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
    // The file's text when it is UTF-16 LE with a byte-order mark (ASCII only), else "".
    std::string ReadUtf16(const std::string& relative) const {
        std::vector<uint8_t> b = Read(relative);
        std::string out;
        if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xFE) return out;
        // Starts behind the mark and keeps the low byte of each pair; an odd last byte is ignored,
        // so FF FE 41 00 42 gives "A".
        for (size_t i = 2; i + 1 < b.size(); i += 2) out.push_back(char(b[i]));
        return out;
    }

private:
    std::filesystem::path mPath;
};

// True when some console line contains the text (channel character included).
inline bool ConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i] && std::string(lines[i]->GetText()).find(text) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line containing the text twice adds one. Empty slots are null
// and are skipped.
inline int ConsoleCount(const std::string& text) {
    int n = 0;
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i] && std::string(lines[i]->GetText()).find(text) != std::string::npos) ++n;
    return n;
}

// Sets q4_loadbinary for the scope.
class ScopedLoadBinary {
public:
    explicit ScopedLoadBinary(int value) : mVar(GetVariableManager()->Find("q4_loadbinary")) {
        // The variable must already be registered, since the pointer is used at once. The old
        // value is kept before the new one is set, so nested scopes unwind correctly.
        mOld = mVar->GetInt();
        mVar->SetInt(value);
    }
    ~ScopedLoadBinary() { mVar->SetInt(mOld); }

private:
    BLVariable* mVar;
    int mOld;
};

} // namespace prototest
