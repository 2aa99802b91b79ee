#pragma once
// A fixture for the boundary check: an engine header that reaches into the game.
#include <vector>

#include "ball/player_controller.h"
#include "platform/core/object.h"
