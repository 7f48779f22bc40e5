#pragma once
// The outside services the game talks to, faked on 127.0.0.1: a raw UDP peer (to send
// and capture discovery datagrams byte for byte) and a scripted web service (HEAD and GET
// with a status, a body, a drip-feed, silence or an endless reply per request).

#include "support/net/nettestutil.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// One UDP socket on 127.0.0.1 (an ephemeral port unless one is given).
class RawUdp {
public:
    // host: an address of the loopback network in host order (127.0.0.1 by default).
    explicit RawUdp(int port = 0, uint32_t host = INADDR_LOOPBACK) {
        mFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        int one = 1;
        ::setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in a = Loopback(port);
        a.sin_addr.s_addr = htonl(host);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
    }
    ~RawUdp() { ::close(mFd); }
    RawUdp(const RawUdp&) = delete;
    RawUdp& operator=(const RawUdp&) = delete;
    int Port() const { return mPort; }
    void SendTo(int port, const std::vector<uint8_t>& bytes) {
        sockaddr_in a = Loopback(port);
        ::sendto(mFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    // One datagram within ms (empty when none came); the sender's port in `from`.
    std::vector<uint8_t> Receive(int ms = 2000, int* from = nullptr) {
        pollfd p{mFd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return {};
        uint8_t buffer[65536];
        sockaddr_in a{};
        socklen_t len = sizeof(a);
        const ssize_t r = ::recvfrom(mFd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&a), &len);
        if (r < 0) return {};
        if (from) *from = ntohs(a.sin_port);
        return std::vector<uint8_t>(buffer, buffer + r);
    }
    int CountWaiting(int ms = 50) {
        int n = 0;
        while (!Receive(ms).empty()) ++n;
        return n;
    }

private:
    int mFd = -1;
    int mPort = 0;
};

// A discovery datagram: id, flags with the length, text.
inline std::vector<uint8_t> Datagram(uint16_t id, bool reply, const std::string& text, int announced = -1) {
    const int length = announced >= 0 ? announced : int(text.size());
    const uint16_t flags = uint16_t((length & 0x7FFF) | (reply ? 0x8000 : 0));
    std::vector<uint8_t> out{uint8_t(id >> 8), uint8_t(id), uint8_t(flags >> 8), uint8_t(flags)};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline std::string DatagramText(const std::vector<uint8_t>& d) {
    return d.size() < 4 ? std::string() : std::string(d.begin() + 4, d.end());
}

// The web service: answers each connection by the script's next entry (the last one
// repeats), recording every request it read.
class FakeWebService {
public:
    struct Answer {
        enum Kind { kReply, kSilent, kDrip, kEndless, kEmpty } kind = kReply;
        std::string reply; // the whole reply (status line, headers, body)
        int dripMs = 100;  // kDrip: one byte of the reply every dripMs
    };

    FakeWebService() : mListener() {
        mThread = std::thread([this] { Run(); });
    }
    ~FakeWebService() {
        mStop = true;
        // Wake the accept.
        RawPeer wake;
        wake.Connect(mListener.Port());
        mThread.join();
    }
    int Port() const { return mListener.Port(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }
    void Script(std::vector<Answer> answers) {
        std::lock_guard<std::mutex> lock(mLock);
        mScript = std::move(answers);
        mNext = 0;
    }
    // Answers per command ("cmd=" in the request): HEAD 200, GET the text after "ACK:".
    void AnswerCommands(std::vector<std::pair<std::string, std::string>> commands) {
        std::lock_guard<std::mutex> lock(mLock);
        mCommands = std::move(commands);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mLock);
        return mRequests;
    }
    static Answer Ok(const std::string& body) {
        return {Answer::kReply, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body, 0};
    }
    static Answer Status(int code) {
        return {Answer::kReply, "HTTP/1.1 " + std::to_string(code) + " X\r\n\r\n", 0};
    }

private:
    void Run() {
        while (!mStop) {
            RawPeer peer = mListener.Accept(200);
            if (peer.Fd() < 0) continue;
            if (mStop) return;
            std::string request;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
                std::vector<uint8_t> b = peer.Read(1, 200);
                request.append(b.begin(), b.end());
                if (b.empty() && !peer.Readable() && request.empty()) continue;
            }
            Answer answer;
            {
                std::lock_guard<std::mutex> lock(mLock);
                mRequests.push_back(request);
                if (!mCommands.empty()) {
                    answer = Status(404);
                    if (request.rfind("HEAD ", 0) == 0) answer = Status(200);
                    for (const auto& [cmd, text] : mCommands)
                        if (request.rfind("GET ", 0) == 0 &&
                            request.find("cmd=" + cmd + " ") != std::string::npos)
                            answer = Ok(text.rfind("NACK", 0) == 0 ? text + "\r\n" : "ACK:" + text + "\r\n");
                } else if (!mScript.empty()) {
                    answer = mScript[std::min(mNext, mScript.size() - 1)];
                    ++mNext;
                }
            }
            Serve(peer, answer);
        }
    }
    void Serve(RawPeer& peer, const Answer& answer) {
        const std::vector<uint8_t> bytes(answer.reply.begin(), answer.reply.end());
        switch (answer.kind) {
            case Answer::kReply: peer.Send(bytes); break;
            case Answer::kEmpty: break;
            case Answer::kSilent:
                // Holds the connection open without a word until the client gives up.
                peer.WaitClosed(8000);
                return;
            case Answer::kDrip:
                for (uint8_t b : bytes) {
                    if (mStop || !peer.Send({b})) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(answer.dripMs));
                }
                break;
            case Answer::kEndless: {
                std::vector<uint8_t> block(4096, 'x');
                for (int i = 0; i < 1000 && !mStop && peer.Send(block); ++i) {}
                break;
            }
        }
        peer.Close();
    }

    RawListener mListener;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::mutex mLock;
    std::vector<Answer> mScript;
    size_t mNext = 0;
    std::vector<std::pair<std::string, std::string>> mCommands;
    std::vector<std::string> mRequests;
};

} // namespace nettest
