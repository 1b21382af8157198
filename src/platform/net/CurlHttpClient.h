#pragma once
// The HTTP client over libcurl's multi interface: every transfer shares one multi handle,
// which the engine moves along once a frame without waiting.
#include <memory>
#include <vector>

#include "platform/net/HttpClient.h"

namespace ry {

struct CurlTimeouts {
    long connectMs = 10'000;
    long totalMs = 30'000;
};

class CurlHttpClient final : public HttpClient {
public:
    static constexpr long kMaxRedirects = 3;

    explicit CurlHttpClient(CurlTimeouts timeouts = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(std::string url, std::size_t maxBodyBytes) override;
    void Poll() override;
    std::size_t activeCount() const override { return transfers_.size(); }

    struct Transfer;  // one request in the multi handle

private:
    void Remove(Transfer& transfer);

    CurlTimeouts timeouts_;
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace ry
