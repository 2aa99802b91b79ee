#pragma once
// Every stored-settings key the game reads or writes, with its type and the value
// read when it is absent. Game code names keys only through this table:
//
//   int level = SaveKeys::Level.Get();          // 1 on a fresh installation
//   SaveKeys::Level.Set(level + 1);
//   SaveKeys::KitAds(kit.kitCode).Set(n);        // "kit_" + code + "_ads"
//   eng::DateTime next = SaveKeys::LuckyShotTime.Get();   // now when absent
//
// Keys are case-sensitive and used exactly, spaces included. Writes of the keys
// marked "flushed" are followed at once by an explicit flush of the store; all
// other writes reach the disk with the store's own saving (quit, timer).
//
// Date-time values are the device's local wall-clock time to the second, stored as
// the culture-independent text "YYYY-MM-DD HH:MM:SS" (eng::DateTime::ToString) and
// read back unchanged with eng::DateTime::Parse. An absent date-time reads as now;
// text that does not parse is logged (naming the key) and also reads as now.
//
// The daily-rewards package keeps entries of its own in the same store; they are
// its business and not listed here.

#include <string>
#include <string_view>

#include "platform/core/clock.h"
#include "platform/storage/stored_settings.h"

namespace golf {

// Flushes of the store that belong together. While a batch is open, each write
// that would flush the store only marks it for flushing; the outermost batch's end
// writes everything in one flush. A purchase takes the coins and records what was
// bought inside one batch, so a process killed at any moment keeps both or neither.
//
//   { SaveBatch batch; wallet.MakePurchase(price); KitsAvailability::PurchaseKit(code); }
class SaveBatch {
 public:
  SaveBatch();
  ~SaveBatch();
  SaveBatch(const SaveBatch&) = delete;
  SaveBatch& operator=(const SaveBatch&) = delete;

  // Flushes the store now, or at the end of the open batch.
  static void Flush();
  static bool open();
};

// A key with its type and absent value. K is std::string_view for the fixed keys
// (constants, usable at any time, even during static initialisation) and
// std::string for keys composed from a code or number.
template <class K>
struct BasicIntKey {
  K key;
  int defaultValue = 0;
  bool flushed = false;

  int Get() const { return eng::StoredSettings::GetInt(key, defaultValue); }
  // For keys whose absent value comes from a scene value ("NextMiniGameLevel").
  int Get(int otherDefault) const { return eng::StoredSettings::GetInt(key, otherDefault); }
  void Set(int value) const {
    eng::StoredSettings::SetInt(key, value);
    if (flushed) SaveBatch::Flush();
  }
  bool Exists() const { return eng::StoredSettings::HasKey(key); }
  void Delete() const {
    eng::StoredSettings::DeleteKey(key);
    if (flushed) SaveBatch::Flush();
  }
};

struct FloatKey {
  std::string_view key;
  float defaultValue = 0.f;

  float Get() const { return eng::StoredSettings::GetFloat(key, defaultValue); }
  void Set(float value) const { eng::StoredSettings::SetFloat(key, value); }
  bool Exists() const { return eng::StoredSettings::HasKey(key); }
};

// Text that holds a JSON record of a save store; every change is flushed.
struct RecordKey {
  std::string_view key;

  std::string Get() const { return eng::StoredSettings::GetString(key); }  // "" when absent
  void Set(std::string_view text) const {
    eng::StoredSettings::SetString(key, text);
    SaveBatch::Flush();
  }
  bool Exists() const { return eng::StoredSettings::HasKey(key); }
  void Delete() const {
    eng::StoredSettings::DeleteKey(key);
    SaveBatch::Flush();
  }
};

// Now when absent; text that does not parse is logged and also reads as now.
eng::DateTime ReadStoredDateTime(std::string_view key);

template <class K>
struct BasicDateTimeKey {
  K key;
  bool flushed = false;

  eng::DateTime Get() const { return ReadStoredDateTime(key); }
  void Set(const eng::DateTime& value) const {
    eng::StoredSettings::SetString(key, value.ToString());
    if (flushed) eng::StoredSettings::Save();
  }
  bool Exists() const { return eng::StoredSettings::HasKey(key); }
};

using IntKey = BasicIntKey<std::string_view>;
using ComposedIntKey = BasicIntKey<std::string>;
using DateTimeKey = BasicDateTimeKey<std::string_view>;
using ComposedDateTimeKey = BasicDateTimeKey<std::string>;

namespace SaveKeys {

// Records of the save stores (text, JSON), flushed on every change.
inline constexpr RecordKey PlayerCoins{
    "Player Coins"};  // {"coins":500}; created with 500 on first read
inline constexpr RecordKey KitsAvailable{
    "Kits Available"};  // {"kitAvailable":[{"kitCode":..,"isAvailable":..}]}
inline constexpr RecordKey ModesData{"Modes Data"};  // {"isModeUnlocked":[true,false,false]}

// Progress.
inline constexpr IntKey PostUpdateLevel{"Post Update Level",
                                        0};  // levels per mode at the last menu start
inline constexpr IntKey Level{"level", 1};   // running level number across all modes
inline constexpr IntKey NextMiniGameLevel{"NextMiniGameLevel",
                                          0};       // absent: the level manager's initialLevel
inline constexpr IntKey RunCount{"Run Count", 0};   // 0: start-up plays the tutorial
inline constexpr IntKey ModeCheck{"modecheck", 0};  // never written; always 0

// Kit and trail choice and unlocking.
inline constexpr IntKey SelectedKit{"SelectedKit", 0};      // index of the equipped kit
inline constexpr IntKey SelectedTrail{"SelectedTrail", 0};  // position of the equipped trail
inline constexpr IntKey TrailPopUpped{"trailPopUpped", 0};
ComposedIntKey KitAds(
    std::string_view kitCode);  // "kit_" + code + "_ads": adverts watched towards the kit
ComposedIntKey TrailAds(std::string_view trailKey);    // "trail_" + key + "_ads"
ComposedIntKey TrailOwned(std::string_view trailKey);  // "trail_" + key: 1 when owned

// Lucky shot.
inline constexpr IntKey LuckyShotCount{"Lucky Shot Count", 0};  // banked plays
inline constexpr IntKey FreeShotCount{"Free Shot Count", 0};    // 1: the free play is available
inline constexpr DateTimeKey LuckyShotTime{"Lucky Shot Time"};  // when the next free play is ready

// Timed rewards.
// A claimed reward's time is flushed at once: a game killed right after the claim
// must not find the reward claimable again.
inline constexpr DateTimeKey NextHourlyReward{"Next Hourly Reward", true};  // flushed
ComposedDateTimeKey FreeReward(int slot);  // "Free Reward " + slot (zero-based, decimal); flushed
inline constexpr IntKey MyRewardKey{"MY_REWARD_KEY", 0, true};  // running total claimed; flushed

// Power-ups.
// Flushed: a use bought with an ad must survive the game being closed straight after,
// and the one-time note must not come back after a quick quit.
inline constexpr IntKey FreeHands{"freeHands", 2, true};
inline constexpr IntKey Rewinds{"rewinds", 2, true};
inline constexpr IntKey InventoryPopUp{"inventoryPopUp", 0, true};

// Match.
inline constexpr IntKey PlayerAvatar{"PlayerAvatar", 0};
inline constexpr IntKey PvpPopUpped{"pvpPopUpped", 0};

// Sound.
inline constexpr IntKey SoundVolumeOn{"Sound Volume ON", 1};
inline constexpr IntKey MusicVolumeOn{"Music Volume ON", 1};
inline constexpr FloatKey SoundVolume{"Sound Volume", 0.f};
inline constexpr FloatKey MusicVolume{"Music Volume", 0.f};

// Device services.
inline constexpr IntKey FirstSession{"FirstSession", 0};  // only its presence matters; written as 1
inline constexpr IntKey InAppReview{"InAppReview", 0};

}  // namespace SaveKeys

}  // namespace golf
