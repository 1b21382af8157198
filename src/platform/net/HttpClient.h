#pragma once
// HTTP GET of a body, for the promotion feed and its pictures. A request is sent at once and
// completes in a later poll; the engine polls the client once a frame, so nothing ever blocks
// a frame. A routine waits for a request with `co_await request->Wait();`.
//
// Only http and https are fetched, redirects included (a few at most). Every request has a cap
// on its body: a longer body fails the request as it arrives, whatever the server announced.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Routine.h"

namespace ry {

enum class HttpResult {
    Pending,
    Ok,        // a 2xx answer, body complete
    Status,    // the server answered with another status
    Refused,   // not an http or https address, or a redirect to another scheme
    TooLarge,  // the body went past the request's cap
    Timeout,   // connecting or the whole transfer took too long
    Failed,    // anything else: no such host, refused connection, TLS, broken transfer
};

class HttpRequest {
public:
    explicit HttpRequest(std::string url, std::size_t maxBodyBytes)
        : url_(std::move(url)), maxBodyBytes_(maxBodyBytes) {}

    const std::string& url() const { return url_; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }

    bool done() const { return result_ != HttpResult::Pending; }
    bool succeeded() const { return result_ == HttpResult::Ok; }
    HttpResult result() const { return result_; }
    long status() const { return status_; }
    // The body as received; only meaningful once the request succeeded.
    const std::string& body() const { return body_; }
    const std::string& error() const { return error_; }

    WaitUntil Wait() { return WaitUntil{&IsDone, this}; }

    // Runs once, in the poll that completes the request; at once when it is done already (a
    // refused address is done as Get returns).
    void OnDone(std::function<void(HttpRequest&)> callback);

    // --- for clients ----------------------------------------------------------------------
    // Appends a piece of the body; false (and nothing kept) once the cap would be passed.
    bool Append(const char* data, std::size_t size);
    void Complete(HttpResult result, long status, std::string error);
    std::function<void(HttpRequest&)> TakeCallback() { return std::move(callback_); }
    bool hasCallback() const { return static_cast<bool>(callback_); }

private:
    static bool IsDone(void* self) { return static_cast<HttpRequest*>(self)->done(); }

    std::string url_;
    std::size_t maxBodyBytes_;
    HttpResult result_ = HttpResult::Pending;
    long status_ = 0;
    std::string body_;
    std::string error_;
    std::function<void(HttpRequest&)> callback_;
};

// A system of the engine's frame: polled once a frame, before the routines.
class HttpClient : public EngineSystem {
public:
    // Body caps of the two kinds of download the game makes.
    static constexpr std::size_t kMaxTextBytes = 1u << 20;
    static constexpr std::size_t kMaxPictureBytes = 4u << 20;

    virtual ~HttpClient() = default;

    // Starts a GET. Dropping every reference to an unfinished request abandons it: the client
    // stops the transfer at its next poll.
    virtual std::shared_ptr<HttpRequest> Get(std::string url, std::size_t maxBodyBytes) = 0;
    // Moves transfers along without waiting and completes the finished ones (their callbacks
    // run here).
    void Poll() override = 0;
    // Requests under way.
    virtual std::size_t activeCount() const = 0;

    // http:// or https:// (any letter case) followed by something.
    static bool IsFetchableUrl(std::string_view url);
};

// A GET through the current engine's client; without a client the request has already failed.
std::shared_ptr<HttpRequest> HttpGet(std::string url, std::size_t maxBodyBytes);

}  // namespace ry
