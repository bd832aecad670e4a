#pragma once
// 2D controls, laid out in design pixels and drawn over the 3D view in tree
// order (later on top). A control's position is an offset from an anchor
// point of its parent control's rect (the whole view when it has none), so
// that HUD corners stay in the corners on wider screens.
#include <glm/vec2.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/scene/node.h"

namespace plat {

class Font;

struct Rect {
    glm::vec2 pos{0}, size{0};
    bool contains(glm::vec2 p) const {
        return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y;
    }
    glm::vec2 centre() const { return pos + size * 0.5f; }
};

class Control : public Node {
public:
    Control() { kind_flags_ |= kKindControl; }
    const char* kind() const override { return "Control"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Control(*this)); }
    glm::vec2 position{0}, size{100, 40};
    glm::vec2 anchor{0, 0};  // 0..1 across the parent's rect
    Color modulate{1, 1, 1, 1};  // alpha multiplies down the tree
    enum class Filter { Stop, Ignore } mouse_filter = Filter::Ignore;
    bool full_rect = false;  // takes the parent's whole rect (HUD and menu roots)
    bool fill_width = false;  // spans the parent's whole width (bands across wide screens)

    Rect global_rect() const;
    float global_alpha() const;
    Color global_modulate() const;
    // The same, from the nearest parent control's (or the view's) rect and
    // modulate: a walk down the tree works each out once per control.
    Rect rect_in(const Rect& parent_rect) const;
    Color modulate_in(const Color& parent_modulate) const;
    // The rect of the whole view, the outermost controls' parent.
    Rect view_rect() const;
    bool takes_touch() const { return mouse_filter == Filter::Stop; }

    // Adds what this control draws (not its children).
    virtual void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const {}
    // A finger came down on it / lifted (inside: over the control).
    virtual void touch_down(int finger, glm::vec2 pos) {}
    virtual void touch_up(int finger, glm::vec2 pos, bool inside) {}
    virtual bool is_modal() const { return false; }

    void on_enter_tree() override;
    void on_exit_tree() override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

protected:
    std::string translate(const std::string& text) const;  // keys beginning with "_"
    // Wraps `shown` and gives the size at which it fits `r` (the UI font's
    // measure; unchanged without a font).
    float fit_text(std::string& shown, const Rect& r, float size) const;

private:
    // The last fit, so a text that stays the same is not laid out again
    // every frame.
    struct Fitted {
        std::string text, shown;
        glm::vec2 box{-1};
        float size = -1, fitted_size = 0;
        const Font* font = nullptr;  // another font (or its atlas made again) fits anew
        std::uint64_t font_generation = 0;
    };
    mutable Fitted fitted_;
};

// A rect filled with a colour, drawn blended (mix), added or subtracted.
class ColorRect : public Control {
public:
    const char* kind() const override { return "ColorRect"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new ColorRect(*this)); }
    Color color{1, 1, 1, 1};
    BlendMode blend = BlendMode::Mix;
    // At 0 or more: drawn only inside the parent control's rect, its corners
    // rounded by this radius (a bar that fills a round button).
    float clip_radius = -1;
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

class TextureRect : public Control {
public:
    const char* kind() const override { return "TextureRect"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new TextureRect(*this)); }
    std::string texture;
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

class Label : public Control {
public:
    const char* kind() const override { return "Label"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Label(*this)); }
    std::string text;
    float font_size = 28;
    Color color{1, 1, 1, 1};
    Color outline{0, 0, 0, 0.6f};
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Center;
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

// Text with [color=RRGGBB]...[/color] tags.
class RichTextLabel : public Label {
public:
    const char* kind() const override { return "RichTextLabel"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new RichTextLabel(*this)); }
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    static std::vector<TextRun> parse(const std::string& bbcode, Color base);
};

class Panel : public Control {
public:
    const char* kind() const override { return "Panel"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Panel(*this)); }
    std::string style = "default";  // shared PanelStyle by name
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

// Reports "button_down", "button_up" and "pressed" (released over it).
class Button : public Panel {
public:
    const char* kind() const override { return "Button"; }
    std::unique_ptr<Node> copy_alone() const override;
    Button() { mouse_filter = Filter::Stop; }
    std::string text, icon;
    float font_size = 28;
    Color text_color{1, 1, 1, 1};
    bool disabled = false;
    bool flat = false;  // no panel behind the text / icon
    bool down() const { return finger_ >= 0; }

    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    void touch_down(int finger, glm::vec2 pos) override;
    void touch_up(int finger, glm::vec2 pos, bool inside) override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

protected:
    int finger_ = -1;
};

// A button drawn with one of five images: normal, pressed, hover, disabled, focused.
class TextureButton : public Button {
public:
    const char* kind() const override { return "TextureButton"; }
    std::unique_ptr<Node> copy_alone() const override {
        auto* c = new TextureButton(*this);
        c->finger_ = -1;
        return std::unique_ptr<Node>(c);
    }
    std::string normal, pressed_img, hover, disabled_img, focused;
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
    void set_all(const std::string& image);  // every state shows the same image
};

// A modal list of items; reports "id_pressed" (id) and "popup_hide".
// A finger outside it closes it.
class PopupMenu : public Panel {
public:
    const char* kind() const override { return "PopupMenu"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new PopupMenu(*this)); }
    PopupMenu() { mouse_filter = Filter::Stop; visible = false; }
    struct Item {
        int id;
        std::string text;
    };
    std::vector<Item> items;
    float font_size = 32;

    void popup();
    void hide_popup();  // closes and reports "popup_hide"
    Rect item_rect(int index) const;
    int index_of(int id) const;

    bool is_modal() const override { return visible; }
    void draw(std::vector<UiItem>& out, const Rect& r, const Color& tint) const override;
    void touch_down(int finger, glm::vec2 pos) override;
    bool call_builtin(std::string_view method, const Args& args, Value* result) override;
    bool has_builtin(std::string_view method) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

}  // namespace plat
