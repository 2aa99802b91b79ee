/*
 * Registers a hook that restores both hand-over values to their defaults, since statics outlive
 * any scene.
 */
#include "menus/rewards_manager.h"

#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::ResetHook resetHandOver{"RewardsManager", [] {
                               RewardsManager::goingToNewMode = false;
                               RewardsManager::newModeIndex = 0;
                             }};
}  // namespace

}  // namespace golf
