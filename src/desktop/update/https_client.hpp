#pragma once

#include "core/framework/helpers/cancellation.hpp"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vinesnap::Desktop::Update {

// A request that did not complete: no connection, a refused or unverifiable certificate, a
// time-out, a reply too large, an address or redirect that is not https.
class HttpsError : public std::runtime_error {
public:
    explicit HttpsError(const std::string& message) : std::runtime_error(message) {}
};

struct HttpsResponse {
    long Status = 0;
    std::string Body;
};

struct HttpsClientOptions {
    // For the whole request, the body included.
    std::chrono::milliseconds Timeout{6000};
    std::size_t MaxBodyBytes = 1048576;
    int MaxRedirects = 3;
    // Tests only: the certificates (PEM) to trust instead of the system's.
    std::optional<std::string> TrustedCertificatesPem;
};

// GET over HTTPS through libcurl, with the peer's certificate and name always verified, https
// alone allowed (also for redirects), a cap on redirects and on the body, and a time-out for the
// whole request. One request at a time; the connection is kept for the next one.
class HttpsClient {
public:
    // libcurl's global set-up: once, on the main thread, before any other thread starts. Nothing
    // of libcurl is touched before the first request.
    static void GlobalInit();

    explicit HttpsClient(HttpsClientOptions options = {});
    ~HttpsClient();
    HttpsClient(const HttpsClient&) = delete;
    HttpsClient& operator=(const HttpsClient&) = delete;

    // Any status is a response; throws HttpsError when the request did not complete, and
    // Framework::Helpers::OperationCanceled once the token is cancelled.
    HttpsResponse Get(const std::string& url, const std::vector<std::string>& headers,
                      const Framework::Helpers::CancellationToken& token);

private:
    const HttpsClientOptions options_;
    std::mutex lock_;
    void* handle_ = nullptr; // the CURL easy handle
};

} // namespace Vinesnap::Desktop::Update
