// Web requests against a loopback server: outcomes, form encoding, time limits, teardown,
// and awaiting from a timed sequence.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebSystem.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// A port nothing listens on: bound once, then released.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one; getsockname then tells which.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The socket never listened, and closing it frees the port, so a connection there is refused.
    close(fd);
    return ntohs(a.sin_port);
}

// An HTTP server on its own thread with one path per outcome the tests need. Handlers run on the
// server's threads while the test thread reads the results, hence the lock and the atomic flag.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Redirects from HTTP to a local file, which the client is expected to refuse.
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Answers only after 5 s, or never if the server stops first.
        server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Waits in steps of 10 ms, up to 500 of them, and looks at the flag each time, so
            // closing the server takes moments instead of the full 5 s.
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            lastBody_ = req.body;
            lastType_ = req.get_header_value("Content-Type");
            // Each post replaces what the previous one left, so the accessors describe the latest
            // request alone.
            lastParams_.clear();
            for (auto& [k, v] : req.params) lastParams_.emplace_back(k, v);
            res.set_content(req.body, "text/plain");
        });
        // Binding here rather than on the thread means the port is known before the constructor
        // returns, and Url() can be used at once.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket already listens after the bind: early connections wait in its backlog.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is a no-op until the listen loop runs: a quick test would otherwise leave the
        // thread blocked in accept() and the destructor's join would never return.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        // The order matters: the flag releases a handler still waiting in /hang, stop() ends the
        // listen loop, and then the join can return.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string lastBody() {
        std::lock_guard lock(mutex_);
        return lastBody_;
    }
    std::string lastType() {
        std::lock_guard lock(mutex_);
        return lastType_;
    }
    // Returned as a multimap, sorted by key, so a comparison does not depend on the order in which
    // the fields came in.
    std::multimap<std::string, std::string> lastParams() {
        std::lock_guard lock(mutex_);
        return {lastParams_.begin(), lastParams_.end()};
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    // Guards the three fields below. The accessors return copies made under the lock, so the
    // caller holds nothing the server could still change.
    std::mutex mutex_;
    std::string lastBody_, lastType_;
    std::vector<std::pair<std::string, std::string>> lastParams_;
};

// Polls like the loop does until the request finishes (or 8 s of wall time pass).
void RunToEnd(WebSystem& web, WebRequest& r) {
    // The web system must exist before this call: a request sent without one fails immediately.
    r.Send();
    auto until = std::chrono::steady_clock::now() + 8s;
    while (!r.isDone() && std::chrono::steady_clock::now() < until) {
        // Transfers advance through polling, so without this call the loop would just wait out its
        // 8 s.
        web.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // In a helper a failed ASSERT returns from the helper only; the test goes on with an
    // unfinished request.
    ASSERT_TRUE(r.isDone()) << r.url();
}

// Gives each test its own server and a fresh set of settings. Settings are shared by the whole
// process, so the reset keeps a time limit overridden in one test out of the next.
class WebTest : public ::testing::Test {
protected:
    WebTest() { Settings::LoadFrom("", ""); }
    ~WebTest() override { Settings::Reset(); }
    LoopbackServer server;
};

}  // namespace

TEST_F(WebTest, outcomes_are_classified_as_success_http_error_or_network_error) {
    const std::string file = ::testing::TempDir() + "captive-web-file.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // request reads it.
    std::ofstream(file) << "from disk";
    using R = WebRequest::Result;
    struct Case {
        std::string url;
        R result;
        long code;
        std::string body;
    };
    // An HTTP error still counts as an answer and keeps its code and body, a followed redirect
    // reports the final 200, and a file has no HTTP status, so its code is 0. Whatever gives no
    // usable answer is a connection error with an empty text.
    const Case cases[] = {
        {server.Url("/ok"), R::Success, 200, "hello"},
        {server.Url("/to-ok"), R::Success, 200, "hello"},
        {server.Url("/fail"), R::ProtocolError, 500, "oops"},
        {server.Url("/missing"), R::ProtocolError, 404, ""},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", R::ConnectionError, 0, ""},
        {"file://" + file, R::Success, 0, "from disk"},
        {"file://" + file + ".missing", R::ConnectionError, 0, ""},
        {server.Url("/to-file"), R::ConnectionError, 302, ""},
        {"gopher://127.0.0.1/", R::ConnectionError, 0, ""},
        {"not a url", R::ConnectionError, 0, ""},
    };
    // One system serves all the rows in turn, so a request left behind by any of them shows in the
    // final count.
    WebSystem web;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = WebRequest::Get(c.url);
        RunToEnd(web, *r);
        EXPECT_EQ(r->result(), c.result);
        // The two flags are checked against the result both ways: each is set for its own kind of
        // failure, and neither for a success.
        EXPECT_EQ(r->networkError(), c.result == R::ConnectionError);
        EXPECT_EQ(r->httpError(), c.result == R::ProtocolError);
        EXPECT_EQ(r->error().empty(), c.result == R::Success) << r->error();
        // For connection errors the code is not compared, as it depends on how far the request
        // got.
        if (c.result != R::ConnectionError) {
            EXPECT_EQ(r->responseCode(), c.code);
        }
        EXPECT_EQ(r->text(), c.body);
    }
    EXPECT_EQ(web.activeCount(), 0u);
    std::remove(file.c_str());
}

TEST_F(WebTest, form_posts_are_url_encoded_and_decode_to_the_same_fields) {
    WebSystem web;
    // Chosen to break careless encoding: a bare & or = in the key would split the pair, a bare +
    // would decode as a space, and the field without a value must still arrive.
    const std::map<std::string, std::string> fields = {
        {"entry.2107212114", "Nice game | Device :PC | Sent on : 1/2/2025 10:00"},
        {"odd key&=", "a+b c%d\nü"},
        {"empty", ""},
    };
    auto r = WebRequest::PostForm(server.Url("/echo"), fields);
    RunToEnd(web, *r);
    ASSERT_EQ(r->result(), WebRequest::Result::Success) << r->error();
    EXPECT_EQ(server.lastType(), "application/x-www-form-urlencoded");
    // Compares what the server decoded, so the encoding may take any valid form as long as the
    // fields survive.
    EXPECT_EQ(server.lastParams(), (std::multimap<std::string, std::string>(fields.begin(), fields.end())));
    EXPECT_EQ(r->text(), server.lastBody());

    auto ordered = WebRequest::PostFormOrdered(server.Url("/echo"), {{"type", "-1"}, {"a", "f00d"}});
    RunToEnd(web, *ordered);
    // The given order is kept: a sorted map would have put a before type.
    EXPECT_EQ(server.lastBody(), "type=-1&a=f00d");

    // A form without fields is still a form post: the body is empty but the content type is sent.
    auto empty = WebRequest::PostForm(server.Url("/echo"), {});
    RunToEnd(web, *empty);
    EXPECT_EQ(empty->result(), WebRequest::Result::Success);
    EXPECT_EQ(server.lastBody(), "");
    EXPECT_EQ(server.lastType(), "application/x-www-form-urlencoded");
}

TEST_F(WebTest, a_silent_server_times_out_at_the_per_request_or_the_configured_limit) {
    WebSystem web;
    auto own = WebRequest::Get(server.Url("/hang"));
    // Far below the 5 s the server takes, so the request's own limit has to be what ends it.
    own->SetTimeout(0.3f);
    RunToEnd(web, *own);
    EXPECT_TRUE(own->networkError());
    // Leaves out the first letter so that both Timeout and timeout match.
    EXPECT_NE(own->error().find("imeout"), std::string::npos) << own->error();

    // The server answers after 5 s: only the setting can make this fail first.
    Settings::Override("web.timeoutSeconds", "0.3");
    auto configured = WebRequest::Get(server.Url("/hang"));
    RunToEnd(web, *configured);
    EXPECT_TRUE(configured->networkError()) << configured->text();

    // A nonsensical limit falls back to the default with a warning, not to "no limit".
    Settings::Override("web.timeoutSeconds", "-1");
    // Capturing starts before the request is made, so a warning raised while its limit is worked
    // out is caught.
    testing_core::LogCapture log;
    auto fallback = WebRequest::Get(server.Url("/ok"));
    RunToEnd(web, *fallback);
    EXPECT_EQ(fallback->text(), "hello");
    EXPECT_TRUE(log.Contains("web.timeoutSeconds"));
}

TEST_F(WebTest, destroying_or_aborting_a_request_in_flight_releases_it) {
    WebSystem web;
    auto dropped = WebRequest::Get(server.Url("/hang"));
    auto aborted = WebRequest::Get(server.Url("/hang"));
    dropped->Send();
    aborted->Send();
    // About 20 ms of polling gets both requests under way, so the steps below cancel live
    // transfers rather than unsent ones.
    for (int i = 0; i < 20; ++i) {
        web.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(web.activeCount(), 2u);
    // Destroying the object is enough to cancel: the count drops at once, without a poll.
    dropped.reset();
    EXPECT_EQ(web.activeCount(), 1u);
    aborted->Abort();
    // An aborted request, unlike a destroyed one, can still be asked, and it reports itself
    // finished with a network error.
    EXPECT_TRUE(aborted->isDone());
    EXPECT_TRUE(aborted->networkError());
    EXPECT_EQ(web.activeCount(), 0u);
    // Polling straight after both cancellations must cope with requests that are gone.
    web.Poll();

    auto after = WebRequest::Get(server.Url("/ok"));
    RunToEnd(web, *after);
    EXPECT_EQ(after->text(), "hello") << "the system keeps working after a cancel";
}

TEST_F(WebTest, requests_still_running_when_the_system_goes_end_as_network_errors) {
    auto r = WebRequest::Get(server.Url("/hang"));
    {
        // The system lives in this inner scope only, while the request is declared outside and
        // outlives it.
        WebSystem web;
        r->Send();
        web.Poll();
    }
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->networkError());

    auto orphan = WebRequest::Get(server.Url("/ok"));
    orphan->Send();
    EXPECT_TRUE(orphan->isDone()) << "no system: fails at once instead of hanging";
    EXPECT_TRUE(orphan->networkError());
}

namespace {

// Fetches a URL from a sequence and notes the frames in which it sent and resumed. The tests use
// it to see both a normal finish and a sequence cut short.
class Fetcher : public Component {
    ENGINE_COMPONENT(Fetcher)
public:
    std::string url;
    std::string body;
    bool failed = false;
    // resumedFrame stays 0 until the sequence resumes, and the test's loop uses that as its sign
    // to continue.
    uint64_t sentFrame = 0, resumedFrame = 0;
    bool* resumed = nullptr;  // outlives the component in the stop cases
    Sequence Fetch() {
        // The sequence's own local holds the request, so when a stopped sequence is destroyed, the
        // request goes with it and is cancelled.
        auto req = WebRequest::Get(url);
        sentFrame = Time::frameCount();
        co_await req->Send();
        if (resumed) *resumed = true;
        resumedFrame = Time::frameCount();
        // Both kinds of failure count, so failed == false means a real success.
        failed = req->networkError() || req->httpError();
        body = req->text();
    }
    // The request belongs to the inner sequence; stopping the outer one must reach it.
    Sequence FetchNested() { co_await Fetch(); }
};

}  // namespace

TEST_F(WebTest, a_sequence_awaits_the_request_and_resumes_in_a_later_frame) {
    Engine engine;
    engine.AddSystem(std::make_unique<WebSystem>());
    auto* f = CreateGameObject("net")->AddComponent<Fetcher>();
    f->url = server.Url("/ok");
    f->StartCoroutine(f->Fetch());
    // The server answers in real time while Step advances game time, so each step also sleeps 1
    // ms; 2000 steps cap the wait.
    for (int i = 0; i < 2000 && f->resumedFrame == 0; ++i) {
        engine.Step(1 / 60.f);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(f->body, "hello");
    EXPECT_FALSE(f->failed);
    // Strictly later: the code after co_await must not run in the frame that sent the request,
    // even when the answer comes quickly.
    EXPECT_GT(f->resumedFrame, f->sentFrame);
}

TEST_F(WebTest, every_way_a_sequence_can_stop_releases_its_request_in_flight) {
    struct Case {
        const char* name;
        bool nested;
        // Each row gets everything a stop might need and leaves the parameters it does not use
        // unnamed.
        std::function<void(Engine&, GameObject*, Fetcher*, SequenceHandle)> stop;
    };
    const Case cases[] = {
        {"host deactivated", false, [](Engine&, GameObject* go, Fetcher*, SequenceHandle) { go->SetActive(false); }},
        {"host destroyed", false,
         [](Engine& e, GameObject* go, Fetcher*, SequenceHandle) {
             // Destroy is followed by a step before the count is read. The rows without a step
             // expect the request to be released within the stopping call itself.
             Destroy(go);
             e.Step(1 / 60.f);
         }},
        {"component destroyed", false,
         [](Engine& e, GameObject*, Fetcher* f, SequenceHandle) {
             Destroy(f);
             e.Step(1 / 60.f);
         }},
        {"stopped by handle", false, [](Engine&, GameObject*, Fetcher* f, SequenceHandle h) { f->StopCoroutine(h); }},
        {"all stopped", false, [](Engine&, GameObject*, Fetcher* f, SequenceHandle) { f->StopAllCoroutines(); }},
        {"outer sequence stopped", true, [](Engine&, GameObject*, Fetcher* f, SequenceHandle h) { f->StopCoroutine(h); }},
        {"outer host deactivated", true, [](Engine&, GameObject* go, Fetcher*, SequenceHandle) { go->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so an object destroyed in one cannot affect the next.
        Engine engine;
        auto* web = engine.AddSystem(std::make_unique<WebSystem>());
        GameObject* go = CreateGameObject("net");
        auto* f = go->AddComponent<Fetcher>();
        f->url = server.Url("/hang");
        bool resumed = false;
        f->resumed = &resumed;
        // In the nested row the handle belongs to the outer sequence, while the request is held by
        // the inner one it awaits.
        const SequenceHandle h = f->StartCoroutine(c.nested ? f->FetchNested() : f->Fetch());
        engine.Step(1 / 60.f);
        // Without a request really in flight, the count of 0 after the stop would prove nothing.
        ASSERT_EQ(web->activeCount(), 1u);
        c.stop(engine, go, f, h);
        EXPECT_EQ(web->activeCount(), 0u);
        // One more step gives a sequence that was wrongly kept alive the chance to resume and set
        // the flag.
        engine.Step(1 / 60.f);
        EXPECT_FALSE(resumed);
    }
}

TEST_F(WebTest, a_sequence_awaiting_when_the_engine_shuts_down_leaves_nothing_behind) {
    // Held by pointer so that the shutdown can happen in the middle of the test.
    auto engine = std::make_unique<Engine>();
    auto* web = engine->AddSystem(std::make_unique<WebSystem>());
    auto* f = CreateGameObject("net")->AddComponent<Fetcher>();
    f->url = server.Url("/hang");
    f->StartCoroutine(f->Fetch());
    engine->Step(1 / 60.f);
    ASSERT_EQ(web->activeCount(), 1u);
    engine.reset();  // scenes, sequences and systems go in one call; LeakSanitizer checks the rest
    // The raw web pointer is dangling by now, so the check goes through the static accessor, which
    // must not keep a pointer to the destroyed system.
    EXPECT_EQ(WebSystem::Current(), nullptr);
}
