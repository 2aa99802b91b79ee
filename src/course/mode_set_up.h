#pragma once
// Dresses the level for the selected mode when it starts: the palette scheme of the
// surroundings, the look of the level's shared surface materials and the mode's
// music. The tutorial always plays in the forest; a mode other than 0, 1 or 2
// leaves all three untouched.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace golf {

class AudioManager;

class ModeSetUp : public eng::Component {
 public:
  // One shared material and its three looks. `levelMaterial` and the mode
  // materials below are the level's main surface; `extraLooks` dresses further
  // shared materials (the island, its cliffs, the foliage) the same way.
  struct Look {
    eng::MaterialPtr target, forest, desert, snow;
  };

  eng::MaterialPtr levelPhysicMaterial;  // kept for the level's authors; not read
  eng::MaterialPtr levelMaterial;
  eng::MaterialPtr forestMaterial;
  eng::MaterialPtr desertMaterial;
  eng::MaterialPtr snowMaterial;
  std::vector<Look> extraLooks;
  eng::Ref<AudioManager> audioManager;  // the ball's sound player, found at start

  void Start() override;

  void BiomeSetUp();
  void LevelSetUp();
  void MusicSetUp();

  // The mode the level is dressed for: the selected mode, or 0 in the tutorial.
  static int DressedMode();
  // The look of `look` for a mode (nullptr for a mode other than 0, 1 or 2).
  static const eng::MaterialPtr& For(const Look& look, int mode);
};

}  // namespace golf
