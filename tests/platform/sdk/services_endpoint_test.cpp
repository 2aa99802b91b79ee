#include "platform/sdk/services_endpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/storage/stored_settings.h"
#include "support/engine_test.h"

namespace eng::sdk {
namespace {

using testing_support::EngineTest;

class EndpointTest : public EngineTest {
 protected:
  void TearDown() override {
    unsetenv(ServicesEndpoint::kEnvironmentVariable);
    EngineTest::TearDown();
  }
};

TEST_F(EndpointTest, CommandLineThenEnvironmentThenStored) {
  // Nothing anywhere: a phone without connection.
  ServicesEndpoint::Resolve("");
  EXPECT_FALSE(ServicesEndpoint::configured());
  EXPECT_EQ(ServicesEndpoint::Endpoint("/v1/ping"), "");

  // The command line wins and is stored (trailing slashes dropped).
  ServicesEndpoint::Resolve("http://127.0.0.1:9000/");
  EXPECT_EQ(ServicesEndpoint::Endpoint("/v1/ping"), "http://127.0.0.1:9000/v1/ping");
  EXPECT_EQ(StoredSettings::GetString(ServicesEndpoint::kStoredKey), "http://127.0.0.1:9000");

  // A later run without it: the environment first, then the stored address.
  setenv(ServicesEndpoint::kEnvironmentVariable, "http://127.0.0.1:9100", 1);
  ServicesEndpoint::Resolve("");
  EXPECT_EQ(ServicesEndpoint::url(), "http://127.0.0.1:9100");
  unsetenv(ServicesEndpoint::kEnvironmentVariable);
  ServicesEndpoint::Resolve("");
  EXPECT_EQ(ServicesEndpoint::url(), "http://127.0.0.1:9000");

  // "none" forgets it.
  ServicesEndpoint::Resolve("none");
  EXPECT_FALSE(ServicesEndpoint::configured());
  EXPECT_FALSE(StoredSettings::HasKey(ServicesEndpoint::kStoredKey));
}

TEST_F(EndpointTest, AnythingButAWebAddressIsRefused) {
  for (const char* bad : {"file:///tmp/x", "127.0.0.1:9000", "javascript:alert(1)", "http://"}) {
    EXPECT_FALSE(ServicesEndpoint::Set(bad)) << bad;
    EXPECT_FALSE(ServicesEndpoint::configured()) << bad;
  }
  // A damaged stored address is refused the same way.
  StoredSettings::SetString(ServicesEndpoint::kStoredKey, "ftp://somewhere");
  ServicesEndpoint::Resolve("");
  EXPECT_FALSE(ServicesEndpoint::configured());
}

}  // namespace
}  // namespace eng::sdk
