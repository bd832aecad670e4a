/*
 * Shares panel styles by name and exposes their fields as named properties. Asking for a style
 * creates it on first use, and later requests for that name get the same object, so a change made
 * through one holder shows for all. Writes go through two converters that check the value's type
 * and report refusal as false.
 */
#include "platform/render/resources.h"

namespace plat {

std::shared_ptr<PanelStyle> ResourceLibrary::style(const std::string& name) {
    // The reference is to the map's own slot, so filling a null entry below also stores it.
    auto& s = styles_[name];
    if (!s) {
        s = std::make_shared<PanelStyle>();
        s->name = name;
    }
    return s;
}

static bool set_number(float& f, const Value& v) {
    if (!std::holds_alternative<double>(v)) return false;
    f = static_cast<float>(std::get<double>(v));
    return true;
}

static bool set_colour(Color& c, const Value& v) {
    if (std::holds_alternative<Color>(v)) {
        c = std::get<Color>(v);
        return true;
    }
    if (auto s = std::get_if<std::string>(&v)) return parse_hex_color(*s, c);
    return false;
}

bool PanelStyle::get(std::string_view prop, Value& out) const {
    if (prop == "bg") { out = bg; return true; }
    if (prop == "border") { out = border; return true; }
    // Widened to double because set_number takes nothing else; a value read here can be passed
    // back to set.
    if (prop == "border_width") { out = double(border_width); return true; }
    if (prop == "corner_radius") { out = double(corner_radius); return true; }
    if (prop == "shadow") { out = shadow; return true; }
    if (prop == "shadow_size") { out = double(shadow_size); return true; }
    return false;
}

bool PanelStyle::set(std::string_view prop, const Value& v) {
    if (prop == "bg") return set_colour(bg, v);
    if (prop == "border") return set_colour(border, v);
    if (prop == "shadow") return set_colour(shadow, v);
    if (prop == "border_width") return set_number(border_width, v);
    if (prop == "corner_radius") return set_number(corner_radius, v);
    if (prop == "shadow_size") return set_number(shadow_size, v);
    return false;
}

}  // namespace plat
