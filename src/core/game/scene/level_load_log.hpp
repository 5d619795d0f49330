/*
 * Defines the log messages of level loading as compile-time constants, each with a name, a numeric
 * id, a severity and a text. The placeholders in a text match the template arguments in number and
 * order, so a caller hands Logger().Write the message and then the values in that order, as in
 * Write(OddPathNumber, element.name(), "path"). The ids are unique within this list.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

// What reading a level file reports, category "Content.Xml".
struct LevelLoadLog {
    static constexpr std::string_view Category = "Content.Xml";

    // Separate from Clamped because NaN compares false with both bounds, so clamping cannot bring
    // it into range.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view, double> NotFinite{
        "NotFinite", 40, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' attribute '{Attribute}' scales to {Value}, which is not a number; 0 is used"};
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view, double, double> Clamped{
        "Clamped", 41, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' attribute '{Attribute}' value {Value} is out of range; {Used} is used"};
    static constexpr Framework::Diagnostics::LogMessage<int, int> TooManyObjects{
        "TooManyObjects", 42, Framework::Diagnostics::LogLevel::Warning,
        "Level has {Count} level-object elements; those beyond the first {Limit} are skipped"};
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view, std::string_view> Refused{
        "Refused", 43, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' is skipped: attribute '{Attribute}' value '{Value}' names no such object"};
    // {Count} is the size before the cut: an ant path of 1200 pairs reports 1201 entries, its
    // origin included, against a limit of 1000.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view, int, int> Truncated{
        "Truncated", 45, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' attribute '{Attribute}' gives {Count} entries; only the first {Limit} are used"};
    // Shared by ant paths and mover point lists; "1,2,3" triggers it in both.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view> OddPathNumber{
        "OddPathNumber", 46, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' attribute '{Attribute}' ends with a number without its pair; it is ignored"};
    // The 16 MiB is fixed text, so it has to change together with LevelLimits::MaxFileBytes.
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::uintmax_t> FileTooLarge{
        "FileTooLarge", 47, Framework::Diagnostics::LogLevel::Error,
        "Level file '{Path}' has {Bytes} bytes, more than 16 MiB; it is not read"};
    static constexpr Framework::Diagnostics::LogMessage<> NoDocument{
        "NoDocument", 48, Framework::Diagnostics::LogLevel::Warning,
        "No level document to show; the level starts empty"};
    static constexpr Framework::Diagnostics::LogMessage<int, int> LevelOutsideList{
        "LevelOutsideList", 49, Framework::Diagnostics::LogLevel::Error,
        "Pack {Pack} level {Level} is not in the level list; nothing is loaded"};

    static constexpr Framework::Diagnostics::LogMessage<std::string_view, int> PollenLimit{
        "PollenLimit", 50, Framework::Diagnostics::LogLevel::Warning,
        "Level element '{Element}' has a bee path longer than the {Limit} pollen dots of a level; the rest of "
        "its trail is not drawn"};

    static constexpr Framework::Diagnostics::LogMessage<std::string_view, std::string_view> PictureMissing{
        "PictureMissing", 51, Framework::Diagnostics::LogLevel::Warning,
        "Scene picture '{Resource}' could not be made ({Reason}); the scene goes without it"};

    // The logger is fetched on each call rather than kept in a static member, so its use does not
    // depend on the order in which static objects are initialized.
    static Framework::Diagnostics::Logger Logger() { return Framework::Diagnostics::Log::For(Category); }
};

} // namespace Vinesnap::GameMain
