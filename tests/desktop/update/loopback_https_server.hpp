#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Vinesnap::Desktop::Update::Testing {

// A certificate authority made for one test run (an EC key and a self-signed CA certificate), and
// a server certificate it signs for 127.0.0.1 and localhost.
class TestAuthority {
public:
    explicit TestAuthority(const std::string& name);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    // The CA certificate, for the client to trust.
    const std::string& CertificatePem() const { return caPem_; }

    struct Keys;
    const Keys& ServerKeys() const { return *server_; }

private:
    std::unique_ptr<Keys> ca_;
    std::unique_ptr<Keys> server_;
    std::string caPem_;
};

// An HTTPS server on the loopback that answers each path as the test says and keeps the requests
// it got. One connection at a time; every reply closes its connection.
class LoopbackHttpsServer {
public:
    struct Reply {
        int Status = 200;
        std::string Body;
        std::vector<std::string> Headers;   // "Name: value"
        std::chrono::milliseconds Delay{0}; // before the reply
        bool WithoutLength = false;         // the body ends with the connection
    };

    explicit LoopbackHttpsServer(const TestAuthority& authority);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    void Answer(const std::string& path, Reply reply);
    // "https://127.0.0.1:<port><path>".
    std::string Url(const std::string& path) const;
    // The requests so far, each its request line and headers.
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Serve(int client);

    void* context_ = nullptr; // SSL_CTX
    int listener_ = -1;
    int stop_ = -1;
    int port_ = 0;
    mutable std::mutex lock_;
    std::map<std::string, Reply> replies_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace Vinesnap::Desktop::Update::Testing
