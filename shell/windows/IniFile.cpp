/*
 * Sets one key in an INI file by reading it as lines, changing or adding a single line and writing
 * the whole text back atomically. The scan looks for the key in the first section of that name and
 * notes where the section ends, which is where a missing key is inserted. Section and key names
 * are compared without regard to ASCII case.
 */
#include "shell/windows/IniFile.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileRead.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A line's section name, or nothing for a line that opens none.
bool SectionOf(const std::string& line, std::string& name)
{
    // " [ Main ] " opens "Main", but "[Main] ; note" opens nothing, as it does not end in a
    // bracket.
    const std::string text = Trimmed(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return false;
    name = Trimmed(text.substr(1, text.size() - 2));
    return true;
}

bool IsKeyLine(const std::string& line, const std::string& key)
{
    // The name is what stands before the first '=', so " speed = 3" matches "Speed" while ";
    // Speed=3" does not.
    const size_t equals = line.find('=');
    return equals != std::string::npos && EqualsNoCase(Trimmed(line.substr(0, equals)), key);
}

}  // namespace

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value)
{
    // A value or name with a line break would add lines of its own.
    for (const std::string* text : {&section, &key, &value})
        if (text->find_first_of("\r\n") != std::string::npos)
            return false;
    std::vector<std::string> lines;
    {
        // What is no regular file, or does not read, holds no lines.
        std::string bytes;
        win::ReadWholeFile(path, &bytes);
        std::istringstream in(bytes);
        for (std::string line; std::getline(in, line);) {
            // The '\r' goes because the writer ends each line with "\r\n"; keeping it would double
            // it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    const std::string entry = key + "=" + value;
    bool inSection = false;
    size_t sectionEnd = lines.size();
    bool found = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (SectionOf(lines[i], name)) {
            if (inSection) {
                // The next header ends the search, so a key of the same name in a later section is
                // not touched.
                sectionEnd = i;
                break;
            }
            inSection = EqualsNoCase(name, section);
            continue;
        }
        if (inSection && IsKeyLine(lines[i], key)) {
            // The whole line is replaced, including its spacing and anything after the old value.
            lines[i] = entry;
            found = true;
            break;
        }
    }
    if (!found) {
        if (!inSection) {
            lines.push_back("[" + section + "]");
            // The new header is the last line, so the key goes right after it.
            sectionEnd = lines.size();
        }
        // Blank lines that close the section stay after the new key.
        while (sectionEnd > 0 && Trimmed(lines[sectionEnd - 1]).empty())
            --sectionEnd;
        // With "[A]", "x=1", a blank line and "[B]", sectionEnd goes from 3 to 2 and the new key
        // lands below "x=1".
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
    }
    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << "\r\n";
    return win::WriteFileAtomically(path, text.str());
}
