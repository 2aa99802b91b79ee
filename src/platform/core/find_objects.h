/*
 * Scans the objects of every loaded scene for components of a type, returning the first match or
 * collecting them all.
 */
#pragma once
// FindObjectOfType / FindObjectsOfType across every loaded scene.
#include "platform/core/engine.h"

namespace eng {

template <class T>
T* FindObjectOfType(bool includeInactive) {
  for (auto& scene : Engine::Get().scenes())
    for (auto& o : scene->objects()) {
      // This test covers the object and its parents; the enabled test below covers the component
      // itself.
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* c = o->template GetComponent<T>()) {
        if (includeInactive || c->enabled()) return c;
      }
    }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (auto& scene : Engine::Get().scenes())
    for (auto& o : scene->objects()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (T* c : o->template GetComponents<T>())
        if (includeInactive || c->enabled()) out.push_back(c);
    }
  return out;
}

}  // namespace eng
