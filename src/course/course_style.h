#pragma once
// How course pieces look and bounce: the material slots renderers refer to (each
// mode dresses the slots its own way; these are the neutral defaults) and the
// physics materials colliders get.

#include <nlohmann/json.hpp>
#include <string>

namespace golf::style {

// The material resource of a named slot: "Materials/Course/<slot>", one shared
// material per slot, so a mode dresses every piece by changing that one material.
// Slots: "grass", "cliff", "border", "wood", "stone", "accent", "bumper", "pipe",
// "pipe inside", "spiral", "rail", "cup", "pole", "flag", "tee", "terrain",
// "trunk", "foliage", "needles", "rock", "stem", "petals", "lamp".
nlohmann::json Material(const std::string& slot);

// Physics materials.
nlohmann::json Turf();    // fairway: grips, no bounce
nlohmann::json Rail();    // borders and walls: lively bounce
nlohmann::json Bumper();  // round posts: strong bounce
nlohmann::json Stone();   // blocks
nlohmann::json Slick();   // pipes and spirals: low friction
nlohmann::json Cup();     // the cup: dead, grips
nlohmann::json Paddle();  // fan blades and rotating bars

}  // namespace golf::style
