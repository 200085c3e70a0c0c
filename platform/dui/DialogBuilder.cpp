#include "platform/dui/DialogBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

using AttributeList = std::vector<std::pair<CDuiString, CDuiString>>;

// An element as the builder reads it, in the toolkit's strings.
struct ElementText {
    CDuiString tag;
    AttributeList attributes;
};

// A manager's attribute lists of one kind (classes' defaults, or styles) by name, each parsed once.
class ParsedLists {
public:
    template <class Read>
    const AttributeList& Get(const CDuiString& name, Read read) {
        auto it = lists_.find(name.str());
        if (it == lists_.end()) it = lists_.emplace(name.str(), dui::ParseAttributeList(read(name).str())).first;
        return it->second;
    }
    void Clear() { lists_.clear(); }

private:
    std::unordered_map<std::wstring, AttributeList> lists_;
};

// What one build may still spend, shared by the builders of its includes and its panels, and what
// they read more than once: an include's copies, and the panels a page holds several of, are the
// same elements each time, and every control of a class or style has the same attribute list.
struct BuildBudget {
    int stepsLeft = kMaxBuildSteps;
    int nesting = 0;
    // By the file name or text the skin gives; null where it is no skin. Each is held until the
    // build ends, so that its nodes stay the keys of their elements' text.
    std::unordered_map<std::wstring, std::unique_ptr<pugi::xml_document>> documents;
    std::unordered_map<const pugi::xml_node_struct*, ElementText> elements;
    // The class defaults and styles of the manager they were read from, as they were then.
    const CPaintManagerUI* listsOf = nullptr;
    ParsedLists defaults;
    ParsedLists styles;
    std::vector<ParsedLists> retired;

    // The file or text, read once for the whole build; null when it is no skin.
    const pugi::xml_document* Document(LPCTSTR source) {
        auto [it, added] = documents.try_emplace(source);
        if (added) {
            auto doc = std::make_unique<pugi::xml_document>();
            if (dui::LoadSkinXml(*doc, source)) it->second = std::move(doc);
        }
        return it->second.get();
    }

    const ElementText& Text(const pugi::xml_node& node) {
        auto [it, added] = elements.try_emplace(node.internal_object());
        if (added) {
            it->second.tag = dui::Wide(node.name());
            for (const pugi::xml_attribute& a : node.attributes())
                it->second.attributes.emplace_back(dui::Wide(a.name()), dui::Wide(a.value()));
        }
        return it->second;
    }

    const AttributeList& Defaults(const CPaintManagerUI& manager, const CDuiString& tag) {
        ReadFrom(manager);
        return defaults.Get(tag, [&](const CDuiString& name) { return manager.GetDefaultAttributeList(name); });
    }

    const AttributeList& Style(const CPaintManagerUI& manager, const CDuiString& style) {
        ReadFrom(manager);
        return styles.Get(style, [&](const CDuiString& name) { return manager.GetStyle(name); });
    }

    // Once the build has set a window's resources (a panel of its own window file may), the lists
    // are read anew; the old ones stay until the build ends, as a control may be taking them.
    void ForgetLists() {
        retired.push_back(std::move(defaults));
        retired.push_back(std::move(styles));
        defaults.Clear();
        styles.Clear();
        listsOf = nullptr;
    }

private:
    void ReadFrom(const CPaintManagerUI& manager) {
        if (listsOf == &manager) return;
        ForgetLists();
        listsOf = &manager;
    }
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
    // A window's resources among the children are left out where `resources` says they are
    // applied apart.
    CControlUI* Children(const pugi::xml_node& node, CControlUI* parent, bool resources = false) {
        CControlUI* first = nullptr;
        for (const pugi::xml_node& child : node.children()) {
            if (budget_.stepsLeft <= 0) break;
            if (child.type() != pugi::node_element || (resources && IsWindowResource(child))) continue;
            CControlUI* built = Element(child, parent);
            if (!first) first = built;
            if (first && !parent) break;
        }
        return first;
    }

private:
    CControlUI* Element(const pugi::xml_node& node, CControlUI* parent) {
        const ElementText& text = budget_.Text(node);
        const CDuiString& tag = text.tag;
        if (tag == L"Include") return Include(node, parent);
        if (budget_.nesting >= kMaxNesting || !TakeStep()) return nullptr;
        CControlUI* control = callback_ ? callback_->CreateControl(tag) : nullptr;
        if (!control) control = CControlFactory::GetInstance()->CreateControl(tag);
        if (!control) return nullptr;
        if (manager_) ApplyList(control, budget_.Defaults(*manager_, tag), 0);
        for (const auto& [name, value] : text.attributes) Apply(control, name, value, 0);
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
        ApplyList(control, budget_.Style(*manager_, value), styleDepth + 1);
    }

    void ApplyList(CControlUI* control, const AttributeList& list, int styleDepth) {
        for (const auto& [name, value] : list) Apply(control, name, value, styleDepth);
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
        // Each copy takes a step; the file is read once however often the build includes it.
        if (!TakeStep()) return nullptr;
        const pugi::xml_document* doc = budget_.Document(source);
        if (!doc) return nullptr;
        const pugi::xml_node root = doc->document_element();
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
    BuildBudget own;
    BuildBudget& budget = buildUnderWay ? *buildUnderWay : own;
    const pugi::xml_document* doc = budget.Document(file);
    if (!doc) return nullptr;
    const pugi::xml_node root = doc->document_element();
    struct Spending {
        BuildBudget* outer;
        ~Spending() { buildUnderWay = outer; }
    } spending{std::exchange(buildUnderWay, &budget)};
    TreeBuilder builder(pCallback, pManager, 0, budget);
    CControlUI* built = nullptr;
    if (dui::Wide(root.name()) == L"Window") {
        if (pManager) {
            budget.ForgetLists();
            ApplyWindowAttributes(root, *pManager);
            for (const pugi::xml_node& child : root.children())
                if (IsWindowResource(child)) ApplyWindowResource(child, *pManager);
        }
        built = builder.Children(root, pParent, true);
    } else {
        built = builder.Children(*doc, pParent);
    }
    if (built && !pParent && pManager) built->SetManager(pManager, nullptr, false);
    return built;
}
