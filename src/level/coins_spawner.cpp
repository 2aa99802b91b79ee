/*
 * Throws a burst of coins from a screen point and pulls them to a counter icon. InstantiateCoins
 * makes each coin and gives it a random push; Update then draws slowed coins towards the target
 * and retires old ones. CoinPhysics on each coin notices contact with anything tagged as the coin
 * target, plays a sound and destroys the coin. The spawner only learns of this through its own
 * list, which it tidies in Update. Positions and speeds are in screen pixels.
 */
#include "level/coins_spawner.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "audio/menu_audio.h"
#include "level/game_names.h"
#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_builder.h"

namespace golf {

namespace {

constexpr const char* kLog = "coins";

// Coins move in screen pixels: Box2D moves a body at most 2 of its units a step, so
// it counts a metre as this many pixels (a coin may then cross a phone's screen in a
// handful of frames).
constexpr float kPixelsPerMeter = 100.f;
// A burst is a handful of coins whatever it pays; each new coin is kept apart from
// every live one, so the cost grows with the square of the cloud.
constexpr int kMaxCoinsPerBurst = 50;

eng::TypeRegistration<CoinsSpawner> reg("CoinsSpawner", [](auto& t) {
  t.Field("coinSingle", &CoinsSpawner::coinSingle);
  t.Field("coinParent", &CoinsSpawner::coinParent);
  t.Field("coinTarget", &CoinsSpawner::coinTarget);
  t.Field("minCoinSpeed", &CoinsSpawner::minCoinSpeed);
  t.Field("maxCoinSpeed", &CoinsSpawner::maxCoinSpeed);
  t.Field("finalCoinSpeed", &CoinsSpawner::finalCoinSpeed);
  t.Field("homingSpeed", &CoinsSpawner::homingSpeed);
  t.Field("coinLifetime", &CoinsSpawner::coinLifetime);
  t.Property("liveCoins", &CoinsSpawner::liveCoins);
  t.Method("BurstFromCentre", &CoinsSpawner::BurstFromCentre);
});
eng::TypeRegistration<CoinPhysics> regPhysics("CoinPhysics", [](auto& t) {
  t.Property("arrived", &CoinPhysics::arrived);
});

eng::Vec2 ScreenCentre() {
  return eng::Vec2(float(eng::Screen::width), float(eng::Screen::height)) * 0.5f;
}

eng::Vec2 RandomDirection() {
  const eng::Vec2 d(eng::Random::Range(-1.f, 1.f), eng::Random::Range(-1.f, 1.f));
  const float length = glm::length(d);
  // A draw too close to zero cannot be normalised and would divide by almost nothing, so that coin
  // gets no push.
  return length > 1e-5f ? d / length : eng::Vec2(0);
}

}  // namespace

void CoinsSpawner::Awake() {
  // This is a setting of the whole 2D physics, not of this spawner, and is made in Awake, ahead of
  // the coins' first steps.
  eng::Physics2D::unitsPerMeter = kPixelsPerMeter;
  if (!coinParent) coinParent = &gameObject();
}

float CoinsSpawner::CanvasScale() const {
  const eng::GameObject* parent = coinParent ? coinParent.get() : &gameObject();
  const eng::Canvas* canvas = parent->GetComponentInParent<eng::Canvas>();
  // Turns speeds given in canvas units into pixels: at scale 2, a speed of 300 becomes 600.
  // Without a canvas the two units are the same, and the floor keeps the factor above zero.
  return canvas ? std::max(1e-3f, canvas->scaleFactor()) : 1.f;
}

eng::GameObject* CoinsSpawner::MakeCoin(eng::Transform& parent, eng::Vec2 screenPoint) {
  eng::GameObject* coin = nullptr;
  try {
    coin = eng::Resources::Instantiate(coinSingle.path, &parent);
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "no coin for the burst: ", e.what());
    return nullptr;
  }
  coin->SetActive(true);
  // InstantiateCoins uses both components without checking them again, so a coin lacking either
  // must not leave this method.
  if (!coin->GetComponent<eng::Rigidbody2D>() || !coin->GetComponent<eng::CircleCollider2D>()) {
    eng::Log::Error(kLog, "the coin template \"", coinSingle.path,
                    "\" needs a Rigidbody2D and a CircleCollider2D");
    eng::DestroyImmediate(coin);
    return nullptr;
  }
  // Without this component a coin would never notice that it has reached the icon.
  if (!coin->GetComponent<CoinPhysics>()) coin->AddComponent<CoinPhysics>();
  // The identity rotation (w comes first), so the coin starts upright whatever the parent's
  // rotation.
  coin->transform().SetRotation(eng::Quat(1, 0, 0, 0));
  if (auto* rect = coin->GetComponent<eng::RectTransform>()) {
    // Laid out once against the parent, then moved: from here on the element follows
    // what the physics does to its transform.
    rect->Apply();
    eng::RectTransformUtility::PlaceAtScreenPoint(*rect, screenPoint);
  } else {
    coin->transform().SetPosition(eng::Vec3(screenPoint, parent.position().z));
  }
  return coin;
}

void CoinsSpawner::InstantiateCoins(int amount, eng::Vec2 spawnPoint) {
  if (amount <= 0) return;
  // A NaN or infinite position would otherwise reach the physics bodies.
  if (!std::isfinite(spawnPoint.x) || !std::isfinite(spawnPoint.y)) {
    eng::Log::Warning(kLog, "a coin burst from a point off any screen was dropped");
    return;
  }
  if (amount > kMaxCoinsPerBurst) {
    eng::Log::Info(kLog, "a burst of ", amount, " coins shows ", kMaxCoinsPerBurst);
    amount = kMaxCoinsPerBurst;
  }
  if (!coinParent) coinParent = &gameObject();
  eng::Transform& parent = coinParent->transform();
  const float scale = CanvasScale();
  for (int i = 0; i < amount; ++i) {
    eng::GameObject* coin = MakeCoin(parent, spawnPoint);
    // The same template would be used for the remaining coins, so the burst ends here; coins
    // already made carry on.
    if (!coin) return;
    // Coins never meet one another: the new one ignores every coin alive.
    auto* collider = coin->GetComponent<eng::CircleCollider2D>();
    // Entries can be empty when a coin was destroyed since the last Update, hence the test before
    // use.
    for (const auto& other : coins)
      if (other)
        if (auto* c = other->GetComponent<eng::CircleCollider2D>())
          eng::Physics2D::IgnoreCollision(collider, c);
    // `coins` and `born_` run in parallel: entry i of one belongs to entry i of the other, so they
    // must grow and shrink together.
    coins.emplace_back(coin);
    born_.push_back(eng::Time::time);
    const float speed = eng::Random::Range(minCoinSpeed, maxCoinSpeed) * scale;
    auto* body = coin->GetComponent<eng::Rigidbody2D>();
    // An impulse divided by mass is a change of velocity, so multiplying by the mass gives every
    // coin the drawn speed however heavy it is.
    body->AddForce(RandomDirection() * speed * body->mass(), eng::ForceMode2D::Impulse);
  }
}

void CoinsSpawner::BurstFromCentre(int amount) { InstantiateCoins(amount, ScreenCentre()); }

void CoinsSpawner::Update() {
  const float scale = CanvasScale();
  const eng::GameObject* target = coinTarget.get();
  // Coins are not pulled towards a missing or hidden icon; they drift until their lifetime ends.
  const bool targetShown = target && target->activeInHierarchy();
  const eng::Vec2 goal = target ? eng::Vec2(target->transform().position()) : eng::Vec2(0);
  for (size_t i = 0; i < coins.size();) {
    eng::GameObject* coin = coins[i].get();
    // The index stays put after erasing, because the next coin has moved into this slot.
    if (!coin || coin->dying()) {
      coins.erase(coins.begin() + static_cast<std::ptrdiff_t>(i));
      born_.erase(born_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // The entry is left in the list here; a later pass removes it once the coin is dying or gone.
    if (eng::Time::time - born_[i] > coinLifetime) {
      eng::Destroy(coin);
      ++i;
      continue;
    }
    auto* body = coin->GetComponent<eng::Rigidbody2D>();
    // Homing waits until the opening push has worn down below this speed, so the burst spreads out
    // first.
    if (body && targetShown && body->speed() < homingSpeed * scale) {
      const eng::Vec2 to = goal - eng::Vec2(coin->transform().position());
      // The pull grows with distance: `to` is not normalised, so a coin 200 pixels away gets twice
      // the impulse of one at 100.
      body->AddForce(to * finalCoinSpeed * body->mass(), eng::ForceMode2D::Impulse);
    }
    ++i;
  }
}

// Null is accepted and leaves the spawner without a target.
void CoinsSpawner::AimAt(eng::GameObject* counterIcon) {
  coinTarget = counterIcon;
  if (!counterIcon) return;
  // CoinPhysics recognises its goal by this tag alone, so an icon with another tag would never
  // collect a coin.
  counterIcon->tag = tags::kCoin;
  // An icon that brings its own collider keeps it, with its shape and size.
  if (counterIcon->GetComponent<eng::Collider2D>()) return;
  float radius = 40.f;
  if (auto* rect = counterIcon->GetComponent<eng::RectTransform>()) {
    const eng::Vec2 size = rect->size();
    // An 80 by 60 icon gets 0.4 x 60 = 24; a 20 by 20 one would get 8 and is raised to 10, so that
    // it stays large enough to hit.
    radius = std::max(10.f, 0.4f * std::min(size.x, size.y));
  }
  counterIcon->AddComponent<eng::CircleCollider2D>()->SetRadius(radius);
}

eng::Vec2 CoinsSpawner::ScreenPointOf(const eng::GameObject& element) {
  if (auto* rect = element.GetComponent<eng::RectTransform>())
    return eng::RectTransformUtility::ElementScreenPoint(*rect);
  return ScreenPointOfWorld(element.transform().position());
}

eng::Vec2 CoinsSpawner::ScreenPointOfWorld(const eng::Vec3& world) {
  eng::Vec2 screen;
  if (eng::RectTransformUtility::WorldToScreenPoint(world, screen)) return screen;
  // A point that cannot be projected onto the screen still yields a usable start for a burst.
  return ScreenCentre();
}

// ---- one coin ------------------------------------------------------------------

void CoinPhysics::OnCollisionEnter2D(const eng::Collision2D& collision) {
  // Solid and trigger contacts both lead to Arrive, so the icon's collider may be of either kind.
  if (collision.CompareTag(tags::kCoin)) Arrive();
}

void CoinPhysics::OnTriggerEnter2D(eng::Collider2D& other) {
  if (other.gameObject().CompareTag(tags::kCoin)) Arrive();
}

void CoinPhysics::Arrive() {
  // Several contacts can be reported before the coin is gone; the flag keeps it to one sound and
  // one destruction.
  if (arrived_) return;
  arrived_ = true;
  // The sound's owner depends on the scene: the menu manager in the menu, the player in the game.
  // In other scenes the coin vanishes silently.
  const int scene = gameObject().scene().buildIndex();
  if (scene == scenes::kMenu) {
    if (eng::GameObject* mm = eng::GameObject::Find(objects::kMenuManager))
      if (auto* audio = mm->GetComponent<MenuAudio>()) audio->PlayCoinSingleSound();
  } else if (scene == scenes::kGame) {
    if (eng::GameObject* player = eng::GameObject::Find(objects::kPlayer))
      if (auto* audio = player->GetComponent<AudioManager>()) audio->PlayCoinSingleSound();
  }
  eng::Destroy(&gameObject());
}

// ---- the layer -----------------------------------------------------------------

CoinsSpawner* CoinsSpawner::Find() { return eng::FindObjectOfType<CoinsSpawner>(false); }

CoinsSpawner* PlaceCoinBurst(eng::GameObject* counterIcon, int sortingOrder) {
  // The canvas is made in the icon's own scene, so both belong to the same one.
  eng::Canvas* canvas = eng::ui::CreateCanvas("Coin Burst", sortingOrder,
                                              counterIcon ? &counterIcon->scene() : nullptr);
  eng::ui::FitAnyScreen(*canvas);
  auto* spawner = canvas->gameObject().AddComponent<CoinsSpawner>();
  // The spawner sits on the canvas object, which Awake takes as the coins' parent when none is
  // set; only the target has to be given here.
  spawner->AimAt(counterIcon);
  return spawner;
}

}  // namespace golf
