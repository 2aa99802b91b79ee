/*
 * Collects 2D draw calls in one process-wide queue and turns them into sorted, merged batches once
 * a frame. DrawRect and DrawQuad reduce to DrawTriangles, which appends to the batch Begin picks.
 * TakeFrame then runs the registered sources, sorts what has gathered, joins neighbours and
 * empties the queue. The queue has no lock, so drawing, registering sources and taking the frame
 * belong on one thread.
 */
#include "platform/render/draw2d.h"

#include <algorithm>
#include <map>

namespace eng {

namespace {

struct Queue {
  std::vector<Batch2D> items;  // one per call, merged in TakeFrame
  // Ordered by id, so sources run in the order they were added; ids start at 1, leaving 0 free to
  // mean no source.
  std::map<int, std::function<void()>> sources;
  int nextSource = 1;
  std::vector<std::shared_ptr<const Texture>> keepAlive;
  std::vector<std::shared_ptr<const Texture>> drawing;  // owners of the frame being drawn
};
Queue& Q() {
  static Queue q;
  return q;
}

// The returned reference points into the queue's vector and holds only until the next call that
// adds a batch, which may move the storage.
Batch2D& Begin(const Texture* texture, int sortingOrder, const std::optional<Rect>& clip) {
  auto& items = Q().items;
  // Join the previous call when nothing would change between them.
  if (!items.empty()) {
    Batch2D& last = items.back();
    if (last.sortingOrder == sortingOrder && last.texture == texture && last.clip == clip)
      return last;
  }
  Batch2D& b = items.emplace_back();
  b.sortingOrder = sortingOrder;
  b.texture = texture;
  b.clip = clip;
  return b;
}

}  // namespace

void Draw2D::DrawRect(const Rect& r, const Color& color, const Texture* texture, const Rect& uv,
                      int sortingOrder, const std::optional<Rect>& clip) {
  const Vertex2D v[4] = {{{r.x, r.y}, {uv.x, uv.y}, color},
                         {{r.xMax(), r.y}, {uv.xMax(), uv.y}, color},
                         {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color},
                         {{r.x, r.yMax()}, {uv.x, uv.yMax()}, color}};
  DrawQuad(v, texture, sortingOrder, clip);
}

void Draw2D::DrawQuad(const Vertex2D corners[4], const Texture* texture, int sortingOrder,
                      const std::optional<Rect>& clip) {
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  DrawTriangles(corners, 4, idx, 6, texture, sortingOrder, clip);
}

void Draw2D::DrawTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                           size_t indexCount, const Texture* texture, int sortingOrder,
                           const std::optional<Rect>& clip) {
  if (vertexCount == 0 || indexCount == 0) return;
  if (clip && (clip->width <= 0 || clip->height <= 0)) return;  // fully clipped away
  Batch2D& b = Begin(texture, sortingOrder, clip);
  // Callers number vertices from 0, so their indices shift by what the batch already holds: a
  // second quad's 0, 1, 2 become 4, 5, 6.
  const auto base = static_cast<uint32_t>(b.vertices.size());
  b.vertices.insert(b.vertices.end(), vertices, vertices + vertexCount);
  const size_t first = b.indices.size();
  b.indices.resize(first + indexCount);
  uint32_t* out = b.indices.data() + first;
  size_t kept = 0;
  for (size_t i = 0; i < indexCount; ++i)
    if (indices[i] < vertexCount)
      out[kept++] = base + indices[i];  // a broken one would read outside
  b.indices.resize(first + kept);
}

int Draw2D::AddSource(std::function<void()> source) {
  const int id = Q().nextSource++;
  Q().sources[id] = std::move(source);
  return id;
}

void Draw2D::RemoveSource(int id) { Q().sources.erase(id); }

std::vector<Batch2D> Draw2D::TakeFrame() {
  Queue& q = Q();
  // Copy: a source may add or remove sources while it runs.
  auto sources = q.sources;
  for (auto& [id, fn] : sources)
    if (fn) fn();
  std::vector<Batch2D> items = std::move(q.items);
  q.items.clear();
  // The sort must be stable, because submission order decides what covers what within one sorting
  // order.
  std::stable_sort(items.begin(), items.end(), [](const Batch2D& a, const Batch2D& b) {
    return a.sortingOrder < b.sortingOrder;
  });
  std::vector<Batch2D> out;
  for (Batch2D& b : items) {
    // Sorting can bring together batches that were queued apart: orders 0, 1, 0 with one texture
    // leave two batches, not three.
    if (!out.empty() && out.back().texture == b.texture && out.back().clip == b.clip &&
        out.back().sortingOrder == b.sortingOrder) {
      Batch2D& last = out.back();
      const auto base = static_cast<uint32_t>(last.vertices.size());
      last.vertices.insert(last.vertices.end(), b.vertices.begin(), b.vertices.end());
      const size_t first = last.indices.size();
      last.indices.resize(first + b.indices.size());
      for (size_t i = 0; i < b.indices.size(); ++i) last.indices[first + i] = base + b.indices[i];
    } else {
      out.push_back(std::move(b));
    }
  }
  // The previous frame's texture owners are let go here, while this frame's stay held until the
  // next TakeFrame, since the batches carry bare pointers.
  q.drawing = std::move(q.keepAlive);
  q.keepAlive.clear();
  return out;
}

size_t Draw2D::pendingCount() { return Q().items.size(); }

void Draw2D::Clear() {
  Q().items.clear();
  Q().keepAlive.clear();
}

void Draw2D::KeepAlive(std::shared_ptr<const Texture> texture) {
  if (texture) Q().keepAlive.push_back(std::move(texture));
}

}  // namespace eng
