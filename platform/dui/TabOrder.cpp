#include "platform/dui/TabOrder.h"

#include <algorithm>

#include "platform/dui/ContainerUI.h"
#include "platform/dui/UIInterfaces.h"
#include "platform/dui/EditUI.h"
#include "platform/dui/PaintManagerUI.h"

namespace dui {
namespace {

// Shown with every container above it, and inside what each of them shows (a list scrolled
// past a row shows none of it).
bool InView(CControlUI* control) {
    RECT shown = control->GetPos();
    if (IsRectEmpty(&shown) || !control->IsVisible()) return false;
    for (CControlUI* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (!parent->IsVisible()) return false;
        const auto* container = static_cast<CContainerUI*>(parent->GetInterface(L"Container"));
        const RECT area = container ? container->GetChildArea() : parent->GetPos();
        if (!IntersectRect(&shown, &shown, &area)) return false;
    }
    return true;
}

bool TakesTab(CControlUI* control) {
    return (control->GetControlFlags() & UIFLAG_TABSTOP) && control->IsEnabled() && InView(control);
}

int Middle(const RECT& rc) { return (rc.top + rc.bottom) / 2; }

// Row by row from the top: a control is on a row when it reaches past the middle of the row's
// first control and that one past its own; each row from the left.
void SortInReadingOrder(std::vector<CControlUI*>& controls) {
    std::stable_sort(controls.begin(), controls.end(),
                     [](CControlUI* a, CControlUI* b) { return a->GetPos().top < b->GetPos().top; });
    std::vector<CControlUI*> sorted;
    for (size_t first = 0; first < controls.size();) {
        const RECT& head = controls[first]->GetPos();
        size_t end = first + 1;
        while (end < controls.size() && controls[end]->GetPos().top < Middle(head) && head.top < Middle(controls[end]->GetPos()))
            ++end;
        std::vector<CControlUI*> row(controls.begin() + static_cast<long>(first), controls.begin() + static_cast<long>(end));
        std::stable_sort(row.begin(), row.end(),
                         [](CControlUI* a, CControlUI* b) { return a->GetPos().left < b->GetPos().left; });
        sorted.insert(sorted.end(), row.begin(), row.end());
        first = end;
    }
    controls.swap(sorted);
}

// The subtree's tab stops, each container's children in reading order; `keep` is taken as
// one wherever it is shown.
void Collect(CControlUI* control, CControlUI* keep, std::vector<CControlUI*>& stops) {
    if (!control->IsVisible()) return;
    if (control == keep || TakesTab(control)) stops.push_back(control);
    auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"));
    if (!container) return;
    std::vector<CControlUI*> children;
    for (int i = 0; i < container->GetCount(); ++i) children.push_back(container->GetItemAt(i));
    SortInReadingOrder(children);
    for (CControlUI* child : children) Collect(child, keep, stops);
}

}  // namespace

std::vector<CControlUI*> TabStops(CControlUI& root) {
    std::vector<CControlUI*> stops;
    Collect(&root, nullptr, stops);
    return stops;
}

CControlUI* NextTabStop(CPaintManagerUI& manager, CControlUI* from, bool forward) {
    manager.UpdateLayout();
    CControlUI* root = manager.GetRoot();
    if (!root) return nullptr;
    // A focused control that takes no Tab itself (a list row's label) still has its place.
    std::vector<CControlUI*> stops;
    Collect(root, from, stops);
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end()) {
        if (stops.empty()) return nullptr;
        return forward ? stops.front() : stops.back();
    }
    const size_t count = stops.size();
    const size_t index = static_cast<size_t>(at - stops.begin());
    CControlUI* next = stops[(index + (forward ? 1 : count - 1)) % count];
    return next == from ? nullptr : next;
}

void MoveTabFocus(CPaintManagerUI& manager, CControlUI* from, bool forward) {
    CControlUI* next = NextTabStop(manager, from, forward);
    if (!next) return;
    manager.SetFocusShown(true);
    next->SetFocus();
    if (auto* edit = static_cast<CEditUI*>(next->GetInterface(L"Edit")); edit && manager.GetFocus() == edit) edit->SetSelAll();
}

}  // namespace dui
