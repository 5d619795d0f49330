#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Logging {

// The machine as the log file's header describes it. Every value is worked out afresh on each
// call.
class DeviceReport {
public:
    DeviceReport() = delete;

    // The kernel's name, release and version, then " (<architecture>)", as in
    // "Linux 6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01) (X64)".
    static std::string OperatingSystem();
    // "<ProcessorModel> (<logical processors> cores)".
    static std::string Processor();
    // "<TotalMemoryMegabytes> MB".
    static std::string Memory();
    static std::int64_t TotalMemoryMegabytes();

    // The processor's name where the platform gives one, else the program's architecture name.
    static std::string ProcessorModel();
    // PROCESSOR_IDENTIFIER where set (there is no registry to read here); none when blank.
    static std::optional<std::string> WindowsProcessorName();
    // The registry's name when not blank, else the environment's when not blank, trimmed.
    static std::optional<std::string> PreferVendorName(const std::optional<std::string>& registryName,
                                                       const std::optional<std::string>& environmentName);
    // Always none: this platform has no registry.
    static std::optional<std::string> ReadRegistryString(std::string_view subKey, std::string_view valueName);

    // The architecture this program was built for: "X64", "Arm64", ...
    static std::string_view ProgramArchitecture();
    // The name for a kernel's machine text ("x86_64" gives "X64"); an unknown text as it is.
    static std::string ArchitectureName(std::string_view machine);
    // Processors this process may run on.
    static int LogicalProcessors();

    // The process's memory limit from its control group (version 2, else version 1) below
    // `cgroupRoot`; none when there is no limit or it cannot be read.
    static std::optional<std::int64_t> ControlGroupLimitBytes(const std::filesystem::path& cgroupRoot,
                                                              std::string_view procSelfCgroup);
};

} // namespace Vinesnap::Desktop::Logging
