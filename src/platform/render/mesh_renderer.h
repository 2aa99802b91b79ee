#pragma once
// MeshFilter and MeshRenderer live with the other renderers.
#include "platform/render/renderer.h"
