/*
 * Checks controls by laying them out in a live scene tree, sending touches through it and
 * inspecting the items they draw. The fixture connects signals to a recording node, so a case
 * reads back one ordered list of reports and empties it before the next step. Touches are pushed
 * and then delivered by running a frame, while layout and drawing are asked for directly. The
 * popup fixture adds a menu above a full-screen button and a script listening to raw input, to
 * show which of them a touch reaches.
 */
#include "platform/scene/controls.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using json = nlohmann::json;
using test::add_node;
using test::RecordingNode;
using Lines = std::vector<std::string>;
using T = InputEvent::Type;

// Makes a single opaque white pixel. The images look alike, so the name is what tells a case which
// of them was drawn.
std::shared_ptr<Texture> tiny_texture(const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = 1;
    t->rgba = {255, 255, 255, 255};
    return t;
}

class ControlsTest : public testing::Test {
protected:
    // The template path is a placeholder; the case that needs a template puts one in by hand.
    // Building everything in the constructor leaves SetUp free for PopupTest, which overrides it
    // without having to call a base version.
    ControlsTest() : templates("/nonexistent", &resources) {
        Services s;
        s.resources = &resources;
        s.templates = &templates;
        // Wraps the key visibly, so "T(_OK)" in a result proves that the text went through
        // translation, and plain "_OK" that it did not.
        s.translate = [](std::string_view key) { return "T(" + std::string(key) + ")"; };
        tree = std::make_unique<SceneTree>(s);
        log = add_node<RecordingNode>(tree->root(), "log");
    }

    template <class C = Control>
    C* control(Node* parent, std::string name, glm::vec2 pos, glm::vec2 size, glm::vec2 anchor = {0, 0}) {
        auto* c = add_node<C>(parent ? parent : tree->root(), std::move(name));
        c->position = pos;
        c->size = size;
        c->anchor = anchor;
        return c;
    }
    // Every report of `n` named in `signals` lands in the log as "<name>.<signal>".
    void listen(Node* n, std::initializer_list<const char*> signals) {
        // The control's name is read at the time of connecting, so it must already be set. The
        // absolute path lets controls at any depth report to the same log, where button "b" yields
        // "b.pressed".
        for (const char* s : signals) n->connect(s, "/root/log", n->name + "." + s);
    }
    // Runs a frame for each event, so a press and its release arrive in separate frames and what
    // one event changes is in place before the next.
    void touch(T type, glm::vec2 pos, int finger = 0) {
        InputEvent e;
        e.type = type;
        e.pos = pos;
        e.finger = finger;
        tree->push_input(e);
        tree->frame(1.0 / 60);
    }
    void tap(glm::vec2 pos) {
        touch(T::TouchDown, pos);
        touch(T::TouchUp, pos);
    }
    // Calls draw() directly with the control's own rectangle and colour factor. Children are not
    // drawn, and even a menu that was never opened gives its items.
    static std::vector<UiItem> drawn(const Control* c) {
        std::vector<UiItem> out;
        c->draw(out, c->global_rect(), c->global_modulate());
        return out;
    }
    // Empties the log as it reads it, so two successive calls give separate stretches of reports.
    Lines heard() {
        Lines out = log->methods();
        log->log.clear();
        return out;
    }

    // The order matters in both directions: the library exists before the templates take its
    // address, and the tree, declared later, is destroyed before either.
    ResourceLibrary resources;
    TemplateLibrary templates;
    std::unique_ptr<SceneTree> tree;
    RecordingNode* log;
};

// ---------- layout ----------

TEST_F(ControlsTest, AnchorsPlaceControlsAgainstTheirParentsRect) {
    // Has no size of its own; the full_rect flag makes it cover the view, which gives the corner
    // and centre controls a rectangle to anchor to.
    Control* hud = control(nullptr, "hud", {0, 0}, {0, 0});
    hud->full_rect = true;
    Control* corner = control(hud, "corner", {-110, 10}, {100, 40}, {1, 0});
    Control* centre = control(hud, "centre", {-50, -20}, {100, 40}, {0.5f, 0.5f});
    Control* box = control(hud, "box", {100, 100}, {200, 200});
    Control* inner = control(box, "inner", {-20, -20}, {10, 10}, {1, 1});
    Control* filler = control(box, "filler", {5, 5}, {1, 1});
    filler->full_rect = true;
    Node* plain = add_node<Node3D>(box, "plain");  // not a control: looked through
    Control* deep = control(plain, "deep", {10, 0}, {5, 5}, {0, 1});

    struct Case {
        glm::vec2 view;
        Control* c;
        glm::vec2 pos, size;
    };
    // A control starts at the parent's corner plus anchor times parent size plus its own position.
    // "corner" gives 1280 * 1 - 110 = 1170 and "inner" 100 + 200 - 20 = 280. "filler" ignores its
    // own position and size, and "deep" measures from "box", giving 110 and 300.
    const Case cases[] = {
        {{1280, 720}, hud, {0, 0}, {1280, 720}},
        {{1280, 720}, corner, {1170, 10}, {100, 40}},
        {{1600, 720}, corner, {1490, 10}, {100, 40}},  // the corner stays in the corner
        {{1280, 720}, centre, {590, 340}, {100, 40}},
        {{1600, 900}, centre, {750, 430}, {100, 40}},
        {{1280, 720}, box, {100, 100}, {200, 200}},
        {{1280, 720}, inner, {280, 280}, {10, 10}},
        {{1280, 720}, filler, {100, 100}, {200, 200}},
        {{1280, 720}, deep, {110, 300}, {5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c->name << " in " << c.view.x << "x" << c.view.y);
        // No frame runs after this change, so the rectangle has to be worked out from the current
        // view size on demand.
        tree->view_size = c.view;
        Rect r = c.c->global_rect();
        EXPECT_EQ(r.pos, c.pos);
        EXPECT_EQ(r.size, c.size);
    }
}

TEST_F(ControlsTest, ModulateMultipliesDownTheTree) {
    Control* a = control(nullptr, "a", {0, 0}, {10, 10});
    Control* b = control(a, "b", {0, 0}, {10, 10});
    auto* c = control<ColorRect>(b, "c", {0, 0}, {10, 10});
    a->modulate = {1, 0.5f, 1, 0.5f};
    b->modulate.a = 0.5f;
    c->color = {1, 1, 1, 0.8f};
    // The inherited alpha is 0.5 * 0.5 = 0.25. The rectangle's own colour is not part of it and
    // comes in at drawing, giving 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(c->global_alpha(), 0.25f);
    auto items = drawn(c);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(items[0].color.g, 0.5f);
}

// ---------- hit testing ----------

TEST_F(ControlsTest, TouchReachesTheTopmostControlThatTakesIt) {
    auto* low = control<Button>(nullptr, "low", {0, 0}, {400, 400});
    auto* high = control<Button>(nullptr, "high", {100, 100}, {100, 100});
    auto* child = control<Button>(low, "child", {300, 300}, {50, 50});
    // Covers the whole view and comes after the buttons, so a hit test that counted plain controls
    // would return it for points inside the view.
    Control* glass = control(nullptr, "glass", {0, 0}, {1280, 720});  // lets touches through
    auto* holder = control(nullptr, "holder", {0, 0}, {1280, 720});
    auto* hidden = control<Button>(holder, "hidden", {0, 0}, {50, 50});
    (void)glass;
    // Hiding the parent must take its button out of hit testing, although that button's own flag
    // still says visible.
    holder->visible = false;

    struct Case {
        glm::vec2 pos;
        Control* expected;
    };
    // At (150, 150) both "low" and "high" contain the point, and the later sibling wins. A child
    // comes before its parent, as at (310, 310). A rectangle from 0 to 400 includes 399 but not
    // 400.
    const Case cases[] = {
        {{150, 150}, high}, {{50, 50}, low},     {{310, 310}, child}, {{399, 399}, low},
        {{400, 10}, nullptr},  // the right edge is outside
        {{900, 600}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        EXPECT_EQ(tree->control_at(c.pos), c.expected);
    }
    holder->visible = true;
    EXPECT_EQ(tree->control_at({10, 10}), hidden);
    hidden->visible = false;
    EXPECT_EQ(tree->control_at({10, 10}), low);

    // While paused only controls that keep running take touches.
    tree->set_pause(true);
    EXPECT_EQ(tree->control_at({150, 150}), nullptr);
    // A button set to keep processing becomes reachable during the pause, while the point found
    // nothing before that.
    high->pause_mode = PauseMode::Process;
    EXPECT_EQ(tree->control_at({150, 150}), high);
}

// ---------- buttons ----------

TEST_F(ControlsTest, ButtonReportsDownUpAndPressedOnlyWhenReleasedOverIt) {
    struct Step {
        T type;
        glm::vec2 pos;
        int finger;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool disabled;
        Lines expected;
    };
    const glm::vec2 in{50, 50}, out{600, 600};
    // A press belongs to the finger that began it, and where that finger lifts decides on
    // "pressed". Sliding off and back still counts, as the release point is inside. "button_up"
    // comes before "pressed" and is reported for a cancelled press too, so the two button signals
    // stay paired.
    const Case cases[] = {
        {"tap", {{T::TouchDown, in, 0}, {T::TouchUp, in, 0}}, false, {"b.button_down", "b.button_up", "b.pressed"}},
        {"slide off", {{T::TouchDown, in, 0}, {T::Drag, out, 0}, {T::TouchUp, out, 0}}, false,
         {"b.button_down", "b.button_up"}},
        {"slide off and back", {{T::TouchDown, in, 0}, {T::Drag, out, 0}, {T::TouchUp, in, 0}}, false,
         {"b.button_down", "b.button_up", "b.pressed"}},
        {"start outside", {{T::TouchDown, out, 0}, {T::TouchUp, in, 0}}, false, {}},
        {"disabled", {{T::TouchDown, in, 0}, {T::TouchUp, in, 0}}, true, {}},
        {"second finger ignored",
         {{T::TouchDown, in, 0}, {T::TouchDown, in, 1}, {T::TouchUp, in, 1}, {T::TouchUp, in, 0}}, false,
         {"b.button_down", "b.button_up", "b.pressed"}},
        {"other finger lifts elsewhere", {{T::TouchDown, in, 0}, {T::TouchUp, out, 1}, {T::TouchUp, in, 0}}, false,
         {"b.button_down", "b.button_up", "b.pressed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* b = control<Button>(nullptr, "b", {0, 0}, {100, 100});
        listen(b, {"button_down", "button_up", "pressed"});
        b->disabled = c.disabled;
        for (const auto& s : c.steps) touch(s.type, s.pos, s.finger);
        EXPECT_EQ(heard(), c.expected);
        EXPECT_FALSE(b->down());
        // Removed before the next round, which adds another button with the same name at the same
        // place.
        test::destroy_now(b);
    }
}

TEST_F(ControlsTest, ButtonHiddenOrFreedWhileHeldIsNotPressed) {
    auto* b = control<Button>(nullptr, "b", {0, 0}, {100, 100});
    listen(b, {"button_down", "button_up", "pressed"});
    touch(T::TouchDown, {50, 50});
    EXPECT_TRUE(b->down());
    Value v;
    ASSERT_TRUE(b->get("down", v));
    EXPECT_EQ(v, Value(true));
    // Hiding the button while it is held still leads to "button_up" on release, so a listener can
    // undo what "button_down" began, but not to "pressed".
    b->visible = false;
    touch(T::TouchUp, {50, 50});
    EXPECT_EQ(heard(), (Lines{"b.button_down", "b.button_up"}));

    b->visible = true;
    touch(T::TouchDown, {50, 50});
    b->queue_free();
    // The queued removal is carried out by this frame. From here on `b` points to a freed node, so
    // the case uses nothing but the log.
    tree->frame(1.0 / 60);
    touch(T::TouchUp, {50, 50});  // its finger capture went with it
    EXPECT_EQ(heard(), (Lines{"b.button_down"}));
}

TEST_F(ControlsTest, PressWhoseReleaseWasLostDoesNotJamTheNextButton) {
    auto* a = control<Button>(nullptr, "a", {0, 0}, {100, 100});
    auto* b = control<Button>(nullptr, "b", {200, 0}, {100, 100});
    listen(a, {"button_down", "button_up", "pressed"});
    listen(b, {"button_down", "button_up", "pressed"});
    touch(T::TouchDown, {50, 50});   // its release never comes (focus lost)
    // A new press by a finger that is still recorded as holding "a" shows that the earlier release
    // was lost. The old hold is ended first, without "pressed", and then "b" takes the finger.
    touch(T::TouchDown, {250, 50});  // the same finger again, elsewhere
    touch(T::TouchUp, {250, 50});
    EXPECT_EQ(heard(), (Lines{"a.button_down", "a.button_up", "b.button_down", "b.button_up", "b.pressed"}));
    EXPECT_FALSE(a->down());
    EXPECT_FALSE(b->down());
    tap({250, 50});
    EXPECT_EQ(heard(), (Lines{"b.button_down", "b.button_up", "b.pressed"}));
}

TEST_F(ControlsTest, TextureButtonShowsTheImageOfItsState) {
    // Registered under their names first, so the names set as properties below can be found
    // without image files.
    for (const char* n : {"up.png", "down.png", "off.png"}) resources.put_texture(n, tiny_texture(n));
    auto* b = control<TextureButton>(nullptr, "tb", {0, 0}, {64, 64});
    b->flat = true;
    ASSERT_TRUE(b->set("normal", std::string("up.png")));
    ASSERT_TRUE(b->set("pressed_image", std::string("down.png")));
    ASSERT_TRUE(b->set("disabled_image", std::string("off.png")));
    // Hover and focus get the same image as the normal state, so the result after a release does
    // not depend on which of the three the button settles in.
    ASSERT_TRUE(b->set("hover", std::string("up.png")));
    ASSERT_TRUE(b->set("focused", std::string("up.png")));
    // Returns the name of the first image drawn, "(none)" for an image item without a texture, and
    // an empty string if no image was drawn.
    auto image = [&]() -> std::string {
        for (auto& it : drawn(b))
            if (it.kind == UiItem::Kind::Image) return it.texture ? it.texture->name : "(none)";
        return "";
    };
    EXPECT_EQ(image(), "up.png");
    touch(T::TouchDown, {10, 10});
    EXPECT_EQ(image(), "down.png");
    touch(T::TouchUp, {10, 10});
    EXPECT_EQ(image(), "up.png");
    b->disabled = true;
    EXPECT_EQ(image(), "off.png");
    b->disabled_img.clear();
    EXPECT_EQ(image(), "up.png") << "a state without its own image shows the normal one";

    // A single property that writes the same image into the five states, as the loop below reads
    // back one by one.
    ASSERT_TRUE(b->set("images", std::string("down.png")));
    for (const char* prop : {"normal", "pressed_image", "hover", "disabled_image", "focused"}) {
        Value v;
        ASSERT_TRUE(b->get(prop, v));
        EXPECT_EQ(v, Value(std::string("down.png"))) << prop;
    }
}

// ---------- popups ----------

class PopupTest : public ControlsTest {
protected:
    // The full-screen button is added before the menu and therefore lies under it, so a touch that
    // gets past the menu shows up as "under.pressed".
    void SetUp() override {
        under = control<Button>(nullptr, "under", {0, 0}, {1280, 720});
        listen(under, {"pressed"});
        popup = control<PopupMenu>(nullptr, "menu", {400, 200}, {400, 232});
        popup->items = {{3, "_A"}, {7, "_B"}};
        listen(popup, {"id_pressed", "popup_hide"});
        listener = add_node<Node>(tree->root(), "listener");
        auto s = std::make_unique<Raw>();
        // Taken before ownership moves to the node, which keeps the script. The pointer stays
        // valid as long as the listener and its script do.
        raw = s.get();
        raw->wants_input = true;
        listener->set_script(std::move(s));
    }
    struct Raw : Script {
        std::vector<T> seen;
        void input(const InputEvent& e) override { seen.push_back(e.type); }
    };
    // Items split the rect inside 16 pixels of padding: 100 pixels each.
    const glm::vec2 item0{600, 250}, item1{600, 350}, padding{405, 205}, outside{100, 100};
    Button* under;
    PopupMenu* popup;
    Node* listener;
    Raw* raw;
};

TEST_F(PopupTest, ClosedMenuTakesNothing) {
    EXPECT_FALSE(popup->is_modal());
    // The point lies within the menu's rectangle, yet a closed menu neither takes the touch nor
    // reports anything.
    tap(item1);
    EXPECT_EQ(heard(), (Lines{"under.pressed"}));
}

TEST_F(PopupTest, ItemReportsItsIdThenTheMenuCloses) {
    ASSERT_TRUE(popup->call("popup"));
    EXPECT_TRUE(popup->is_modal());
    // The x value is 400 + 16 = 416. The y value is 200 + 16 plus the 100 pixels of the first
    // item, which makes 316.
    EXPECT_EQ(popup->item_rect(1).pos, glm::vec2(416, 316));
    // The press alone chooses the item and closes the menu. The release then finds no button
    // holding the finger, so "under" reports nothing.
    tap(item1);
    EXPECT_EQ(heard(), (Lines{"menu.id_pressed", "menu.popup_hide"}));
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(raw->seen, (std::vector<T>{T::TouchUp})) << "the menu took the press; the release goes on";

    popup->popup();
    touch(T::TouchDown, item0);
    ASSERT_EQ(log->log.size(), 2u);
    // The item's id, not its index, is passed on as a number. The id comes first in the log and
    // the hide report second.
    EXPECT_EQ(log->log[0].args, (Args{3.0}));
}

TEST_F(PopupTest, TouchOutsideClosesTheMenuAndReachesNothingBelow) {
    popup->popup();
    // The press that closes the menu is used up by it, so the button below stays silent. A second
    // tap at the same spot is needed to reach it.
    tap(outside);
    EXPECT_EQ(heard(), (Lines{"menu.popup_hide"}));
    tap(outside);
    EXPECT_EQ(heard(), (Lines{"under.pressed"})) << "closed now";
}

TEST_F(PopupTest, TouchOnTheMenuBetweenItemsKeepsItOpen) {
    popup->popup();
    tap(padding);
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(popup->visible);
    // Closing by operation name reports once. The direct call that follows meets a closed menu and
    // must not repeat the report.
    ASSERT_TRUE(popup->call("hide"));
    EXPECT_EQ(heard(), (Lines{"menu.popup_hide"}));
    popup->hide_popup();
    EXPECT_TRUE(heard().empty()) << "closing a closed menu reports nothing";
}

TEST_F(PopupTest, TopmostOpenMenuWinsAndHiddenParentsDisarmIt) {
    // Added later, so it lies above the first menu. Its single item fills its rectangle inside the
    // padding, and a press at (600, 250) therefore picks it and leaves the first menu open.
    auto* second = control<PopupMenu>(nullptr, "second", {0, 0}, {1280, 720});
    second->items = {{9, "X"}};
    listen(second, {"id_pressed", "popup_hide"});
    popup->popup();
    second->popup();
    touch(T::TouchDown, item0);
    EXPECT_EQ(heard(), (Lines{"second.id_pressed", "second.popup_hide"}));

    Control* holder = control(nullptr, "holder", {0, 0}, {1280, 720});
    auto* buried = control<PopupMenu>(holder, "buried", {0, 0}, {1280, 720});
    listen(buried, {"popup_hide"});
    buried->popup();
    // This menu was opened and is the topmost by order, but a hidden parent takes it out of play.
    // The touch goes to the older menu instead and closes that one.
    holder->visible = false;
    touch(T::TouchDown, outside);
    EXPECT_EQ(heard(), (Lines{"menu.popup_hide"}));
}

// ---------- text ----------

TEST_F(ControlsTest, KeysBeginningWithUnderscoreAreTranslated) {
    auto* l = control<Label>(nullptr, "l", {0, 0}, {100, 40});
    struct Case {
        std::string text, shown;
    };
    // The leading underscore decides: "a_b" has one further in and stays as it is. Empty text
    // draws no item at all, so the branch below must not look for a run.
    const Case cases[] = {{"_PLAY", "T(_PLAY)"}, {"PLAY", "PLAY"}, {"12", "12"}, {"a_b", "a_b"}, {"", ""}};
    for (const auto& c : cases) {
        l->text = c.text;
        Value v;
        ASSERT_TRUE(l->get("shown_text", v));
        EXPECT_EQ(v, Value(c.shown)) << c.text;
        auto items = drawn(l);
        if (c.text.empty()) {
            EXPECT_TRUE(items.empty());
        } else {
            ASSERT_EQ(items.size(), 1u);
            ASSERT_EQ(items[0].runs.size(), 1u);
            EXPECT_EQ(items[0].runs[0].text, c.shown);
        }
    }
    auto* b = control<Button>(nullptr, "b", {0, 0}, {100, 40});
    b->text = "_OK";
    b->flat = true;
    auto items = drawn(b);
    ASSERT_FALSE(items.empty());
    // The caption is the last item a button draws, so it lies over anything drawn before it.
    EXPECT_EQ(items.back().runs.at(0).text, "T(_OK)");

    auto* m = control<PopupMenu>(nullptr, "m", {0, 0}, {100, 100});
    m->items = {{1, "_YES"}};
    std::string item_text;
    // The menu was never opened, but drawn() asks it directly. It has one entry, so the single
    // text item found is that entry.
    for (auto& it : drawn(m))
        if (it.kind == UiItem::Kind::Text) item_text = it.runs.at(0).text;
    EXPECT_EQ(item_text, "T(_YES)");

    // Changes the services the tree is already using, so the existing label has to check for a
    // missing translator when it works out its text.
    tree->services().translate = nullptr;  // no translation set: the key itself
    l->text = "_PLAY";
    Value v;
    ASSERT_TRUE(l->get("shown_text", v));
    EXPECT_EQ(v, Value(std::string("_PLAY")));
}

TEST_F(ControlsTest, LabelTextTakesTextAndNumbersOnly) {
    auto* l = control<Label>(nullptr, "l", {0, 0}, {100, 40});
    // A whole number becomes text without a decimal part, "42" and not "42.0". A refused value
    // leaves the earlier text in place.
    EXPECT_TRUE(l->set("text", 42.0));
    EXPECT_EQ(l->text, "42");
    EXPECT_TRUE(l->set("text", std::string("hi")));
    EXPECT_FALSE(l->set("text", glm::vec3(1)));
    EXPECT_EQ(l->text, "hi");
}

TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
    const Color base{0.5f, 0.5f, 0.5f, 1};
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    // Closing a tag returns to the colour around it, so "z" is red again after the nested green.
    // Eight digits put alpha first: 80 in hex is 128 / 255. An unknown colour name keeps the
    // surrounding colour. A stray closing tag vanishes but still splits the run, and a tag without
    // its bracket stays as text.
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"a[color=ff0000]b[/color]c", {{"a", base}, {"b", red}, {"c", base}}},
        {"[color=#00ff00]go[/color]", {{"go", green}}},
        {"[color=ff0000]x[color=00ff00]y[/color]z[/color]w", {{"x", red}, {"y", green}, {"z", red}, {"w", base}}},
        {"[color=80ff0000]half[/color]", {{"half", {1, 0, 0, 128 / 255.f}}}},
        {"[color=red]r[/color]", {{"r", {1, 0.2f, 0.2f, 1}}}},
        {"[color=blurple]kept[/color]", {{"kept", base}}},
        {"stray[/color] close", {{"stray", base}, {" close", base}}},
        {"[color=ff0000 never closed", {{"[color=ff0000 never closed", base}}},
        {"two\nlines", {{"two\nlines", base}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto runs = RichTextLabel::parse(c.text, base);
        // Fatal on a mismatch, because the loop indexes both lists with the same counter.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-6);
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-6);
            EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-6);
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-6);
        }
    }
    // A fading label fades its coloured words too.
    auto runs = RichTextLabel::parse("[color=ff0000]x[/color]", {1, 1, 1, 0.5f});
    ASSERT_EQ(runs.size(), 1u);
    // The colour in the tag is opaque, and its alpha of 1 is multiplied by the base alpha of 0.5.
    EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
}

TEST_F(ControlsTest, RichTextIsTranslatedBeforeItsTagsAreRead) {
    // The tags exist in the translation alone. If the label looked for tags before translating,
    // they would be shown as ordinary text.
    tree->services().translate = [](std::string_view) { return std::string("[color=00ff00]ok[/color]"); };
    auto* r = control<RichTextLabel>(nullptr, "r", {0, 0}, {100, 40});
    r->text = "_KEY";
    auto items = drawn(r);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].runs.size(), 1u);
    EXPECT_EQ(items[0].runs[0].text, "ok");
    EXPECT_EQ(items[0].runs[0].color, (Color{0, 1, 0, 1}));
}

// ---------- panels and rects ----------

TEST_F(ControlsTest, PanelStylesAreSharedByNameAndOutliveTheScene) {
    templates.put("screen", json::parse(R"({"children": [
        {"name": "card", "type": "Panel", "props": {"style": "card"}}]})"));
    Node* screen = tree->root()->add_child(templates.instance("screen"));
    // The name gives the scene the path "main", which both the reload and the later lookup of
    // "main/card" use.
    screen->name = "main";
    auto* card = screen->get<Panel>("card");
    ASSERT_NE(card, nullptr);
    auto* other = control<Panel>(nullptr, "other", {0, 0}, {10, 10});
    other->style = "card";
    auto* plain = control<Panel>(nullptr, "plain", {0, 0}, {10, 10});

    // The "style/" prefix writes to the style named by the panel and not to the panel itself, so
    // "other", which names the same style, changes too. "plain" names none and keeps its look.
    ASSERT_TRUE(card->set("style/bg", std::string("ff0000")));
    ASSERT_TRUE(card->set("style/corner_radius", 3.0));
    EXPECT_FALSE(card->set("style/corner_radius", std::string("round")));
    Value v;
    ASSERT_TRUE(other->get("style/bg", v));
    EXPECT_EQ(v, Value(Color{1, 0, 0, 1}));
    EXPECT_EQ(drawn(other).at(0).color, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(drawn(other).at(0).corner_radius, 3);
    EXPECT_NE(drawn(plain).at(0).color, (Color{1, 0, 0, 1})) << "another style is another look";

    card->fields["old"] = true;  // marks the panel of the scene that goes
    tree->reload_scene("main", "screen");
    // The frame lets the reload take effect. After it `card` belongs to the discarded scene, so
    // the panel is looked up again by path.
    tree->frame(1.0 / 60);
    auto* fresh = tree->root()->get<Panel>("main/card");
    ASSERT_NE(fresh, nullptr);
    // The mark was kept in the old node's own fields, so its absence proves a new node. The red
    // background can then have come from the shared style alone, as the template sets no colour.
    EXPECT_EQ(fresh->fields.count("old"), 0u) << "a new panel, built from the template";
    EXPECT_EQ(drawn(fresh).at(0).color, (Color{1, 0, 0, 1})) << "the change outlives the scene";
}

TEST_F(ControlsTest, ColorRectDrawsWithItsBlend) {
    auto* r = control<ColorRect>(nullptr, "r", {10, 20}, {30, 40});
    r->color = {0.2f, 0.4f, 0.6f, 1};
    struct Case {
        const char* name;
        BlendMode mode;
    };
    const Case cases[] = {{"add", BlendMode::Add}, {"sub", BlendMode::Sub}, {"mix", BlendMode::Mix}};
    for (const auto& c : cases) {
        // The blend is set as text, reads back as the same text and reaches the drawn item as an
        // enum value, so the three forms have to agree.
        ASSERT_TRUE(r->set("blend", std::string(c.name)));
        Value v;
        ASSERT_TRUE(r->get("blend", v));
        EXPECT_EQ(v, Value(std::string(c.name)));
        auto items = drawn(r);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].blend, c.mode) << c.name;
        EXPECT_EQ(items[0].kind, UiItem::Kind::Rect);
        EXPECT_EQ(items[0].pos, glm::vec2(10, 20));
        EXPECT_EQ(items[0].size, glm::vec2(30, 40));
        EXPECT_EQ(items[0].color, r->color);
    }
    EXPECT_TRUE(r->set("color", std::string("00ff00")));
    // Six hex digits leave the alpha at 1. Text that is no colour is refused.
    EXPECT_EQ(r->color, (Color{0, 1, 0, 1}));
    EXPECT_FALSE(r->set("color", std::string("green-ish")));
}

}  // namespace
}  // namespace plat
