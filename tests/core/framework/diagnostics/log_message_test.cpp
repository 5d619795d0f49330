/*
 * Pins down how a log message turns its template and arguments into text. Most checks build a
 * typed message and call Format, which renders one value per placeholder. Others go below it, to
 * the placeholder count that can run at compile time and to FillTemplate, which also records name
 * and value pairs. Arguments are treated as plain data throughout, and control characters are
 * escaped separately.
 */
#include "core/framework/diagnostics/log_message.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace Vinesnap::Framework::Diagnostics;

// Two digits is the default for F, so 2.0 prints as 2.00, and the tie 2.5 under F0 goes to the
// even digit 2. D4 pads the digits and leaves the sign out of the width, so -42 becomes -0042. The
// custom format 0.00 has no effect: 1.5 prints as it would without a format.
TEST(LogMessageTest, ValuesPrintInvariantAndHonourTheirFormat) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {LogMessage<double>("M", 1, LogLevel::Information, "{ElapsedMs:F1} ms").Format(12.345), "12.3 ms"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V:F}").Format(2.0), "2.00"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V:F0}").Format(2.5), "2"},
        {LogMessage<float>("M", 1, LogLevel::Information, "{V}").Format(0.1f), "0.1"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V}").Format(1.0 / 3.0), "0.3333333333333333"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V:N2}").Format(-1234567.891), "-1,234,567.89"},
        {LogMessage<int>("M", 1, LogLevel::Information, "{V:N0}").Format(999), "999"},
        {LogMessage<int>("M", 1, LogLevel::Information, "{V:D4}").Format(-42), "-0042"},
        {LogMessage<unsigned>("M", 1, LogLevel::Information, "{V:X8}").Format(0xBEEFu), "0000BEEF"},
        {LogMessage<unsigned>("M", 1, LogLevel::Information, "{V:x}").Format(255u), "ff"},
        {LogMessage<std::int64_t>("M", 1, LogLevel::Information, "{V}")
             .Format(std::numeric_limits<std::int64_t>::min()),
         "-9223372036854775808"},
        {LogMessage<bool, bool>("M", 1, LogLevel::Information, "{A}/{B}").Format(true, false), "True/False"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V:F1}").Format(std::nan("")), "NaN"},
        {LogMessage<float>("M", 1, LogLevel::Information, "{V}").Format(-std::numeric_limits<float>::infinity()),
         "-Infinity"},
        {LogMessage<double>("M", 1, LogLevel::Information, "{V:0.00}").Format(1.5), "1.5"},
        {LogMessage<const char*>("M", 1, LogLevel::Information, "'{V}'").Format(nullptr), "'(null)'"},
        {LogMessage<int>("M", 1, LogLevel::Information, "{{literal}} {V} }}").Format(7), "{literal} 7 }"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(LogMessageTest, OutsideTextFillsAPlaceholderAndIsNeverReadAsATemplate) {
    // The argument itself holds a placeholder, printf codes and doubled braces. It has to come out
    // unchanged, so inserted text must not be scanned again for placeholders or escapes.
    constexpr LogMessage<std::string_view, int> message{"M", 1, LogLevel::Error, "File '{FileName}' line {Line}"};
    EXPECT_EQ(message.Format("{Line:F9} %s %n {{", 3), "File '{Line:F9} %s %n {{' line 3");
}

TEST(LogMessageTest, DeclaredMessageKeepsItsNameIdLevelAndTemplate) {
    static constexpr LogMessage<std::string_view> message{"XmlLoadFailed", 12, LogLevel::Error,
                                                          "Could not load XML content '{FileName}'"};
    EXPECT_EQ(message.Name(), "XmlLoadFailed");
    EXPECT_EQ(message.EventId(), 12);
    EXPECT_EQ(message.Level(), LogLevel::Error);
    EXPECT_EQ(message.Template(), "Could not load XML content '{FileName}'");
}

// A count of -1 marks a malformed template, and doubled braces are literal text that adds nothing
// to the count. Being static_assert, these checks stop the build instead of failing at run time.
TEST(LogMessageTest, PlaceholderCountRejectsMalformedTemplates) {
    static_assert(Detail::CountPlaceholders("no placeholders") == 0);
    static_assert(Detail::CountPlaceholders("{A} and {B:F1}") == 2);
    static_assert(Detail::CountPlaceholders("{{not}} one }}") == 0);
    static_assert(Detail::CountPlaceholders("{Unclosed") == -1);
    static_assert(Detail::CountPlaceholders("{}") == -1);
    static_assert(Detail::CountPlaceholders("{:F1}") == -1);
    static_assert(Detail::CountPlaceholders("lone } brace") == -1);
    static_assert(Detail::CountPlaceholders("{A{B}") == -1);
}

TEST(LogMessageTest, FillTemplateRecordsEachFieldAndLeavesUnfilledPlaceholders) {
    const int count = 5;
    const double elapsed = 1.25;
    const Detail::LogArg args[] = {Detail::MakeArg(count), Detail::MakeArg(elapsed)};
    std::string message;
    std::vector<LogField> fields;
    // Two arguments meet three placeholders, so {Missing} stays in the text and adds no field.
    // 1.25 is exact in binary, a true tie, and F1 rounds it to the even digit, 1.2. The field
    // holds the same formatted text as the message.
    FillTemplate("{Count} in {ElapsedMs:F1} ms, {Missing}", args, message, &fields);
    EXPECT_EQ(message, "5 in 1.2 ms, {Missing}");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].Name, "Count");
    EXPECT_EQ(fields[0].Value, "5");
    EXPECT_EQ(fields[1].Name, "ElapsedMs");
    EXPECT_EQ(fields[1].Value, "1.2");
}

TEST(LogMessageTest, EscapingOutsideTextKeepsALogLineOneLine) {
    // The length 9 is given because the text contains a NUL, where a plain C string would end. It
    // counts seven single bytes and the two UTF-8 bytes of the last letter, which passes through
    // unescaped.
    EXPECT_EQ(EscapeControlCharacters(std::string("a\0b\r\nc\x7F\u00e9", 9)), "a\\x00b\\x0D\\x0Ac\\x7F\u00e9");
}
