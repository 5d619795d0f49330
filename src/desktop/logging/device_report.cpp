/*
 * Describes the machine as short texts: the operating system, the processor with its count, and
 * the memory. The facts come from uname, sysconf, the affinity mask, the environment and the
 * control group files, and each lookup has a fallback for when its source gives nothing. Memory is
 * the smaller of the physical size and the control group limit, so a container reports what it may
 * use and not what the host has. The methods keep no state and can be called in any order.
 */
#include "desktop/logging/device_report.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Vinesnap::Desktop::Logging {

namespace fs = std::filesystem;
using Framework::Helpers::IsBlank;
using Framework::Helpers::TrimBlanks;

namespace {

constexpr std::int64_t Mebibyte = 1048576;

// Gives none only when the file cannot be opened; an empty file gives an empty string. It reads to
// the end without asking for the size, because files under /proc report a size of zero.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A limit file's value: a byte count, or none for "max", an empty or unreadable file.
std::optional<std::int64_t> ReadLimit(const fs::path& path) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        return std::nullopt;
    }
    const std::string_view value = TrimBlanks(*text);
    std::int64_t bytes = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
    // The digits must fill the whole trimmed value, so "512M" is refused rather than read as 512.
    // A number too large for 64 bits, zero and negative values also count as no limit.
    if (error != std::errc() || end != value.data() + value.size() || bytes <= 0) {
        return std::nullopt;
    }
    return bytes;
}

// A missing value means that no limit is known. Comparing the optionals directly would be wrong,
// as an empty one orders below every number and would win.
std::optional<std::int64_t> Smaller(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return std::min(*a, *b);
}

} // namespace

std::string DeviceReport::OperatingSystem() {
    utsname names{};
    std::string description;
    std::string machine;
    if (uname(&names) == 0) {
        description = std::string(names.sysname) + " " + names.release + " " + names.version;
        machine = names.machine;
    } else {
        description = "Linux";
    }
    // The machine name comes from the running kernel, while ProgramArchitecture is that of this
    // build and stands in only when uname gave none. The two can differ, as with a 32-bit Arm
    // program on an Arm64 kernel.
    return description + " (" + (machine.empty() ? std::string(ProgramArchitecture()) : ArchitectureName(machine)) +
           ")";
}

std::string DeviceReport::Processor() {
    return ProcessorModel() + " (" + std::to_string(LogicalProcessors()) + " cores)";
}

std::string DeviceReport::Memory() {
    return std::to_string(TotalMemoryMegabytes()) + " MB";
}

std::int64_t DeviceReport::TotalMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    std::optional<std::int64_t> bytes;
    // sysconf answers -1 for a value it cannot tell.
    if (pages > 0 && pageSize > 0) {
        // Widened before multiplying, because long may have 32 bits: 2097152 pages of 4096 bytes
        // are 8 GiB, reported as 8192 MB.
        bytes = static_cast<std::int64_t>(pages) * pageSize;
    }
    if (const std::optional<std::string> cgroup = ReadText("/proc/self/cgroup")) {
        // Version 1 control groups express "no limit" as a huge number, which loses here to the
        // physical size.
        bytes = Smaller(bytes, ControlGroupLimitBytes("/sys/fs/cgroup", *cgroup));
    }
    // Rounds down to whole mebibytes; 0 stands for an unknown size.
    return bytes ? *bytes / Mebibyte : 0;
}

std::string DeviceReport::ProcessorModel() {
    const std::optional<std::string> name = WindowsProcessorName();
    if (!name || IsBlank(*name)) {
        return std::string(ProgramArchitecture());
    }
    return std::string(TrimBlanks(*name));
}

std::optional<std::string> DeviceReport::WindowsProcessorName() {
    const char* environment = std::getenv("PROCESSOR_IDENTIFIER");
    // ReadRegistryString gives none here, so the name is PROCESSOR_IDENTIFIER when that is set and
    // not blank. Otherwise ProcessorModel falls back to the architecture.
    return PreferVendorName(
        ReadRegistryString("HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", "ProcessorNameString"),
        environment != nullptr ? std::optional<std::string>(environment) : std::nullopt);
}

std::optional<std::string> DeviceReport::PreferVendorName(const std::optional<std::string>& registryName,
                                                          const std::optional<std::string>& environmentName) {
    if (registryName && !IsBlank(*registryName)) {
        return std::string(TrimBlanks(*registryName));
    }
    if (environmentName && !IsBlank(*environmentName)) {
        return std::string(TrimBlanks(*environmentName));
    }
    return std::nullopt;
}

std::optional<std::string> DeviceReport::ReadRegistryString(std::string_view, std::string_view) {
    return std::nullopt;
}

// Chosen when compiling. The test for Arm version 6 has to come before the general Arm test, which
// would match it too.
std::string_view DeviceReport::ProgramArchitecture() {
#if defined(__x86_64__)
    return "X64";
#elif defined(__i386__)
    return "X86";
#elif defined(__aarch64__)
    return "Arm64";
#elif defined(__arm__) && defined(__ARM_ARCH) && __ARM_ARCH == 6
    return "Armv6";
#elif defined(__arm__)
    return "Arm";
#elif defined(__wasm__)
    return "Wasm";
#elif defined(__s390x__)
    return "S390x";
#elif defined(__loongarch64)
    return "LoongArch64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return "Ppc64le";
#elif defined(__riscv) && __riscv_xlen == 64
    return "RiscV64";
#else
    return "Unknown";
#endif
}

// Maps the kernel's machine names to the spellings ProgramArchitecture uses, so both sources read
// alike in the report. The match is exact, and a name not in the table, such as "mips64", is
// returned unchanged.
std::string DeviceReport::ArchitectureName(std::string_view machine) {
    struct Name {
        std::string_view Machine;
        std::string_view Architecture;
    };
    static constexpr Name Names[] = {
        {"x86_64", "X64"},      {"amd64", "X64"},       {"i386", "X86"},
        {"i486", "X86"},        {"i586", "X86"},        {"i686", "X86"},
        {"aarch64", "Arm64"},   {"arm64", "Arm64"},     {"armv6l", "Armv6"},
        {"armv7l", "Arm"},      {"armv8l", "Arm"},      {"arm", "Arm"},
        {"s390x", "S390x"},     {"ppc64le", "Ppc64le"}, {"loongarch64", "LoongArch64"},
        {"riscv64", "RiscV64"}, {"wasm32", "Wasm"},
    };
    for (const Name& name : Names) {
        if (name.Machine == machine) {
            return std::string(name.Architecture);
        }
    }
    return std::string(machine);
}

int DeviceReport::LogicalProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may run on: pinned to 4 of 16, it reports 4. The call
    // fails when the kernel's mask is larger than cpu_set_t, and then the number of online
    // processors is used, with 1 as the least answer.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return count;
        }
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::optional<std::int64_t> DeviceReport::ControlGroupLimitBytes(const fs::path& cgroupRoot,
                                                                 std::string_view procSelfCgroup) {
    // Carried across all lines, so where a version 1 memory line and a version 2 line both appear,
    // the smallest limit of either wins.
    std::optional<std::int64_t> limit;
    std::istringstream lines{std::string(procSelfCgroup)};
    std::string line;
    while (std::getline(lines, line)) {
        // "<id>:<controllers>:<path>"; version 2 has id 0 and no controllers.
        const std::size_t first = line.find(':');
        // Only the first two colons separate fields; any later colon belongs to the path.
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::string path = line.substr(second + 1);
        // Such a path would lead the walk below out of the control group folder, so its line is
        // skipped.
        if (path.find("..") != std::string::npos) {
            continue;
        }
        fs::path folder;
        std::string file;
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            folder = cgroupRoot;
            file = "memory.max";
        } else if (("," + controllers + ",").find(",memory,") != std::string::npos) {
            // The commas added around the list make "memory" match only as a whole name, wherever
            // it stands: "cpu,memory" matches, "cpu,memory2" does not.
            folder = cgroupRoot / "memory";
            file = "memory.limit_in_bytes";
        } else {
            continue;
        }
        // The smallest limit on the way from the process's group up to the root holds.
        const fs::path relative = fs::path(path).relative_path();
        // The path "/" leaves nothing relative, and joining that would add a trailing separator,
        // so group would differ from folder at the start.
        fs::path group = relative.empty() ? folder : folder / relative;
        for (;;) {
            // For "0::/user.slice/app" this reads memory.max in user.slice/app, then in
            // user.slice, then in the root folder. A level without a usable file leaves the limit
            // as it was.
            limit = Smaller(limit, ReadLimit(group / file));
            // The climb normally ends at folder; the other two tests end it at the top of the path
            // if folder is never met.
            if (group == folder || !group.has_parent_path() || group.parent_path() == group) {
                break;
            }
            group = group.parent_path();
        }
    }
    return limit;
}

} // namespace Vinesnap::Desktop::Logging
