/*
 * Checks the wording of the memory summary and that the running process can read its own working
 * set.
 */
#include "core/framework/diagnostics/memory_report.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Diagnostics::MemoryReport;

TEST(MemoryReportTest, DescribeNamesTheWorkingSetOnlyWhenKnown) {
    // Bytes are cut down to whole megabytes, so the extra 10 vanish. A working set of 0 means
    // unknown and is left out.
    EXPECT_EQ(MemoryReport::Describe(5 * 1048576 + 10, 0), "managed 5 MB");
    EXPECT_EQ(MemoryReport::Describe(3 * 1048576, 120), "managed 3 MB, working set 120 MB");
}

TEST(MemoryReportTest, WorkingSetOfThisProcessIsReadable) {
    EXPECT_GT(MemoryReport::get_WorkingSetMegabytes(), 0);
}
