/*
 * Adds the store and its companion pop-ups to a menu that is already built. BuildStore runs one
 * builder after another; they share the StoreSeat with the menu's existing parts and a Built with
 * the store screen and its StoreTab. Tab buttons only call StoreTab, and its events switch the
 * visible panel. In the kit and trail tabs a buy event opens a detail panel, whose two buttons
 * call back into the shop component, and its further events close the panel or bring up the coin
 * pop-up. Listeners outlive the builders, so they capture Ref handles or copies, never the
 * StoreSeat itself.
 */
#include "scenes/store_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "audio/menu_audio.h"
#include "menus/menu_scene_helper.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/back_action.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/sprite_shapes.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_sprites.h"
#include "scenes/menu_style.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"
#include "store/canvas_sorting_settings.h"
#include "store/catalogue_pictures.h"
#include "store/coin_pop_up_state_machine.h"
#include "store/coins_offers.h"
#include "store/kit_store.h"
#include "store/so_reference.h"
#include "store/store_tab.h"
#include "store/trail_shop.h"
#include "store/ui_handler.h"

namespace golf {

namespace {

using eng::Color;

// A shopping bag: the body with a band, and its handle.
[[maybe_unused]] const bool kShopIcon = [] {
  using namespace eng::sdf;  // NOLINT: the icon is written in the shapes' own terms
  // The lambda runs during static initialisation and leaves the icon in the sprite table under its
  // name; the bool only gives that call a variable to initialise.
  eng::DrawnSprite icon;
  icon.distance = [](V2 p) {
    // The body's top edge is at -0.22 + 0.58 = 0.36, the same height as the ring's centre. The cut
    // removes the ring from there down, so the handle is a half circle standing exactly on the
    // bag.
    const float body = Box(p, V2(0, -0.22f), V2(0.66f, 0.58f), 0.1f);
    const float handle =
        Cut(Ring(p, V2(0, 0.36f), 0.34f, 0.11f), Box(p, V2(0, 0.1f), V2(1, 0.26f)));
    return Union(body, handle);
  };
  // The band covers y from -0.09 to 0.05 at 0.78 of full brightness.
  icon.shade = [](V2 p) { return std::abs(p.y + 0.02f) < 0.07f ? 0.78f : 1.f; };
  eng::UiSprites::Add("icon/shop", std::move(icon));
  return true;
}();
// A putter leaning over a ball: the kit tab's icon.
[[maybe_unused]] const bool kClubIcon = [] {
  using namespace eng::sdf;  // NOLINT: the icon is written in the shapes' own terms
  eng::DrawnSprite icon;
  icon.distance = [](V2 p) {
    // The shaft runs from the upper right down into the head, which spans x from -0.16 to 0.56;
    // the ball lies to the left and touches neither.
    const float shaft = Segment(p, V2(0.62f, 0.9f), V2(0.02f, -0.5f), 0.085f);
    const float head = Box(p, V2(0.2f, -0.62f), V2(0.36f, 0.13f), 0.06f);
    const float ball = Circle(p, V2(-0.55f, -0.5f), 0.33f);
    return Union(Union(shaft, head), ball);
  };
  // The test radius of 0.35 is slightly larger than the ball's 0.33, so the ball's soft edge is as
  // bright as its middle while the club stays at 0.86.
  icon.shade = [](V2 p) { return glm::length(p - V2(-0.55f, -0.5f)) < 0.35f ? 1.f : 0.86f; };
  eng::UiSprites::Add("icon/club", std::move(icon));
  return true;
}();
using eng::GameObject;
using eng::ui::Place;
namespace style = menu_style;

// The number of bars in a rating row. The last one ends at 210 + 9 * 55 + 46 = 751 in a row 760
// wide, so an eleventh would need a narrower step.
constexpr int kBars = 10;
constexpr Color kTabIdle = Color::Bytes(255, 255, 255, 215);
constexpr Color kTabChosen = style::kGold;

// Deduces the type, so a lambda capture can turn a raw pointer into a Ref in a few characters.
template <class T>
eng::Ref<T> R(T* p) {
  return eng::Ref<T>(p);
}

// Adds nothing but the sound; the button's action is a listener of its own. The calls here come
// before the action is added, so the sound is first in the list and an action that hides the panel
// comes after it.
void Click(eng::Button* b, MenuAudio* audio, bool big = false) {
  b->onClick.AddListener([a = R(audio), big] {
    if (!a) return;
    if (big)
      a->PlayBigClickSound();
    else
      a->PlaySmallClickSound();
  });
}

// Relies on the button's caption being a child named "Text" and returns null when there is none,
// so callers test the result before they move or resize it.
eng::Text* Label(eng::Button* b) {
  eng::Transform* t = b->transform().Find("Text");
  return t ? t->gameObject().GetComponent<eng::Text>() : nullptr;
}

// A pop-up's close button at its top right corner; Back presses it.
eng::Button* CloseCorner(GameObject& panel, GameObject& card, MenuAudio* audio) {
  // The centre lies 20 in from the right edge and 20 above the top, so the 120 unit button sticks
  // out 40 to the right of the card and 80 above it.
  eng::Button* close = eng::ui::CreateIconButton(
      card, "Close Button", {{1, 1}, {1, 1}, {-20, 20}, {120, 120}, {0.5f, 0.5f}}, "icon/close",
      style::kRed);
  // Hides the whole panel and not just the card; otherwise the dimmed back would stay and go on
  // taking presses.
  close->onClick.AddListener([p = R(&panel), a = R(audio)] {
    if (a) a->PlayCancelSound();
    if (p) p->SetActive(false);
  });
  panel.AddComponent<eng::BackAction>()->button = close;
  return close;
}

// The bars come back in order from left to right, all in the same pale grey; the caller keeps the
// list and decides how many to colour. y counts from the top of the parent, so lower rows have
// more negative values.
std::vector<eng::Ref<eng::Image>> Bars(GameObject& parent, const std::string& name, float y,
                                       const std::string& caption) {
  GameObject& row = eng::ui::CreateRect(parent, name, Place::Top(y, {760, 56}))->gameObject();
  style::Caption(row, "Caption", Place{{0, 0}, {0, 1}, {0, 0}, {190, 0}, {0, 0.5f}}, caption, 36,
                 style::kInkSoft)
      ->alignment = eng::TextAnchor::MiddleLeft;
  std::vector<eng::Ref<eng::Image>> out;
  for (int i = 0; i < kBars; ++i) {
    eng::Image* bar = eng::ui::CreateImage(
        row, "Bar " + std::to_string(i),
        Place{{0, 0.5f}, {0, 0.5f}, {210.f + i * 55.f, 0}, {46, 40}, {0, 0.5f}}, "ui/rounded_small",
        Color::Bytes(226, 230, 238));
    bar->raycastTarget = false;
    out.push_back(bar);
  }
  return out;
}

// ---- card templates -----------------------------------------------------------------

// A card: the picture at the top, the name under it, and the button along the
// bottom with a clear gap above it. Two rows fit above the banner on a phone, two
// columns across the narrowest screen (1000 units).
const eng::Vec2 kCardCell{460, 600};

// Children: 0 back glow, 1 picture, 2 name, 3 button. (The name is the first text.)
GameObject& KitCard(const StoreSeat& s) {
  eng::Image* face = eng::ui::CreateImage(*s.prototypes, "Kit Card", Place::Top(0, kCardCell),
                                          "ui/panel", Color::White());
  face->raycastTarget = false;
  GameObject& card = face->gameObject();
  // The order of creation gives the child indices listed above, so a new part belongs after the
  // button. The glow has to come first to lie behind the picture.
  eng::ui::CreateImage(card, "Glow", Place::Top(-10, {370, 370}), "ui/glow",
                       Color(1.f, 0.86f, 0.45f, 0.55f))
      ->raycastTarget = false;
  // Kept clear of the card's rounded top: the club's grip reaches the picture's edge.
  eng::Image* pic = eng::ui::CreateImage(card, "Picture", Place::Top(-38, {330, 330}), "ui/white",
                                         Color::White());
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  // The name covers 372 to 432 from the top, and the button starts at 600 - 28 - 104 = 468, which
  // leaves a gap of 36. Name and button start with empty texts because this is only the pattern
  // for the real cards.
  style::Caption(card, "Name", Place::Top(-372, {440, 60}), "", 46);
  eng::ui::CreateButton(card, "Button", Place::Bottom(28, {400, 104}), "", style::kBlue, 44);
  return card;
}

// Children: 0 picture, 1 name, 2 button.
GameObject& TrailCard(const StoreSeat& s) {
  eng::Image* face = eng::ui::CreateImage(*s.prototypes, "Trail Card", Place::Top(0, kCardCell),
                                          "ui/panel", Color::Bytes(36, 44, 78));
  face->raycastTarget = false;
  GameObject& card = face->gameObject();
  // There is no glow here, so each index is one lower than on the kit card. The picture ends at 24
  // + 344 = 368, as the kit's does at 38 + 330, so the names sit at the same height in both tabs.
  eng::Image* pic = eng::ui::CreateImage(card, "Picture", Place::Top(-24, {390, 344}), "ui/white",
                                         Color::White());
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  style::Caption(card, "Name", Place::Top(-372, {440, 60}), "", 46, Color::White());
  eng::ui::CreateButton(card, "Button", Place::Bottom(28, {400, 104}), "", style::kBlue, 44);
  return card;
}

// Children: 0 name, 1 picture, 2 amount, 3 "FREE" ribbon, 4 star; the button's
// children: 0 label, 1 video icon.
GameObject& OfferCard(const StoreSeat& s) {
  eng::Image* face = eng::ui::CreateImage(*s.prototypes, "Offer Card", Place::Top(0, {960, 260}),
                                          "ui/panel", Color::White());
  face->raycastTarget = false;
  GameObject& card = face->gameObject();
  // The texts keep to the space between the picture and the button (which starts 310
  // from the right edge), clear of both; a long name is set smaller to fit.
  eng::Text* name = style::Caption(
      card, "Name", Place{{0, 0.5f}, {0, 0.5f}, {432, 40}, {364, 64}, {0.5f, 0.5f}}, "", 40);
  name->alignment = eng::TextAnchor::MiddleLeft;
  name->resizeTextForBestFit = true;
  name->resizeTextMinSize = 26;
  name->resizeTextMaxSize = 40;
  name->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  eng::Image* pic = eng::ui::CreateImage(
      card, "Picture", Place{{0, 0.5f}, {0, 0.5f}, {135, 0}, {210, 210}, {0.5f, 0.5f}}, "icon/coin",
      Color::White());
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  eng::Text* amount = style::Caption(
      card, "Amount", Place{{0, 0.5f}, {0, 0.5f}, {432, -40}, {364, 60}, {0.5f, 0.5f}}, "", 36,
      style::kInkSoft);
  amount->alignment = eng::TextAnchor::MiddleLeft;
  amount->resizeTextForBestFit = true;
  amount->resizeTextMinSize = 24;
  amount->resizeTextMaxSize = 36;
  amount->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  eng::Image* ribbon = eng::ui::CreateImage(card, "Free Ribbon",
                                            {{0, 1}, {0, 1}, {110, -6}, {190, 64}, {0.5f, 0.5f}},
                                            "ui/pill", style::kRed);
  ribbon->raycastTarget = false;
  style::Caption(ribbon->gameObject(), "Text", Place::Fill(), "FREE", 38, Color::White());
  eng::Image* star = eng::ui::CreateImage(
      card, "Free Star", Place{{0, 0.5f}, {0, 0.5f}, {215, 70}, {70, 70}, {0.5f, 0.5f}},
      "icon/star", style::kGold);
  star->raycastTarget = false;
  eng::Button* b = eng::ui::CreateButton(
      card, "Button", Place{{1, 0.5f}, {1, 0.5f}, {-170, 0}, {280, 130}, {0.5f, 0.5f}}, "",
      style::kGreen, 46);
  // The caption moves right to make room for the video icon, which takes up 24 to 88 of the
  // button's 280 units.
  if (eng::Text* label = Label(b))
    label->GetComponent<eng::RectTransform>()->SetAnchoredPosition({30, 0});
  // Created after the button's own caption, which is what makes it child 1 of the button.
  eng::Image* video = eng::ui::CreateImage(
      b->gameObject(), "Video", Place{{0, 0.5f}, {0, 0.5f}, {56, 4}, {64, 64}, {0.5f, 0.5f}},
      "icon/video", Color::White());
  video->raycastTarget = false;
  return card;
}

// A tab's list: a scroll view whose content lays cards out in `columns`.
GameObject& List(GameObject& tab, int columns, eng::Vec2 cell) {
  eng::ScrollRect* scroll = eng::ui::CreateScrollView(tab, "List", Place::Fill(), 30.f);
  GameObject& content = scroll->content->gameObject();
  // The scroll view may bring its own vertical layout. Two active layout groups on one object
  // would both place the same children, so that one is turned off before the grid is added.
  if (auto* vertical = content.GetComponent<eng::VerticalLayoutGroup>())
    vertical->SetEnabled(false);
  // Two kit or trail cards with their gap take 460 + 24 + 460 = 944 units, which fits the 960 that
  // a tab has on a screen 1000 wide.
  auto* grid = content.AddComponent<eng::GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {24, 30};
  grid->constraintCount = columns;
  grid->childAlignment = eng::TextAnchor::UpperCenter;
  grid->fitContent = true;
  grid->padding = {0, 0, 20, 40};
  return content;
}

// ---- detail panels --------------------------------------------------------------------

struct Detail {
  // Plain pointers into a panel just built, meant for use while the tab is being wired; whatever
  // has to last is copied into the shop component or wrapped in a Ref. The three texts are found
  // by lookup and can be null.
  GameObject* panel = nullptr;
  GameObject* card = nullptr;
  eng::Text* title = nullptr;
  eng::Image* picture = nullptr;
  eng::Button* coins = nullptr;
  eng::Text* price = nullptr;
  eng::Button* ads = nullptr;
  eng::Text* adsText = nullptr;
};

// Kits and trails share this layout; the caller picks the height to suit the rows it adds between
// the picture and the buttons. The panel comes back hidden, with an empty title, price and advert
// text.
Detail DetailPanel(const StoreSeat& s, const std::string& name, float height, bool dark) {
  Detail d;
  d.panel = &style::Popup(*s.canvas, name, {900, height}, "", style::kPurple, &d.card);
  if (eng::Transform* t = d.card->transform().Find("Ribbon/Title"))
    d.title = t->gameObject().GetComponent<eng::Text>();
  eng::Image* stage =
      eng::ui::CreateImage(*d.card, "Stage", Place::Top(-140, {620, 520}), "ui/rounded",
                           dark ? Color::Bytes(36, 44, 78) : Color::Bytes(240, 236, 255));
  stage->raycastTarget = false;
  d.picture = eng::ui::CreateImage(stage->gameObject(), "Image", Place::Fill(10), "ui/white",
                                   Color::White());
  d.picture->raycastTarget = false;
  d.picture->preserveAspect = true;
  CloseCorner(*d.panel, *d.card, s.audio);

  // The two buttons are centred 205 to either side of the middle and 330 wide, so their inner
  // edges are 40 from it. That leaves 80 between them, exactly the width of the "OR" text.
  d.coins = eng::ui::CreateButton(*d.card, "Coins Button",
                                  Place{{0.5f, 0}, {0.5f, 0}, {-205, 70}, {330, 150}, {0.5f, 0}},
                                  "", style::kGold, 56);
  eng::ui::CreateImage(d.coins->gameObject(), "Coin",
                       Place{{0, 0.5f}, {0, 0.5f}, {70, 6}, {80, 80}, {0.5f, 0.5f}}, "icon/coin",
                       Color::White())
      ->raycastTarget = false;
  d.price = Label(d.coins);
  if (d.price) d.price->GetComponent<eng::RectTransform>()->SetAnchoredPosition({36, 6});
  d.ads = eng::ui::CreateButton(*d.card, "Ads Button",
                                Place{{0.5f, 0}, {0.5f, 0}, {205, 70}, {330, 150}, {0.5f, 0}}, "",
                                style::kGreen, 56);
  eng::ui::CreateImage(d.ads->gameObject(), "Video",
                       Place{{0, 0.5f}, {0, 0.5f}, {70, 6}, {80, 80}, {0.5f, 0.5f}}, "icon/video",
                       Color::White())
      ->raycastTarget = false;
  d.adsText = Label(d.ads);
  if (d.adsText) d.adsText->GetComponent<eng::RectTransform>()->SetAnchoredPosition({36, 6});
  style::Caption(*d.card, "Or", Place::Bottom(120, {80, 60}), "OR", 34, style::kInkSoft);
  // The buttons reach 70 + 150 = 220 from the bottom edge, so captions at 232 stand 12 above them.
  style::Caption(*d.card, "Buy Caption",
                 Place{{0.5f, 0}, {0.5f, 0}, {-205, 232}, {370, 50}, {0.5f, 0}}, "BUY WITH COINS",
                 30, style::kInkSoft);
  style::Caption(*d.card, "Ads Caption",
                 Place{{0.5f, 0}, {0.5f, 0}, {205, 232}, {370, 50}, {0.5f, 0}}, "WATCH VIDEOS", 30,
                 style::kInkSoft);
  return d;
}

// The coin pop-up, as the store's listeners hold it.
struct CoinPopUp {
  // Copied whole into each listener that needs it. The handles are taken when the store is built,
  // so the menu's coin pop-up has to exist by then; any that is empty is passed over when the
  // pop-up is shown.
  eng::Ref<GameObject> popup;
  eng::Ref<CoinPopUpStateMachine> machine;
  eng::Ref<eng::TweenAnimation> animation;
  explicit CoinPopUp(const StoreSeat& s)
      : popup(s.helper ? s.helper->coinPopup : eng::Ref<GameObject>()),
        machine(s.coinPopUp),
        animation(s.coinAnimation) {}
  // Opens it on its "not enough coins" face, over the detail panel that asked (built
  // later, so otherwise drawn, and pressed, above it).
  void ShowNoCoins() const {
    if (popup) {
      popup->transform().SetAsLastSibling();
      popup->SetActive(true);
    }
    // The object is made active first, then the face is chosen, and StartTransition comes last so
    // that it acts on that choice.
    if (machine) machine->SetTransitionNoCoin();
    if (animation) animation->PlayForward();
    if (machine) machine->StartTransition();
  }
};

// The store screen and its tabs, as listeners hold them.
struct Built {
  // Small enough to copy: the listeners of the store entry and the invitation keep their own copy,
  // because the one in BuildStore ends with that function.
  eng::Ref<GameObject> screen;
  eng::Ref<StoreTab> tabs;
};

Built BuildStoreScreen(const StoreSeat& s) {
  GameObject& screen = eng::ui::CreateRect(*s.canvas, "Store Screen", Place::Fill())->gameObject();
  style::Sky(screen, Color::Bytes(96, 64, 190), Color::Bytes(178, 140, 255));
  eng::Text* title =
      style::Caption(screen, "Title", Place::Top(-150, {900, 100}), "STORE", 72, Color::White());
  title->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0.1f, 0.3f, 0.4f);
  // The screen is hidden before StoreTab is added and stays so while the listeners below are
  // attached, so the first opening finds them all in place.
  screen.SetActive(false);
  auto* tabs = screen.AddComponent<StoreTab>();
  s.helper->storeScreen = &screen;
  // Lets the rest of the menu ask for the coin tab through the helper without knowing about
  // StoreTab.
  s.helper->storeCoinTab.AddListener([t = R(tabs)] {
    if (t) t->SetTabCoin();
  });

  eng::Button* back = eng::ui::CreateIconButton(
      screen, "Back Button", {{0, 1}, {0, 1}, {110, -110}, {130, 130}, {0.5f, 0.5f}},
      "icon/arrow_left", style::kOrange);
  back->onClick.AddListener([sc = R(&screen), a = R(s.audio)] {
    if (a) a->PlayCancelSound();
    if (sc) sc->SetActive(false);
  });
  screen.AddComponent<eng::BackAction>()->button = back;

  // The tab row and the three tabs under it.
  GameObject& row = eng::ui::CreateRect(screen, "Tabs", Place::Top(-280, {960, 130}))->gameObject();
  const char* names[] = {"COINS", "KITS", "TRAILS"};
  const char* icons[] = {"icon/coin", "icon/club", "icon/star"};
  std::vector<eng::Ref<eng::Image>> faces;
  std::vector<eng::Ref<GameObject>> panels;
  for (int i = 0; i < 3; ++i) {
    // The centres are at -320, 0 and 320, so the three buttons span -470 to 470 in a row 960 wide,
    // with gaps of 20.
    eng::Button* b = eng::ui::CreateButton(row, std::string(names[i]) + " Tab Button",
                                           Place::Centered({(i - 1) * 320.f, 0}, {300, 120}),
                                           names[i], kTabIdle, 42, style::kInk);
    // The label takes the space right of the badge, with a gap to it.
    if (eng::Text* l = Label(b)) {
      // The badge ends at 52 + 37 = 89, so a label that starts at 96 leaves a gap of 7. Longer
      // names shrink, but not below size 30.
      l->GetComponent<eng::RectTransform>()->Stretch(96, 0, 12, -8);
      l->resizeTextForBestFit = true;
      l->resizeTextMinSize = 30;
      l->resizeTextMaxSize = 42;
      l->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
    }
    // A white icon on a purple badge reads on the idle face and the gold one alike.
    eng::Image* badge = eng::ui::CreateImage(
        b->gameObject(), "Badge", Place{{0, 0.5f}, {0, 0.5f}, {52, 4}, {74, 74}, {0.5f, 0.5f}},
        "ui/circle", style::kPurple);
    badge->raycastTarget = false;
    eng::Image* icon = eng::ui::CreateImage(badge->gameObject(), "Icon", Place::Fill(13), icons[i],
                                            Color::White());
    icon->raycastTarget = false;
    icon->preserveAspect = true;
    Click(b, s.audio);
    faces.push_back(b->gameObject().GetComponent<eng::Image>());
    const int tab = i;
    // The button asks StoreTab and does not touch the panels itself; the panels follow its events,
    // so a tab chosen by other code ends up in the same state as one that was pressed.
    b->onClick.AddListener([t = R(tabs), tab] {
      if (!t) return;
      if (tab == 0) t->SetTabCoin();
      if (tab == 1) t->SetTabKit();
      if (tab == 2) t->SetTabTrail();
    });
  }
  // The order must match the button names above, because both lists are addressed by the same
  // index. The tab builders later find these objects by exactly these names.
  const char* tabNames[] = {"Coin Tab", "Kit Tab", "Trail Tab"};
  for (const char* n : tabNames) {
    // Between the tab row and the banner's band at the bottom.
    GameObject& tab =
        eng::ui::CreateRect(screen, n, Place{{0, 0}, {1, 1}, {0, -130}, {-40, -620}, {0.5f, 0.5f}})
            ->gameObject();
    tab.SetActive(false);
    panels.push_back(&tab);
  }
  // Captures copies of both lists, since the local ones end with this function. An index that
  // matches no tab, such as -1, hides all three panels and sets every button to its idle colour.
  auto show = [faces, panels](int chosen) {
    for (int i = 0; i < 3; ++i) {
      if (panels[i]) panels[i]->SetActive(i == chosen);
      if (faces[i]) faces[i]->color = i == chosen ? kTabChosen : kTabIdle;
    }
  };
  tabs->OnCoinSelected.AddListener([show] { show(0); });
  tabs->OnKitSelected.AddListener([show] { show(1); });
  // The general shop selection shows the kits, which makes index 1 the landing tab.
  tabs->OnShopSelected.AddListener([show] { show(1); });
  tabs->OnTrailSelected.AddListener([show] { show(2); });
  // Each time the screen is enabled it goes through the shop selection first, so a caller that
  // wants another tab has to choose it after activating the screen.
  tabs->OnObjectEnable.AddListener([t = R(tabs)] {
    if (t) t->SetTabShop();
    RemoteConfigManager::Ensure().SetScreen("shop_screen");
  });
  // Closing the store hides its tab too, so the next opening activates a panel afresh instead of
  // finding one still active.
  tabs->OnObjectDisable.AddListener([show] { show(-1); });
  return {&screen, tabs};
}

void BuildKitTab(const StoreSeat& s, Built& b) {
  GameObject& tab = b.screen->transform().Find("Kit Tab")->gameObject();
  GameObject& content = List(tab, 2, kCardCell);
  // The tab is still hidden here, so the component has its card pattern, parent and detail fields
  // before the player can open it.
  auto* store = tab.AddComponent<KitStore>();
  store->menuAudio = s.audio;
  store->kitPrefab = &KitCard(s);
  store->kitParent = &content;
  store->storeTab = b.tabs;

  // The height makes room for two rating rows and a hint: the hint ends 920 from the top, and the
  // button captions begin at 1260 - 282 = 978.
  Detail d = DetailPanel(s, "Kit Detail Panel", 1260, false);
  store->dKitName = d.title;
  store->dKitImage = d.picture;
  store->dKitPrice = d.price;
  store->dKitAds = d.adsText;
  store->dKitCode = d.card->AddComponent<KitCodeHolder>();
  store->dSpeedImages = Bars(*d.card, "Power", -700, "POWER");
  store->dAccuracyImages = Bars(*d.card, "Aim", -780, "AIM");
  style::Caption(*d.card, "Hint", Place::Top(-860, {800, 60}), "THE SAME SHOT, IN STYLE", 32,
                 style::kInkSoft);
  Click(d.coins, s.audio, true);
  d.coins->onClick.AddListener([k = R(store)] {
    if (k) k->DBuyButton();
  });
  Click(d.ads, s.audio, true);
  d.ads->onClick.AddListener([k = R(store)] {
    if (k) k->D_AD_Button();
  });
  // The way through a purchase: this event opens the detail panel, a button there calls DBuyButton
  // or D_AD_Button, and the store answers with one of the two events below.
  store->BuyButtonClick.AddListener([p = R(d.panel), a = R(s.audio)] {
    if (a) a->PlayPopSound();
    if (p) p->SetActive(true);
  });
  store->PurchaseSuccessful.AddListener([k = R(store), p = R(d.panel), a = R(s.audio)] {
    if (a) a->PlayPurchaseSound();
    if (p) p->SetActive(false);
    // The cards are rebuilt only while the tab is really on screen; a purchase reported after the
    // player has left it just plays its sound and closes the panel.
    if (k && k->gameObject().activeInHierarchy()) k->RefreshKits();
  });
  // The detail panel stays open beneath the coin pop-up, so the player is back at the same kit
  // after closing it.
  store->NotEnoughCoins.AddListener([pop = CoinPopUp(s)] { pop.ShowNoCoins(); });
}

void BuildTrailTab(const StoreSeat& s, Built& b) {
  GameObject& tab = b.screen->transform().Find("Trail Tab")->gameObject();
  GameObject& content = List(tab, 2, kCardCell);
  // Wired like the kit tab, with the shop's own event names. Changes to how a purchase runs
  // usually belong in both places.
  auto* shop = tab.AddComponent<TrailShop>();
  shop->menuAudio = s.audio;
  shop->_trailPrefab = &TrailCard(s);
  shop->_trailParent = &content;

  // With no rating rows a lower card is enough: the hint ends 750 from the top and the captions
  // begin at 1080 - 282 = 798.
  Detail d = DetailPanel(s, "Trail Detail Panel", 1080, true);
  shop->_trailNameText = d.title;
  shop->_trailImage = d.picture;
  shop->_trailPriceText = d.price;
  shop->_adsText = d.adsText;
  style::Caption(*d.card, "Hint", Place::Top(-690, {800, 60}), "A STREAK BEHIND EVERY SHOT", 32,
                 style::kInkSoft);
  Click(d.coins, s.audio, true);
  d.coins->onClick.AddListener([t = R(shop)] {
    if (t) t->BuyCoins();
  });
  Click(d.ads, s.audio, true);
  d.ads->onClick.AddListener([t = R(shop)] {
    if (t) t->WatchAd();
  });
  shop->_buyButtonClick.AddListener([p = R(d.panel), a = R(s.audio)] {
    if (a) a->PlayPopSound();
    if (p) p->SetActive(true);
  });
  shop->_onPurchaseSuccess.AddListener([t = R(shop), p = R(d.panel), a = R(s.audio)] {
    if (a) a->PlayPurchaseSound();
    if (p) p->SetActive(false);
    if (t && t->gameObject().activeInHierarchy()) t->Refresh();
  });
  // Every failed purchase that the shop reports here leads to the "not enough coins" face.
  shop->_onPurchaseFail.AddListener([pop = CoinPopUp(s)] { pop.ShowNoCoins(); });
}

void BuildCoinTab(const StoreSeat& s, Built& b, UIHandler* handler) {
  GameObject& tab = b.screen->transform().Find("Coin Tab")->gameObject();
  // Offers are 960 wide and stand one to a row, so the scroll view's own layout is kept and List
  // with its grid is not used.
  eng::ScrollRect* scroll = eng::ui::CreateScrollView(tab, "List", Place::Fill(), 30.f);
  auto* offers = tab.AddComponent<CoinsOffers>();
  offers->menuAudio = s.audio;
  offers->coinsParent = &scroll->content->gameObject();
  offers->offerPrefab = &OfferCard(s);
  // Offers need no detail panel; the component gets the handler directly.
  offers->uiHandler = handler;
}

// Opens the store on its landing tab (or the trail tab after an invitation).
void OpenStore(const Built& b, CanvasSortingSettings* sorting, int tab) {
  // The sorting component is told before the screen appears. It may be null, and the store then
  // opens without it.
  if (sorting) {
    sorting->StoreButtonClick();
    sorting->StoreBottomButtonClick();
  }
  if (!b.screen) return;
  b.screen->SetActive(true);  // lands on its tab
  // This has to follow the activation, which selects the landing tab and would override an earlier
  // choice. 0 picks the coins and 2 the trails; any other value keeps the tab that the store
  // landed on.
  if (b.tabs && tab == 0) b.tabs->SetTabCoin();
  if (b.tabs && tab == 2) b.tabs->SetTabTrail();
}

// The store's entry under the settings button: a bag that opens the kit tab.
CanvasSortingSettings* BuildStoreEntry(const StoreSeat& s, const Built& b) {
  GameObject& entry = eng::ui::CreateRect(*s.mainScreen, "Store Entry",
                                          {{0, 1}, {0, 1}, {110, -290}, {170, 190}, {0.5f, 0.5f}})
                          ->gameObject();
  // The entry gets a canvas of its own, and the sorting component is given that canvas to work on.
  auto* canvas = entry.AddComponent<eng::Canvas>();
  auto* sorting = entry.AddComponent<CanvasSortingSettings>();
  sorting->lowerBannerMenuPanel = canvas;
  eng::Button* button = eng::ui::CreateIconButton(entry, "Store Button", Place::Top(0, {120, 120}),
                                                  "icon/shop", style::kPurple);
  eng::Text* caption =
      style::Caption(entry, "Caption", Place::Bottom(0, {170, 56}), "STORE", 34, Color::White());
  caption->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0.1f, 0.3f, 0.4f);
  Click(button, s.audio, true);
  // b is captured by copy although the parameter is a reference, because the listener is called
  // long after the caller's Built is gone. The 1 keeps the landing tab.
  button->onClick.AddListener([b, sort = R(sorting)] { OpenStore(b, sort.get(), 1); });
  return sorting;
}

void BuildTrailInvitation(const StoreSeat& s, const Built& b, CanvasSortingSettings* sorting) {
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(*s.canvas, "Trail Invitation", {860, 1170}, "NEW: TRAILS!", style::kPink, &card);
  auto* invite = panel.AddComponent<TrailPopUp>();
  // From the top: the picture, the two lines, then the buttons, each with room around it.
  eng::Image* stage = eng::ui::CreateImage(*card, "Stage", Place::Top(-140, {560, 470}),
                                           "ui/rounded", Color::Bytes(36, 44, 78));
  stage->raycastTarget = false;
  eng::Image* pic = eng::ui::CreateImage(stage->gameObject(), "Image", Place::Fill(10), "ui/white",
                                         Color::White());
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  // Takes the first trail in the catalogue that the player does not start with, passing over empty
  // entries. Without a catalogue or such a trail the picture stays plain white.
  if (SO_Reference::instance)
    for (const auto& trail : SO_Reference::instance->trails)
      if (trail && !trail->Initial()) {
        pic->SetSpriteName(trail->Render());
        break;
      }
  style::Caption(*card, "Line", Place::Top(-640, {760, 130}),
                 "LEAVE A STREAK OF COLOUR\nBEHIND EVERY SHOT", 44);
  eng::Button* go = eng::ui::CreateButton(*card, "Show Button", Place::Bottom(190, {560, 150}),
                                          "SHOW ME", style::kGreen, 60);
  Click(go, s.audio, true);
  // The invitation closes first, then the trail tab is forced before the store opens. Passing 1
  // matters: with 0, OpenStore would select the coins after landing.
  go->onClick.AddListener([b, p = R(&panel), sort = R(sorting)] {
    if (p) p->SetActive(false);
    if (b.tabs) b.tabs->ForceTabTrail();
    OpenStore(b, sort.get(), 1);
  });
  eng::Button* later = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(40, {360, 120}),
                                             "LATER", Color::Bytes(150, 160, 180), 48);
  panel.AddComponent<eng::BackAction>()->button = later;
  later->onClick.AddListener([p = R(&panel), a = R(s.audio)] {
    if (a) a->PlayCancelSound();
    if (p) p->SetActive(false);
  });
  // Offered once the player has won a couple of levels, and only ever once.
  if (SaveKeys::Level.Get() >= 3) invite->Show();
}

// Returned hidden; BuildStore hands it to the UI handler, which is the one to show it.
GameObject& BuildComingSoon(const StoreSeat& s) {
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(*s.canvas, "Coming Soon Panel", {800, 640}, "COMING SOON", style::kBlue, &card);
  style::Caption(*card, "Line", Place::Top(-200, {700, 180}),
                 "THIS ARRIVES IN A\nLATER VERSION.\nSTAY TUNED!", 46);
  eng::Button* ok = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(50, {360, 130}),
                                          "OK", style::kGreen, 52);
  Click(ok, s.audio);
  panel.AddComponent<eng::BackAction>()->button = ok;
  ok->onClick.AddListener([p = R(&panel)] {
    if (p) p->SetActive(false);
  });
  return panel;
}

// Rate us, privacy and reset progress in the settings panel; the reset asks first.
void BuildSettingsExtras(const StoreSeat& s, UIHandler* handler) {
  GameObject* settings = nullptr;
  // The settings card was built by the menu and is found by its path, so renaming any of the three
  // objects on it makes this function return without adding a thing, the reset question included.
  if (eng::Transform* t = s.canvas->transform().Find("Settings/Settings Panel/Card"))
    settings = &t->gameObject();
  if (!settings) return;
  // Only the height changes. The added row begins 720 from the top and ends at 1100, which the
  // card has to have room for.
  if (auto* rect = settings->GetComponent<eng::RectTransform>())
    rect->SetSizeDelta({rect->sizeDelta.x, 1320});

  GameObject* card = nullptr;
  // Placed on the canvas and not inside the settings card, so its dimmed back covers the whole
  // screen, and made later than the settings, so it lies above them.
  GameObject& confirm =
      style::Popup(*s.canvas, "Reset Panel", {860, 900}, "RESET PROGRESS?", style::kRed, &card);
  style::Caption(*card, "Line", Place::Top(-190, {760, 330}),
                 "EVERY LEVEL, COIN, KIT\nAND TRAIL GOES BACK\nTO THE START.\n"
                 "THIS CANNOT BE UNDONE.",
                 44);
  eng::Button* reset = eng::ui::CreateButton(*card, "Reset Button", Place::Bottom(200, {560, 150}),
                                             "RESET", style::kRed, 58);
  Click(reset, s.audio, true);
  reset->onClick.AddListener([h = R(handler)] {
    if (h) h->ResetProgress();
  });
  eng::Button* cancel = eng::ui::CreateButton(*card, "Cancel Button", Place::Bottom(40, {360, 120}),
                                              "CANCEL", style::kGreen, 48);
  // Back answers the question with the cancel button, so it can never start a reset.
  confirm.AddComponent<eng::BackAction>()->button = cancel;
  cancel->onClick.AddListener([p = R(&confirm), a = R(s.audio)] {
    if (a) a->PlayCancelSound();
    if (p) p->SetActive(false);
  });

  GameObject& row =
      eng::ui::CreateRect(*settings, "More", Place::Top(-720, {740, 380}))->gameObject();
  eng::Button* rate = eng::ui::CreateButton(row, "Rate Button", Place::Top(0, {355, 120}),
                                            "RATE US", style::kOrange, 44);
  // Place::Top takes no sideways offset, so the pair is moved apart afterwards. At 355 wide and
  // 192 from the middle they reach 369.5 to each side, just inside the row's 740, with 29 between
  // them.
  rate->GetComponent<eng::RectTransform>()->SetAnchoredPosition({-192, 0});
  eng::Button* privacy = eng::ui::CreateButton(row, "Privacy Button", Place::Top(0, {355, 120}),
                                               "PRIVACY", style::kBlue, 44);
  privacy->GetComponent<eng::RectTransform>()->SetAnchoredPosition({192, 0});
  eng::Button* ask =
      eng::ui::CreateButton(row, "Reset Progress Button", Place::Top(-160, {740, 120}),
                            "RESET PROGRESS", Color::Bytes(200, 70, 80), 44);
  for (eng::Button* b : {rate, privacy, ask}) Click(b, s.audio);
  rate->onClick.AddListener([h = R(handler)] {
    if (h) h->RateUs();
  });
  privacy->onClick.AddListener([h = R(handler)] {
    // Reads the address at the moment of the press, as the privacy panel of the start-up scene
    // does.
    if (h) h->PrivacyPolicy(RemoteConfigManager::Ensure().GetString("PrivacyPolicyUrl"));
  });
  ask->onClick.AddListener([p = R(&confirm)] {
    if (p) p->SetActive(true);
  });
}

// Back on the main screen with nothing open asks whether to leave the game.
void BuildQuitPanel(const StoreSeat& s, UIHandler* handler) {
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(*s.canvas, "Quit Panel", {800, 700}, "LEAVING?", style::kBlue, &card);
  style::Caption(*card, "Line", Place::Top(-200, {700, 140}), "THE GREENS WILL\nWAIT FOR YOU!", 48);
  eng::Button* quit = eng::ui::CreateButton(*card, "Quit Button", Place::Bottom(190, {520, 140}),
                                            "QUIT", style::kRed, 56);
  Click(quit, s.audio);
  quit->onClick.AddListener([h = R(handler)] {
    if (h) h->ExitGame();
  });
  eng::Button* stay = eng::ui::CreateButton(*card, "Stay Button", Place::Bottom(40, {360, 120}),
                                            "STAY", style::kGreen, 48);
  // With the question open, Back means staying; a second press of Back therefore closes the panel
  // and does not leave the game.
  panel.AddComponent<eng::BackAction>()->button = stay;
  stay->onClick.AddListener([p = R(&panel), a = R(s.audio)] {
    if (a) a->PlayCancelSound();
    if (p) p->SetActive(false);
  });
  auto* back = s.mainScreen->AddComponent<eng::BackAction>();
  // The main screen must stay when Back is pressed, so closing is switched off and the event opens
  // the question instead.
  back->closeObject = false;
  back->onBack.AddListener([p = R(&panel), a = R(s.audio)] {
    if (a) a->PlayPopSound();
    if (p) p->SetActive(true);
  });
}

// The coin pop-up's advert pays the free coin offer, bursting from its button.
void WireCoinPopup(const StoreSeat& s, UIHandler* handler) {
  // The pop-up and its button come from the menu. If one of them is not found, the function
  // returns before it changes any listener.
  if (!s.helper || !s.helper->coinPopup) return;
  eng::Transform* t = s.helper->coinPopup->transform().Find("Card/Watch Button");
  auto* watch = t ? t->gameObject().GetComponent<eng::Button>() : nullptr;
  if (!watch) return;
  // The old listeners go first, so one press starts one advert and pays one offer. That drops the
  // click sound as well, which is why it is added again.
  watch->onClick.RemoveAllListeners();
  Click(watch, s.audio, true);
  watch->onClick.AddListener([h = R(handler)] {
    // Called before the advert is requested, while the press on the button is still the latest
    // one; the coins are paid later, in the callback, which carries its own copy of the handle.
    if (h) h->LastTouchPos();
    RequestRewarded([h] {
      if (h) h->FreeCoinsOffer();
    });
  });
}

}  // namespace

// The order matters. The handler comes first because later steps take it, the screen comes before
// the tabs that look up their panels in it, and the entry comes before the invitation, which needs
// its sorting component. The invitation is last, so it lies above the other pop-ups. The manager,
// canvas, helper, main screen and prototypes of the seat are used without a test and have to be
// set.
void BuildStore(const StoreSeat& s) {
  auto* handler = s.menuManager->AddComponent<UIHandler>();
  s.menuManager->AddComponent<CataloguePicturesWarmUp>();
  handler->menuAudio = s.audio;
  Built b = BuildStoreScreen(s);
  BuildCoinTab(s, b, handler);
  BuildKitTab(s, b);
  BuildTrailTab(s, b);
  CanvasSortingSettings* sorting = BuildStoreEntry(s, b);
  handler->comingSoon = &BuildComingSoon(s);
  BuildSettingsExtras(s, handler);
  WireCoinPopup(s, handler);
  BuildQuitPanel(s, handler);
  BuildTrailInvitation(s, b, sorting);
}

}  // namespace golf
