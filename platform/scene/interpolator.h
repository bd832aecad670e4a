#pragma once
// Animates properties of objects (node positions, material and environment
// values, a script's own numbers) over real seconds with easing curves.
// Reports "tween_completed" (object, property) per finished interpolation and
// "tween_all_completed" once nothing is left to run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/node.h"

namespace plat {

enum class Curve { Linear, Sine, Quad, Cubic, Quart, Expo, Circ, Back };
enum class Ease { In, Out, InOut };

// Eased progress for t in [0, 1]; ease(c, e, 0) == 0 and ease(c, e, 1) == 1.
double ease(Curve curve, Ease e, double t);
bool parse_curve(std::string_view name, Curve& out);  // "linear", "sine", "quad", ...
bool parse_ease(std::string_view name, Ease& out);    // "in", "out", "in_out"

class Interpolator : public Node {
public:
    Interpolator() { kind_flags_ |= kKindInterpolator | kKindAdvancer; }
    const char* kind() const override { return "Interpolator"; }
    std::unique_ptr<Node> copy_alone() const override;

    // Adds an interpolation of `object`'s `property` to `to` over `duration`
    // real seconds (times 1 / speed). A null `from` starts from the property's
    // value at the moment the interpolation begins running. Nothing moves
    // until start() (or when started already, at once).
    void interpolate(Object* object, std::string property, Value from, Value to, double duration,
                     Curve curve = Curve::Linear, Ease e = Ease::InOut, double delay = 0);
    void start();
    void stop_all();                 // removes every interpolation, no reports
    void remove_all(Object* object); // removes those of one object, no reports
    void remove(Object* object, std::string_view property);
    bool is_active() const;          // started and something left to run
    size_t count() const { return items_.size(); }
    double speed = 1.0;

    // The object is going away: drop every reference to it, including
    // completion reports not yet sent.
    void forget(Object* object);
    // Anything to forget: animations or reports still held.
    bool holds_any() const { return !items_.empty() || !reports_.empty(); }

    void advance(double real_dt) override;
    bool call_builtin(std::string_view method, const Args& args, Value* result) override;
    bool has_builtin(std::string_view method) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

private:
    struct Item {
        Object* object;
        std::string property;
        Value from, to;
        bool from_current;
        double duration, delay, elapsed = 0;
        Curve curve;
        Ease ease;
        bool begun = false;
        std::uint64_t id = 0;  // stable handle: reports may reshuffle items_
    };
    struct Report {
        Object* object;
        std::string property;
    };
    enum class Step { Running, Finished, Dropped, Gone };
    // `alive` tells whether a getter or setter freed this interpolator.
    Step step_item(std::uint64_t id, double dt, const std::weak_ptr<char>& alive);
    Item* find(std::uint64_t id);

    std::vector<Item> items_;
    std::vector<Report> reports_;  // completions waiting to be sent
    bool started_ = false;
    std::uint64_t next_id_ = 1;
    unsigned stops_ = 0;  // bumped by stop_all, so a report that stops us ends the advance
    std::shared_ptr<char> alive_ = std::make_shared<char>();  // expires with this node
    bool holding_listed_ = false;  // in the tree's list of interpolators that hold something
    friend class SceneTree;
};

}  // namespace plat
