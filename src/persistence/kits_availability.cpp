#include "persistence/kits_availability.h"

#include "persistence/save_keys.h"
#include "persistence/save_records.h"
#include "persistence/stored_record.h"
#include "platform/core/log.h"
#include "store/so_reference.h"

namespace golf {

static_assert(KitsAvailability::FILENAME == "Kits Available");

using eng::Log;

namespace {

constexpr const char* kLog = "save";

const std::vector<std::shared_ptr<Kit>>* Catalogue() {
  SO_Reference* holder = SO_Reference::instance.get();
  if (!holder || holder->kits.empty()) return nullptr;
  return &holder->kits;
}

const KitAvailable* Find(const KitsData& data, std::string_view code) {
  for (const KitAvailable& e : data.kitAvailable)
    if (e.kitCode == code) return &e;
  return nullptr;
}

// One entry per catalogue kit, in catalogue order; availability from `stored` when
// it has the kit, else from the catalogue.
KitsData Build(const std::vector<std::shared_ptr<Kit>>& kits, const KitsData* stored) {
  KitsData data;
  for (const auto& kit : kits) {
    if (!kit) continue;
    const KitAvailable* old = stored ? Find(*stored, kit->kitCode) : nullptr;
    data.kitAvailable.push_back({kit->kitCode, old ? old->isAvailable : kit->isAvailable});
  }
  return data;
}

void Store(const KitsData& data) { SaveKeys::KitsAvailable.Set(eng::JsonRecord::Write(data)); }

bool Answer(const KitsData& data, std::string_view code) {
  if (const KitAvailable* e = Find(data, code)) return e->isAvailable;
  Log::Warning(kLog, "kit code \"", code, "\" is not in the catalogue; it is not available");
  return false;
}

}  // namespace

bool KitsAvailability::CheckAvailableKit(std::string_view kitCode) {
  if (IsBlank(kitCode)) return false;
  const auto* kits = Catalogue();
  auto stored =
      ReadStoredRecord<KitsData>(SaveKeys::KitsAvailable, "rebuilding it from the kit catalogue");

  if (!kits) {
    // Without a catalogue the record cannot be built or repaired; answer from what
    // is stored and leave it untouched, so no purchase is dropped.
    Log::Warning(kLog, "no kit catalogue is loaded; kit \"", kitCode,
                 "\" answered from the stored record");
    const KitAvailable* e = stored ? Find(*stored, kitCode) : nullptr;
    return e && e->isAvailable;
  }

  if (!stored) {
    const KitsData fresh = Build(*kits, nullptr);
    Store(fresh);
    return Answer(fresh, kitCode);
  }
  if (const KitAvailable* e = Find(*stored, kitCode)) return e->isAvailable;

  // The catalogue has grown since the record was written (or the code is unknown).
  const KitsData rebuilt = Build(*kits, &*stored);
  const std::string text = eng::JsonRecord::Write(rebuilt);
  if (text != SaveKeys::KitsAvailable.Get()) SaveKeys::KitsAvailable.Set(text);
  return Answer(rebuilt, kitCode);
}

void KitsAvailability::PurchaseKit(std::string_view kitCode) {
  if (IsBlank(kitCode) || CheckAvailableKit(kitCode)) return;
  auto stored = ReadStoredRecord<KitsData>(SaveKeys::KitsAvailable, "the purchase is not recorded");
  if (!stored) return;
  for (KitAvailable& e : stored->kitAvailable) {
    if (e.kitCode != kitCode) continue;
    e.isAvailable = true;
    Store(*stored);
    return;
  }
  Log::Warning(kLog, "kit code \"", kitCode, "\" is not in the kit record; nothing was bought");
}

void KitsAvailability::ResetPurchases() {
  if (SaveKeys::KitsAvailable.Exists()) SaveKeys::KitsAvailable.Delete();
}

}  // namespace golf
