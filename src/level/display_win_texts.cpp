/*
 * Each public call starts a coroutine that first waits for whatever has the screen, then hands its
 * text to Show, which turns it on for showSeconds and off again. The perfect and nice texts wait
 * for the pause panel alone. The great and last-shot texts pick one of two things to wait for at
 * the moment they start.
 */
#include "level/display_win_texts.h"

#include "menus/panel_widgets.h"
#include "platform/core/reflection.h"

namespace golf {

namespace {
eng::TypeRegistration<DisplayWinTexts> reg("DisplayWinTexts", [](auto& t) {
  t.Field("greatText", &DisplayWinTexts::greatText);
  t.Field("lastShotText", &DisplayWinTexts::lastShotText);
  t.Field("niceText", &DisplayWinTexts::niceText);
  t.Field("perfectText", &DisplayWinTexts::perfectText);
  t.Field("pausePanel", &DisplayWinTexts::pausePanel);
  t.Field("outOfShotsPanel", &DisplayWinTexts::outOfShotsPanel);
  t.Field("showSeconds", &DisplayWinTexts::showSeconds);
  t.Method("DisplayPerfectText", &DisplayWinTexts::DisplayPerfectText);
  t.Method("DisplayNiceText", &DisplayWinTexts::DisplayNiceText);
  t.Method("DisplayGreatText", &DisplayWinTexts::DisplayGreatText);
  t.Method("DisplayLastShotText", &DisplayWinTexts::DisplayLastShotText);
});
}  // namespace

void DisplayWinTexts::DisplayPerfectText() { StartCoroutine(ShowAfterPause(perfectText)); }
void DisplayWinTexts::DisplayNiceText() { StartCoroutine(ShowAfterPause(niceText)); }
void DisplayWinTexts::DisplayGreatText() { StartCoroutine(ShowGreat()); }
void DisplayWinTexts::DisplayLastShotText() { StartCoroutine(ShowLastShot()); }

eng::Routine DisplayWinTexts::ShowAfterPause(eng::Ref<eng::GameObject> text) {
  co_await eng::WaitWhile{[this] { return widgets::IsActive(pausePanel); }};
  co_await Show(text, nullptr);
}

// The reference is taken by value so that it lives in the coroutine's own frame across the wait. A
// null tweenId shows the text without a tween.
eng::Routine DisplayWinTexts::Show(eng::Ref<eng::GameObject> text, const char* tweenId) {
  widgets::SetActive(text, true);
  if (tweenId) widgets::PlayTween(text.get(), tweenId);
  // The text goes again after a moment, so the next one (or the panel) has the screen.
  co_await eng::WaitForSeconds{showSeconds};
  widgets::SetActive(text, false);
}

// GameManager asks for this text when the ball is holed with the last shot allowed, so the
// last-shot warning may still be up; waiting for it keeps the two from overlapping.
eng::Routine DisplayWinTexts::ShowGreat() {
  if (widgets::IsActive(lastShotText)) {
    co_await eng::WaitWhile{[this] { return widgets::IsActive(lastShotText); }};
  } else if (widgets::IsActive(pausePanel)) {
    co_await eng::WaitWhile{[this] { return widgets::IsActive(pausePanel); }};
  }
  co_await Show(greatText, nullptr);
}

eng::Routine DisplayWinTexts::ShowLastShot() {
  // With both panels open, the pause panel is the one waited for.
  if (widgets::IsActive(pausePanel)) {
    co_await eng::WaitWhile{[this] { return widgets::IsActive(pausePanel); }};
  } else if (widgets::IsActive(outOfShotsPanel)) {
    co_await eng::WaitWhile{[this] { return widgets::IsActive(outOfShotsPanel); }};
  }
  co_await Show(lastShotText, "pop");
}

}  // namespace golf
