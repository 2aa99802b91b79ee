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

namespace golf {

struct IntKey {
  std::string key;
  int defaultValue = 0;
  bool flushed = false;

  int Get() const;
  int Get(int otherDefault) const;  // for keys whose default comes from a scene value
  void Set(int value) const;
  bool Exists() const;
  void Delete() const;
};

struct FloatKey {
  std::string key;
  float defaultValue = 0.f;

  float Get() const;
  void Set(float value) const;
  bool Exists() const;
};

// Text that holds a JSON record; the save stores read and write these.
struct RecordKey {
  std::string key;

  std::string Get() const;  // "" when absent
  void Set(std::string_view text) const;  // always flushed
  bool Exists() const;
  void Delete() const;  // flushed
};

struct DateTimeKey {
  std::string key;

  eng::DateTime Get() const;  // now when absent or unreadable
  void Set(const eng::DateTime& value) const;
  bool Exists() const;
};

namespace SaveKeys {

// Records of the save stores (text, JSON), flushed on every change.
inline const RecordKey PlayerCoins{"Player Coins"};     // {"coins":500}; created with 500 on first read
inline const RecordKey KitsAvailable{"Kits Available"};  // {"kitAvailable":[{"kitCode":..,"isAvailable":..}]}
inline const RecordKey ModesData{"Modes Data"};          // {"isModeUnlocked":[true,false,false]}

// Progress.
inline const IntKey PostUpdateLevel{"Post Update Level", 0};  // levels per mode at the last menu start
inline const IntKey Level{"level", 1};                        // running level number across all modes
inline const IntKey NextMiniGameLevel{"NextMiniGameLevel", 0};  // absent: the level manager's initialLevel
inline const IntKey RunCount{"Run Count", 0};                 // 0: start-up plays the tutorial
inline const IntKey ModeCheck{"modecheck", 0};                // never written; always 0

// Kit and trail choice and unlocking.
inline const IntKey SelectedKit{"SelectedKit", 0};      // index of the equipped kit
inline const IntKey SelectedTrail{"SelectedTrail", 0};  // position of the equipped trail
inline const IntKey TrailPopUpped{"trailPopUpped", 0};
IntKey KitAds(std::string_view kitCode);      // "kit_" + code + "_ads": adverts watched towards the kit
IntKey TrailAds(std::string_view trailKey);   // "trail_" + key + "_ads"
IntKey TrailOwned(std::string_view trailKey);  // "trail_" + key: 1 when owned

// Lucky shot.
inline const IntKey LuckyShotCount{"Lucky Shot Count", 0};  // banked plays
inline const IntKey FreeShotCount{"Free Shot Count", 0};    // 1: the free play is available
inline const DateTimeKey LuckyShotTime{"Lucky Shot Time"};  // when the next free play is ready

// Timed rewards.
inline const DateTimeKey NextHourlyReward{"Next Hourly Reward"};
DateTimeKey FreeReward(int slot);  // "Free Reward " + slot (zero-based, decimal)
inline const IntKey MyRewardKey{"MY_REWARD_KEY", 0, true};  // running total claimed; flushed

// Power-ups.
inline const IntKey FreeHands{"freeHands", 2};
inline const IntKey Rewinds{"rewinds", 2};
inline const IntKey InventoryPopUp{"inventoryPopUp", 0};

// Match.
inline const IntKey PlayerAvatar{"PlayerAvatar", 0};
inline const IntKey PvpPopUpped{"pvpPopUpped", 0};

// Sound.
inline const IntKey SoundVolumeOn{"Sound Volume ON", 1};
inline const IntKey MusicVolumeOn{"Music Volume ON", 1};
inline const FloatKey SoundVolume{"Sound Volume", 0.f};
inline const FloatKey MusicVolume{"Music Volume", 0.f};

// Device services.
inline const IntKey FirstSession{"FirstSession", 0};  // only its presence matters; written as 1
inline const IntKey InAppReview{"InAppReview", 0};

}  // namespace SaveKeys

}  // namespace golf
