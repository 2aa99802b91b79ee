#pragma once
// Typed multicast events for the scene-bindable `_on...` / `On...` fields:
//
//   eng::Event<> _onPot;                      // fields on a component
//   eng::Event<eng::Vec3> OnLuckyShotWin;
//   _onPot.AddListener([this] { Win(); });
//   _onPot.Invoke();
//
// Listeners may add or remove listeners while the event is being invoked; such
// changes take effect from the next Invoke.

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

using ListenerId = uint64_t;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = ++nextId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(ListenerId id) {
    for (auto& l : listeners_)
      if (l.id == id) l.removed = true;
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }
  void Invoke(Args... args) {
    ++invoking_;
    const size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      if (listeners_[i].removed) continue;
      Listener copy = listeners_[i].fn;  // the vector may grow during the call
      copy(args...);
    }
    --invoking_;
    Compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& l : listeners_) n += !l.removed;
    return n;
  }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
    bool removed = false;
  };
  void Compact() {
    if (invoking_) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
  }
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 0;
  int invoking_ = 0;
};

}  // namespace eng
