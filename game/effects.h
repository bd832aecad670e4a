#pragma once
// The game's effect shaders, the extra passes its materials name by
// `shader`: "shield" (a glowing skin over the cat under the score boost)
// and "sonar" (rings that sweep along the tunnel from the cat).

namespace game {

// Registers both with the renderers; called before a renderer is made and
// when the game boots (again changes nothing).
void register_effects();

}  // namespace game
