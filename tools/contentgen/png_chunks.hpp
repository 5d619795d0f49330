#pragma once

// The pieces of a PNG file that the generator's own writers share.

#include <cstdint>
#include <string>

namespace Vinesnap::ContentGen {

inline constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

// A big-endian 32-bit number, as every PNG field is.
void PutU32(std::string& out, uint32_t v);
// A chunk: its length, type, data and the CRC of type and data.
void AppendChunk(std::string& out, const char* type, const std::string& data);
// Filtered scanlines deflated at zlib's `level`; `what` names the picture in the error.
std::string DeflateScanlines(const std::string& raw, int level, const std::string& what);

} // namespace Vinesnap::ContentGen
