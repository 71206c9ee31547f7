// bench_web.cpp -- cost of the per-frame web poll and of a loopback round trip.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSystem.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Answers /ok at once and holds /hang until stopped.
struct Server {
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> stopping{false};
    int port = 0;
    Server() {
        http.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        http.Post("/form", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
        http.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            while (!stopping) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        http.set_tcp_nodelay(true);  // else Nagle on its two writes meets our delayed ACK: 40 ms
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~Server() {
        stopping = true;
        http.stop();
        thread.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

Server& Loopback() {
    static Server s;
    return s;
}

// What the loop pays each frame while `range(0)` requests wait on a silent server.
void BM_PollWhileWaiting(benchmark::State& state) {
    Settings::LoadFrom("", "");
    Server silent;  // its own: held handlers must not starve the round-trip server
    WebSystem web;
    std::vector<std::unique_ptr<WebRequest>> waiting;
    for (int i = 0; i < state.range(0); ++i) {
        waiting.push_back(WebRequest::Get(silent.Url("/hang")));
        waiting.back()->SetTimeout(60);
        waiting.back()->Send();
    }
    for (int i = 0; i < 50; ++i) web.Poll();  // let the connections settle
    for (auto _ : state) web.Poll();
    state.counters["active"] = static_cast<double>(web.activeCount());
    waiting.clear();
}
BENCHMARK(BM_PollWhileWaiting)->Arg(0)->Arg(1)->Arg(8);

// Send to completion, polling as fast as a frame loop could.
void RoundTrip(benchmark::State& state, bool post) {
    Settings::LoadFrom("", "");
    WebSystem web;
    for (auto _ : state) {
        auto r = post ? WebRequest::PostForm(Loopback().Url("/form"), {{"a", "token value"}, {"type", "-1"}})
                      : WebRequest::Get(Loopback().Url("/ok"));
        r->Send();
        while (!r->isDone()) web.Poll();
        if (r->result() != WebRequest::Result::Success) state.SkipWithError(r->error().c_str());
        benchmark::DoNotOptimize(r->text().data());
    }
}
void BM_GetRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
void BM_FormPostRoundTrip(benchmark::State& state) { RoundTrip(state, true); }
BENCHMARK(BM_GetRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormPostRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
