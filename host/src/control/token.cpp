/*
 * Draws eight bytes from libsodium's random source and returns them as 16 lowercase hex digits.
 */
#include "control/state.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace tessam {

std::string makeControlToken() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    std::array<unsigned char, 8> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // 17 leaves room for the NUL that sodium_bin2hex writes after 16 digits.
    std::array<char, 17> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    return {hex.data(), 16};
}

} // namespace tessam
