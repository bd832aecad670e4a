/*
 * Works out where controls lie and how they are coloured, turns them into draw items, and answers
 * touches and reads or writes of properties by name. The draw methods take a finished rect and
 * tint from the caller and append items to the shared list, back to front. Property calls try the
 * class's own names first and then hand on to the base class, ending at Node, so a derived name
 * hides an inherited one. Text goes through translate and, except for menu rows, fit_text, whose
 * last result is cached in the control. The tree supplies the view size, font, resources and
 * translator, and the code has a fallback for when they are absent.
 */
#include "platform/scene/controls.h"

#include "platform/scene/builtin_ops.h"

#include "platform/render/font.h"
#include "platform/render/resources.h"
#include "platform/scene/scene_tree.h"

namespace plat {

// ---------- Control ----------

static const Control* parent_control(const Node* n) {
    // Nodes that are not controls are skipped, so a control under a plain node is still laid out
    // against the nearest control further up.
    for (const Node* p = n->parent(); p; p = p->parent())
        if (p->is(kKindControl)) return static_cast<const Control*>(p);
    return nullptr;
}

// Outside a tree there is no view to ask, so a 1280 by 720 design size stands in and layout still
// gives usable numbers.
Rect Control::view_rect() const { return {{0, 0}, tree() ? tree()->view_size : glm::vec2(1280, 720)}; }

// Climbs recursively to the outermost control and applies rect_in on the way back down. Nothing is
// cached, so the cost grows with depth; a walk that already holds the parent's rect should call
// rect_in directly.
Rect Control::global_rect() const {
    const Control* p = parent_control(this);
    return rect_in(p ? p->global_rect() : view_rect());
}

Rect Control::rect_in(const Rect& parent_rect) const {
    // full_rect wins over everything else: position, size, anchor and fill_width are then ignored.
    if (full_rect) return parent_rect;
    // The anchor picks a point as a fraction of the parent's size, and position is added to it in
    // pixels. In a 1280 by 720 parent at the origin, anchor (1, 0) with position (-120, 20) gives
    // (1160, 20); in a 1600 wide parent it gives (1480, 20), still 120 from the right edge.
    Rect r{parent_rect.pos + parent_rect.size * anchor + position, size};
    // Only the horizontal part is replaced; the vertical place and the height still come from
    // anchor, position and size.
    if (fill_width) {
        r.pos.x = parent_rect.pos.x;
        r.size.x = parent_rect.size.x;
    }
    return r;
}

Color Control::global_modulate() const {
    const Control* p = parent_control(this);
    return p ? modulate_in(p->global_modulate()) : modulate;
}

Color Control::modulate_in(const Color& pc) const {
    return {modulate.r * pc.r, modulate.g * pc.g, modulate.b * pc.b, modulate.a * pc.a};
}

float Control::global_alpha() const { return global_modulate().a; }

void Control::on_enter_tree() {}
void Control::on_exit_tree() {}

std::string Control::translate(const std::string& text) const {
    // The emptiness test must come before text[0] is looked at, and the tree test before its
    // services are. Text that does not begin with an underscore is returned as it is, as are keys
    // when there is no translator.
    if (text.empty() || text[0] != '_' || !tree() || !tree()->services().translate) return text;
    return tree()->services().translate(text);
}

// Returns whether the value had a usable type, and leaves dst untouched when it had not. A vec3 is
// accepted by dropping its z.
static bool set_vec2(glm::vec2& dst, const Value& v) {
    if (auto p = std::get_if<glm::vec2>(&v)) { dst = *p; return true; }
    if (auto p = std::get_if<glm::vec3>(&v)) { dst = {p->x, p->y}; return true; }
    return false;
}

// Takes a colour, a hex string or a vec3. A vec3 has no alpha and so becomes opaque; for a string
// the result is whatever the hex parser reports.
static bool set_colour(Color& c, const Value& v) {
    if (auto p = std::get_if<Color>(&v)) { c = *p; return true; }
    if (auto s = std::get_if<std::string>(&v)) return parse_hex_color(*s, c);
    if (auto p = std::get_if<glm::vec3>(&v)) { c = {p->x, p->y, p->z, 1}; return true; }
    return false;
}

static bool set_float(float& f, const Value& v) {
    // Only a double counts as a number here; a string holding digits is refused and f keeps its
    // value.
    if (!std::holds_alternative<double>(v)) return false;
    f = static_cast<float>(std::get<double>(v));
    return true;
}

bool Control::get_own(std::string_view prop, Value& out) const {
    if (prop == "position") { out = position; return true; }
    if (prop == "size") { out = size; return true; }
    if (prop == "anchor") { out = anchor; return true; }
    if (prop == "modulate") { out = modulate; return true; }
    // The same number as the alpha inside modulate, offered under its own name so that a fade can
    // change it without touching the colour.
    if (prop == "alpha") { out = double(modulate.a); return true; }
    if (prop == "rect") {
        Rect r = global_rect();
        // A Value carries the rect as a Color: r and g hold the global position, b and a the width
        // and height. It is computed on request, and set_own has no matching branch.
        out = Color{r.pos.x, r.pos.y, r.size.x, r.size.y};
        return true;
    }
    return Node::get_own(prop, out);
}

bool Control::set_own(std::string_view prop, const Value& v) {
    if (prop == "position") return set_vec2(position, v);
    if (prop == "size") return set_vec2(size, v);
    if (prop == "anchor") return set_vec2(anchor, v);
    if (prop == "modulate") return set_colour(modulate, v);
    if (prop == "alpha") return set_float(modulate.a, v);
    if (prop == "full_rect") { full_rect = as_bool(v); return true; }
    if (prop == "fill_width") { fill_width = as_bool(v); return true; }
    if (prop == "mouse_filter") {
        // Any value other than "stop" selects Ignore, and the write still counts as accepted.
        mouse_filter = as_string(v) == "stop" ? Filter::Stop : Filter::Ignore;
        return true;
    }
    return Node::set_own(prop, v);
}

// Applies the inherited tint to one of a control's own colours, channel by channel. An outline
// with alpha 0.6 under a tint with alpha 0.5 is drawn at 0.3, so it fades together with the text.
static Color tinted(Color c, const Color& t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

static bool parse_halign(const std::string& s, HAlign& h) {
    // An unknown word leaves h as it was and returns false, which set_own passes on as a refused
    // write.
    if (s == "left") h = HAlign::Left;
    else if (s == "center") h = HAlign::Center;
    else if (s == "right") h = HAlign::Right;
    else return false;
    return true;
}
static bool parse_valign(const std::string& s, VAlign& h) {
    if (s == "top") h = VAlign::Top;
    else if (s == "center") h = VAlign::Center;
    else if (s == "bottom") h = VAlign::Bottom;
    else return false;
    return true;
}

// ---------- ColorRect ----------

void ColorRect::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.pos = r.pos;
    it.size = r.size;
    it.color = tinted(color, tint);
    it.blend = blend;
    // Clipping looks at the direct parent only, unlike layout, which searches past plain nodes.
    // With the default radius of -1, or a parent that is not a control, the item goes out without
    // clip fields set. A radius of 0 clips to square corners.
    if (auto* holder = dynamic_cast<const Control*>(parent()); holder && clip_radius >= 0) {
        const Rect clip = holder->global_rect();
        if (clip.size.x <= 0 || clip.size.y <= 0) return;  // nothing shows of it
        it.clip_pos = clip.pos;
        it.clip_size = clip.size;
        it.clip_radius = clip_radius;
    }
    out.push_back(std::move(it));
}

bool ColorRect::get_own(std::string_view prop, Value& out) const {
    if (prop == "color") { out = color; return true; }
    if (prop == "clip_radius") { out = double(clip_radius); return true; }
    if (prop == "blend") {
        out = std::string(blend == BlendMode::Add ? "add" : blend == BlendMode::Sub ? "sub" : "mix");
        return true;
    }
    return Control::get_own(prop, out);
}

bool ColorRect::set_own(std::string_view prop, const Value& v) {
    if (prop == "color") return set_colour(color, v);
    if (prop == "clip_radius") {
        if (!std::holds_alternative<double>(v)) return false;
        clip_radius = float(std::get<double>(v));
        return true;
    }
    if (prop == "blend") {
        auto s = as_string(v);
        // Unknown names fall back to Mix instead of being refused.
        blend = s == "add" ? BlendMode::Add : s == "sub" ? BlendMode::Sub : BlendMode::Mix;
        return true;
    }
    return Control::set_own(prop, v);
}

// ---------- TextureRect ----------

static const Texture* texture_of(const Node* n, const std::string& name) {
    // Gives null for an empty name, outside a tree or without a resource service, and callers then
    // draw no image. The raw pointer owns nothing, so the texture has to outlive the draw items
    // that carry it.
    if (name.empty() || !n->tree() || !n->tree()->services().resources) return nullptr;
    return n->tree()->resources().texture(name).get();
}

void TextureRect::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    const Texture* t = texture_of(this, texture);
    if (!t) return;
    UiItem it;
    it.kind = UiItem::Kind::Image;
    it.pos = r.pos;
    it.size = r.size;
    it.texture = t;
    it.color = tint;
    out.push_back(std::move(it));
}

bool TextureRect::get_own(std::string_view prop, Value& out) const {
    if (prop == "texture") { out = texture; return true; }
    return Control::get_own(prop, out);
}

bool TextureRect::set_own(std::string_view prop, const Value& v) {
    if (prop == "texture") { texture = as_string(v); return true; }
    return Control::set_own(prop, v);
}

// ---------- Label ----------

static UiItem text_item(const Rect& r, std::vector<TextRun> runs, float size, HAlign h, VAlign v,
                        Color outline) {
    UiItem it;
    it.kind = UiItem::Kind::Text;
    it.pos = r.pos;
    it.size = r.size;
    it.runs = std::move(runs);
    it.font_size = size;
    it.halign = h;
    it.valign = v;
    it.outline_color = outline;
    return it;
}

// Line breaks and a size that make `shown` fit `r` with the UI font (as is
// when there is none, as in headless runs).
float Control::fit_text(std::string& shown, const Rect& r, float size) const {
    const Font* font = tree() ? tree()->services().font : nullptr;
    if (!font) return size;
    // The cache holds one entry, keyed by the text before wrapping, the box size, the wanted size,
    // the font and its generation. The box position is not part of the key, so moving a control
    // does not cause a new fit.
    if (shown == fitted_.text && r.size == fitted_.box && size == fitted_.size && font == fitted_.font &&
        font->generation() == fitted_.font_generation) {
        shown = fitted_.shown;
        return fitted_.fitted_size;
    }
    // The key must be stored before the fit below, because fit may rewrite `shown` in place and
    // the unwrapped text would be lost, so later calls would not match.
    fitted_.text = shown;
    fitted_.box = r.size;
    fitted_.size = size;
    fitted_.font = font;
    fitted_.font_generation = font->generation();
    // A little room for the ink beyond the glyphs' advances.
    fitted_.fitted_size = font->fit(shown, r.size - glm::vec2(4, 0), size, std::max(14.f, size * 0.4f));
    fitted_.shown = shown;
    return fitted_.fitted_size;
}

void Label::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    if (text.empty()) return;
    std::string shown = translate(text);
    // Has to run before the next statement, which moves `shown` away after the line breaks have
    // been put into it.
    const float size = fit_text(shown, r, font_size);
    out.push_back(text_item(r, {{std::move(shown), tinted(color, tint)}}, size, halign, valign, tinted(outline, tint)));
}

bool Label::get_own(std::string_view prop, Value& out) const {
    if (prop == "text") { out = text; return true; }
    // The translated text without the line breaks that fitting adds; `text` above returns the raw
    // key.
    if (prop == "shown_text") { out = translate(text); return true; }
    if (prop == "font_size") { out = double(font_size); return true; }
    if (prop == "color") { out = color; return true; }
    return Control::get_own(prop, out);
}

bool Label::set_own(std::string_view prop, const Value& v) {
    if (prop == "text") {
        // A number is turned into its text form, so a counter can be assigned directly. Types
        // other than number and string are refused.
        if (std::holds_alternative<double>(v)) { text = as_string(v); return true; }
        if (!std::holds_alternative<std::string>(v)) return false;
        text = std::get<std::string>(v);
        return true;
    }
    if (prop == "font_size") return set_float(font_size, v);
    if (prop == "color") return set_colour(color, v);
    if (prop == "outline") return set_colour(outline, v);
    if (prop == "halign") return parse_halign(as_string(v), halign);
    if (prop == "valign") return parse_valign(as_string(v), valign);
    return Control::set_own(prop, v);
}

// ---------- RichTextLabel ----------

std::vector<TextRun> RichTextLabel::parse(const std::string& s, Color base) {
    std::vector<TextRun> runs;
    // The colours of the open tags, innermost last, with the base at the bottom.
    // "a[color=red]b[/color]c" gives three runs: a in the base colour, b in red, and c in the base
    // colour again.
    std::vector<Color> stack{base};
    std::string cur;
    // Closes the current run in the colour on top of the stack, so it must be called before a push
    // or pop; otherwise the text before a tag would take the colour after it. Empty runs are
    // dropped.
    auto flush = [&] {
        if (!cur.empty()) runs.push_back({cur, stack.back()});
        cur.clear();
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 7, "[color=") == 0) {
            size_t end = s.find(']', i);
            // A tag without its closing bracket is not treated as a tag: control falls through and
            // its characters are copied as plain text.
            if (end != std::string::npos) {
                flush();
                std::string name = s.substr(i + 7, end - i - 7);
                Color c = stack.back();
                if (!parse_hex_color(name, c)) {
                    // A few named colours for convenience.
                    if (name == "red") c = {1, 0.2f, 0.2f, 1};
                    else if (name == "green") c = {0.25f, 1, 0.25f, 1};
                    else if (name == "lime") c = {0.2f, 1, 0.2f, 1};
                    else if (name == "yellow") c = {1, 0.88f, 0.47f, 1};
                    else if (name == "white") c = {1, 1, 1, 1};
                    else if (name == "gray" || name == "grey") c = {0.6f, 0.6f, 0.6f, 1};
                }
                c.a *= base.a;
                stack.push_back(c);
                i = end + 1;
                continue;
            }
        }
        if (s.compare(i, 8, "[/color]") == 0) {
            flush();
            // The base is never popped, so stack.back() stays valid. A surplus closing tag is
            // swallowed and changes nothing.
            if (stack.size() > 1) stack.pop_back();
            i += 8;
            continue;
        }
        cur += s[i++];
    }
    flush();
    return runs;
}

void RichTextLabel::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    if (text.empty()) return;
    // Translation comes before parsing, so tags inside a translated string take effect too.
    std::vector<TextRun> runs = parse(translate(text), tinted(color, tint));
    std::string whole;
    // Fitting must measure the text across run borders and without its tags, so the runs are
    // joined first.
    for (const auto& run : runs) whole += run.text;
    std::string shown = whole;
    const float size = fit_text(shown, r, font_size);
    // The fit breaks lines by turning spaces into line breaks: carry them into the runs.
    if (shown.size() == whole.size()) {
        // `at` counts through the joined text while the loops go run by run, and the equal lengths
        // keep it in range. For runs "ab " and "cd" fitted to "ab\ncd", the space at index 2
        // becomes a line break and the colours stay as they were. With different lengths the runs
        // are left alone, but the fitted size is still used.
        std::size_t at = 0;
        for (auto& run : runs)
            for (char& c : run.text) {
                if (c == ' ' && shown[at] == '\n') c = '\n';
                ++at;
            }
    }
    out.push_back(text_item(r, std::move(runs), size, halign, valign, tinted(outline, tint)));
}

// ---------- Panel ----------

void Panel::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    // The look comes entirely from the named style, so without resources nothing is drawn.
    if (!tree() || !tree()->services().resources) return;
    auto st = tree()->resources().style(style);
    UiItem it;
    it.kind = UiItem::Kind::Panel;
    it.pos = r.pos;
    it.size = r.size;
    it.color = tinted(st->bg, tint);
    it.border_color = tinted(st->border, tint);
    it.border_width = st->border_width;
    it.corner_radius = st->corner_radius;
    it.shadow_color = tinted(st->shadow, tint);
    it.shadow_size = st->shadow_size;
    out.push_back(std::move(it));
}

bool Panel::get_own(std::string_view prop, Value& out) const {
    if (prop == "style") { out = style; return true; }
    // Names beginning with "style/" are answered by the style object, which gets what follows the
    // six characters of the prefix. Without a tree or resources the name goes on to Control
    // instead.
    if (prop.substr(0, 6) == "style/" && tree() && tree()->services().resources)
        return tree()->resources().style(style)->get(prop.substr(6), out);
    return Control::get_own(prop, out);
}

bool Panel::set_own(std::string_view prop, const Value& v) {
    if (prop == "style") { style = as_string(v); return true; }
    // Writes into the style found by name, not into this panel, so other panels using the same
    // style are affected as well.
    if (prop.substr(0, 6) == "style/" && tree() && tree()->services().resources)
        return tree()->resources().style(style)->set(prop.substr(6), v);
    return Control::set_own(prop, v);
}

// ---------- Button ----------

void Button::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    // The disabled and pressed effects add up and reach panel, icon and text alike, as all three
    // are drawn with t.
    Color t = tint;
    if (disabled) t.a *= 0.45f;
    if (down()) t = {t.r * 0.8f, t.g * 0.8f, t.b * 0.8f, t.a};
    if (!flat) Panel::draw(out, r, t);
    if (const Texture* tex = texture_of(this, icon)) {
        // Sized from the shorter side. A 200 by 60 button with text gets a 36 pixel icon, 12 from
        // the left and 12 from the top; without text the icon is 48 pixels and centred.
        float side = std::min(r.size.x, r.size.y) * (text.empty() ? 0.8f : 0.6f);
        UiItem it;
        it.kind = UiItem::Kind::Image;
        it.size = {side, side};
        it.pos = text.empty() ? r.centre() - it.size * 0.5f
                              : glm::vec2(r.pos.x + r.size.y * 0.2f, r.pos.y + (r.size.y - side) * 0.5f);
        it.texture = tex;
        it.color = t;
        out.push_back(std::move(it));
    }
    if (!text.empty()) {
        Rect tr = r;
        // The text starts at 0.8 of the height, just where an icon of 0.6 after a margin of 0.2
        // ends in a button wider than tall. The test is on the name, so the text keeps its place
        // even when the texture is not found.
        if (!icon.empty()) {
            tr.pos.x += r.size.y * 0.8f;
            tr.size.x -= r.size.y * 0.8f;
        }
        std::string shown = translate(text);
        const float size = fit_text(shown, tr, font_size);
        out.push_back(text_item(tr, {{std::move(shown), tinted(text_color, t)}}, size, HAlign::Center,
                                VAlign::Center, Color{0, 0, 0, 0.5f * t.a}));
    }
}

// The copy constructor also copies the held finger. Left in place, it would make the copy show as
// down and refuse new fingers in touch_down.
std::unique_ptr<Node> Button::copy_alone() const {
    auto* c = new Button(*this);
    c->finger_ = -1;  // a finger on one button is not on its copies
    return std::unique_ptr<Node>(c);
}

void Button::touch_down(int finger, glm::vec2) {
    // The first finger owns the button until it lifts; further fingers are ignored, so one hold
    // reports a single "button_down".
    if (disabled || finger_ >= 0) return;
    finger_ = finger;
    emit("button_down");
}

void Button::touch_up(int finger, glm::vec2, bool inside) {
    if (finger != finger_) return;
    // Cleared before the signals go out, so handlers already read the button as up.
    finger_ = -1;
    emit("button_up");
    // A button disabled while it is held still reports "button_up" but not "pressed", and the same
    // goes for a finger lifted outside.
    if (inside && !disabled) emit("pressed");
}

bool Button::get_own(std::string_view prop, Value& out) const {
    if (prop == "text") { out = text; return true; }
    if (prop == "icon") { out = icon; return true; }
    if (prop == "disabled") { out = disabled; return true; }
    if (prop == "down") { out = down(); return true; }
    return Panel::get_own(prop, out);
}

bool Button::set_own(std::string_view prop, const Value& v) {
    if (prop == "text") {
        if (!std::holds_alternative<std::string>(v) && !std::holds_alternative<double>(v)) return false;
        text = as_string(v);
        return true;
    }
    if (prop == "icon") { icon = as_string(v); return true; }
    if (prop == "disabled") { disabled = as_bool(v); return true; }
    if (prop == "flat") { flat = as_bool(v); return true; }
    if (prop == "font_size") return set_float(font_size, v);
    if (prop == "text_color") return set_colour(text_color, v);
    return Panel::set_own(prop, v);
}

// ---------- TextureButton ----------

void TextureButton::set_all(const std::string& image) {
    normal = pressed_img = hover = disabled_img = focused = image;
}

void TextureButton::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    // Disabled takes precedence over held. An image left empty for the chosen state falls back to
    // `normal` on the next line.
    const std::string& img = disabled ? disabled_img : down() ? pressed_img : normal;
    const Texture* tex = texture_of(this, img.empty() ? normal : img);
    Color t = tint;
    // Darkening stands in for a pressed image, so it is skipped when a separate one exists.
    if (down() && (pressed_img.empty() || pressed_img == normal)) t = {t.r * 0.75f, t.g * 0.75f, t.b * 0.75f, t.a};
    if (!flat) Panel::draw(out, r, t);
    if (tex) {
        UiItem it;
        it.kind = UiItem::Kind::Image;
        it.pos = r.pos;
        it.size = r.size;
        it.texture = tex;
        it.color = t;
        out.push_back(std::move(it));
    }
    if (!text.empty()) {
        std::string shown = translate(text);
        const float size = fit_text(shown, r, font_size);
        out.push_back(text_item(r, {{std::move(shown), tinted(text_color, t)}}, size, HAlign::Center, VAlign::Bottom,
                                Color{0, 0, 0, 0.6f * t.a}));
    }
}

bool TextureButton::get_own(std::string_view prop, Value& out) const {
    if (prop == "normal") { out = normal; return true; }
    if (prop == "pressed_image") { out = pressed_img; return true; }
    if (prop == "hover") { out = hover; return true; }
    if (prop == "disabled_image") { out = disabled_img; return true; }
    if (prop == "focused") { out = focused; return true; }
    return Button::get_own(prop, out);
}

bool TextureButton::set_own(std::string_view prop, const Value& v) {
    if (prop == "normal") { normal = as_string(v); return true; }
    if (prop == "pressed_image") { pressed_img = as_string(v); return true; }
    if (prop == "hover") { hover = as_string(v); return true; }
    if (prop == "disabled_image") { disabled_img = as_string(v); return true; }
    if (prop == "focused") { focused = as_string(v); return true; }
    // Overwrites all five names at once, so images for single states must be set after this one.
    if (prop == "images") { set_all(as_string(v)); return true; }
    return Button::set_own(prop, v);
}

// ---------- PopupMenu ----------

void PopupMenu::popup() { visible = true; }

void PopupMenu::hide_popup() {
    // Closing a menu that is already hidden reports nothing, so two calls in a row give one
    // "popup_hide".
    if (!visible) return;
    visible = false;
    emit("popup_hide");
}

// Splits the height inside a 16 pixel margin into equal rows. A menu 300 by 232 with 4 items has
// rows of (232 - 32) / 4 = 50, so row 2 starts 116 below the top and is 268 wide. Drawing and
// touch both use this, which keeps the touched row the same as the visible one. The index is not
// checked.
Rect PopupMenu::item_rect(int index) const {
    Rect r = global_rect();
    float pad = 16;
    float h = items.empty() ? 0 : (r.size.y - 2 * pad) / items.size();
    return {{r.pos.x + pad, r.pos.y + pad + h * index}, {r.size.x - 2 * pad, h}};
}

int PopupMenu::index_of(int id) const {
    // With duplicate ids the first item wins; -1 means there is none.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id) return static_cast<int>(i);
    return -1;
}

void PopupMenu::draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {
    // Dim what is behind the open menu.
    UiItem dim;
    dim.kind = UiItem::Kind::Rect;
    dim.pos = {0, 0};
    dim.size = tree() ? tree()->view_size : glm::vec2(1280, 720);
    dim.color = {0, 0, 0, 0.45f * tint.a};
    // Goes in before the panel so that the menu itself lies above the dimming.
    out.push_back(dim);
    Panel::draw(out, r, tint);
    for (size_t i = 0; i < items.size(); ++i) {
        Rect ir = item_rect(static_cast<int>(i));
        // Lines are drawn at the top edge of rows after the first, so they appear only between
        // items.
        if (i > 0) {
            UiItem sep;
            sep.kind = UiItem::Kind::Rect;
            sep.pos = {ir.pos.x + 12, ir.pos.y};
            sep.size = {ir.size.x - 24, 2};
            sep.color = {1, 1, 1, 0.12f * tint.a};
            out.push_back(sep);
        }
        out.push_back(text_item(ir, {{translate(items[i].text), tint}}, font_size, HAlign::Center, VAlign::Center,
                                Color{0, 0, 0, 0.5f * tint.a}));
    }
}

void PopupMenu::touch_down(int, glm::vec2 pos) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (item_rect(static_cast<int>(i)).contains(pos)) {
            // Copied before the signal, since a handler may change `items`. "id_pressed" is sent
            // before "popup_hide", and a handler that closes the menu itself makes the later
            // hide_popup call do nothing.
            int id = items[i].id;
            emit("id_pressed", {double(id)});
            hide_popup();
            return;
        }
    }
    // A touch on the margin inside the menu matches no row and leaves it open.
    if (!global_rect().contains(pos)) hide_popup();
}

namespace {
const BuiltinOps<PopupMenu> kPopupOps{
    {"popup", [](PopupMenu& m, const Args&, Value*) { m.popup(); }},
    {"hide", [](PopupMenu& m, const Args&, Value*) { m.hide_popup(); }},
};
}  // namespace

bool PopupMenu::call_builtin(std::string_view method, const Args& args, Value* result) {
    // The menu's own operations are tried before the inherited ones. has_builtin asks the same
    // table in the same order, so a new entry in kPopupOps serves both.
    return kPopupOps.call(*this, method, args, result) || Panel::call_builtin(method, args, result);
}
bool PopupMenu::has_builtin(std::string_view method) const {
    return kPopupOps.has(method) || Panel::has_builtin(method);
}

bool PopupMenu::get_own(std::string_view prop, Value& out) const {
    if (prop == "item_count") { out = double(items.size()); return true; }
    return Panel::get_own(prop, out);
}

bool PopupMenu::set_own(std::string_view prop, const Value& v) {
    if (prop == "font_size") return set_float(font_size, v);
    return Panel::set_own(prop, v);
}

}  // namespace plat
