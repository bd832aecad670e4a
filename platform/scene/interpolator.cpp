#include "platform/scene/interpolator.h"

#include "platform/scene/builtin_ops.h"

#include <algorithm>

#include "platform/scene/scene_tree.h"

namespace plat {

namespace {
// Durations add up frame steps of 1/60 s, which never sum to the exact
// total: without slack a 0.5 s fade would need a 31st frame.
constexpr double kSlack = 1e-9;
}  // namespace

void Interpolator::interpolate(Object* object, std::string property, Value from, Value to, double duration,
                               Curve curve, Ease e, double delay) {
    if (!object) return;
    Item it;
    it.object = object;
    it.property = std::move(property);
    it.from_current = is_null(from);
    it.from = std::move(from);
    it.to = std::move(to);
    it.duration = std::max(0.0, duration);
    it.delay = std::max(0.0, delay);
    it.curve = curve;
    it.ease = e;
    it.id = next_id_++;
    items_.push_back(std::move(it));
    if (SceneTree* t = tree()) t->interpolator_holds(this);
}

void Interpolator::start() { started_ = true; }

std::unique_ptr<Node> Interpolator::copy_alone() const {
    // Only its settings: what it animates, and the token its reports check,
    // belong to each copy alone.
    auto* c = new Interpolator(*this);
    c->items_.clear();
    c->reports_.clear();
    c->started_ = false;
    c->next_id_ = 1;
    c->stops_ = 0;
    c->alive_ = std::make_shared<char>();
    c->holding_listed_ = false;
    return std::unique_ptr<Node>(c);
}

void Interpolator::stop_all() {
    items_.clear();
    started_ = false;
    ++stops_;
}

void Interpolator::remove_all(Object* object) {
    std::erase_if(items_, [&](const Item& it) { return it.object == object; });
}

void Interpolator::remove(Object* object, std::string_view property) {
    std::erase_if(items_, [&](const Item& it) { return it.object == object && it.property == property; });
}

void Interpolator::forget(Object* object) {
    remove_all(object);
    std::erase_if(reports_, [&](const Report& r) { return r.object == object; });
}

bool Interpolator::is_active() const { return started_ && !items_.empty(); }

Interpolator::Item* Interpolator::find(std::uint64_t id) {
    for (auto& it : items_)
        if (it.id == id) return &it;
    return nullptr;
}

// Moves one item on by `dt`. Getters and setters may run script code that
// changes items_, so the item is looked up again after each of them.
Interpolator::Step Interpolator::step_item(std::uint64_t id, double dt, const std::weak_ptr<char>& alive) {
    Item* it = find(id);
    if (!it) return Step::Gone;
    auto drop = [&] {
        std::erase_if(items_, [&](const Item& x) { return x.id == id; });
        return Step::Dropped;
    };

    it->elapsed += dt;
    if (!it->begun) {
        if (it->elapsed < it->delay - kSlack) return Step::Running;
        it->begun = true;
        if (it->from_current) {
            Value current;
            Object* obj = it->object;
            std::string prop = it->property;
            bool ok = obj->get(prop, current);
            if (alive.expired() || !(it = find(id))) return Step::Gone;
            if (!ok) return drop();
            it->from = std::move(current);
        }
    }

    double local = it->elapsed - it->delay;
    bool done = it->duration <= 0 || local >= it->duration - kSlack;
    Value v = done ? it->to : lerp_value(it->from, it->to, ease(it->curve, it->ease, local / it->duration));
    Object* obj = it->object;
    std::string prop = it->property;
    bool ok = obj->set(prop, v);
    if (alive.expired() || !(it = find(id))) return Step::Gone;
    if (!ok) return drop();  // wrong kind of value for that property
    if (!done) return Step::Running;
    std::erase_if(items_, [&](const Item& x) { return x.id == id; });
    reports_.push_back({obj, std::move(prop)});
    return Step::Finished;
}

void Interpolator::advance(double real_dt) {
    if (!started_ || items_.empty() || !(real_dt > 0)) return;
    double dt = real_dt * speed;
    if (!(dt > 0)) return;

    std::weak_ptr<char> alive = alive_;
    unsigned stops = stops_;
    // Items added while this advance runs wait for the next one.
    std::vector<std::uint64_t> ids;
    ids.reserve(items_.size());
    for (const auto& it : items_) ids.push_back(it.id);

    bool ended = false;
    for (auto id : ids) {
        Step s = step_item(id, dt, alive);
        if (alive.expired()) return;
        if (s == Step::Finished || s == Step::Dropped) ended = true;
    }

    // Reports last, once every item has moved: a handler may add, remove or
    // stop anything, and forget() strikes reports of objects it destroys.
    while (!reports_.empty()) {
        Report r = std::move(reports_.front());
        reports_.erase(reports_.begin());
        emit("tween_completed", {ref(r.object), Value(std::move(r.property))});
        if (alive.expired()) return;
    }
    // A handler that stopped everything asked for silence.
    if (ended && items_.empty() && stops == stops_) emit("tween_all_completed");
}

namespace {
const BuiltinOps<Interpolator> kInterpolatorOps{
    {"start", [](Interpolator& t, const Args&, Value*) { t.start(); }},
    {"stop_all", [](Interpolator& t, const Args&, Value*) { t.stop_all(); }},
    {"remove_all", [](Interpolator& t, const Args& a, Value*) {
         if (!a.empty()) t.remove_all(as_object(a[0]));
     }},
    {"remove", [](Interpolator& t, const Args& a, Value*) {
         if (a.size() >= 2) t.remove(as_object(a[0]), as_string(a[1]));
     }},
};
}  // namespace

bool Interpolator::call_builtin(std::string_view method, const Args& args, Value* result) {
    return kInterpolatorOps.call(*this, method, args, result) || Node::call_builtin(method, args, result);
}
bool Interpolator::has_builtin(std::string_view method) const {
    return kInterpolatorOps.has(method) || Node::has_builtin(method);
}

bool Interpolator::get_own(std::string_view prop, Value& out) const {
    if (prop == "speed") {
        out = speed;
        return true;
    }
    if (prop == "active") {
        out = is_active();
        return true;
    }
    return Node::get_own(prop, out);
}

bool Interpolator::set_own(std::string_view prop, const Value& v) {
    if (prop == "speed") {
        if (!std::holds_alternative<double>(v)) return false;
        speed = std::get<double>(v);
        return true;
    }
    if (prop == "active") return false;  // follows from start() and what is left
    return Node::set_own(prop, v);
}

}  // namespace plat
