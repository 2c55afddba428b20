/*
 * Tells the Registry which types the render layer has and binds a text name to each listed data
 * member. RegisterRenderTypes is the entry point; it registers the components, lets Tilemap
 * register itself and ends with the animation types. The strings are the names the data goes by,
 * so renaming a member in C++ need not change them, while changing a string does change the data's
 * format.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Registry.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/render/TilemapRenderer.h"

namespace td {
namespace {

// The two records come first, then the controller asset, then the Animator that has a controller
// field.
void RegisterAnimation(Registry& registry) {
    registry.Record<AnimationState>("AnimationState")
        .Field("name", &AnimationState::name)
        .Field("frames", &AnimationState::frames)
        .Field("framesPerSecond", &AnimationState::framesPerSecond)
        .Field("loop", &AnimationState::loop)
        .Field("next", &AnimationState::next);
    registry.Record<AnimationTransition>("AnimationTransition")
        .Field("from", &AnimationTransition::from)
        .Field("trigger", &AnimationTransition::trigger)
        .Field("to", &AnimationTransition::to);
    registry.Asset<AnimatorController>("AnimatorController")
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions);
    // The numbers are written out by hand, so they must stay in step with the enumerators of
    // AnimatorUpdateMode.
    registry.Enum<AnimatorUpdateMode>("AnimatorUpdateMode", {{"Normal", 0}, {"UnscaledTime", 1}});
    registry.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("updateMode", &Animator::updateMode)
        .Field("speed", &Animator::speed)
        .Reusable();
}

}  // namespace

void RegisterRenderTypes(Registry& registry) {
    registry.Component<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Reusable();
    // The point list is bound as a whole, so its length in the data sets positionCount(); there is
    // no separate count to keep in step.
    registry.Component<LineRenderer>("LineRenderer")
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("sortingOrder", &LineRenderer::sortingOrder);
    registry.Component<Camera>("Camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor);
    // Tilemap binds its own tiles_ and cells_, along with the TileBase and TileCell records they
    // are made of.
    Tilemap::Register(registry);
    registry.Component<TilemapRenderer>("TilemapRenderer")
        .Field("sortingOrder", &TilemapRenderer::sortingOrder)
        .Field("color", &TilemapRenderer::color);
    RegisterAnimation(registry);
}

}  // namespace td
