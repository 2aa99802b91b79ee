#pragma once
// A fixture for the boundary check: an engine header that includes only the engine.
#include <vector>

#include "platform/core/object.h"
