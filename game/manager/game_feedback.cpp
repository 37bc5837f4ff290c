/*
 * Turns game events into floating text, coin flights, flashes, sounds and haptics, and keeps the
 * coin counter in step with them. The public calls work out a canvas point and hand it to small
 * helpers that drive the feedback layer. The manager's balance is read but never written here;
 * owed_ links FlyToCounter to Update, which shows the balance less the coins still in the air.
 * Merges run as a routine, since the pop has to wait for the two models to meet. A missing layer,
 * camera or manager drops the effects that need it, while the game's own sequence goes on.
 */
#include "game/manager/game_feedback.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/feedback_layer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rolling_number.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/core/texts.h"
#include "game/manager/haptic_controller.h"
#include "game/manager/kelm_manager.h"
#include "game/manager/sound_manager.h"

namespace lapmon {
namespace {

// Payout, reward and purchase coins all share this kind, so the dump's count of flying coins
// covers every one of them.
constexpr const char* kCoinKind = "coins";
// Over the runner's head, in world units, and over a fighter's.
constexpr float kRunnerHead = 2.2f;
constexpr float kFighterHead = 1.4f;
constexpr float kVerdictAbove = 110;  // canvas pixels above the damage number
constexpr float kFlashSize = 260;
constexpr float kGlowPerBody = 1.4f;     // a merge's glow across, per the larger side of the monster's box
constexpr float kTextHalfHeight = 0.7f;  // of a float text's box, per its font size
constexpr float kBadgeAbove = 70;
constexpr float kBadgeWidth = 110;
constexpr float kPurseLineBelow = 90;
constexpr float kBesideCounter = 420;
constexpr float kPurseLineSeconds = 3;
constexpr float kMeetShrink = 0.35f;  // the merged-in model shrinks by this share as it is taken in
// The camera's shake is given in canvas pixels; this many world units make one in the battle view.
constexpr float kShakeUnitsPerPixel = 0.0065f;

// Scales channels from 0-255 to 0-1, so 51 becomes 0.2. Alpha is already given as 0-1.
engine::Color Paint(Rgb c, float alpha = 1) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, alpha}; }

Rgb BandColour(GameFeedback::Band band, const FeedbackTuning& t) {
    switch (band) {
        case GameFeedback::Band::green: return t.good;
        case GameFeedback::Band::yellow: return t.warn;
        // Red ends up here.
        default: return t.bad;
    }
}

// Rounds to the nearest hundredth instead of cutting off, so a share of 0.257 reads 26.
int Hundredths(float share) { return static_cast<int>(std::lround(share * 100)); }

}  // namespace

void GameFeedback::Start() {
    if (KelmManager* m = manager.get(); m && counter) {
        counter->format = [](std::int64_t value) { return KelmManager::MoneyToText(static_cast<int>(value)); };
        // Shows the opening balance at once; later changes roll.
        counter->Show(m->coin);
    }
    if (engine::FeedbackLayer* l = layer.get()) {
        l->pressPunch = tuning.pressPunch;
        l->pressPunchSeconds = tuning.pressPunchSeconds;
        // The callback is stored in the layer, which may outlive this component, so it holds a
        // reference it can test rather than a bare pointer.
        engine::Ref<GameFeedback> self(this);
        l->onPressed = [self] {
            if (self) self->Sound("press");
        };
    }
}

// The counter follows the balance less what is still flying to it.
void GameFeedback::Update() {
    KelmManager* m = manager.get();
    if (!m) return;
    if (engine::RollingNumber* shown = counter.get()) {
        // With a balance of 500 and 120 still in flight the counter aims for 380, and it climbs as
        // coins land. The widening comes before the subtraction, so that cannot overflow an int.
        std::int64_t target = static_cast<std::int64_t>(m->coin) - owed_;
        // Rolls only when the target has moved, so a roll under way is not started over on every
        // frame.
        if (shown->target() != target) shown->RollTo(target, tuning.counterRollSeconds);
    }
    // Short of coins, the buy button takes the kit's look of one that cannot be used; a press on
    // it still says why.
    if (engine::Text* price = m->spawn.coinPerSpawnText.get())
        if (auto* button = price->GetComponentInParent<engine::Button>()) button->SetAvailable(m->coin >= m->coinPerSpawn);
    ShowRunnerBadges();
}


engine::Vec2 GameFeedback::CounterPoint() const {
    const engine::Image* icon = coinIcon.get();
    // Without an icon the flights use the zero point.
    return icon ? icon->rectTransform()->WorldRect().center() : engine::Vec2{};
}

std::optional<engine::Vec2> GameFeedback::OnCanvas(engine::Vec3 world) const {
    const engine::Camera* camera = engine::Camera::main();
    const engine::FeedbackLayer* l = layer.get();
    // Callers treat an empty result as nowhere to draw and leave out their text.
    if (!camera || !l) return std::nullopt;
    return l->CanvasPointOf(*camera, world);
}

void GameFeedback::Sound(const char* clip) const {
    const KelmManager* m = manager.get();
    // Sounds are reached through the manager, so without one every answer is silent.
    if (const SoundManager* sounds = m ? m->sounds.get() : nullptr) sounds->PlayFeedback(clip);
}

void GameFeedback::Feel(const std::vector<int>& pattern) const {
    const KelmManager* m = manager.get();
    if (HapticController* haptics = m ? m->haptics.get() : nullptr) haptics->Feel(pattern);
}

// The one look shared by all rising amounts; callers vary only the kind, text, place, colour and
// pop.
void GameFeedback::FloatNumber(const std::string& kind, const std::string& text, engine::Vec2 at, Rgb colour,
                               float pop) {
    engine::FeedbackLayer* l = layer.get();
    if (!l) return;
    engine::FeedbackLayer::FloatStyle style;
    style.color = Paint(colour);
    style.fontSize = tuning.floatFontSize;
    style.rise = tuning.floatRise;
    style.seconds = tuning.floatSeconds;
    style.pop = pop;
    style.outline = tuning.floatOutline;
    style.outlineColor = Paint(tuning.ink);
    l->FloatText(kind, text, at, style);
}

void GameFeedback::FlyToCounter(engine::Vec2 from, int amount, int coins, float minSeconds, float maxSeconds) {
    engine::FeedbackLayer* l = layer.get();
    // Returns before owed_ changes, so a flight that cannot start holds nothing back from the
    // counter.
    if (!l || amount <= 0) return;
    coins = std::max(1, coins);
    // Booked before the first coin leaves, so the next Update already holds the amount back. The
    // balance should include it by then, or the counter would dip until the coins land.
    owed_ += amount;
    engine::FeedbackLayer::FlyStyle style{"coin", Paint(tuning.coin), tuning.coinSize, minSeconds, maxSeconds};
    engine::Ref<GameFeedback> self(this);
    // The flight outlasts this call and the callback runs once per coin, so the tally is shared on
    // the heap. Each flight has its own.
    auto landed = std::make_shared<int>(0);
    // Whole coins only: 100 over 7 coins gives 14 each, and the last one brings 16. If the amount
    // is smaller than the number of coins, the share is 0 and the last coin brings it all.
    int share = amount / coins;
    l->Fly(kCoinKind, from, CounterPoint(), coins, style, [self, landed, share, coins, amount] {
        if (!self) return;
        ++*landed;
        // The last coin carries what the even shares left over.
        self->owed_ -= *landed == coins ? amount - share * (coins - 1) : share;
        if (const engine::Image* icon = self->coinIcon.get())
            engine::FeedbackLayer::Punch(icon->transform(), self->tuning.counterPunch, self->tuning.counterPunchSeconds);
        // Sound and haptics mark only the first landing, so a big flight does not repeat them for
        // each coin.
        if (*landed == 1) {
            self->Sound("coinLand");
            self->Feel(self->tuning.haptics.coinsLanded);
        }
    });
}

void GameFeedback::Purchase(int price, engine::Transform* bought) {
    engine::FeedbackLayer* l = layer.get();
    if (l && spawnButton) {
        // Said beside the counter the coins leave, clear of the buttons that slide in below.
        FloatNumber("purchase", "-" + Texts::Current().Number(price), CounterPoint() + engine::Vec2{kBesideCounter, -kBesideCounter / 6},
                    tuning.bad);
        // The shortest and the longest flight time are the same, so the coins all take equally
        // long.
        engine::FeedbackLayer::FlyStyle style{"coin", Paint(tuning.coin), tuning.coinSize, tuning.purchaseFlySeconds,
                                              tuning.purchaseFlySeconds};
        style.bow = 0.15f;
        // No landing callback and no change to owed_: the price has already left the balance, so
        // the counter can roll down at once.
        l->Fly(kCoinKind, CounterPoint(), spawnButton->WorldRect().center(), tuning.purchaseCoins, style);
    }
    // There may be no monster to punch; the sound and the haptics still answer the purchase.
    if (bought) engine::FeedbackLayer::Punch(*bought, tuning.dropSquash, tuning.dropSquashSeconds, bought->localScale());
    Sound("purchase");
    Feel(tuning.haptics.purchase);
}

void GameFeedback::Board(const BoardMoment& moment) {
    switch (moment.kind) {
        case BoardMoment::Kind::merge:
        // Both kinds let the models meet, but only a plain merge pops here. An evolution leaves
        // the pop to PopIn.
        case BoardMoment::Kind::evolution: return Merge(moment);
        case BoardMoment::Kind::level:
            // Set higher than a payout's text over the same runner, by kBadgeAbove.
            if (std::optional<engine::Vec2> at = OnCanvas(moment.at + engine::Vec3{0, kRunnerHead, 0}))
                FloatNumber("level", "+" + std::to_string(moment.amount), *at + engine::Vec2{0, kBadgeAbove}, tuning.good);
            return;
        default: return Payout(moment);
    }
}

// "+N" in full over the runner, however the counter shortens the balance; more coins for more.
// White over its dark outline: the coin yellow reads dull on the grass.
void GameFeedback::Payout(const BoardMoment& moment) {
    std::optional<engine::Vec2> at = OnCanvas(moment.at + engine::Vec3{0, kRunnerHead, 0});
    // Leaving here starts no flight, so the counter rolls straight to the new balance.
    if (!at || moment.amount <= 0) return;
    const char* kind = moment.kind == BoardMoment::Kind::doorPayout ? "door" : "payout";
    FloatNumber(kind, "+" + Texts::Current().Number(moment.amount), *at, tuning.light);
    // The number of coins grows with the length of the amount, not its size. With a minimum of 3
    // and a maximum of 8, an amount of 7 sends 3 coins and 250 sends 5.
    int digits = static_cast<int>(std::to_string(moment.amount).size());
    int coins = std::clamp(tuning.payoutCoinsMin + digits - 1, tuning.payoutCoinsMin, tuning.payoutCoinsMax);
    FlyToCounter(*at, moment.amount, coins, tuning.payoutFlyMinSeconds, tuning.payoutFlyMaxSeconds);
    Sound("payout");
}

void GameFeedback::Merge(const BoardMoment& moment) {
    engine::GameObject* partner = MeetingModel(moment);
    if (partner) Sound("meet");
    // Without a partner model the routine skips the meet and goes directly to the pop.
    StartRoutine(MeetThenPop(partner, moment.merged, moment.kind == BoardMoment::Kind::merge));
}

engine::GameObject* GameFeedback::MeetingModel(const BoardMoment& moment) {
    // A meeting time of zero or less turns the meet off altogether.
    if (!moment.partner || !moment.merged || tuning.mergeMeetSeconds <= 0) return nullptr;
    const engine::Transform& model = moment.partner->transform();
    engine::GameObject* copy = world().Instantiate(*moment.partner, model.position(), model.rotation());
    copy->SetName("mergeMeet" + std::to_string(++meetings_));
    // The copy is made without naming a parent, so the model's world scale becomes its local scale
    // and it keeps the size it had on the board.
    copy->transform().SetLocalScale(model.lossyScale());
    return copy;
}

// The partner closes on the merged monster wherever it glides; either may go on the way.
engine::Routine GameFeedback::MeetThenPop(engine::Ref<engine::GameObject> partner, engine::Ref<engine::Transform> merged,
                                          bool pops) {
    if (partner && merged) {
        // The start is taken once, while the target is read again at every step. At t = 1 the
        // partner is therefore exactly on the merged monster, even if that has moved meanwhile.
        engine::Vec3 from = partner->transform().position(), size = partner->transform().localScale();
        engine::Tween meet = engine::DOFloat([] { return 0.0f; },
                                             [partner, merged, from, size](float t) {
                                                 if (!partner || !merged) return;
                                                 partner->transform().SetPosition(from + (merged->position() - from) * t);
                                                 // Runs from full size down to 0.65 of it; halfway
                                                 // through it is 0.825.
                                                 partner->transform().SetLocalScale(size * (1 - kMeetShrink * t));
                                             },
                                             1, tuning.mergeMeetSeconds, partner.get())
                                 .SetEase(engine::Ease::InQuad)
                                 .OnComplete([partner] {
                                     // Gone with the meet, even if this routine is stopped first.
                                     if (partner) partner->world().Destroy(partner.get());
                                 });
        // Tracked before the wait, so that the dump can report the partner on its way.
        Track("meet", partner->transform(), meet);
        co_await meet;
    }
    if (!pops) co_return;
    engine::FeedbackLayer* l = layer.get();
    // Looked up only after the meet, because the merged monster may have gone in the meantime.
    const Monster* monster = merged ? merged->gameObject().GetComponent<Monster>() : nullptr;
    // Measured before the pop starts, so the flash and the text are laid out from the body as it
    // stands, not from a scaled one.
    std::optional<engine::ScreenExtent> extent = monster ? monster->ExtentOnScreen(true) : std::nullopt;
    if (!l || !extent) co_return;
    engine::Rect body = l->CanvasRectOf(*extent);
    Sparkle(body);
    // Its lower edge on the head, so that it rises clear of the face.
    float overHead = body.y + body.height + static_cast<float>(tuning.floatFontSize) * kTextHalfHeight;
    // For a body from y 100 to 300 and a font size of 40, the text is centred at 328: half its box
    // is 28, so its lower edge sits at 300.
    FloatNumber("merge", "+1", {body.center().x, overHead}, tuning.good, tuning.mergePop);
    if (merged) Track("pop", *merged, engine::FeedbackLayer::Pop(*merged, tuning.mergePop, tuning.mergePopSeconds));
    Sound("pop");
}

// The screen's picture takes the merge's pop, flash and stars; the level is the screen's to say.
void GameFeedback::PopIn(engine::RectTransform& picture) {
    // The picture is already a widget on the canvas, so its rectangle is used without any camera
    // conversion.
    Sparkle(picture.WorldRect());
    // The closing true marks a canvas motion, which AddToDump locates by its rectangle instead of
    // through the camera.
    Track("pop", picture.transform(), engine::FeedbackLayer::Pop(picture.transform(), tuning.mergePop, tuning.mergePopSeconds),
          true);
    Sound("pop");
}

void GameFeedback::Sparkle(engine::Rect body) {
    engine::FeedbackLayer* l = layer.get();
    if (!l) return;
    engine::Vec2 middle = body.center();
    // The larger side sets a square glow centred on the body, so tall and wide monsters are both
    // covered: a body of 200 by 300 gets one of 420.
    float glow = std::max(body.width, body.height) * kGlowPerBody;
    l->Flash("flash", {middle.x - glow / 2, middle.y - glow / 2, glow, glow}, Paint(tuning.light, tuning.flashAlpha),
             tuning.mergeFlashSeconds);
    engine::FeedbackLayer::BurstStyle stars{"star", Paint(tuning.coin), tuning.coinSize * 0.7f, glow * 0.6f,
                                            tuning.mergePopSeconds * 2};
    l->Burst("star", middle, tuning.mergeStars, stars);
}

void GameFeedback::Track(const char* kind, engine::Transform& model, engine::Tween tween, bool onCanvas) {
    // Ended motions are cleared only when a new one arrives. Until then they stay in the list,
    // which is why AddToDump tests each tween itself.
    std::erase_if(motions_, [](const ModelMotion& motion) { return !motion.model || !motion.tween.IsActive(); });
    motions_.push_back({kind, &model, std::move(tween), onCanvas});
}

void GameFeedback::Reward(int amount, bool doubled, engine::Vec2 from) {
    if (amount <= 0) return;
    FloatNumber("reward", "+" + Texts::Current().Number(amount), from, tuning.coin);
    // The amount is paid as given; doubling changes only how many coins share it.
    int coins = tuning.rewardCoins * (doubled ? 2 : 1);
    FlyToCounter(from, amount, coins, tuning.rewardFlySeconds * 0.6f, tuning.rewardFlySeconds);
    Sound("payout");
}

void GameFeedback::Damage(float share, Band band, engine::Vec3 fighter, bool felt) {
    std::optional<engine::Vec2> at = OnCanvas(fighter + engine::Vec3{0, kFighterHead, 0});
    // No share or no canvas point means no hit at all: neither text nor flash, shake, sound or
    // haptics.
    if (!at || share <= 0) return;
    FloatNumber("damage", "-" + std::to_string(Hundredths(share)), *at, BandColour(band, tuning), 1.3f);
    // The point is at the head and y grows upwards, so the box reaches 520 pixels below it and 130
    // above, over the fighter's body.
    if (engine::FeedbackLayer* l = layer.get())
        l->Flash("flash", {at->x - kFlashSize, at->y - kFlashSize * 2, kFlashSize * 2, kFlashSize * 2.5f},
                 Paint(tuning.light, tuning.flashAlpha), tuning.hitFlashSeconds);
    // The shake moves the camera itself, so pixels become world units: 20 pixels make 0.13.
    if (engine::Transform* camera = shaken.get())
        engine::FeedbackLayer::Shake(*camera, tuning.shakePixels * kShakeUnitsPerPixel, tuning.shakeSeconds);
    Sound("hit");
    if (felt) Feel(tuning.haptics.hitTaken);
}

// Unlike Damage, this sounds even when the fighter has no point on the canvas.
void GameFeedback::Heal(float share, engine::Vec3 fighter) {
    if (std::optional<engine::Vec2> at = OnCanvas(fighter + engine::Vec3{0, kFighterHead, 0}))
        FloatNumber("heal", "+" + std::to_string(Hundredths(share)), *at, tuning.good, 1.3f);
    Sound("heal");
}

void GameFeedback::Verdict(Band band, engine::Vec3 fighter) {
    std::optional<engine::Vec2> at = OnCanvas(fighter + engine::Vec3{0, kFighterHead, 0});
    if (!at) return;
    // Green and yellow differ in word and colour but share one sound; red has its own.
    std::string word = band == Band::green    ? Texts::Current().Get("feedback.great")
                       : band == Band::yellow ? Texts::Current().Get("feedback.good")
                                              : Texts::Current().Get("feedback.ouch");
    FloatNumber("verdict", word, *at + engine::Vec2{0, kVerdictAbove}, BandColour(band, tuning), 1.3f);
    Sound(band == Band::red ? "ouch" : "great");
}

void GameFeedback::Result(bool victory, engine::Transform& card) {
    // Put back to full size first, so the punch starts from there whatever scale the card was left
    // at.
    card.SetLocalScale({1, 1, 1});
    engine::FeedbackLayer::Punch(card, tuning.mergePop, tuning.mergePopSeconds);
    Sound(victory ? "victory" : "defeat");
}

void GameFeedback::Rematch() {
    engine::FeedbackLayer* l = layer.get();
    if (!l) return;
    // The layer's own rectangle is the canvas, so its centre is the middle of the screen.
    engine::Rect canvas = l->GetComponent<engine::RectTransform>()->WorldRect();
    FloatNumber("rematch", Texts::Current().Get("battle.rematch"), canvas.center(), tuning.warn, tuning.mergePop);
    Sound("great");
}

// Two bursts of stars in the answers' colours from the card's top corners.
void GameFeedback::LineComplete(engine::Vec2 cardTop, float cardWidth) {
    if (engine::FeedbackLayer* l = layer.get()) {
        const Rgb colours[] = {tuning.good, tuning.coin, tuning.bad, tuning.warn};
        // Even bursts go left and odd ones right, at 0.4 of the card's width from its middle. The
        // reach widens from 364 through 468 and 572 to 676 pixels, so the two on one side do not
        // coincide.
        for (int i = 0; i < 4; ++i) {
            engine::FeedbackLayer::BurstStyle confetti{"star", Paint(colours[i]), tuning.coinSize,
                                                       kFlashSize * (1.4f + 0.4f * static_cast<float>(i)),
                                                       tuning.floatSeconds * 3};
            float side = (i % 2 == 0 ? -0.4f : 0.4f) * cardWidth;
            l->Burst("confetti", cardTop + engine::Vec2{side, 0}, tuning.mergeStars, confetti);
        }
    }
    Sound("lineComplete");
    Feel(tuning.haptics.lineComplete);
}

void GameFeedback::NewPurse(int coins) {
    SayUnderCounter(Texts::Current().Format("purse.newLine", {Texts::Current().Number(coins)}));
    // Aims at the same target as Update works out, given that the manager sets the balance first.
    // Update then finds nothing to change and leaves this roll its own duration.
    if (engine::RollingNumber* shown = counter.get()) shown->RollTo(coins - owed_, tuning.purseRollSeconds);
    Sound("payout");
}

void GameFeedback::SayUnderCounter(const std::string& text) {
    engine::FeedbackLayer* l = layer.get();
    if (!l) return;
    engine::FeedbackLayer::FloatStyle style;
    style.color = Paint(tuning.light);
    style.fontSize = tuning.badgeFontSize;
    // Without a rise the line stays in place under the counter for its whole time.
    style.rise = 0;
    style.seconds = kPurseLineSeconds;
    engine::Vec2 at = CounterPoint();
    l->FloatText("purse", text, {at.x + kFlashSize, at.y - kPurseLineBelow}, style);
}

// A badge stands over every runner while the speed-up runs.
void GameFeedback::ShowRunnerBadges() {
    KelmManager* m = manager.get();
    engine::FeedbackLayer* l = layer.get();
    std::vector<Monster*> runners;
    // While the speed-up is off the list stays empty, so the trimming below removes every badge.
    if (m && l && m->SpeedUpRunning())
        for (Monster* monster : world().FindObjectsOfType<Monster>())
            if (monster->monsterState == MonsterState::onArea) runners.push_back(monster);
    // Destroyed badges go first, so that the size compared next counts only live ones.
    std::erase_if(badges_, [](const engine::Ref<engine::GameObject>& badge) { return !badge; });
    while (badges_.size() > runners.size()) {
        world().Destroy(badges_.back().get());
        badges_.pop_back();
    }
    // Badges belong to a position in the list, not to a certain monster. They are moved to
    // whichever runner now holds that index instead of being made anew.
    for (size_t i = 0; i < runners.size(); ++i) {
        if (i == badges_.size()) {
            engine::GameObject* badge =
                world().CreateObject("speedUpBadge@runner" + std::to_string(i), &l->transform());
            auto* rect = badge->AddComponent<engine::RectTransform>();
            // Anchored to the canvas's lower left corner, so a canvas point can be used directly
            // as the anchored position.
            rect->SetAnchors({0, 0}, {0, 0});
            rect->SetSizeDelta({kBadgeWidth, static_cast<float>(tuning.badgeFontSize) * 1.4f});
            auto* label = badge->AddComponent<engine::Text>();
            label->SetFontSize(tuning.badgeFontSize);
            label->SetColor(Paint(tuning.coin));
            // Presses go through the badge to whatever lies under it.
            label->SetRaycastTarget(false);
            // Written once, when the badge is made; a reused badge keeps its text.
            label->SetText("x" + std::to_string(static_cast<int>(std::lround(speedUpScale))));
            badges_.emplace_back(badge);
        }
        // When the runner has no canvas point, the badge stays where it last was.
        if (std::optional<engine::Vec2> at = OnCanvas(runners[i]->transform().position() + engine::Vec3{0, kRunnerHead, 0}))
            badges_[i]->GetComponent<engine::RectTransform>()->SetAnchoredPosition(*at + engine::Vec2{0, kBadgeAbove});
    }
}

void GameFeedback::AddToDump(nlohmann::json& state) const {
    nlohmann::json items = nlohmann::json::array();
    const engine::FeedbackLayer* l = layer.get();
    // Only items with text are listed, which leaves out layer items that carry none.
    if (l)
        for (const engine::FeedbackLayer::Item& item : l->Items())
            if (!item.text.empty()) items.push_back({{"kind", item.kind}, {"text", item.text}, {"at", {item.at.x, item.at.y}}});
    for (const auto& badge : badges_)
        if (badge)
            items.push_back({{"kind", "boost"},
                             {"text", badge->GetComponent<engine::Text>()->text()},
                             {"at", {badge->GetComponent<engine::RectTransform>()->WorldRect().center().x,
                                     badge->GetComponent<engine::RectTransform>()->WorldRect().center().y}}});
    // The models in motion, where they show now; a pop says how large it still is.
    for (const ModelMotion& motion : motions_) {
        const engine::Transform* model = motion.model.get();
        std::optional<engine::Vec2> at;
        // Ended tweens may still be in the list, and this const method cannot remove them, so it
        // passes over them.
        if (model && motion.tween.IsActive())
            at = motion.onCanvas ? model->gameObject().GetComponent<engine::RectTransform>()->WorldRect().center()
                                 : OnCanvas(model->position());
        if (!at) continue;
        items.push_back({{"kind", motion.kind}, {"text", ""}, {"at", {at->x, at->y}}});
        // Compared as text, because equal string literals need not share an address.
        if (std::string_view(motion.kind) == "pop") items.back()["scale"] = model->localScale().y;
    }
    state["feedback"] = items;
    // Without a layer or a counter the numbers are reported as 0, so both keys are present in
    // every dump.
    state["flyingCoins"] = l ? l->Flying(kCoinKind) : 0;
    const engine::RollingNumber* shown = counter.get();
    state["counter"] = shown ? shown->shown() : 0;
}

}  // namespace lapmon
