// The browser build's transport: a browser cannot send UDP, so each region server is reached
// over a WebSocket (wss:// when the page itself came over https). One binary WebSocket
// message carries one room message, exactly the bytes an ENet packet would carry; a server
// that closes with code 4000 + n says goodbye n (net::Goodbye). WebSockets are reliable and
// ordered, which is more than the sequenced and unsequenced messages ask for.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>
#include <map>

#include "engine/core/Log.h"
#include "sdk/multiplayer/Transport.h"

namespace kv::sdk {

namespace {

EM_JS(int, Page_is_secure, (), { return location.protocol === "https:" ? 1 : 0; });

// WebSocket leaves codes 4000 to 4999 to applications, so a goodbye cannot be confused with one of
// the protocol's own codes, such as 1000 for a normal close.
constexpr unsigned short GoodbyeCodeBase = 4000;

// Browser callbacks push onto events_ and poll() takes from its front, so the room client sees
// everything in the order it arrived. A socket is known as long as it has an entry in sockets_; a
// callback for a socket without one is ignored.
class WebSocketTransport : public Transport {
public:
    ~WebSocketTransport() override { close(); }

    bool open(std::size_t) override
    {
        open_ = emscripten_websocket_is_supported();
        return open_;
    }

    void close() override
    {
        // forget() leaves the map alone, which keeps this loop's iterator valid; the entries go
        // afterwards in one step.
        for (auto& [link, socket] : sockets_) forget(socket);
        sockets_.clear();
        events_.clear();
        open_ = false;
    }

    bool isOpen() const override { return open_; }

    Link dial(const std::string& host, std::uint16_t port, double) override
    {
        if (!open_) return 0;
        // An IPv6 literal needs its brackets in a URL.
        std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        std::string url = std::string(Page_is_secure() ? "wss://" : "ws://") + name + ":" + std::to_string(port) + "/";
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = "korvane-room";
        attributes.createOnMainThread = EM_TRUE;
        EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        // Emscripten reports failure as zero or a negative result. Nothing has been stored yet, so
        // the 0 returned is all the caller hears and no Closed event follows.
        if (socket <= 0) {
            Log::Write("Room service " + url + " cannot be reached from this page");
            return 0;
        }
        // Counting starts at 1 because 0 means no link. A redial gets a new number, so it is not
        // mistaken for the link before it.
        Link link = nextLink_++;
        // The entry must exist before the handlers can run, since each of them finds its link
        // through linkOf().
        sockets_[link] = socket;
        auto* self = this;
        emscripten_websocket_set_onopen_callback(socket, self, On_open);
        emscripten_websocket_set_onmessage_callback(socket, self, On_message);
        emscripten_websocket_set_onclose_callback(socket, self, On_close);
        return link;
    }

    bool send(Link link, std::span<const std::uint8_t> bytes, net::Delivery) override
    {
        auto it = sockets_.find(link);
        if (it == sockets_.end()) return false;
        // The cast is there because the Emscripten call takes a non-const pointer. True means the
        // browser accepted the message, not that the server has it.
        return emscripten_websocket_send_binary(it->second, const_cast<std::uint8_t*>(bytes.data()),
                                                static_cast<std::uint32_t>(bytes.size())) == EMSCRIPTEN_RESULT_SUCCESS;
    }

    void drop(Link link) override
    {
        auto it = sockets_.find(link);
        if (it == sockets_.end()) return;
        forget(it->second);
        sockets_.erase(it);
        // Events already queued for this link would otherwise still come out of poll() after the
        // caller has given it up, a Closed among them.
        std::erase_if(events_, [&](const Event& e) { return e.link == link; });
    }

    bool poll(Event& event) override
    {
        if (events_.empty()) return false;
        // Moving hands over the received bytes without a copy; the emptied event is then popped.
        event = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    // send() passes each message straight to the browser, so nothing waits here to be flushed.
    void flush() override {}

private:
    static EM_BOOL On_open(int, const EmscriptenWebSocketOpenEvent* e, void* data)
    {
        auto* self = static_cast<WebSocketTransport*>(data);
        if (Link link = self->linkOf(e->socket)) self->events_.push_back({Event::Kind::Connected, link, {}, 0});
        return EM_TRUE;
    }

    static EM_BOOL On_message(int, const EmscriptenWebSocketMessageEvent* e, void* data)
    {
        auto* self = static_cast<WebSocketTransport*>(data);
        Link link = self->linkOf(e->socket);
        // Text messages are skipped, as room messages are binary. The bytes are copied because
        // Emscripten's buffer is valid only during the callback.
        if (link && !e->isText) self->events_.push_back({Event::Kind::Received, link, {e->data, e->data + e->numBytes}, 0});
        return EM_TRUE;
    }

    static EM_BOOL On_close(int, const EmscriptenWebSocketCloseEvent* e, void* data)
    {
        auto* self = static_cast<WebSocketTransport*>(data);
        Link link = self->linkOf(e->socket);
        if (!link) return EM_TRUE;
        // Code 4003 becomes goodbye 3. Code 1006, which browsers report for a connection lost
        // without a close message, becomes 0 and so reads as a timeout.
        std::uint32_t goodbye = e->code >= GoodbyeCodeBase ? e->code - GoodbyeCodeBase : 0;
        self->forget(e->socket);
        self->sockets_.erase(link);
        // Queued behind whatever the link received earlier, so poll() delivers those messages
        // first. By then the link has left sockets_ and send() on it returns false.
        self->events_.push_back({Event::Kind::Closed, link, {}, goodbye});
        return EM_TRUE;
    }

    // Takes the handlers off before closing, so that the close cannot call back into On_close for
    // a link being removed or a transport being destroyed. Callers erase the map entry themselves.
    static void forget(EMSCRIPTEN_WEBSOCKET_T socket)
    {
        emscripten_websocket_set_onopen_callback(socket, nullptr, nullptr);
        emscripten_websocket_set_onmessage_callback(socket, nullptr, nullptr);
        emscripten_websocket_set_onclose_callback(socket, nullptr, nullptr);
        emscripten_websocket_close(socket, 1000, "");
        emscripten_websocket_delete(socket);
    }

    // Searches by value, since callbacks know only the socket; 0 when it has no link.
    Link linkOf(EMSCRIPTEN_WEBSOCKET_T socket) const
    {
        for (auto& [link, s] : sockets_)
            if (s == socket) return link;
        return 0;
    }

    bool open_ = false;
    std::map<Link, EMSCRIPTEN_WEBSOCKET_T> sockets_;
    std::deque<Event> events_;
    Link nextLink_ = 1;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport() { return std::make_unique<WebSocketTransport>(); }

}  // namespace kv::sdk
