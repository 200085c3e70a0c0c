#include "platform/dui/DialogBuilder.h"

#include <algorithm>
#include <utility>

#include <pugixml.hpp>

#include "platform/dui/AttributeParser.h"
#include "platform/dui/ControlFactory.h"
#include "platform/dui/ControlUI.h"
#include "platform/dui/PaintManagerUI.h"
#include "platform/dui/ResourceManager.h"
#include "platform/dui/SkinFile.h"

namespace {

// Includes nested deeper than this are a loop in the skin.
constexpr int kMaxIncludeDepth = 8;
// A skin that asks for more than this is not one: the largest page has a few hundred controls.
constexpr int kMaxIncludeCount = 1000;
// Controls built and include copies made by one build, the builds of the panels its callback
// makes from their own files included: nearly four times the largest page (the mouse's, with its
// panels), and few enough that a skin asking for more is cut off before it takes a second.
constexpr int kMaxBuildSteps = 2000;
constexpr int kMaxNesting = 100;        // controls within controls; real pages nest a dozen deep
// A style may start from another style; deeper than this it names itself in a loop.
constexpr int kMaxStyleDepth = 4;

// What one build may still spend, shared by the builders of its includes and its panels.
struct BuildBudget {
    int stepsLeft = kMaxBuildSteps;
    int nesting = 0;
};

// The build under way on this thread: a Create the callback calls while it runs spends from it.
thread_local BuildBudget* buildUnderWay = nullptr;

CDuiString Attr(const pugi::xml_node& node, const char* name) { return dui::Wide(node.attribute(name).value()); }

void ApplyWindowAttributes(const pugi::xml_node& window, CPaintManagerUI& manager) {
    for (const pugi::xml_attribute& a : window.attributes()) {
        const CDuiString name = dui::Wide(a.name());
        const CDuiString value = dui::Wide(a.value());
        if (name == L"size") {
            const SIZE sz = dui::ParseSize(value);
            manager.SetInitSize(sz.cx, sz.cy);
        } else if (name == L"mininfo") {
            const SIZE sz = dui::ParseSize(value);
            manager.SetMinInfo(sz.cx, sz.cy);
        } else if (name == L"maxinfo") {
            const SIZE sz = dui::ParseSize(value);
            manager.SetMaxInfo(sz.cx, sz.cy);
        } else if (name == L"caption") {
            manager.SetCaptionRect(dui::ParseRect(value));
        } else if (name == L"sizebox") {
            manager.SetSizeBox(dui::ParseRect(value));
        } else if (name == L"roundcorner") {
            const SIZE sz = dui::ParseSize(value);
            manager.SetRoundCorner(sz.cx, sz.cy);
        }
    }
}

bool IsWindowResource(const pugi::xml_node& node) {
    const CDuiString tag = dui::Wide(node.name());
    return tag == L"Font" || tag == L"Style" || tag == L"Default" || tag == L"Image";
}

// <Font>, <Style> and <Default> children of a <Window>.
void ApplyWindowResource(const pugi::xml_node& node, CPaintManagerUI& manager) {
    const CDuiString tag = dui::Wide(node.name());
    const bool shared = dui::ParseBool(Attr(node, "shared"));
    if (tag == L"Font") {
        const int id = node.attribute("id").as_int(-1);
        const CDuiString face = Attr(node, "name");
        const int size = std::clamp(node.attribute("size").as_int(12), -dui::kLongestSkinLength, dui::kLongestSkinLength);
        const bool bold = dui::ParseBool(Attr(node, "bold"));
        const bool underline = dui::ParseBool(Attr(node, "underline"));
        const bool italic = dui::ParseBool(Attr(node, "italic"));
        if (dui::ParseBool(Attr(node, "default"))) manager.SetDefaultFont(face, size, bold, underline, italic, shared);
        if (id >= 0) manager.AddFont(id, face, size, bold, underline, italic, shared);
    } else if (tag == L"Style") {
        manager.AddStyle(Attr(node, "name"), Attr(node, "value"), shared);
    } else if (tag == L"Default") {
        manager.AddDefaultAttributeList(Attr(node, "name"), Attr(node, "value"), shared);
    }
}

class TreeBuilder {
public:
    TreeBuilder(IDialogBuilderCallback* callback, CPaintManagerUI* manager, int includeDepth, BuildBudget& budget)
        : callback_(callback), manager_(manager), includeDepth_(includeDepth), budget_(budget) {}

    // Builds the element's control children under parent (a container), or at the top (no
    // parent) only the first control, which nothing else would own; returns the first control built.
    CControlUI* Children(const pugi::xml_node& node, CControlUI* parent) {
        CControlUI* first = nullptr;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            CControlUI* built = Element(child, parent);
            if (!first) first = built;
            if (first && !parent) break;
        }
        return first;
    }

private:
    CControlUI* Element(const pugi::xml_node& node, CControlUI* parent) {
        const CDuiString tag = dui::Wide(node.name());
        if (tag == L"Include") return Include(node, parent);
        if (budget_.nesting >= kMaxNesting || !TakeStep()) return nullptr;
        CControlUI* control = callback_ ? callback_->CreateControl(tag) : nullptr;
        if (!control) control = CControlFactory::GetInstance()->CreateControl(tag);
        if (!control) return nullptr;
        if (manager_) {
            for (const auto& [name, value] : dui::ParseAttributeList(manager_->GetDefaultAttributeList(tag).str()))
                Apply(control, name, value, 0);
        }
        for (const pugi::xml_attribute& a : node.attributes()) Apply(control, dui::Wide(a.name()), dui::Wide(a.value()), 0);
        ++budget_.nesting;
        Children(node, control);
        --budget_.nesting;
        if (parent && !Attach(control, parent)) {
            delete control;
            return nullptr;
        }
        return control;
    }

    // An attribute of the element or of its class's default; "style" names one of the window's
    // styles (the control has no manager yet to look it up itself), which may itself start from
    // another style.
    void Apply(CControlUI* control, const CDuiString& name, const CDuiString& value, int styleDepth) {
        if (name != L"style") {
            control->SetAttribute(name, value);
            return;
        }
        if (!manager_ || styleDepth >= kMaxStyleDepth) return;
        for (const auto& [attribute, styled] : dui::ParseAttributeList(manager_->GetStyle(value).str()))
            Apply(control, attribute, styled, styleDepth + 1);
    }

    bool TakeStep() {
        if (budget_.stepsLeft <= 0) return false;
        --budget_.stepsLeft;
        return true;
    }

    static bool Attach(CControlUI* control, CControlUI* parent) {
        auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
        return container && container->Add(control);
    }

    CControlUI* Include(const pugi::xml_node& node, CControlUI* parent) {
        if (includeDepth_ >= kMaxIncludeDepth) return nullptr;
        const CDuiString source = Attr(node, "source");
        const int count = std::clamp(node.attribute("count").as_int(1), 1, kMaxIncludeCount);
        // Each copy takes a step; the file is read once however often it is built.
        pugi::xml_document doc;
        if (!TakeStep() || !dui::LoadSkinXml(doc, source)) return nullptr;
        const pugi::xml_node root = doc.document_element();
        const bool window = dui::Wide(root.name()) == L"Window";
        CControlUI* first = nullptr;
        for (int i = 0; i < count && !(first && !parent); ++i) {
            if (i > 0 && !TakeStep()) return first;
            TreeBuilder nested(callback_, manager_, includeDepth_ + 1, budget_);
            CControlUI* built = window ? nested.Children(root, parent) : nested.Element(root, parent);
            if (!first) first = built;
        }
        return first;
    }

    IDialogBuilderCallback* callback_;
    CPaintManagerUI* manager_;
    int includeDepth_;
    BuildBudget& budget_;
};

}  // namespace

CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    if (!xml || !*xml) return nullptr;
    LPCTSTR file = xml;
    if (xml[0] != L'<') {
        if (LPCTSTR path = CResourceManager::GetInstance()->GetXmlPath(xml)) file = path;
    }
    pugi::xml_document doc;
    if (!dui::LoadSkinXml(doc, file)) return nullptr;
    const pugi::xml_node root = doc.document_element();
    BuildBudget own;
    BuildBudget& budget = buildUnderWay ? *buildUnderWay : own;
    struct Spending {
        BuildBudget* outer;
        ~Spending() { buildUnderWay = outer; }
    } spending{std::exchange(buildUnderWay, &budget)};
    TreeBuilder builder(pCallback, pManager, 0, budget);
    CControlUI* built = nullptr;
    if (dui::Wide(root.name()) == L"Window") {
        if (pManager) ApplyWindowAttributes(root, *pManager);
        pugi::xml_document controls;
        for (const pugi::xml_node& child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (IsWindowResource(child)) {
                if (pManager) ApplyWindowResource(child, *pManager);
            } else {
                controls.append_copy(child);
            }
        }
        built = builder.Children(controls, pParent);
    } else {
        built = builder.Children(doc, pParent);
    }
    if (built && !pParent && pManager) built->SetManager(pManager, nullptr, false);
    return built;
}
