// Graphics presets, the sonar's shader values by "Echo" and the table of view
// distances at a run's start, in the past world and after a return.
#include <set>
#include <string>

#include "platform/render/frame.h"
#include "platform/render/resources.h"
#include "platform/scene/node3d.h"
#include "platform/scene/timer.h"
#include "scripts/main.h"
#include "tests/game/game_fixture.h"

namespace {

using plat::DiffuseModel;

class Sight : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_past_the_tutorial();
    }
    plat::ResourceLibrary& res() { return game->tree().resources(); }
    plat::Environment& env() { return *res().environment("main_env"); }
    float far_dist() { return dynamic_cast<plat::Camera*>(node("Camera"))->far_dist; }
    float trigger_z() { return node("trigger_xray")->as_3d()->position.z; }
    // "Echo" equipped at `level`, or not equipped (level 0), as the shop leaves it.
    void echo(int level) {
        G().EchoActive = level > 0;
        G().EchoLVL = level > 0 ? level : 1;
        G().Echoboost(false);
    }
};

// What a preset picked in the settings changes in what is drawn: the
// lighting of the tunnel, the barrels and the boxes, the glow and the sonar.
TEST_F(Sight, EachPresetPickedInTheSettingsChangesWhatIsDrawn) {
    struct Preset {
        const char* button;
        DiffuseModel diffuse;
        bool per_vertex;
        float barrel_roughness;
        bool glow, sonar;
    } presets[] = {{"low", DiffuseModel::Lambert, true, 0.f, false, false},
                   {"medium", DiffuseModel::Burley, false, 1.f, true, false},
                   {"high", DiffuseModel::Burley, false, 0.85f, true, true}};
    press("Menu/SettingsButton");
    frames(20);
    press("Menu/SettingsButton/Panel/graphics");
    frames(20);
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.button);
        press(std::string("Menu/SettingsButton/Panel/graphics/Panel/") + p.button);
        EXPECT_EQ(G().quality, p.button);
        EXPECT_NE(read_save().find(std::string("\"quality\":\"") + p.button + "\""), std::string::npos);
        plat::RenderFrame f;
        game->collect(f);
        ASSERT_NE(f.environment, nullptr);
        EXPECT_EQ(f.environment->glow, p.glow);
        std::set<std::string> drawn;
        for (const plat::DrawItem& it : f.items) {
            if (!it.material) continue;
            drawn.insert(it.material->name);
            const std::string& m = it.material->name;
            if (m == "metro" || m == "bochka" || m == "box") {
                EXPECT_EQ(it.material->diffuse, p.diffuse) << m;
                EXPECT_EQ(it.material->vertex_lighting, p.per_vertex) << m;
                EXPECT_FALSE(it.material->specular) << m;
            }
            if (m == "bochka") {
                EXPECT_FLOAT_EQ(it.material->roughness, p.barrel_roughness);
            }
        }
        EXPECT_TRUE(drawn.count("metro")) << "the tunnel is drawn";
        EXPECT_EQ(node("Sonar")->visible, p.sonar);
    }
}

TEST_F(Sight, TheSonarTakesItsShiftAndIntervalFromTheEchoLevel) {
    struct Case {
        int level;  // 0: not equipped
        float shift, interval;
    } cases[] = {{0, 0, 30}, {1, 10, 30}, {2, 15, 35}, {3, 20, 35}, {4, 25, 30}};
    auto* sonar = dynamic_cast<plat::MeshInstance*>(node("Sonar"));
    ASSERT_NE(sonar, nullptr);
    for (const Case& c : cases) {
        echo(c.level);
        script_at<game::Main>("").Sonar_custom();
        EXPECT_FLOAT_EQ(sonar->material(0)->params["shift_dist"], c.shift) << c.level;
        EXPECT_FLOAT_EQ(sonar->material(0)->params["interval"], c.interval) << c.level;
    }
}

TEST_F(Sight, ViewDistancesAtTheStartInThePastWorldAndAfterAReturn) {
    struct Row {
        int level;  // 0: not equipped
        float begin, end, start_far, trigger, return_far;
    } rows[] = {{0, 5, 13, 30, 5, 15},
                {1, 5, 13, 40, 18, 15},
                {2, 10, 18, 50, 23, 20},
                {3, 15, 23, 50, 28, 25},
                {4, 20, 28, 50, 33, 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        echo(r.level);
        game->main()->call("play_hud");
        // The run start's own sweep is not under test here.
        node("xr_active")->call("stop");
        EXPECT_FLOAT_EQ(env().fog_begin, r.begin);
        EXPECT_FLOAT_EQ(env().fog_end, r.end);
        EXPECT_FLOAT_EQ(far_dist(), r.start_far);
        EXPECT_FLOAT_EQ(trigger_z(), r.trigger);
        script_at<game::Main>("").world._on_super_active();
        EXPECT_FLOAT_EQ(env().fog_begin, 25);
        EXPECT_FLOAT_EQ(env().fog_end, 35);
        EXPECT_FLOAT_EQ(far_dist(), 40);
        EXPECT_FLOAT_EQ(trigger_z(), r.trigger);
        EXPECT_EQ(env().background.r, 1);
        // A trigger moved meanwhile goes back to the sonar's rule on the return.
        node("trigger_xray")->as_3d()->position.z = 99;
        env().ambient_energy = 1;
        script_at<game::Main>("").world._on_super_deactive();
        EXPECT_FLOAT_EQ(env().fog_begin, r.begin);
        EXPECT_FLOAT_EQ(env().fog_end, r.end);
        EXPECT_FLOAT_EQ(far_dist(), r.return_far);
        EXPECT_FLOAT_EQ(trigger_z(), r.trigger);
        EXPECT_EQ(env().background.r, 0);
        // Without "Echo" the X-ray sweep runs at once: the ambient light fades out in 2 s.
        frames(125);
        EXPECT_FLOAT_EQ(env().ambient_energy, r.level == 0 ? 0.0f : 1.0f);
    }
}

}  // namespace
