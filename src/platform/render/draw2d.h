#pragma once
// Screen-space drawing for the interface toolkit. Everything queued during a frame
// is drawn after the 3D scene: ordered by sorting order (ascending), then by
// submission order; runs of the same texture and clip rectangle are batched into
// one draw. Coordinates are pixels, origin bottom-left, y up (as eng::Screen).
//
//   eng::Draw2D::DrawRect({10, 10, 200, 60}, eng::Color::White(), buttonTexture.get());
//
// Interface code can queue from anywhere before rendering (Update, LateUpdate, or a
// source registered with AddSource, which the renderer calls just before it draws
// the 2D layer every frame).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace eng {

struct Vertex2D {
  Vec2 position;  // pixels
  Vec2 uv;
  Color color;
};

// One batch as the renderer receives it.
struct Batch2D {
  int sortingOrder = 0;
  const Texture* texture = nullptr;  // nullptr: plain white
  std::optional<Rect> clip;          // scissor rectangle in pixels
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;  // triangles into vertices
};

class Draw2D {
 public:
  // A rectangle with uv (0..1 texture coordinates, default the whole texture).
  static void DrawRect(const Rect& rect, const Color& color, const Texture* texture = nullptr,
                       const Rect& uv = {0, 0, 1, 1}, int sortingOrder = 0,
                       const std::optional<Rect>& clip = std::nullopt);
  // Any quad (rotated, scaled): corners counter-clockwise from bottom-left.
  static void DrawQuad(const Vertex2D corners[4], const Texture* texture = nullptr,
                       int sortingOrder = 0, const std::optional<Rect>& clip = std::nullopt);
  // Triangles (nine-slice images, radial fills, text runs).
  static void DrawTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const Texture* texture = nullptr,
                            int sortingOrder = 0, const std::optional<Rect>& clip = std::nullopt);

  // Called every frame just before the 2D layer is drawn; returns an id.
  static int AddSource(std::function<void()> source);
  static void RemoveSource(int id);

  // The renderer's side: runs the sources and hands out this frame's batches,
  // sorted and merged, emptying the queue.
  static std::vector<Batch2D> TakeFrame();
  // Queued items not yet drawn (tests).
  static size_t pendingCount();
  static void Clear();
  // Texture pointers must outlive the frame they are queued in; the renderer keeps
  // shared owners alive when callers hand them over here.
  static void KeepAlive(std::shared_ptr<const Texture> texture);
};

// Reads back the finished frame. Call it at the end of a frame (after rendering,
// e.g. from a sequence waiting for the end of the frame) to get what was shown.
class ScreenCapture {
 public:
  // The current frame as a texture of the screen's size.
  static std::shared_ptr<Texture> CaptureScreenshotAsTexture();
  // Writes the next finished frame to a PNG file.
  static void CaptureScreenshot(const std::string& file);
};

}  // namespace eng
