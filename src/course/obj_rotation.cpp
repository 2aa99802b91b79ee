/*
 * Turns an object about a local axis by an angle computed anew each frame from the running time.
 */
#include "course/obj_rotation.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace golf {

void obj_rotation::Update() {
  // Taken from total time, not added up per frame, so frame rate causes no drift. With speed 100
  // and offset_original 30, two seconds give 230 clockwise or -170 the other way.
  const float turned = eng::Time::time * fanSpeed;
  offset = offset_original + (clockwise ? turned : -turned);
  eng::Transform& t = transform();
  if (rotate_x) t.SetLocalRotation(eng::quat::AngleAxis(offset, eng::vec::right));
  if (rotate_y) t.SetLocalRotation(eng::quat::AngleAxis(offset, eng::vec::up));
  if (rotate_z) t.SetLocalRotation(eng::quat::AngleAxis(offset, eng::vec::forward));
}

namespace {
eng::TypeRegistration<obj_rotation> reg("obj_rotation", [](auto& t) {
  t.Field("fanSpeed", &obj_rotation::fanSpeed);
  t.Field("offset_original", &obj_rotation::offset_original);
  t.Field("rotate_x", &obj_rotation::rotate_x);
  t.Field("rotate_y", &obj_rotation::rotate_y);
  t.Field("rotate_z", &obj_rotation::rotate_z);
  t.Field("clockwise", &obj_rotation::clockwise);
  t.Field("offset", &obj_rotation::offset);
});
}  // namespace

}  // namespace golf
