// Salted password hashes for database users and roles: PBKDF2-HMAC-SHA256.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorta::server {

std::array<uint8_t, 32> sha256(std::string_view data);
std::array<uint8_t, 32> hmacSha256(std::string_view key, std::string_view data);
std::array<uint8_t, 32> pbkdf2Sha256(std::string_view password, std::string_view salt, uint32_t iterations);

std::string toHex(const uint8_t* data, size_t size);

// Constant-time comparison of two equally long texts (hex digests).
bool sameDigest(std::string_view a, std::string_view b);

constexpr uint32_t kPasswordIterations = 100000;
// Stored hashes with more iterations than this are refused rather than computed.
constexpr int64_t kMaxPasswordIterations = 1000000;

} // namespace vorta::server
