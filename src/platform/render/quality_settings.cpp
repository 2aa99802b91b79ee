/*
 * Holds the current quality level and one profile per level in a single process-wide state, and
 * copies the current profile into RenderSettings, where the renderer reads it. SetLevel, Reset and
 * a SetProfile on the current level all end in Apply, so RenderSettings is up to date when they
 * return. The texture limit and the light count share that state but are not part of the copy.
 * ForDevice, Parse and Name are plain conversions that leave the state alone.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>
#include <cctype>

#include "platform/core/reset_hooks.h"
#include "platform/render/render_settings.h"

namespace eng {

namespace {

// Starts from QualityProfile's member defaults, so changing those defaults changes High as well.
QualityProfile BuiltIn(QualityLevel level) {
  QualityProfile p;
  switch (level) {
    case QualityLevel::Low:
      p.shadows = false;
      p.shadowMapSize = 512;
      p.shadowFilterTaps = 1;
      p.shadowDistance = 25;
      p.msaaSamples = 1;
      p.renderScale = 0.75f;
      p.specular = false;
      p.rimLight = false;
      break;
    case QualityLevel::Medium:
      p.shadows = true;
      p.shadowMapSize = 1024;
      p.shadowFilterTaps = 1;
      p.shadowDistance = 30;
      p.msaaSamples = 1;
      p.renderScale = 1;
      p.specular = true;
      p.rimLight = false;
      break;
    case QualityLevel::High:
      break;  // the defaults of QualityProfile
  }
  return p;
}

struct State {
  QualityLevel level = QualityLevel::High;
  QualityProfile profiles[3] = {BuiltIn(QualityLevel::Low), BuiltIn(QualityLevel::Medium),
                                BuiltIn(QualityLevel::High)};
  int textureLimit = 0;
  int pixelLights = 0;
};

// Built on first use, so a call made during another file's static initialisation still finds the
// profiles filled in.
State& S() {
  static State s;
  return s;
}

// Keeps a level cast from an arbitrary int inside the profile array: -1 gives 0 and 7 gives 2.
int Index(QualityLevel level) { return std::clamp(int(level), 0, 2); }

// Either order with the render settings' hook ends on the built-in profile: both apply it.
ResetHook g_reset{"QualitySettings", [] { QualitySettings::Reset(); }};

}  // namespace

QualityLevel QualitySettings::level() { return S().level; }

void QualitySettings::SetLevel(QualityLevel level) {
  S().level = QualityLevel(Index(level));
  Apply();
}

const QualityProfile& QualitySettings::profile() { return ProfileOf(S().level); }
// The reference points into the shared state, so a later SetProfile or Reset changes what the
// caller sees through it.
const QualityProfile& QualitySettings::ProfileOf(QualityLevel level) {
  return S().profiles[Index(level)];
}

void QualitySettings::SetProfile(QualityLevel level, const QualityProfile& p) {
  QualityProfile& slot = S().profiles[Index(level)];
  slot = p;
  // Values the renderer cannot use are brought into range here, once.
  slot.shadowMapSize = std::clamp(p.shadowMapSize, 256, 4096);
  // Rounds down to a supported count: 12 becomes 9, 6 becomes 4, and 3 or a negative count becomes
  // 1.
  slot.shadowFilterTaps = p.shadowFilterTaps >= 9 ? 9 : p.shadowFilterTaps >= 4 ? 4 : 1;
  slot.shadowDistance = std::max(1.f, p.shadowDistance);
  slot.msaaSamples = std::clamp(p.msaaSamples, 1, 16);
  slot.renderScale = std::clamp(p.renderScale, 0.5f, 1.f);
  if (Index(level) == Index(S().level)) Apply();
}

void QualitySettings::Apply() {
  const QualityProfile& p = profile();
  RenderSettings::shadows = p.shadows;
  RenderSettings::shadowMapSize = p.shadowMapSize;
  RenderSettings::shadowFilterTaps = p.shadowFilterTaps;
  RenderSettings::shadowDistance = p.shadowDistance;
  RenderSettings::msaaSamples = p.msaaSamples;
  RenderSettings::renderScale = p.renderScale;
  RenderSettings::specular = p.specular;
  RenderSettings::rimLight = p.rimLight;
}

QualityLevel QualitySettings::ForDevice(int memoryMb, bool softwareRenderer) {
  // Memory is tested first, so a software renderer with 1024 MB gets Low; with 8192 MB it stops at
  // Medium.
  if (memoryMb < 2048) return QualityLevel::Low;
  if (softwareRenderer || memoryMb < 4096) return QualityLevel::Medium;
  return QualityLevel::High;
}

std::optional<QualityLevel> QualitySettings::Parse(std::string_view text) {
  std::string t(text);
  // tolower is undefined for negative char values, hence the unsigned char parameter.
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (t == "low" || t == "0") return QualityLevel::Low;
  if (t == "medium" || t == "1") return QualityLevel::Medium;
  if (t == "high" || t == "2") return QualityLevel::High;
  return std::nullopt;
}

const char* QualitySettings::Name(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low:
      return "low";
    case QualityLevel::Medium:
      return "medium";
    case QualityLevel::High:
      return "high";
  }
  return "high";
}

int QualitySettings::globalTextureLimit() { return S().textureLimit; }
void QualitySettings::SetGlobalTextureLimit(int limit) {
  S().textureLimit = std::clamp(limit, 0, 3);
}
int QualitySettings::pixelLightCount() { return S().pixelLights; }
void QualitySettings::SetPixelLightCount(int count) { S().pixelLights = std::max(0, count); }

void QualitySettings::Reset() {
  // Profiles replaced through SetProfile are lost here too, since the whole state is rebuilt.
  S() = State{};
  Apply();
}

}  // namespace eng
