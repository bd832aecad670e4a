#pragma once
// The scene tree: owns the nodes under /root, runs the frame (input, fixed
// physics steps, frame steps, real-time advancers, end-of-frame removals and
// scene reloads), and holds the app's services for the nodes to use.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/scene/node.h"

namespace plat {

class Area;
class Interpolator;
class Body;
class Camera;
class Control;
class PhysicsWorld;
class ResourceLibrary;
class TemplateLibrary;
class Random;
class Translation;
class Mixer;
class AdService;
class Storage;
class Font;

// What the nodes may use of the app, set up by whoever builds the tree.
struct Services {
    ResourceLibrary* resources = nullptr;
    TemplateLibrary* templates = nullptr;
    Random* random = nullptr;
    Translation* translation = nullptr;
    Mixer* mixer = nullptr;
    AdService* ads = nullptr;
    Storage* storage = nullptr;
    const Font* font = nullptr;
    std::function<void(const std::string&)> open_url;
    // Text of a translation key; the key itself when none is set.
    std::function<std::string(std::string_view)> translate;
};

class SceneTree {
public:
    explicit SceneTree(Services services);
    ~SceneTree();

    Node* root() const { return root_.get(); }
    Services& services() { return services_; }
    ResourceLibrary& resources() { return *services_.resources; }
    TemplateLibrary& templates() { return *services_.templates; }

    // --- time ---
    int tick_rate() const { return tick_rate_; }
    void set_tick_rate(int steps_per_second);  // takes effect from the next step
    int max_steps_per_frame = 8;               // catch-up cap after a stall
    double real_time() const { return real_time_; }
    long physics_steps() const { return physics_steps_; }
    long frames() const { return frames_; }
    double fps() const { return fps_; }

    // --- pause ---
    bool paused() const { return paused_; }
    void set_pause(bool p) { paused_ = p; }

    // --- leaving the app ---
    // The game asks to end the app (the platform's usual way: the window
    // closes, a phone's activity finishes); whoever runs the frames does it.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // --- the frame ---
    void push_input(const InputEvent& e) { pending_input_.push_back(e); }
    // A frame as the engine runs it; last, the templates' spare copies grow a little.
    void frame(double real_dt);
    void physics_step();  // one fixed step at the current tick rate
    void dispatch_input(const InputEvent& e);
    void flush_removals();  // end-of-frame removals and a pending scene change
    static constexpr size_t kReleasedNodesPerFrame = 12;
    size_t nodes_awaiting_release() const;  // of the subtrees removed, not yet given back

    // --- scenes ---
    // At the end of the frame, discard the child `name` of the root and
    // build it anew from template `template_name` (G and other singletons stay).
    // The old scene stops at once, as a queued node does; the fresh one
    // starts with the tree unpaused.
    void reload_scene(const std::string& name, const std::string& template_name);
    bool reload_pending() const { return !pending_reload_name_.empty(); }
    std::function<void(Node* fresh)> on_scene_reloaded;

    // --- 2D view ---
    glm::vec2 view_size{1280, 720};  // design pixels of the whole view
    Camera* camera() const;          // the current camera (first one marked current)
    // The control a finger at `pos` reaches (topmost first), or nullptr.
    Control* control_at(glm::vec2 pos) const;
    // A pointer press on the 3D world: the first pickable area under `pos`.
    Area* pick_area(glm::vec2 pos) const;
    // Where a world point shows in the view through the current camera;
    // nothing without a camera or behind it (it may lie off-screen).
    std::optional<glm::vec2> screen_point(glm::vec3 world) const;

    // --- registries kept by the nodes themselves ---
    // Inline: every node of a subtree that enters passes here.
    void node_entered(Node* n) {
        n->tree_order = ++order_counter_;
        lists_dirty_ = true;
        if (n->is(kKindInterpolator) || n->is(kKindCamera)) kind_entered(n);
    }
    void node_exited(Node* n);
    void node_destroyed(Node* n);
    // An interpolator in the tree took something to animate: a node that
    // leaves is struck from it (and from any other that holds something).
    void interpolator_holds(Interpolator* ip);
    PhysicsWorld& physics() { return *physics_; }
    void body_entered(Body* b);
    void body_exited(Body* b);
    const std::vector<Node*>& advancers() const { return advancers_; }

    // Depth-first walk of every node in the tree.
    void walk(const std::function<void(Node*)>& fn) const;

private:
    void run_physics_hooks(double step);
    void tell_taken_touch(const InputEvent& e);  // to the scripts that hear every touch

    Services services_;
    std::unique_ptr<Node> root_;
    std::unique_ptr<PhysicsWorld> physics_;
    int tick_rate_ = 60;
    double accumulator_ = 0;
    double real_time_ = 0;
    long physics_steps_ = 0, frames_ = 0;
    double fps_ = 60, fps_window_ = 0;
    int fps_frames_ = 0;
    bool paused_ = false;
    bool quit_requested_ = false;
    int order_counter_ = 0;

    std::vector<InputEvent> pending_input_;
    std::vector<Node*> to_free_;
    std::vector<Node*> freeing_, freeing_sorted_, freeing_tops_;  // flush_removals' own
    // Subtrees that have left the tree at the end of a frame, out of
    // everyone's reach, whose memory is given back a few nodes at the end of
    // each frame (leaves first), as the templates' spares are made: the frame
    // that removes a segment, or starts one whose objects leave at once, does
    // not also free it all.
    std::vector<std::unique_ptr<Node>> released_;
    void release_some(size_t nodes);
    bool subtree_entered_ = false;  // this frame: it releases nothing
    bool flushing_ = false;
    long queued_in_tree_ = 0;  // nodes in the tree queued for removal
    std::string pending_reload_name_, pending_reload_template_;

    // Flat lists rebuilt lazily, so each step does not walk the tree.
    std::vector<Node*> scripted_;
    std::vector<Node*> advancers_;
    std::vector<Body*> bodies_;
    std::vector<Control*> controls_;
    // The interpolators in the tree that have held something since they were
    // listed, in the order they took it; kept exact, not rebuilt lazily. Those
    // that hold nothing any more drop out as a leaving node is struck.
    std::vector<Interpolator*> holding_;
    bool lists_dirty_ = true;
    void rebuild_lists();
    void unlist(Node* n);
    // A subtree that has just entered, the lists being current before it
    // did, takes its place in them without walking the whole tree again:
    // begin_listing() says whether the lists are current (and from then on
    // notes each node that enters), list_entered() splices what was noted.
    bool begin_listing();
    // The same tests as collect_lists, in the same depth-first order: a node
    // enters before its children, which enter in order.
    void note_entered(Node* n) {
        if (n->script()) entered_scripted_.push_back(n);
        if (n->advances()) entered_advancers_.push_back(n);
        if (n->is(kKindControl)) note_control(n);
    }
    void note_control(Node* n);
    void kind_entered(Node* n);  // an interpolator's or a camera's own lists
    void list_entered(Node* top);
    bool listing_ = false;        // noting the nodes of an entering subtree
    bool listing_intact_ = false; // nothing else entered, left or changed its script meanwhile
    // Appends the hooked nodes of `top`'s subtree in depth-first order.
    void collect_lists(Node* top, std::vector<Node*>& scripted, std::vector<Node*>& advancers,
                       std::vector<Control*>& controls);
    std::vector<Node*> entered_scripted_, entered_advancers_;  // reused by list_entered
    std::vector<Control*> entered_controls_;
    std::vector<const Node*> top_path_;
    std::vector<Node*> walk_stack_;
    std::vector<Node*> enter_stack_;  // Node::enter_tree's
    // Copies being walked by a hook pass; a node that leaves meanwhile is
    // blanked out of them, so nothing touches it after it is gone.
    std::vector<std::vector<Node*>*> passes_;
    std::vector<std::vector<Node*>> spare_passes_;
    std::vector<Camera*> cameras_;  // in the order they entered
    friend struct Pass;

    // Finger capture: a control that took a touch gets its release.
    struct Capture {
        int finger;
        Control* control;
    };
    std::vector<Capture> captures_;
    friend class Control;
    friend class Node;
};

}  // namespace plat
