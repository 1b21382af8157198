/*
 * Keeps the state a client fills in for a request and sends GETs to the current engine's client.
 * Complete ends the pending state but does not run the callback, which the client takes and calls
 * afterwards.
 */
#include "platform/net/HttpClient.h"

#include <cctype>

#include "platform/engine/Engine.h"

namespace ry {

void HttpRequest::OnDone(std::function<void(HttpRequest&)> callback) {
    if (done()) {
        if (callback) callback(*this);
        return;
    }
    callback_ = std::move(callback);
}

bool HttpRequest::Append(const char* data, std::size_t size) {
    // Written as a subtraction so a huge size cannot overflow a sum; the body never exceeds the
    // cap, so the difference cannot wrap.
    if (size > maxBodyBytes_ - body_.size()) return false;
    body_.append(data, size);
    return true;
}

void HttpRequest::Complete(HttpResult result, long status, std::string error) {
    result_ = result;
    status_ = status;
    error_ = std::move(error);
    // A partial body is dropped, so a failed request exposes none of it.
    if (result != HttpResult::Ok) body_.clear();
}

bool HttpClient::IsFetchableUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t k = 0; k < prefix.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(url[k])) != prefix[k]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::shared_ptr<HttpRequest> HttpGet(std::string url, std::size_t maxBodyBytes) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->http()) return engine->http()->Get(std::move(url), maxBodyBytes);
    auto request = std::make_shared<HttpRequest>(std::move(url), maxBodyBytes);
    request->Complete(HttpResult::Failed, 0, "no network");
    return request;
}

}  // namespace ry
