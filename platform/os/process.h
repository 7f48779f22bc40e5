#pragma once
// The running process among others: the lock that keeps a second copy of the
// program from running, the names of the user and the machine, and the message box
// for what must reach the user even without a window.

#include <string>
#include <string_view>

namespace os {

// A lock held for the life of the process (or until released), named after the
// executable: an flock'ed file "<name>.lock" in $XDG_RUNTIME_DIR or, without it, in
// a folder the caller gives (the user's folder of saved data). Another process asking
// for the same name is told Busy until this one ends or releases it.
class InstanceLock {
public:
    enum class Result { Acquired, Busy, Error };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // `name` must be a plain file name (no folder). Error when no lock file can be
    // made, which callers may treat as "no other copy known".
    Result Acquire(std::string_view name, std::string_view fallbackFolder);
    void Release();
    bool IsHeld() const { return mFd >= 0; }
    // The lock file's path once a lock was asked for.
    const std::string& Path() const { return mPath; }

private:
    int mFd = -1;
    std::string mPath;
};

// The login name of the user running the program; "user" when it cannot be had.
std::string GetUserName();
// The machine's host name up to its first dot; "localhost" when it cannot be had.
std::string GetComputerName();

// Message box styles and answers, with the Windows values.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a message box where a display exists (the engine installs one once it has a
// window system) and returns the answer, or 0 when it could not show one.
using MessageBoxHandler = int (*)(const std::string& text, const std::string& title, unsigned style);
// Installs the handler; null leaves only the text on stderr.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Shows `text` under `title` (UTF-8) and returns the answer (IDOK, IDCANCEL, IDYES,
// IDNO). Without a handler, or when it cannot show the box, the text goes to stderr
// and, since nobody can answer, the answer is the one that changes nothing: IDOK for
// a plain box, IDNO for Yes/No, IDCANCEL where Cancel is offered.
int MessageBox(std::string_view text, std::string_view title, unsigned style = MB_OK);

} // namespace os
