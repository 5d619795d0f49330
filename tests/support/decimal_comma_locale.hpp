#pragma once

// Runs a test under a C locale whose decimal separator is a comma (German), to show that a reader
// does not depend on the user's locale:
//
//   DecimalCommaLocale comma;
//   ASSERT_TRUE(comma.Active()) << comma.Failure();
//   EXPECT_EQ(ReadSomething("1.5"), 1.5f);
//
// The locale is compiled from the system's locale sources (package "locales") with localedef into
// a temporary folder, so the machine needs no generated German locale. The previous locale and
// LOCPATH come back on destruction.

#include "support/temporary_folder.hpp"

#include <optional>
#include <string>

namespace Vinesnap::Testing {

class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // The process's C locale now writes 1.5 as "1,5".
    bool Active() const { return failure_.empty(); }
    // Why the locale could not be had; "" when it is active.
    const std::string& Failure() const { return failure_; }

private:
    TemporaryFolder folder_;
    std::string savedLocale_;
    std::optional<std::string> savedLocPath_;
    std::string failure_;
};

} // namespace Vinesnap::Testing
