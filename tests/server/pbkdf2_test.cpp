/*
 * Checks the SHA-256, HMAC-SHA-256 and PBKDF2-SHA-256 helpers against known vectors by their hex
 * digests, and checks that sameDigest needs equal length as well as equal bytes.
 */
#include "pbkdf2.h"

#include <gtest/gtest.h>

using namespace vorta::server;

namespace {

std::string hex(const std::array<uint8_t, 32>& d) {
    // The expected strings show 64 lower-case hex characters for the 32 bytes.
    return toHex(d.data(), d.size());
}

// Published test vectors: FIPS 180-2 (SHA-256), RFC 4231 (HMAC-SHA-256), RFC 7914 section 11 (PBKDF2).
TEST(Pbkdf2Test, MatchesPublishedVectors) {
    EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(hmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A 131-byte key exceeds SHA-256's 64-byte block, so HMAC must hash the key before use.
    EXPECT_EQ(
        hex(hmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(hex(pbkdf2Sha256("passwd", "salt", 1)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    // 80000 iterations makes this the slowest case.
    EXPECT_EQ(hex(pbkdf2Sha256("Password", "NaCl", 80000)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
}

TEST(Pbkdf2Test, ComparesDigestsWhole) {
    EXPECT_TRUE(sameDigest("abcd", "abcd"));
    EXPECT_FALSE(sameDigest("abcd", "abce"));
    // A shorter string that is a prefix still differs.
    EXPECT_FALSE(sameDigest("abcd", "abc"));
}

} // namespace
