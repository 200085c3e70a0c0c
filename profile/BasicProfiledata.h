#pragma once
// A device's profile in memory: the device document of its profile file, with typed access to
// the settings every device kind has, plus a second document for rewriting other profile files
// and the light configuration that names the custom light effects.
#include <vector>

#include <json/value.h>

#include "platform/dui/DuiString.h"
#include "profile/JsonFile.h"
#include "profile/ProfileRecords.h"

class CBasicProfiledata {
public:
    CBasicProfiledata();
    ~CBasicProfiledata();

    // Empty paths are ignored.
    void SetProfilePath(const CDuiString& path);
    CDuiString GetProfilePath() const;
    void SetDefaultProfilePath(const CDuiString& path);
    void SetLightConfigPath(const CDuiString& path);
    CDuiString GetLightConfigPath() const;
    // Element of "Device" used by load and save; a negative index is ignored.
    void SetDeviceIndex(int index);
    // Row of the light configuration's "LightInfo" holding this device's custom effects (the
    // device's name-list index), and the number of built-in light modes they are numbered after.
    void SetLightConfigRow(int row);
    void SetBuiltInLightModeCount(int count);

    // Reads "Device"[device index] of the file; a missing or null element (or an unusable file,
    // which is first kept as <path>.bak) is filled from the default profile and written back.
    Json::Value LoadProfile(const CDuiString& path);
    Json::Value LoadOtherProfile(const CDuiString& path);

    // The saves reread the file and replace only its device element; true when written. A path
    // whose file has no name (no profile id) is never written.
    virtual bool SaveProfile();
    virtual bool SaveDocument(const Json::Value& document, const CDuiString& path);
    virtual bool SaveOtherProfile(const CDuiString& path);
    // Writes the document as the whole file.
    virtual bool WriteDocument(const Json::Value& document, const CDuiString& path);

    LightInfoRecord GetLightInfo();
    void SetLightInfo(const LightInfoRecord& record);
    AudioLightRecord GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightRecord& record);
    std::vector<LightInfoRecord> GetLightList();

    Json::Value LoadLightConfig(const CDuiString& path);
    // The steps of the custom effect selected by the last light record read or written.
    std::vector<LedEffectStep> GetCustomLightEffect();

    std::vector<KeyAssignRecord> GetKeyList();
    void SetKeyList(const std::vector<KeyAssignRecord>& records);
    std::vector<KeyAssignRecord> GetOtherKeyList();
    void SetOtherKeyList(const std::vector<KeyAssignRecord>& records);

protected:
    Json::Value& CurrentDocument() { return currentDocument_; }

private:
    // The root members besides "Device" last read from or written to one file, so that a save
    // that finds the file unreadable still writes them.
    struct KeptRoot {
        CDuiString path;
        Json::Value members;
    };

    Json::Value LoadDeviceDocument(const CDuiString& path, KeptRoot& kept);
    Json::Value ReadProfileFile(const CDuiString& path) const;
    void Keep(KeptRoot& kept, const CDuiString& path, const Json::Value& file);
    KeptRoot* KeptRootFor(const CDuiString& path);

    CDuiString profilePath_;
    CDuiString defaultProfilePath_;
    int builtInLightModeCount_ = 0;
    LightInfoRecord lightRecord_;
    AudioLightRecord audioLightRecord_;
    std::vector<LightInfoRecord> lightList_;
    Json::Value currentDocument_;
    CJsonFile jsonFile_;
    Json::Value otherDocument_;
    CDuiString lightConfigPath_;
    std::vector<LedEffectStep> effectSteps_;
    Json::Value lightConfigDocument_;
    std::vector<KeyAssignRecord> keyList_;
    std::vector<KeyAssignRecord> otherKeyList_;
    int deviceIndex_ = 0;
    int lightConfigRow_ = 0;
    CDuiString lightConfigFolder_;
    KeptRoot currentRoot_;
    KeptRoot otherRoot_;
};
