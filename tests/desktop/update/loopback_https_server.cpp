#include "desktop/update/loopback_https_server.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Vinesnap::Desktop::Update::Testing {

// Owns both OpenSSL objects. Their free functions accept null, so a half-filled Keys can be
// destroyed when Require throws.
struct TestAuthority::Keys {
    EVP_PKEY* Key = nullptr;
    X509* Certificate = nullptr;
    ~Keys() {
        X509_free(Certificate);
        EVP_PKEY_free(Key);
    }
};

namespace {

void Require(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string("test certificates: ") + what);
    }
}

// The context lets OpenSSL work out values such as "hash" and "keyid" from the two certificates,
// so the subject's public key must be set before this is called. X509_add_ext stores a copy, which
// is why the local extension is freed afterwards.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
    X509_EXTENSION_free(extension);
}

// A certificate for `subject`, signed by the issuer (itself when none).
std::unique_ptr<TestAuthority::Keys> MakeCertificate(const std::string& subject, const TestAuthority::Keys* issuer,
                                                     long serial) {
    auto keys = std::make_unique<TestAuthority::Keys>();
    keys->Key = EVP_EC_gen("P-256");
    keys->Certificate = X509_new();
    Require(keys->Key != nullptr && keys->Certificate != nullptr, "key");
    X509* certificate = keys->Certificate;
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Starting an hour in the past keeps a small clock difference from making the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, keys->Key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(subject.c_str()), -1,
                               -1, 0);
    X509* signer = issuer != nullptr ? issuer->Certificate : certificate;
    // For the self-signed CA the signer is this same certificate, so its subject name has to be
    // filled in first.
    X509_set_issuer_name(certificate, X509_get_subject_name(signer));
    AddExtension(certificate, certificate, NID_subject_key_identifier, "hash");
    if (issuer == nullptr) {
        AddExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // "keyid" is taken from the signer's subject key identifier, which the CA received when it
        // was made.
        AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
        AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(certificate, signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers all the fields and extensions above. The
    // call returns the signature's length, hence the test for more than 0.
    Require(X509_sign(certificate, issuer != nullptr ? issuer->Key : keys->Key, EVP_sha256()) > 0, "sign");
    return keys;
}

std::string Pem(X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory, &data);
    // data points into the BIO's own memory, so the text is copied before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(memory);
    return pem;
}

void WriteAll(SSL* ssl, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int wrote = SSL_write(ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
        // The client may have hung up; the rest of the reply is then dropped without an error.
        if (wrote <= 0) {
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

std::string ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

TestAuthority::TestAuthority(const std::string& name) {
    ca_ = MakeCertificate(name + " CA", nullptr, 1);
    server_ = MakeCertificate("127.0.0.1", ca_.get(), 2);
    caPem_ = Pem(ca_->Certificate);
}

TestAuthority::~TestAuthority() = default;

LoopbackHttpsServer::LoopbackHttpsServer(const TestAuthority& authority) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and the key.
    Require(context != nullptr && SSL_CTX_use_certificate(context, authority.ServerKeys().Certificate) == 1 &&
                SSL_CTX_use_PrivateKey(context, authority.ServerKeys().Key) == 1,
            "server context");
    context_ = context;
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads back the chosen one for Url.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    Require(listener_ >= 0 && bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                listen(listener_, 8) == 0 && getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0,
            "listen");
    port_ = ntohs(address.sin_port);
    stop_ = eventfd(0, EFD_CLOEXEC);
    // Started last, since Run uses the context, the listener and the stop event at once.
    thread_ = std::thread([this] { Run(); });
}

// The event is written but never read, so it stays readable: it can end a reply's delay in Serve
// and then still end the wait in Run. The join must come before the closes, because the thread
// polls these descriptors.
LoopbackHttpsServer::~LoopbackHttpsServer() {
    const std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof one);
    thread_.join();
    close(listener_);
    close(stop_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void LoopbackHttpsServer::Answer(const std::string& path, Reply reply) {
    std::lock_guard guard(lock_);
    replies_[path] = std::move(reply);
}

std::string LoopbackHttpsServer::Url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpsServer::Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

void LoopbackHttpsServer::Run() {
    for (;;) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
        // The stop event is looked at before the listener, so a connection still waiting at
        // shutdown is not served.
        if (poll(waiting, 2, -1) <= 0 || (waiting[1].revents & POLLIN) != 0) {
            return;
        }
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            Serve(client);
            close(client);
        }
    }
}

void LoopbackHttpsServer::Serve(int client) {
    // A client that connects and stays silent would otherwise block the only serving thread, and
    // with it the destructor's join.
    timeval timeout{2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) != 1) {
        // A client that refused our certificate.
        SSL_free(ssl);
        // OpenSSL keeps its error queue per thread, and this thread goes on to the next client.
        ERR_clear_error();
        return;
    }
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        // The connection closed, failed or timed out; whatever has arrived is still recorded
        // below.
        if (got <= 0) {
            break;
        }
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // The path lies between the first two spaces: in "GET /latest HTTP/1.1" they are at 3 and 11,
    // giving 7 characters from position 4. Without two spaces the path is empty.
    const std::size_t space = request.find(' ');
    const std::size_t secondSpace = space == std::string::npos ? space : request.find(' ', space + 1);
    const std::string path =
        secondSpace == std::string::npos ? std::string() : request.substr(space + 1, secondSpace - space - 1);
    Reply reply{404, "", {}, {}, false};
    {
        std::lock_guard guard(lock_);
        // Recorded before the delay, so a test can see the request while its reply is still
        // pending.
        requests_.push_back(request.substr(0, request.find("\r\n\r\n")));
        if (const auto found = replies_.find(path); found != replies_.end()) {
            // Copied, so that the lock is free during the delay and the sending.
            reply = found->second;
        }
    }
    if (reply.Delay.count() > 0) {
        // Until the delay is over, or the server is stopped.
        pollfd stop{stop_, POLLIN, 0};
        // poll returns 0 when the delay has run out; any other result drops the connection without
        // a reply.
        if (poll(&stop, 1, static_cast<int>(reply.Delay.count())) != 0) {
            SSL_free(ssl);
            return;
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + ReasonPhrase(reply.Status) + "\r\n";
    if (!reply.WithoutLength) {
        head += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    }
    head += "Content-Type: application/json\r\nConnection: close\r\n";
    for (const std::string& header : reply.Headers) {
        head += header + "\r\n";
    }
    WriteAll(ssl, head + "\r\n" + reply.Body);
    // Sends the TLS closing message, which marks the end of a body that has no Content-Length.
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

} // namespace Vinesnap::Desktop::Update::Testing
