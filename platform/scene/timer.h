#pragma once
// One-shot (or repeating) timer counting real seconds; reports "timeout".
#include "platform/scene/node.h"

namespace plat {

class Timer : public Node {
public:
    Timer() { kind_flags_ |= kKindAdvancer; }
    const char* kind() const override { return "Timer"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Timer(*this)); }
    double wait_time = 1.0;
    bool one_shot = true;
    bool autostart = false;

    void start(double seconds = -1);  // restarts when running; <= 0 uses wait_time
    void stop();
    bool running() const { return running_; }
    double time_left() const { return running_ ? left_ : 0.0; }

    void advance(double real_dt) override;
    void on_enter_tree() override;
    bool call_builtin(std::string_view method, const Args& args, Value* result) override;
    bool has_builtin(std::string_view method) const override;
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

private:
    bool running_ = false;
    double left_ = 0;
    long started_frame_ = -1;  // the frame during which start() ran
};

}  // namespace plat
