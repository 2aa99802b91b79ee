#pragma once
// A sprite drawn as a quad in the object's XY plane (pivot at the object), sized
// by the sprite's pixels per unit and the object's scale; with faceCamera it turns
// to face the camera. Tinted by color and the material's "_BaseColor".

#include <memory>

#include "platform/render/renderer.h"

namespace eng {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() { castShadows = false; }

  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  bool faceCamera = false;

  void Collect(RenderCollector& out) override;

 protected:
  const char* defaultShader() const override { return "Sprite"; }

 private:
  MeshData mesh_;
};

}  // namespace eng
