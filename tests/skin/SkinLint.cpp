#include "tests/skin/SkinLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>

#include <SDL_ttf.h>

#include "panels/DeviceKeyButtonUI.h"
#include "platform/dui/ButtonUI.h"
#include "platform/dui/ContainerUI.h"
#include "platform/dui/RecordingRender.h"
#include "platform/dui/sdl/Blend.h"
#include "platform/dui/sdl/SurfaceRender.h"
#include "platform/win/Utf8.h"
#include "shell/ProgramNames.h"

namespace skinlint {
namespace {

constexpr double kTextContrast = 4.5;
constexpr double kDisabledTextContrast = 3.0;
// A channel that differs by this much is a visible difference.
constexpr int kVisibleStep = 32;
// The spacing of the skin's grid at 100 %: content keeps this far from the window's edges, and
// framed controls side by side this far from each other.
constexpr int kEdgeMargin = 24;
constexpr int kSiblingGap = 8;
// The fewest whole rows a list shows once it has more than it shows.
constexpr int kFewestRows = 5;
// What a key's legend keeps clear of its key's sides at 100 %.
constexpr int kLegendMargin = 2;
// The user data of a combo that names each of its items in its own language (the languages).
constexpr const wchar_t* kOwnNames = L"names-in-their-own-language";
// The number a mouse button's leader ends at, named after the button's index.
constexpr const wchar_t* kLeaderNumber = L"mouse_key_number_";

std::string Utf8(const CDuiString& text) { return win::WideToUtf8(text.str()); }

std::string Hex(uint32_t argb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
    return text;
}

std::string SizeText(const RECT& rc) {
    return std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top);
}

std::string Corners(const RECT& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
}

bool Empty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

std::string Label(CControlUI* control) {
    if (!control->GetName().IsEmpty()) return Utf8(control->GetName());
    std::string label = Utf8(CDuiString(control->GetClass()));
    if (!control->GetTextId().IsEmpty()) label += " \"" + Utf8(control->GetTextId()) + "\"";
    return label;
}

std::vector<CControlUI*> Children(CControlUI* control) {
    std::vector<CControlUI*> children;
    if (auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer")))
        for (int i = 0; i < container->GetCount(); ++i) children.push_back(container->GetItemAt(i));
    return children;
}

bool Enabled(CControlUI* control) {
    for (; control != nullptr; control = control->GetParent())
        if (!control->IsEnabled()) return false;
    return true;
}

bool Scrolls(CControlUI* control) {
    auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
    return container != nullptr && container->IsVScrollEnabled();
}

// Where a container draws its children: inside its inset, so a row scrolled under a list's
// frame shows nothing there.
RECT ChildArea(CControlUI* parent) {
    const RECT rc = parent->GetPos();
    auto* container = static_cast<CContainerUI*>(parent->GetInterface(L"Container"));
    if (container == nullptr) return rc;
    const RECT inset = container->GetInset();
    return RECT{rc.left + inset.left, rc.top + inset.top, rc.right - inset.right, rc.bottom - inset.bottom};
}

// The part of the control its ancestors let show (each container clips its children), or with
// `scrollingOnly` the part that scrolling ancestors let show: what is scrolled away is not
// outside the window, what a fixed container cuts off is.
RECT Clipped(CControlUI* control, bool scrollingOnly = false) {
    RECT shown = control->GetPos();
    for (CControlUI* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent())
        if (!scrollingOnly || Scrolls(parent)) shown = Intersect(shown, ChildArea(parent));
    return shown;
}

// The colour most pixels of the rectangle have.
uint32_t Commonest(const sdl::Surface& picture, const RECT& rc) {
    std::unordered_map<uint32_t, int> counts;
    uint32_t best = 0;
    int most = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t pixel = picture.Pixel(x, y) | 0xFF000000u;
            if (int n = ++counts[pixel]; n > most) {
                most = n;
                best = pixel;
            }
        }
    return best;
}

// What lies around a control: the commonest colour of a ring two pixels wide just outside it.
uint32_t Surrounding(const sdl::Surface& picture, const RECT& rc, const RECT& window) {
    std::unordered_map<uint32_t, int> counts;
    uint32_t best = 0;
    int most = 0;
    const RECT ring = Intersect(RECT{rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2}, window);
    for (int y = ring.top; y < ring.bottom; ++y)
        for (int x = ring.left; x < ring.right; ++x) {
            if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) continue;
            const uint32_t pixel = picture.Pixel(x, y) | 0xFF000000u;
            if (int n = ++counts[pixel]; n > most) {
                most = n;
                best = pixel;
            }
        }
    return most > 0 ? best : Commonest(picture, rc);
}

bool Differs(uint32_t a, uint32_t b) {
    const auto step = [](uint32_t x, uint32_t y) { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
    return std::max({step(sdl::Red(a), sdl::Red(b)), step(sdl::Green(a), sdl::Green(b)), step(sdl::Blue(a), sdl::Blue(b))}) >=
           kVisibleStep;
}

// What a shown control covers: a key of a device picture its shape (an L Enter leaves its corner
// to the key beside it), any other control its rectangle.
std::vector<RECT> Covered(CControlUI* control, const RECT& shown) {
    if (std::wstring_view(control->GetClass()) != L"DeviceKeyButton") return {shown};
    std::vector<RECT> parts;
    for (const RECT& part : static_cast<CDeviceKeyButtonUI*>(control)->GetShape())
        if (const RECT covered = Intersect(part, shown); !Empty(covered)) parts.push_back(covered);
    return parts;
}

RECT FirstOverlap(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    for (const RECT& x : a)
        for (const RECT& y : b)
            if (const RECT both = Intersect(x, y); !Empty(both)) return both;
    return RECT{0, 0, 0, 0};
}

bool IsContainer(CControlUI* control) { return control->GetInterface(L"IContainer") != nullptr; }

// A control a user reads or works: not a layout (a combo or a list is one of them, though it
// holds its items) and not a plain control, which only decorates (a spacer, a divider).
bool IsContent(CControlUI* control) {
    if (control->GetInterface(L"IListOwner") != nullptr) return true;
    return !IsContainer(control) && std::wstring_view(control->GetClass()) != L"ControlUI";
}

// A control whose shape shows its extent: a frame, a fill, an image, a track.
bool IsFramed(CControlUI* control) {
    if (!IsContent(control)) return false;
    if (control->GetBorderSize() > 0 || sdl::Alpha(control->GetBkColor()) != 0 || !control->GetBkImage().IsEmpty())
        return true;
    if (control->GetInterface(L"Progress") != nullptr) return true;
    auto* button = static_cast<CButtonUI*>(control->GetInterface(L"Button"));
    return button != nullptr && !button->GetNormalImage().IsEmpty();
}

bool LooksLikeId(const std::wstring& text) {
    if (text.find(L'_') == std::wstring::npos) return false;
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 128 && (std::iswalnum(c) || c == L'_' || c == L'.'); });
}

bool HasChinese(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); });
}

// English in the Chinese window: a text without Chinese that has a word of Latin letters the
// Chinese window does not keep as it stands. It keeps units and names with a number ("250ms",
// "F1", "V2"), abbreviations in capitals ("DPI", "WASD") and units ("ms", "Hz", "kHz"); a
// text with Chinese in it writes names in Latin letters as Chinese does ("锁定 Windows 键").
bool HasEnglish(const std::wstring& text) {
    if (HasChinese(text)) return false;
    const auto latin = [](wchar_t c) { return c < 128 && std::iswalnum(c); };
    for (std::size_t at = 0; at < text.size();) {
        if (!latin(text[at])) {
            ++at;
            continue;
        }
        int letters = 0;
        bool digit = false, lower = false;
        const std::size_t start = at;
        for (; at < text.size() && latin(text[at]); ++at) {
            digit = digit || std::iswdigit(text[at]);
            lower = lower || std::iswlower(text[at]);
            letters += std::iswalpha(text[at]) ? 1 : 0;
        }
        const bool unit = text.compare(start, at - start, L"kHz") == 0;
        if (!digit && !unit && lower && letters > 2) return true;
    }
    return false;
}

// A text the language gives: its id has a text. A name the skin has no text for is data, shown
// as stored (a user's profile, a language's own name, the default data's "Custom 1").
bool IsLanguageText(CControlUI* control) {
    return control->IsResourceText() && !control->GetTextId().IsEmpty() && control->GetText() != control->GetTextId();
}

bool IsBlank(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswspace(c); });
}

class Linter {
public:
    explicit Linter(const Drawn& drawn)
        : drawn_(drawn), picture_(*drawn.picture),
          window_{0, 0, drawn.picture->Width(), drawn.picture->Height()}, scratch_(window_.right, window_.bottom),
          scratchRender_(scratch_, *drawn.drawing) {}

    std::vector<Finding> Run() {
        if (CControlUI* root = drawn_.manager->GetRoot()) Visit(root);
        return std::move(findings_);
    }

private:
    void Add(CControlUI* control, const char* kind, std::string figure) {
        findings_.push_back({drawn_.where, Label(control), kind, std::move(figure)});
    }

    void Visit(CControlUI* control) {
        if (!control->IsVisible()) return;
        const RECT shown = Clipped(control);
        if (Empty(shown)) return;
        if (const RECT reach = Clipped(control, true); !Inside(reach, window_))
            Add(control, "outside", "at " + Corners(reach) + " in a window of " + SizeText(window_));
        else if (CControlUI* parent = control->GetParent(); parent != nullptr && !Scrolls(parent) &&
                                                             !Inside(control->GetPos(), ChildArea(parent)))
            Add(control, "outside", "at " + Corners(control->GetPos()) + ", cut off by " + Label(parent) + " at " +
                                        Corners(ChildArea(parent)));
        else if (IsContent(control) && !drawn_.popup)
            CheckMargin(control, reach);
        CheckTexts(control, Intersect(shown, window_));
        if (control->GetInterface(L"Slider") || control->GetInterface(L"Progress") || control->GetInterface(L"Option"))
            CheckShape(control, Intersect(shown, window_));
        CheckLegend(control);
        const std::vector<CControlUI*> children = Children(control);
        CheckOverlaps(children);
        if (control->GetInterface(L"IListOwner") == nullptr)
            CheckGaps(children);
        else
            CheckOffered(control);
        if (control->GetInterface(L"List") != nullptr) CheckRows(control, children);
        for (CControlUI* child : children) Visit(child);
    }

    void CheckOverlaps(const std::vector<CControlUI*>& children) {
        std::vector<std::pair<CControlUI*, std::vector<RECT>>> shown;
        for (CControlUI* child : children)
            if (child->IsVisible() && !child->IsOverlay())
                if (const RECT rc = Clipped(child); !Empty(rc)) shown.emplace_back(child, Covered(child, rc));
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (const RECT both = FirstOverlap(shown[i].second, shown[j].second); !Empty(both))
                    Add(shown[i].first, "overlap", "overlaps " + Label(shown[j].first) + " by " + SizeText(both));
    }

    int Scaled(int length) const { return drawn_.manager->GetDPIObj()->Scale(length); }

    // Content keeps the grid's margin from every edge; the caption's own controls sit in the
    // caption, as the window manager's would.
    void CheckMargin(CControlUI* control, const RECT& shown) {
        if (const int caption = drawn_.manager->GetCaptionRect().bottom; caption > 0 && shown.bottom <= Scaled(caption))
            return;
        const int margin = Scaled(kEdgeMargin);
        const int nearest = std::min({shown.left - window_.left, shown.top - window_.top, window_.right - shown.right,
                                      window_.bottom - shown.bottom});
        if (nearest < margin)
            Add(control, "margin", std::to_string(nearest) + " px from the window's edge, needs " + std::to_string(margin));
    }

    // Framed controls laid out one after another keep the grid's gap between them.
    void CheckGaps(const std::vector<CControlUI*>& children) {
        CControlUI* before = nullptr;
        for (CControlUI* child : children) {
            if (!child->IsVisible() || child->IsFloat() || Empty(Clipped(child))) continue;
            if (before != nullptr && IsFramed(before) && IsFramed(child)) {
                const RECT a = before->GetPos(), b = child->GetPos();
                const bool sideBySide = a.top < b.bottom && b.top < a.bottom;
                const int gap = sideBySide ? b.left - a.right : b.top - a.bottom;
                if (gap >= 0 && gap < Scaled(kSiblingGap))
                    Add(before, "gap", std::to_string(gap) + " px from " + Label(child) + ", needs " +
                                           std::to_string(Scaled(kSiblingGap)));
            }
            before = child;
        }
    }

    // A list with more rows than it shows has room for enough of them to choose among.
    void CheckRows(CControlUI* list, const std::vector<CControlUI*>& rows) {
        const RECT view = ChildArea(list);
        int shown = 0, count = 0;
        for (CControlUI* row : rows) {
            if (!row->IsVisible()) continue;
            ++count;
            shown += Inside(row->GetPos(), view);
        }
        if (shown < count && shown < kFewestRows)
            Add(list, "rows", "shows " + std::to_string(shown) + " whole rows of " + std::to_string(count) + " in " +
                                  SizeText(view) + ", needs " + std::to_string(kFewestRows));
    }

    void CheckTexts(CControlUI* control, const RECT& shown) {
        CRecordingRender texts;
        control->PaintText(&texts);
        for (const CRecordingRender::Call& call : texts.Calls()) {
            if (call.kind != CRecordingRender::Kind::DrawText || IsBlank(call.text.str())) continue;
            const std::string text = "\"" + Utf8(call.text) + "\"";
            CheckFit(control, call, text);
            if (const RECT box = Intersect(call.rc, shown); !Empty(box)) CheckContrast(control, call, box);
            if (control->IsResourceText() && call.text == control->GetTextId() && LooksLikeId(call.text.str()))
                Add(control, "raw-id", "shows " + text);
            if (InOtherLanguage(control, call.text)) Add(control, "language", "shows " + text);
        }
    }

    // Chinese in the English window, shown as it stands or from the language; English in the
    // Chinese one where the language gives it. A key's legend from the language is its print,
    // the same in both windows: Latin letters on a Chinese keyboard ("Esc", "Shift"), kana and
    // kanji on a Japanese one ("かな"). The product's name is one in both.
    bool InOtherLanguage(CControlUI* control, const CDuiString& shown) const {
        const bool print = std::wstring_view(control->GetClass()) == L"DeviceKeyButton" && IsLanguageText(control);
        if (drawn_.language == "en") return !print && HasChinese(shown.str());
        return IsLanguageText(control) && !print && shown != kProductName && HasEnglish(shown.str());
    }

    // What a combo or a list offers is in the window's language too, shown or not: the skin's
    // names of modes, groups and presets; data is offered as stored.
    void CheckOffered(CControlUI* owner) {
        if (owner->GetUserData() == kOwnNames) return;
        std::vector<CControlUI*> items = Children(owner);
        while (!items.empty()) {
            CControlUI* item = items.back();
            items.pop_back();
            if (const CDuiString text = item->GetText(); IsLanguageText(item) && InOtherLanguage(item, text))
                Add(owner, "language", "offers \"" + Utf8(text) + "\"");
            for (CControlUI* child : Children(item)) items.push_back(child);
        }
    }

    // A key of a device picture names itself: its drawn legend, every character of it drawn by
    // a font, clear of the key's sides by a margin (its line's height is the fit check's). A
    // mouse button is named once, by the number its leader ends at, and carries no text itself.
    void CheckLegend(CControlUI* control) {
        const std::wstring name = control->GetName().str();
        if (std::wstring_view(control->GetClass()) != L"DeviceKeyButton" || !name.starts_with(L"key_"))
            return;
        const CDuiString leaderName((std::wstring(kLeaderNumber) + name.substr(4)).c_str());
        CControlUI* leader = drawn_.manager->FindControl(leaderName);
        const bool led = leader != nullptr && leader->IsVisible() && !IsBlank(leader->GetText().str());
        CRecordingRender texts;
        control->PaintText(&texts);
        for (const CRecordingRender::Call& call : texts.Calls())
            if (call.kind == CRecordingRender::Kind::DrawText && !IsBlank(call.text.str())) {
                if (led) {
                    Add(control, "legend", "numbered twice: \"" + Utf8(call.text) + "\" and at " + Utf8(leaderName));
                    return;
                }
                CheckLegendRoom(control, call);
                CheckGlyphs(control, call);
                return;
            }
        if (!led) Add(control, "legend", "a key drawn without a legend");
    }

    void CheckLegendRoom(CControlUI* control, const CRecordingRender::Call& call) {
        const sdl::Rect needs = Needs(call);
        const RECT key = control->GetPos();
        const int margin = Scaled(kLegendMargin);
        if (needs.Width() + 2 * margin > key.right - key.left)
            Add(control, "legend", "needs " + std::to_string(needs.Width()) + " px and " + std::to_string(margin) +
                                       " px either side, has " + SizeText(key) + ": \"" + Utf8(call.text) + "\"");
    }

    void CheckGlyphs(CControlUI* control, const CRecordingRender::Call& call) {
        const sdl::FontSpec spec = sdl::SurfaceRender::SpecOf(call.font);
        for (wchar_t c : call.text.str()) {
            if (std::iswspace(c)) continue;
            TTF_Font* font = drawn_.drawing->fonts.FontFor(spec, static_cast<char32_t>(c));
            if (font == nullptr || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                Add(control, "legend", std::string("no font draws ") + code + " of \"" + Utf8(call.text) + "\"");
            }
        }
    }

    // The size the drawn text needs in full: wrapped at the width of its box where it wraps.
    sdl::Rect Needs(const CRecordingRender::Call& call) const {
        constexpr int kUnbounded = 1 << 20;
        sdl::TextFormat format = sdl::SurfaceRender::FormatOf(call.style);
        format.endEllipsis = false;
        const bool wraps = format.wordBreak && !format.singleLine;
        const sdl::Rect room{0, 0, wraps ? static_cast<int>(call.rc.right - call.rc.left) : kUnbounded, kUnbounded};
        return drawn_.drawing->text.Measure(sdl::SurfaceRender::SpecOf(call.font), call.text.str(), room, format);
    }

    void CheckFit(CControlUI* control, const CRecordingRender::Call& call, const std::string& text) {
        const sdl::Rect needs = Needs(call);
        if (needs.Width() > call.rc.right - call.rc.left || needs.Height() > call.rc.bottom - call.rc.top)
            Add(control, "fit", "needs " + std::to_string(needs.Width()) + "x" + std::to_string(needs.Height()) +
                                    ", has " + SizeText(call.rc) + ": " + text);
    }

    void CheckContrast(CControlUI* control, const CRecordingRender::Call& call, const RECT& box) {
        const uint32_t behind = Commonest(picture_, box);
        const uint32_t colour = sdl::Alpha(call.color) == 0 ? call.color | 0xFF000000u : call.color;
        const uint32_t shown = sdl::BlendOver(behind, colour);
        const double ratio = ContrastRatio(shown, behind);
        const double needed = Enabled(control) ? kTextContrast : kDisabledTextContrast;
        if (ratio < needed) {
            char figure[96];
            std::snprintf(figure, sizeof figure, "%.2f:1 (%s on %s), needs %.1f:1", ratio, Hex(shown).c_str(),
                          Hex(behind).c_str(), needed);
            Add(control, "contrast", figure);
        }
    }

    // The control's own drawing but its text, over what lies around it.
    void CheckShape(CControlUI* control, const RECT& shown) {
        const uint32_t behind = Surrounding(picture_, shown, window_);
        scratchRender_.FillRect(shown, behind);
        scratchRender_.PushClip(shown);
        control->PaintBkColor(&scratchRender_);
        control->PaintBkImage(&scratchRender_);
        control->PaintStatusImage(&scratchRender_);
        control->PaintForeColor(&scratchRender_);
        control->PaintForeImage(&scratchRender_);
        control->PaintBorder(&scratchRender_);
        scratchRender_.PopClip();
        int differing = 0;
        for (int y = shown.top; y < shown.bottom; ++y)
            for (int x = shown.left; x < shown.right; ++x) differing += Differs(scratch_.Pixel(x, y), behind);
        const int area = (shown.right - shown.left) * (shown.bottom - shown.top);
        // A check box shows its shape in a square at one end, beside its text: the share is of
        // that square where it is the smaller.
        const int height = shown.bottom - shown.top;
        if (differing < 4 || differing * 100 < std::min(area, height * height))
            Add(control, "shape", std::to_string(differing) + " of " + std::to_string(area) +
                                      " pixels differ from the background " + Hex(behind));
    }

    const Drawn& drawn_;
    const sdl::Surface& picture_;
    const RECT window_;
    sdl::Surface scratch_;
    sdl::SurfaceRender scratchRender_;
    std::vector<Finding> findings_;
};

double Luminance(uint32_t argb) {
    const auto linear = [](uint32_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(sdl::Red(argb)) + 0.7152 * linear(sdl::Green(argb)) + 0.0722 * linear(sdl::Blue(argb));
}

}  // namespace

std::string Finding::Key() const { return where + " | " + control + " | " + kind; }

std::string Finding::Message() const { return Key() + ": " + figure; }

double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<Finding> Lint(const Drawn& drawn) { return Linter(drawn).Run(); }

}  // namespace skinlint
