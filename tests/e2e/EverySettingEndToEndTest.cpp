// End to end: every setting control of every device page set with real input (clicks, drags,
// typing ended by Enter or by Tab), the program quit from its tray and started again as a new
// process meets it, on new virtual devices with the memory their files keep: each page shows
// what was set, each profile holds it and each device has it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/headset/ZelvaronHS6533Device.h"
#include "devices/keyboard/ZelvaronKeyboardDevice.h"
#include "devices/mouse/ZelvaronMouseDevice.h"
#include "panels/LightControlUI.h"
#include "panels/MacroActionRow.h"
#include "panels/MacroControlUI.h"
#include "panels/ShootControlUI.h"
#include "platform/dui/ComboUI.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/ListUI.h"
#include "platform/dui/OptionUI.h"
#include "platform/dui/SliderUI.h"
#include "profile/JsonFile.h"
#include "tests/e2e/HeadsetLibrary.h"
#include "tests/support/ScriptedMsgBox.h"

// Last: it brings Xlib, whose macros (Status, True, ...) the project's own names would meet.
#include "tests/e2e/QuitFixture.h"

namespace {

using e2etest::PumpUntil;
using Values = std::vector<int>;

enum class Page { Keyboard, Mouse, Pad, Headset };

// A setting control: where it is, what it is set to and with which input, and how the page, the
// profile on disk and the device's own memory give it back. A setting no device holds (the
// program's own: key repeat, the cursor) has no `held`.
struct Setting {
    std::string name;
    Page page;
    const wchar_t* tab;
    int panel;
    Values value;
    std::function<void()> set;
    std::function<Values()> shown;
    std::function<Values()> saved;
    std::function<Values()> held;
    // Input the page needs before it shows the setting (the bullet chosen); none for most.
    std::function<void()> look = {};
};

constexpr const wchar_t* kLighting = L"deng_Op_tab";
constexpr const wchar_t* kKeys = L"key_Op_tab";
constexpr const wchar_t* kMacros = L"macro_Op_tab";
constexpr const wchar_t* kSystem = L"system_Op_tab";
constexpr const wchar_t* kCursor = L"cursor_Op_tab";
constexpr const wchar_t* kSound = L"6533_voice_Op_tab";
constexpr const wchar_t* kVoice = L"magic_Op_tab";

// The macro's function on a key, and the key table's code for it.
constexpr int kMacroFunction = 0x70;
// A: the key the macro plays, as X types it and as the keyboard's usage.
constexpr unsigned kKeycodeA = 38;
constexpr int kUsageA = 0x04;
// The shoot editor's gun and bullet, and its events in a gun file and the mouse's image.
constexpr int kGun = 2;
constexpr int kBullet = 7;
constexpr int kEventsPerBullet = 6;
constexpr std::size_t kShootImageSize = 24 + 4 * (4 + 4 * 180);

class EverySettingEndToEndTest : public e2etest::QuitFixture {
protected:
    CZelvaronKeyboardDevice* Board() const { return dynamic_cast<CZelvaronKeyboardDevice*>(window->Keyboards().at(0)); }
    CZelvaronMouseDevice* Rodent() const { return dynamic_cast<CZelvaronMouseDevice*>(window->Mice().at(0)); }
    CZelvaronHS6533Device* Phones() const { return dynamic_cast<CZelvaronHS6533Device*>(window->Headsets().at(0)); }
    CZelvaronUSBDevice* Of(Page page) const
    {
        switch (page) {
        case Page::Keyboard: return Board();
        case Page::Mouse: return Rodent();
        case Page::Pad: return window->MousePads().at(0);
        case Page::Headset: return Phones();
        }
        return nullptr;
    }
    // The page's control of that name and class.
    template <class Control>
    Control* On(Page page, const wchar_t* name)
    {
        return Named<Control>(Of(page), name);
    }
    static Json::Value Saved(CZelvaronUSBDevice* device) { return CJsonFile::ReadJson(device->GetProfilePath())["Device"][0]; }
    Json::Value Saved(Page page) const { return Saved(Of(page)); }
    static int Number(CControlUI* edit) { return edit != nullptr ? std::stoi(L"0" + edit->GetText().str()) : -1; }
    static int Flag(COptionUI* option) { return option != nullptr && option->IsSelected() ? 1 : 0; }
    // The row of the option group (name followed by its row, first to last) that is selected; -1
    // for none.
    int Selected(Page page, const std::wstring& prefix, int first, int last)
    {
        for (int row = first; row <= last; ++row)
            if (Flag(On<COptionUI>(page, (prefix + std::to_wstring(row)).c_str())) != 0)
                return row;
        return -1;
    }

    // The device's light record (its first): mode code, brightness, speed counted down from 4,
    // direction, colour wheel, red, green, blue from byte 1.
    std::vector<uint8_t> LightBytes(Page page) const
    {
        switch (page) {
        case Page::Keyboard: return keyboard->ProfileRecord(0);
        case Page::Mouse: return mouse->ProfileRecord(0);
        case Page::Pad: return pad->LightRecord(0);
        case Page::Headset: return headset->LightRecord(0);
        }
        return {};
    }
    int LightByte(Page page, int at) const { return LightBytes(page).at(static_cast<std::size_t>(at)); }
    int SavedLight(Page page, const char* key) const { return Saved(page)["LightInfo"][key].asInt(); }

    // A lighting control's row: the light-information field and the record byte it is kept in.
    Setting Light(Page page, std::string name, Values value, std::function<void()> set, std::function<Values()> shown,
                  std::vector<const char*> keys, std::vector<int> bytes)
    {
        return {std::move(name), page, kLighting, 1, std::move(value), std::move(set), std::move(shown),
                [this, page, keys] {
                    Values saved;
                    for (const char* key : keys)
                        saved.push_back(SavedLight(page, key));
                    return saved;
                },
                [this, page, bytes] {
                    Values held;
                    for (int at : bytes)
                        held.push_back(at == 3 ? 4 - LightByte(page, at) : LightByte(page, at));
                    return held;
                }};
    }
    // The light mode, brightness and speed of a device's lighting page.
    std::vector<Setting> LightLevels(Page page, const std::string& device, int mode, int brightness, int speed)
    {
        return {Chosen(page, device + " light mode", L"light_combo_modeSelect", mode, "SelectItem", 1),
                Slid(page, device + " brightness", L"deng_light_slider", brightness, "Light", 2),
                Slid(page, device + " light speed", L"deng_speed_slider", speed, "Speed", 3)};
    }
    // A row of one of the lighting page's drop-downs chosen with the pointer.
    Setting Chosen(Page page, std::string name, const wchar_t* combo, int row, const char* key, int byte)
    {
        return Light(page, std::move(name), {row}, [this, page, combo, row] { ChooseComboRow(On<CComboUI>(page, combo), row); },
                     [this, page, combo] { return Values{On<CComboUI>(page, combo)->GetCurSel()}; }, {key}, {byte});
    }
    Setting Slid(Page page, std::string name, const wchar_t* slider, int value, const char* key, int byte)
    {
        return Light(page, std::move(name), {value}, [this, page, slider, value] { ClickValue(On<CSliderUI>(page, slider), value); },
                     [this, page, slider] { return Values{On<CSliderUI>(page, slider)->GetValue()}; }, {key}, {byte});
    }
    // One of the colour's edits typed, ended by the key given.
    Setting Typed(Page page, std::string name, const wchar_t* edit, int value, KeySym end, const char* key, int byte)
    {
        return Light(page, std::move(name), {value},
                     [this, page, edit, value, end] {
                         ASSERT_NO_FATAL_FAILURE(TypeInto(On<CEditUI>(page, edit), std::to_string(value)));
                         TypeKey(end);
                     },
                     [this, page, edit] { return Values{Number(On<CEditUI>(page, edit))}; }, {key}, {byte});
    }
    // A preset swatch clicked: the colour it shows.
    Setting Swatch(Page page, std::string name, int swatch, Values colour)
    {
        const std::wstring option = L"color_option_" + std::to_wstring(swatch);
        return Light(page, std::move(name), std::move(colour), [this, page, option] { Click(On<COptionUI>(page, option.c_str())); },
                     [this, page] {
                         return Values{Number(On<CEditUI>(page, L"deng_edit_R")), Number(On<CEditUI>(page, L"deng_edit_G")),
                                       Number(On<CEditUI>(page, L"deng_edit_B"))};
                     },
                     {"Red", "Green", "Blue"}, {6, 7, 8});
    }
    // An option of a lighting page ticked or unticked with a click.
    Setting Ticked(Page page, std::string name, const wchar_t* option, int value, const char* key, int byte)
    {
        return Light(page, std::move(name), {value}, [this, page, option] { Click(On<COptionUI>(page, option)); },
                     [this, page, option] { return Values{Flag(On<COptionUI>(page, option))}; }, {key}, {byte});
    }

    // A key of the page given a media function with the two drop-downs and written with "Save to
    // device".
    Setting MediaKey(Page page, std::string name, int key, int media)
    {
        const KeyAssignCode code = MediaKeyCodeTable[media];
        return {std::move(name), page, kKeys, 2, Values{code.FunctionType, code.Param1, code.Param2},
                [this, page, key, media] {
                    ASSERT_NO_FATAL_FAILURE(SelectKey(page, key));
                    CKeySetControlUI* panel = Of(page)->GetKeySetPanel();
                    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_function_combo"),
                                                           panel->FindFunctionRow(CKeySetControlUI::kFunctionMedia)));
                    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_media_combo"), media));
                    Click(Named<CControlUI>(panel, L"key_butt_prosave"));
                },
                [this, page, key] {
                    const std::vector<KeyAssignRecord> keys = page == Page::Keyboard ? Board()->GetKeyList() : Rodent()->GetKeyList();
                    return Assigned(keys.at(static_cast<std::size_t>(key)).Current);
                },
                [this, page, key] { return Unpacked(Saved(page)["KeyList"][key]["Assignment"].asInt()); },
                [this, page, key] { return KeyEntry(page, key); }};
    }
    // The key clicked on its page; where the device keeps it, as the page found it at this start.
    void SelectKey(Page page, int key)
    {
        CZelvaronUSBDevice* device = Of(page);
        ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, kKeys, 2));
        Click(device->GetKeyButton(key));
        ASSERT_TRUE(PumpUntil([&] { return device->GetSelectedKey() == key; })) << "a click selects key " << key;
        const std::map<int, int>& places = page == Page::Keyboard ? Board()->GetKeyPositionMap() : Rodent()->GetKeyPositionMap();
        places_[{page, key}] = places.at(key);
    }
    // The key's entry in the device's key table (function, two parameters), at the place the
    // page found it when the key was set: the key's place on the device is the device's own.
    Values KeyEntry(Page page, int key) const
    {
        const std::vector<uint8_t> table = page == Page::Keyboard ? keyboard->KeyTable() : mouse->KeyTable();
        const std::size_t at = 3 * static_cast<std::size_t>(places_.at({page, key}));
        return at + 2 < table.size() ? Values{table[at], table[at + 1], table[at + 2]} : Values{};
    }
    static Values Assigned(const KeyAssignCode& code) { return {code.FunctionType, code.Param1, code.Param2}; }
    static Values Unpacked(int assignment) { return {assignment >> 16 & 0xFF, assignment >> 8 & 0xFF, assignment & 0xFF}; }

    // A macro recorded from A typed on the display, then played by the keyboard's key given:
    // whether the macro playing A is there, and the function of the key.
    Setting Macro(int key)
    {
        return {"keyboard macro on a key", Page::Keyboard, kMacros, 3, Values{1, kMacroFunction},
                [this, key] {
                    CMacroControlUI* editor = Board()->GetMacroPanel();
                    testsupport::ScriptedMsgBox box;
                    box.QueueAnswer(1);
                    Click(Named<CControlUI>(editor, L"macro_btn_name_add"));
                    ASSERT_TRUE(PumpUntil([&] { return MacroNames()->GetCount() == 1; })) << "a click adds a macro";
                    Click(Named<CControlUI>(editor, L"macro_btn_starredio"));
                    ASSERT_TRUE(PumpUntil([&] { return window->IsMacroRecording(); })) << "a click starts the recording";
                    ASSERT_NO_FATAL_FAILURE(TypeUntilRecorded(Named<CListUI>(editor, L"macro_action_list"), kKeycodeA));
                    Click(Named<CControlUI>(editor, L"macro_btn_stopredio"));
                    ASSERT_TRUE(PumpUntil([&] { return !window->IsMacroRecording(); }));
                    ASSERT_NO_FATAL_FAILURE(SelectKey(Page::Keyboard, key));
                    CKeySetControlUI* panel = Board()->GetKeySetPanel();
                    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_function_combo"),
                                                           panel->FindFunctionRow(CKeySetControlUI::kFunctionMacro)));
                    ASSERT_NO_FATAL_FAILURE(ChooseComboRow(Named<CComboUI>(panel, L"keyset_macro_combo"), 0));
                    Click(Named<CControlUI>(panel, L"key_butt_prosave"));
                },
                [this, key] {
                    return Values{MacroNames()->GetCount() == 1 ? 1 : 0,
                                  Board()->GetKeyList().at(static_cast<std::size_t>(key)).Current.FunctionType};
                },
                [this, key] {
                    const Json::Value events = MacroFile()["Events"];
                    const bool playsA = events.size() >= 2 && events[0]["Button"] == kUsageA && events[0]["Action"] == "down";
                    return Values{playsA ? 1 : 0, Unpacked(Saved(Page::Keyboard)["KeyList"][key]["Assignment"].asInt())[0]};
                },
                [this, key] {
                    // A down: type 10 with the down bit, then the usage.
                    const std::vector<uint8_t> down = {0x8A, kUsageA};
                    const std::vector<uint8_t> image = keyboard->Memory(sim::Region::MacroImage, 0, 512);
                    const bool playsA = std::search(image.begin(), image.end(), down.begin(), down.end()) != image.end();
                    const Values entry = KeyEntry(Page::Keyboard, key);
                    return Values{playsA ? 1 : 0, entry.empty() ? -1 : entry[0]};
                }};
    }
    CListUI* MacroNames() { return Named<CListUI>(Board()->GetMacroPanel(), L"macro_name_list"); }
    Json::Value MacroFile()
    {
        CListUI* names = MacroNames();
        if (names == nullptr || names->GetCount() == 0)
            return Json::Value();
        return CJsonFile::ReadJson(Board()->GetMacroPanel()->GetMacroFolder() + names->GetItemAt(0)->GetUserData() + L".mac");
    }

    // A setting of a system page, its field in the profile's settings object and, for what the
    // device holds, its byte in the device's record.
    Setting System(Page page, std::string name, const wchar_t* tab, int panel, int value, std::function<void()> set,
                   std::function<int()> shown, const char* object, const char* key, std::optional<int> byte)
    {
        std::function<Values()> held;
        if (byte)
            held = [this, page, at = *byte] {
                return Values{page == Page::Keyboard ? keyboard->ProfileRecord(0).at(at) : mouse->ProfileRecord(0).at(at)};
            };
        return {std::move(name), page, tab, panel, {value}, std::move(set), [shown] { return Values{shown()}; },
                [this, page, object, key] { return Values{Saved(page)[object][key].asInt()}; }, std::move(held)};
    }
    Setting SystemSlider(Page page, std::string name, const wchar_t* tab, int panel, const wchar_t* slider, int value,
                         const char* object, const char* key)
    {
        return System(page, std::move(name), tab, panel, value,
                      [this, page, slider, value] { ClickValue(On<CSliderUI>(page, slider), value); },
                      [this, page, slider] { return On<CSliderUI>(page, slider)->GetValue(); }, object, key, std::nullopt);
    }
    Setting SystemOption(Page page, std::string name, const wchar_t* tab, int panel, const wchar_t* option, int value,
                         const char* object, const char* key, std::optional<int> byte)
    {
        return System(page, std::move(name), tab, panel, value, [this, page, option] { Click(On<COptionUI>(page, option)); },
                      [this, page, option] { return Flag(On<COptionUI>(page, option)); }, object, key, byte);
    }
    // One option of a group (its name followed by its row) clicked.
    Setting SystemChoice(Page page, std::string name, const wchar_t* prefix, int last, int row, const char* object,
                         const char* key, std::optional<int> byte)
    {
        const std::wstring option = prefix + std::to_wstring(row);
        return System(page, std::move(name), kSystem, 4, row, [this, page, option] { Click(On<COptionUI>(page, option.c_str())); },
                      [this, page, prefix = std::wstring(prefix), last] { return Selected(page, prefix, 0, last); }, object, key, byte);
    }

    // A DPI stage's bytes in the mouse's record: on, axes, the code for X (two bytes), ...
    static int StageByte(int stage, int at) { return 14 + 9 * stage + at; }
    int StageCode(int stage) const
    {
        const std::vector<uint8_t> record = mouse->ProfileRecord(0);
        return record.at(StageByte(stage, 2)) | record.at(StageByte(stage, 3)) << 8;
    }
    Json::Value SavedStage(int stage) const { return Saved(Page::Mouse)["DPIStages"]["StageDPIs"][stage]; }
    Setting DpiCode(std::string name, int stage, int code, std::function<void()> set)
    {
        const std::wstring slider = L"DPI_slider_" + std::to_wstring(stage);
        return {std::move(name), Page::Mouse, kSystem, 4, {code}, std::move(set),
                [this, slider] { return Values{On<CSliderUI>(Page::Mouse, slider.c_str())->GetValue()}; },
                [this, stage] { return Values{SavedStage(stage)["StageDPIX"].asInt()}; },
                [this, stage] { return Values{StageCode(stage)}; }};
    }

    // The shoot editor's gun and bullet chosen with clicks.
    void ChooseBullet()
    {
        CShootControlUI* shoot = Rodent()->GetShootPanel();
        Click(Named<CControlUI>(shoot, (L"shoot_gun_op_" + std::to_wstring(kGun)).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentGun() == kGun; }));
        Click(Named<CControlUI>(shoot, (L"bullet_op_" + std::to_wstring(kBullet)).c_str()));
        ASSERT_TRUE(PumpUntil([&] { return shoot->GetCurrentBullet() == kBullet; }));
    }
    // The four bytes of the gun's event in the image the mouse holds.
    std::vector<uint8_t> ShootEvent(int event) const
    {
        const std::vector<uint8_t> image = mouse->ShootImage(kShootImageSize);
        const int block = image.at(16 + 2 * kGun) | image.at(17 + 2 * kGun) << 8;
        const auto at = image.begin() + block + 4 + 4 * event;
        return {at, at + 4};
    }
    // The bullet's distance to the right (typed, ended by Tab), up (typed, ended by Enter) and its
    // delay (typed, the focus then taken by the save button), then sent with the save button.
    Setting Shoot()
    {
        const int first = kEventsPerBullet * kBullet;
        return {"mouse shoot data", Page::Mouse, kCursor, 5, Values{25, 6, 140},
                [this] {
                    ASSERT_NO_FATAL_FAILURE(ChooseBullet());
                    CShootControlUI* shoot = Rodent()->GetShootPanel();
                    ASSERT_NO_FATAL_FAILURE(TypeInto(Named<CEditUI>(shoot, L"bullet_x_eidt"), "25"));
                    TypeKey(XK_Tab);
                    ASSERT_NO_FATAL_FAILURE(TypeInto(Named<CEditUI>(shoot, L"bullet_y_eidt"), "6"));
                    TypeKey(XK_Return);
                    ASSERT_NO_FATAL_FAILURE(TypeInto(Named<CEditUI>(shoot, L"bullet_delay_eidt"), "140"));
                    Click(Named<CControlUI>(shoot, L"shootdate_save_btn"));
                },
                [this] {
                    CShootControlUI* shoot = Rodent()->GetShootPanel();
                    return Values{Number(Named<CEditUI>(shoot, L"bullet_x_eidt")), Number(Named<CEditUI>(shoot, L"bullet_y_eidt")),
                                  Number(Named<CEditUI>(shoot, L"bullet_delay_eidt"))};
                },
                [this, first] {
                    const CDuiString file = Rodent()->GetUserDataDir() + L"ShootData_" + std::to_wstring(kGun).c_str() + L".Shoot";
                    const Json::Value events = CJsonFile::ReadJson(file)["Events"];
                    return Values{events[first + 2]["Button"].asInt(), events[first + 3]["Button"].asInt(),
                                  events[first + 3]["Delay"].asInt()};
                },
                [this, first] {
                    const std::vector<uint8_t> across = ShootEvent(first + 2);
                    const std::vector<uint8_t> up = ShootEvent(first + 3);
                    return Values{across[3], up[3], up[0] | up[1] << 8};
                },
                [this] { ChooseBullet(); }};
    }

    // What the headset's library answers for a property, as a number; -1000 when it has none.
    static double Answer(int flow, const wchar_t* name)
    {
        const std::optional<std::wstring> text = e2etest::HeadsetProperty(flow, name);
        return text ? std::wcstod(text->c_str(), nullptr) : -1000;
    }
    static int Percent(double scalar) { return static_cast<int>(std::lround(scalar * 100)); }
    Json::Value SavedAudio() const { return Saved(Page::Headset)["SystemSetStages"]; }

    // An equaliser band dragged to the top of its track or the bottom.
    Setting Band(int band, bool up, int value)
    {
        const std::wstring slider = L"6533_eq_hz_slider_" + std::to_wstring(band);
        return {"headset equaliser band " + std::to_string(band), Page::Headset, kSound, 6, {value},
                [this, slider, up] {
                    auto* shown = On<CSliderUI>(Page::Headset, slider.c_str());
                    ASSERT_NE(shown, nullptr);
                    ASSERT_NO_FATAL_FAILURE(MoveTo(shown));
                    const RECT track = shown->GetBarPos();
                    DragThumbTo(shown, up ? track.top - 40 : track.bottom + 40);
                },
                [this, slider] { return Values{On<CSliderUI>(Page::Headset, slider.c_str())->GetValue()}; },
                [this, band] {
                    const Json::Value device = Saved(Page::Headset);
                    // The curve shown is kept in the row after the named custom equalisers.
                    const int row = static_cast<int>(device["CustomEQNameInfo"].size());
                    return Values{device["CustomEQHzValueInfo"][row][band]["value"].asInt()};
                },
                [band] {
                    const std::wstring property = L"EQ_Slider" + std::to_wstring(band + 1);
                    return Values{static_cast<int>(Answer(kConfFlowRender, property.c_str()))};
                }};
    }
    // A headset setting in the profile's audio settings and the library's property.
    Setting Audio(std::string name, const wchar_t* tab, int panel, int value, std::function<void()> set,
                  std::function<int()> shown, const char* key, std::function<int()> held)
    {
        return {std::move(name), Page::Headset, tab, panel, {value}, std::move(set), [shown] { return Values{shown()}; },
                [this, key] { return Values{SavedAudio()[key].asInt()}; }, [held] { return Values{held()}; }};
    }
    Setting Level(std::string name, const wchar_t* slider, int value, const char* key, const wchar_t* property)
    {
        return Audio(std::move(name), kSound, 6, value, [this, slider, value] { ClickValue(On<CSliderUI>(Page::Headset, slider), value); },
                     [this, slider] { return On<CSliderUI>(Page::Headset, slider)->GetValue(); }, key,
                     [property] { return Percent(Answer(kConfFlowCapture, property)); });
    }
    // An option clicked; on while the library's property is `on`.
    Setting Switch(std::string name, const wchar_t* tab, int panel, const wchar_t* option, int value, const char* key,
                   const wchar_t* property, int on)
    {
        return Audio(std::move(name), tab, panel, value, [this, option] { Click(On<COptionUI>(Page::Headset, option)); },
                     [this, option] { return Flag(On<COptionUI>(Page::Headset, option)); }, key,
                     [property, on] { return static_cast<int>(Answer(kConfFlowCapture, property)) == on ? 1 : 0; });
    }

    // Where each key set is on its device (its position in the key table).
    std::map<std::pair<Page, int>, int> places_;

    // Every setting control of every page, each set to something else than the factory's.
    std::vector<Setting> Table()
    {
        std::vector<Setting> table;
        const auto add = [&](std::vector<Setting> rows) { table.insert(table.end(), rows.begin(), rows.end()); };
        // The keyboard: wave (row 2, a code of the same number), which has every lighting control.
        add(LightLevels(Page::Keyboard, "keyboard", 2, 1, 3));
        add({Ticked(Page::Keyboard, "keyboard light direction", L"deng_FXL_check", 1, "Fx", 4),
             Typed(Page::Keyboard, "keyboard red, typed and Enter", L"deng_edit_R", 12, XK_Return, "Red", 6),
             Typed(Page::Keyboard, "keyboard green, typed and Tab", L"deng_edit_G", 34, XK_Tab, "Green", 7),
             Typed(Page::Keyboard, "keyboard blue, typed and Tab", L"deng_edit_B", 56, XK_Tab, "Blue", 8),
             MediaKey(Page::Keyboard, "keyboard key", 10, 7), Macro(11),
             SystemSlider(Page::Keyboard, "keyboard repeat rate", kSystem, 4, L"repeat_rate_slider", 7, "SystemStages", "Repeat"),
             SystemChoice(Page::Keyboard, "keyboard repeat delay", L"repeat_delay_check_", 3, 2, "SystemStages", "RepeatDelay",
                          std::nullopt),
             SystemChoice(Page::Keyboard, "keyboard report rate", L"polling_rate_option_", 3, 2, "SystemStages", "PollingRate", 22),
             SystemOption(Page::Keyboard, "keyboard WASD swap", kSystem, 4, L"wflag_option", 1, "SystemStages", "WFlag", 19),
             SystemOption(Page::Keyboard, "keyboard Windows-key lock", kSystem, 4, L"winlockflag_option", 1, "SystemStages",
                          "WinFlag", 21),
             SystemOption(Page::Keyboard, "keyboard six-key mode", kSystem, 4, L"6flag_option", 1, "SystemStages", "Key6Flag",
                          20)});
        // The mouse: breathing (row 2), with the colour wheel.
        add(LightLevels(Page::Mouse, "mouse", 2, 1, 3));
        add({Ticked(Page::Mouse, "mouse colour wheel", L"deng_7color_check", 1, "MultiColor", 5),
             MediaKey(Page::Mouse, "mouse button", 2, 2),
             DpiCode("mouse DPI stage typed and Tab", 1, 88,
                     [this] {
                         ASSERT_NO_FATAL_FAILURE(TypeInto(On<CEditUI>(Page::Mouse, L"DPI_edit_1"), "12900"));
                         TypeKey(XK_Tab);
                     }),
             DpiCode("mouse DPI stage clicked", 2, 64, [this] { ClickValue(On<CSliderUI>(Page::Mouse, L"DPI_slider_2"), 64); }),
             {"mouse DPI stage switched off", Page::Mouse, kSystem, 4, {0},
              [this] { Click(On<COptionUI>(Page::Mouse, L"DPI_enable_check_4")); },
              [this] { return Values{Flag(On<COptionUI>(Page::Mouse, L"DPI_enable_check_4"))}; },
              [this] { return Values{SavedStage(4)["StageActive"].asInt()}; },
              [this] { return Values{mouse->ProfileRecord(0).at(StageByte(4, 0))}; }},
             {"mouse DPI stage chosen", Page::Mouse, kSystem, 4, {2},
              [this] { Click(On<COptionUI>(Page::Mouse, L"DPI_select_check_2")); },
              [this] { return Values{Selected(Page::Mouse, L"DPI_select_check_", 0, 4)}; },
              [this] { return Values{Saved(Page::Mouse)["DPIStages"]["StageActive"].asInt()}; },
              [this] { return Values{mouse->ProfileRecord(0).at(12)}; }},
             SystemChoice(Page::Mouse, "mouse report rate", L"polling_rate_option_", 4, 1, "ReportStages", "StageActive", 11),
             SystemSlider(Page::Mouse, "mouse pointer speed", kCursor, 5, L"pointer_speed_slider", 15, "SystemStages", "MouseSpeed"),
             SystemSlider(Page::Mouse, "mouse wheel lines", kCursor, 5, L"scroll_speed_slider", 30, "SystemStages",
                          "WheelScorlllinse"),
             SystemSlider(Page::Mouse, "mouse double-click time", kCursor, 5, L"double_click_slider", 700, "SystemStages",
                          "DoubleClickTime"),
             SystemOption(Page::Mouse, "mouse pointer precision switched off", kCursor, 5, L"pointer_precision_check", 0, "SystemStages",
                          "PointerPrecision", std::nullopt),
             SystemOption(Page::Mouse, "mouse wheel scrolls a page", kCursor, 5, L"scrolls_page_check", 1, "SystemStages",
                          "ScorllPage", std::nullopt),
             Shoot()});
        // The pad and the headset: breathing (row 2), a swatch's colour.
        add(LightLevels(Page::Pad, "pad", 2, 1, 3));
        add({Swatch(Page::Pad, "pad colour swatch", 2, {0, 0, 255})});
        add(LightLevels(Page::Headset, "headset", 2, 1, 3));
        add({Swatch(Page::Headset, "headset colour swatch", 1, {0, 255, 0})});
        for (int band = 0; band < CHs6533Profiledata::kEqBandCount; ++band)
            table.push_back(Band(band, band % 2 == 0, band % 2 == 0 ? 20 : -20));
        add({Level("headset microphone level", L"6533_MicIn_slider", 80, "MicInValue", L"VolumeScalarControl"),
             Switch("headset microphone switched off", kSound, 6, L"6533_MicIn_option", 0, "MicInSelect", L"MuteControl", 0),
             Level("headset monitor level", L"6533_MicMoniter_slider", 30, "MicMoniterValue", L"AAVolumeScalarControl"),
             Switch("headset monitor switched off", kSound, 6, L"6533_MicMoniter_option", 0, "MicMoniterSelect",
                    L"AAMuteControl", 0),
             Switch("headset voice changer on", kVoice, 7, L"magic_enable_option", 1, "MagicEnable", L"Enable_MAGICVOICE", 1),
             Audio("headset voice", kVoice, 7, 3, [this] { Click(On<COptionUI>(Page::Headset, L"magic_option_3")); },
                   [this] { return Selected(Page::Headset, L"magic_option_", 1, 4); }, "MagicType",
                   [] { return static_cast<int>(Answer(kConfFlowCapture, L"MagicVoice_Selection")) + 1; })});
        return table;
    }

    // The device modes whose own controls the first table cannot reach with its modes: the
    // keyboard's preset colours and the mouse's music light, which the program streams.
    std::vector<Setting> ModeTable()
    {
        constexpr int kMusicLight = 2;
        return {Chosen(Page::Keyboard, "keyboard preset-colour mode", L"light_combo_modeSelect", 17, "SelectItem", 1),
                Chosen(Page::Keyboard, "keyboard preset colours", L"light_combo_ZZCCmodeSelect", 3, "ZZCCLedMode", 18),
                Chosen(Page::Mouse, "mouse music mode", L"light_combo_modeSelect", 11, "SelectItem", 1),
                {"mouse music light", Page::Mouse, kLighting, 1, {kMusicLight},
                 [this] { ChooseComboRow(On<CComboUI>(Page::Mouse, L"light_combo_audiomodeSelect"), kMusicLight); },
                 [this] { return Values{On<CComboUI>(Page::Mouse, L"light_combo_audiomodeSelect")->GetCurSel()}; },
                 [this] { return Values{Saved(Page::Mouse)["AudioLightInfo"]["AudioMode"].asInt()}; }, nullptr}};
    }
    // Each row set by its input and kept until the program is quit from its tray and started
    // again on new devices; then each row is on its page, in its profile and on its device.
    void SetQuitStartAndCheck(const std::vector<Setting>& table)
    {
        ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
        for (const Setting& row : table) {
            SCOPED_TRACE(row.name);
            ASSERT_NO_FATAL_FAILURE(ShowTab(row));
            ASSERT_NE(row.shown(), row.value) << "shown before it was set";
            ASSERT_NO_FATAL_FAILURE(row.set());
            ExpectKept(row);
        }
        ASSERT_FALSE(HasFailure());

        const HWND main = window->GetHWND();
        Quit(e2etest::Way::TrayExit);
        ASSERT_NO_FATAL_FAILURE(WaitUntilEnded(main));
        const std::map<std::string, std::string> files = DataFiles();

        ASSERT_NO_FATAL_FAILURE(StartAgainOnNewDevices());
        ASSERT_NO_FATAL_FAILURE(WaitUntilConnected());
        for (const Setting& row : table) {
            SCOPED_TRACE(row.name);
            ASSERT_NO_FATAL_FAILURE(ShowTab(row));
            if (row.look) {
                ASSERT_NO_FATAL_FAILURE(row.look());
            }
            ExpectKept(row);
        }
        EXPECT_EQ(DataFiles(), files) << "the start changed a profile";
    }

    // The row's page shown on its tab.
    void ShowTab(const Setting& row)
    {
        CZelvaronUSBDevice* device = Of(row.page);
        if (window->GetCurrentDevice() != device) {
            ASSERT_NO_FATAL_FAILURE(ShowDevice(device));
        }
        if (device->GetFunctionPanel() != row.panel) {
            ASSERT_NO_FATAL_FAILURE(OpenFunctionTab(device, row.tab, row.panel));
        }
    }
    bool Kept(const Setting& row)
    {
        return row.shown() == row.value && row.saved() == row.value && (!row.held || row.held() == row.value);
    }
    void ExpectKept(const Setting& row)
    {
        EXPECT_TRUE(PumpUntil([&] { return Kept(row); })) << "page, profile and device agree";
        EXPECT_EQ(row.shown(), row.value) << "the page shows it";
        EXPECT_EQ(row.saved(), row.value) << "the profile holds it";
        if (row.held) {
            EXPECT_EQ(row.held(), row.value) << "the device has it";
        }
    }
};

TEST_F(EverySettingEndToEndTest, EverySettingSetByRealInputIsOnThePageInTheProfileAndOnTheDeviceAfterARestart)
{
    SetQuitStartAndCheck(Table());
}

TEST_F(EverySettingEndToEndTest, TheControlsOfTheOtherLightModesAreKeptOverARestart)
{
    SetQuitStartAndCheck(ModeTable());
}

}  // namespace
