// Product photos and drawings. This gateway has no vision model; with the PNG text recogniser
// switched on, a picture "shows" the text kept in its PNG text chunk with keyword "tessam:text",
// which is enough to drive the matching end to end in tests and demos.
#pragma once

#include "http/context.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace tessam::services {

using nlohmann::json;

// The text of the first tEXt chunk with the given keyword, if the bytes are a PNG holding one.
std::optional<std::string> pngTextChunk(const std::string& bytes, const std::string& keyword);
// "key: value" or "key=value" pairs separated by commas, semicolons or new lines.
json drawingParams(const std::string& text);

struct PictureRequest {
    std::string imageBase64;
    std::string mimeType;
    std::optional<std::string> extraText;
    std::optional<std::int64_t> quantity;
    int topK = 10;
};

json matchImage(http::Context& ctx, const PictureRequest& r);
json matchDrawing(http::Context& ctx, const PictureRequest& r);

} // namespace tessam::services
