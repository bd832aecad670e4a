#include "platform/scene/timer.h"

#include "platform/scene/builtin_ops.h"

#include "platform/scene/scene_tree.h"

namespace plat {

void Timer::start(double seconds) {
    if (seconds > 0) wait_time = seconds;
    left_ = wait_time;
    running_ = true;
    started_frame_ = tree() ? tree()->frames() : -1;
}

void Timer::stop() { running_ = false; }

void Timer::on_enter_tree() {
    if (autostart) start();
}

void Timer::advance(double real_dt) {
    if (!running_ || real_dt <= 0) return;
    // Started during this frame (by a hook, a report, another timer): its
    // time begins with the next frame, wherever it sits in the tree.
    if (tree() && tree()->frames() == started_frame_) return;
    left_ -= real_dt;
    // A small tolerance keeps whole-second timers on whole frames despite
    // the rounding of 1/60 steps.
    if (left_ > 1e-9) return;
    if (one_shot) {
        running_ = false;
    } else {
        left_ += wait_time;
    }
    emit("timeout");
}

namespace {
const BuiltinOps<Timer> kTimerOps{
    {"start", [](Timer& t, const Args& a, Value*) { t.start(a.empty() ? -1 : as_number(a[0], -1)); }},
    {"stop", [](Timer& t, const Args&, Value*) { t.stop(); }},
};
}  // namespace

bool Timer::call_builtin(std::string_view method, const Args& args, Value* result) {
    return kTimerOps.call(*this, method, args, result) || Node::call_builtin(method, args, result);
}
bool Timer::has_builtin(std::string_view method) const {
    return kTimerOps.has(method) || Node::has_builtin(method);
}

bool Timer::get_own(std::string_view prop, Value& out) const {
    if (prop == "wait_time") { out = wait_time; return true; }
    if (prop == "time_left") { out = time_left(); return true; }
    if (prop == "running") { out = running_; return true; }
    if (prop == "one_shot") { out = one_shot; return true; }
    return Node::get_own(prop, out);
}

bool Timer::set_own(std::string_view prop, const Value& v) {
    if (prop == "wait_time") {
        if (!std::holds_alternative<double>(v)) return false;
        wait_time = std::get<double>(v);
        return true;
    }
    if (prop == "one_shot") { one_shot = as_bool(v); return true; }
    if (prop == "autostart") { autostart = as_bool(v); return true; }
    return Node::set_own(prop, v);
}

}  // namespace plat
