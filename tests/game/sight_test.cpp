// Graphics presets, the sonar's shader values by "Echo" and the table of view
// distances at a run's start, in the past world and after a return.
#include <string>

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

TEST_F(Sight, EachPresetWritesItsSettingsIntoTheSharedMaterialsAndSaves) {
    struct Preset {
        const char* op;
        const char* name;
        DiffuseModel diffuse;
        bool vertex;
        float roughness;
        bool glow, sonar;
    } presets[] = {{"high_quality", "high", DiffuseModel::Burley, false, 0.85f, true, true},
                   {"medium_quality", "medium", DiffuseModel::Burley, false, 1.f, true, false},
                   {"low_quality", "low", DiffuseModel::Lambert, true, 0.f, false, false}};
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.op);
        // Every setting the preset writes starts out wrong.
        for (const char* m : {"bochka", "metro", "box_market/black", "box", "pill/Up", "pill/Down"}) {
            auto mat = res().material(m);
            mat->diffuse = p.diffuse == DiffuseModel::Burley ? DiffuseModel::Lambert : DiffuseModel::Burley;
            mat->vertex_lighting = !p.vertex;
            mat->specular = true;
            mat->normal_map = true;
        }
        std::filesystem::remove(dir / "cat_released.json");
        game->main()->call(p.op);
        auto barrel = res().material("bochka");
        EXPECT_EQ(barrel->diffuse, p.diffuse);
        EXPECT_EQ(barrel->vertex_lighting, p.vertex);
        EXPECT_FALSE(barrel->specular);
        EXPECT_FLOAT_EQ(barrel->roughness, p.roughness);
        EXPECT_FALSE(barrel->normal_map);
        auto metro = res().material("metro");
        EXPECT_EQ(metro->diffuse, p.diffuse);
        EXPECT_EQ(metro->vertex_lighting, p.vertex);
        EXPECT_FALSE(metro->specular);
        EXPECT_TRUE(metro->normal_map);  // not the preset's to write
        auto black = res().material("box_market/black");
        EXPECT_EQ(black->vertex_lighting, p.vertex);
        EXPECT_FALSE(black->specular);
        auto box = res().material("box");
        EXPECT_EQ(box->diffuse, p.diffuse);
        EXPECT_EQ(box->vertex_lighting, p.vertex);
        EXPECT_FALSE(res().material("pill/Up")->specular);
        EXPECT_FALSE(res().material("pill/Down")->specular);
        EXPECT_EQ(env().glow, p.glow);
        EXPECT_EQ(node("Sonar")->visible, p.sonar);
        EXPECT_EQ(G().quality, p.name);
        EXPECT_NE(read_save().find(std::string("\"quality\":\"") + p.name + "\""), std::string::npos);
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
