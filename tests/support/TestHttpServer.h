#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the network code: a fixed table of paths,
// one thread, one connection at a time per poll turn, every answer closing its connection.
// A path can also be set to never answer (timeouts) or to send its body without announcing
// its length (caps that only the arriving bytes can enforce). Unknown paths get a 404.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ry::test {

class TestHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::string location;  // sent as Location (redirects)
        bool hang = false;     // read the request, then never answer
        bool announceLength = true;
    };

    TestHttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_, 64) != 0)
            throw std::runtime_error("test server: cannot listen");
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TestHttpServer() {
        stop_ = true;
        thread_.join();
        for (int fd : hanging_) ::close(fd);
        ::close(listen_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void Set(const std::string& path, Response response) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(response);
    }
    void Set(const std::string& path, std::string body) {
        Set(path, Response{.body = std::move(body)});
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        routes_.erase(path);
    }
    // Requests seen for a path (the raw request target, query included).
    int Hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int TotalHits() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [path, count] : hits_) n += count;
        return n;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd >= 0) Serve(fd);
        }
    }

    void Serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) break;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        std::string target;
        if (auto sp = request.find(' '); sp != std::string::npos)
            target = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        Response response{.status = 404, .body = "not found"};
        {
            std::lock_guard lock(mutex_);
            ++hits_[target];
            if (auto it = routes_.find(target); it != routes_.end()) response = it->second;
        }
        if (response.hang) {
            hanging_.push_back(fd);
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " X\r\n";
        if (!response.location.empty()) head += "Location: " + response.location + "\r\n";
        if (response.announceLength)
            head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        std::string out = head + response.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the client gave up (a cap) or went away
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
    std::vector<int> hanging_;  // touched only by the server thread until it has stopped
};

}  // namespace ry::test
