/*
 * Parses minisign public keys and checks detached minisign signatures with libsodium. Text is
 * split into lines by linesOf, each base64 line is decoded to an exact byte count by
 * decodeExactly, and readSigned produces the message that was signed: the file's BLAKE2b-512 hash
 * for the prehashed form, or its raw bytes for the legacy one. verifyMinisign checks the line
 * format, the algorithm, the key id, the signature over the file and the global signature over
 * signature and trusted comment, in that order, and returns the text of the first failure.
 */
#include "update/minisign.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sodium.h>
#include <vector>

namespace tessam {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
// Two algorithm bytes, eight key id bytes and a 64-byte Ed25519 signature make 74 bytes; a key
// line holds 2 + 8 + 32 = 42.
constexpr size_t kSignatureBytes = 2 + 8 + crypto_sign_BYTES; // algorithm, key id, signature
constexpr size_t kKeyBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;

// The text's lines without their line ends; a final line end adds no empty line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // With no newline left, `end` is npos and the substring takes the rest of the text.
        std::string_view line = text.substr(0, end);
        // Dropping a trailing carriage return lets CRLF text parse like LF text: "a\r\nb\n" gives
        // {"a", "b"}, while a blank line in the middle stays as an empty line and changes the line
        // count.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Exactly `size` bytes from standard, padded base64, or nothing.
bool decodeExactly(std::string_view base64, unsigned char* out, size_t size) {
    // The same slack as elsewhere: four characters give at most three bytes, plus three for an
    // unpadded tail.
    std::vector<unsigned char> bytes(base64.size() / 4 * 3 + 3);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), base64.data(), base64.size(), nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Decoding must reach the last character and yield exactly `size` bytes; a 42-byte key line is
    // 56 characters, and one character more or less is refused.
    if (end != base64.data() + base64.size() || length != size) return false;
    std::memcpy(out, bytes.data(), size);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The BLAKE2b-512 hash of the file, or the file's whole content when `whole`.
bool readSigned(const std::filesystem::path& file, bool whole, size_t bufferSize,
                std::vector<unsigned char>& out) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) return false;
    // A zero size would make every read return 0, which is never below 0, so the loop would not
    // end; one byte is the least.
    std::vector<unsigned char> buffer(bufferSize == 0 ? 1 : bufferSize);
    crypto_generichash_state state;
    // The hash state is set up even when the whole content is wanted; it is then never updated or
    // finished.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    out.clear();
    for (;;) {
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (got > 0) {
            if (whole)
                out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
            else
                crypto_generichash_update(&state, buffer.data(), got);
        }
        // A read shorter than the buffer means end of file or an error, and ferror below tells the
        // two apart.
        if (got < buffer.size()) break;
    }
    // A read error fails the whole read, so a partly read file is never hashed or returned as the
    // message.
    if (std::ferror(in.get())) return false;
    if (!whole) {
        out.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&state, out.data(), out.size());
    }
    return true;
}

} // namespace

std::string minisignKeyIdText(const std::array<unsigned char, 8>& id) {
    // minisign prints the id as one little-endian number without leading zeros, so an id whose
    // top byte is below 0x10 reads with fewer than 16 digits; ours must read the same.
    unsigned long long number = 0;
    // Walking from the last byte to the first puts id[0] in the lowest bits: an id whose last byte
    // is 0x0A and first byte 0x01, with zeros between, gives 0x0A00000000000001, printed as the 15
    // digits "A00000000000001".
    for (size_t i = id.size(); i-- > 0;)
        number = (number << 8) | id[i];
    // Sixteen hexadecimal digits and the terminating zero.
    char text[17] = {};
    std::snprintf(text, sizeof text, "%llX", number);
    return text;
}

std::variant<MinisignKey, std::string> parseMinisignKey(std::string_view text) {
    const auto lines = linesOf(text);
    // Exactly two lines; a final line end is allowed because linesOf adds no empty line for it.
    if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
        return std::string("the public key is not the two lines of a minisign public key");
    unsigned char bytes[kKeyBytes];
    if (!decodeExactly(lines[1], bytes, sizeof bytes))
        return std::string("the public key's key line is not a minisign key");
    // Only the "Ed" algorithm is accepted for a key.
    if (bytes[0] != 'E' || bytes[1] != 'd')
        return std::string("the public key is not an Ed25519 minisign key");
    MinisignKey key;
    // After the two algorithm bytes come the eight id bytes, then the 32 bytes of the public key.
    std::memcpy(key.id.data(), bytes + 2, key.id.size());
    std::memcpy(key.key.data(), bytes + 10, key.key.size());
    return key;
}

// The setting holds the whole two-line key text in base64, with any whitespace inside it skipped.
std::variant<MinisignKey, std::string> parseMinisignKeyBase64(std::string_view base64) {
    std::vector<unsigned char> text(base64.size() / 4 * 3 + 3);
    size_t length = 0;
    if (sodium_base642bin(text.data(), text.size(), base64.data(), base64.size(), " \r\n\t",
                          &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::string("the public key setting is not base64");
    return parseMinisignKey(std::string_view(reinterpret_cast<const char*>(text.data()), length));
}

std::variant<MinisignVerified, std::string> verifyMinisign(const std::filesystem::path& file,
                                                           std::string_view signatureText,
                                                           const MinisignKey& key,
                                                           size_t bufferSize) {
    // libsodium must be started before hashing or verifying; a repeated start returns 1, which is
    // not an error here.
    if (sodium_init() < 0) return std::string("libsodium cannot start");
    const auto lines = linesOf(signatureText);
    // The four lines are the untrusted comment, the signature, the trusted comment and the global
    // signature.
    if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
        return std::string("the signature is not the four lines of a minisign signature");
    unsigned char signature[kSignatureBytes];
    unsigned char global[crypto_sign_BYTES];
    if (!decodeExactly(lines[1], signature, sizeof signature) ||
        !decodeExactly(lines[3], global, sizeof global))
        return std::string("the signature's lines are not minisign signatures");
    // "ED" signs the file's BLAKE2b-512 hash, and "Ed" signs the file itself, which is why
    // readSigned gets `whole` set only for the legacy form.
    const bool prehashed = signature[0] == 'E' && signature[1] == 'D';
    const bool legacy = signature[0] == 'E' && signature[1] == 'd';
    if (!prehashed && !legacy) return std::string("the signature's algorithm is unknown");

    std::array<unsigned char, 8> id{};
    std::memcpy(id.data(), signature + 2, id.size());
    // The key id is compared before the file is read, so a package signed with another key fails
    // without reading it.
    if (id != key.id) {
        return "the package is signed with another key (" + minisignKeyIdText(id) +
               ", trusted: " + minisignKeyIdText(key.id) + ")";
    }

    std::vector<unsigned char> message;
    // In the legacy form the whole package is held in memory as the message.
    if (!readSigned(file, legacy, bufferSize, message))
        return "cannot read " + file.filename().string();
    const unsigned char* sig = signature + 10;
    if (crypto_sign_verify_detached(sig, message.data(), message.size(), key.key.data()) != 0)
        return std::string("the package's signature does not match its content");

    // The trusted comment is signed together with the signature, so neither can be swapped.
    const std::string_view comment = lines[2].substr(kTrusted.size());
    // The global signature's message is the 64 signature bytes followed by the trusted comment's
    // text without its prefix.
    std::vector<unsigned char> signedComment(sig, sig + crypto_sign_BYTES);
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global, signedComment.data(), signedComment.size(),
                                    key.key.data()) != 0)
        return std::string("the signature's trusted comment has been changed");
    return MinisignVerified{std::string(comment)};
}

} // namespace tessam
