/*
 * Tests how a quality level sets the global render switches. SetLevel copies a level's profile
 * into RenderSettings, SetProfile replaces a profile and applies it at once only if its level is
 * current, and values out of range are pulled back. ForDevice and Parse choose a level from
 * hardware figures or from text.
 */
#include "platform/render/quality_settings.h"

#include <gtest/gtest.h>

#include "platform/render/render_settings.h"
#include "support/engine_test.h"

namespace {

using eng::QualityLevel;
using eng::QualitySettings;
using eng::RenderSettings;

class QualitySettingsTest : public testing_support::EngineTest {};

TEST_F(QualitySettingsTest, LevelsDriveTheRenderSwitchesAndSurviveAReset) {
  QualitySettings::SetLevel(QualityLevel::Low);
  EXPECT_FALSE(RenderSettings::shadows);
  EXPECT_EQ(RenderSettings::msaaSamples, 1);
  EXPECT_LT(RenderSettings::renderScale, 1.f);
  EXPECT_FALSE(RenderSettings::specular);
  // A scene resetting its look keeps the chosen level's switches.
  RenderSettings::fog = false;
  // Reset restores the look, so fog comes back on, but it must not undo the choices of the current
  // level: shadows stay off as Low demands.
  RenderSettings::Reset();
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_FALSE(RenderSettings::shadows);
  EXPECT_EQ(RenderSettings::msaaSamples, 1);

  QualitySettings::SetLevel(QualityLevel::High);
  EXPECT_TRUE(RenderSettings::shadows);
  EXPECT_EQ(RenderSettings::msaaSamples, 4);
  EXPECT_EQ(RenderSettings::shadowMapSize, 2048);
  EXPECT_EQ(RenderSettings::shadowFilterTaps, 9);
  EXPECT_FLOAT_EQ(RenderSettings::renderScale, 1.f);
}

TEST_F(QualitySettingsTest, ReplacedProfilesAreKeptInRangeAndAppliedWhenCurrent) {
  QualitySettings::SetLevel(QualityLevel::Medium);
  eng::QualityProfile p;
  // Values outside the supported range on purpose: 100000 becomes 4096, 5 taps become 4, 0 samples
  // become 1 and a scale of 0.1 becomes 0.5.
  p.shadowMapSize = 100000;
  p.shadowFilterTaps = 5;
  p.msaaSamples = 0;
  p.renderScale = 0.1f;
  QualitySettings::SetProfile(QualityLevel::Medium, p);
  EXPECT_EQ(RenderSettings::shadowMapSize, 4096);
  EXPECT_EQ(RenderSettings::shadowFilterTaps, 4);
  EXPECT_EQ(RenderSettings::msaaSamples, 1);
  EXPECT_FLOAT_EQ(RenderSettings::renderScale, 0.5f);
  // Another level's profile waits until that level is chosen.
  p.msaaSamples = 8;
  QualitySettings::SetProfile(QualityLevel::High, p);
  EXPECT_EQ(RenderSettings::msaaSamples, 1);
  QualitySettings::SetLevel(QualityLevel::High);
  EXPECT_EQ(RenderSettings::msaaSamples, 8);
}

TEST_F(QualitySettingsTest, DeviceChoiceAndNames) {
  // Rows sit close to the limits: 2047 MB is Low and 2048 is Medium, 3500 is still Medium and 4096
  // is High. Software rendering holds even 8192 MB down to Medium.
  struct Case {
    int memory;
    bool software;
    QualityLevel expected;
  } cases[] = {{1024, false, QualityLevel::Low},    {2047, true, QualityLevel::Low},
               {2048, false, QualityLevel::Medium}, {3500, false, QualityLevel::Medium},
               {8192, true, QualityLevel::Medium},  {4096, false, QualityLevel::High}};
  for (const Case& c : cases)
    EXPECT_EQ(QualitySettings::ForDevice(c.memory, c.software), c.expected)
        << c.memory << " MB, software " << c.software;
  // Each name has to parse back to its own level, so a level stored as text survives the round
  // trip.
  for (QualityLevel l : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
    EXPECT_EQ(QualitySettings::Parse(QualitySettings::Name(l)), l);
  EXPECT_EQ(QualitySettings::Parse("HIGH"), QualityLevel::High);
  // A level's number is accepted as well as its name; unknown or empty text gives no level.
  EXPECT_EQ(QualitySettings::Parse("1"), QualityLevel::Medium);
  EXPECT_FALSE(QualitySettings::Parse("ultra"));
  EXPECT_FALSE(QualitySettings::Parse(""));
  // The limit is held between 0 and 3, so 7 becomes 3 and -1 becomes 0.
  QualitySettings::SetGlobalTextureLimit(7);
  EXPECT_EQ(QualitySettings::globalTextureLimit(), 3);
  QualitySettings::SetGlobalTextureLimit(-1);
  EXPECT_EQ(QualitySettings::globalTextureLimit(), 0);
}

}  // namespace
