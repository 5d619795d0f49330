/*
 * Keeps resources as a stack. Own, OwnObject and OwnRelease all end in Push, and Dispose takes
 * entries off the back until none is left.
 */
#include "desktop_platform/graphics/candidate_lifetime.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/argument_error.hpp"
#include "desktop_platform/platform_errors.hpp"

namespace Vinesnap::Desktop::Platform {

// The atomic exchange lets one caller through, even when two threads arrive together.
void NativeRelease::Dispose() {
    if (released_.exchange(true)) {
        return;
    }
    std::function<void()> release = std::move(release_);
    release_ = nullptr;
    if (release) {
        release();
    }
}

CandidateLifetime::~CandidateLifetime() {
    try {
        Dispose();
    } catch (...) {
        // A destructor cannot report; whoever cares disposes first.
    }
}

void CandidateLifetime::Push(std::unique_ptr<IDisposable> resource) {
    if (disposed_) {
        throw Rendering::Canvas::ObjectDisposedError("CandidateLifetime");
    }
    if (!resource) {
        throw Framework::Core::ArgumentError("Value cannot be null. (Parameter 'resource')", "resource");
    }
    resources_.push_back(std::move(resource));
}

void CandidateLifetime::OwnRelease(std::function<void()> release) {
    Own(std::make_unique<NativeRelease>(std::move(release)));
}

void CandidateLifetime::Dispose() {
    if (disposed_) {
        return;
    }
    // Set before anything is released, so a nested Dispose returns at once and a Push from a
    // release callback throws.
    disposed_ = true;
    std::vector<std::exception_ptr> failures;
    while (!resources_.empty()) {
        std::unique_ptr<IDisposable> resource = std::move(resources_.back());
        resources_.pop_back();
        try {
            resource->Dispose();
        } catch (...) {
            failures.push_back(std::current_exception());
        }
        // Destroys the object before the next one is disposed. With A then B registered, B is
        // disposed and destroyed before A is touched.
        resource.reset();
    }
    if (!failures.empty()) {
        throw AggregateError("Native candidate cleanup failed.", std::move(failures));
    }
}

} // namespace Vinesnap::Desktop::Platform
