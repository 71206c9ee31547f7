// WebSocketBrowser.cpp -- the web build's socket: the page's WebSocket. Its callbacks run
// between frames on the page's thread and only queue events; Poll hands them out.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>

#include "platform/net/WebSocket.h"

namespace engine {

namespace {

// Adapts the page's event-driven WebSocket to the polled interface. Open creates the socket and
// registers four static callbacks that get the object back through their user pointer; they queue
// events, and Poll returns one per call. The page enforces no connect limit, so Poll also checks a
// deadline, which therefore takes effect only while Poll is being called. Whichever of Close, the
// deadline, an error or a close callback comes first decides the cause of the single Closed event.
double NowSeconds() { return emscripten_get_now() / 1000.0; }

class BrowserSocket final : public WebSocket {
public:
    explicit BrowserSocket(size_t maxBytes) : maxBytes_(maxBytes) {}
    ~BrowserSocket() override {
        if (socket_ > 0) {
            // The callbacks hold a raw pointer to this object, so they are detached before the
            // socket is closed and deleted. Otherwise a late page event could reach a destroyed
            // object.
            emscripten_websocket_set_onopen_callback(socket_, nullptr, nullptr);
            emscripten_websocket_set_onmessage_callback(socket_, nullptr, nullptr);
            emscripten_websocket_set_onerror_callback(socket_, nullptr, nullptr);
            emscripten_websocket_set_onclose_callback(socket_, nullptr, nullptr);
            emscripten_websocket_close(socket_, 1000, "");
            emscripten_websocket_delete(socket_);
        }
    }

    bool Open(const std::string& url, float timeoutSeconds) override {
        if (socket_ > 0 || (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0)) return false;
        EmscriptenWebSocketCreateAttributes attr;
        emscripten_websocket_init_create_attributes(&attr);
        attr.url = url.c_str();
        attr.createOnMainThread = EM_TRUE;
        const EMSCRIPTEN_WEBSOCKET_T s = emscripten_websocket_new(&attr);
        // Emscripten reports failure as a zero or negative handle. Nothing is stored then, so Open
        // may be tried again.
        if (s <= 0) return false;
        socket_ = s;
        timeout_ = timeoutSeconds > 0.1f ? timeoutSeconds : 0.1f;
        // With a timeout of 10 and a clock reading 100, the first Poll after 110 gives up unless
        // the socket has opened.
        deadline_ = NowSeconds() + timeout_;
        emscripten_websocket_set_onopen_callback(s, this, &OnOpen);
        emscripten_websocket_set_onmessage_callback(s, this, &OnMessage);
        emscripten_websocket_set_onerror_callback(s, this, &OnError);
        emscripten_websocket_set_onclose_callback(s, this, &OnClose);
        return true;
    }

    void Send(std::string_view bytes) override {
        // Finish leaves open_ set, so ended_ has to be tested as well. No queue is kept here,
        // since the page buffers outgoing data itself.
        if (!open_ || ended_ || closing_) return;
        emscripten_websocket_send_binary(socket_, const_cast<char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    void Close(int code) override {
        if (ended_) return;
        closing_ = true;
        emscripten_websocket_close(socket_, static_cast<unsigned short>(code), "");
        // Reported at once, without waiting for the page's close callback, whose own call to
        // Finish is then ignored.
        Finish(CloseCause::ClosedByClient, "closed by the client", code);
    }

    bool Poll(Event& out) override {
        // The page's socket has no connect limit of its own. Once open, the server's pings are
        // answered by the browser unseen: the rooms client's keep-alive notices a silent server.
        if (!ended_ && !open_ && NowSeconds() > deadline_) {
            emscripten_websocket_close(socket_, 4000, "");
            // An expired connect deadline counts as ConnectFailed here, while the desktop socket
            // reports Timeout for the same case.
            Finish(CloseCause::ConnectFailed, "no connection in time");
        }
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    bool isOpen() const override { return open_ && !ended_; }

private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto* self = static_cast<BrowserSocket*>(user);
        self->open_ = true;
        self->events_.push_back(Event{EventType::Open, {}, CloseCause::None, 0});
        return EM_TRUE;
    }
    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* self = static_cast<BrowserSocket*>(user);
        // The page may still deliver messages after the end was reported. Dropping them keeps a
        // Message from following the Closed event.
        if (self->ended_) return EM_TRUE;
        if (e->numBytes > self->maxBytes_) {
            emscripten_websocket_close(self->socket_, 1009, "");
            self->Finish(CloseCause::FrameTooLarge, "a message above " + std::to_string(self->maxBytes_) + " bytes");
            return EM_TRUE;
        }
        Event ev;
        ev.type = EventType::Message;
        // Copied because the event's data belongs to the callback and cannot be relied on after it
        // returns.
        ev.data.assign(reinterpret_cast<const char*>(e->data), e->numBytes);
        self->events_.push_back(std::move(ev));
        return EM_TRUE;
    }
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
        auto* self = static_cast<BrowserSocket*>(user);
        // Browsers fire a close event after an error, so this call usually wins and the Closed
        // event carries code 0 rather than the close frame's code.
        self->Finish(self->open_ ? CloseCause::Error : CloseCause::ConnectFailed, "socket error");
        return EM_TRUE;
    }
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        auto* self = static_cast<BrowserSocket*>(user);
        self->Finish(self->open_ ? CloseCause::ClosedByServer : CloseCause::ConnectFailed, e->reason, e->code);
        return EM_TRUE;
    }

    // Queues the Closed event once and ignores later calls. It does not close the page's socket,
    // so callers that end the connection themselves do that first.
    void Finish(CloseCause cause, std::string reason, int code = 0) {
        if (ended_) return;
        ended_ = true;
        events_.push_back(Event{EventType::Closed, std::move(reason), cause, code});
    }

    // Zero until Open succeeds; valid handles are positive, which is what the checks against zero
    // rely on.
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    std::deque<Event> events_;
    size_t maxBytes_;
    float timeout_ = 10;
    double deadline_ = 0;
    bool open_ = false, closing_ = false, ended_ = false;
};

}  // namespace

std::unique_ptr<WebSocket> WebSocket::Create(size_t maxMessageBytes) {
    return std::make_unique<BrowserSocket>(maxMessageBytes);
}

}  // namespace engine
