#pragma once

// Captures what the code under test logs, for assertions on log lines:
//
//   LogCapture logs;                       // installs a capturing factory
//   ... run the code ...
//   EXPECT_EQ(logs.Count("XmlLoadFailed"), 1);
//   EXPECT_THAT(logs.Messages(), Contains("Could not load XML content 'a.xml'"));
//
// The capture ends (and the discarding factory comes back) when the object goes away.

#include "core/framework/diagnostics/log.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Testing {

// One captured log line with copies of everything the sink saw.
struct CapturedLogEntry {
    Framework::Diagnostics::LogLevel Level = Framework::Diagnostics::LogLevel::Information;
    std::string Category;
    std::string Name;
    int EventId = 0;
    std::string Template;
    std::string Message;
    std::map<std::string, std::string, std::less<>> Fields;
    std::string Exception;

    // The printed value of a placeholder, "" when the message has none of that name.
    std::string Field(std::string_view name) const;
};

class LogCapture {
public:
    // Captures every level from `minimum` up.
    explicit LogCapture(Framework::Diagnostics::LogLevel minimum = Framework::Diagnostics::LogLevel::Trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    // The entries of one message name, in order.
    std::vector<CapturedLogEntry> WithName(std::string_view name) const;
    std::size_t Count(std::string_view name) const;
    std::vector<std::string> Messages() const;
    void Clear();

    struct Buffer {
        std::mutex Lock;
        std::vector<CapturedLogEntry> Entries;
    };

private:
    std::shared_ptr<Buffer> buffer_;
};

} // namespace Vinesnap::Testing
