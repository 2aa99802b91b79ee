// Events, messages, clock, random draws and the application services.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "support/engine_test.h"

namespace {

using testing_support::EngineTest;

class Listener : public eng::Component {
 public:
  int pings = 0;
  long last = 0;
  void Ping() { ++pings; }
  void Set(int v) { last = v; }
};
// SendMessage and BroadcastMessage look methods up by these strings, so a handler missing here is
// not reached by name. The object sits at namespace scope, so registration happens before the
// tests run.
eng::TypeRegistration<Listener> reg("TestListener", [](auto& t) {
  t.Method("Ping", &Listener::Ping).Method("Set", &Listener::Set);
});

TEST(EventTest, ListenersAddedOrRemovedDuringInvokeApplyNextTime) {
  eng::Event<int> ev;
  std::vector<int> got;
  // Captured by reference because the first listener is added before the second one's id exists.
  eng::ListenerId second = 0;
  ev.AddListener([&](int v) {
    got.push_back(v);
    ev.AddListener([&](int w) { got.push_back(100 + w); });
    ev.RemoveListener(second);
  });
  second = ev.AddListener([&](int v) { got.push_back(-v); });
  ev.Invoke(1);
  // The two changes differ in timing. The removed listener is skipped within this same call, so -1
  // is absent, while the added one is not called yet, so 101 is absent too.
  EXPECT_EQ(got, (std::vector<int>{1}));
  got.clear();
  // The listener added during the first call now answers with 100 + 2. The first listener also
  // removes an id that is already gone, which has no effect here.
  ev.Invoke(2);
  EXPECT_EQ(got[0], 2);
  EXPECT_EQ(got[1], 102);
}

TEST_F(EngineTest, MessagesReachComponentsBelowAnObject) {
  eng::GameObject* root = scene().CreateGameObject("root");
  eng::GameObject* kid = scene().CreateGameObject("kid", &root->transform());
  auto* a = root->AddComponent<Listener>();
  auto* b = kid->AddComponent<Listener>();
  // SendMessage stops at the object's own components; BroadcastMessage also goes down to the
  // children.
  root->SendMessage("Ping");
  EXPECT_EQ(a->pings, 1);
  EXPECT_EQ(b->pings, 0);
  root->BroadcastMessage("Set", eng::MessageArg::Int(7));
  EXPECT_EQ(a->last, 7);
  EXPECT_EQ(b->last, 7);
  root->BroadcastMessage("NoSuchMethod");  // ignored
}

TEST(ClockTest, TextFormRoundTripsAndRejectsNonsense) {
  const eng::DateTime t = eng::DateTime::FromParts(2026, 2, 28, 23, 59, 30);
  EXPECT_EQ(t.ToString(), "2026-02-28 23:59:30");
  EXPECT_EQ(eng::DateTime::Parse(t.ToString()), t);
  // 31 seconds after 23:59:30 crosses midnight, and 2026 is not a leap year, so the month changes
  // as well.
  EXPECT_EQ(t.AddSeconds(31).ToString(), "2026-03-01 00:00:01");
  for (const char* bad : {"", "2026-02-30 10:00:00", "2026-13-01 00:00:00", "yesterday",
                          "2026-01-01 10:00:00x", "2026-01-01T10:00:00"}) {
    EXPECT_FALSE(eng::DateTime::Parse(bad)) << bad;
  }
  eng::Clock::SetFixed(t);
  // The two fractions must add up to 2 s; dropping the fraction on each call would give 1.
  eng::Clock::Advance(1.5);
  eng::Clock::Advance(0.5);
  EXPECT_EQ(eng::Clock::Now(), t.AddSeconds(2));
  // The clock is global, so the fixed time is removed before other tests read it.
  eng::Clock::Set(nullptr);
  EXPECT_FALSE(eng::Clock::IsFixed());
}

TEST(RandomTest, IntegerDrawsExcludeTheUpperBoundFloatDrawsIncludeBoth) {
  eng::Random::InitState(7);
  bool sawMaxInt = false, sawMin = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = eng::Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawMaxInt |= v == 2;
    sawMin |= v == 0;
    const float f = eng::Random::Range(1.f, 2.f);
    ASSERT_GE(f, 1.f);
    ASSERT_LE(f, 2.f);
  }
  EXPECT_TRUE(sawMaxInt && sawMin);
  // An empty range gives back its lower bound.
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
  eng::Random::InitState(42);
  const int first = eng::Random::Range(0, 1000000);
  eng::Random::InitState(42);
  EXPECT_EQ(eng::Random::Range(0, 1000000), first) << "seeded draws repeat";
}

TEST(ApplicationTest, OnlyPlainWebAddressesAreOpened) {
  std::vector<std::string> opened;
  // Replacing the opener records addresses instead of launching a browser. The final count of 2
  // shows that refused addresses never got as far as the opener.
  eng::Application::SetUrlOpener([&](const std::string& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_TRUE(eng::Application::OpenURL("https://example.org/privacy"));
  EXPECT_TRUE(eng::Application::OpenURL("http://example.org/a?b=c"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://x.org/a b",
                          "https://x.org/\";rm -rf ~", "ftp://x.org"}) {
    EXPECT_FALSE(eng::Application::OpenURL(bad)) << bad;
  }
  EXPECT_EQ(opened.size(), 2u);
  // The opener refers to the local vector, so it must be dropped before that goes out of scope.
  eng::Application::ResetForTests();
}

}  // namespace
