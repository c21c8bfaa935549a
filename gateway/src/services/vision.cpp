/*
 * Turns a base64 picture into the text it carries, then into either ranked catalogue matches or
 * key/value drawing parameters. Both entry points go through recognise. It refuses when the
 * gateway's PNG text recogniser is off, decodes the base64, and takes the text of the tEXt chunk
 * with the fixed keyword. matchImage ranks every product on the market against that text, plus any
 * extra text, and times the work. matchDrawing splits the same text into parameters. Each runs its
 * work inside guarded under its own label.
 */
#include "services/vision.hpp"

#include "market/matching.hpp"
#include "services/market_data.hpp"
#include "store/catalogue_store.hpp"

#include <chrono>
#include <sodium.h>

namespace tessam::services {

namespace {

constexpr const char* kKeyword = "tessam:text";
constexpr const char* kNotConfigured = "image recognition is not configured on this gateway";

std::optional<std::string> decodeImage(const std::string& b64) {
    // Decoded base64 is never longer than its input, so the input size is enough room; length
    // receives the real count and the resize below trims the rest.
    std::string out(b64.size(), '\0');
    std::size_t length = 0;
    // Spaces, carriage returns and new lines are skipped, so line-wrapped base64 still decodes;
    // any other bad character fails the whole decode.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), b64.data(),
                          b64.size(), " \r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

// The configuration check comes first, so a gateway without a recogniser answers Unsupported even
// for a malformed picture.
Result<std::string> recognise(const Env& env, const PictureRequest& r) {
    if (!env.pngTextRecognizer) return Error{Fault::Unsupported, kNotConfigured};
    const auto bytes = decodeImage(r.imageBase64);
    if (!bytes) return invalid("field 'image_b64' is not valid base64");
    auto text = pngTextChunk(*bytes, kKeyword);
    if (!text) return invalid("no product could be recognised in this picture");
    return *text;
}

// Reads four bytes as a big-endian unsigned number, e.g. 00 00 00 0D gives 13; the caller keeps at
// + 4 within the string.
std::uint32_t be32(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

} // namespace

// Each chunk is 4 bytes of length, 4 of type, the data, then 4 of CRC, so 12 bytes plus the data;
// with at = 8 and length 13 the next chunk starts at 33.
std::optional<std::string> pngTextChunk(const std::string& bytes, const std::string& keyword) {
    static const std::string signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.compare(0, signature.size(), signature) != 0) return std::nullopt;
    std::size_t at = signature.size();
    while (at + 12 <= bytes.size()) {
        const auto length = be32(bytes, at);
        // Written as a subtraction from the size, which the loop condition keeps non-negative, so
        // a huge length cannot wrap the sum at + 12 + length.
        if (length > bytes.size() - at - 12) return std::nullopt; // truncated chunk
        const auto type = bytes.substr(at + 4, 4);
        if (type == "tEXt") {
            const auto data = bytes.substr(at + 8, length);
            const auto nul = data.find('\0');
            // The keyword must be the whole text before the first NUL; a chunk with no NUL or
            // another keyword is passed over and the search goes on.
            if (nul != std::string::npos && data.compare(0, nul, keyword) == 0)
                return data.substr(nul + 1);
        }
        if (type == "IEND") break;
        at += 12 + length;
    }
    return std::nullopt;
}

// Example: "width: 40; height=20" gives width → 40 and height → 20. Items with no ':' or '=' or an
// empty key are dropped, a repeated key keeps its last value, and only spaces, not tabs, are
// trimmed. The first separator splits, so "a=b:c" gives a → b:c.
std::map<std::string, std::string> drawingParams(const std::string& text) {
    std::map<std::string, std::string> params;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of(",;\n", start);
        if (end == std::string::npos) end = text.size();
        const auto item = text.substr(start, end - start);
        const auto sep = item.find_first_of(":=");
        if (sep != std::string::npos) {
            auto trimmed = [](std::string s) {
                const auto b = s.find_first_not_of(' ');
                const auto e = s.find_last_not_of(' ');
                return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
            };
            const auto key = trimmed(item.substr(0, sep));
            if (!key.empty()) params[key] = trimmed(item.substr(sep + 1));
        }
        // At the last item end equals the size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return params;
}

Result<ImageMatches> matchImage(const Env& env, const PictureRequest& r) {
    return guarded("match image", [&]() -> Result<ImageMatches> {
        const auto started = std::chrono::steady_clock::now();
        auto text = recognise(env, r);
        if (!text) return text.error();
        ImageMatches out;
        out.recognizedText = *text;
        const auto query = r.extraText ? *text + " " + *r.extraText : *text;
        std::vector<ProductRow> products;
        {
            auto rd = env.db.read();
            products = store::CatalogueStore(*rd).products();
        }
        const auto matches = market::rankCandidates(
            query, candidatesOf(products), market::kMatchFloor, static_cast<std::size_t>(r.topK));
        // Ranks count from 1 in the order rankCandidates returns them.
        int rank = 1;
        // The title language follows the query, extra text included, not the buyer's settings.
        const bool zh = containsCjk(query);
        for (const auto& m : matches) {
            const auto* p = findProduct(products, m.id);
            out.matches.push_back({m.id, rank++, m.score, zh ? p->titleZh : p->titleEn});
        }
        // The time covers recognition, the catalogue read and the ranking.
        out.computeMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
        return out;
    });
}

Result<DrawingReading> matchDrawing(const Env& env, const PictureRequest& r) {
    return guarded("match drawing", [&]() -> Result<DrawingReading> {
        auto text = recognise(env, r);
        if (!text) return text.error();
        return DrawingReading{*text, drawingParams(*text)};
    });
}

} // namespace tessam::services
