/*
 * Moves the mouse's DPI stages, system settings and correction entries between the JSON document
 * and plain records. Setters write both the document and a member copy, and getters read the
 * document again, except GetActiveDpiStage, which returns the copy; after a change of document
 * GetDpiStages has to run first. The key "StageActive" has three meanings: the active stage in
 * "DPIStages", an enabled flag in an entry of "StageDPIs", and the report rate in "ReportStages".
 */
#include "profile/MouseProfiledata.h"

#include "profile/JsonAccess.h"
#include "profile/TextHelpers.h"

namespace {

struct SystemKey {
    const char* key;
    uint16_t MouseSystemStages::*field;
};
// These spellings are the keys of the stored documents; with a changed one, values already saved
// would read as 0. ReportRate has no row because it lives in another object.
constexpr SystemKey kSystemKeys[] = {{"DoubleClickTime", &MouseSystemStages::DoubleClickTime},
                                     {"MouseSpeed", &MouseSystemStages::MouseSpeed},
                                     {"PointerPrecision", &MouseSystemStages::PointerPrecision},
                                     {"ScorllPage", &MouseSystemStages::ScorllPage},
                                     {"WheelScorlllinse", &MouseSystemStages::WheelScorlllinse}};

}  // namespace

CMouseProfiledata::CMouseProfiledata() { SetBuiltInLightModeCount(kBuiltInLightModes); }
CMouseProfiledata::~CMouseProfiledata() = default;

std::vector<DpiStageRecord> CMouseProfiledata::GetDpiStages() {
    std::vector<DpiStageRecord> read;
    Json::Value* dpi = jsonx::Find(jsonx::IfPresent(CurrentDocument()), "DPIStages");
    // Without a "DPIStages" object the active stage keeps its earlier value; with an object that
    // lacks "StageActive" it becomes 0.
    if (dpi && dpi->isObject()) {
        activeStage_ = jsonx::ToInt(jsonx::Find(dpi, "StageActive"));
        Json::Value* entries = jsonx::Find(dpi, "StageDPIs");
        if (!jsonx::IsNull(entries)) {
            for (int i = 0; i < jsonx::Size(entries); ++i) {
                Json::Value* entry = jsonx::Find(entries, i);
                // An entry that is no object still gives a record of zeros, so the stages after it
                // keep their indexes.
                read.push_back({jsonx::ByteOf(entry, "StageActive"), jsonx::ByteOf(entry, "StageXY"),
                                jsonx::WordOf(entry, "StageDPIX"), jsonx::WordOf(entry, "StageDPIY"),
                                jsonx::ByteOf(entry, "StageColorR"), jsonx::ByteOf(entry, "StageColorG"),
                                jsonx::ByteOf(entry, "StageColorB")});
            }
        }
    }
    // Stages are replaced by position and the rest is kept. With five stored and three in the
    // document, stages 0 to 2 are replaced and 3 and 4 remain; with seven in the document, the
    // last two are appended.
    for (size_t j = 0; j < read.size(); ++j) {
        if (j < dpiStages_.size()) {
            dpiStages_[j] = read[j];
        } else {
            dpiStages_.push_back(read[j]);
        }
    }
    return dpiStages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStageRecord>& stages) {
    dpiStages_ = stages;
    // Only the first stages.size() entries are written, and a longer list in the document keeps
    // its tail. The slots are looked up inside the loop, so an empty vector does not even create
    // "DPIStages".
    for (size_t i = 0; i < stages.size(); ++i) {
        Json::Value* entries = jsonx::Slot(jsonx::Slot(&CurrentDocument(), "DPIStages"), "StageDPIs");
        Json::Value* entry = jsonx::Slot(entries, static_cast<int>(i));
        const DpiStageRecord& stage = stages[i];
        jsonx::Store(jsonx::Slot(entry, "StageActive"), stage.StageActive);
        jsonx::Store(jsonx::Slot(entry, "StageXY"), stage.StageXY);
        jsonx::Store(jsonx::Slot(entry, "StageDPIX"), stage.StageDPIX);
        jsonx::Store(jsonx::Slot(entry, "StageDPIY"), stage.StageDPIY);
        jsonx::Store(jsonx::Slot(entry, "StageColorR"), stage.StageColorR);
        jsonx::Store(jsonx::Slot(entry, "StageColorG"), stage.StageColorG);
        jsonx::Store(jsonx::Slot(entry, "StageColorB"), stage.StageColorB);
    }
}

int CMouseProfiledata::GetActiveDpiStage() const { return activeStage_; }

void CMouseProfiledata::SetActiveDpiStage(int stage) {
    activeStage_ = stage;
    jsonx::Store(jsonx::Slot(jsonx::Slot(&CurrentDocument(), "DPIStages"), "StageActive"), stage);
}

MouseSystemStages CMouseProfiledata::GetSystemStages() {
    MouseSystemStages stages;
    Json::Value* document = jsonx::IfPresent(CurrentDocument());
    Json::Value* system = jsonx::Find(document, "SystemStages");
    // The report rate is read only when "SystemStages" is present; without it all fields stay 0.
    if (!jsonx::IsNull(system)) {
        for (const SystemKey& item : kSystemKeys) stages.*item.field = jsonx::WordOf(system, item.key);
        Json::Value* report = jsonx::Find(document, "ReportStages");
        if (!jsonx::IsNull(report)) stages.ReportRate = jsonx::WordOf(report, "StageActive");
    }
    systemStages_ = stages;
    return stages;
}

void CMouseProfiledata::SetSystemStages(const MouseSystemStages& stages) {
    systemStages_ = stages;
    Json::Value* system = jsonx::Slot(&CurrentDocument(), "SystemStages");
    for (const SystemKey& item : kSystemKeys) jsonx::Store(jsonx::Slot(system, item.key), stages.*item.field);
    jsonx::Store(jsonx::Slot(jsonx::Slot(&CurrentDocument(), "ReportStages"), "StageActive"), stages.ReportRate);
}

std::vector<CorrectRecord> CMouseProfiledata::GetCorrectInfo() {
    std::vector<CorrectRecord> entries;
    Json::Value* info = jsonx::Find(jsonx::IfPresent(CurrentDocument()), "CorrectInfo");
    // Size is 0 for anything but an array, so a missing or wrong-typed "CorrectInfo" gives an
    // empty result.
    for (int i = 0; i < jsonx::Size(info); ++i) {
        Json::Value* entry = jsonx::Find(info, i);
        entries.push_back({jsonx::ByteOf(entry, "CorrectPixThresh"), jsonx::ByteOf(entry, "CorrectMinSq"),
                           jsonx::ByteOf(entry, "CorrectSelect"),
                           Utf8ToDuiString(jsonx::ToText(jsonx::Find(entry, "CorrectName")))});
    }
    // The stored entries are replaced as a whole, unlike the DPI stages, so this list can shrink.
    correctEntries_ = entries;
    return entries;
}
