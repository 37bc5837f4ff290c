/*
 * Keeps a frame-rate label up to date from one endless routine, which Start launches and which
 * alternates between waiting and sampling a single frame.
 */
#include "game/visual/fps.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"

namespace lapmon {

void Fps::Start() { StartRoutine(Measure()); }

std::string Fps::LabelFor(float framesPerSecond) {
    return "FPS :" + std::to_string(static_cast<long long>(std::nearbyint(framesPerSecond)));
}

// Every wait counts game time: while the game stands still, so does the label.
engine::Routine Fps::Measure() {
    if (engine::Text* shown = target.get()) shown->SetColor(textColor);
    for (;;) {
        if (world().time().timeScale != 1) {
            SetLabel(kPauseLabel);
            // This branch needs its own wait: without it the loop would spin without ever handing
            // control back.
            co_await engine::Wait(kShowSeconds);
            continue;
        }
        co_await engine::Wait(kSettleSeconds);
        TakeSample(world().time().unscaledDeltaTime);
        co_await engine::Wait(kShowSeconds);
    }
}

void Fps::TakeSample(float frameSeconds) {
    // Written as a negation so that NaN is refused along with zero and negative times. A frame of
    // 0.025 s gives 1 / 0.025, shown as "FPS :40".
    if (!(frameSeconds > 0)) {
        engine::Log::Warning("Fps: the last frame took no time; the label keeps its rate");
        return;
    }
    count_ = 1 / frameSeconds;
    SetLabel(LabelFor(count_));
}

void Fps::SetLabel(std::string label) {
    // Kept even without a target, so the dump still has the label.
    label_ = std::move(label);
    if (engine::Text* shown = target.get()) shown->SetText(label_);
}

// {"label", "shown"}
void Fps::AddToDump(nlohmann::json& state) const {
    const engine::Text* shown = target.get();
    state["fps"] = {{"label", label_}, {"shown", shown && shown->gameObject().activeInHierarchy()}};
}

}  // namespace lapmon
