/*
 * Places children one after another along a main axis, for rows and columns alike. MeasureLine
 * works in two passes: the first adds up fixed sizes and counts the children without one, the
 * second gives those an equal share of the rest and records spans counted from 0. LayOutLine then
 * shifts the spans by the area's start and the scroll, works out the cross side and calls SetPos.
 * EstimateSize is asked anew at each step, so it must answer the same throughout a layout.
 */
#include "platform/dui/LinearLayout.h"

#include <algorithm>

namespace dui {

namespace {

// One axis of a rectangle or size, so the algorithm reads the same for both directions.
struct Axis {
    bool vertical;
    LONG Main(SIZE s) const { return vertical ? s.cy : s.cx; }
    LONG Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
    LONG MainStart(const RECT& r) const { return vertical ? r.top : r.left; }
    LONG MainEnd(const RECT& r) const { return vertical ? r.bottom : r.right; }
    LONG CrossStart(const RECT& r) const { return vertical ? r.left : r.top; }
    LONG CrossEnd(const RECT& r) const { return vertical ? r.right : r.bottom; }
    int MinMain(const CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int MaxMain(const CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int MinCross(const CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int MaxCross(const CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    RECT Make(int mainStart, int mainEnd, int crossStart, int crossEnd) const {
        return vertical ? RECT{crossStart, mainStart, crossEnd, mainEnd} : RECT{mainStart, crossStart, mainEnd, crossEnd};
    }
};

// std::clamp needs lo <= hi; if a child's maximum lies below its minimum, the minimum wins.
int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, std::max(lo, hi)); }

SIZE Available(const Axis& axis, const RECT& inner) {
    const LONG main = axis.MainEnd(inner) - axis.MainStart(inner);
    const LONG cross = axis.CrossEnd(inner) - axis.CrossStart(inner);
    return axis.vertical ? SIZE{cross, main} : SIZE{main, cross};
}

}  // namespace

Line MeasureLine(const std::vector<CControlUI*>& items, const RECT& inner, bool vertical, int childPadding,
                 UINT mainAlign) {
    const Axis axis{vertical};
    const SIZE available = Available(axis, inner);
    const int mainAvailable = axis.Main(available);

    std::vector<CControlUI*> line;
    for (CControlUI* item : items) {
        if (item->IsVisible() && !item->IsFloat()) line.push_back(item);
    }
    int fixed = 0;
    int adjustables = 0;
    for (CControlUI* item : line) {
        const RECT p = item->GetPadding();
        const int size = axis.Main(item->EstimateSize(available));
        // A size of 0 or less marks a child that takes a share of the free room; its paddings
        // still count as fixed.
        if (size <= 0) {
            ++adjustables;
        } else {
            fixed += Clamp(size, axis.MinMain(item), axis.MaxMain(item));
        }
        fixed += vertical ? p.top + p.bottom : p.left + p.right;
    }
    if (!line.empty()) fixed += childPadding * static_cast<int>(line.size() - 1);
    // With 300 available, gaps of 10 and children of 100, 0 and 0, fixed is 120 and each share is
    // 90. The division drops a remainder, and a line that is already too long gives shares of 0.
    const int share = adjustables > 0 ? std::max(0, mainAvailable - fixed) / adjustables : 0;

    int pos = 0;
    // Sharing children take up the free room, so alignment matters only without them: 300
    // available and 200 fixed starts at 50 when centred, at 100 for the far end. An overlong line
    // starts at 0.
    if (adjustables == 0 && mainAvailable > fixed) {
        if (mainAlign == (vertical ? DT_VCENTER : DT_CENTER)) pos += (mainAvailable - fixed) / 2;
        if (mainAlign == (vertical ? DT_BOTTOM : DT_RIGHT)) pos += mainAvailable - fixed;
    }
    Line measured;
    for (size_t i = 0; i < line.size(); ++i) {
        CControlUI* item = line[i];
        const RECT p = item->GetPadding();
        const int padBefore = vertical ? p.top : p.left;
        const int padAfter = vertical ? p.bottom : p.right;
        const int size = axis.Main(item->EstimateSize(available));
        // Limits apply to a share too, and what they add or cut is not spread over the other
        // children, so the line may end up longer or shorter than the area.
        const int mainSize = Clamp(size > 0 ? size : share, axis.MinMain(item), axis.MaxMain(item));
        pos += padBefore;
        measured.spans.push_back(LineSpan{item, pos, pos + mainSize});
        pos += mainSize + padAfter;
        // extent leaves out the alignment offset that pos may start with: it is what the children
        // need, not where they end.
        measured.extent += padBefore + mainSize + padAfter;
        if (i + 1 < line.size()) {
            pos += childPadding;
            measured.extent += childPadding;
        }
    }
    return measured;
}

int LayOutLine(const std::vector<CControlUI*>& items, const RECT& inner, bool vertical, int childPadding,
               UINT crossAlign, UINT mainAlign, int scroll) {
    const Axis axis{vertical};
    const SIZE available = Available(axis, inner);
    const int crossAvailable = axis.Cross(available);
    const Line line = MeasureLine(items, inner, vertical, childPadding, mainAlign);
    const int origin = axis.MainStart(inner) - scroll;
    for (const LineSpan& span : line.spans) {
        CControlUI* item = span.item;
        const RECT p = item->GetPadding();
        const int crossBefore = vertical ? p.left : p.top;
        const int crossAfter = vertical ? p.right : p.bottom;
        int crossSize = axis.Cross(item->EstimateSize(available));
        const int crossRoom = crossAvailable - crossBefore - crossAfter;
        // Without a cross size of its own, the child fills the room between its paddings, within
        // its limits.
        if (crossSize <= 0) crossSize = crossRoom;
        crossSize = Clamp(crossSize, axis.MinCross(item), axis.MaxCross(item));
        int crossStart = axis.CrossStart(inner) + crossBefore;
        // Room of 40 and a size of 20 start 10 further in; when neither alignment matches, the
        // child stays at the near edge.
        if (crossAlign == (vertical ? DT_CENTER : DT_VCENTER)) crossStart += (crossRoom - crossSize) / 2;
        if (crossAlign == (vertical ? DT_RIGHT : DT_BOTTOM)) crossStart += crossRoom - crossSize;
        item->SetPos(axis.Make(origin + span.start, origin + span.end, crossStart, crossStart + crossSize), false);
    }
    return line.extent;
}

}  // namespace dui
