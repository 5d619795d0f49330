/*
 * Hands out loggers by category from one process-wide cache and turns an enabled message into the
 * entry its sink receives. Log::For finds or makes the cached logger under a single mutex, and the
 * handle it returns shares ownership of it, so writing through a handle does not take that mutex.
 * Replacing the factory starts a new cache, while handles given out earlier keep their own sink
 * and factory alive.
 */
#include "core/framework/diagnostics/log.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Vinesnap::Framework::Diagnostics {

namespace Detail {

struct CachedLogger {
    // Declared first so that it outlives the logger it made.
    std::shared_ptr<ILoggerFactory> Factory;
    std::unique_ptr<ILogger> Sink;
    // Logger::Category and the entries given to a sink are views into this string, so they last
    // only as long as something holds this struct.
    std::string Category;
};

} // namespace Detail

namespace {

class NullLogger final : public ILogger {
public:
    bool IsEnabled(LogLevel) const override { return false; }
    void Write(const LogEntry&) override {}
};

// Together with std::equal_to<> this lets the cache be searched with a string_view, without
// building a std::string for each lookup.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct LogState {
    std::shared_ptr<ILoggerFactory> Factory; // none: the null factory, whose loggers need no cache
    std::unordered_map<std::string, std::shared_ptr<const Detail::CachedLogger>, StringHash, std::equal_to<>> Loggers;
};

std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

// Touch the state only while holding StateLock().
LogState& State() {
    static LogState state;
    return state;
}

} // namespace

std::unique_ptr<ILogger> NullLoggerFactory::CreateLogger(std::string_view) {
    return std::make_unique<NullLogger>();
}

// The reference is polymorphic, so typeid gives the thrown type rather than std::exception: a
// std::out_of_range saying "bad id" becomes "std::out_of_range: bad id". The demangled buffer
// comes from malloc and is released with free.
std::string ExceptionText(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string text = status == 0 && demangled != nullptr ? demangled : mangled;
    std::free(demangled);
    text += ": ";
    text += error.what();
    return text;
}

bool Logger::IsEnabled(LogLevel level) const {
    return logger_ != nullptr && logger_->Sink->IsEnabled(level);
}

std::string_view Logger::Category() const {
    return logger_ != nullptr ? std::string_view(logger_->Category) : "";
}

// Uses logger_ untested: both Write templates return early for an empty handle, because IsEnabled
// is false there. The entry holds only views, so the locals they point into must live until the
// sink returns.
void Logger::WriteFilled(const LogMessageInfo& message, std::span<const Detail::LogArg> args,
                         const std::exception* error) const {
    std::string text;
    std::vector<LogField> fields;
    FillTemplate(message.Template, args, text, &fields);
    const std::string exception = error != nullptr ? ExceptionText(*error) : std::string();
    LogEntry entry;
    entry.Level = message.Level;
    entry.Category = logger_->Category;
    entry.Name = message.Name;
    entry.EventId = message.EventId;
    entry.Template = message.Template;
    entry.Message = text;
    entry.Fields = fields;
    entry.Exception = exception;
    logger_->Sink->Write(entry);
}

// Lookup and creation share one lock, so two threads asking for a new category get the same
// logger. The mutex is not recursive: a factory must not call Log::For from CreateLogger.
Logger Log::For(std::string_view category) {
    std::lock_guard guard(StateLock());
    LogState& state = State();
    if (state.Factory == nullptr) {
        return Logger();
    }
    const auto found = state.Loggers.find(category);
    if (found != state.Loggers.end()) {
        return Logger(found->second);
    }
    auto cached = std::make_shared<Detail::CachedLogger>();
    cached->Factory = state.Factory;
    cached->Sink = state.Factory->CreateLogger(category);
    // A discarding sink stands in for none, so the other methods can use Sink without a null test.
    if (cached->Sink == nullptr) {
        cached->Sink = std::make_unique<NullLogger>();
    }
    cached->Category = std::string(category);
    state.Loggers.emplace(cached->Category, cached);
    return Logger(std::move(cached));
}

void Log::set_Factory(std::unique_ptr<ILoggerFactory> factory) {
    LogState replaced;
    {
        std::lock_guard guard(StateLock());
        replaced = std::move(State());
        // A moved-from map has unspecified contents, so the state is reset explicitly.
        State() = LogState();
        State().Factory = std::move(factory);
    }
    // The old cache is released outside the lock: a sink's destructor may log.
}

} // namespace Vinesnap::Framework::Diagnostics
