/*
 * Runs HTTP GETs over one curl multi handle without blocking. Get checks the address, configures
 * an easy handle and adds it; Poll then moves the transfers along, OnBody collects what arrives,
 * and finished ones are turned into an HttpResult and removed before their callbacks run. The
 * transfer and the caller share ownership of the request, and Poll reads that reference count to
 * find abandoned ones. Nothing moves unless Poll is called.
 */
#include "platform/net/CurlHttpClient.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>

#include <curl/curl.h>

namespace ry {

// curl keeps raw pointers to this object and its error buffer, so its address must not change;
// transfers_ holds it by unique_ptr, which survives the vector growing.
struct CurlHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* Multi(void* m) {
    return static_cast<CURLM*>(m);
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
    std::size_t bytes = size * count;
    if (!transfer->request->Append(data, bytes)) {
        // Servers may send any length, announced or not: the cap is enforced on what arrives.
        transfer->overCap = true;
        // Taking fewer bytes than offered makes curl abort with a write error; overCap lets Poll
        // report that as TooLarge.
        return 0;
    }
    return bytes;
}

// One throwing callback must not cost the others their completion: each runs, and the first
// error goes on to the engine, which reports it.
std::exception_ptr RunCallbacks(std::vector<std::shared_ptr<HttpRequest>>& requests) {
    std::exception_ptr first;
    for (auto& request : requests) {
        try {
            if (auto callback = request->TakeCallback()) callback(*request);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    return first;
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlTimeouts timeouts) : timeouts_(timeouts) {
    // curl's global setup is done once per process, however many clients are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& t : transfers_) {
        // Each easy handle leaves the multi handle before it is freed, and the multi handle goes
        // last.
        curl_multi_remove_handle(Multi(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(std::string url, std::size_t maxBodyBytes) {
    auto request = std::make_shared<HttpRequest>(std::move(url), maxBodyBytes);
    // A NUL inside the address would let curl fetch something other than what was asked for.
    if (!IsFetchableUrl(request->url()) || request->url().find('\0') != std::string::npos) {
        request->Complete(HttpResult::Refused, 0, "only http and https addresses are fetched");
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeouts_.totalMs);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Stops a body whose announced length is over the cap before it is downloaded; OnBody catches
    // the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "ramyard");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    // Poll gets its Transfer back from the finished easy handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->Complete(HttpResult::Failed, 0, "cannot start the transfer");
        return request;
    }
    transfers_.push_back(std::move(transfer));
    return request;
}

void CurlHttpClient::Poll() {
    // A request nobody waits for any more is stopped rather than downloaded for nothing.
    for (std::size_t k = transfers_.size(); k-- > 0;) {
        Transfer& t = *transfers_[k];
        // A count of 1 means only the transfer holds the request; a callback still set keeps it
        // going. The loop runs backwards because Remove erases from the vector.
        if (t.request.use_count() == 1 && !t.request->hasCallback()) Remove(t);
    }
    if (transfers_.empty()) return;

    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    std::vector<std::shared_ptr<HttpRequest>> finished;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        CURLcode code = message->data.result;
        HttpResult result = HttpResult::Failed;
        // CURLE_OK only means the exchange completed: a 404 lands here and becomes Status, with
        // the error text "HTTP 404".
        if (code == CURLE_OK)
            result = status >= 200 && status < 300 ? HttpResult::Ok : HttpResult::Status;
        else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED)
            result = HttpResult::TooLarge;
        else if (code == CURLE_OPERATION_TIMEDOUT)
            result = HttpResult::Timeout;
        else if (code == CURLE_UNSUPPORTED_PROTOCOL)
            result = HttpResult::Refused;
        std::string error = t->error[0] ? t->error : curl_easy_strerror(code);
        if (code == CURLE_OK && result != HttpResult::Ok) error = "HTTP " + std::to_string(status);
        t->request->Complete(result, status, std::move(error));
        finished.push_back(t->request);
        // This ends the life of the easy handle, t and the curl message, so everything needed from
        // them is read above; finished keeps the request alive for its callback.
        Remove(*t);
    }
    // Callbacks may start new requests: they run once the finished ones are out of the way.
    if (std::exception_ptr error = RunCallbacks(finished)) std::rethrow_exception(error);
}

void CurlHttpClient::Remove(Transfer& transfer) {
    curl_multi_remove_handle(Multi(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    auto it = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const auto& t) { return t.get() == &transfer; });
    // Destroys the Transfer, so the caller's reference is dead from here on.
    transfers_.erase(it);
}

}  // namespace ry
