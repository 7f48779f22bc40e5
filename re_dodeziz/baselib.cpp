/*
 * Starts and stops the base services and holds the settings variables, along with helpers for
 * number text, dates and TGA images. BLBaseInit settles the module name and the saved-data folder
 * first, because the log, lock and configuration paths are built from them. The results stay in
 * file-level variables, which the getters return and BLBaseShutdown uses to save the settings and
 * release the lock.
 */
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/digitgroups.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/process.h"
#include "platform/os/text.h"
#include "platform/os/time.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
BLWString LanguageFolder(const BLWString& language) {
    return BLWString(u"../media/") + language + u"/";
}

// The "lang" device follows the language once the file system has it.
bool OnLanguage(BLVariable*, bool before, const BLWString& language) {
    // Acts only on the call made after the change. Before BLBaseInit has added "lang" there is
    // nothing to move, and BLBaseInit builds the device from the current language itself.
    if (!before && BLFileSystem::FindDevice(u"lang"))
        BLFileSystem::AddDevice(u"lang", LanguageFolder(language));
    return true;
}
} // namespace

BLVariable s_debug("s_debug", false, BLVariable::kPersistent);
BLVariable s_debuglevel("s_debuglevel", 2, BLVariable::kPersistent);
// The initialiser exists for its side effect of marking both variables as typed. It must stay
// below their definitions, since globals of one file are initialised in order.
[[maybe_unused]] const bool kDebugSettingsTyped =
    (SetVariableTyped(s_debug), SetVariableTyped(s_debuglevel), true);
// Our texts are English: the language folder and every text follow this code.
BLVariable s_language("s_language", u"en", BLVariable::kPersistent, &OnLanguage);
BLVariable s_appguid("s_appguid", "", 0);
BLVariable s_username("s_username", "unknown", BLVariable::kReadOnly);
BLVariable s_computername("s_computername", "", BLVariable::kReadOnly);
BLVariable s_thousands_separator("s_thousands_separator", ".", BLVariable::kPersistent);
BLVariable fs_execdir("fs_execdir", u"./", 0);
BLVariable fs_modpath("fs_modpath", "../mods/", 0);
BLVariable fs_logfile("fs_logfile", "", BLVariable::kReadOnly);
BLVariable fs_makerfolder("fs_makerfolder", "", BLVariable::kReadOnly);
BLVariable fs_productfolder("fs_productfolder", "", BLVariable::kReadOnly);

namespace {

bool gRunning = false;
os::InstanceLock* gLock = nullptr;
BLString gModuleName;
BLWString gSavedData;
BLWString gConfigFile;

// Makes every folder of an absolute or relative path.
bool MakeFolders(const std::string& path) {
    // Cuts at each slash and at the end: "a/b/c" makes "a", "a/b" and "a/b/c" in turn, as a parent
    // must exist before its child. Starting at 1 keeps a leading slash from giving an empty part.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (part.empty() || part == "/" || os::IsFolder(part)) continue;
        if (!os::CreateFolder(part)) return false;
    }
    return true;
}

std::string SavedDataFolder(const BLBaseInitOptions& o) {
    // A given folder that cannot be made yields an empty string, not the user's folder. BLBaseInit
    // then logs under "../log" and uses no configuration file.
    if (o.savedDataFolder && *o.savedDataFolder)
        return MakeFolders(o.savedDataFolder) ? o.savedDataFolder : "";
    return os::GetUserDataFolder(os::NarrowToUtf8(fs_makerfolder.GetString().View()),
                                 os::NarrowToUtf8(fs_productfolder.GetString().View()));
}

} // namespace

int BLBaseInit(const BLBaseInitOptions& options) {
    GetConsole();
    ConInstallHooks();
    gModuleName = options.moduleName && *options.moduleName
                      ? BLString(options.moduleName)
                      : BLString(std::string_view(os::Utf8ToNarrow(os::GetExecutableName())));
    std::string module = os::NarrowToUtf8(gModuleName.View());

    std::string saved = SavedDataFolder(options);
    std::string logPath;
    if (!saved.empty()) {
        // File names are appended directly, so without the slash "data" and "game" would give
        // "datagame.log".
        if (saved.back() != '/') saved += '/';
        logPath = saved + module + ".log";
    } else {
        saved.clear();
        MakeFolders("../log");
        logPath = "../log/" + module + ".log";
    }
    gSavedData = BLWString(std::u16string_view(os::Utf8ToWide(saved)));
    fs_logfile.SetString(os::Utf8ToNarrow(logPath).c_str());

    // The lock is taken before the log is emptied: the log belongs to the copy that runs.
    if (options.singleInstance && !gLock) {
        auto* lock = new os::InstanceLock;
        // Without a lock file no other copy is known: run.
        if (lock->Acquire(module, saved) == os::InstanceLock::Result::Busy) {
            delete lock;
            GetLog()->KeepContents();
            ConPrintAndLog("?%s is already running", gModuleName.GetText());
            return BL_INIT_ALREADY_RUNNING;
        }
        // Owned here until BLBaseShutdown deletes it.
        gLock = lock;
    } else if (options.singleInstance) {
        // This process itself still holds the lock from an earlier BLBaseInit, so a second start
        // without a shutdown is refused as well.
        ConPrintAndLog("?%s is already running", gModuleName.GetText());
        return BL_INIT_ALREADY_RUNNING;
    }
    GetLog()->Reset();

    s_username.SetString(os::Utf8ToNarrow(os::GetUserName()).c_str());
    s_computername.SetString(os::Utf8ToNarrow(os::GetComputerName()).c_str());

    if (options.changeDirectory && !fs_execdir.GetWString().IsEmpty() &&
        !os::SetCurrentDirectory(os::WideToUtf8(fs_execdir.GetWString().View())))
        ConPrintAndLog("!BLBaseInit: cannot change to folder \"%S\"", fs_execdir.GetWString().GetText());

    BLFileSystem::AddDevice(u"local", u"");
    BLFileSystem::AddDevice(u"base", u"../media/");
    BLFileSystem::AddDevice(u"lang", LanguageFolder(s_language.GetWString()));
    if (!gSavedData.IsEmpty()) BLFileSystem::AddDevice(u"save", gSavedData);

    // Emptied first so that a start without a saved-data folder cannot leave an older path for
    // BLBaseShutdown to write to.
    gConfigFile = BLWString();
    if (!gSavedData.IsEmpty()) {
        gConfigFile = gSavedData + BLWString(std::u16string_view(os::Utf8ToWide(module))) + u".cfg";
        // Loaded after the devices are added, so that a language change coming from the file finds
        // "lang" present in OnLanguage.
        if (BLFileSystem::Exists(gConfigFile, false)) GetVariableManager()->LoadConfig(gConfigFile);
    }
    gRunning = true;
    return BL_INIT_OK;
}

void BLBaseShutdown() {
    // Saved before the lock is released, so that a copy waiting for the lock does not load a
    // half-written file.
    if (!gConfigFile.IsEmpty()) GetVariableManager()->SaveConfig(gConfigFile);
    delete gLock;
    gLock = nullptr;
    gRunning = false;
}

const BLString& GetModuleName() {
    return gModuleName;
}
const BLWString& GetSavedDataFolder() {
    return gSavedData;
}
const BLWString& GetConfigFileName() {
    return gConfigFile;
}

bool IsRunning() {
    return gRunning;
}
void RequestQuit() {
    gRunning = false;
}

BLWString GroupDigits(const BLWString& text) {
    return GroupDigits(text, s_thousands_separator.GetWString().GetAt(0));
}

BLWString GroupDigits(const BLWString& text, char16_t sep) {
    std::u16string in(text.View()), out;
    // A zero separator turns grouping off.
    if (!sep) return text;
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] < u'0' || in[i] > u'9') {
            out += in[i++];
            continue;
        }
        size_t e = i;
        while (e < in.size() && in[e] >= u'0' && in[e] <= u'9') ++e;
        size_t run = e - i;
        for (size_t k = 0; k < run; ++k) {
            // For "1234567" the run is 7 and separators go in at k = 1 and k = 4, where 6 and 3
            // digits remain: "1.234.567" with a dot. The k > 0 test keeps a run of six from
            // starting with a separator.
            if (k > 0 && run > 3 && (run - k) % 3 == 0) out += sep;
            out += in[i + k];
        }
        i = e;
    }
    return BLWString(std::u16string_view(out));
}

BLWString FormatNumberString(double number, bool money) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", number);
    std::string digits = buf;
    std::u16string out;
    char16_t sep = s_thousands_separator.GetWString().GetAt(0);
    // The sign is left out of the digit count. Otherwise -123456 would count as seven characters
    // and come out as "-.123.456".
    size_t start = digits[0] == '-' ? 1 : 0;
    if (start) out += u'-';
    size_t n = digits.size() - start;
    for (size_t k = 0; k < n; ++k) {
        if (k > 0 && sep && (n - k) % 3 == 0) out += sep;
        out += char16_t(digits[start + k]);
    }
    if (money) out += u",-";
    return BLWString(std::u16string_view(out));
}

BLWString FormatMoney(double amount) {
    return FormatNumberString(amount, true);
}

bool ParseDateTime(const char* text, uint64_t& fileTime) {
    // Position 17 holds the first digit of the seconds, so 18 characters are the minimum.
    if (!text || std::strlen(text) < 18) return false;
    // Gives -1 for a non-digit, which the loop below rejects. The characters between the fields
    // are not looked at, so "2024-01-02T03:04:05" is read too.
    auto num = [&](int pos, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i) {
            char c = text[pos + i];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    os::SYSTEMTIME st;
    int f[6] = {num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), std::atoi(text + 17)};
    for (int v : f)
        if (v < 0) return false;
    st.wYear = uint16_t(f[0]);
    st.wMonth = uint16_t(f[1]);
    st.wDay = uint16_t(f[2]);
    st.wHour = uint16_t(f[3]);
    st.wMinute = uint16_t(f[4]);
    // Capped before narrowing, since 65537 would otherwise wrap to a plausible 1.
    st.wSecond = uint16_t(f[5] > 65535 ? 65535 : f[5]);
    os::FILETIME ft;
    // No field range is checked above: a month of 13 gets as far as this conversion. The caller's
    // value is written only when it succeeds.
    if (!os::SystemTimeToFileTime(st, ft)) return false;
    fileTime = os::FileTimeToU64(ft);
    return true;
}

unsigned char* LoadTgaPixels(const BLWString& fileName, int& width, int& height, int& bpp) {
    BLFile* f = BLFileSystem::Open(fileName, BLFM_READ, true, 0);
    if (!f) return nullptr;
    unsigned char h[18];
    unsigned char* pixels = nullptr;
    if (f->Read(h, 18) == 18) {
        // Width and height are stored low byte first: bytes 0x40 0x01 give 320.
        int w = h[12] | (h[13] << 8), ht = h[14] | (h[15] << 8), b = h[16];
        long long size = (long long)w * ht * (b / 8);
        // The size is computed in 64 bits, as 65535 x 65535 x 4 does not fit an int. Comparing it
        // with the file length before allocating keeps a damaged header from requesting a huge
        // block.
        if ((b == 24 || b == 32) && size > 0 && size <= f->GetLength() - 18) {
            pixels = new unsigned char[size_t(size)];
            if (f->Read(pixels, int(size)) != int(size)) {
                delete[] pixels;
                pixels = nullptr;
            } else {
                // Set only after a complete read, so the caller's values stay unchanged when null
                // is returned.
                width = w;
                height = ht;
                bpp = b;
            }
        }
    }
    BLFileSystem::Close(&f);
    return pixels;
}
