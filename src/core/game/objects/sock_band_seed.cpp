/*
 * Supplies the 64-bit seed for sock colours, loading it from a preference store or drawing and
 * saving a new one. Read drives the flow: it takes the store's text, has Parse turn it into a
 * number, and falls back on Draw when no usable number comes out. Store errors derived from
 * std::exception end in a log entry, so the caller still gets a seed.
 */
#include "core/game/objects/sock_band_seed.hpp"

#include "core/framework/core/preference_store.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <charconv>
#include <exception>
#include <random>
#include <string>
#include <system_error>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;

namespace {

struct SockSeedLog {
    static constexpr Diagnostics::LogMessage<std::string_view> SeedUnreadable{
        "SeedUnreadable", 1, Diagnostics::LogLevel::Warning,
        "The sock colour seed file '{FileName}' cannot be read; this run uses colours of its own"};
    static constexpr Diagnostics::LogMessage<std::string_view> SeedUnwritable{
        "SeedUnwritable", 2, Diagnostics::LogLevel::Warning,
        "The sock colour seed file '{FileName}' cannot be written; this run uses colours of its own"};
};

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::optional<std::uint64_t> SockBandSeed::Parse(std::string_view text) {
    // The mark goes first: its three bytes are not digits, so text still carrying it would fail
    // the digit test below.
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    text = Framework::Helpers::TrimBlanks(text);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // 18446744073709551615 is the largest number accepted; one more is out of range and gives
    // none.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::uint64_t SockBandSeed::Draw() {
    std::random_device entropy;
    std::seed_seq sequence{entropy(), entropy(), entropy(), entropy()};
    std::mt19937_64 generator(sequence);
    std::uniform_int_distribution<std::uint64_t> draw(1, (std::uint64_t{1} << 63) - 2);
    return draw(generator);
}

std::uint64_t SockBandSeed::Read(Framework::Core::IPreferenceStore* store) {
    if (store == nullptr) {
        return NoStoreSeed;
    }
    std::optional<std::string> text;
    try {
        text = store->Read(FileName);
    } catch (const std::exception& error) {
        Diagnostics::Log::For("Game.Sock").Write(SockSeedLog::SeedUnreadable, error, FileName);
        // Returning here skips the write below, so a file that exists but could not be read keeps
        // its contents.
        return Draw();
    }
    // A missing file and one that Parse refuses both fall through to the new seed.
    if (text.has_value()) {
        if (const std::optional<std::uint64_t> seed = Parse(*text)) {
            return *seed;
        }
    }
    const std::uint64_t seed = Draw();
    try {
        store->Write(FileName, std::to_string(seed) + "\r\n");
    } catch (const std::exception& error) {
        Diagnostics::Log::For("Game.Sock").Write(SockSeedLog::SeedUnwritable, error, FileName);
    }
    return seed;
}

} // namespace Vinesnap::GameMain
