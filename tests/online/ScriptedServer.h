// ScriptedServer.h -- a loopback server answering what the real service never would (broken
// JSON, an error status, no answer in time), counting the requests it got.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace onlinetest {

class ScriptedServer {
public:
    ScriptedServer() {
        Answer("/malformed", 200, "{\"newsData\": {\"news\": [");
        Answer("/no-news", 200, "{\"newsData\": {\"other\": 1}}");
        Answer("/no-code", 200,
               R"({"newsData":{"news":[{"code":"a","heading":"First"},{"heading":"No code"},{"code":"c","heading":"Third"}]}})");
        Answer("/fail", 500, "{\"newsData\": {\"news\": []}}");
        // Answers after 5 s, or at once when the server stops.
        server_.Post("/hang", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("{}", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int hits() const { return hits_; }

private:
    void Answer(const char* path, int status, std::string body) {
        server_.Post(path, [this, status, body](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace onlinetest
