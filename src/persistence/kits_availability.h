#pragma once
// Which kits the player may use: a KitsData record under "Kits Available", one
// entry per catalogue kit in catalogue order, built from the catalogue
// (SO_Reference::instance->kits) on first use and flushed on every change.
//
// When the catalogue has grown since the record was written, the next query of a
// new kit rebuilds the record in catalogue order: stored entries keep their
// availability, new kits take the catalogue's, and entries of kits no longer in
// the catalogue are dropped (only then).

#include <string_view>

namespace golf {

class KitsAvailability {
 public:
  // Despite the name, a stored-settings key.
  static constexpr std::string_view FILENAME = "Kits Available";

  // Whether the kit may be used. A blank code is never available and touches
  // nothing. A code in neither the catalogue nor the record is not available.
  static bool CheckAvailableKit(std::string_view kitCode);
  // Marks the kit available (every way of obtaining a kit ends here). Does nothing
  // for a blank code, a kit already available, or a code the catalogue lacks.
  static void PurchaseKit(std::string_view kitCode);
  // Deletes "Kits Available" (and flushes) when it exists.
  static void ResetPurchases();
};

}  // namespace golf
