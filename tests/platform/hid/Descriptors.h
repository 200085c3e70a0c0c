/*
 * Loads recorded descriptors and takes them from raw bytes to the parsed form and on to the
 * preparsed data of one collection, each step calling the one before. Hex stands apart and turns
 * spaced text into bytes.
 */
#pragma once
// Report descriptors for the tests: the recorded ones under tests/data/hid/descriptors, and hex text.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hid/PreparsedData.h"
#include "platform/hid/ReportDescriptor.h"
#include "tests/support/TestEnvironment.h"

namespace hidtest {

// "06 00 FF" gives {0x06, 0x00, 0xFF}; a word that does not start as a hex number makes std::stoul
// throw.
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

inline std::vector<uint8_t> RecordedDescriptor(const std::string& name) {
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(testsupport::TestDataPath("hid/descriptors/" + name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline hid::ReportDescriptor ParseRecorded(const std::string& name) {
    const auto bytes = RecordedDescriptor(name);
    std::string error;
    auto parsed = hid::ParseReportDescriptor(bytes.data(), bytes.size(), &error);
    if (!parsed) throw std::runtime_error(name + ": " + error);
    return *parsed;
}

inline std::unique_ptr<HidpPreparsedData> Preparsed(const std::string& name, size_t collection) {
    // An index past the last collection throws.
    return std::make_unique<HidpPreparsedData>(HidpPreparsedData{ParseRecorded(name).collections.at(collection)});
}

}  // namespace hidtest
