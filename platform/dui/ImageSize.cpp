/*
 * Finds an image's size from its header or markup, with no pixels decoded. The ending of the file
 * name alone picks the reader: ".svg" goes through the XML parser, and anything else must carry a
 * PNG signature. Both readers succeed only with two positive sides, but may already have written
 * size when they fail, so callers must check the result.
 */
#include "platform/dui/ImageSize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <locale>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

namespace dui {
namespace {

// A skin image larger than this is not an image we ship; it would only cost memory at 200 %.
constexpr double kLargestSide = 8192;

// Width and height sit big-endian at bytes 16 and 20, after the 8-byte signature and the length
// and type of the first chunk, so 24 bytes are enough.
bool ReadPngSize(std::ifstream& file, ImageSize& size) {
    unsigned char header[24];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, header)) return false;
    const auto be32 = [&](int at) {
        return static_cast<int>(static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
                                static_cast<uint32_t>(header[at + 2]) << 8 | header[at + 3]);
    };
    size = {be32(16), be32(20)};
    // A side with its top bit set turns negative in the int and is turned down here along with
    // zero.
    return size.width > 0 && size.height > 0;
}

// A length in px ("24", "24px", "24.5"), read whatever the locale; 0 for a missing, relative
// (%, em) or bad one.
double Length(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as !(value > 0) so that a NaN, which from_chars can parse, is refused too.
    if (error != std::errc() || !(value > 0) || value > kLargestSide) return 0;
    const std::string_view unit(end, text.data() + text.size() - end);
    return unit.empty() || unit == "px" ? value : 0;
}

// Rounded the way the SVG renderer sizes its surface: up.
int Pixels(double length) { return static_cast<int>(std::ceil(length - 1e-6)); }

bool ReadSvgSize(std::ifstream& file, ImageSize& size) {
    std::ostringstream text;
    text << file.rdbuf();
    pugi::xml_document doc;
    if (!doc.load_string(text.str().c_str())) return false;
    const pugi::xml_node svg = doc.child("svg");
    if (!svg) return false;
    double width = Length(svg.attribute("width").value());
    double height = Length(svg.attribute("height").value());
    // A side given in px wins; the viewBox fills in just the one that is missing.
    if (width == 0 || height == 0) {
        // viewBox="min-x min-y width height", separated by spaces or commas.
        std::string box = svg.attribute("viewBox").value();
        std::replace(box.begin(), box.end(), ',', ' ');
        std::istringstream numbers(box);
        // The classic locale keeps '.' as the decimal point whatever the global locale is.
        numbers.imbue(std::locale::classic());
        double x = 0, y = 0, w = 0, h = 0;
        if (!(numbers >> x >> y >> w >> h)) return false;
        if (width == 0 && w > 0 && w <= kLargestSide) width = w;
        if (height == 0 && h > 0 && h <= kLargestSide) height = h;
    }
    size = {Pixels(width), Pixels(height)};
    return size.width > 0 && size.height > 0;
}

}  // namespace

bool IsVectorImageName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".svg";
}

bool ReadImageSize(const std::string& path, ImageSize& size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    return IsVectorImageName(path) ? ReadSvgSize(file, size) : ReadPngSize(file, size);
}

}  // namespace dui
