// Easing curves for the interpolator. Every curve is written once as its
// ease-in form; ease-out mirrors it and in-out joins the two halves, so the
// three variants cannot drift apart.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/interpolator.h"

namespace plat {

namespace {

double ease_in(Curve curve, double t) {
    switch (curve) {
        case Curve::Linear: return t;
        case Curve::Sine: return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Curve::Quad: return t * t;
        case Curve::Cubic: return t * t * t;
        case Curve::Quart: return t * t * t * t;
        // Rescaled so that it starts at exactly 0 instead of 2^-10: no jump
        // on the first frame of a fade.
        case Curve::Expo: return (std::exp2(10.0 * t) - 1.0) / 1023.0;
        case Curve::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        case Curve::Back: {
            // Pulls back about 10% before moving on.
            constexpr double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
    }
    return t;
}

}  // namespace

double ease(Curve curve, Ease e, double t) {
    // The ends are pinned: rounding in cos, sqrt or exp2 must never leave a
    // property a hair away from its target.
    if (!(t > 0.0)) return 0.0;  // also catches NaN
    if (t >= 1.0) return 1.0;
    switch (e) {
        case Ease::In: return ease_in(curve, t);
        case Ease::Out: return 1.0 - ease_in(curve, 1.0 - t);
        case Ease::InOut:
            if (t < 0.5) return 0.5 * ease_in(curve, 2.0 * t);
            return 1.0 - 0.5 * ease_in(curve, 2.0 - 2.0 * t);
    }
    return t;
}

bool parse_curve(std::string_view name, Curve& out) {
    struct Named {
        std::string_view name;
        Curve curve;
    };
    static constexpr Named names[] = {
        {"linear", Curve::Linear}, {"sine", Curve::Sine},         {"quad", Curve::Quad},
        {"quadratic", Curve::Quad}, {"cubic", Curve::Cubic},      {"quart", Curve::Quart},
        {"quartic", Curve::Quart}, {"expo", Curve::Expo},         {"exponential", Curve::Expo},
        {"circ", Curve::Circ},     {"circular", Curve::Circ},     {"back", Curve::Back},
    };
    for (const auto& n : names)
        if (n.name == name) {
            out = n.curve;
            return true;
        }
    return false;
}

bool parse_ease(std::string_view name, Ease& out) {
    if (name == "in") out = Ease::In;
    else if (name == "out") out = Ease::Out;
    else if (name == "in_out" || name == "inout") out = Ease::InOut;
    else return false;
    return true;
}

}  // namespace plat
