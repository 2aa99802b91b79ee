/*
 * Runs a number up or down in a text, one step a frame. DisplayText finds or adds the counter on
 * the text's object and starts Count there, which asks NextAmount for each value until the target
 * is reached.
 */
#include "course/text_counter.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/ui/text.h"

namespace golf {

namespace {
eng::TypeRegistration<TextCounter> reg("TextCounter", [](auto&) {});
}  // namespace

int TextCounter::NextAmount(int shown, int step, int newAmount) {
  if (step == 0) return newAmount;
  // Widened so that the sum cannot overflow an int before it is clamped. From 98 with step 3
  // towards 100, 101 is cut to 100.
  const long long next = static_cast<long long>(shown) + step;
  if (step > 0) return next > newAmount ? newAmount : static_cast<int>(next);
  return next < newAmount ? newAmount : static_cast<int>(next);
}

void TextCounter::DisplayText(eng::Text& targetText, int oldAmount, int newAmount,
                              float initialDelay, std::string suffix) {
  eng::GameObject& go = targetText.gameObject();
  auto* counter = go.GetComponent<TextCounter>();
  if (!counter) counter = go.AddComponent<TextCounter>();
  if (counter->running_) counter->StopCoroutine(counter->running_);
  // Set before the count starts, so InProcess is already true during the initial delay.
  counter->inProcess_ = true;
  counter->running_ = counter->StartCoroutine(
      counter->Count(oldAmount, newAmount, initialDelay, std::move(suffix)));
}

bool TextCounter::InProcess(const eng::Text& targetText) {
  const auto* counter = targetText.gameObject().GetComponent<TextCounter>();
  return counter && counter->inProcess_;
}

eng::Routine TextCounter::Count(int oldAmount, int newAmount, float initialDelay,
                                std::string suffix) {
  // Integer division: 0 to 120 gives step 2 and 60 frames, while 0 to 30 gives step 0, which
  // NextAmount turns into a single jump.
  const int step = static_cast<int>((static_cast<long long>(newAmount) - oldAmount) / 50);
  if (initialDelay > 0) co_await eng::WaitForSeconds{initialDelay};
  int shown = oldAmount;
  while (shown != newAmount) {
    shown = NextAmount(shown, step, newAmount);
    if (auto* text = gameObject().GetComponent<eng::Text>())
      text->SetText(std::to_string(shown) + suffix);
    co_await eng::NextFrame{};
  }
  inProcess_ = false;
}

void TextCounter::OnDisable() { inProcess_ = false; }

}  // namespace golf
