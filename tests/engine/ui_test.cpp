/*
 * Checks the UI from the placing of single rects up to whole screens built from JSON. The first
 * groups place widgets by hand through a fixture holding a world, a canvas and a pointer handler,
 * then compare world rects, topmost graphics and click counts. The middle ones exercise widget
 * setters, events and rich text parsing. The later ones write layouts and style sheets to
 * temporary files, load them, and check both the built objects and the errors for refused data.
 * The last two join the halves by driving a built layout with taps and typing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "tests/support/named_cases.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using lapmon::testing::PrintTo;

// An aggregate, so the tables below can write one as nested braces in the order anchors, pivot,
// position, size. Left at its defaults it is a 100 x 100 square centred on its parent.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{100, 100};
};

// World rects come out of chains of float sums and products, so each side is compared within a
// thousandth of a unit. The checks are non-fatal, so one wrong rect reports all of its wrong sides
// together.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// A screen-space canvas with helpers that place widgets on it.
class UiFixture : public ::testing::Test {
protected:
    // No screen size is set, and the expected rects in the tests rest on the root being 1080 x
    // 1920 with its origin at the bottom left. A centred 200 x 100 widget therefore starts at 540
    // - 100 = 440 and 960 - 50 = 910.
    UiFixture() {
        canvasObject = world.CreateObject("canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
    }

    // A null parent means the fixture's canvas. The object is made by the world, so the returned
    // pointer is good only until that object is destroyed.
    RectTransform* Place(const std::string& name, const Placement& p, GameObject* parent = nullptr) {
        GameObject* object = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(p.anchorMin, p.anchorMax);
        rect->SetPivot(p.pivot);
        rect->SetAnchoredPosition(p.position);
        rect->SetSizeDelta(p.size);
        return rect;
    }
    // A 200 x 100 image centred on `center`.
    Image* Panel(const std::string& name, Vec2 center, GameObject* parent = nullptr) {
        Placement p;
        // Both anchors sit on the parent's bottom-left corner while the pivot keeps its default in
        // the middle, which makes the position the image's centre measured from that corner. A
        // panel at {500, 500} on the canvas covers x 400 to 600 and y 450 to 550.
        p.anchorMin = p.anchorMax = {0, 0};
        p.position = center;
        p.size = {200, 100};
        return Place(name, p, parent)->gameObject().AddComponent<Image>();
    }
    Button* ButtonAt(const std::string& name, Vec2 center, int* clicks) {
        Image* image = Panel(name, center);
        auto* button = image->gameObject().AddComponent<Button>();
        // The listener keeps the caller's pointer, so the counter has to outlive every click the
        // test makes.
        button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }
    // One tap: press, a frame held, release.
    bool Tap(Vec2 down, Vec2 up) {
        // The three flags are pressed this frame, held, and released this frame. Only the press's
        // answer is returned, because it tells whether the UI claimed the tap or left it to the
        // scene.
        bool taken = input.HandlePointer(true, true, false, down);
        input.HandlePointer(false, true, false, up);
        input.HandlePointer(false, false, true, up);
        return taken;
    }

    // The object and canvas pointers below refer to things made in this world, so they must not be
    // used after it is gone.
    World world;
    GameObject* canvasObject;
    Canvas* canvas;
    UiInput input;
};

using RectTransformTest = UiFixture;

TEST_F(RectTransformTest, AnchorsPivotAndPositionPlaceTheRectInTheParent) {
    struct Case {
        const char* what;
        Placement placement;
        Rect expected;
    };
    // The anchors pick a span of the parent, the size is added to that span, and the pivot is the
    // point of the widget that the position moves. For the strip across the top, the width is 1080
    // + 0, the pivot sits at 1920 - 50 = 1870, and being on the top edge it puts the bottom at
    // 1870 - 200 = 1670.
    const Case cases[] = {
        {"centred point anchor", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {440, 910, 200, 100}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
        {"top-right corner, inset", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}}, {970, 1810, 100, 100}},
        {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}}, {50, 100, 980, 1720}},
        {"stretched across the top", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {0, 200}}, {0, 1670, 1080, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRect(Place(c.what, c.placement)->WorldRect(), c.expected);
    }
}

TEST_F(RectTransformTest, AChildIsPlacedInsideItsParentsRect) {
    RectTransform* parent = Place("parent", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 400}});
    // The anchor is the middle of the parent's top edge, 100 + 200 = 300 across and 100 + 400 =
    // 500 up. Moving 20 down gives 480, and hanging the child by its own top middle gives x 300 -
    // 50 = 250 and y 480 - 50 = 430.
    RectTransform* child =
        Place("child", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {100, 50}}, &parent->gameObject());
    ExpectRect(child->WorldRect(), {250, 430, 100, 50});
    // Anchors that span the full width and the lower half give 400 x 200 with no size added, so a
    // zero size is not an empty widget when it is stretched.
    RectTransform* filler = Place("filler", {{0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0, 0}}, &parent->gameObject());
    ExpectRect(filler->WorldRect(), {100, 100, 400, 200});
}

TEST_F(RectTransformTest, ScaleActsAboutThePivotAndThroughTheParents) {
    RectTransform* centred = Place("centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    // The size grows to 300 x 150 around the centre at (540, 960), which moves the corner to 540 -
    // 150 = 390 and 960 - 75 = 885.
    centred->transform().SetLocalScale({1.5f, 1.5f, 1});
    ExpectRect(centred->WorldRect(), {390, 885, 300, 150});

    RectTransform* cornered = Place("cornered", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 100}});
    // With the pivot in the bottom-left corner, that corner stays at (10, 10) and the growth goes
    // up and to the right.
    cornered->transform().SetLocalScale({2, 2, 1});
    ExpectRect(cornered->WorldRect(), {10, 10, 200, 200});

    RectTransform* parent = Place("parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    parent->transform().SetLocalScale({0.5f, 0.5f, 1});
    // The parent's half scale shrinks the child's offset as well as its size. The offset of 200
    // becomes 100, so the centre is at 640, and a 50 wide child starts at 615.
    RectTransform* child =
        Place("child", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 0}, {100, 100}}, &parent->gameObject());
    ExpectRect(child->WorldRect(), {615, 935, 50, 50});
}

TEST_F(RectTransformTest, ContainsKeepsToTheShapeAndNothingIsInsideACollapsedRect) {
    // The rect spans x 400 to 600 and y 450 to 550. Its edges count as inside, so the probes at
    // 399 and 551 are one unit past them.
    RectTransform* rect = Place("rect", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {200, 100}});
    EXPECT_TRUE(rect->Contains({500, 500}));
    EXPECT_TRUE(rect->Contains({400, 450}));  // a corner
    EXPECT_FALSE(rect->Contains({399, 500}));
    EXPECT_FALSE(rect->Contains({500, 551}));

    rect->transform().SetLocalEulerAngles({0, 0, 45});
    // Turned by 45 degrees, the bounds reach about 106 from the centre on each axis, so an offset
    // of (-80, -80) is within them. Along the widget's own long axis it is about 113 away, beyond
    // the half width of 100.
    EXPECT_FALSE(rect->Contains({420, 420}));  // inside the bounds, outside the turned shape
    // This offset of 60 straight up splits into about 42 along each of the widget's axes, under
    // the half height of 50, though the unturned rect ended at 550.
    EXPECT_TRUE(rect->Contains({500, 560}));

    rect->transform().SetLocalEulerAngles({0, 90, 0});  // edge-on, like a page mid-turn
    EXPECT_FALSE(rect->Contains({500, 500}));

    // The turn is undone first, so that the zero scale alone is what collapses the rect. A hit
    // test has to map the point back through the transform, and a zero scale has no inverse.
    rect->transform().SetLocalEulerAngles({0, 0, 0});
    rect->transform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(rect->Contains({500, 500}));
}

TEST_F(RectTransformTest, TheAnchoredPositionIsTheTransformsLocalPosition) {
    RectTransform* rect = Place("rect", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 100}});
    // The two positions are one value seen from both sides, so code that moves the transform
    // directly needs no extra call to keep the rect in step.
    EXPECT_EQ(rect->transform().localPosition(), (Vec3{10, 20, 0}));
    rect->transform().SetLocalPosition({300, 20, 0});  // what a local-move tween does
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{300, 20}));
    ExpectRect(rect->WorldRect(), {300, 20, 100, 100});
}

// A taller screen than the reference keeps its width and grows its height; a wider one keeps its
// height and grows its width. Screen points map onto it at one scale for both axes.
TEST(UiCanvas, GrowsToTheScreensShapeAndMapsScreenPointsOntoIt) {
    World world;
    Canvas* canvas = world.CreateObject("canvas")->AddComponent<Canvas>();
    struct Case {
        Vec2 screenSize, grown, screenPoint, canvasPoint;
    };
    // The reference is 1080 x 1920, and the grown size has the screen's proportions with neither
    // side below the reference. For 1600 x 900 the height stays 1920 and the width becomes 1920 *
    // 1600 / 900 = 3413.33. One screen pixel is then 1920 / 900 canvas units, so the point at y
    // 900 maps to 1920.
    const Case cases[] = {
        {{540, 960}, {1080, 1920}, {270, 480}, {540, 960}},      // the reference's shape, half size
        {{540, 1170}, {1080, 2340}, {540, 1170}, {1080, 2340}},  // 9:19.5
        {{1080, 1080}, {1920, 1920}, {540, 540}, {960, 960}},    // wider: as tall as the reference
        {{1600, 900}, {3413.33f, 1920}, {0, 900}, {0, 1920}},
        {{1080, 2400}, {1080, 2400}, {0, 240}, {0, 240}},
    };
    for (const Case& c : cases) {
        Vec2 grown = Canvas::GrownTo(Canvas::kReferenceResolution, c.screenSize);
        EXPECT_NEAR(grown.x, c.grown.x, 0.01f) << c.screenSize.x << "x" << c.screenSize.y;
        EXPECT_NEAR(grown.y, c.grown.y, 0.01f) << c.screenSize.x << "x" << c.screenSize.y;
        Vec2 onCanvas = canvas->ScreenToCanvasPoint(c.screenPoint, c.screenSize);
        EXPECT_NEAR(onCanvas.x, c.canvasPoint.x, 1e-2f);
        EXPECT_NEAR(onCanvas.y, c.canvasPoint.y, 1e-2f);
        // Mapping back must return the starting point, which ties the two conversions to the same
        // scale.
        Vec2 back = canvas->CanvasToScreenPoint(onCanvas, c.screenSize);
        EXPECT_NEAR(back.x, c.screenPoint.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screenPoint.y, 1e-3f);
    }
}

// A phone's safe insets move what is anchored to an edge inward and shrink what is stretched;
// insets that are negative, not finite or would leave nothing count as none.
TEST(UiCanvas, WidgetsKeepInsideTheSafeInsets) {
    World world;
    Input input;
    Input::SetCurrent(&input);
    // At this size the grown canvas is also 1080 x 2340, so the insets below are in the same units
    // as the expected rects.
    input.SetScreenSize({1080, 2340});
    GameObject* root = world.CreateObject("canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    auto* corner = world.CreateObject("corner", &root->transform())->AddComponent<RectTransform>();
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    corner->SetSizeDelta({100, 100});
    auto* whole = world.CreateObject("whole", &root->transform())->AddComponent<RectTransform>();
    whole->SetAnchors({0, 0}, {1, 1});
    whole->SetSizeDelta({0, 0});
    // The insets read left, bottom, right, top. With {0, 60, 0, 140} the usable height is 2340 -
    // 60 - 140 = 2140 and its top edge is at 2200, so the corner widget starts at 2200 - 100 =
    // 2100. In the last row 1200 + 1200 is more than the 2340 available, so the full screen is
    // used.
    struct Case {
        ScreenInsets insets;
        Rect corner, whole;
    } cases[] = {
        {{}, {980, 2240, 100, 100}, {0, 0, 1080, 2340}},
        {{0, 60, 0, 140}, {980, 2100, 100, 100}, {0, 60, 1080, 2140}},
        {{30, 0, 40, 0}, {940, 2240, 100, 100}, {30, 0, 1010, 2340}},
        {{-5, std::nanf(""), 0, 0}, {980, 2240, 100, 100}, {0, 0, 1080, 2340}},
        {{0, 1200, 0, 1200}, {980, 2240, 100, 100}, {0, 0, 1080, 2340}},
    };
    // The widgets are not rebuilt between rows, so each new set of insets has to reach rects that
    // were already read once.
    for (const Case& c : cases) {
        input.SetSafeInsets(c.insets);
        ExpectRect(corner->WorldRect(), c.corner);
        ExpectRect(whole->WorldRect(), c.whole);
    }
    // The current input points at a local of this test, so it is cleared before that local goes
    // out of scope and later tests could meet a dangling pointer.
    Input::SetCurrent(nullptr);
}

using UiInputTest = UiFixture;

TEST_F(UiInputTest, TheLastDrawnGraphicThatTakesPressesIsTopmost) {
    Image* back = Panel("back", {500, 500});
    Image* front = Panel("front", {520, 500});
    // The parent's corner is at (400, 450), so the child is centred at (420, 500) and covers x 320
    // to 520. At x 510 all three images overlap, while at x 410 the front one, which starts at
    // 420, is missed.
    Image* backChild = Panel("backChild", {20, 50}, &back->gameObject());  // relative to back's corner
    EXPECT_EQ(input.Topmost({510, 500}), front) << "a later sibling draws over an earlier one's child";
    EXPECT_EQ(input.Topmost({410, 500}), backChild) << "a child draws over its parent";
    EXPECT_EQ(input.Topmost({50, 50}), nullptr);

    // Each way of taking the front image out of the running is undone before the next is tried, so
    // every check depends on a single switch.
    front->SetRaycastTarget(false);
    EXPECT_EQ(input.Topmost({510, 500}), backChild);
    front->SetRaycastTarget(true);
    front->SetEnabled(false);
    EXPECT_EQ(input.Topmost({510, 500}), backChild);
    front->SetEnabled(true);
    front->gameObject().SetActive(false);
    EXPECT_EQ(input.Topmost({510, 500}), backChild);
    front->gameObject().SetActive(true);
    front->SetAlpha(0);
    EXPECT_EQ(input.Topmost({510, 500}), front) << "an invisible graphic still catches presses";

    // The alpha is still zero here, and the check just above showed that this does not stop
    // presses, so the group's setting is what lets the press through to the image behind.
    auto* group = front->gameObject().AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(input.Topmost({510, 500}), backChild);
}

TEST_F(UiInputTest, AHigherSortingOrderCanvasDrawsOverAnEarlierOne) {
    GameObject* overlay = world.CreateObject("overlay");
    // The order is compared between canvases before the place in the tree counts. At 10 the
    // overlay wins although the other panel was made later, and at -1 it falls below the fixture's
    // canvas, whose order is left at its default.
    overlay->AddComponent<Canvas>()->SetSortingOrder(10);
    Image* card = Panel("card", {500, 500}, overlay);
    Image* later = Panel("later", {500, 500});  // on the first canvas, made after the overlay
    EXPECT_EQ(input.Topmost({500, 500}), card);
    overlay->GetComponent<Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(input.Topmost({500, 500}), later);
}

TEST_F(UiInputTest, WorldSpaceCanvasesTakeNoPresses) {
    // The panel is placed just as in the tests above, so the render mode is the only reason that
    // nothing is found.
    canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    Panel("bar", {500, 500});
    EXPECT_EQ(input.Topmost({500, 500}), nullptr);
}

TEST_F(UiInputTest, AButtonClicksOnReleaseOverItself) {
    int clicks = 0;
    ButtonAt("button", {500, 500}, &clicks);
    EXPECT_TRUE(input.HandlePointer(true, true, false, {500, 500}));
    EXPECT_EQ(clicks, 0) << "not on the press";
    // The press belongs to the button until it ends, so the UI still claims a pointer that is
    // outside the button's area. Only the place of the release, here back inside, decides the
    // click.
    EXPECT_TRUE(input.HandlePointer(false, true, false, {700, 700}));  // wandering off and back
    EXPECT_TRUE(input.HandlePointer(false, false, true, {550, 520}));
    EXPECT_EQ(clicks, 1);
    // With the press over and no button down, the pointer goes back to the scene even though it
    // rests on the button.
    EXPECT_FALSE(input.HandlePointer(false, false, false, {550, 520}));
}

TEST_F(UiInputTest, PressesThatEndElsewhereOrOnALockedButtonDoNotClick) {
    // One counter runs through all the taps and is checked once at the end, so a click from any of
    // them fails the test.
    int clicks = 0;
    Button* button = ButtonAt("button", {500, 500}, &clicks);
    EXPECT_TRUE(Tap({500, 500}, {900, 900})) << "released outside";
    EXPECT_FALSE(Tap({900, 900}, {500, 500})) << "pressed outside";
    Panel("cover", {500, 500})->SetRaycastTarget(true);
    EXPECT_TRUE(Tap({500, 500}, {500, 500})) << "a cover drawn over the button takes the press";
    // The cover has to be out of the way, or the locked-button taps below would land on it and
    // prove nothing about the button.
    world.Find("cover")->SetActive(false);

    button->SetInteractable(false);
    EXPECT_TRUE(Tap({500, 500}, {500, 500})) << "a locked button still keeps the press from the scene";
    button->SetInteractable(true);
    // The button's own switch is on again by now, so this tap is refused by the group alone.
    button->gameObject().AddComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_TRUE(Tap({500, 500}, {500, 500}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiInputTest, APressOnAButtonsLabelClicksTheButton) {
    int clicks = 0;
    Button* button = ButtonAt("button", {500, 500}, &clicks);
    // Anchors on opposite corners with no added size make the label cover the whole button, so no
    // part of the button's own image can be pressed directly.
    Placement fill;
    fill.anchorMin = {0, 0};
    fill.anchorMax = {1, 1};
    fill.size = {0, 0};
    RectTransform* label = Place("label", fill, &button->gameObject());
    Text* text = label->gameObject().AddComponent<Text>();
    // Makes sure that the press really lands on the text. The click then has to come from looking
    // up the tree for a button, since the text has none of its own.
    ASSERT_EQ(input.Topmost({500, 500}), text);
    EXPECT_TRUE(Tap({500, 500}, {500, 500}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, AButtonDestroyedWhilePressedDoesNotClick) {
    int clicks = 0;
    Button* button = ButtonAt("button", {500, 500}, &clicks);
    input.HandlePointer(true, true, false, {500, 500});
    // The press already belongs to the button when it goes, and a step runs before the release
    // arrives. The release is still claimed by the UI because the press was, but there is no
    // button left to click.
    world.Destroy(&button->gameObject());
    world.Step(1.0f / 60);
    EXPECT_TRUE(input.HandlePointer(false, false, true, {500, 500}));
    EXPECT_EQ(clicks, 0);
}

using UiCanvasGroupTest = UiFixture;

TEST_F(UiCanvasGroupTest, AlphaAndInteractivityComeThroughTheParents) {
    Image* panel = Panel("panel", {500, 500});
    Image* inner = Panel("inner", {50, 50}, &panel->gameObject());
    auto* button = inner->gameObject().AddComponent<Button>();
    inner->SetColor({1, 0, 0, 0.8f});
    auto* outerGroup = canvasObject->AddComponent<CanvasGroup>();
    auto* panelGroup = panel->gameObject().AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    panelGroup->SetAlpha(0.5f);
    // Group alphas multiply on the way up, 0.5 * 0.5 = 0.25, and scale only the alpha of the
    // graphic's colour: 0.8 * 0.25 = 0.2, with red left at 1.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.25f);
    EXPECT_FLOAT_EQ(inner->EffectiveColor().a, 0.2f);
    EXPECT_FLOAT_EQ(inner->EffectiveColor().r, 1.0f);

    panelGroup->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner->gameObject()), 0.5f) << "a disabled group counts for nothing";

    EXPECT_TRUE(button->IsInteractable());
    // This group sits on the canvas, two levels above the button, and still locks it. The tint
    // follows the effective state, while the button's own flag keeps its value for when the group
    // is unlocked.
    outerGroup->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->CurrentTint(), button->colors().disabledColor);
    EXPECT_TRUE(button->interactable()) << "its own switch is untouched";
    outerGroup->SetInteractable(true);
    button->gameObject().SetActive(false);
    EXPECT_FALSE(button->IsInteractable());
}

TEST(UiWidgets, SettersClampWhereTheWidgetsDo) {
    World world;
    GameObject* object = world.CreateObject("widgets");
    auto* image = object->AddComponent<Image>();
    auto* group = object->AddComponent<CanvasGroup>();
    auto* slider = object->AddComponent<Slider>();
    struct Case {
        float in, out;
    };
    // NaN fails every ordered comparison, so a clamp made only of less-than tests could let it
    // through. It has to come out as 0, like a value below the range.
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1}, Case{-0.2f, 0}, Case{NAN, 0}}) {
        SCOPED_TRACE(c.in);
        image->SetFillAmount(c.in);
        EXPECT_EQ(image->fillAmount(), c.out);
        group->SetAlpha(c.in);
        EXPECT_EQ(group->alpha(), c.out);
        slider->SetValue(c.in);
        EXPECT_EQ(slider->value(), c.out);
    }
}

TEST(UiWidgets, ASliderKeepsItsRangeAndAnchorsItsFill) {
    World world;
    GameObject* object = world.CreateObject("slider");
    auto* slider = object->AddComponent<Slider>();
    auto* fill = world.CreateObject("fill", &object->transform())->AddComponent<RectTransform>();
    // From here on the slider writes the fill's anchors itself. A value of 0.25 in the range 0 to
    // 1 puts the right edge a quarter of the way across the parent.
    slider->SetFillRect(fill);
    slider->SetValue(0.25f);
    EXPECT_EQ(fill->anchorMax(), (Vec2{0.25f, 1}));

    slider->SetRange(0, 10);
    slider->SetValue(15);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(fill->anchorMax(), (Vec2{1, 1}));
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    // The value was 2.5, below the new minimum, so it moves up to 5 without a call to set it.
    slider->SetRange(5, 8);
    EXPECT_EQ(slider->value(), 5) << "a narrower range pulls the value in";
    slider->SetRange(3, 1);
    EXPECT_EQ(slider->minValue(), 5) << "a reversed range is refused";

    slider->SetRange(0, 1);
    slider->SetDirection(SliderDirection::BottomToTop);
    // Vertical sliders move the top anchor instead and must leave the width at full, so both
    // anchors are checked in case something remains from the horizontal direction.
    slider->SetValue(0.75f);
    EXPECT_EQ(fill->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(fill->anchorMax(), (Vec2{1, 0.75f}));
}

TEST(UiWidgets, DropdownAndInputFieldTellListenersOfChangesAndShowTheirText) {
    World world;
    auto* dropdown = world.CreateObject("dropdown")->AddComponent<Dropdown>();
    auto* caption = world.CreateObject("caption")->AddComponent<Text>();
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int index) { chosen.push_back(index); });
    dropdown->SetCaptionText(caption);
    // Adding options selects none explicitly. The value is already 0, so the first option shows in
    // the caption at once.
    dropdown->AddOptions({"control", " b1 ", "b2"});
    EXPECT_EQ(caption->text(), "control");
    // With three options, 7 clamps to 2 and is told. The 2 after it changes nothing and stays
    // silent, and -3 clamps to 0, which gives the list {2, 0}.
    dropdown->SetValue(7);
    dropdown->SetValue(2);
    dropdown->SetValue(-3);
    EXPECT_EQ(chosen, (std::vector<int>{2, 0})) << "clamped, and only changes are told";
    dropdown->SetValue(1);
    // Option text is kept exactly as given, spaces included, so code comparing it with a name must
    // expect them.
    EXPECT_EQ(dropdown->selectedText(), " b1 ");
    EXPECT_EQ(caption->text(), " b1 ");
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text(), "");

    auto* field = world.CreateObject("field")->AddComponent<InputField>();
    auto* shown = world.CreateObject("shown")->AddComponent<Text>();
    field->SetTextComponent(shown);
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
    field->SetText("12");
    // Setting the same text again is not a change. The silent setter below skips the change
    // listeners too, yet it still updates the shown text and is what the end of editing reports.
    field->SetText("12");
    field->SetTextWithoutNotify("1.5");
    field->EndEdit();
    EXPECT_EQ(changes, (std::vector<std::string>{"12"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"1.5"}));
    EXPECT_EQ(shown->text(), "1.5");
}

TEST(UiWidgets, AButtonsListenersRunInOrderAndCanBeRemoved) {
    World world;
    auto* button = world.CreateObject("button")->AddComponent<Button>();
    std::string order;
    button->onClick.AddListener([&] { order += "a"; });
    button->onClick.AddListener([&] {
        order += "b";
        // The list of listeners grows while it is being run, and the newcomer must not run in that
        // same click. The second click runs a, b and the one added by the first, giving "abab+",
        // and adds another that waits in turn.
        button->onClick.AddListener([&] { order += "+"; });  // joins from the next click on
    });
    button->Click();
    EXPECT_EQ(order, "ab");
    button->Click();
    EXPECT_EQ(order, "abab+");
    button->onClick.RemoveAllListeners();
    button->Click();
    EXPECT_EQ(order, "abab+");
}

TEST(RichText, PlainTextDropsKnownTagsAndKeepsEverythingElse) {
    struct Case {
        const char* source;
        const char* plain;
    };
    // Tag names ignore case, and a size tag that is never closed is still dropped. A tag stays as
    // text when its name is unknown, when its value cannot be read, or when it closes something
    // that was not opened.
    const Case cases[] = {
        {"CONGRATS! Your Pup<br>grew into Dog", "CONGRATS! Your Pup\ngrew into Dog"},
        {"page one<br><size=30>tap to continue</size>", "page one\ntap to continue"},
        {"<color=#ff0000>red</color> and <color=blue>blue</color>", "red and blue"},
        {"<B>bold</b> <i>it</i><br/>x", "bold it\nx"},
        {"a < b > c", "a < b > c"},
        {"<u>under</u>", "<u>under</u>"},
        {"</size>stray", "</size>stray"},
        {"<size=abc>x</size>", "<size=abc>x</size>"},
        {"<color=nope>x", "<color=nope>x"},
        {"open <size=20>never closed", "open never closed"},
        {"two\nlines", "two\nlines"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripRichText(c.source), c.plain) << c.source;
}

TEST(RichText, RunsCarryNestedSizesAndColoursAndRestoreThemOnClose) {
    const Color base{0.1f, 0.2f, 0.3f, 1};
    // A closing tag brings back what was in force before its opener, so d returns to the base
    // colour but keeps size 30 from the tag still open around it. The size closes before the
    // break, which is why the second line is at 40 again.
    std::vector<TextLine> lines =
        ParseRichText("a<size=30>b<color=#00FF0080>c</color>d</size><br><color=\"red\">e", 40, base);
    const Color green{0, 1, 0, 128 / 255.0f};
    const Color red{1, 0, 0, 1};
    std::vector<TextLine> expected = {
        {{{"a", 40, base}, {"b", 30, base}, {"c", 30, green}, {"d", 30, base}}},
        {{{"e", 40, red}}},
    };
    EXPECT_EQ(lines, expected);
    // Each digit of the short form is doubled, so 8 becomes 0x88, which is 136. Five digits fit no
    // accepted form and give no colour instead of a guess.
    EXPECT_EQ(ParseColorText("#F80"), (Color{1, 136 / 255.0f, 0, 1}));
    EXPECT_EQ(ParseColorText("#12345"), std::nullopt);
}

TEST(RichText, ATextWithRichTextOffShowsItsTagsAsWritten) {
    World world;
    auto* text = world.CreateObject("label")->AddComponent<Text>();
    text->SetText("1<br>2");
    EXPECT_EQ(text->PlainText(), "1\n2");
    EXPECT_EQ(text->Lines().size(), 2u);
    // Switching the flag changes how the stored text is read, so the same source now gives one
    // line with its tag in view.
    text->SetRichText(false);
    EXPECT_EQ(text->PlainText(), "1<br>2");
    ASSERT_EQ(text->Lines().size(), 1u);
    EXPECT_EQ(text->Lines()[0].runs[0].text, "1<br>2");
}

// ---- layouts

class LayoutFile : public ::testing::Test {
protected:
    Layout Load(const std::string& text) const {
        // The stream is a temporary, closed and flushed at the end of this statement, so the
        // loader on the next line finds the complete file.
        std::ofstream(path_) << text;
        return LoadLayout(path_);
    }

    // Declared before the path because members are initialised in order and the path is made from
    // the folder.
    lapmon::testing::TempFolder folder_;
    const std::string path_ = folder_.File("hud.json");
};

TEST_F(LayoutFile, FieldsLeftOutTakeTheirDefaultsAndAGridBuildsNumberedCopiesInRows) {
    const Layout layout = Load(R"({"canvas": "Hud", "widgets": [
        {"name": "back", "kind": "image", "anchor": "stretch", "color": "#FF000080"},
        {"name": "label", "kind": "text", "pos": [5, -6], "fontSize": 30, "text": "hi", "active": false},
        {"name": "slots", "kind": "grid", "size": [200, 100], "repeat": 3, "columns": 2, "cell": [100, 50],
         "template": {"name": "slot", "kind": "button", "children": [
             {"name": "icon", "kind": "image", "fill": "radial", "fillAmount": 0.5}]}}]})");
    ASSERT_EQ(layout.widgets.size(), 3u);
    const WidgetDef& back = layout.widgets[0];
    EXPECT_EQ(back.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(back.size, (Vec2{0, 0})) << "a stretched widget fills its parent";
    EXPECT_EQ(back.color, (Color{1, 0, 0, 128 / 255.0f}));
    const WidgetDef& label = layout.widgets[1];
    EXPECT_EQ(label.size, (Vec2{100, 100}));
    EXPECT_EQ(label.position, (Vec2{5, -6}));
    EXPECT_EQ(label.color, Color{});
    EXPECT_FALSE(label.active);

    World world;
    GameObject* canvas = BuildLayout(world, layout);
    EXPECT_EQ(canvas->name(), "Hud");
    EXPECT_EQ(canvas->FindChild("label")->GetComponent<Text>()->fontSize(), 30);
    // The grid is 200 x 100 with cells of 100 x 50, and positions are measured from its centre.
    // The first cell's centre is at -100 + 50 = -50 and 50 - 25 = 25. Rows fill left to right and
    // go downwards, so the third copy starts a second row at y -25.
    const std::array<Vec2, 3> places = {Vec2{-50, 25}, Vec2{50, 25}, Vec2{-50, -25}};
    for (int i = 0; i < 3; ++i) {
        const std::string copy = "slots/slot" + std::to_string(i);
        ASSERT_NE(canvas->FindChild(copy), nullptr) << copy;
        EXPECT_EQ(canvas->FindChild(copy)->GetComponent<RectTransform>()->anchoredPosition(), places[i]) << copy;
        // The copy's number is added to the names inside the template as well as to the template's
        // own, which keeps names unique across copies.
        const Image* icon = canvas->FindChild(copy + "/icon" + std::to_string(i))->GetComponent<Image>();
        EXPECT_EQ(icon->fillMethod(), FillMethod::Radial360);
        EXPECT_EQ(icon->fillAmount(), 0.5f);
    }
}

// One refused layout. The name becomes part of the test's name, where googletest accepts only
// letters, digits and underscores.
struct BadLayout {
    const char* name;
    const char* widgets;  // the list under "widgets"
    const char* message;  // after "FILE: "
};

class LayoutRefused : public LayoutFile, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(LayoutRefused, NamingTheFileAndTheField) {
    // The whole message is compared, path included, so rewording an error means changing the table
    // below. Only the data error is caught here, and any other exception type fails the test.
    try {
        Load(std::string(R"({"widgets": )") + GetParam().widgets + "}");
        FAIL() << "accepted " << GetParam().widgets;
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), path_ + ": " + GetParam().message);
    }
}

// An error names the nearest widget that has a name, so a nested font size is reported under b and
// not by its path through a. When the name itself is at fault the path is used instead. The grid
// with a million copies also has an empty template, so its count must be refused before the
// template is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRefused,
    ::testing::Values(
        BadLayout{"NameUsedTwice", R"([{"name": "a", "kind": "group", "children": [{"name": "a", "kind": "text"}]}])",
                  R"(a.children[0].name: "a" is used twice)"},
        BadLayout{"NoName", R"([{"kind": "group"}])", "widgets[0].name: missing"},
        BadLayout{"UnknownKind", R"([{"name": "a", "kind": "box"}])",
                  R"(a.kind: expected one of group, image, text, button, slider, grid, input, dropdown (found "box"))"},
        BadLayout{"GridWithoutTemplate", R"([{"name": "a", "kind": "grid", "repeat": 2}])", "a.template: missing"},
        BadLayout{"GridOfMillions", R"([{"name": "a", "kind": "grid", "repeat": 1000000, "template": {}}])",
                  "a.repeat: expected a whole number from 0 to 1000 (found 1000000)"},
        BadLayout{"PositionOfThree", R"([{"name": "a", "kind": "image", "pos": [1, 2, 3]}])",
                  "a.pos: expected 2 entries (found 3)"},
        BadLayout{"FontSizeZero",
                  R"([{"name": "a", "kind": "group", "children": [{"name": "b", "kind": "text", "fontSize": 0}]}])",
                  "b.fontSize: expected a whole number from 1 to 2147483647 (found 0)"},
        BadLayout{"ColourWithoutHash", R"([{"name": "a", "kind": "image", "color": "FFFFFF"}])",
                  R"(a.color: expected a colour "#RRGGBB", "#RRGGBBAA" or a palette name (found "FFFFFF"))"},
        BadLayout{"WidgetsNotAList", R"({"name": "a"})", R"(widgets: expected a list (found {"name":"a"}))"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- the style sheet: one palette and the named styles layouts draw on

class StyledLayout : public LayoutFile {
protected:
    // Writes to a file of its own, so a test can hold a sheet and a layout in the same folder.
    StyleSheet Sheet(const std::string& text) const {
        std::ofstream(sheetPath_) << text;
        return StyleSheet::Load(sheetPath_);
    }
    Layout LoadStyled(const std::string& text, const StyleSheet& styles) const {
        std::ofstream(path_) << text;
        return LoadLayout(path_, styles);
    }

    const std::string sheetPath_ = folder_.File("style.json");
};

TEST_F(StyledLayout, AStyleGivesDefaultsFromItsBaseOnAndTheWidgetsOwnFieldsWin) {
    // The dark style takes the lip, sink and size from its base and replaces the colour. It asks
    // for round corners while the base sets a radius of 40, so the check is that the more specific
    // request wins.
    const StyleSheet styles = Sheet(R"({"palette": {"orange": "#FF8000", "ink": "#000000"},
        "styles": {"button": {"color": "orange", "radius": 40, "lip": 10, "sink": 6, "size": [300, 100]},
                   "button.dark": {"like": "button", "color": "ink", "round": true},
                   "price": {"fontSize": 50, "icon": "coin", "iconColor": "orange"}}})");
    const Layout layout = LoadStyled(R"({"widgets": [
        {"name": "buy", "kind": "button", "style": "button.dark", "size": [200, 80], "children": [
            {"name": "cost", "kind": "text", "style": "price", "fontSize": 44, "text": "9"}]},
        {"name": "plain", "kind": "image", "color": "orange"},
        {"name": "quiet", "kind": "button", "heldScale": 0.9}]})", styles);
    // Three layers settle each field: the base style, the style named, then the widget. The size
    // ends as the widget's 200 x 80 over the inherited 300 x 100, and the label's font size as its
    // own 44 over the style's 50.
    const WidgetDef& buy = layout.widgets[0];
    EXPECT_EQ(buy.color, (Color{0, 0, 0, 1})) << "the style's own colour over its base's";
    EXPECT_GT(buy.frame.radius, 1000) << "round over the base's 40";
    EXPECT_EQ(buy.frame.lip, 10);
    EXPECT_EQ(buy.frame.sink, 6);
    EXPECT_EQ(buy.size, (Vec2{200, 80})) << "the widget's own size over the style's";
    const WidgetDef& cost = buy.children[0];
    EXPECT_EQ(cost.fontSize, 44);
    EXPECT_EQ(cost.icon, "coin");
    EXPECT_EQ(cost.iconColor, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(layout.widgets[1].frame.radius, -1) << "an unstyled widget keeps the renderer's corners";
    EXPECT_EQ(layout.widgets[1].frame.lip, 0) << "no darker edge unless asked";
    EXPECT_EQ(layout.widgets[1].frame.heldScale, 1) << "no shrink under a hold unless asked";
    EXPECT_FLOAT_EQ(layout.widgets[2].frame.heldScale, 0.9f);

    World world;
    GameObject* canvas = BuildLayout(world, layout);
    EXPECT_EQ(canvas->FindChild("buy")->GetComponent<Image>()->frame().sink, 6);
    EXPECT_EQ(canvas->FindChild("buy/cost")->GetComponent<Text>()->icon(), "coin");
    // A widget made in code, without a layout file, has to resolve its style in the same way. Its
    // size argument counts as the widget's own and beats the style's.
    const WidgetDef made = StyledWidget(styles, "unlock", WidgetKind::Button, "button.dark", {1, 2}, {3, 4});
    EXPECT_EQ(made.color, buy.color);
    EXPECT_EQ(made.size, (Vec2{3, 4}));
}

TEST_F(StyledLayout, UnknownNamesAndLoopsAreRefusedNamingTheField) {
    const StyleSheet styles = Sheet(R"({"palette": {"ink": "#000000"}, "styles": {"a": {"color": "ink"}}})");
    const struct {
        const char* layout;
        // Only a part of the message is matched, because the full text also carries the file's
        // path and may list the accepted choices.
        const char* message;
    } cases[] = {
        {R"({"widgets": [{"name": "x", "kind": "image", "style": "b"}]})", R"(x.style: no style "b")"},
        {R"({"widgets": [{"name": "x", "kind": "image", "color": "inky"}]})", R"(palette name (found "inky"))"},
        {R"({"widgets": [{"name": "x", "kind": "image", "pattern": "zigzag"}]})", "x.pattern: expected one of"},
    };
    for (const auto& c : cases) {
        try {
            LoadStyled(c.layout, styles);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << c.layout;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    try {
        // Each style names the other as its base, so following the chain would never end. The
        // sheet is refused while loading, before any layout uses it.
        Sheet(R"({"palette": {}, "styles": {"a": {"like": "b"}, "b": {"like": "a"}}})");
        ADD_FAILURE() << "a loop of bases was taken";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("loop"), std::string::npos) << e.what();
    }
}

// ---- text entries and drop-down lists, built as a layout builds them

TEST_F(LayoutFile, AClickedEntryTakesTheTypingMaskedWithinItsLimitAndLosesItToAnyOtherPress) {
    World world;
    GameObject* canvas = BuildLayout(world, Load(R"({"widgets": [
        {"name": "elsewhere", "kind": "image", "anchor": "bottom-left", "pos": [100, 100], "size": [100, 100]},
        {"name": "pin", "kind": "input", "anchor": "bottom-left", "pos": [500, 500], "size": [300, 100],
         "mask": true, "maxLength": 4, "text": "é"}]})"));
    auto* pin = canvas->FindChild("pin")->GetComponent<InputField>();
    const Text* shown = canvas->FindChild("pin/pinText")->GetComponent<Text>();
    EXPECT_EQ(shown->text(), "*") << "one star for the two bytes of one character";
    UiInput input;
    // The arguments are the typed text and the number of erases, and they go to the entry that has
    // the focus. With none focused they are dropped.
    input.HandleTyping("12", 0);
    EXPECT_EQ(pin->text(), "é") << "nothing has the focus yet";

    auto tap = [&](Vec2 at) {
        input.HandlePointer(true, true, false, at);
        input.HandlePointer(false, false, true, at);
    };
    tap({500, 500});
    ASSERT_TRUE(pin->isFocused());
    // The one erase removes the whole two-byte character, leaving nothing, and then a and b are
    // added. Done the other way round the erase would take the b and leave the first character in
    // place.
    input.HandleTyping("a\n\tb", 1);
    EXPECT_EQ(pin->text(), "ab") << "the erase comes first and control characters are dropped";
    // Two characters are already there and the limit is 4, so c and d fit and the rest is cut off
    // instead of the whole input being refused.
    input.HandleTyping("cdef", 0);
    EXPECT_EQ(pin->text(), "abcd") << "four characters at most";
    EXPECT_EQ(shown->text(), "****");
    EXPECT_EQ(pin->CurrentTint(), pin->colors().selectedColor);

    pin->SetInteractable(false);
    input.HandleTyping("", 2);
    EXPECT_EQ(pin->text(), "abcd") << "a locked entry takes no keys";
    // Unlocked again before the focus is tested, so the erases after the next tap can only be
    // ignored for want of focus.
    pin->SetInteractable(true);
    tap({100, 100});
    EXPECT_FALSE(pin->isFocused());
    input.HandleTyping("", 2);
    EXPECT_EQ(pin->text(), "abcd");
}

TEST_F(LayoutFile, ADropdownOpensItsListOfNamedOptionsAndAChoiceClosesIt) {
    World world;
    GameObject* canvas = BuildLayout(world, Load(R"({"widgets": [
        {"name": "pick", "kind": "dropdown", "anchor": "bottom-left", "pos": [500, 1000], "size": [400, 100]}]})"));
    auto* pick = canvas->FindChild("pick")->GetComponent<Dropdown>();
    pick->AddOptions({"control", "fast", "slow"});
    EXPECT_FALSE(pick->expanded());
    UiInput input;
    auto tap = [&](Vec2 at) {
        input.HandlePointer(true, true, false, at);
        input.HandlePointer(false, false, true, at);
    };
    tap({500, 1000});
    ASSERT_TRUE(pick->expanded());
    // Items are numbered from 0 in the order of the options, so "slow" is item 2, and its label
    // carries the same number.
    const GameObject* slow = canvas->FindChild("pick/pickList/pickItem2");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->FindChild("pickItem2Label")->GetComponent<Text>()->text(), "slow");
    // The control's centre is at 1000 and its lower edge 50 below that. With rows as high as the
    // control, 100 each, the third runs from 200 to 300 below the edge and 250 is its middle.
    tap({500, 1000 - 50 - 250});  // the third row below the control
    EXPECT_EQ(pick->selectedText(), "slow");
    EXPECT_EQ(canvas->FindChild("pick/pickLabel")->GetComponent<Text>()->text(), "slow");
    EXPECT_FALSE(pick->expanded());

    pick->ClearOptions();
    // Gives the world a step before the lookup, as after the destroyed button earlier, and a
    // length of zero lets no time pass.
    world.Step(0);
    EXPECT_EQ(canvas->FindChild("pick/pickList/pickItem0"), nullptr) << "the items go with their options";
}

}  // namespace
}  // namespace engine
