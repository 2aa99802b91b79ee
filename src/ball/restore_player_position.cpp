#include "ball/restore_player_position.h"

#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace golf {

namespace {
eng::TypeRegistration<RestorePlayerPosition> g_reg("RestorePlayerPosition");
eng::ResetHook g_reset{"RestorePlayerPosition", [] {
                         RestorePlayerPosition::restorePlayerPosition = eng::Vec3(0);
                         RestorePlayerPosition::restoreCameraPosition = eng::Vec3(0);
                       }};
}  // namespace

}  // namespace golf
