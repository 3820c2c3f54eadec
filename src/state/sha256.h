// SHA-256 (FIPS 180-4), to name a pack by its bytes. Our own few lines:
// Debian packages no SHA-256 that also builds for the page, and the page,
// the desktop and the handheld must name a pack alike.
#pragma once

#include <string>

// The digest of bytes as 64 lower-case hex digits.
std::string sha256_hex(const std::string& bytes);
// Whether text is such a digest.
bool is_sha256_hex(const std::string& text);
