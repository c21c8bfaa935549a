// Password storage with libsodium's memory-hard hash; the encoded string carries salt and limits.
//
// Each hash takes 64 MiB for a moment, so only a few run at once (setConcurrentHashes) and the
// rest wait their turn in arrival order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessam::auth {

std::string hashPassword(std::string_view password);
bool checkPassword(std::string_view password, const std::string& stored);
// Does the work of checkPassword against a hash of nobody's password, so that an unknown account
// costs what a known one does and the time of an answer tells nothing.
void checkDummyPassword(std::string_view password);

// 0 leaves the current limit (at first: one per two cores, one to four).
void setConcurrentHashes(std::size_t n);
// Hashes computed and verified so far in this process.
std::uint64_t hashesComputed();

} // namespace tessam::auth
