#include "re_dodeziz/log.h"

#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/format.h"
#include "re_dodeziz/variable.h"

#include <cstdarg>
#include <cstdio>

extern BLVariable fs_logfile;

void BLLog::Write(const char* format, ...) {
    std::string s;
    va_list args;
    va_start(args, format);
    bl::AppendFormatV(s, format ? format : "", args);
    va_end(args);
    if (s.size() > 1023) s.resize(1023);
    WriteLine(s.c_str());
}

void BLLog::WriteLine(const char* line) {
    const BLString& name = fs_logfile.GetString();
    if (name.IsEmpty()) return;
    std::string path = os::NarrowToUtf8(name.View());
    // The run's first line starts the file afresh; the previous run's log is kept beside
    // it as "<name>.1", for the player who restarts after a problem.
    const bool first = mEmptied != path;
    if (first) os::MoveFile(path, path + ".1", true);
    // Each line opens, appends and closes, so nothing is lost when the program dies.
    std::FILE* f = std::fopen(path.c_str(), first ? "wb" : "ab");
    if (!f) return;
    mEmptied = path;
    std::fputs(line ? line : "", f);
    std::fputc('\n', f);
    std::fclose(f);
}

void BLLog::Reset() {
    mEmptied.clear();
}

void BLLog::KeepContents() {
    mEmptied = os::NarrowToUtf8(fs_logfile.GetString().View());
}

BLLog* GetLog() {
    static BLLog* log = new BLLog;
    return log;
}
