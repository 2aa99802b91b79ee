/*
 * Counts nested SaveBatch objects so that the flushes requested inside them collapse into one at
 * the outermost end, and supplies the composed keys and the date-time reading declared in the
 * header.
 */
#include "persistence/save_keys.h"

#include "platform/core/log.h"

namespace golf {

namespace {
// Batches are opened and closed on the main thread only.
int gBatchDepth = 0;
bool gFlushWanted = false;
}  // namespace

SaveBatch::SaveBatch() { ++gBatchDepth; }

SaveBatch::~SaveBatch() {
  // With two nested batches the inner end lowers the depth from 2 to 1 and returns; the outer end
  // reaches 0 and saves, provided a Flush was requested meanwhile.
  if (--gBatchDepth > 0 || !gFlushWanted) return;
  gFlushWanted = false;
  eng::StoredSettings::Save();
}

void SaveBatch::Flush() {
  if (gBatchDepth > 0)
    gFlushWanted = true;
  else
    eng::StoredSettings::Save();
}

bool SaveBatch::open() { return gBatchDepth > 0; }

eng::DateTime ReadStoredDateTime(std::string_view key) {
  if (!eng::StoredSettings::HasKey(key)) return eng::Clock::Now();
  const std::string text = eng::StoredSettings::GetString(key);
  if (auto parsed = eng::DateTime::Parse(text)) return *parsed;
  eng::Log::Warning("save", "stored \"", key, "\" is not a date-time (\"", text,
                    "\"); reading it as now");
  return eng::Clock::Now();
}

namespace SaveKeys {

ComposedIntKey KitAds(std::string_view kitCode) {
  return {"kit_" + std::string(kitCode) + "_ads", 0};
}
ComposedIntKey TrailAds(std::string_view trailKey) {
  return {"trail_" + std::string(trailKey) + "_ads", 0};
}
ComposedIntKey TrailOwned(std::string_view trailKey) {
  return {"trail_" + std::string(trailKey), 0};
}
// The true sets `flushed`; slot 0 gives "Free Reward 0".
ComposedDateTimeKey FreeReward(int slot) { return {"Free Reward " + std::to_string(slot), true}; }

}  // namespace SaveKeys

}  // namespace golf
