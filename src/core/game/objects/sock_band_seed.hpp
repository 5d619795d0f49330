#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vinesnap::Framework::Core {
class IPreferenceStore;
}

namespace Vinesnap::GameMain {

// The seed of the sock band colours, kept in "hatseed.txt" in the save folder so that the colours
// stay the same for the installation. The file holds the seed in decimal followed by CR LF; it is
// never rewritten while it holds a valid number, and a missing or broken one is replaced by a new
// seed.
class SockBandSeed {
public:
    SockBandSeed() = delete;

    static constexpr const char* FileName = "hatseed.txt";
    // The seed of a run without a save folder.
    static constexpr std::uint64_t NoStoreSeed = 0x5CA1AB1E5EEDULL;

    // The stored seed, or a new one written to the store. When the file cannot be read or the new
    // seed cannot be written, the run uses a drawn seed with one warning and touches the file no
    // more.
    static std::uint64_t Read(Framework::Core::IPreferenceStore* store);
    // A fresh seed, uniform over 1 .. 2^63 - 2, from the system's entropy (not the game's shared
    // generator, so that a replay's random sequence does not depend on the seed file).
    static std::uint64_t Draw();
    // The file's text trimmed of white space, digits only, within 64 bits; none otherwise.
    static std::optional<std::uint64_t> Parse(std::string_view text);
};

} // namespace Vinesnap::GameMain
