// Product photos and drawings. This gateway has no vision model; with the PNG text recogniser
// switched on, a picture "shows" the text kept in its PNG text chunk with keyword "tessam:text",
// which is enough to drive the matching end to end in tests and demos.
#pragma once

#include "services/env.hpp"
#include "services/result.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessam::services {

// The text of the first tEXt chunk with the given keyword, if the bytes are a PNG holding one.
std::optional<std::string> pngTextChunk(const std::string& bytes, const std::string& keyword);
// "key: value" or "key=value" pairs separated by commas, semicolons or new lines.
std::map<std::string, std::string> drawingParams(const std::string& text);

struct PictureRequest {
    std::string imageBase64;
    std::string mimeType;
    std::optional<std::string> extraText;
    std::optional<std::int64_t> quantity;
    int topK = 10;
};

struct PictureMatch {
    std::int64_t productId = 0;
    int rank = 0;
    double score = 0;
    std::string title;
};

struct ImageMatches {
    std::string recognizedText;
    std::vector<PictureMatch> matches;
    std::int64_t computeMs = 0;
};

struct DrawingReading {
    std::string queryText;
    std::map<std::string, std::string> params;
};

// 501 without a recogniser; 422 for bytes that are not base64 or a picture that shows nothing.
Result<ImageMatches> matchImage(const Env& env, const PictureRequest& r);
Result<DrawingReading> matchDrawing(const Env& env, const PictureRequest& r);

} // namespace tessam::services
