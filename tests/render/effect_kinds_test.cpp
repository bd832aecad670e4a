// The table of effect kinds: a material names one by its `shader`, and the
// engine knows it by its place alone.
#include <gtest/gtest.h>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/effect_kinds.h"

namespace {

using plat::BlendMode;
using plat::gl::EffectKind;
using plat::gl::EffectKinds;

// A kind that draws nothing, but builds: a renderer made later in the same
// run builds every kind registered.
EffectKind named(std::string name, BlendMode blend = BlendMode::Add) {
    EffectKind k;
    k.name = std::move(name);
    k.blend = blend;
    k.fragment = "layout(location = 0) out vec4 o_color;\nvoid main() { o_color = vec4(0.0); }\n";
    return k;
}

TEST(EffectKinds, NamesKeepTheirPlacesAndNoneIsTakenPastTheLast) {
    EffectKinds& kinds = EffectKinds::instance();
    EXPECT_EQ(kinds.index_of(""), 0u);
    EXPECT_EQ(kinds.index_of("no such effect"), 0u);
    // A name registered again keeps its place and takes the new registration.
    ASSERT_TRUE(kinds.add(named("probe", BlendMode::Add)));
    const std::uint32_t probe = kinds.index_of("probe");
    ASSERT_GE(probe, 1u);
    ASSERT_TRUE(kinds.add(named("probe", BlendMode::Sub)));
    EXPECT_EQ(kinds.index_of("probe"), probe);
    EXPECT_EQ(kinds.kind(probe)->blend, BlendMode::Sub);
    // More than a draw carries is refused.
    EffectKind wide = named("wide");
    wide.uniforms = {"u_a", "u_b", "u_c", "u_d", "u_e"};
    EXPECT_FALSE(kinds.add(wide));
    EffectKind branchy = named("branchy");
    branchy.variant_defines = {"A", "B", "C", "D", "E"};
    EXPECT_FALSE(kinds.add(branchy));
    EXPECT_FALSE(kinds.add(named("")));
    // The places fill up to the last the program key holds; a new name past
    // it is refused and the others keep theirs.
    for (int spare = 0; kinds.count() < EffectKinds::kMaxKinds; ++spare)
        ASSERT_TRUE(kinds.add(named("spare " + std::to_string(spare))));
    EXPECT_FALSE(kinds.add(named("one too many")));
    EXPECT_EQ(kinds.index_of("one too many"), 0u);
    EXPECT_EQ(kinds.index_of("probe"), probe);
    EXPECT_EQ(kinds.kind(EffectKinds::kMaxKinds + 1), nullptr);
    EXPECT_EQ(kinds.kind(0), nullptr);

    // A material that names a kind is drawn as one: blended, in the kind's
    // blend, by its place; one that names none is a standard surface.
    struct Case {
        const char* shader;
        std::uint32_t kind;
        bool blended;
        BlendMode blend;
    } cases[] = {{"probe", probe, true, BlendMode::Sub}, {"one too many", 0, false, BlendMode::Mix}, {"", 0, false, BlendMode::Mix}};
    for (const Case& c : cases) {
        plat::Material m;
        m.shader = c.shader;
        EXPECT_EQ(plat::gl::effect_index(m), c.kind) << c.shader;
        EXPECT_EQ(plat::gl::shader_key(m) & plat::gl::key_bits::kKindMask, c.kind) << c.shader;
        EXPECT_EQ(plat::gl::is_blended(m), c.blended) << c.shader;
        EXPECT_EQ(plat::gl::effective_blend(m), c.blend) << c.shader;
    }
}

}  // namespace
