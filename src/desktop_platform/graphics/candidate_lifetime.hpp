#pragma once

#include "desktop_platform/graphics/disposable.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Vinesnap::Desktop::Platform {

// Runs one release callback at most once, whoever disposes it and however often.
class NativeRelease final : public IDisposable {
public:
    explicit NativeRelease(std::function<void()> release) : release_(std::move(release)) {}
    void Dispose() override;

private:
    std::atomic<bool> released_{false};
    std::function<void()> release_;
};

// The native resources of one graphics attempt: every device and every native object a device
// makes is registered here the moment it exists, and released last-first when the attempt is
// rejected, when its device is lost, or at shutdown.
class CandidateLifetime final : public IDisposable {
public:
    CandidateLifetime() = default;
    ~CandidateLifetime() override;
    CandidateLifetime(const CandidateLifetime&) = delete;
    CandidateLifetime& operator=(const CandidateLifetime&) = delete;

    // Takes the resource over and answers it. Throws ObjectDisposedError once disposed and
    // Framework::Core::ArgumentError naming "resource" for none.
    template <class T> T& Own(std::unique_ptr<T> resource) {
        T* owned = resource.get();
        Push(std::unique_ptr<IDisposable>(std::move(resource)));
        return *owned;
    }
    // A release callback, wrapped in a NativeRelease.
    void OwnRelease(std::function<void()> release);
    // Any object, destroyed when its turn to be released comes.
    template <class T> T& OwnObject(std::unique_ptr<T> object) {
        T* owned = object.get();
        Own(std::make_unique<Held<T>>(std::move(object)));
        return *owned;
    }

    // Releases everything last-first, also past a failing resource; then throws AggregateError
    // "Native candidate cleanup failed." with the failures in release order, if any. Once only.
    void Dispose() override;
    bool IsDisposed() const { return disposed_; }
    std::size_t Count() const { return resources_.size(); }

private:
    template <class T> class Held final : public IDisposable {
    public:
        explicit Held(std::unique_ptr<T> object) : object_(std::move(object)) {}
        void Dispose() override { object_.reset(); }

    private:
        std::unique_ptr<T> object_;
    };

    void Push(std::unique_ptr<IDisposable> resource);

    std::vector<std::unique_ptr<IDisposable>> resources_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Platform
