// TcpProxy.h -- a loopback TCP relay in front of a service, whose link can be cut: while cut it
// neither accepts, reads nor writes, so connections stay open and bytes wait, as when the network
// between a player and the service is gone; restored, it carries on with what was waiting.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

class TcpProxy {
public:
    explicit TcpProxy(int upstreamPort) : upstream_(upstreamPort) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(0);
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 64) != 0) return;
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TcpProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (Link& l : links_) Close(l);
        if (listen_ >= 0) close(listen_);
    }
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    void Cut(bool cut) { cut_ = cut; }

private:
    struct Link {
        int fd[2] = {-1, -1};       // the client's side, the service's side
        std::string pending[2];     // bytes read from fd[i], waiting to go to the other side
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static void Close(Link& l) {
        for (int& fd : l.fd)
            if (fd >= 0) close(fd), fd = -1;
    }

    void Accept() {
        const int client = accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return;
        const int service = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Loopback(upstream_);
        if (service < 0 || connect(service, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(client);
            if (service >= 0) close(service);
            return;
        }
        fcntl(service, F_SETFL, fcntl(service, F_GETFL) | O_NONBLOCK);
        Link l;
        l.fd[0] = client;
        l.fd[1] = service;
        links_.push_back(std::move(l));
    }

    // Moves what is ready across one link; false once either side has ended.
    static bool Carry(Link& l, const pollfd* p) {
        for (int i = 0; i < 2; ++i) {
            if (p[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[16384];
                const ssize_t n = read(l.fd[i], buf, sizeof buf);
                if (n <= 0) return false;
                l.pending[i].append(buf, static_cast<size_t>(n));
            }
            std::string& out = l.pending[1 - i];
            if (!out.empty() && (p[i].revents & POLLOUT)) {
                const ssize_t n = write(l.fd[i], out.data(), out.size());
                if (n < 0) return false;
                out.erase(0, static_cast<size_t>(n));
            }
        }
        return true;
    }

    void Run() {
        while (!stop_) {
            if (cut_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (Link& l : links_)
                for (int i = 0; i < 2; ++i)
                    fds.push_back({l.fd[i], static_cast<short>(POLLIN | (l.pending[1 - i].empty() ? 0 : POLLOUT)), 0});
            if (poll(fds.data(), fds.size(), 10) <= 0 || cut_) continue;
            std::vector<Link> kept;
            for (size_t k = 0; k < links_.size(); ++k) {
                if (Carry(links_[k], &fds[1 + 2 * k])) kept.push_back(std::move(links_[k]));
                else Close(links_[k]);
            }
            links_ = std::move(kept);
            if (fds[0].revents & POLLIN) Accept();
        }
    }

    int upstream_;
    int listen_ = -1;
    int port_ = 0;
    std::vector<Link> links_;
    std::atomic<bool> cut_{false}, stop_{false};
    std::thread thread_;
};

}  // namespace onlinetest
