/*
 * Covers how machine details are turned into text and numbers. The choosing functions take their
 * inputs as arguments, so tables of made-up values drive them, with a temporary folder as the
 * control group root. The last test asks the real machine, so it can only require figures above
 * zero and a matching memory text.
 */
#include "desktop/logging/device_report.hpp"

#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Desktop::Logging {
namespace {

TEST(DeviceReportTest, ArchitectureNamesOfKernelMachines) {
    struct Case {
        const char* machine;
        const char* name;
    };
    for (const Case& c : {Case{"x86_64", "X64"}, Case{"i686", "X86"}, Case{"aarch64", "Arm64"}, Case{"armv7l", "Arm"},
                          Case{"armv6l", "Armv6"}, Case{"s390x", "S390x"}, Case{"ppc64le", "Ppc64le"},
                          Case{"loongarch64", "LoongArch64"}, Case{"riscv64", "RiscV64"}, Case{"sparc64", "sparc64"}}) {
        // A machine name without a mapping comes back as it went in, as sparc64 shows.
        EXPECT_EQ(DeviceReport::ArchitectureName(c.machine), c.name) << c.machine;
    }
    EXPECT_EQ(DeviceReport::ProgramArchitecture(), "X64");
}

TEST(DeviceReportTest, RegistryNameWinsOverTheEnvironmentAndBlanksCountAsNone) {
    using Name = std::optional<std::string>;
    struct Case {
        Name registry;
        Name environment;
        Name chosen;
    };
    for (const Case& c : {Case{" Ryzen 9 ", "AMD64 Family 25", "Ryzen 9"},
                          Case{"  ", " AMD64 Family 25 ", "AMD64 Family 25"}, Case{std::nullopt, "Intel64", "Intel64"},
                          Case{std::nullopt, "\t", std::nullopt}, Case{std::nullopt, std::nullopt, std::nullopt}}) {
        EXPECT_EQ(DeviceReport::PreferVendorName(c.registry, c.environment), c.chosen);
    }
    // With no registry value to read the answer is nullopt, which PreferVendorName treats like a
    // blank one: the environment's name is used.
    EXPECT_EQ(DeviceReport::ReadRegistryString("HARDWARE", "ProcessorNameString"), std::nullopt);
}

TEST(DeviceReportTest, MemoryLimitIsTheSmallestOnTheWayUpTheControlGroups) {
    Testing::TemporaryFolder root;
    const std::int64_t mib = 1048576;
    root.Write("memory.max", "max\n");
    root.Write("user.slice/memory.max", std::to_string(512 * mib) + "\n");
    root.Write("user.slice/game.scope/memory.max", "max\n");
    root.Write("memory/memory.limit_in_bytes", std::to_string(256 * mib));
    struct Case {
        const char* cgroup;
        std::optional<std::int64_t> limit;
    };
    // For /user.slice/game.scope the innermost file says max, which sets no limit, so the 512 MiB
    // one level up decides. The line "4:cpu,memory:/" leads to the file under memory/ instead, and
    // a line listing cpu without memory finds no limit. Malformed text and a path with ".." give
    // nullopt, not an error.
    for (const Case& c :
         {Case{"0::/user.slice/game.scope\n", 512 * mib}, Case{"0::/\n", std::nullopt},
          Case{"0::/elsewhere\n", std::nullopt}, Case{"4:cpu,memory:/\n", 256 * mib}, Case{"4:cpu:/\n", std::nullopt},
          Case{"0::/../../etc\n", std::nullopt}, Case{"", std::nullopt}, Case{"garbage", std::nullopt}}) {
        EXPECT_EQ(DeviceReport::ControlGroupLimitBytes(root.Path(), c.cgroup), c.limit) << c.cgroup;
    }
}

TEST(DeviceReportTest, MachineFiguresAreThere) {
    EXPECT_GT(DeviceReport::TotalMemoryMegabytes(), 0);
    EXPECT_GT(DeviceReport::LogicalProcessors(), 0);
    EXPECT_EQ(DeviceReport::Memory(), std::to_string(DeviceReport::TotalMemoryMegabytes()) + " MB");
}

} // namespace
} // namespace Vinesnap::Desktop::Logging
