#pragma once
// The match's avatar pictures: round faces with a hat, ears or glasses, drawn in code
// as white shapes with shaded features and tinted per avatar. The lobby's picker, the
// match's heads-up panel and the result panel all show avatars from this one list, so
// an avatar number means the same face everywhere.

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace golf::match {

// Picture names ("avatar/0" ...); indices are avatar numbers.
const std::vector<std::string>& AvatarPictures();
// The tint of each avatar, in the same order.
const std::vector<eng::Color>& AvatarColors();

}  // namespace golf::match
