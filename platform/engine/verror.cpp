/*
 * Formats each report into one text, keeps it as the last report and passes it to the report hook,
 * or to stderr when none is set.
 */
#include "platform/engine/verror.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

VisError_cl Vision::Error;

void VisError_cl::Report(int level, const char* fmt, void* args) {
    // Longer texts are cut to 2047 characters plus the terminating zero.
    char buf[2048];
    std::vsnprintf(buf, sizeof buf, fmt ? fmt : "", *static_cast<va_list*>(args));
    m_last = buf;
    if (level == VIS_REPORT_WARNING) ++m_iWarnings;
    if (m_report) {
        m_report(level, buf);
    } else {
        std::fprintf(stderr, "%s%s\n",
                     level == VIS_REPORT_WARNING ? "!"
                     : level == VIS_REPORT_FATAL ? "?"
                                                 : "",
                     buf);
    }
}

void VisError_cl::Warning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Report(VIS_REPORT_WARNING, fmt, &ap);
    va_end(ap);
}

void VisError_cl::SystemMessage(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Report(VIS_REPORT_MESSAGE, fmt, &ap);
    va_end(ap);
}

void VisError_cl::FatalError(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    Report(VIS_REPORT_FATAL, fmt, &ap);
    va_end(ap);
    // With a fatal hook set, FatalError returns to its caller if the hook returns; without one the
    // process aborts.
    if (m_fatal)
        m_fatal(m_last.c_str());
    else
        std::abort();
}
