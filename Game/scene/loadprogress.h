#pragma once
// How far a map or save read has come, for the loading screen. Only a running game with a
// handler installed hears of it, and only when the fraction grew by more than 0.01 since
// the last report (the object loops would otherwise report thousands of times); the end
// of a read always reports 1.

class ELoadProgress {
public:
    using Handler = void (*)(float fraction);
    static void SetHandler(Handler handler) { s_handler = handler; }
    static Handler GetHandler() { return s_handler; }

    // Reports 0 at once when active.
    ELoadProgress();
    void Report(float fraction);
    // Item done of count, placed between from and to.
    void ReportStep(int done, int count, float from, float to);
    void Finish();

private:
    bool mActive;
    float mLast = 0.0f;
    inline static Handler s_handler = nullptr;
};
