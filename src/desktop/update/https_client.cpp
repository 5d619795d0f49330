/*
 * Performs one HTTPS GET at a time on a reused libcurl handle. Get resets the handle, sets every
 * option again and runs the transfer on the calling thread; meanwhile libcurl calls TakeBody to
 * collect the body and Progress to ask about cancellation. Both share a Transfer that lives on
 * Get's stack. The outcome is then sorted into a cancellation, an HttpsError or a response.
 */
#include "desktop/update/https_client.hpp"

#include <curl/curl.h>

#include <mutex>

namespace Vinesnap::Desktop::Update {

namespace {

struct Transfer {
    std::string Body;
    std::size_t MaxBody = 0;
    bool TooLarge = false;
    const Framework::Helpers::CancellationToken* Token = nullptr;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t bytes = size * count;
    // A body of exactly MaxBody bytes still fits. The flag is needed because libcurl reports the
    // refusal only as a general write error.
    if (transfer.Body.size() + bytes > transfer.MaxBody) {
        transfer.TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer.Body.append(data, bytes);
    return bytes;
}

// A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which Get turns into
// OperationCanceled.
int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<const Transfer*>(context);
    return transfer.Token->IsCancellationRequested() ? 1 : 0;
}

struct HeaderList {
    curl_slist* List = nullptr;
    ~HeaderList() { curl_slist_free_all(List); }
};

} // namespace

void HttpsClient::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpsClient::HttpsClient(HttpsClientOptions options) : options_(std::move(options)) {}

HttpsClient::~HttpsClient() {
    if (handle_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(handle_));
    }
}

HttpsResponse HttpsClient::Get(const std::string& url, const std::vector<std::string>& headers,
                               const Framework::Helpers::CancellationToken& token) {
    std::lock_guard guard(lock_);
    if (token.IsCancellationRequested()) {
        throw Framework::Helpers::OperationCanceled();
    }
    if (handle_ == nullptr) {
        handle_ = curl_easy_init();
        if (handle_ == nullptr) {
            throw HttpsError("Could not start an HTTPS request.");
        }
    }
    CURL* curl = static_cast<CURL*>(handle_);
    // Clears the previous request's options, including its pointers into a stack frame that is
    // gone, but keeps open connections for reuse.
    curl_easy_reset(curl);
    Transfer transfer;
    transfer.MaxBody = options_.MaxBodyBytes;
    transfer.Token = &token;
    HeaderList list;
    for (const std::string& header : headers) {
        curl_slist* grown = curl_slist_append(list.List, header.c_str());
        if (grown == nullptr) {
            throw HttpsError("Could not start an HTTPS request.");
        }
        // Stored only after the null check: a failed append leaves the old list intact, and
        // HeaderList must still free it.
        list.List = grown;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.List);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for time-outs, which would be unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.Timeout.count()));
    // https only, for the first address and every redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options_.MaxRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Refuses a reply whose announced length is over the cap; TakeBody counts the bytes that
    // really arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.MaxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // The progress callback is not called unless this is turned off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_blob trusted{};
    if (options_.TrustedCertificatesPem) {
        trusted.data = const_cast<char*>(options_.TrustedCertificatesPem->data());
        trusted.len = options_.TrustedCertificatesPem->size();
        trusted.flags = CURL_BLOB_COPY;
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &trusted);
    }

    const CURLcode result = curl_easy_perform(curl);
    // Checked first, so a cancelled token wins even over a transfer that completed.
    if (result == CURLE_ABORTED_BY_CALLBACK || token.IsCancellationRequested()) {
        throw Framework::Helpers::OperationCanceled();
    }
    if (transfer.TooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        throw HttpsError("The reply is larger than " + std::to_string(options_.MaxBodyBytes) + " bytes.");
    }
    if (result != CURLE_OK) {
        std::string text = curl_easy_strerror(result);
        // The buffer holds more detail than the general text, but libcurl may leave it empty.
        if (error[0] != '\0') {
            text += ": ";
            text += error;
        }
        throw HttpsError(text);
    }
    HttpsResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.Status);
    response.Body = std::move(transfer.Body);
    return response;
}

} // namespace Vinesnap::Desktop::Update
