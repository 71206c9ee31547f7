// WebSocketBeast.cpp -- the desktop socket: Beast's asynchronous operations on an io_context
// that Poll runs without blocking, so every handler runs on the main thread.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <optional>

#include "platform/net/WebSocket.h"

namespace engine {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

struct Url {
    std::string host, port, target;
};

std::optional<Url> ParseWsUrl(const std::string& url) {
    constexpr std::string_view kScheme = "ws://";
    if (url.compare(0, kScheme.size(), kScheme) != 0) return std::nullopt;
    const size_t start = kScheme.size();
    const size_t slash = url.find('/', start);
    std::string authority = url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Url u;
    u.target = slash == std::string::npos ? "/" : url.substr(slash);
    // [v6]:port, host:port or a host alone.
    const size_t bracket = authority.find(']');
    const size_t colon = authority.rfind(':');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        u.host = authority.substr(0, colon);
        u.port = authority.substr(colon + 1);
    } else {
        u.host = authority;
        u.port = "80";
    }
    if (u.host.size() > 2 && u.host.front() == '[' && u.host.back() == ']') u.host = u.host.substr(1, u.host.size() - 2);
    // The length and digit checks must come before stoul, which throws on text that is not a
    // number or is too large. Five digits can still exceed a port, so "70000" is refused by the
    // last test.
    if (u.host.empty() || u.port.empty() || u.port.size() > 5 || u.port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(u.port) > 65535)
        return std::nullopt;
    return u;
}

class BeastSocket final : public WebSocket {
public:
    explicit BeastSocket(size_t maxBytes) : maxBytes_(maxBytes) {}

    bool Open(const std::string& url, float timeoutSeconds) override {
        // One object serves one connection: started_ is never cleared, so a second Open fails even
        // after the socket has closed. A bad address returns before the flag is set and leaves the
        // object usable.
        if (started_) return false;
        const std::optional<Url> u = ParseWsUrl(url);
        if (!u) return false;
        started_ = true;
        url_ = *u;
        // Whole milliseconds with a floor of a tenth of a second: 2.5 becomes 2500, and 0 or a
        // negative value becomes 100.
        timeout_ = std::chrono::milliseconds(static_cast<long>(std::max(0.1f, timeoutSeconds) * 1000));
        // An address needs no lookup, and no lookup means no resolver thread for this socket.
        beast::error_code ec;
        const asio::ip::address ip = asio::ip::make_address(url_.host, ec);
        if (!ec) {
            const std::array<tcp::endpoint, 1> endpoint{tcp::endpoint(ip, static_cast<unsigned short>(std::stoul(url_.port)))};
            ConnectTo(endpoint);
            return true;
        }
        resolver_.async_resolve(url_.host, url_.port, [this](beast::error_code ec2, tcp::resolver::results_type results) {
            if (ec2) return Finish(CloseCause::ConnectFailed, ec2.message());
            ConnectTo(results);
        });
        // True only means the attempt has begun. A failed lookup, connection or handshake arrives
        // later as a Closed event.
        return true;
    }

    void Send(std::string_view bytes) override {
        if (!open_ || closing_) return;
        outbox_.emplace_back(bytes);
        // A size of one means no write was under way. With more, the running write's handler
        // reaches this message in turn, because the stream allows only one write at a time.
        if (outbox_.size() == 1) WriteNext();
    }

    void Close(int code) override {
        if (ended_) return;
        if (!open_) {
            // There is no WebSocket session to close yet, so the end is reported at once and the
            // code is not sent.
            Finish(CloseCause::ClosedByClient, "closed before it opened");
            return;
        }
        if (closing_) return;
        closing_ = true;
        // Set before the handshake starts: the pending read also ends with an error, and
        // OnReadError must leave the report to the handler below.
        closeByClient_ = true;
        ws_.async_close(ws::close_reason(static_cast<uint16_t>(code)), [this](beast::error_code) {
            Finish(CloseCause::ClosedByClient, "closed by the client");
        });
    }

    bool Poll(Event& out) override {
        io_.poll();
        // Once poll runs out of work the io_context counts as stopped, and later polls would
        // return without running anything until it is restarted.
        io_.restart();
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    bool isOpen() const override { return open_ && !ended_; }

private:
    // A template because Open passes either a one-element array for a literal address or the
    // resolver's list of results.
    template <class Endpoints> void ConnectTo(const Endpoints& endpoints) {
        beast::get_lowest_layer(ws_).expires_after(timeout_);
        beast::get_lowest_layer(ws_).async_connect(endpoints, [this](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return Finish(ec == beast::error::timeout ? CloseCause::Timeout : CloseCause::ConnectFailed, ec.message());
            OnConnected();
        });
    }

    void OnConnected() {
        // The WebSocket stream has its own timers, set below. The connect deadline left on the TCP
        // layer would otherwise still expire and cut off a working connection.
        beast::get_lowest_layer(ws_).expires_never();
        ws::stream_base::timeout t;
        t.handshake_timeout = timeout_;
        t.idle_timeout = timeout_;
        t.keep_alive_pings = true;  // a silent server is pinged at half the idle time, then dropped
        ws_.set_option(t);
        ws_.read_message_max(maxBytes_);
        ws_.binary(true);
        const std::string host = url_.host + ":" + url_.port;
        ws_.async_handshake(host, url_.target, [this](beast::error_code ec) {
            if (ec) return Finish(ec == beast::error::timeout ? CloseCause::Timeout : CloseCause::ConnectFailed, ec.message());
            open_ = true;
            events_.push_back(Event{EventType::Open, {}, CloseCause::None, 0});
            Read();
        });
    }

    // Keeps one read pending for as long as the socket is open. Beast handles pings and close
    // frames while reading, so this loop is needed even when no messages are expected.
    void Read() {
        ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
            if (ec) return OnReadError(ec);
            Event e;
            e.type = EventType::Message;
            e.data = beast::buffers_to_string(buffer_.data());
            // Without this the next message would be appended to the bytes of this one.
            buffer_.consume(buffer_.size());
            events_.push_back(std::move(e));
            Read();
        });
    }

    void OnReadError(beast::error_code ec) {
        if (closeByClient_) return;  // the close handler reports it
        if (ec == ws::error::closed) {
            const ws::close_reason& r = ws_.reason();
            Finish(CloseCause::ClosedByServer, std::string(r.reason.c_str()), r.code);
        } else if (ec == ws::error::message_too_big || ec == ws::error::buffer_overflow) {
            Finish(CloseCause::FrameTooLarge, "a message above " + std::to_string(maxBytes_) + " bytes");
        } else if (ec == beast::error::timeout) {
            Finish(CloseCause::Timeout, "the server went silent");
        } else {
            Finish(CloseCause::Error, ec.message());
        }
    }

    void WriteNext() {
        // The buffer only points into the front string, so that string stays queued until the
        // handler runs. Adding to the back of a deque does not move it.
        ws_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, size_t) {
            if (ec) return;  // the read side reports the failure
            outbox_.pop_front();
            // Once closing has begun, messages still waiting here are not sent.
            if (!outbox_.empty() && !closing_) WriteNext();
        });
    }

    // Reports the end once and drops the connection.
    void Finish(CloseCause cause, std::string reason, int code = 0) {
        if (ended_) return;
        ended_ = true;
        open_ = false;
        beast::error_code ignored;
        // Closing the socket cancels the operations still pending. Their handlers run with an
        // error in a later poll, and ended_ turns their calls to Finish into no-ops.
        beast::get_lowest_layer(ws_).socket().close(ignored);
        events_.push_back(Event{EventType::Closed, std::move(reason), cause, code});
    }

    // Declared first: destroyed last, after every object whose operations it holds.
    asio::io_context io_;
    tcp::resolver resolver_{io_};
    ws::stream<beast::tcp_stream> ws_{io_};
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::deque<Event> events_;
    Url url_;
    std::chrono::milliseconds timeout_{10000};
    size_t maxBytes_;
    bool started_ = false, open_ = false, closing_ = false, closeByClient_ = false, ended_ = false;
};

}  // namespace

std::unique_ptr<WebSocket> WebSocket::Create(size_t maxMessageBytes) {
    return std::make_unique<BeastSocket>(maxMessageBytes);
}

}  // namespace engine
