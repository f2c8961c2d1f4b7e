// A stamping provider for tests: an HTTP service on 127.0.0.1 (a free port) that answers each
// request with the next reply of a scripted table (the last one is repeated), or through a
// responder given the request's body, and keeps the requests' bodies. A hook may be told of each
// request (on the service's thread) before it is answered.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackStampingService {
public:
    struct Reply {
        std::string body;
        int status = 200;
        int delayMs = 0;        // wait before answering
        bool cutShort = false;  // announce more bytes than are sent, then close
    };

    explicit LoopbackStampingService(std::vector<Reply> replies) : replies_(replies.begin(), replies.end()) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 8);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackStampingService() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    LoopbackStampingService(const LoopbackStampingService&) = delete;
    LoopbackStampingService& operator=(const LoopbackStampingService&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/pac"; }
    // `hook` gets each request's number (from 1) on the service's thread, before the answer is sent.
    void onRequest(std::function<void(std::size_t)> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }
    // `responder` answers each request from its body instead of the scripted table.
    void respondWith(std::function<Reply(const std::string& body)> responder) {
        std::lock_guard<std::mutex> lock(mutex_);
        responder_ = std::move(responder);
    }
    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            answer(c);
            ::close(c);
        }
    }
    void answer(int c) {
        std::string in;
        char buf[4096];
        std::size_t headerEnd = std::string::npos;
        std::size_t length = 0;
        while (true) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                const auto pos = in.find("Content-Length:");
                if (pos != std::string::npos && pos < headerEnd) length = std::stoul(in.substr(pos + 15));
            }
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + length) break;
        }
        Reply r;
        std::function<void(std::size_t)> hook;
        std::function<Reply(const std::string&)> responder;
        std::size_t number = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(in.substr(headerEnd + 4));
            number = requests_.size();
            hook = hook_;
            responder = responder_;
            r = replies_.front();
            if (replies_.size() > 1) replies_.pop_front();
        }
        if (hook) hook(number);
        if (responder) r = responder(in.substr(headerEnd + 4));
        if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
        const std::size_t announced = r.body.size() + (r.cutShort ? 100 : 0);
        const std::string out = "HTTP/1.1 " + std::to_string(r.status) +
                                " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(announced) +
                                "\r\nConnection: close\r\n\r\n" + r.body;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    std::deque<Reply> replies_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::function<void(std::size_t)> hook_;
    std::function<Reply(const std::string&)> responder_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
