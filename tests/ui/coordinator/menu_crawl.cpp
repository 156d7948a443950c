#include "ui/coordinator/menu_crawl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/scene/transform.h"
#include "ui/widgets/buttons/common_button.h"

namespace Kuvo3 {
namespace {

using KuvoLab::UiProbe::Pressable;

/// The line that echoes every tap of the rows says nothing about what the tap did, nor do the autosave's notices,
/// which come on a timer.
bool IsEcho(std::string_view text) {
    return text.starts_with("点击底部菜单：") || text.starts_with("点击顶部菜单：") || text.starts_with("自动保存");
}

/// Every text of the canvases that shows and belongs to no pressable.
void CollectTexts(const std::vector<KuvoLab::UiElement>& elements, bool insidePressable,
                  const std::set<std::string>& pressableNames, std::multiset<std::string>& texts) {
    for (const KuvoLab::UiElement& element : elements) {
        const bool pressable = insidePressable || pressableNames.contains(element.name);
        if (!pressable && element.kind.ends_with("Text") && !element.label.empty() && !IsEcho(element.label)) {
            texts.insert(element.label);
        }
        CollectTexts(element.children, pressable, pressableNames, texts);
    }
}

std::string Shortened(std::string_view text, size_t most = 16) {
    std::string flat(text);
    std::ranges::replace(flat, '\n', ' ');
    // Cut on a whole character of UTF-8, never inside one.
    size_t cut = 0, characters = 0;
    while (cut < flat.size() && characters < most) {
        const auto lead = static_cast<unsigned char>(flat[cut]);
        cut += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        ++characters;
    }
    return cut < flat.size() ? flat.substr(0, cut) + "…" : flat;
}

/// The label with the numbers that change from one run to the next put as "#": the numbers that the scene gives its
/// objects ("dir_3"), ids ("user_34ec2") and dates ("2026_12_29"), each a run of letters and digits with a digit in it
/// and an underscore beside it.
std::string Anonymous(std::string_view label) {
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    std::string plain;
    for (size_t i = 0; i < label.size();) {
        if (!isWord(label[i])) {
            plain += label[i++];
            continue;
        }
        size_t end = i;
        bool digit = false;
        for (; end < label.size() && isWord(label[end]); ++end) {
            if (std::isdigit(static_cast<unsigned char>(label[end]))) digit = true;
        }
        const bool besideUnderscore = (i > 0 && label[i - 1] == '_') || (end < label.size() && label[end] == '_');
        plain += digit && besideUnderscore ? std::string("#") : std::string(label.substr(i, end - i));
        i = end;
    }
    return plain;
}

/// An effect's text with every number written "#": a counter or a frame that a tap shows depends on how long the
/// walk has run, not on what the button does.
std::string Numberless(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            plain += text[i];
        } else if (plain.empty() || plain.back() != '#') {
            plain += '#';
        }
    }
    return plain;
}

/// The first few labels, shortened, for a table cell. An id in a label is put as "#" whole, as in a path: the letters
/// of a random one would change the cell from one run to the next.
std::string FewLabels(const std::vector<std::string>& labels) {
    std::vector<std::string> few;
    for (size_t i = 0; i < labels.size() && i < 3; ++i) few.push_back(Shortened(Numberless(Anonymous(labels[i])), 10));
    return fmt::format("{}{}", fmt::join(few, ", "), labels.size() > 3 ? ", …" : "");
}

/// A button that closes what it stands in, as a person looks for one to go back.
bool IsCloser(const CrawlView::Button& button) {
    static const std::set<std::string_view> kClosers{"closeBtn", "CloseBtn", "btnClose", "关闭", "取消", "返回"};
    return kClosers.contains(button.name) || kClosers.contains(button.label);
}

}  // namespace

CrawlView CrawlView::Look() {
    CrawlView view;
    std::set<std::string> names;
    for (const Pressable& pressable : KuvoLab::UiProbe::Pressables()) {
        const KuvoLab::UiElement& element = pressable.element;
        // A button that something covers at its centre is not one that a person sees or can tap.
        std::vector<UiHit> hits;
        EventSystem::Raycast(pressable.object->GetComponent<RectTransform>()->WorldRect().Center(), hits);
        if (hits.empty() || !hits.front().object->GetTransform().IsChildOf(&pressable.object->GetTransform())) {
            continue;
        }
        Button button{.label = element.label,
                      .name = element.name,
                      .on = element.on,
                      .value = element.value,
                      .interactable = element.interactable,
                      .object = pressable.object};
        if (const Ref<TextInput> input = pressable.object->GetComponent<TextInput>()) {
            button.input = true;
            button.editing = input->IsEditing();
        }
        if (const Ref<KuvoLab::CommonButton> common = pressable.object->GetComponent<KuvoLab::CommonButton>();
            common && common->button) {
            button.look = common->button->buttonViews;
        }
        button.input = button.input || element.value.has_value();
        names.insert(element.name);
        view.buttons.push_back(std::move(button));
    }
    CollectTexts(KuvoLab::UiProbe::Snapshot(), false, names, view.texts);
    return view;
}

std::string CrawlView::Place() const {
    std::string place;
    for (const Button& button : buttons) place += button.Key() + "\x1e";
    return place;
}

std::string CrawlView::Signature() const {
    std::string signature;
    for (const Button& button : buttons) {
        signature +=
            fmt::format("{}\x1f{}\x1f{}\x1e", button.Key(), button.on ? int(*button.on) : -1, int(button.interactable));
    }
    return signature;
}

namespace {

/// The window through which the view shows its content.
const RectTransform& WindowOf(const ScrollView& view) {
    return view.viewport ? *view.viewport : *view.GetComponent<RectTransform>();
}

/// Whether a button of the content lies below the window (in a list) or to its right (in a row), past its edge.
bool ButtonBeyond(const Transform& parent, const Rect& window, int axis) {
    for (const Ref<Transform>& child : parent.Children()) {
        if (!child->GetObject().IsActive()) continue;
        if (child->GetObject().GetComponent<KuvoLab::CommonButton>()) {
            const Ref<RectTransform> rect = child->GetObject().GetComponent<RectTransform>();
            const Vec2 centre = rect ? rect->WorldRect().Center() : Vec2{};
            if (rect && (axis == 1 ? centre.y < window.Min().y : centre.x > window.Max().x)) return true;
            continue;
        }
        if (ButtonBeyond(*child, window, axis)) return true;
    }
    return false;
}

/// The axis along which the content goes on past the window with a button there: below it (a list) or to its right
/// (a row).
std::optional<int> AxisWithMore(const ScrollView& view) {
    if (!view.content) return std::nullopt;
    const Rect window = WindowOf(view).WorldRect();
    for (const int axis : {1, 0}) {
        if (!(axis == 1 ? view.vertical : view.horizontal)) continue;
        if (ButtonBeyond(view.content->GetTransform(), window, axis)) return axis;
    }
    return std::nullopt;
}

/// What tells a list or row apart from the others across two looks, and how far it has been scrolled.
std::string ScrollKey(const ScrollView& view) {
    const Vec2 at = view.NormalizedPosition();
    return fmt::format("\x1dscroll {}/{} {:.1f} {:.1f}", view.GetObject().name,
                       view.content ? view.content->GetObject().name : std::string(), at.x, at.y);
}

}  // namespace

std::vector<Ref<ScrollView>> Scrollables() {
    std::vector<std::pair<Rect, Ref<ScrollView>>> found;
    for (const Ref<ScrollView>& view : SceneObject::FindAll<ScrollView>()) {
        if (!view->GetObject().IsActiveInHierarchy() || !AxisWithMore(*view)) continue;
        // A person scrolls what they see: the middle of the window shows, and nothing else covers it there.
        const Rect window = WindowOf(*view).WorldRect();
        std::vector<UiHit> hits;
        EventSystem::Raycast(window.Center(), hits);
        if (hits.empty() || !hits.front().object->GetTransform().IsChildOf(&view->GetTransform())) continue;
        found.emplace_back(window, view);
    }
    // Reading order: top to bottom, then left to right.
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) {
        if (a.first.Max().y != b.first.Max().y) return a.first.Max().y > b.first.Max().y;
        return a.first.Min().x < b.first.Min().x;
    });
    std::vector<Ref<ScrollView>> views;
    for (auto& [window, view] : found) views.push_back(std::move(view));
    return views;
}

std::pair<Vec2, std::vector<Vec2>> ScrollDrag(const ScrollView& view) {
    const Rect window = WindowOf(view).WorldRect();
    const bool down = AxisWithMore(view) == 1;
    // Four fifths of the window, in small moves, so that the content does not glide far past the page.
    constexpr int kMoves = 12;
    const Vec2 move = down ? Vec2{0, window.height * 0.8f / kMoves} : Vec2{-window.width * 0.8f / kMoves, 0};
    return {window.Center(), std::vector<Vec2>(kMoves, move)};
}

bool Crawler::Restored() const { return CrawlView::Look().Signature() == root_; }

void Crawler::NoteScrollViews() {
    for (const Ref<ScrollView>& view : SceneObject::FindAll<ScrollView>()) {
        if (view->GetObject().IsActiveInHierarchy()) scrollStarts_.try_emplace(view, view->NormalizedPosition());
    }
}

void Crawler::ScrollBack() {
    for (const auto& [view, start] : scrollStarts_) {
        if (!view || !view->content) continue;
        // Only along the axes that scroll: the other keeps the place that its layout gave the content.
        if (view->horizontal) view->SetNormalizedPosition(0, start.x);
        if (view->vertical) view->SetNormalizedPosition(1, start.y);
        view->StopGliding();
    }
}

void Crawler::SwitchBack() {
    std::multiset<std::string> stuck;
    for (int turn = 0; turn < 16; ++turn) {
        const CrawlView now = CrawlView::Look();
        // A switch in its other state, or a button that steps through labels showing another than at the start.
        const auto differs = std::ranges::find_if(now.buttons, [&](const CrawlView::Button& button) {
            if (!button.interactable || stuck.count(button.Key()) >= 3) return false;
            if (IsCloser(button) && !rootStates_.contains(button.Key())) return true;
            const auto was = rootStates_.find(button.Key());
            if (was != rootStates_.end()) return button.on && was->second != button.on;
            return !button.input && rootNames_.contains(button.name);
        });
        if (differs == now.buttons.end()) return;
        stuck.insert(differs->Key());
        const std::vector<Ref<SceneObject>> same = KuvoLab::UiProbe::Find(differs->label);
        const auto at = std::ranges::find(same, differs->object);
        if (at == same.end()) continue;
        try {
            driver.tap({differs->label, static_cast<int>(at - same.begin()) + 1});
        } catch (const KuvoLab::UiProbeError&) {
        }
    }
}

bool Crawler::Reach(const CrawlPath& path) {
    ScrollBack();
    driver.restore(false);
    if (!Restored()) SwitchBack();
    if (!Restored()) {
        driver.restore(true);
        SwitchBack();
    }
    if (std::getenv("KUVO3_CRAWL_DEBUG") && !Restored()) {
        std::string extra;
        for (const CrawlView::Button& button : CrawlView::Look().buttons) {
            const auto was = rootStates_.find(button.Key());
            if (was == rootStates_.end() || was->second != button.on) extra += button.name + "[" + button.label + "] ";
        }
        fmt::print(stderr, "Not restored before {}: {}\n", PathText(path), extra);
    }
    for (const CrawlStep& step : path) {
        if (step.scroll) {
            const std::vector<Ref<ScrollView>> views = Scrollables();
            if (static_cast<int>(views.size()) < step.nth) return false;
            driver.scroll(*views[step.nth - 1]);
            continue;
        }
        if (static_cast<int>(KuvoLab::UiProbe::Find(step.label).size()) < step.nth) {
            if (std::getenv("KUVO3_CRAWL_DEBUG"))
                fmt::print(stderr, "{} not found for {}\n", step.label, PathText(path));
            return false;
        }
        try {
            driver.tap(step);
        } catch (const KuvoLab::UiProbeError& e) {
            if (std::getenv("KUVO3_CRAWL_DEBUG")) fmt::print(stderr, "{} for {}\n", e.what(), PathText(path));
            return false;
        }
    }
    driver.errors();
    return true;
}

std::string Crawler::Effect(const CrawlView& before, const CrawlView::Button& tapped, size_t queuedBefore,
                            const CrawlView& after, const std::vector<std::string>& errors,
                            const std::map<std::string, std::string>& stateBefore, bool& fault) const {
    std::vector<std::string> parts;
    const std::vector<std::string> queued = driver.queued();
    std::vector<std::string> methods;
    for (size_t i = queuedBefore; i < queued.size(); ++i) {
        if (std::ranges::find(methods, queued[i]) == methods.end()) methods.push_back(queued[i]);
    }
    if (!methods.empty()) parts.push_back(fmt::format("queues {}", fmt::join(methods, ", ")));

    std::map<std::string, const CrawlView::Button*> was, is;
    for (const CrawlView::Button& button : before.buttons) was.emplace(button.Key(), &button);
    for (const CrawlView::Button& button : after.buttons) is.emplace(button.Key(), &button);
    std::vector<std::string> shown, hidden;
    int switched = 0, changed = 0;
    bool switchedItself = false, restyledItself = false;
    bool editing = false;
    for (const CrawlView::Button& button : after.buttons) {
        const auto found = was.find(button.Key());
        if (found == was.end()) {
            shown.push_back(button.label);
            continue;
        }
        const CrawlView::Button& old = *found->second;
        if (button.on != old.on || button.interactable != old.interactable) {
            if (button.object == tapped.object) {
                switchedItself = true;
            } else {
                ++switched;
            }
        }
        if (button.value != old.value) ++changed;
        // Only the tapped button's look is its answer: the menu bar restyles the buttons of the panels that it
        // opens and closes.
        restyledItself = restyledItself || (button.object == tapped.object && button.look != old.look);
        editing = editing || (button.editing && !old.editing);
    }
    for (const CrawlView::Button& button : before.buttons) {
        if (!is.contains(button.Key())) hidden.push_back(button.label);
    }
    if (!shown.empty()) parts.push_back(fmt::format("shows {} ({})", shown.size(), FewLabels(shown)));
    if (!hidden.empty()) parts.push_back(fmt::format("hides {}", hidden.size()));
    if (switchedItself) parts.push_back("switches itself");
    if (switched > 0) parts.push_back(fmt::format("switches {} other{}", switched, switched > 1 ? "s" : ""));
    if (changed > 0) parts.push_back(fmt::format("changes {} value{}", changed, changed > 1 ? "s" : ""));
    if (restyledItself) parts.push_back("changes its look");
    if (editing || (tapped.input && std::ranges::any_of(after.buttons, &CrawlView::Button::editing))) {
        parts.push_back("takes text");
    }
    std::vector<std::string> told;
    for (const std::string& text : after.texts) {
        if (after.texts.count(text) > before.texts.count(text)) told.push_back(text);
    }
    if (!told.empty() && shown.empty())
        parts.push_back(fmt::format("tells \"{}\"", Shortened(Numberless(told.front()), 24)));
    std::vector<std::string> states;
    for (const auto& [name, value] : driver.state()) {
        const auto was = stateBefore.find(name);
        if (was == stateBefore.end() || was->second != value) states.push_back(name);
    }
    if (!states.empty()) parts.push_back(fmt::format("changes the {}", fmt::join(states, ", ")));
    if (!errors.empty()) parts.push_back(fmt::format("logs \"{}\"", Shortened(errors.front(), 60)));

    // The chosen one of a set of choices, tapped again, has nothing left to do.
    const auto tappedAfter = std::ranges::find(after.buttons, tapped.object, &CrawlView::Button::object);
    if (parts.empty() && tapped.on == true && tappedAfter != after.buttons.end() && tappedAfter->on == true) {
        fault = false;
        return "already chosen";
    }
    // A button whose only answer is its own look does nothing that a person can use.
    fault = !errors.empty() || parts.empty() || (parts.size() == 1 && switchedItself);
    return parts.empty() ? "nothing" : fmt::format("{}", fmt::join(parts, "; "));
}

std::vector<CrawlRecord> Crawler::Walk() {
    struct Place {
        CrawlPath path;
        std::set<std::string> known;  ///< The buttons that showed before the last step.
    };
    std::vector<CrawlRecord> records;
    driver.restore(true);
    const CrawlView start = CrawlView::Look();
    NoteScrollViews();
    root_ = start.Signature();
    for (const CrawlView::Button& button : start.buttons) {
        rootStates_.emplace(button.Key(), button.on);
        rootNames_.insert(button.name);
    }
    std::set<std::string> visited{CrawlView::Look().Place()};
    std::deque<Place> places{Place{}};
    while (!places.empty() && static_cast<int>(records.size()) < limit) {
        const Place place = std::move(places.front());
        places.pop_front();
        if (!Reach(place.path)) {
            records.push_back({place.path, "cannot be reached again", false});
            continue;
        }
        const CrawlView here = CrawlView::Look();
        std::set<std::string> keys;
        for (const CrawlView::Button& button : here.buttons) keys.insert(button.Key());
        // The buttons to tap, found again after each restore by their label and rank among that label.
        std::vector<CrawlStep> steps;
        std::vector<std::string> stepKeys;
        for (const CrawlView::Button& button : here.buttons) {
            if (place.known.contains(button.Key())) continue;
            const std::vector<Ref<SceneObject>> same = KuvoLab::UiProbe::Find(button.label);
            const auto at = std::ranges::find(same, button.object);
            if (at == same.end()) continue;
            steps.push_back({button.label, static_cast<int>(at - same.begin()) + 1});
            stepKeys.push_back(button.Key());
        }
        // Then each list or row that has more to show, scrolled a page on; once more after each page.
        const std::vector<Ref<ScrollView>> scrollables = Scrollables();
        for (size_t rank = 0; rank < scrollables.size(); ++rank) {
            const std::string key = ScrollKey(*scrollables[rank]);
            keys.insert(key);
            if (place.known.contains(key)) continue;
            steps.push_back({"", static_cast<int>(rank) + 1, true});
            stepKeys.push_back(key);
        }
        bool untouched = true;
        for (size_t i = 0; i < steps.size() && static_cast<int>(records.size()) < limit; ++i) {
            CrawlPath path = place.path;
            path.push_back(steps[i]);
            if (!untouched && !Reach(place.path)) {
                records.push_back({path, "cannot be reached again", false});
                continue;
            }
            const CrawlView before = CrawlView::Look();
            if (steps[i].scroll) {
                const std::vector<Ref<ScrollView>> views = Scrollables();
                const auto view = std::ranges::find(views, stepKeys[i], [](const auto& v) { return ScrollKey(*v); });
                if (view == views.end()) {
                    untouched = true;
                    continue;
                }
                steps[i].nth = static_cast<int>(view - views.begin()) + 1;
                path.back() = steps[i];
                const size_t queuedBefore = driver.queued().size();
                const std::map<std::string, std::string> stateBefore = driver.state();
                driver.errors();
                driver.scroll(**view);
                const CrawlView after = CrawlView::Look();
                NoteScrollViews();
                bool fault = false;
                // A scroll answers with what it brings into sight, or with nothing when what it brings takes no tap.
                const std::string effect =
                    Effect(before, CrawlView::Button{}, queuedBefore, after, driver.errors(), stateBefore, fault);
                records.push_back({path, effect, false});
                untouched = false;
                if (static_cast<int>(path.size()) < depth && visited.insert(after.Place()).second) {
                    places.push_back({path, keys});
                }
                continue;
            }
            const auto tapped = std::ranges::find(before.buttons, stepKeys[i], &CrawlView::Button::Key);
            // A button that showed only because an earlier tap left something open is walked where it belongs.
            if (tapped == before.buttons.end()) {
                untouched = true;
                continue;
            }
            if (!tapped->interactable) {
                records.push_back({path, "disabled", false});
                untouched = true;
                continue;
            }
            const size_t queuedBefore = driver.queued().size();
            const std::map<std::string, std::string> stateBefore = driver.state();
            driver.errors();
            try {
                driver.tap(steps[i]);
            } catch (const KuvoLab::UiProbeError&) {
                // The button moved or went between the look and the tap: the walk's own limit, not the editor's.
                records.push_back({path, "cannot be tapped", false});
                untouched = true;
                continue;
            }
            CrawlView after = CrawlView::Look();
            NoteScrollViews();
            bool fault = false;
            std::vector<std::string> errors = driver.errors();
            std::string effect = Effect(before, *tapped, queuedBefore, after, errors, stateBefore, fault);
            // What loads in the background (a list from the library, a picture) may answer later.
            if (fault && errors.empty()) {
                driver.settle();
                after = CrawlView::Look();
                errors = driver.errors();
                effect = Effect(before, *tapped, queuedBefore, after, errors, stateBefore, fault);
            }
            records.push_back({path, effect, fault});
            untouched = effect == "nothing";
            if (static_cast<int>(path.size()) < depth && !driver.sceneChanged() &&
                visited.insert(after.Place()).second) {
                places.push_back({path, keys});
            }
        }
    }
    return records;
}

std::string PathText(const CrawlPath& path) {
    std::vector<std::string> steps;
    for (const CrawlStep& step : path) {
        if (step.scroll) {
            steps.push_back(step.nth > 1 ? fmt::format("(scroll) #{}", step.nth) : std::string("(scroll)"));
            continue;
        }
        std::string label = Shortened(Anonymous(step.label), 24);
        steps.push_back(step.nth > 1 ? fmt::format("{} #{}", label, step.nth) : label);
    }
    return fmt::format("{}", fmt::join(steps, " › "));
}

}  // namespace Kuvo3
