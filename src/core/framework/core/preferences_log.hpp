/*
 * Defines the log messages of the preferences as compile-time constants. Each one ties an event
 * name, a number, a level and a text template to the types of its arguments. A caller gets a log
 * for the category and passes it a constant with the matching values, so wording and severity stay
 * here, apart from the code that detects the event.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::Framework::Core {

// Messages of the preferences, category "Preferences".
struct PreferencesLog {
    using LogLevel = Diagnostics::LogLevel;
    // The type arguments stand in placeholder order: in SlotFileIgnored the string view fills
    // {FileName} and the int fills {MaxSlot}.
    template <class... Args> using LogMessage = Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Preferences";

    // Attempt comes first, then the maximum. Both are ints, so swapped arguments would still
    // compile.
    static constexpr LogMessage<int, int> SaveRetrying{
        "SaveRetrying", 1, LogLevel::Warning,
        "Cannot save preferences (attempt {Attempt} of {MaxAttempts}), retrying shortly"};
    static constexpr LogMessage<int> SaveGaveUp{"SaveGaveUp", 2, LogLevel::Error,
                                                "Cannot save preferences, giving up after {Attempts} attempts"};
    // Takes no argument because the global file has one fixed name, unlike the slot files.
    static constexpr LogMessage<> GlobalLoadFailed{"GlobalLoadFailed", 3, LogLevel::Error,
                                                   "Cannot load the global preferences file"};
    static constexpr LogMessage<std::string_view> SlotLoadFailed{"SlotLoadFailed", 4, LogLevel::Error,
                                                                 "Cannot load preference file {FileName}"};
    static constexpr LogMessage<> MigratedWriteFailed{"MigratedWriteFailed", 5, LogLevel::Error,
                                                      "Cannot write the migrated preference files"};
    // The original name comes first and the new one second; the compiler cannot tell the two
    // apart.
    static constexpr LogMessage<std::string_view, std::string_view> CorruptFileKept{
        "CorruptFileKept", 6, LogLevel::Warning,
        "Kept the unreadable preference file {FileName} as {KeptName}; it is read as empty"};
    static constexpr LogMessage<std::string_view> CorruptFileNotKept{
        "CorruptFileNotKept", 7, LogLevel::Error, "Cannot set the unreadable preference file {FileName} aside"};
    static constexpr LogMessage<std::string_view, int> SlotFileIgnored{
        "SlotFileIgnored", 8, LogLevel::Warning,
        "Ignoring preference file {FileName}: save slots above {MaxSlot} are not used"};
    // The refused slot comes first, then the upper limit.
    static constexpr LogMessage<int, int> SlotOutOfRange{
        "SlotOutOfRange", 9, LogLevel::Warning, "Save slot {Slot} is outside 0 to {MaxSlot}; nothing is stored"};
    static constexpr LogMessage<std::string_view, std::string_view> SlotFileMerged{
        "SlotFileMerged", 10, LogLevel::Information, "Merged preference file {FileName} into {KeptName}"};
    static constexpr LogMessage<std::string_view> SlotFileNotRetired{
        "SlotFileNotRetired", 11, LogLevel::Warning, "Cannot remove the merged preference file {FileName}"};
    // The count covers only slot tables that are not empty, and the message is written only when
    // it is above 0.
    static constexpr LogMessage<int> SlotsKeptAtFirstStart{
        "SlotsKeptAtFirstStart", 12, LogLevel::Warning,
        "No global preferences were found but {SlotCount} save slots hold progress; the progress is kept"};
    // The state is passed as its number, since a value outside the enumeration has no name to
    // print.
    static constexpr LogMessage<int> UndefinedUnlockState{"UndefinedUnlockState", 13, LogLevel::Warning,
                                                          "Ignoring unlock state {State}: no such state"};
    // The reason comes before the kept files. It suits text that names the offending key, its
    // value and its slot.
    static constexpr LogMessage<std::string_view, std::string_view> ResetFilesKept{
        "ResetFilesKept", 14, LogLevel::Warning,
        "The scores of the older save look implausible ({Reason}); progress and settings are reset, and the "
        "replaced files are kept as {KeptFiles}"};
    static constexpr LogMessage<std::string_view> ResetFilesNotKept{
        "ResetFilesNotKept", 15, LogLevel::Error,
        "The scores of the older save look implausible ({Reason}), but the files cannot be kept; nothing is reset"};
};

} // namespace Vinesnap::Framework::Core
