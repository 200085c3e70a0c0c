#include "platform/win/Registry.h"

#include <cstdio>
#include <cstring>
#include <json/json.h>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileAside.h"
#include "platform/win/FileRead.h"
#include "platform/win/Folders.h"
#include "platform/win/Utf8.h"

namespace {

std::string Folded(std::string text) {
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return text;
}

struct OpenKeys {
    std::mutex mutex;
    std::uintptr_t next = 0x1000;
    std::unordered_map<std::uintptr_t, std::string> paths;  // full key path, "HKEY_CURRENT_USER\..."
};

OpenKeys& Keys() {
    static auto* keys = new OpenKeys;
    return *keys;
}

std::string RegistryFolder() { return win::ConfigFolder() + "/" + win::kProductName; }
std::string RegistryFile() { return RegistryFolder() + "/registry.json"; }

// The whole file: {"<key path>": {"<value name>": {"Type": "REG_SZ", "Data": ...}}}.
class Store {
public:
    // A file that does not parse, nests deeper than the reader allows, or whose keys or values are
    // no objects is unusable: the store starts empty and keeps it aside (registry.json.broken) on
    // the first write, so that nothing is lost. Names the writer cannot keep are left out of a
    // file that reads, which is kept aside the same way.
    Store() {
        std::string text;
        const win::FileRead read = win::ReadWholeFile(RegistryFile(), &text);
        if (read == win::FileRead::Missing) return;
        Json::CharReaderBuilder builder;
        std::string errors = "it is no regular file of a readable size";
        std::istringstream stream(text);
        bool parsed = false;
        try {
            parsed = read == win::FileRead::Read && Json::parseFromStream(builder, stream, &root_, &errors);
        } catch (const Json::Exception& nested) {
            errors = nested.what();
        }
        if (!parsed || !HasStoreShape(root_)) {
            std::fprintf(stderr, "registry: %s cannot be read, starting empty: %s\n", RegistryFile().c_str(),
                         parsed ? "a key or value is not an object" : errors.c_str());
            root_ = Json::Value(Json::objectValue);
            broken_ = true;
        } else if (SetAsideUnwritableNames()) {
            std::fprintf(stderr, "registry: %s holds names that cannot be written; they are left out\n",
                         RegistryFile().c_str());
            broken_ = true;
        }
    }

    // The stored spelling of a member name matching `name` without regard to case; nothing when
    // `object` is no object.
    static std::optional<std::string> Find(const Json::Value& object, const std::string& name) {
        if (!object.isObject()) return std::nullopt;
        const std::string folded = Folded(name);
        for (const auto& member : object.getMemberNames()) {
            if (Folded(member) == folded) return member;
        }
        return std::nullopt;
    }

    Json::Value* Key(const std::string& path) {
        const auto stored = Find(root_, path);
        return stored ? &root_[*stored] : nullptr;
    }

    // Adds the key with every key above it, as the platform has them.
    Json::Value& AddKey(const std::string& path) {
        for (auto separator = path.find('\\'); separator != std::string::npos;
             separator = path.find('\\', separator + 1)) {
            const std::string above = path.substr(0, separator);
            if (separator > RootLength(path) && !Key(above)) root_[above] = Json::Value(Json::objectValue);
        }
        if (Json::Value* key = Key(path)) return *key;
        return root_[path] = Json::Value(Json::objectValue);
    }

    // False, writing nothing, when a name holds a zero byte or is no valid UTF-8: the writer would
    // cut or change it, and the file would then read back other values than the ones written.
    bool Save() const {
        if (!NamesWritable(root_) || !win::EnsureFolder(RegistryFolder())) return false;
        if (broken_) win::KeepFileAside(RegistryFile(), ".broken", win::Aside::Move);
        Json::StyledWriter writer;
        return win::WriteFileAtomically(RegistryFile(), writer.write(root_));
    }

private:
    static size_t RootLength(const std::string& path) { return path.find('\\'); }

    static bool HasStoreShape(const Json::Value& root) {
        if (!root.isObject()) return false;
        for (const Json::Value& key : root) {
            if (!key.isObject()) return false;
            for (const Json::Value& value : key) {
                if (!value.isObject()) return false;
            }
        }
        return true;
    }

    static bool Plain(const std::string& name) {
        return name.find('\0') == std::string::npos && win::WideToUtf8(win::Utf8ToWide(name)) == name;
    }

    static bool NamesWritable(const Json::Value& root) {
        for (auto key = root.begin(); key != root.end(); ++key) {
            if (!Plain(key.name())) return false;
            for (auto value = key->begin(); value != key->end(); ++value) {
                if (!Plain(value.name())) return false;
            }
        }
        return true;
    }

    // Drops the keys and values whose names the writer cannot keep, so that they do not block
    // every later write; true when one was dropped (the file is then kept aside, as a broken one).
    static bool RemoveUnwritable(Json::Value& object) {
        bool removed = false;
        for (const std::string& name : object.getMemberNames()) {
            // By its whole bytes: a name holding a zero byte would be cut at it.
            if (!Plain(name)) removed = object.removeMember(name.data(), name.data() + name.size(), nullptr) || removed;
        }
        return removed;
    }

    bool SetAsideUnwritableNames() {
        bool removed = RemoveUnwritable(root_);
        for (auto key = root_.begin(); key != root_.end(); ++key) removed = RemoveUnwritable(*key) || removed;
        return removed;
    }

    Json::Value root_{Json::objectValue};
    bool broken_ = false;
};

std::mutex& FileMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// The full path of an open key or root, or nothing for a handle that is not open.
std::optional<std::string> KeyPath(HKEY key) {
    if (key == HKEY_CURRENT_USER) return std::string("HKEY_CURRENT_USER");
    if (key == HKEY_LOCAL_MACHINE) return std::string("HKEY_LOCAL_MACHINE");
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    const auto found = keys.paths.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == keys.paths.end()) return std::nullopt;
    return found->second;
}

std::string Join(const std::string& parent, LPCWSTR subKey) {
    std::string path = parent;
    std::string part;
    for (const char ch : win::WideToUtf8(subKey ? subKey : L"")) {
        if (ch != '\\') {
            part.push_back(ch);
        } else if (!part.empty()) {
            path += "\\" + part;
            part.clear();
        }
    }
    return part.empty() ? path : path + "\\" + part;
}

HKEY OpenHandle(const std::string& path) {
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    keys.next += 4;
    keys.paths.emplace(keys.next, path);
    return reinterpret_cast<HKEY>(keys.next);
}

LSTATUS Open(HKEY key, LPCWSTR subKey, bool create, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    const auto parent = KeyPath(key);
    if (!parent) return ERROR_INVALID_HANDLE;
    const std::string path = Join(*parent, subKey);
    std::lock_guard lock(FileMutex());
    Store store;
    const bool isRoot = path == "HKEY_CURRENT_USER" || path == "HKEY_LOCAL_MACHINE";
    const bool exists = isRoot || store.Key(path);
    if (!exists) {
        if (!create) return ERROR_FILE_NOT_FOUND;
        store.AddKey(path);
        if (!store.Save()) return ERROR_CANTWRITE;
    }
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = OpenHandle(path);
    return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result,
                       LPDWORD disposition) {
    return Open(key, subKey, true, result, disposition);
}

LSTATUS RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
    return Open(key, subKey, false, result, nullptr);
}

LSTATUS RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    const auto path = KeyPath(key);
    if (!path) return ERROR_INVALID_HANDLE;
    std::lock_guard lock(FileMutex());
    Store store;
    const Json::Value* values = store.Key(*path);
    const std::string name = win::WideToUtf8(valueName ? valueName : L"");
    const auto stored = values ? Store::Find(*values, name) : std::nullopt;
    if (!stored) return ERROR_FILE_NOT_FOUND;
    const Json::Value& value = (*values)[*stored];
    const Json::Value& typeName = value["Type"];
    const std::string kind = typeName.isString() ? typeName.asString() : std::string();
    std::wstring text;
    DWORD number = 0;
    DWORD valueType = REG_NONE;
    DWORD size = 0;
    if (kind == "REG_DWORD" && value["Data"].isUInt()) {
        valueType = REG_DWORD;
        number = value["Data"].asUInt();
        size = sizeof(DWORD);
    } else if (kind == "REG_SZ" && value["Data"].isString()) {
        valueType = REG_SZ;
        text = win::Utf8ToWide(value["Data"].asString());
        size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    } else {
        return ERROR_FILE_NOT_FOUND;  // a hand-edited entry of another shape
    }
    if (type) *type = valueType;
    if (!data) {
        if (dataSize) *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, valueType == REG_DWORD ? static_cast<const void*>(&number) : text.c_str(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    const auto path = KeyPath(key);
    if (!path) return ERROR_INVALID_HANDLE;
    Json::Value entry(Json::objectValue);
    if (type == REG_DWORD) {
        if (!data || dataSize != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
        DWORD number;
        std::memcpy(&number, data, sizeof(number));
        entry["Type"] = "REG_DWORD";
        entry["Data"] = number;
    } else if (type == REG_SZ) {
        if ((!data && dataSize) || dataSize % sizeof(wchar_t) != 0) return ERROR_INVALID_PARAMETER;
        std::wstring text(dataSize / sizeof(wchar_t), L'\0');
        if (dataSize) std::memcpy(text.data(), data, dataSize);
        text.resize(std::wcslen(text.c_str()));  // up to the terminator
        entry["Type"] = "REG_SZ";
        entry["Data"] = win::WideToUtf8(text);
    } else {
        return ERROR_UNSUPPORTED_TYPE;
    }
    std::lock_guard lock(FileMutex());
    Store store;
    Json::Value& values = store.AddKey(*path);
    const std::string name = win::WideToUtf8(valueName ? valueName : L"");
    const auto stored = Store::Find(values, name);
    values[stored ? *stored : name] = entry;
    return store.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    auto& keys = Keys();
    std::lock_guard lock(keys.mutex);
    return keys.paths.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
