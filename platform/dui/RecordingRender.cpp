/*
 * Stores drawing calls in a list, in the order they are made, so that they can be inspected
 * afterwards. Each drawing method first tests its rectangle against the current clip and drops the
 * call when nothing of it would show. A recorded call keeps its full rectangle, not the part left
 * by the clip. Text sizes are computed from the length and the font size alone, so they do not
 * depend on installed fonts.
 */
#include "platform/dui/RecordingRender.h"

#include <algorithm>

#include "platform/dui/Geometry.h"

namespace {

// Sets what the kinds have in common; the methods add their own fields, and the rest keep their
// defaults.
CRecordingRender::Call MakeCall(CRecordingRender::Kind kind, const RECT& rc, DWORD color) {
    CRecordingRender::Call call;
    call.kind = kind;
    call.rc = rc;
    call.color = color;
    return call;
}

}  // namespace

// Testing the top of the stack is enough, because PushClip stores each clip already cut by the one
// below. With no clip everything passes, even an empty rectangle; under a clip an empty one is
// dropped.
bool CRecordingRender::Visible(const RECT& rc) const {
    if (clips_.empty()) return true;
    RECT out;
    return IntersectRect(&out, &rc, &clips_.back()) != FALSE;
}

void CRecordingRender::FillRect(const RECT& rc, DWORD color) {
    if (Visible(rc)) calls_.push_back(MakeCall(Kind::FillRect, rc, color));
}

void CRecordingRender::DrawRect(const RECT& rc, int size, DWORD color) {
    if (!Visible(rc)) return;
    Call call = MakeCall(Kind::DrawRect, rc, color);
    call.size = size;
    calls_.push_back(call);
}

void CRecordingRender::DrawRoundRect(const RECT& rc, int size, int roundX, int roundY, DWORD color) {
    if (!Visible(rc)) return;
    Call call = MakeCall(Kind::DrawRoundRect, rc, color);
    call.size = size;
    call.round = SIZE{roundX, roundY};
    calls_.push_back(call);
}

void CRecordingRender::FillRoundRect(const RECT& rc, int roundX, int roundY, DWORD color) {
    if (!Visible(rc)) return;
    Call call = MakeCall(Kind::FillRoundRect, rc, color);
    call.round = SIZE{roundX, roundY};
    calls_.push_back(call);
}

// The added 1 keeps a straight line from having an empty rectangle, which a clip would drop: from
// (10,5) to (2,5) gives left 2, top 5, right 11, bottom 6.
void CRecordingRender::DrawLine(POINT from, POINT to, int size, DWORD color) {
    // Either end may be the left or the upper one.
    const RECT rc{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1};
    if (!Visible(rc)) return;
    Call call = MakeCall(Kind::DrawLine, rc, color);
    call.size = size;
    calls_.push_back(call);
}

void CRecordingRender::FillEllipse(const RECT& bounds, DWORD color) {
    if (Visible(bounds)) calls_.push_back(MakeCall(Kind::FillEllipse, bounds, color));
}

void CRecordingRender::FillPie(const RECT& bounds, float startAngle, float sweepAngle, DWORD color) {
    if (!Visible(bounds)) return;
    Call call = MakeCall(Kind::FillPie, bounds, color);
    call.startAngle = startAngle;
    call.sweepAngle = sweepAngle;
    calls_.push_back(call);
}

void CRecordingRender::DrawText(const RECT& rc, const CDuiString& text, DWORD color, const TFontInfo& font,
                                UINT style, const TTextKeep*) {
    if (!Visible(rc)) return;
    Call call = MakeCall(Kind::DrawText, rc, color);
    call.text = text;
    call.font = font;
    call.style = style;
    calls_.push_back(call);
}

// Takes each character as half the font size wide: 10 characters at size 12 measure 60 by 12. The
// division comes last, so 3 characters at size 13 give 19, not 18.
SIZE CRecordingRender::MeasureText(const CDuiString& text, const TFontInfo& font) {
    return SIZE{text.GetLength() * font.iSize / 2, font.iSize};
}

SIZE CRecordingRender::MeasureWrappedText(const CDuiString& text, const TFontInfo& font, int width, UINT style) {
    const SIZE line = MeasureText(text, font);
    if ((style & DT_WORDBREAK) == 0 || (style & DT_SINGLELINE) != 0 || width <= 0 || line.cx <= width) return line;
    return SIZE{width, line.cy * ((line.cx + width - 1) / width)};
}

bool CRecordingRender::DrawImage(const RECT& rcDest, const TImageInfo& image, const TDrawInfo& info,
                                 const TImageTint& tint) {
    // A clipped image still returns true, so being out of sight does not look like a failed draw.
    if (!Visible(rcDest)) return true;
    Call call = MakeCall(Kind::DrawImage, rcDest, 0);
    call.text = image.sPath;
    call.image = info;
    call.tint = tint;
    calls_.push_back(call);
    return true;
}

void CRecordingRender::DrawPixels(const RECT& rcDest, const DWORD* pixels) {
    if (!Visible(rcDest) || !pixels) return;
    Call call = MakeCall(Kind::DrawPixels, rcDest, 0);
    // The buffer must hold width times height pixels, 12 for a rectangle of 4 by 3, and the sides
    // must not be negative. The pixels are copied, so the caller may reuse the buffer afterwards.
    const auto count = static_cast<size_t>(rcDest.right - rcDest.left) * static_cast<size_t>(rcDest.bottom - rcDest.top);
    call.pixels.assign(pixels, pixels + count);
    calls_.push_back(call);
}

// A clip can narrow the one below but not widen it: (0,0,100,100) followed by (50,50,200,200)
// leaves (50,50,100,100). Clips that do not overlap push an empty one, which hides everything
// until its PopClip and keeps the pairs balanced.
void CRecordingRender::PushClip(const RECT& rc) {
    RECT clip = rc;
    if (!clips_.empty()) IntersectRect(&clip, &rc, &clips_.back());
    clips_.push_back(clip);
}

void CRecordingRender::PopClip() {
    // A pop without a matching push is ignored.
    if (!clips_.empty()) clips_.pop_back();
}
