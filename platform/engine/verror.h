#pragma once
// The engine's reports: warnings, system messages and fatal errors. The program routes
// them to its console and log through a report hook; without one they go to stderr.

#include <string>

enum VisReportLevel_e {
    VIS_REPORT_MESSAGE = 0,
    VIS_REPORT_WARNING = 1,
    VIS_REPORT_FATAL = 2,
};

class VisError_cl {
public:
    using ReportHook = void (*)(int level, const char* text);
    using FatalHook = void (*)(const char* text);

    // printf-style formats (C library semantics; the program formats wide text itself).
    void Warning(const char* fmt, ...);
    void SystemMessage(const char* fmt, ...);
    // Reports and then calls the fatal hook (which by default aborts the process).
    void FatalError(const char* fmt, ...);

    void SetReportHook(ReportHook h) { m_report = h; }
    void SetFatalHook(FatalHook h) { m_fatal = h; }
    int GetWarningCount() const { return m_iWarnings; }
    const std::string& GetLastReport() const { return m_last; }

private:
    void Report(int level, const char* fmt, void* args);
    ReportHook m_report = nullptr;
    FatalHook m_fatal = nullptr;
    int m_iWarnings = 0;
    std::string m_last;
};

namespace Vision {
extern VisError_cl Error;
} // namespace Vision
