// WebSocket.h -- one client WebSocket carrying binary messages, polled on the main thread.
// Desktop: Boost.Beast on a private io_context run without blocking (WebSocketBeast.cpp);
// browser: the page's WebSocket (WebSocketBrowser.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class WebSocket {
public:
    enum class EventType { Open, Message, Closed };
    // Why a socket closed, named for the disconnect causes the rooms client reports.
    enum class CloseCause { None, ClosedByServer, ClosedByClient, ConnectFailed, Timeout, FrameTooLarge, Error };

    struct Event {
        EventType type = EventType::Open;
        std::string data;  // Message: the bytes; Closed: the reason text
        CloseCause cause = CloseCause::None;
        int closeCode = 0;  // Closed: the close frame's code, 0 without one
    };

    // `maxMessageBytes`: a larger message closes the socket with FrameTooLarge.
    static std::unique_ptr<WebSocket> Create(size_t maxMessageBytes);
    virtual ~WebSocket() = default;

    // Starts connecting to ws://host[:port]/path; false (and nothing queued) for a bad address.
    // `timeoutSeconds` bounds the connection and, once open, the silence of the server.
    virtual bool Open(const std::string& url, float timeoutSeconds) = 0;
    // Queued until sent; ignored unless open.
    virtual void Send(std::string_view bytes) = 0;
    // Starts the closing handshake; the Closed event follows (cause ClosedByClient).
    virtual void Close(int code) = 0;
    // Runs whatever I/O is ready without blocking, then hands out one event; false when none.
    virtual bool Poll(Event& out) = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace engine
