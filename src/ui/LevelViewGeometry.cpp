#include "ui/LevelViewGeometry.h"

#include "construction/MenuManager.h"
#include "construction/TurretPanel.h"
#include "enemies/CallRoundButton.h"
#include "enemies/EnemyWarningBanner.h"
#include "match/GameEventSystem.h"
#include "powerups/PowerUpBadges.h"
#include "ui/CameraZoom.h"
#include "ui/FirstLevelHints.h"

#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace game {
namespace {

// Less than this many pixels of overlap is a shared edge, not a cover.
constexpr float kOverlapPixels = 1.0f;
// A widget this faint or this large is a tint over the map, not a widget in the way.
constexpr float kVisibleAlpha = 0.5f;
constexpr float kBackdropShareOfScreen = 0.6f;
// Long enough for the build menu's slide (0.35 s of real time) to end.
constexpr int kSlideFrames = 30;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Widget {
    std::string path;
    td::Rect rect;
};

struct MapThing {
    std::string name;
    td::Rect rect;  // on the screen
};

// The overlap on an axis is the smaller far edge minus the larger near edge, negative when the
// rectangles are apart. Both axes must exceed the tolerance: spans 0 to 100 and 99.5 to 150 share
// 0.5 pixels and do not count.
bool Overlap(const td::Rect& a, const td::Rect& b) {
    const float width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return width > kOverlapPixels && height > kOverlapPixels;
}

// The tolerance works outwards here, so rounding in the projection is no fault: a left edge at
// -0.8 passes on a screen starting at 0, one at -1.5 does not.
bool Inside(const td::Rect& inner, const td::Rect& outer) {
    return inner.x >= outer.x - kOverlapPixels && inner.y >= outer.y - kOverlapPixels &&
           inner.x + inner.width <= outer.x + outer.width + kOverlapPixels &&
           inner.y + inner.height <= outer.y + outer.height + kOverlapPixels;
}

bool InTheWay(const td::Graphic& graphic, const td::Rect& rect, const td::Rect& screen) {
    if (graphic.color.a < kVisibleAlpha) return false;
    if (const auto* text = dynamic_cast<const td::Text*>(&graphic); text && text->text.empty()) return false;
    return rect.width * rect.height < kBackdropShareOfScreen * screen.width * screen.height;
}

// Runs twice on the same list, before and during the build view. A path already listed is skipped,
// so a widget drawn in both passes is reported once, with the rectangle of the first.
void AddDrawnWidgets(td::Engine& engine, std::vector<Widget>& widgets) {
    const td::Rect screen{0, 0, static_cast<float>(engine.screenWidth()),
                          static_cast<float>(engine.screenHeight())};
    for (td::Graphic* graphic : engine.ui().DrawList()) {
        const td::Entity& entity = graphic->entity();
        const td::Rect rect = engine.ui().ScreenRectOf(entity);
        if (!InTheWay(*graphic, rect, screen)) continue;
        std::string path = entity.Path();
        const bool seen =
            std::any_of(widgets.begin(), widgets.end(), [&](const Widget& w) { return w.path == path; });
        if (!seen) widgets.push_back({std::move(path), rect});
    }
}

// The warning banner is hidden between its announcements, and the power-up badges while no
// power-up runs; while they show, they fill their whole areas.
void AddOccasionalWidgets(td::Engine& engine, std::vector<Widget>& widgets) {
    for (const std::unique_ptr<td::Entity>& entity : engine.world().entities()) {
        if (!entity || !entity->activeInHierarchy()) continue;
        if (!entity->GetComponent<EnemyWarningBanner>() && !entity->GetComponent<PowerUpBadges>()) continue;
        widgets.push_back({entity->Path(), engine.ui().ScreenRectOf(*entity)});
    }
}

// The widgets of the match (the first-level hints among them while they show), the warning banner
// and the power-up badges as they show, and the widgets the build view shows.
std::vector<Widget> HudWidgets(td::Engine& engine) {
    std::vector<Widget> widgets;
    AddDrawnWidgets(engine, widgets);
    AddOccasionalWidgets(engine, widgets);
    GameEventSystem::BroadcastStartEditView();
    AddDrawnWidgets(engine, widgets);
    GameEventSystem::BroadcastEndEditView();
    return widgets;
}

// Takes a tile as one world unit square around its centre, on the plane z = 0: centre (3, -2)
// spans (2.5, -2.5) to (3.5, -1.5). The result holds for the camera's current size only.
td::Rect ScreenRectOfTile(const td::Camera& camera, td::Vector3 centre) {
    const td::Vector3 low = camera.WorldToScreenPoint({centre.x - 0.5f, centre.y - 0.5f, 0});
    const td::Vector3 high = camera.WorldToScreenPoint({centre.x + 0.5f, centre.y + 0.5f, 0});
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Takes direct children only. A missing parent adds nothing, so a level without that group yields
// no faults for it.
void AddChildren(const td::Camera& camera, const td::Entity* parent, std::vector<MapThing>& things) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        const td::Entity* child = parent->GetChild(i);
        things.push_back({child->name(), ScreenRectOfTile(camera, child->position())});
    }
}

// The nearest entity at or above `entity` that carries a component of type T, or none.
template <typename T>
const td::Entity* OwnerWith(const td::Entity& entity) {
    for (const td::Entity* at = &entity; at; at = at->parent()) {
        if (at->GetComponent<T>()) return at;
    }
    return nullptr;
}

bool IsWithin(const td::Entity& entity, const td::Entity* ancestor) {
    for (const td::Entity* at = &entity; at && ancestor; at = at->parent()) {
        if (at == ancestor) return true;
    }
    return false;
}

struct DrawnWidget {
    const td::Entity* entity;
    const td::Entity* control;  // the button it is part of, or none
    const td::Entity* banner;   // the warning banner it is part of, or none
    td::Rect rect;
};

bool IsBackdrop(const td::Graphic& graphic, const td::Rect& rect, const td::Rect& screen) {
    return graphic.raycastTarget && graphic.color.a >= kVisibleAlpha &&
           rect.width * rect.height >= kBackdropShareOfScreen * screen.width * screen.height;
}

// What is drawn and in the way, from the bottom up. A control under a backdrop that takes the
// pointer (a panel's dimmed screen) cannot be pressed while the panel is up: covering it is no fault.
std::vector<DrawnWidget> DrawnWidgets(td::Engine& engine) {
    const td::Rect screen{0, 0, static_cast<float>(engine.screenWidth()),
                          static_cast<float>(engine.screenHeight())};
    const std::vector<td::Graphic*>& list = engine.ui().DrawList();
    std::size_t firstPressable = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (IsBackdrop(*list[i], engine.ui().ScreenRectOf(list[i]->entity()), screen)) firstPressable = i + 1;
    }
    std::vector<DrawnWidget> drawn;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const td::Entity& entity = list[i]->entity();
        const td::Rect rect = engine.ui().ScreenRectOf(entity);
        if (!InTheWay(*list[i], rect, screen)) continue;
        const td::Entity* control = i < firstPressable ? nullptr : OwnerWith<td::Button>(entity);
        drawn.push_back({&entity, control, OwnerWith<EnemyWarningBanner>(entity), rect});
    }
    return drawn;
}

// The hint panels that step aside while `banner` shows.
bool StepsAsideFor(const td::Entity& entity, const td::Entity& banner, td::Engine& engine) {
    for (const std::unique_ptr<td::Entity>& holder : engine.world().entities()) {
        const FirstLevelHints* hints = holder ? holder->GetComponent<FirstLevelHints>() : nullptr;
        if (!hints || !hints->banner || &hints->banner->entity() != &banner) continue;
        if (IsWithin(entity, hints->panel.Get())) return true;
    }
    return false;
}

void AddFault(std::vector<LevelViewFault>& faults, LevelViewFault fault) {
    const bool seen = std::any_of(faults.begin(), faults.end(), [&](const LevelViewFault& f) {
        return f.what == fault.what && f.problem == fault.problem;
    });
    if (!seen) faults.push_back(std::move(fault));
}

void SettleFrames(td::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrameSeconds);
}

template <typename T>
T* ActiveComponent(td::Engine& engine) {
    for (const std::unique_ptr<td::Entity>& entity : engine.world().entities()) {
        if (!entity || !entity->activeInHierarchy()) continue;
        if (T* component = entity->GetComponent<T>()) return component;
    }
    return nullptr;
}

// The build tiles nearest the screen's corners and its middle, each once.
std::vector<const td::Entity*> CornerAndMiddleTiles(td::Engine& engine, const td::Camera& camera) {
    std::vector<const td::Entity*> chosen;
    const td::Entity* grid = engine.world().FindByPath("BuildGrid");
    if (!grid || grid->childCount() == 0) return chosen;
    const float width = static_cast<float>(engine.screenWidth());
    const float height = static_cast<float>(engine.screenHeight());
    const td::Vector2 targets[] = {{0, 0}, {width, 0}, {0, height}, {width, height}, {width / 2, height / 2}};
    for (const td::Vector2 target : targets) {
        const td::Entity* nearest = nullptr;
        float nearestDistance = 0;
        for (int i = 0; i < grid->childCount(); ++i) {
            const td::Entity* tile = grid->GetChild(i);
            const td::Vector2 at = camera.WorldToScreenPoint(tile->position()).xy();
            const float distance =
                (at.x - target.x) * (at.x - target.x) + (at.y - target.y) * (at.y - target.y);
            if (!nearest || distance < nearestDistance) {
                nearest = tile;
                nearestDistance = distance;
            }
        }
        if (std::find(chosen.begin(), chosen.end(), nearest) == chosen.end()) chosen.push_back(nearest);
    }
    return chosen;
}

// The turret panel open on a turret of the first kind at the build tiles nearest the screen's
// corners and middle: it covers no control it is no part of, nor its own turret. The turrets are
// the check's own, gone again after.
template <typename Add>
void TurretPanelFaults(td::Engine& engine, std::vector<LevelViewFault>& faults, const Add& add) {
    TurretPanel* panel = ActiveComponent<TurretPanel>(engine);
    const ButtonTurretSetter* grid = panel ? panel->buildGrid.Get() : nullptr;
    const td::Camera* camera = engine.cameras().main();
    if (!panel || !grid || grid->turretPrefabs.empty() || !camera || !panel->panel) return;
    // The call button shows while a round's countdown runs, which it does not while the game time
    // stands still, as it does here: it is shown for the check.
    const CallRoundButton* call = ActiveComponent<CallRoundButton>(engine);
    td::Entity* callButton = call && call->button ? &call->button->entity() : nullptr;
    const bool callShown = callButton && callButton->activeSelf();
    if (callButton) callButton->SetActive(true);
    for (const td::Entity* tile : CornerAndMiddleTiles(engine, *camera)) {
        td::Entity* turret = td::Instantiate(grid->turretPrefabs.front(),
                                             tile->position() - ButtonTurretSetter::kPreviewOffset);
        if (!turret) break;
        panel->Open(*turret);
        SettleFrames(engine, 1);
        const std::string situation = fmt::format("while the turret panel is open on {}", tile->name());
        add(situation, CoverRule::Controls);
        const td::Rect shown = engine.ui().ScreenRectOf(panel->panel->entity());
        if (Overlap(shown, ScreenRectOfTile(*camera, tile->position())))
            AddFault(faults,
                     {panel->panel->entity().Path(), fmt::format("covers its own turret {}", situation)});
        panel->Close();
        engine.world().DestroyImmediate(turret);
        SettleFrames(engine, 1);
    }
    if (callButton) callButton->SetActive(callShown);
}

// The cover faults of the match while it runs, with the build menu open and with the build view
// open; the game time stands still meanwhile, and the menu and the view are shut again after.
std::vector<LevelViewFault> MatchCoverFaults(td::Engine& engine) {
    std::vector<LevelViewFault> faults;
    const auto add = [&](const std::string& situation, CoverRule rule) {
        for (LevelViewFault& fault : WidgetCoverFaults(engine, situation, rule))
            AddFault(faults, std::move(fault));
    };
    const float timeScale = td::Time::timeScale();
    td::Time::SetTimeScale(0);
    SettleFrames(engine, 1);
    add("while the match runs", CoverRule::ControlsAndWarnings);
    MenuManager* menu = nullptr;
    for (const std::unique_ptr<td::Entity>& entity : engine.world().entities()) {
        if (entity && entity->activeInHierarchy() && !menu) menu = entity->GetComponent<MenuManager>();
    }
    if (menu) {
        menu->OpenMenu();
        SettleFrames(engine, kSlideFrames);
        // The menu is a sheet the player pulls over the bottom of the view: it hides the map there
        // and the banner's edge with it, as it is meant to; what lies on it must still be clear.
        add("while the build menu is open", CoverRule::Controls);
        menu->CloseMenu();
        SettleFrames(engine, kSlideFrames);
    }
    GameEventSystem::BroadcastStartEditView();
    SettleFrames(engine, 1);
    add("while the build view is open", CoverRule::ControlsAndWarnings);
    GameEventSystem::BroadcastEndEditView();
    SettleFrames(engine, 1);
    TurretPanelFaults(engine, faults, add);
    td::Time::SetTimeScale(timeScale);
    return faults;
}

}  // namespace

std::vector<LevelViewFault> LevelViewFaults(td::Engine& engine) {
    std::vector<LevelViewFault> faults;
    td::Camera* camera = engine.cameras().main();
    if (!camera) return {{"Main Camera", "the level has no main camera"}};
    const float openingSize = camera->orthographicSize;
    const CameraZoom* zoom = camera->entity().GetComponent<CameraZoom>();
    const td::Rect screen{0, 0, static_cast<float>(engine.screenWidth()),
                          static_cast<float>(engine.screenHeight())};
    const std::vector<Widget> widgets = HudWidgets(engine);
    const td::Entity* map = engine.world().FindByPath("Map");

    struct View {
        float size;
        const char* name;
    };
    const View views[] = {{openingSize, "at the opening view"},
                          {zoom ? zoom->max : openingSize, "at the widest zoom"}};
    for (const View& view : views) {
        camera->orthographicSize = view.size;
        std::vector<MapThing> road;
        std::vector<MapThing> markers;
        std::vector<MapThing> tiles;
        AddChildren(*camera, map ? map->Find("Road") : nullptr, road);
        AddChildren(*camera, map ? map->Find("Markers") : nullptr, markers);
        AddChildren(*camera, engine.world().FindByPath("BuildGrid"), tiles);
        if (&view == &views[1]) {
            for (const std::vector<MapThing>* things : {&road, &markers}) {
                for (const MapThing& thing : *things) {
                    if (!Inside(thing.rect, screen))
                        faults.push_back({thing.name, "is not wholly on the screen at the widest zoom"});
                }
            }
        }
        for (const std::vector<MapThing>* things : {&markers, &tiles}) {
            for (const MapThing& thing : *things) {
                for (const Widget& widget : widgets) {
                    if (Overlap(thing.rect, widget.rect))
                        faults.push_back({thing.name, fmt::format("lies under the HUD widget {} {}",
                                                                  widget.path, view.name)});
                }
            }
        }
    }
    camera->orthographicSize = openingSize;
    for (LevelViewFault& fault : MatchCoverFaults(engine)) faults.push_back(std::move(fault));
    return faults;
}

std::vector<LevelViewFault> WidgetCoverFaults(td::Engine& engine, const std::string& situation,
                                              CoverRule rule) {
    std::vector<LevelViewFault> faults;
    const std::vector<DrawnWidget> drawn = DrawnWidgets(engine);
    for (std::size_t below = 0; below < drawn.size(); ++below) {
        const td::Entity* control = drawn[below].control;
        if (!control) continue;
        for (std::size_t above = below + 1; above < drawn.size(); ++above) {
            if (drawn[above].control == control || !Overlap(drawn[below].rect, drawn[above].rect)) continue;
            const td::Entity* cover = drawn[above].control ? drawn[above].control : drawn[above].entity;
            AddFault(faults,
                     {cover->Path(), fmt::format("covers the control {} {}", control->Path(), situation)});
        }
    }
    if (rule == CoverRule::Controls) return faults;
    // A banner fills its whole area while it shows, whatever it shows now.
    for (const std::unique_ptr<td::Entity>& entity : engine.world().entities()) {
        if (!entity || !entity->activeInHierarchy() || !entity->GetComponent<EnemyWarningBanner>()) continue;
        const td::Rect area = engine.ui().ScreenRectOf(*entity);
        for (const DrawnWidget& widget : drawn) {
            if (widget.banner == entity.get() || !Overlap(area, widget.rect) ||
                StepsAsideFor(*widget.entity, *entity, engine))
                continue;
            const td::Entity* cover = widget.control ? widget.control : widget.entity;
            AddFault(faults, {cover->Path(),
                              fmt::format("overlaps the warning banner {} {}", entity->Path(), situation)});
        }
    }
    return faults;
}

}  // namespace game
