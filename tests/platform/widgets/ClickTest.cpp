/*
 * Drives buttons through simulated pointer frames and through direct calls to Click, then checks
 * which listeners ran, what is selected and what was logged. In the first fixture two buttons
 * append their names to one shared list, so both the number and the order of clicks can be read
 * from it. The second fixture builds its scene from JSON instead, so that onClick bindings take
 * the same path as game content and their effects show up in a Probe. State carries over between
 * the steps of a test, so later expectations often count clicks made earlier.
 */
#include "platform/content/EntityBuilder.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/WidgetTest.h"

namespace td::test {
namespace {

// A menu canvas with a Play button (and a label on it), a Quit button beside it, and a Probe on
// the canvas that content bindings can call.
class ClickTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Journal().clear();
        canvas_ = &MakeCanvas("Canvas");
        probe_ = canvas_->entity().AddComponent<Probe>();
        probe_->logUpdates = false;
        play_ = &MakeButton(canvas_->entity(), "Play", {100, 100, 200, 80});
        // Anchors at opposite corners with a zero sizeDelta stretch the label over the whole
        // button, so a pointer on Play meets the text first and the click has to find its way up
        // to the button.
        RectTransform& label = MakeRect(play_->entity(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        label.entity().AddComponent<Text>()->text = "PLAY";
        quit_ = &MakeButton(canvas_->entity(), "Quit", {400, 100, 200, 80});
        // Listeners capture this and write to the fixture, so they must not run after the fixture
        // is gone.
        play_->AddListener([this] { clicks_.push_back("play"); });
        quit_->AddListener([this] { clicks_.push_back("quit"); });
    }

    Canvas* canvas_ = nullptr;
    Probe* probe_ = nullptr;
    Button* play_ = nullptr;
    Button* quit_ = nullptr;
    // Names in the order the clicks arrived. Both buttons write here, so an empty list means that
    // neither was clicked.
    std::vector<std::string> clicks_;
};

// Play covers x 100..300 and Quit x 400..600, both at y 100..180. The first two points fall in one
// button each, and the third misses both.
constexpr Vector2 kOnPlay{150, 130};
constexpr Vector2 kOnQuit{450, 130};
constexpr Vector2 kOnBackground{900, 600};

TEST_F(ClickTest, PressAndReleaseOverTheSameButtonClicksAndSelectsIt) {
    PointerFrame(kOnPlay, true, false);
    EXPECT_TRUE(clicks_.empty()) << "a press alone is no click";
    EXPECT_EQ(ui().pressedButton(), play_);
    // The pressed colour must show while the button is held, before any click has happened.
    EXPECT_EQ(play_->stateColor(), play_->pressedColor);
    PointerFrame(kOnPlay, false, true);
    EXPECT_EQ(clicks_, std::vector<std::string>{"play"});
    EXPECT_EQ(ui().currentSelectedGameObject(), &play_->entity());
    // Release must also forget the pressed button, or a later release could be matched with this
    // old press.
    EXPECT_EQ(ui().pressedButton(), nullptr);

    PointerFrame(kOnPlay, true, true);
    EXPECT_EQ(clicks_.size(), 2u) << "a press and release in one frame is a click too";
}

TEST_F(ClickTest, ReleasingElsewhereClicksNothing) {
    PointerFrame(kOnPlay, true, false);
    PointerFrame(kOnQuit, false, true);
    // The second round covers a release over nothing at all, where the first one released over
    // another button.
    PointerFrame(kOnQuit, true, false);
    PointerFrame(kOnBackground, false, true);
    EXPECT_TRUE(clicks_.empty());
}

TEST_F(ClickTest, AGraphicOnAButtonClicksThatButton) {
    Tap({200, 140});  // the label covers the whole button
    EXPECT_EQ(clicks_, std::vector<std::string>{"play"});
}

TEST_F(ClickTest, PressingTheBackgroundOrADisabledButtonClearsTheSelection) {
    Tap(kOnPlay);
    // Without a selection to begin with, the null check after the background tap would pass for
    // the wrong reason.
    ASSERT_EQ(ui().currentSelectedGameObject(), &play_->entity());
    Tap(kOnBackground);
    EXPECT_EQ(ui().currentSelectedGameObject(), nullptr);

    // Quit is selected by hand so that there is something to lose. The press on the disabled Play
    // must clear it and must not leave the old selection standing.
    ui().SetSelectedGameObject(&quit_->entity());
    play_->interactable = false;
    PointerFrame(kOnPlay, true, false);
    EXPECT_EQ(ui().currentSelectedGameObject(), nullptr);
}

// Each case turns off a single condition while the other two stay on, so each of them must be
// enough to stop the click and to show the disabled colour. Turning it on again must bring the
// button back without any other reset.
TEST_F(ClickTest, ButtonsThatCannotBeUsedIgnoreThePointer) {
    CanvasGroup* group = canvas_->entity().AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        std::function<void(bool)> allow;
    };
    const Case cases[] = {
        {"interactable", [this](bool on) { play_->interactable = on; }},
        {"enabled", [this](bool on) { play_->SetEnabled(on); }},
        {"group interactable", [group](bool on) { group->interactable = on; }},
    };
    for (const Case& c : cases) {
        c.allow(false);
        Tap(kOnPlay);
        EXPECT_TRUE(clicks_.empty()) << "not " << c.what;
        EXPECT_EQ(play_->stateColor(), play_->disabledColor) << "not " << c.what;
        c.allow(true);
        Tap(kOnPlay);
        EXPECT_EQ(clicks_.size(), 1u) << c.what << " again";
        // The list is emptied so that the next case starts from zero; otherwise its emptiness
        // check would see this click.
        clicks_.clear();
    }
}

// Click returns whether the button accepted the click. A refusal returns false, logs a warning
// with the button's full path and the reason, and leaves both the listeners and the selection
// untouched.
TEST_F(ClickTest, ClickByCodeFollowsTheSameRulesAndNamesTheButton) {
    LogCapture log;
    EXPECT_TRUE(ui().Click(*quit_));
    EXPECT_EQ(clicks_, std::vector<std::string>{"quit"});
    EXPECT_EQ(ui().currentSelectedGameObject(), &quit_->entity());

    play_->interactable = false;
    EXPECT_FALSE(ui().Click(*play_));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Click ignored: button 'Canvas/Play' is not interactable"));

    // Made interactable again so that the inactive canvas is the one reason left for refusing.
    // Play itself stays active; its parent is what makes it inactive.
    play_->interactable = true;
    canvas_->entity().SetActive(false);
    EXPECT_FALSE(ui().Click(*play_));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Click ignored: button 'Canvas/Play' is inactive"));
    // The one entry is the accepted click on Quit, so neither refused click reached a listener.
    EXPECT_EQ(clicks_.size(), 1u);
    EXPECT_EQ(ui().currentSelectedGameObject(), &quit_->entity()) << "a refused click selects nothing";
}

// The second listener removes itself and its neighbour while the click is still being delivered.
// The first click must therefore run exactly the listeners present when it began: "play" and
// "second", but not the replacement. The next click adds just "replacement", which makes three
// entries in total.
TEST_F(ClickTest, ListenersChangedDuringAClickApplyFromTheNextClick) {
    play_->AddListener([this] {
        clicks_.push_back("second");
        play_->RemoveAllListeners();
        play_->AddListener([this] { clicks_.push_back("replacement"); });
    });
    ui().Click(*play_);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"play", "second"}));
    ui().Click(*play_);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"play", "second", "replacement"}));
}

class ContentClickTest : public WidgetTest {};

// The three bindings leave traces that reveal their order. Ping journals the Probe's label, so had
// Rename run first the entry would start with "bought". The code listener copies the label when it
// runs, and seeing "bought" proves that it came after the last binding.
TEST_F(ContentClickTest, BindingsRunInOrderWithTheirArgumentsBeforeCodeListeners) {
    EntityBuilder(engine().world())
        .BuildScene(Json::parse(R"({"entities": [
        {"name": "Game", "components": [{"type": "Probe", "fields": {"label": "game", "logUpdates": false}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Buy", "components": [
                {"type": "RectTransform"}, {"type": "Image"},
                {"type": "Button", "fields": {"onClick": [
                    {"target": "Game", "component": "Probe", "method": "Add", "argument": 150},
                    {"target": "Game", "component": "Probe", "method": "Ping"},
                    {"target": "Game", "component": "Probe", "method": "Rename", "argument": "bought"}]}}]}]}]})"),
                    "content/Scenes/Test/Shop.json", 1);
    Button* buy = world().FindByPath("Canvas/Buy")->GetComponent<Button>();
    const Probe* game = world().FindByPath("Game")->GetComponent<Probe>();
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(buy->onClick.size(), 3u);
    // A JSON number without a fraction must arrive as an Int argument.
    EXPECT_EQ(buy->onClick[0].argument.kind, OperationArgument::Kind::Int);
    std::string labelSeenByListener;
    buy->AddListener([&] { labelSeenByListener = game->label; });
    // Let the new scene run a frame before the journal is cleared, so that what is left in it
    // afterwards comes from the tap.
    Frames(1);
    Journal().clear();

    Tap({640, 360});  // the button's default 100 x 100 rect in the middle of the screen
    EXPECT_EQ(game->value, 150);
    EXPECT_EQ(Journal(), std::vector<std::string>{"game.Ping"})
        << "Ping ran while the label was still 'game'";
    EXPECT_EQ(game->label, "bought");
    EXPECT_EQ(labelSeenByListener, "bought");
}

// Binding 0 names a component that Game lacks and binding 1 has a null target. Both are logged
// with their zero-based index, and Click still returns true because the button itself was usable.
TEST_F(ContentClickTest, ABrokenBindingIsReportedAndTheOthersStillRun) {
    EntityBuilder(engine().world())
        .BuildScene(Json::parse(R"({"entities": [
        {"name": "Game", "components": [{"type": "Probe", "fields": {"logUpdates": false}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Buy", "components": [
                {"type": "RectTransform"}, {"type": "Image"},
                {"type": "Button", "fields": {"onClick": [
                    {"target": "Game", "component": "Camera", "method": "Add", "argument": 1},
                    {"target": null, "component": "Probe", "method": "Add", "argument": 1},
                    {"target": "Game", "component": "Probe", "method": "Add", "argument": 2}]}}]}]}]})"),
                    "content/Scenes/Test/Shop.json", 1);
    LogCapture log;
    ASSERT_TRUE(ui().Click(*world().FindByPath("Canvas/Buy")->GetComponent<Button>()));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Button 'Canvas/Buy': onClick 0 target 'Game' has no component 'Camera'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Button 'Canvas/Buy': onClick 1 has no target"));
    // Just the third binding may add: had a broken one fallen through to the Probe, the value
    // would be 3 or 4.
    EXPECT_EQ(world().FindByPath("Game")->GetComponent<Probe>()->value, 2);
}

}  // namespace
}  // namespace td::test
