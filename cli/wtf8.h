#pragma once
// UTF-16 to 8-bit text and back without loss: valid text becomes UTF-8, and an unpaired surrogate is
// kept as its own three-byte sequence (WTF-8). Windows file names may hold such units, and a name that
// changed on its way through the argument parser would name another file.

#include <string>
#include <string_view>

std::string WideToWtf8(std::u16string_view wide);
// The inverse of WideToWtf8. A byte that starts no valid sequence becomes U+FFFD.
std::u16string Wtf8ToWide(std::string_view bytes);
