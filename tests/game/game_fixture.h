#pragma once
// A headless game in a fresh user-data folder, driven frame by frame the way
// the script runner drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "game/game.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

class GameFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<game::Game> game;
    plat::UnknownCallHandler previous_handler = nullptr;

    void SetUp() override {
        // A call by a name that nothing offers is always our fault: fail loudly.
        previous_handler = plat::set_unknown_call_handler([](const plat::Node& n, std::string_view method) {
            ADD_FAILURE() << "no operation '" << method << "' on " << n.path();
        });
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("catrun-test-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        game.reset();
        plat::set_unknown_call_handler(previous_handler);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void write_save(const std::string& text) { std::ofstream(dir / "cat_released.json") << text; }
    std::string read_save() const {
        if (game) game->storage().flush();  // saves are written off the frame
        std::ifstream in(dir / "cat_released.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void boot(const std::string& lang = "en") {
        game::GameOptions o;
        o.headless = true;
        o.user_data = dir.string();
        o.seed = 7;
        o.lang = lang;
        game = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game->boot(&err)) << err;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->frame(1.0 / 60);
    }
    // A booted game past its first run's tutorial, on the menu; `run_frames`
    // > 0 presses play and runs that many frames.
    void boot_past_the_tutorial(int run_frames = 0) {
        boot();
        frames(1);
        G().first_play = false;
        if (run_frames <= 0) return;
        press("Menu/play");
        frames(run_frames);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    game::Global& G() { return game->G(); }
    // The script of the node at `path` as its own class, for what the game
    // only reaches from code (a method, not an operation by name).
    template <class T>
    T& script_at(const std::string& path) {
        plat::Node* n = path.empty() ? game->main() : node(path);
        T* s = n ? dynamic_cast<T*>(n->script()) : nullptr;
        if (!s) throw std::runtime_error("no such script at " + path);
        return *s;
    }
    plat::Node* node(const std::string& path) { return game->main()->get_node(path); }
    std::string text(const std::string& path) {
        plat::Value v;
        plat::Node* n = node(path);
        if (!n || !n->get("text", v)) return "<none>";
        return plat::as_string(v);
    }

    // A finger on the centre of a control: down, a frame, up, a frame.
    void press(const std::string& path) {
        auto* c = dynamic_cast<plat::Control*>(node(path));
        ASSERT_NE(c, nullptr) << path;
        glm::vec2 at = c->global_rect().centre();
        ASSERT_EQ(game->tree().control_at(at), c) << path << " is not what a finger reaches";
        touch(plat::InputEvent::Type::TouchDown, at);
        frames(1);
        touch(plat::InputEvent::Type::TouchUp, at);
        frames(1);
    }
    // A finger on item `id` of the open popup menu at `path`.
    void pick_item(const std::string& path, int id) {
        auto* menu = dynamic_cast<plat::PopupMenu*>(node(path));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->is_visible_in_tree());
        const glm::vec2 at = menu->item_rect(menu->index_of(id)).centre();
        touch(plat::InputEvent::Type::TouchDown, at);
        frames(1);
        touch(plat::InputEvent::Type::TouchUp, at);
        frames(1);
    }
    // A key report (SDL's name), then a frame.
    void key(const std::string& name) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Key;
        e.key = name;
        game->tree().push_input(e);
        frames(1);
    }
    void drag(float dx, float dy) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Drag;
        e.pos = {640, 360};
        e.relative = {dx, dy};
        game->tree().push_input(e);
    }
    void touch(plat::InputEvent::Type t, glm::vec2 at, int finger = 0) {
        plat::InputEvent e;
        e.type = t;
        e.pos = at;
        e.finger = finger;
        game->tree().push_input(e);
    }
};
