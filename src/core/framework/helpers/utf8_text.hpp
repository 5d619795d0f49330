#pragma once

#include <string>
#include <string_view>

namespace Vinesnap::Framework::Helpers {

// UTF-8 text to code points: a malformed or truncated sequence, an overlong form, a surrogate or a
// value beyond U+10FFFF becomes one U+FFFD per offending byte, so that broken text still shows.
std::u32string DecodeUtf8(std::string_view text);

// Code points to UTF-8; surrogates and values beyond U+10FFFF are written as U+FFFD.
std::string EncodeUtf8(std::u32string_view text);

} // namespace Vinesnap::Framework::Helpers
