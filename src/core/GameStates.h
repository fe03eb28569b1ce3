#pragma once

// Menu is only the state the scene starts in; nothing sets it again. Only the movement step tests it.
enum class GameStates { Menu = 0, Ingame = 1, Battle = 2, Endgame = 3 };
