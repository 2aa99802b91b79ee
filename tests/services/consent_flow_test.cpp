// The consent question: asked once, the game paused while the form shows, and the
// callback always coming back, with or without a consent service.
#include "services/ads/consent_flow.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/sdk/services_endpoint.h"
#include "platform/ui/selectable.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using eng::sdk::ConsentClient;
using eng::sdk::ConsentInfo;

// Answers every request at once with a set reply, and keeps what was sent.
class FakeConsent : public ConsentClient {
 public:
  ConsentInfo reply;
  int requests = 0;
  std::vector<bool> submitted;
  void RequestInfo(bool, InfoCallback done) override {
    ++requests;
    done(reply);
  }
  void Submit(bool accepted, SubmitCallback done) override {
    submitted.push_back(accepted);
    done("");
  }
};

class ConsentFlowTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    // A configured address with no connection watcher running: the device's report counts.
    eng::sdk::ServicesEndpoint::Set("http://127.0.0.1:9");
    auto client = std::make_unique<FakeConsent>();
    fake = client.get();
    ConsentClient::Install(std::move(client));
  }
  void AskCounting() {
    ConsentFlow::Ask([this] { ++done; });
  }
  eng::Button* FormButton(const std::string& name) {
    eng::GameObject* go = eng::GameObject::Find("Consent Canvas/Form/" + name);
    return go ? go->GetComponent<eng::Button>() : nullptr;
  }

  FakeConsent* fake = nullptr;
  int done = 0;
};

TEST_F(ConsentFlowTest, RequiredFormPausesTheGameUntilAnsweredThenSendsTheAnswer) {
  fake->reply = {
      .required = true,
      .status = "required",
      .form = eng::sdk::ConsentForm{"Your privacy", "We use data...", "Accept", "No thanks"}};
  AskCounting();
  Frames(3);
  ASSERT_TRUE(ConsentFlow::showing());
  EXPECT_EQ(eng::Time::timeScale, 0.f);
  EXPECT_EQ(done, 0);

  ASSERT_NE(FormButton("Decline Button"), nullptr);
  FormButton("Decline Button")->Press();
  Frames(3);
  EXPECT_FALSE(ConsentFlow::showing());
  EXPECT_EQ(eng::Time::timeScale, 1.f);
  EXPECT_EQ(fake->submitted, std::vector<bool>{false});
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(ConsentFlow::concluded());

  // Asked once: a second caller is answered without another request.
  AskCounting();
  Frames(2);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(fake->requests, 1);
}

TEST_F(ConsentFlowTest, NothingShownWhenNotRequiredOrOnError) {
  const ConsentInfo cases[] = {
      {.required = false, .status = "not_required"},
      {.error = "consent service answered 500"},
      {.required = true, .status = "required"},  // required, but no form offered
      // Answered on an earlier run: the form is offered but not shown again.
      {.required = true,
       .status = "obtained",
       .form = eng::sdk::ConsentForm{"Your privacy", "We use data...", "Accept", "Decline"}},
  };
  for (const ConsentInfo& reply : cases) {
    TearDown();  // a fresh engine for every reply
    done = 0;
    SetUp();
    fake->reply = reply;
    AskCounting();
    Frames(3);
    EXPECT_FALSE(ConsentFlow::showing()) << reply.status << reply.error;
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(ConsentFlowTest, OfflineCallsBackAtOnceAndAsksAgainWhenOnline) {
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
  AskCounting();
  Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(fake->requests, 0);
  EXPECT_FALSE(ConsentFlow::concluded());

  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  fake->reply = {.required = false, .status = "obtained"};
  AskCounting();
  Frames(2);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(fake->requests, 1);
  EXPECT_TRUE(ConsentFlow::concluded());
}

}  // namespace
}  // namespace golf
