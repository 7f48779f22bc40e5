/*
 * Runs messages from right to left through a strip in the objectives panel. They wait in mQueue;
 * Scroll starts them by appending their text to mDisplayed, moves the one text element by frame
 * time and drops the head once it has gone by. Started messages come first in the queue and
 * mDisplayed is their texts joined, so text and widths must change together. Update steps mState,
 * which opens the panel for a first message and closes it after the last. The tips scroller at the
 * end fills a text in another window.
 */
#include "GUI/hud/CSw3MessageTicker.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ScrollText.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "Game/common/archive.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "net/game/mpeffectevents.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIDialog.h"
#include "ui/elements/UIStaticText.h"

#include <cmath>

namespace {

// A message that carries a colour to another player keeps it in bytes.
unsigned char MessageTickerColourByte(float c) {
    // The negated test sends NaN to 0 as well. Below 1, the factor 255.999 splits the range into
    // 256 nearly equal steps: 0.5 gives 127.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<unsigned char>(std::floor(c * 255.999f));
}

bool MessageTickerCutsceneRunning() {
    EMission* mission = Game::GetMission();
    ECutscene* cutscene = mission ? mission->GetCutscene() : nullptr;
    return cutscene && cutscene->IsRunning();
}

bool MessageTickerResultScreensHidden() {
    const auto& hidden = CSw3MessageTicker::GetNeighbours().resultScreensHidden;
    return !hidden || hidden();
}

UIElement* MessageTickerFindElement(UIBase* host, const char* id) {
    UIBase* found = host ? host->FindById(id) : nullptr;
    return found ? found->AsElement() : nullptr;
}

} // namespace

CSw3MessageTicker::Neighbours& CSw3MessageTicker::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

// The text manager is shared, so font, size and spacing are set before measuring. They follow
// mText, because retiring and filling compare these widths with where it is drawn.
float CSw3MessageTicker::Measure(const std::u16string& text) const {
    if (mMeasure) return mMeasure(text);
    TextManager* manager = TextManager::GetInstance();
    if (!manager || !mText) return 0.0f;
    manager->SetFont(mText->GetFont());
    manager->SetSizeFactor(mText->GetTextHeightFactor());
    manager->SetSpacing(0.0f);
    return manager->MeasureText(text.c_str());
}

float CSw3MessageTicker::BoxWidth() const {
    return mBox ? std::max(0.0f, mBox->GetTransform().width) : 0.0f;
}

float CSw3MessageTicker::TextWidth() const {
    return mText ? std::max(0.0f, mText->GetTransform().width) : 0.0f;
}

float CSw3MessageTicker::GetTextX() const {
    return mText ? mText->GetTransform().x + mText->GetTransform().offsetX : mBaseX;
}

void CSw3MessageTicker::PlaceText(float x, float y) {
    if (!mText) return;
    // Drawn by its offsets inside the strip (an element's own position only turns it).
    mText->SetX(0.0f, x);
    mText->SetY(0.0f, y);
}

void CSw3MessageTicker::ShowDisplayed() {
    if (mText) mText->SetText(BLWString(std::u16string_view(mDisplayed)));
}

void CSw3MessageTicker::Init() {
    AttachToObjectives();
    mState = kIdle;
    PlaceText(mBaseX + BoxWidth(), 0.0f);
}

bool CSw3MessageTicker::AttachToObjectives() {
    return Attach(SW3Interface::Objectives, false);
}

bool CSw3MessageTicker::Attach(UIBase* host, bool reattach) {
    UIElement* box = MessageTickerFindElement(host, "boxMessageTicker");
    // With reattach, a missing box leaves the earlier elements in place; otherwise the old
    // pointers are replaced, even by null.
    if (!box && reattach) return false;
    mBox = box;
    mText = dynamic_cast<UIStaticText*>(MessageTickerFindElement(host, "messagetext"));
    if (!mText) return false;
    // The text goes to x 0 first, so that mBaseX is not read from a position in mid-scroll.
    // ResetPosition comes after, as it parks the text relative to mBaseX.
    PlaceText(0.0f, mText->GetTransform().y + mText->GetTransform().offsetY);
    mText->SetSingleLine(true);
    mBaseX = GetTextX();
    ResetPosition();
    return true;
}

void CSw3MessageTicker::ResetPosition() {
    mScrolling = false;
    PlaceText(mBaseX + BoxWidth(), 0.0f);
}

int CSw3MessageTicker::EnqueueText(const std::u16string& text, float red, float green, float blue) {
    if (text.empty()) return -1;
    Message message;
    message.red = red, message.green = green, message.blue = blue;
    message.id = s_counter++;
    message.text = text;
    message.width = Measure(text);
    mQueue.push_back(std::move(message));
    // Only a message that ends an empty queue moves the state: from idle the panel is to be opened
    // first, from any other state the ticker goes straight to waiting for its animation.
    if (mQueue.size() == 1) mState = mState == kIdle ? kFirstMessage : kWaitingForPanel;
    return mQueue.back().id;
}

// The player number decides where the message goes: below 0 it shows here and a server also sends
// it to the clients, 0 only shows it here, and above 0 it is only sent, so the result is -1.
int CSw3MessageTicker::AddMessage(const BLWString& textId, float red, float green, float blue, int player) {
    int id = -1;
    if (player <= 0) {
        const BLWString text = GetStringTable()->Lookup(textId);
        id = EnqueueText(std::u16string(text.View()), red, green, blue);
    }
    GameState* game = GameState::Current();
    if (game && game->IsServer() && player != 0) {
        const BLColor colour = BLColor::FromBytes(
            MessageTickerColourByte(red), MessageTickerColourByte(green), MessageTickerColourByte(blue), 255);
        game->QueueEventToClients(new MPGameMessageEvent(int8_t(player), colour, BLString(textId.GetText())));
    }
    return id;
}

int CSw3MessageTicker::ShowMessage(const BLWString& textId, float red, float green, float blue) {
    return AddMessage(textId, red, green, blue, -1);
}

int CSw3MessageTicker::ShowMessage(const char* textId, float red, float green, float blue) {
    return AddMessage(BLWString(textId ? textId : ""), red, green, blue, -1);
}

int CSw3MessageTicker::ShowMessageTo(const BLWString& textId, int player, float red, float green,
                                     float blue) {
    return AddMessage(textId, red, green, blue, player);
}

// Takes the text as it is, without the string table and without telling clients.
int CSw3MessageTicker::AddText(const BLWString& text, float red, float green, float blue) {
    return EnqueueText(std::u16string(text.View()), red, green, blue);
}

void CSw3MessageTicker::Clear() {
    mQueue.clear();
    mDisplayed.clear();
    ShowDisplayed();
    ResetPosition();
    mState = kIdle;
    if (SW3Interface::Objectives) SW3Interface::Objectives->CloseAnimated();
}

// Cuts the message so that its front fits the room; on false both messages are untouched. The
// first guess is proportional: 20 characters of width 200 in a room of 95 give k = 9. It is only
// ever lowered, so the piece can end up narrower than the room.
bool CSw3MessageTicker::SplitMessage(Message& message, float room, Message& tail) {
    const size_t length = message.text.size();
    if (length == 0 || room <= 0.0f || !(message.width > 0.0f) || room / message.width > 1.0f) return false;
    size_t k = size_t(room / message.width * float(length));
    if (k == 0) return false;
    if (k > length) k = length;
    float width = Measure(message.text.substr(0, k));
    // Dropping one character at a time costs that character's width only, so a long
    // message is cut in time linear in the piece.
    while (width > room && k > 0) {
        --k;
        width -= Measure(message.text.substr(k, 1));
        // The subtraction is an estimate, since single widths need not add up to the width of the
        // whole, so the piece is measured again before it is accepted.
        if (k > 0 && width <= room) width = Measure(message.text.substr(0, k));
    }
    if (k == 0) return false;
    tail = Message();
    tail.text = message.text.substr(k);
    tail.continuation = true;
    tail.id = s_counter++;
    tail.width = Measure(tail.text);
    tail.red = message.red, tail.green = message.green, tail.blue = message.blue;
    message.text.resize(k);
    message.width = width;
    return true;
}

void CSw3MessageTicker::Scroll() {
    if (mPaused || mCutsceneHeld) return;
    if (mQueue.empty()) {
        // This also turns mScrolling off, so Update leaves Scroll alone until another message has
        // passed through the states.
        ResetPosition();
        mState = kRanEmpty;
        CSw3Objectives* panel = SW3Interface::Objectives;
        if (panel && panel->IsPartial()) {
            panel->SetTickerActive(false);
            panel->Toggle();
        }
        return;
    }
    const float boxW = BoxWidth();
    const float textW = TextWidth();
    float x = GetTextX();

    // Retire the head once it has left the strip on the left.
    Message& head = mQueue.front();
    // With mBaseX 0, a head 120 wide is retired at x -121. Its characters leave mDisplayed and x
    // grows by 120 to -1 in the same step, so the text behind it does not jump. With nothing left
    // on show, the next text starts at the right edge.
    if (head.started && mBaseX - x > head.width) {
        const size_t count = std::min(head.text.size(), mDisplayed.size());
        mDisplayed.erase(0, count);
        x += head.width;
        if (mDisplayed.empty()) x = mBaseX + boxW;
        ShowDisplayed();
        mQueue.pop_front();
        if (mQueue.empty()) {
            PlaceText(x, 0.0f);
            return;
        }
    }

    // The started prefix.
    size_t k = 0;
    float w = 0.0f;
    while (k < mQueue.size() && mQueue[k].started) w += mQueue[k++].width;
    Message* last = k > 0 ? &mQueue[k - 1] : nullptr;
    Message* next = k < mQueue.size() ? &mQueue[k] : nullptr;

    // Pad the running text to the strip's right edge while more waits.
    if (k < mQueue.size() && boxW > x + w - mBaseX && last && next) {
        // In a strip of 500 with mBaseX 0, x -300 and w 700, the text ends at 400 and the gap is
        // 100; a filler 30 wide is then repeated four times, to 120.
        const float gap = boxW - (x + w - mBaseX);
        const float fillerWidth = Measure(kFiller);
        std::u16string filler = kFiller;
        float width = fillerWidth;
        while (width < gap && fillerWidth > 0.0f) {
            filler += kFiller;
            width += fillerWidth;
        }
        // While the text element has room, the filler joins the last message; its width is added
        // too, so that retiring takes it along.
        if (w + width <= textW) {
            last->text += filler;
            last->width += width;
            mDisplayed += filler;
            ShowDisplayed();
            w += width;
        } else if (width > next->lead) {
            // The waiting message's filler covers the gap as it stands now; what it holds
            // already counts, so the gap is not paid for again each frame.
            const size_t have = size_t(next->leadChars);
            const size_t more = filler.size() > have ? filler.size() - have : 0;
            next->text = filler.substr(0, more) + next->text;
            // Only the difference is added: with a lead of 90 and 120 needed now, the width grows
            // by 30.
            next->width += width - next->lead;
            next->lead = width;
            next->leadChars = int(filler.size());
        }
    }

    if (last && next) {
        // The next message joins once the last one has begun to show, unless the text already runs
        // more than 4 * mSpeed past the strip: at speed 50 and a strip of 500, its end must be at
        // 700 or less.
        const bool entered = x + w - last->width - mBaseX < boxW;
        const bool tooFarAhead = x + w - mBaseX > boxW + 4.0f * mSpeed;
        if (entered && !tooFarAhead) {
            // What the text element would have left with the whole message in it. Above 50 the
            // message starts whole; the separator is added after this test, so only that margin
            // stands for it. Between 0 and 50 it waits, since SplitMessage refuses a message that
            // fits.
            const float room = textW - (w + next->width);
            if (room > 50.0f) {
                next->started = true;
                if (!next->continuation) {
                    next->text = std::u16string(u"   +++   ") + next->text;
                    next->width = Measure(next->text);
                }
                mDisplayed += next->text;
                ShowDisplayed();
            } else if (next->width + room > 4.0f * mSpeed) {
                // The free width, textW - w, is more than 4 * mSpeed here; with less, the message
                // waits instead of being cut into a short piece.
                Message tail;
                if (SplitMessage(*next, textW - w, tail)) {
                    next->started = true;
                    mDisplayed += next->text;
                    ShowDisplayed();
                    // Inserting invalidates pointers into the deque, so last and next must not be
                    // used after this.
                    mQueue.insert(mQueue.begin() + long(k + 1), std::move(tail));
                }
            }
        }
    } else if (k == 0) {
        Message& first = mQueue.front();
        if (first.width > textW) {
            Message tail;
            if (SplitMessage(first, textW, tail)) mQueue.insert(mQueue.begin() + 1, std::move(tail));
        }
        // Fetched from the queue again, because the insert above may have invalidated first.
        mQueue.front().started = true;
        mDisplayed += mQueue.front().text;
        ShowDisplayed();
    }

    x -= GetFrameTime() * mSpeed;
    PlaceText(x, 0.0f);
}

void CSw3MessageTicker::SetSpeed(float speed) {
    if (std::isfinite(speed)) mSpeed = speed;
}

void CSw3MessageTicker::Update() {
    // Scroll runs before the states, so a queue it finds empty is handled as kRanEmpty in the same
    // call.
    if (mScrolling) Scroll();
    CSw3Objectives* panel = SW3Interface::Objectives;
    switch (mState) {
        case kClosing:
            if (!panel || !panel->IsAnimating()) mState = kIdle;
            break;
        case kRanEmpty:
            mState = kClosing;
            mStateTime = float(GetAppTime());
            if (panel) {
                panel->SetTickerActive(false);
                if (!panel->IsOpen() && MessageTickerResultScreensHidden()) panel->CloseAnimated();
            }
            break;
        case kFirstMessage:
            // The state stays, so the message is tried again at each Update until the cutscene
            // ends.
            if (MessageTickerCutsceneRunning()) break;
            if (panel) {
                panel->SetTickerActive(true);
                if (!panel->IsOpen() && MessageTickerResultScreensHidden()) panel->OpenForTicker();
            }
            mStateTime = float(GetAppTime());
            mState = kWaitingForPanel;
            break;
        case kWaitingForPanel:
            if (!panel || !panel->IsAnimating()) {
                mState = kScrolling;
                mScrolling = true;
            }
            break;
        default: break;
    }
}

// SerializeFrom reads these fields in the same order and with the same types, so both have to
// change together. The flag before the position tells it whether position and text follow.
bool CSw3MessageTicker::SerializeTo(EArchive& archive) {
    archive.Write(mPaused);
    archive.Write(int32_t(s_counter));
    archive.Write(mScrolling);
    archive.Write(mSpeed);
    archive.Write(mBaseX);
    archive.Write(int32_t(mState));
    archive.Write(mStateTime);
    archive.Write(int32_t(mQueue.size()));
    for (const Message& m : mQueue) {
        archive.Write(m.started);
        archive.Write(BLWString(std::u16string_view(m.text)));
        archive.Write(int32_t(m.id));
        archive.Write(m.continuation);
        archive.Write(m.width);
    }
    archive.Write(mText != nullptr);
    if (mText) {
        archive.Write(GetTextX());
        archive.Write(mText->GetTransform().y + mText->GetTransform().offsetY);
        archive.Write(BLWString(std::u16string_view(mDisplayed)));
    }
    return true;
}

bool CSw3MessageTicker::SerializeFrom(EArchive& archive) {
    // The old content goes first and the archive is read into locals, so a damaged one leaves an
    // empty ticker and no half-read state.
    Clear();
    bool paused = false, scrolling = false;
    int32_t counter = 0, state = kIdle, count = 0;
    float speed = kSpeed, baseX = 0.0f, stateTime = 0.0f;
    archive.Read(paused);
    archive.Read(counter);
    archive.Read(scrolling);
    archive.Read(speed);
    archive.Read(baseX);
    archive.Read(state);
    archive.Read(stateTime);
    archive.Read(count);
    if (archive.IsDamaged()) return false;
    // A message takes at least its started flag, text length, id, flag and width.
    constexpr int kSmallestMessage = 1 + 4 + 4 + 1 + 4;
    // Bounds the loop before it runs: 100 bytes left allow at most 7 messages of 14 bytes.
    if (count < 0 || count > archive.GetRemainingBytes() / kSmallestMessage) return false;
    if (state < kClosing || state > kScrolling || !std::isfinite(speed) || !std::isfinite(baseX))
        return false;
    std::deque<Message> queue;
    for (int32_t i = 0; i < count; ++i) {
        Message m;
        BLWString text;
        archive.Read(m.started);
        archive.Read(text);
        archive.Read(m.id);
        archive.Read(m.continuation);
        archive.Read(m.width);
        if (archive.IsDamaged()) return false;
        m.text = std::u16string(text.View());
        queue.push_back(std::move(m));
    }
    bool attached = false;
    archive.Read(attached);
    float x = 0.0f, y = 0.0f;
    BLWString displayed;
    if (attached) {
        archive.Read(x);
        archive.Read(y);
        archive.Read(displayed);
    }
    if (archive.IsDamaged()) return false;
    mPaused = paused;
    s_counter = counter;
    mScrolling = scrolling;
    mSpeed = speed;
    mBaseX = baseX;
    mState = state;
    mStateTime = stateTime;
    mQueue = std::move(queue);
    // Without a text element here, the stored position and text have still been read, to keep the
    // archive in step, but are dropped.
    if (attached && mText) {
        PlaceText(x, y);
        mDisplayed = std::u16string(displayed.View());
        ShowDisplayed();
    }
    return true;
}

// Without the window or a matching element the pointers end up null, and SetText passes over them.
void CSw3TipsScroller::Init() {
    UIBase* window = SW3Interface::SlideWindow;
    UIBase* scroll = window ? window->FindById("scrollTipps") : nullptr;
    mScroll = dynamic_cast<UISw3ScrollText*>(scroll);
    UIBase* bar = window ? window->FindById("bmpScrollbar") : nullptr;
    mScrollbar = bar ? bar->AsElement() : nullptr;
    if (mScrollbar) mScrollbar->Hide();
}

void CSw3TipsScroller::SetText(const BLWString& textId) {
    if (mScroll) {
        // The old lines go and the position returns to 0, so a new text does not begin where the
        // last one was left.
        mScroll->Clear();
        mScroll->AddLineById(textId);
        mScroll->SetScrollPosition(0.0f);
    }
    if (mScrollbar) mScrollbar->Hide();
}
