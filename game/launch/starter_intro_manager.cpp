/*
 * Plays the introduction of a species as a timed sequence of pages. IntroTime checks that the
 * manager knows the species, fills the panel and starts TextSequence, which runs on by itself and
 * hands control back to the manager once the last page is closed. The page data, species and page
 * number are shared between the two and feed the dump. A species past the manager's last one, or
 * without an entry, goes to WaitForUpdates instead.
 */
#include "game/launch/starter_intro_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/texts.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {
constexpr float kFirstPageDelay = 2;
constexpr float kPageSeconds = 1.5f;
constexpr const char* kTapHintStyle = "<br><size=30>";
}  // namespace

void StarterIntroManager::IntroTime(MonsterName monsterName) {
    engine::Log::Info("Time to introduce " + std::string(ToString(monsterName)));
    KelmManager* manager = KelmManager::live.get();
    if (!manager) return;
    if (monsterName > manager->GetLastMonster()) return manager->WaitForUpdates();
    int index = manager->FindIndexOfName(monsterName);
    if (index < 0 || index >= static_cast<int>(introDatas.size())) return manager->WaitForUpdates();
    ShowPart(newMonsterImg.get(), false);
    ShowPart(infoText.get(), false);
    if (auto* panel = starterUI.get()) panel->SetActive(true);
    myData = introDatas[index];
    species_ = ToString(monsterName);
    page_ = -1;
    if (auto* picture = newMonsterImg.get()) picture->SetSprite(myData.mySprite);
    ShowPart(newMonsterImg.get(), true);
    // An introduction still running is stopped first; otherwise two sequences would turn pages on
    // the same label.
    StopRoutine(sequence_);
    sequence_ = StartRoutine(TextSequence());
}

bool StarterIntroManager::IntroOnShow() const { return starterUI && starterUI->activeInHierarchy(); }

// Each page waits for a finger that is down, so one held down turns a page every kPageSeconds.
engine::Routine StarterIntroManager::TextSequence() {
    // With three pages the card stays up for at least 2 + 3 * 1.5 = 6.5 seconds, even with a
    // finger held down.
    co_await engine::Wait(kFirstPageDelay);
    ShowPart(infoText.get(), true);
    for (page_ = 0; page_ < static_cast<int>(myData.infoTXT.size()); ++page_) {
        const std::string& page = myData.infoTXT[page_];
        Texts::Show(infoText.get(), page);
        co_await engine::Wait(kPageSeconds);
        // The hint is added only once the page can be closed. The lambda holds its own copy of the
        // key, as myData may be replaced while the label still uses it.
        if (auto* label = infoText.get())
            label->SetTextSource([page] {
                const Texts& texts = Texts::Current();
                return texts.Get(page) + kTapHintStyle + texts.Get("intro.tapHint");
            });
        co_await engine::Until([] { return engine::Input::Current().pointerHeld(); });
    }
    page_ = -1;
    species_.clear();
    if (auto* panel = starterUI.get()) panel->SetActive(false);
    KelmManager* manager = KelmManager::live.get();
    if (!manager) co_return;
    manager->DescraseCoin();
    manager->ReturnToMergeGame(false, false);
}

void StarterIntroManager::ShowPart(const engine::Component* part, bool shown) {
    if (part) part->gameObject().SetActive(shown);
}

// The species introduced and the page on show, counted from 1 (0 while the picture shows alone).
void StarterIntroManager::AddToDump(nlohmann::json& state) const {
    state["intro"] = {{"shown", CardOn()},
                      {"species", species_.empty() ? nlohmann::json(nullptr) : nlohmann::json(species_)},
                      {"page", page_ + 1},
                      {"pages", myData.infoTXT.size()}};
}

}  // namespace lapmon
