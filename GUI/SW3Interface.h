#pragma once
// The in-game interface. For now its chat: a line shown is printed and kept (the chat
// window that comes with the interface draws the kept lines), and a line the local
// player types goes to the host or out to every client.

#include <deque>
#include <string>

class Game;

class SW3Interface {
public:
    struct ChatLine {
        const Game* game; // the game that showed it
        std::u16string sender;
        std::u16string text;
    };
    // The most lines kept; older ones fall out.
    static constexpr size_t kKeptLines = 64;
    // The sender of the game's own lines (a player leaving); no player name holds it.
    static constexpr char16_t kSystemSender[] = u"\u0001";

    // Prints "SW3Interface::ShowChatLine(%S, %S)" and keeps the line; nothing without a
    // game.
    static void ShowChatLine(const std::u16string& sender, const std::u16string& text);
    // A client only asks its host (the line comes back like everyone's); a host sends
    // the line to its clients and shows it; outside a session nothing happens.
    static void SendChatLine(const std::u16string& sender, const std::u16string& text);
    static const std::deque<ChatLine>& GetChatLines();
    static void ClearChatLines();

    // The vehicle market. A client's wish runs on the host as the buy or sell step of the
    // browser that owns the unit; a change made there is applied on each client. Until
    // the browsers exist the steps are kept as they came.
    enum MarketStep { kBuy = 100, kSell = 101 };
    struct MarketCall {
        int step; // kBuy, kSell, or a change 0-4 (ordered, returned, destroyed removed, bought, sold)
        std::u16string unit;
        int index;
    };
    static void RunMarketStep(int step, const std::u16string& unit, int index);
    static void ApplyMarketChange(int change, const std::u16string& unit, int index);
    static const std::deque<MarketCall>& GetMarketCalls();
    static void ClearMarketCalls();
};
