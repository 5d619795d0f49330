/*
 * Serialises PNG chunks onto a growing string and deflates scanlines for the writers to put in
 * them.
 */
#include "png_chunks.hpp"

#include <zlib.h>

#include <stdexcept>

namespace Vinesnap::ContentGen {

void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((v >> shift) & 0xff));
    }
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, uint32_t(data.size()));
    // Taken after the length field, because the CRC covers type and data but not the length.
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    PutU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start))));
}

std::string DeflateScanlines(const std::string& raw, int level, const std::string& what) {
    // The worst-case size gives compress2 enough room; it then overwrites size with the real
    // length, to which the string is cut.
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), level) != Z_OK) {
        throw std::runtime_error("cannot compress " + what);
    }
    out.resize(size);
    return out;
}

} // namespace Vinesnap::ContentGen
