#pragma once
// The freeplay's daily earnings: at noon the budget grows by "Earnings", never beyond
// "MaxBudget", and a small window says by how much. A client of a multiplayer game only
// shows the window; its budget comes from the server.

#include "GUI/Sw3Dialog.h"

#include <cstdint>

class CSw3Earning : public CSw3Dialog {
public:
    static constexpr const char16_t* kLayout = u"base:gui/Freeplay/Earning.xml";

    // What a day pays onto that budget: in 64 bits, clamped to the maximum and to the int32
    // range; 0 when nothing is to be paid (at or above the maximum, or earnings not above 0).
    static int32_t EarningFor(int32_t money, int32_t earnings, int32_t maxBudget);

    static CSw3Earning& Instance();
    const char* GetClassName() const override { return "CSw3Earning"; }
    bool Create() override;
    bool OnEvent(UIEvent* event) override;
    // Return puts the window away as its button does.
    UISelectable* GetDefaultButton() override { return mClose ? mClose->AsSelectable() : nullptr; }
    // The running freeplay's earning of today; nothing without a mission or a freeplay.
    virtual void PayEarning();
    // The text shown for an amount: "ID_FREEPLAY_EARNING" with the amount's digits grouped.
    static BLWString FormatEarning(int32_t amount);

private:
    UIElement* mClose = nullptr;
    UIElement* mMessage = nullptr;
};
