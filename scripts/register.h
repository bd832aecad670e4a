#pragma once
// The game objects' script classes, by the names scene data attaches them by.

namespace game {

// Registers every script class once; the game calls it before loading a scene.
void register_scripts();

}  // namespace game
