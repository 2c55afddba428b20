/*
 * Measures a level's map and HUD as pixel rectangles on the screen and reports where they
 * conflict. Widget rectangles are gathered once, with the build view opened briefly to catch its
 * widgets too. The map is then projected through the main camera at two zoom sizes, and each
 * result is compared with the screen edges or the widgets. The camera's size is changed along the
 * way and put back at the end, so projections must be made while the wanted size is set.
 */
#include "ui/LevelViewGeometry.h"

#include "enemies/EnemyWarningBanner.h"
#include "match/GameEventSystem.h"
#include "ui/CameraZoom.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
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
// On a 1920 by 1080 screen the limit is 1,244,160 square pixels: a 1920 by 600 panel is in the
// way, a 1920 by 700 one counts as backdrop.
constexpr float kBackdropShareOfScreen = 0.6f;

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

// The warning banner is hidden between its announcements; while it shows, it fills its whole area.
void AddWarningBanners(td::Engine& engine, std::vector<Widget>& widgets) {
    // The banner's rectangle is taken from its entity, not from the draw list, so it counts even
    // while nothing of it is drawn. Entity slots can be null.
    for (const std::unique_ptr<td::Entity>& entity : engine.world().entities()) {
        if (!entity || !entity->activeInHierarchy() || !entity->GetComponent<EnemyWarningBanner>()) continue;
        widgets.push_back({entity->Path(), engine.ui().ScreenRectOf(*entity)});
    }
}

// The widgets of the match (the first-level hints among them while they show), the warning banner
// as it shows, and the widgets the build view shows.
std::vector<Widget> HudWidgets(td::Engine& engine) {
    std::vector<Widget> widgets;
    AddDrawnWidgets(engine, widgets);
    AddWarningBanners(engine, widgets);
    // No frame runs between the broadcast and the second pass, so that pass sees just what the
    // handlers have changed by the time the broadcast returns. The closing broadcast must follow
    // it.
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
    // Without a CameraZoom the second view repeats the opening size, so the check against the
    // screen edges still runs.
    const View views[] = {{openingSize, "at the opening view"},
                          {zoom ? zoom->max : openingSize, "at the widest zoom"}};
    for (const View& view : views) {
        // The projection reads this size, so the three lists are rebuilt after it is set for each
        // view.
        camera->orthographicSize = view.size;
        std::vector<MapThing> road;
        std::vector<MapThing> markers;
        std::vector<MapThing> tiles;
        AddChildren(*camera, map ? map->Find("Road") : nullptr, road);
        AddChildren(*camera, map ? map->Find("Markers") : nullptr, markers);
        AddChildren(*camera, engine.world().FindByPath("BuildGrid"), tiles);
        // The loop variable is a reference into the array, so comparing addresses tells which view
        // this is even when both sizes are equal.
        if (&view == &views[1]) {
            for (const std::vector<MapThing>* things : {&road, &markers}) {
                for (const MapThing& thing : *things) {
                    if (!Inside(thing.rect, screen))
                        faults.push_back({thing.name, "is not wholly on the screen at the widest zoom"});
                }
            }
        }
        // One fault is added for each pair of thing and widget in each view, so a tile under two
        // widgets at both views gives four.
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
    return faults;
}

}  // namespace game
