#pragma once
// The outside services' components that live for the whole run, on objects that
// survive scene loads: remote values and analytics, the connection watcher, device
// set-up and session events, in-app review, attribution, timed rewards and the
// developer console. Safe to call again: what exists is kept.

namespace golf {

void EnsureServices();

}  // namespace golf
