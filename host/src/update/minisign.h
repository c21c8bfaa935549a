#pragma once
// minisign signatures, checked with libsodium: the public key the host trusts, and a package's
// detached signature (both the prehashed "ED" form minisign makes by default and the legacy "Ed"
// form), including the global signature over the trusted comment.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace tessam {

struct MinisignKey {
    std::array<unsigned char, 8> id{};   // the key id, as minisign stores it (little-endian)
    std::array<unsigned char, 32> key{}; // the Ed25519 public key
};

// The key id as minisign prints it: 16 upper-case hexadecimal digits.
std::string minisignKeyIdText(const std::array<unsigned char, 8>& id);

// The two-line public key text ("untrusted comment: ...", then the key line); an error text when
// it is not one.
std::variant<MinisignKey, std::string> parseMinisignKey(std::string_view text);

// The same text given as base64, as the build setting holds it.
std::variant<MinisignKey, std::string> parseMinisignKeyBase64(std::string_view base64);

struct MinisignVerified {
    std::string trustedComment; // the text after "trusted comment: ", now known to be signed
};

// Checks the signature file's text (four lines) over the file at `file` against `key`: the key
// id, the signature over the file's content (its BLAKE2b-512 hash for "ED", read in pieces of
// `bufferSize` bytes; the whole content for "Ed"), and the global signature over the signature
// and the trusted comment. An error text names the first check that failed.
std::variant<MinisignVerified, std::string> verifyMinisign(const std::filesystem::path& file,
                                                           std::string_view signatureText,
                                                           const MinisignKey& key,
                                                           size_t bufferSize = 64 * 1024);

} // namespace tessam
