#include "platform/scene/scene_tree.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/area.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/physics_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script.h"

namespace plat {

// Registers a list copy for the length of one hook pass. The copies' buffers
// are reused from pass to pass, so a step allocates nothing.
struct Pass {
    SceneTree& tree;
    std::vector<Node*> nodes;
    Pass(SceneTree& t, const std::vector<Node*>& from) : tree(t) {
        if (!tree.spare_passes_.empty()) {
            nodes = std::move(tree.spare_passes_.back());
            tree.spare_passes_.pop_back();
        }
        nodes.assign(from.begin(), from.end());
        tree.passes_.push_back(&nodes);
    }
    ~Pass() {
        tree.passes_.erase(std::find(tree.passes_.begin(), tree.passes_.end(), &nodes));
        tree.spare_passes_.push_back(std::move(nodes));
    }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

SceneTree::SceneTree(Services services) : services_(std::move(services)), physics_(new PhysicsWorld) {
    root_ = std::make_unique<Node>();
    root_->name = "root";
    root_->enter_tree(this);
    root_->ready_ = true;
}

SceneTree::~SceneTree() {
    released_.clear();
    // Leave the tree first, so that nothing reports into a half-destroyed tree.
    auto* r = root_.get();
    for (auto& c : r->children_) c->exit_tree();
    r->children_.clear();
    r->children_changed();
    root_.reset();
}

void SceneTree::set_tick_rate(int steps) {
    if (steps > 0 && steps <= 1000) tick_rate_ = steps;
}

void SceneTree::kind_entered(Node* n) {
    if (n->is(kKindInterpolator)) {
        auto* ip = static_cast<Interpolator*>(n);
        if (ip->holds_any()) interpolator_holds(ip);
    }
    if (n->is(kKindCamera)) cameras_.push_back(static_cast<Camera*>(n));
}

void SceneTree::interpolator_holds(Interpolator* ip) {
    if (ip->holding_listed_) return;
    ip->holding_listed_ = true;
    holding_.push_back(ip);
}

// Takes an interpolator or a camera out of the tree's own lists of them.
void SceneTree::unlist(Node* n) {
    if (n->is(kKindInterpolator)) {
        auto* ip = static_cast<Interpolator*>(n);
        if (ip->holding_listed_) std::erase(holding_, ip);
        ip->holding_listed_ = false;
    }
    if (n->is(kKindCamera)) std::erase(cameras_, static_cast<Camera*>(n));
}

void SceneTree::node_exited(Node* n) {
    lists_dirty_ = true;
    listing_intact_ = false;
    for (auto* pass : passes_) std::replace(pass->begin(), pass->end(), n, static_cast<Node*>(nullptr));
    // Queued, then taken out of the tree some other way: not ours to free any more.
    if (n->is_queued_for_deletion()) to_free_.erase(std::remove(to_free_.begin(), to_free_.end(), n), to_free_.end());
    unlist(n);
    // A node that leaves is no longer animated by anyone. Only the
    // interpolators that hold something are asked; the others leave the list.
    size_t kept = 0;
    for (Interpolator* ip : holding_) {
        if (!ip->holds_any()) {
            ip->holding_listed_ = false;
            continue;
        }
        ip->forget(n);
        holding_[kept++] = ip;
    }
    holding_.resize(kept);
    captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                   [n](const Capture& c) { return c.control == n; }),
                    captures_.end());
}

void SceneTree::node_destroyed(Node* n) {
    lists_dirty_ = true;
    // Destroyed without leaving first (its kind flags outlive its kind's part).
    unlist(n);
}

void SceneTree::body_entered(Body* b) { bodies_.push_back(b); }
void SceneTree::body_exited(Body* b) { bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end()); }

void SceneTree::walk(const std::function<void(Node*)>& fn) const {
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        fn(n);
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
}

void SceneTree::rebuild_lists() {
    scripted_.clear();
    advancers_.clear();
    controls_.clear();
    collect_lists(root_.get(), scripted_, advancers_, controls_);
    lists_dirty_ = false;
}

void SceneTree::collect_lists(Node* top, std::vector<Node*>& scripted, std::vector<Node*>& advancers,
                              std::vector<Control*>& controls) {
    // Depth-first, as walk() goes.
    std::vector<Node*>& stack = walk_stack_;
    stack.assign(1, top);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->script()) scripted.push_back(n);
        if (n->advances()) advancers.push_back(n);
        if (n->is(kKindControl)) controls.push_back(static_cast<Control*>(n));
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
}

namespace {

// Whether the listed node `e` comes before `top` in the lists' depth-first
// order; `top_path` runs from the root down to `top`, which is in no list.
// Reads only `e`'s own line of ancestors, no list of them.
bool precedes(const Node* e, const std::vector<const Node*>& top_path) {
    const size_t top_depth = top_path.size() - 1;
    size_t depth = 0;
    for (const Node* n = e->parent(); n; n = n->parent()) ++depth;
    const Node* x = e;
    for (; depth > top_depth; --depth) x = x->parent();
    if (x == top_path[depth]) return x == e && depth < top_depth;  // an ancestor of top
    // Up from both sides to the last common ancestor, then whichever branch
    // stands first below it.
    const Node* y = top_path[depth];
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = top_path[--depth];
    }
    const Node* common = x->parent();
    if (!common) return false;  // another tree
    for (auto& c : common->children()) {
        if (c.get() == x) return true;
        if (c.get() == y) return false;
    }
    return false;
}

template <class T>
void splice(std::vector<T*>& list, const std::vector<T*>& entered, const std::vector<const Node*>& top_path) {
    if (entered.empty()) return;
    auto at = std::partition_point(list.begin(), list.end(), [&](T* e) { return precedes(e, top_path); });
    list.insert(at, entered.begin(), entered.end());
}

}  // namespace

bool SceneTree::begin_listing() {
    // A subtree entering while another does (added by an entering node) is
    // noted with it, or the lists are made again.
    if (listing_) {
        listing_intact_ = false;
        return false;
    }
    if (lists_dirty_) return false;
    listing_ = listing_intact_ = true;
    entered_scripted_.clear();
    entered_advancers_.clear();
    entered_controls_.clear();
    return true;
}

void SceneTree::note_control(Node* n) { entered_controls_.push_back(static_cast<Control*>(n)); }

void SceneTree::list_entered(Node* top) {
    listing_ = false;
    if (!top->in_tree()) return;
    if (!listing_intact_) {
        entered_scripted_.clear();
        entered_advancers_.clear();
        entered_controls_.clear();
        collect_lists(top, entered_scripted_, entered_advancers_, entered_controls_);
    }
    top_path_.clear();
    for (const Node* n = top; n; n = n->parent()) top_path_.push_back(n);
    std::reverse(top_path_.begin(), top_path_.end());
    splice(scripted_, entered_scripted_, top_path_);
    splice(advancers_, entered_advancers_, top_path_);
    splice(controls_, entered_controls_, top_path_);
    lists_dirty_ = false;
}

void SceneTree::run_physics_hooks(double step) {
    if (lists_dirty_) rebuild_lists();
    Pass pass(*this, scripted_);  // a hook may add nodes; they join from the next step
    for (Node* n : pass.nodes) {
        if (!n || !n->in_tree() || !n->physics_processing || !n->can_process() || !n->script()) continue;
        n->script()->physics(step);
    }
}

void SceneTree::physics_step() {
    double step = 1.0 / tick_rate_;
    run_physics_hooks(step);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body* b = bodies_[i];
        if (b->can_process()) b->position += b->velocity * static_cast<float>(step);
    }
    // Areas can be stopped while paused, and under a node queued for removal.
    physics_->step(paused_ || !to_free_.empty());
    ++physics_steps_;
}

void SceneTree::frame(double real_dt) {
    if (real_dt < 0 || !std::isfinite(real_dt)) real_dt = 0;
    real_time_ += real_dt;
    ++frames_;
    fps_window_ += real_dt;
    ++fps_frames_;
    if (fps_window_ >= 1.0) {
        fps_ = fps_frames_ / fps_window_;
        fps_window_ = 0;
        fps_frames_ = 0;
    }

    std::vector<InputEvent> events;
    events.swap(pending_input_);
    for (auto& e : events) dispatch_input(e);

    accumulator_ += real_dt;
    int steps = 0;
    while (accumulator_ + 1e-9 >= 1.0 / tick_rate_ && steps < max_steps_per_frame) {
        accumulator_ -= 1.0 / tick_rate_;
        if (accumulator_ < 0) accumulator_ = 0;
        physics_step();
        ++steps;
    }
    // After a stall, drop the backlog instead of running it later: keep only
    // the part of a step, or the next frames would still be catching up.
    if (steps == max_steps_per_frame) {
        double step = 1.0 / tick_rate_;
        accumulator_ = std::fmod(accumulator_, step);
        if (accumulator_ + 1e-9 >= step) accumulator_ = 0;
    }

    if (lists_dirty_) rebuild_lists();
    {
        Pass pass(*this, scripted_);
        for (Node* n : pass.nodes) {
            if (!n || !n->in_tree() || !n->frame_processing || !n->can_process() || !n->script()) continue;
            n->script()->process(real_dt);
        }
    }
    if (lists_dirty_) rebuild_lists();
    {
        Pass pass(*this, advancers_);
        for (Node* n : pass.nodes) {
            if (n && n->in_tree() && n->can_process()) n->advance(real_dt);
        }
    }
    flush_removals();
    // The spare copies of templates grow a little in every frame, and what
    // was removed is given back a little, but not in a frame that brought a
    // subtree in.
    if (services_.templates) services_.templates->copy_ahead();
    if (!subtree_entered_) release_some(kReleasedNodesPerFrame);
    subtree_entered_ = false;
}

void SceneTree::release_some(size_t nodes) {
    while (nodes > 0 && !released_.empty()) {
        Node* n = released_.back().get();
        if (!n->children_.empty()) {
            std::unique_ptr<Node> last = std::move(n->children_.back());
            n->children_.pop_back();
            last->parent_ = nullptr;
            released_.push_back(std::move(last));
            continue;
        }
        released_.pop_back();
        --nodes;
    }
}

size_t SceneTree::nodes_awaiting_release() const {
    size_t count = 0;
    std::vector<const Node*> stack;
    for (auto& r : released_) stack.push_back(r.get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++count;
        for (auto& c : n->children_) stack.push_back(c.get());
    }
    return count;
}

// ---------- input ----------

void SceneTree::dispatch_input(const InputEvent& e) {
    if (lists_dirty_) rebuild_lists();
    using T = InputEvent::Type;
    if (e.type == T::TouchDown) {
        // A finger coming down again never lifted (its release was lost):
        // let go of what it held, or that control stays held for good.
        for (size_t i = 0; i < captures_.size(); ++i) {
            if (captures_[i].finger != e.finger) continue;
            Control* held = captures_[i].control;
            captures_.erase(captures_.begin() + i);
            held->touch_up(e.finger, e.pos, false);
            break;
        }
        if (lists_dirty_) rebuild_lists();  // its reports may have changed the tree
        // An open popup takes every touch.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
            Control* c = *it;
            if (c->is_modal() && c->is_visible_in_tree() && c->can_process()) {
                tell_taken_touch(e);
                if (c->in_tree()) c->touch_down(e.finger, e.pos);
                return;
            }
        }
        if (Control* c = control_at(e.pos)) {
            tell_taken_touch(e);
            if (!c->in_tree() || c->is_queued_for_deletion()) return;
            captures_.push_back({e.finger, c});
            c->touch_down(e.finger, e.pos);
            return;
        }
    } else if (e.type == T::TouchUp) {
        for (size_t i = 0; i < captures_.size(); ++i) {
            if (captures_[i].finger != e.finger) continue;
            Control* c = captures_[i].control;
            captures_.erase(captures_.begin() + i);
            c->touch_up(e.finger, e.pos, c->is_visible_in_tree() && c->global_rect().contains(e.pos));
            break;
        }
    }
    // Raw input: drags, releases, keys and touches no control took.
    if (lists_dirty_) rebuild_lists();
    // wants_input is read now: a script may start or stop listening at any time.
    Pass pass(*this, scripted_);
    for (Node* n : pass.nodes) {
        if (n && n->in_tree() && n->script() && n->script()->wants_input && n->can_process())
            n->script()->input(e);
    }
}

void SceneTree::tell_taken_touch(const InputEvent& e) {
    if (lists_dirty_) rebuild_lists();
    Pass pass(*this, scripted_);
    for (Node* n : pass.nodes) {
        if (!n || !n->in_tree() || !n->can_process()) continue;
        Script* s = n->script();
        if (s && s->wants_input && s->hears_taken_touches) s->input(e);
    }
}

Control* SceneTree::control_at(glm::vec2 pos) const {
    if (lists_dirty_) const_cast<SceneTree*>(this)->rebuild_lists();
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->takes_touch() || !c->is_visible_in_tree() || !c->can_process()) continue;
        if (c->global_rect().contains(pos)) return c;
    }
    return nullptr;
}

Camera* SceneTree::camera() const {
    for (Camera* c : cameras_)
        if (c->current) return c;
    return nullptr;
}

std::optional<glm::vec2> SceneTree::screen_point(glm::vec3 world) const {
    Camera* cam = camera();
    if (!cam) return std::nullopt;
    const glm::mat4 proj = glm::perspective(glm::radians(cam->fov), view_size.x / view_size.y, cam->near_dist, cam->far_dist);
    const glm::vec4 clip = proj * cam->view_matrix() * glm::vec4(world, 1.f);
    if (clip.w <= 0) return std::nullopt;
    const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    return glm::vec2{(ndc.x + 1) * 0.5f * view_size.x, (1 - ndc.y) * 0.5f * view_size.y};
}

Area* SceneTree::pick_area(glm::vec2 pos) const {
    Camera* cam = camera();
    if (!cam) return nullptr;
    // A ray from the camera through the point, in world space.
    float aspect = view_size.x / view_size.y;
    float ty = std::tan(glm::radians(cam->fov) * 0.5f);
    glm::vec3 dir_cam{(pos.x / view_size.x * 2 - 1) * ty * aspect, (1 - pos.y / view_size.y * 2) * ty, -1};
    glm::mat4 w = cam->world_transform();
    glm::vec3 origin = glm::vec3(w[3]);
    glm::vec3 dir = glm::normalize(glm::vec3(w * glm::vec4(dir_cam, 0)));
    Area* best = nullptr;
    float best_t = 1e30f;
    walk([&](Node* n) {
        auto* a = dynamic_cast<Area*>(n);
        if (!a || !a->pickable || !a->is_visible_in_tree() || !a->can_process()) return;
        glm::mat4 aw = a->world_transform();
        for (auto& ch : a->children()) {
            auto* sh = dynamic_cast<Shape*>(ch.get());
            if (!sh || sh->disabled) continue;
            glm::mat4 m = aw * sh->local_transform();
            glm::vec3 c = glm::vec3(m[3]);
            glm::vec3 h = sh->form == Shape::Form::Box ? sh->size * 0.5f : glm::vec3(sh->radius);
            glm::vec3 ext;
            for (int r = 0; r < 3; ++r)
                ext[r] = std::fabs(m[0][r]) * h.x + std::fabs(m[1][r]) * h.y + std::fabs(m[2][r]) * h.z;
            glm::vec3 lo = c - ext, hi = c + ext;
            float t0 = 0, t1 = 1e30f;
            bool hit = true;
            for (int k = 0; k < 3 && hit; ++k) {
                if (std::fabs(dir[k]) < 1e-8f) {
                    if (origin[k] < lo[k] || origin[k] > hi[k]) hit = false;
                    continue;
                }
                float a0 = (lo[k] - origin[k]) / dir[k], a1 = (hi[k] - origin[k]) / dir[k];
                if (a0 > a1) std::swap(a0, a1);
                t0 = std::max(t0, a0);
                t1 = std::min(t1, a1);
                if (t0 > t1) hit = false;
            }
            if (hit && t0 < best_t) {
                best_t = t0;
                best = a;
            }
        }
    });
    return best;
}

// ---------- removal and reload ----------

void SceneTree::reload_scene(const std::string& name, const std::string& template_name) {
    pending_reload_name_ = name;
    pending_reload_template_ = template_name;
    // The scene being left stops at once, as a removed node does: no more
    // steps, reports or timers of it for the rest of this frame.
    if (Node* old = root_->find_child(name)) old->queue_free();
}

static void mark_subtree(Node* n) {
    for (auto& c : n->children()) {
        c->queue_free();
        mark_subtree(c.get());
    }
}

void SceneTree::flush_removals() {
    // Called again by something a removal runs: the removal under way goes
    // on with what was queued meanwhile.
    if (flushing_) return;
    flushing_ = true;
    // The fresh scene takes the old one's place among the root's children.
    size_t reload_slot = root_->children_.size();
    if (!pending_reload_name_.empty())
        for (size_t i = 0; i < root_->children_.size(); ++i)
            if (root_->children_[i]->name == pending_reload_name_) reload_slot = i;
    // The buffers are kept from frame to frame: a removal allocates nothing.
    std::vector<Node*>& list = freeing_;
    std::vector<Node*>& queued = freeing_sorted_;
    std::vector<Node*>& tops = freeing_tops_;
    while (!to_free_.empty()) {
        list.swap(to_free_);
        queued.assign(list.begin(), list.end());
        std::sort(queued.begin(), queued.end());
        tops.clear();
        for (Node* n : list) {
            bool ancestor_queued = false;
            for (Node* p = n->parent(); p; p = p->parent())
                if (std::binary_search(queued.begin(), queued.end(), p)) { ancestor_queued = true; break; }
            if (!ancestor_queued && n->parent()) tops.push_back(n);
        }
        // Everything below a removed node stops receiving at once too.
        for (Node* n : tops) mark_subtree(n);
        to_free_.clear();
        for (Node* n : tops) {
            if (!n->parent()) continue;
            released_.push_back(n->parent()->detach_child(n));
        }
        list.clear();
    }
    flushing_ = false;
    if (!pending_reload_name_.empty()) {
        std::string name = std::move(pending_reload_name_), tmpl = std::move(pending_reload_template_);
        pending_reload_name_.clear();
        size_t slot = std::min(reload_slot, root_->children_.size());
        captures_.clear();
        // A pause belonged to the scene that set it: a scene always starts unpaused.
        paused_ = false;
        std::unique_ptr<Node> fresh = services_.templates ? services_.templates->instance(tmpl) : nullptr;
        if (fresh) {
            fresh->name = name;
            Node* f = root_->add_child(std::move(fresh), false);
            auto& kids = root_->children_;
            if (slot < kids.size() - 1) {
                std::rotate(kids.begin() + slot, kids.end() - 1, kids.end());
                root_->children_changed();
            }
            lists_dirty_ = true;  // the scene moved to its slot after it entered
            f->start();
            if (on_scene_reloaded) on_scene_reloaded(f);
        }
        flush_removals();
    }
}

}  // namespace plat
