// Every pit is a shaft: the tunnel's floor and track are open over it, so
// the cat can be seen dropping in, and its walls go well below the floor.
#include <filesystem>

#include "game_fixture.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"

namespace {

// Builds each segment from its template and walks its node tree once, sorting nodes into pits and
// ground meshes. Each pit is then checked against the ground of its own segment: its shaft must
// reach down, and no ground triangle may be centred over it. The final count keeps the test from
// passing when hardly any pits were found.
class PitShaft : public GameFixture {};

void each_node(plat::Node* n, const std::function<void(plat::Node*)>& f) {
    f(n);
    for (auto& c : n->children()) each_node(c.get(), f);
}

TEST_F(PitShaft, TheFloorAndTrackAreOpenOverEveryPitAndItsWallsGoDown) {
    boot();
    int pits = 0;
    for (const auto& file : std::filesystem::directory_iterator(game::GameOptions{}.data_dir + "/scenes/segments")) {
        const std::string name = file.path().stem().string();
        auto seg = game->tree().templates().instance("segments/" + name);
        ASSERT_NE(seg, nullptr) << name;
        std::vector<plat::Node3D*> holes;
        std::vector<plat::MeshInstance*> ground;
        each_node(seg.get(), [&](plat::Node* n) {
            plat::Value type;
            // A pit is known by its type field, not by its name; a node without that field drops
            // out before type is read.
            if (n->get("type", type) && plat::as_string(type) == "pit") holes.push_back(n->as_3d());
            if ((n->name == "floor" || n->name == "track") && dynamic_cast<plat::MeshInstance*>(n))
                ground.push_back(static_cast<plat::MeshInstance*>(n));
        });
        for (plat::Node3D* pit : holes) {
            SCOPED_TRACE(name + "/" + pit->name);
            ++pits;
            const glm::vec3 at = pit->world_position();
            auto* shaft = dynamic_cast<plat::MeshInstance*>(pit->find_child("Mesh"));
            ASSERT_TRUE(shaft && shaft->mesh);
            EXPECT_LT(shaft->mesh->aabb_min.y, -2) << "walls well below the floor";
            // No ground triangle covers the middle of the opening.
            for (plat::MeshInstance* g : ground) {
                const glm::mat4 w = g->world_transform();
                const auto& v = g->mesh->vertices;
                const auto& ix = g->mesh->indices;
                // Written as t + 2 because size() is unsigned: with an empty index list, size() -
                // 2 would wrap to a huge number.
                for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
                    glm::vec3 c(0);
                    for (int k = 0; k < 3; ++k) c += glm::vec3(w * glm::vec4(v[ix[t + k]].pos, 1)) / 3.f;
                    // A triangle covers the pit only when both offsets are inside: 0.2 across and
                    // 0.4 along fails, 0.2 and 0.6 passes.
                    EXPECT_FALSE(std::abs(c.x - at.x) < 0.35f && std::abs(c.z - at.z) < 0.5f)
                        << g->name << " covers the pit at " << c.x << ", " << c.z;
                }
            }
        }
    }
    EXPECT_GE(pits, 5);
}

}  // namespace
