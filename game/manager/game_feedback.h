#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_host.h"
#include "game/core/content.h"

namespace engine {
class FeedbackLayer;
class Image;
class RollingNumber;
class Transform;
}  // namespace engine

namespace lapmon {

class KelmManager;

// How the game answers what happens, on the engine's feedback layer, beside the sequences that
// decide it and without touching what they keep or when: coins that fly between the counter, the
// buy button, the track and the reward card; amounts that rise over the runner or the fighter;
// bursts and flashes at a merge; the counter, which rolls to the balance as the coins land; and a
// badge over every runner while the speed-up runs. Each answer has its sound.
class GameFeedback : public engine::ComponentOf<GameFeedback> {
public:
    // How a battle's hit went, as the gauge's bands tell it.
    enum class Band { green, yellow, red };

    engine::Ref<KelmManager> manager;
    engine::Ref<engine::FeedbackLayer> layer;
    engine::Ref<engine::RollingNumber> counter;
    engine::Ref<engine::Image> coinIcon;  // where the counter's coins fly from and land
    engine::Ref<engine::RectTransform> spawnButton;
    engine::Ref<engine::Transform> shaken;  // what a hit shakes: the camera
    FeedbackTuning tuning;
    float speedUpScale = 1;  // the factor the speed-up badge says

    void Start() override;
    void Update() override;
    void AddToDump(nlohmann::json& state) const override;

    // `price` left the counter for the buy button; the monster bought drops in.
    void Purchase(int price, engine::Transform* bought);
    void Board(const BoardMoment& moment);
    // The after-match card pays `amount`; doubled, twice the coins fly.
    void Reward(int amount, bool doubled, engine::Vec2 from);
    // Health is counted in hundredths of a bar; `felt`: the rival hit the player's monster.
    void Damage(float share, Band band, engine::Vec3 fighter, bool felt = false);
    void Heal(float share, engine::Vec3 fighter);
    void Verdict(Band band, engine::Vec3 fighter);
    // The evolution screen has come over a merge: its picture of the monster pops in.
    void PopIn(engine::RectTransform& picture);
    // The battle's result card has come up.
    void Result(bool victory, engine::Transform& card);
    void Rematch();
    // Confetti over the line's completed card.
    void LineComplete(engine::Vec2 cardTop, float cardWidth);
    // The new line's purse is said under the counter as the counter rolls to it.
    void NewPurse(int coins);


private:
    // A motion of a monster's model that the dump reports while its tween runs.
    struct ModelMotion {
        const char* kind;
        engine::Ref<engine::Transform> model;
        engine::Tween tween;
        bool onCanvas = false;  // a widget's, not a model's
    };

    engine::Vec2 CounterPoint() const;
    std::optional<engine::Vec2> OnCanvas(engine::Vec3 world) const;
    // Coins fly to the counter carrying `amount` between them; the counter holds it back until
    // they land.
    void FlyToCounter(engine::Vec2 from, int amount, int coins, float minSeconds, float maxSeconds);
    void Payout(const BoardMoment& moment);
    void Merge(const BoardMoment& moment);
    // The merged-in monster's model, copied to stay for the meet after its monster has gone.
    engine::GameObject* MeetingModel(const BoardMoment& moment);
    // The two move together, then (`pops`) the flash, the stars, the "+1" and the merged one's pop.
    engine::Routine MeetThenPop(engine::Ref<engine::GameObject> partner, engine::Ref<engine::Transform> merged,
                                bool pops);
    // A merge's flash and stars over `body`, in canvas pixels.
    void Sparkle(engine::Rect body);
    void Track(const char* kind, engine::Transform& model, engine::Tween tween, bool onCanvas = false);
    void FloatNumber(const std::string& kind, const std::string& text, engine::Vec2 at, Rgb colour, float pop = 1);
    void SayUnderCounter(const std::string& text);
    void Sound(const char* clip) const;
    void Feel(const std::vector<int>& pattern) const;
    void ShowRunnerBadges();

    int owed_ = 0;  // coins paid whose flights have not landed yet
    std::vector<engine::Ref<engine::GameObject>> badges_;
    std::vector<ModelMotion> motions_;
    int meetings_ = 0;  // names the meeting models apart
};

}  // namespace lapmon
