#pragma once
// Start-up and run-time services of the base library.
//
// BLBaseInit, in order: the console; the executable's name; the saved-data folder
// (<XDG data home>/<maker>/<product>, from fs_makerfolder and fs_productfolder,
// which the program's entry sets first) and the log path "<folder>/<exe>.log", or
// "../log/<exe>.log" when the folder cannot be had; the single-instance lock named
// after the executable; user and computer names; fs_execdir made the current
// folder; the devices "local", "base", "lang" and "save"; the configuration file
// "<folder>/<exe>.cfg". BLBaseShutdown writes the configuration file back.

#include "re_dodeziz/string.h"

#include <cstdint>

class BLVariable;

struct BLBaseInitOptions {
    // Replaces the saved-data folder (tests, portable installs); empty: the user's.
    const char* savedDataFolder = "";
    // Replaces the executable's name used for the cfg, log and lock names.
    const char* moduleName = "";
    bool singleInstance = true;
    bool changeDirectory = true;
};

enum BLBaseInitResult { BL_INIT_OK = 0, BL_INIT_ALREADY_RUNNING = -1 };

// BL_INIT_ALREADY_RUNNING when another instance holds the lock (the program then
// ends with -1).
int BLBaseInit(const BLBaseInitOptions& options = BLBaseInitOptions());
// Writes the configuration file, releases the lock.
void BLBaseShutdown();

// The executable's name without folder, the saved-data folder (OS path, ending in
// '/'), and the configuration file's path, as found by BLBaseInit.
const BLString& GetModuleName();
const BLWString& GetSavedDataFolder();
const BLWString& GetConfigFileName();

// The running flag: set by BLBaseInit, cleared by RequestQuit.
bool IsRunning();
void RequestQuit();

// "%.0f" of the number with the first character of s_thousands_separator between
// groups of three digits (not after a minus sign), and ",-" after it for money.
BLWString FormatNumberString(double number, bool money);
// An amount of money as every screen shows it: FormatNumberString with the money suffix.
BLWString FormatMoney(double amount);
// In every run of more than three digits, the separator before each group of three
// counted from the run's end.
BLWString GroupDigits(const BLWString& text);
// "YYYY-MM-DD hh:mm:ss": year, month, day, hours, minutes and seconds from
// positions 0-3, 5-6, 8-9, 11-12, 14-15 and 17 onward, as a Windows file time (no
// time-zone conversion). False, out untouched, for shorter texts or bad fields.
bool ParseDateTime(const char* text, uint64_t& fileTime);
// A TGA file's pixels (24 or 32 bits, read right after the 18-byte header; delete[]
// them), or null.
unsigned char* LoadTgaPixels(const BLWString& fileName, int& width, int& height, int& bpp);

extern BLVariable s_debug;
extern BLVariable s_debuglevel;
extern BLVariable s_language;
extern BLVariable s_appguid;
extern BLVariable s_username;
extern BLVariable s_computername;
extern BLVariable s_thousands_separator;
extern BLVariable fs_execdir;
extern BLVariable fs_modpath;
extern BLVariable fs_logfile;
extern BLVariable fs_makerfolder;
extern BLVariable fs_productfolder;
