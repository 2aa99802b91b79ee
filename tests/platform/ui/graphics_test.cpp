#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/render/draw2d.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/font.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_sprites.h"
#include "ui_fixture.h"

namespace {

using eng::Vec2;
namespace ui = eng::ui;

class GraphicsTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = ui::CreateCanvas("HUD", 0);
  }
  // An image 400 x 200 with its pivot at its centre: local rect (-200, -100)..(200, 100).
  eng::Image* Bar() {
    auto* img =
        ui::CreateImage(canvas->gameObject(), "Bar", ui::Place::Centered({0, 0}, {400, 200}));
    img->type = eng::ImageType::Filled;
    return img;
  }
  eng::UiMesh Mesh(const eng::Graphic& g) {
    eng::UiMesh m;
    g.PopulateMesh(m);
    return m;
  }
  eng::Canvas* canvas = nullptr;
};

TEST_F(GraphicsTest, LinearFillsByOrigin) {
  auto* img = Bar();
  struct Case {
    eng::FillMethod method;
    int origin;
    float amount;
    eng::Rect bounds;
  };
  using F = eng::FillMethod;
  const Case cases[] = {
      {F::Horizontal, 0, 0.25f, {-200, -100, 100, 200}},
      {F::Horizontal, 1, 0.25f, {100, -100, 100, 200}},
      {F::Vertical, 0, 0.5f, {-200, -100, 400, 100}},
      {F::Vertical, 1, 0.1f, {-200, 80, 400, 20}},
      {F::Horizontal, 0, 1.f, {-200, -100, 400, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin);
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->SetFillAmount(c.amount);
    const eng::UiMesh m = Mesh(*img);
    const eng::Rect b = m.Bounds();
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
    // Texture coordinates are cut the same way: the picture is revealed, not squeezed.
    for (auto& v : m.vertices) {
      EXPECT_NEAR(v.uv.x, (v.position.x + 200) / 400, 1e-4f);
      EXPECT_NEAR(v.uv.y, (v.position.y + 100) / 200, 1e-4f);
    }
  }
  img->SetFillAmount(0.f);
  EXPECT_TRUE(Mesh(*img).empty());
  img->SetFillAmount(-3.f);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.f);
}

TEST_F(GraphicsTest, RadialFillSweepsFromItsOrigin) {
  auto* img = Bar();
  img->fillMethod = eng::FillMethod::Radial360;
  img->rectTransform().sizeDelta = {200, 200};  // local square -100..100
  struct Case {
    int origin;
    bool clockwise;
    float amount;
    eng::Rect bounds;
  };
  const Case cases[] = {
      {2, true, 0.25f, {0, 0, 100, 100}},        // from the top, clockwise: the top-right quarter
      {2, false, 0.25f, {-100, 0, 100, 100}},    // anticlockwise: top-left
      {0, true, 0.25f, {-100, -100, 100, 100}},  // from the bottom, clockwise: bottom-left
      {1, true, 0.5f, {-100, -100, 200, 100}},   // from the right, half: the lower half
      {2, true, 0.125f, {0, 0, 100, 100}},      {2, true, 0.75f, {-100, -100, 200, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.origin << " amount " << c.amount);
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->SetFillAmount(c.amount);
    const eng::UiMesh m = Mesh(*img);
    // At multiples of an eighth, the swept part of a square is that share of it.
    EXPECT_NEAR(m.Area(), 40000.f * c.amount, 1.f);
    const eng::Rect b = m.Bounds();
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
    EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
    EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
  }
}

TEST_F(GraphicsTest, TextWrapsAlignsAndUsesTheFont) {
  auto* t = ui::CreateText(canvas->gameObject(), "Praise", ui::Place::Centered({0, 0}, {500, 400}),
                           "Nice shot! Perfect putting today", 60);
  Frames(1);
  const auto lines = t->Lines();
  ASSERT_GE(lines.size(), 2u);
  for (auto& l : lines) EXPECT_FALSE(l.empty());
  EXPECT_EQ(lines.front().rfind("Nice", 0), 0u);
  const eng::UiMesh m = Mesh(*t);
  ASSERT_FALSE(m.empty());
  // Centred both ways inside the 500 x 400 box.
  const eng::Rect b = m.Bounds();
  EXPECT_NEAR(b.center().x, 0.f, 12.f);
  EXPECT_NEAR(b.center().y, 0.f, 20.f);
  EXPECT_LE(b.width, 500.f);
  // Bold is wider than regular; a larger size is wider still.
  t->SetText("LEVEL 05");
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  const float bold = t->preferredWidth();
  t->fontStyle = eng::FontStyle::Normal;
  const float regular = t->preferredWidth();
  t->fontSize = 120;
  EXPECT_GT(bold, regular);
  EXPECT_NEAR(t->preferredWidth(), regular * 2.f, regular * 0.1f);
  // Best fit shrinks a long caption into its box.
  t->SetText("A very long caption that cannot fit at this size");
  t->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
  t->resizeTextForBestFit = true;
  t->resizeTextMaxSize = 200;
  EXPECT_LT(t->shownFontSize(), 200);
  EXPECT_LE(t->preferredHeight(), 400.f);
  // Text that cannot be decoded is shown with replacement marks, not dropped.
  t->SetText(std::string("ok \xff\xfe"));
  EXPECT_FALSE(Mesh(*t).empty());
}

TEST_F(GraphicsTest, DrawingQueuesBatchesInSortingOrderWithGroupAlphaAndClip) {
  auto* top = ui::CreateCanvas("Top", 3);
  auto* a = ui::CreateImage(top->gameObject(), "A", ui::Place::Centered({0, 0}, {100, 100}));
  auto* b = ui::CreateImage(canvas->gameObject(), "B", ui::Place::Centered({0, 0}, {100, 100}));
  b->color = eng::Color(1, 0, 0, 1);
  canvas->gameObject().AddComponent<eng::CanvasGroup>()->alpha = 0.5f;
  auto* dial =
      ui::CreateRadialDial(canvas->gameObject(), "Dial", ui::Place::Centered({0, 0}, {100, 100}),
                           eng::Color::White(), 0.5f);
  dial->rectTransform().gameObject().AddComponent<eng::RectMask2D>();
  (void)a;
  Frames(1);
  eng::Draw2D::Clear();
  auto batches = eng::Draw2D::TakeFrame();
  ASSERT_GE(batches.size(), 2u);
  EXPECT_EQ(batches.front().sortingOrder, 0);
  EXPECT_EQ(batches.back().sortingOrder, 3);
  bool sawFadedRed = false, sawClip = false;
  for (auto& batch : batches) {
    for (auto& v : batch.vertices)
      if (v.color.r == 1.f && v.color.g == 0.f)
        sawFadedRed = sawFadedRed || std::fabs(v.color.a - 0.5f) < 1e-5f;
    if (batch.clip) {
      sawClip = true;
      EXPECT_NEAR(batch.clip->width, 50.f, 1e-3f);  // 100 canvas units at half size
    }
  }
  EXPECT_TRUE(sawFadedRed);
  EXPECT_TRUE(sawClip);
}

TEST_F(GraphicsTest, GeneratedSpritesAndLayoutGroups) {
  for (const std::string& name : eng::UiSprites::Names()) {
    SCOPED_TRACE(name);
    auto s = eng::UiSprites::Get(name);
    ASSERT_TRUE(s && s->texture);
    // Every picture has something drawn and something clear (or is a plain fill).
    int opaque = 0;
    const auto& px = s->texture->pixels();
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
    EXPECT_GT(opaque, 0);
  }
  EXPECT_EQ(eng::UiSprites::Get("icon/unknown"), nullptr);
  EXPECT_NE(eng::UiSprites::Get("builtin/circle"), nullptr);  // the renderer's own

  auto* list =
      ui::CreateRect(canvas->gameObject(), "List", {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
  auto* group = list->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  group->spacing = 10;
  group->padding = {20, 20, 30, 40};
  group->fitContent = true;
  group->childControlWidth = true;
  for (int i = 0; i < 3; ++i)
    ui::CreateRect(list->gameObject(), "Row", ui::Place::Centered({0, 0}, {100, 50}));
  eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  EXPECT_FLOAT_EQ(list->size().y, 30 + 3 * 50 + 2 * 10 + 40);
  auto* row2 = list->transform().GetChild(1)->gameObject().GetComponent<eng::RectTransform>();
  EXPECT_FLOAT_EQ(row2->size().x, 1080 - 40);
  EXPECT_NEAR(row2->worldRect().yMax(), S(0, 1920 - 30 - 60).y, 1e-3f);
}

// The layout runs only when something it reads changed: each kind of change below
// must still move what depends on it in the next frame.
TEST_F(GraphicsTest, LayoutFollowsEveryKindOfChangeInTheNextFrame) {
  auto* list =
      ui::CreateRect(canvas->gameObject(), "List", {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
  auto* group = list->gameObject().AddComponent<eng::VerticalLayoutGroup>();
  group->fitContent = true;
  std::vector<eng::RectTransform*> rows;
  for (int i = 0; i < 3; ++i)
    rows.push_back(
        ui::CreateRect(list->gameObject(), "Row", ui::Place::Centered({0, 0}, {100, 50})));
  Frames(1);
  auto top = [&](int i) { return rows[size_t(i)]->worldRect().yMax(); };
  ASSERT_NEAR(top(2), S(0, 1920 - 100).y, 1e-3f);
  Frames(3);  // nothing changed: the same places
  EXPECT_NEAR(top(2), S(0, 1920 - 100).y, 1e-3f);

  rows[0]->sizeDelta.y = 80;  // a field written directly
  Frames(1);
  EXPECT_NEAR(top(2), S(0, 1920 - 130).y, 1e-3f);
  group->spacing = 10;  // the group's settings
  Frames(1);
  EXPECT_NEAR(top(2), S(0, 1920 - 150).y, 1e-3f);
  rows[1]->gameObject().SetActive(false);  // a child leaving the layout
  Frames(1);
  EXPECT_NEAR(top(2), S(0, 1920 - 90).y, 1e-3f);
  auto* le = rows[0]->gameObject().AddComponent<eng::LayoutElement>();  // a size override
  le->preferredHeight = 20;
  Frames(1);
  EXPECT_NEAR(top(2), S(0, 1920 - 30).y, 1e-3f);
  list->transform().SetLocalPosition(list->transform().localPosition() + eng::Vec3(0, -200, 0));
  Frames(1);  // moved on the transform: the anchored position follows, and so do the rows
  EXPECT_NEAR(top(2), S(0, 1920 - 230).y, 1e-3f);
  eng::Screen::height = 1000;  // the screen
  Frames(1);
  EXPECT_NEAR(list->worldRect().yMax(), 1000 - 100, 1e-3f);
}

TEST_F(GraphicsTest, FadeTweensOnGroupsAndImagesById) {
  auto* row =
      ui::CreateImage(canvas->gameObject(), "Reward Row", ui::Place::Centered({0, 0}, {600, 150}));
  row->color.a = 0.f;
  auto* fade = row->gameObject().AddComponent<eng::TweenAnimation>();
  fade->id = "fade";
  fade->animationType = eng::TweenAnimationType::Fade;
  fade->endValueFloat = 1.f;
  fade->duration = 1.f;
  fade->easeType = eng::Ease::Linear;
  fade->autoPlay = false;
  auto* panel = ui::CreateRect(canvas->gameObject(), "Panel", ui::Place::Fill());
  auto* group = panel->gameObject().AddComponent<eng::CanvasGroup>();
  auto* panelFade = panel->gameObject().AddComponent<eng::TweenAnimation>();
  panelFade->id = "fade";
  panelFade->animationType = eng::TweenAnimationType::Fade;
  panelFade->endValueFloat = 0.f;
  panelFade->duration = 1.f;
  panelFade->easeType = eng::Ease::Linear;
  panelFade->autoPlay = false;
  Frames(1, 0.f);
  EXPECT_EQ(eng::TweenAnimation::RestartById("fade", &row->gameObject()), 1);
  Frames(2, 0.25f);
  EXPECT_NEAR(row->color.a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);  // only the row's tween was played
  EXPECT_EQ(eng::TweenAnimation::PlayForwardById("fade"), 2);
  Frames(4, 0.25f);
  EXPECT_NEAR(row->color.a, 1.f, 1e-4f);
  EXPECT_NEAR(group->alpha, 0.f, 1e-4f);
  // The tint of the image's colour is kept while only alpha moves.
  EXPECT_FLOAT_EQ(row->color.r, 1.f);
}

}  // namespace

// Screen triangles are kept on each graphic between frames: after every kind of change
// below, what is drawn must be exactly what a fresh build makes, and a frame with
// nothing changed must draw the kept triangles.
TEST_F(GraphicsTest, KeptScreenTrianglesFollowEveryChange) {
  auto* panel = ui::CreateImage(canvas->gameObject(), "Panel",
                                ui::Place::Centered({0, 0}, {600, 400}), "ui/panel");
  auto* bar = Bar();
  bar->transform().SetParent(&panel->transform(), false);
  auto* title = ui::CreateText(panel->gameObject(), "Title",
                               ui::Place::Centered({0, 100}, {500, 120}), "LEVEL 05", 60);
  auto* outline = title->gameObject().AddComponent<eng::Outline>();
  auto* group = panel->gameObject().AddComponent<eng::CanvasGroup>();
  auto* raw = canvas->gameObject().AddComponent<eng::RawImage>();

  auto bytes = [](const eng::UiMesh& m) {
    std::string s(reinterpret_cast<const char*>(m.vertices.data()),
                  m.vertices.size() * sizeof(eng::Vertex2D));
    s.append(reinterpret_cast<const char*>(m.indices.data()), m.indices.size() * sizeof(uint32_t));
    return s;
  };
  // Every drawn graphic: kept triangles against a fresh build; all of them as one string.
  auto drawn = [&] {
    eng::UiSystem::UpdateLayout();
    std::string all;
    eng::UiMesh fresh;
    for (const eng::UiDrawItem& item : eng::UiSystem::DrawList()) {
      SCOPED_TRACE(item.graphic->gameObject().name);
      const std::string kept = bytes(eng::UiSystem::ScreenMeshOf(item));
      eng::UiSystem::BuildScreenMesh(item, fresh);
      EXPECT_TRUE(kept == bytes(fresh));
      EXPECT_TRUE(item.graphic->keepsScreenMesh());  // every graphic here can be kept
      all += kept;
    }
    return all;
  };

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"colour", [&] { panel->color = eng::Color(0.2f, 0.4f, 0.9f, 1); }},
      {"fill amount", [&] { bar->SetFillAmount(0.3f); }},
      {"fill method", [&] { bar->fillMethod = eng::FillMethod::Horizontal; }},
      {"sprite", [&] { panel->SetSpriteName("ui/white"); }},
      {"sprite back", [&] { panel->SetSpriteName("ui/panel"); }},
      {"slice scale", [&] { panel->pixelsPerUnitMultiplier = 2.f; }},
      {"size",
       [&] {
         panel->rectTransform().sizeDelta = {700, 300};
       }},
      {"pivot",
       [&] {
         bar->preserveAspect = true;
         bar->SetSpriteName("ui/panel");
         bar->rectTransform().pivot = {0, 1};
       }},
      {"text", [&] { title->SetText("LEVEL 06"); }},
      {"font size", [&] { title->fontSize = 72; }},
      {"text colour", [&] { title->color = eng::Color(1, 0.8f, 0, 1); }},
      {"outline distance",
       [&] {
         outline->effectDistance = {5, -5};
       }},
      {"outline colour", [&] { outline->effectColor = eng::Color(0, 0, 1, 1); }},
      {"outline off", [&] { outline->SetEnabled(false); }},
      {"tint", [&] { panel->tint = eng::Color(0.5f, 0.5f, 0.5f, 1); }},
      {"alpha multiplier", [&] { title->alphaMultiplier = 0.5f; }},
      {"group alpha", [&] { group->alpha = 0.25f; }},
      {"moved",
       [&] {
         panel->transform().SetLocalPosition(panel->transform().localPosition() +
                                             eng::Vec3(40, -60, 0));
       }},
      {"picture part",
       [&] {
         raw->uvRect = {0, 0, 0.5f, 0.5f};
       }},
      {"screen", [&] { eng::Screen::width = 720; }},
  };
  std::string before = drawn();
  EXPECT_TRUE(drawn() == before);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    const std::string after = drawn();
    EXPECT_TRUE(after != before);  // the change shows
    before = after;
  }
}

// Font atlases keep one byte of coverage a pixel and read as white with that alpha,
// in memory and when saved.
TEST_F(GraphicsTest, FontAtlasesAreCoverageOnlyAndReadAsWhite) {
  const auto font = eng::Font::Default(true);
  ASSERT_TRUE(font);
  const auto& atlas = font->AtlasFor(40);
  const auto& tex = *atlas.texture;
  ASSERT_EQ(tex.format(), eng::PixelFormat::Alpha8);
  ASSERT_EQ(tex.pixels().size(), size_t(tex.width()) * size_t(tex.height()));
  // The pixel with the most coverage is white and opaque-ish; an empty corner is clear.
  const auto most = std::max_element(tex.pixels().begin(), tex.pixels().end());
  const int at = int(most - tex.pixels().begin());
  const eng::Color c = tex.GetPixel(at % tex.width(), at / tex.width());
  EXPECT_EQ(c, eng::Color::Bytes(255, 255, 255, *most));
  EXPECT_GT(*most, 200);
  EXPECT_EQ(tex.GetPixel(tex.width() - 1, 0).a, 0.f);

  auto copy = eng::Texture::CreateAlpha(2, 1, nullptr);
  copy->SetPixel(1, 0, eng::Color(0.2f, 0.4f, 0.6f, 0.5f));  // only the coverage is kept
  EXPECT_EQ(copy->GetPixel(1, 0), eng::Color::Bytes(255, 255, 255, 128));
  EXPECT_EQ(copy->GetPixel(0, 0), eng::Color::Bytes(255, 255, 255, 0));
  const auto file = std::filesystem::path(testing::TempDir()) / "alpha_texture.png";
  ASSERT_TRUE(copy->SavePng(file));
  const auto back = eng::Texture::LoadFromFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format(), eng::PixelFormat::Rgba8);
  EXPECT_EQ(back->GetPixel(1, 0), eng::Color::Bytes(255, 255, 255, 128));
  std::filesystem::remove(file);
}
