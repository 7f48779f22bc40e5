/*
 * Formats the exception's texts in fixed buffers and hands log and warning lines to replaceable
 * writers. Each hook is an atomic pointer, where null selects stderr.
 */
#include "re_dodeziz/error.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

void WriteToStderr(const char* line) {
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

std::atomic<BLErrorLogHook> g_hook{nullptr};
std::atomic<BLWarningHook> g_warningHook{nullptr};

// Cuts src to size - 1 characters and terminates it: a text of 300 leaves 255 in mMessage. size
// must not be 0, or size - 1 wraps around.
void CopyText(char* dst, std::size_t size, const char* src) {
    if (!src) src = "";
    std::size_t n = std::strlen(src);
    if (n >= size) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace

BLError::BLError(const char* message, int code, const char* source, int line) : mCode(code), mLine(line) {
    CopyText(mMessage, sizeof mMessage, message);
    CopyText(mSource, sizeof mSource, source);
    char text[512];
    std::snprintf(text, sizeof text, "*** EXCEPTION %x at %s (%i): %s", unsigned(code), mSource, line,
                  mMessage);
    // Loaded once, so a hook cleared by another thread between the test and the call cannot turn
    // into a null call.
    BLErrorLogHook hook = g_hook.load();
    (hook ? hook : WriteToStderr)(text);
}

void SetErrorLogHook(BLErrorLogHook hook) {
    g_hook.store(hook);
}

void SetWarningHook(BLWarningHook hook) {
    g_warningHook.store(hook);
}

void BLWarn(const char* line) {
    BLWarningHook hook = g_warningHook.load();
    (hook ? hook : WriteToStderr)(line ? line : "");
}

void BLThrow(const char* message, int code, const char* source, int line) {
    throw BLError(message, code, source, line);
}
