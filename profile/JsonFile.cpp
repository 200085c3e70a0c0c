/*
 * Turns JSON text into jsoncpp values and back, and makes file names out of the local clock.
 * Reading runs from readjsonFile through ReadJson to ParseJson, and a failure on the way comes
 * back as empty text or a null value. Writing runs from StyledText through WriteJson to an atomic
 * replacement of the target. The functions are static and share no state, so they need no order of
 * calls.
 */
#include "profile/JsonFile.h"

#include <cstdio>
#include <string>
#include <json/reader.h>
#include <json/writer.h>
#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/Clock.h"
#include "platform/win/FileRead.h"
#include "platform/win/Utf8.h"

namespace {

std::string FormatTimeStamp(const win::LocalTime& t) {
    char buffer[200];
    // Zero padding gives the fields after the year a fixed width, so 5 milliseconds become "005"
    // and names of the same year sort by time as plain text.
    std::snprintf(buffer, sizeof buffer, "%d_%02d_%02d_%02d_%02d_%02d_%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return buffer;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as an
// existing name.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string CJsonFile::MakeTimeStampName() { return FormatTimeStamp(win::CurrentClock().Local()); }

std::string CJsonFile::MakeTimeStampName(const CDuiString& folder, const CDuiString& extension) {
    return MakeTimeStampName(folder, extension, [](const std::string&) { return false; });
}

std::string CJsonFile::MakeTimeStampName(const CDuiString& folder, const CDuiString& extension,
                                         const std::function<bool(const std::string&)>& taken) {
    std::string base = win::WideToUtf8(folder.str());
    if (!base.empty() && base.back() != '/') base += '/';
    const std::string suffix = win::WideToUtf8(extension.str());
    // Counting in epoch milliseconds lets the step below carry into the larger fields: the name
    // after one ending in 59_999 belongs to the next minute.
    auto when = win::ToEpochMilliseconds(win::CurrentClock().Local());
    for (;;) {
        std::string name = FormatTimeStamp(win::FromEpochMilliseconds(when));
        // No file is created here, so a caller that makes several names before writing any of them
        // has to report the earlier ones through `taken`.
        if (!Exists(base + name + suffix) && !taken(name)) return name;
        when += std::chrono::milliseconds(1);
    }
}

std::string CJsonFile::readjsonFile(const CDuiString& path) {
    std::string text;
    if (win::ReadWholeFile(win::WideToUtf8(path.str()), &text) != win::FileRead::Read) return {};
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

Json::Value CJsonFile::ReadJson(const CDuiString& path) {
    const std::string text = readjsonFile(path);
    if (text.empty()) return Json::Value();
    return ParseJson(text);
}

// Json::Reader and Json::StyledWriter are deprecated in this jsoncpp, but they are the reader
// and writer whose behaviour (comments, layout) the files rely on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

Json::Value CJsonFile::ParseJson(const std::string& text) {
    Json::Value root;
    try {
        Json::Reader reader;
        // A failed parse can leave root partly filled, so the failure path returns a fresh null
        // value and not root.
        if (reader.parse(text, root, true)) return root;
    } catch (const Json::Exception&) {
        // Nesting deeper than the reader allows.
    }
    return Json::Value();
}

std::string CJsonFile::StyledText(const Json::Value& value) {
    Json::StyledWriter writer;
    return writer.write(value);
}

int CJsonFile::WriteJson(const CDuiString& path, const Json::Value& value) {
    const std::string text = StyledText(value) + "\n";
    return win::WriteFileAtomically(win::WideToUtf8(path.str()), text) ? 0 : -1;
}

#pragma GCC diagnostic pop

CDuiString CJsonFile::GetFileTitle(const CDuiString& path) {
    const std::wstring& text = path.str();
    // The platform's path splitter takes both separators.
    const size_t slash = text.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? text : text.substr(slash + 1);
    const size_t dot = name.rfind(L'.');
    // Only the last dot counts, and the folder is already cut off: "a.b.mac" gives "a.b", ".mac"
    // gives an empty title, and a dot in a folder name has no effect.
    if (dot != std::wstring::npos) name.erase(dot);
    return CDuiString(name);
}
