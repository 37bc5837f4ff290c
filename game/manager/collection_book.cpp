/*
 * Shows the player's progress along the evolution line in the top bar and in the collection book,
 * and animates the book open and shut. Both displays start from the saved index that LineIndex
 * loads: it picks the bar's catalogue entries and decides which book slots count as reached.
 * Opening and closing go through TurnBook, which keeps the current turn in bookTurn and stops the
 * earlier one first. OpenBook fades the backdrop in and then swings the page flat; CloseBook runs
 * the other way round and deactivates the book last, and that active flag is what BookShown reads.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/board/monster.h"
#include "game/core/m_data.h"
#include "game/core/texts.h"
#include "game/manager/kelm_manager.h"

namespace lapmon {
namespace {
constexpr int kBookSlots = 12;
constexpr float kBookBackdropAlpha = 0.8f;
constexpr float kBookFadeSeconds = 0.3f;
constexpr float kPageTurnSeconds = 0.2f;
constexpr engine::Vec3 kPageEdgeOn{0, 90, 0};
constexpr const char* kBookTurnId = "bookTurn";
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kClear{0, 0, 0, 0};

// A null parent gives null, so lookups can be nested without a test at each level. Only the upper
// bound is checked: index must not be negative.
engine::Transform* ChildAt(engine::Transform* parent, int index) {
    return parent && index < parent->childCount() ? parent->GetChild(index) : nullptr;
}

// A slot's picture is the image on its child 1's child 1, its name the label on child 0.
engine::Image* SlotPicture(engine::Transform* slot) {
    engine::Transform* picture = ChildAt(ChildAt(slot, 1), 1);
    return picture ? picture->gameObject().GetComponent<engine::Image>() : nullptr;
}

// Child 0 here belongs to the slot's child 1, the same parent that holds the picture.
engine::Text* SlotName(engine::Transform* slot) {
    engine::Transform* name = ChildAt(ChildAt(slot, 1), 0);
    return name ? name->gameObject().GetComponent<engine::Text>() : nullptr;
}

void SetFrameEnabled(engine::Transform* frame, bool enabled) {
    if (auto* image = frame ? frame->gameObject().GetComponent<engine::Image>() : nullptr) image->SetEnabled(enabled);
}
}  // namespace

// The max keeps the last argument at 0 when the monster list is empty, where size - 1 would give
// -1.
int KelmManager::LineIndex() const {
    return MData::Load(kword::evolutionLine, 0, std::max(0, static_cast<int>(fullMonsterList.size()) - 1));
}

void KelmManager::ShowStages(int first) {
    engine::Image* pictures[] = {topBar.stage1img.get(), topBar.stage2img.get(), topBar.stage3img.get()};
    // A stage without a catalogue entry or an image is skipped and keeps the sprite it had.
    for (int i = 0; i < 3; ++i)
        if (Monster* entry = CatalogueEntry(first + i); entry && pictures[i])
            pictures[i]->SetSprite(entry->myMonsterSprite);
}

// The bars run from the line's first stage to its last, driven by the best monster on the board.
void KelmManager::InitializeTopInfoUI() {
    int idx = LineIndex();
    Monster* line = CatalogueEntry(idx);
    // Leaves the whole bar as it was while the line's monster comes after the last monster.
    if (!line || line->monsterName > GetLastMonster()) return;
    auto setLevel = [](engine::Text* label, const Monster* m) {
        if (m) Texts::Show(label, "common.level", {Texts::Current().Number(m->evolutionLevel)});
    };
    auto setBar = [](engine::Slider* bar, float value) {
        if (bar) bar->SetValue(value);
    };
    auto setColour = [](engine::Image* image, engine::Color colour) {
        if (image) image->SetColor(colour);
    };
    auto highest = static_cast<float>(FindHighestLevelMonster());
    engine::Transform* frame = topBar.stage2img ? topBar.stage2img->transform().parent() : nullptr;
    if (line->stageNo == 1) {
        ShowStages(idx);
        setLevel(topBar.stage2evoLevelText.get(), line);
        setLevel(topBar.stage3evoLevelText.get(), CatalogueEntry(idx + 1));
        setColour(topBar.stage2bo.get(), topBar.lockedColor);
        // With a highest level of 3 and an evolution level of 6 the first bar stands at 0.5; the
        // casts to float keep this from being an integer division.
        setBar(topBar.evoBar1Fill.get(), highest / static_cast<float>(line->evolutionLevel));
        // The second bar and its colours are reset as well, so nothing set by the stage 2 branch
        // stays behind.
        setBar(topBar.evoBar2Fill.get(), 0);
        setColour(topBar.evoLineFillBar.get(), kClear);
        SetFrameEnabled(frame, false);
        SetFrameEnabled(frame ? frame->parent() : nullptr, false);
    } else if (line->stageNo == 2) {
        ShowStages(idx - 1);
        if (engine::Text* label = topBar.stage2evoLevelText.get()) label->SetText("");
        setLevel(topBar.stage3evoLevelText.get(), line);
        setColour(topBar.stage2bo.get(), kClear);
        auto start = static_cast<float>(line->startingLevel);
        // Progress counts from the stage's own starting level: starting at 5 and evolving at 10, a
        // highest level of 7 gives (7 - 5) / (10 - 5) = 0.4.
        setBar(topBar.evoBar2Fill.get(), (highest - start) / (static_cast<float>(line->evolutionLevel) - start));
        setBar(topBar.evoBar1Fill.get(), 1);
        SetFrameEnabled(frame, true);
        SetFrameEnabled(frame ? frame->parent() : nullptr, true);
        setColour(topBar.evoLineFillBar.get(), topBar.evolutionLineFillColor);
    }
}

// The species met so far in colour with their names, the others as silhouettes, and the count.
void KelmManager::FillCollectionBook() {
    engine::Transform* slots = collection.slotsParent.get();
    if (!slots) return;
    int reached = LineIndex();
    int shown = std::min(kBookSlots, slots->childCount());
    for (int i = 0; i < shown; ++i) {
        engine::Image* picture = SlotPicture(slots->GetChild(i));
        Monster* entry = CatalogueEntry(i);
        // A slot skipped here still counts in the total below.
        if (!picture || !entry) continue;
        picture->SetSprite(entry->myMonsterSprite);
        picture->SetColor(i <= reached ? kWhite : kBlack);
        if (engine::Text* name = SlotName(slots->GetChild(i))) name->SetText(i <= reached ? entry->monsterNameText : "?");
    }
    // The index is zero-based, hence the + 1: a reached index of 2 with 12 slots reads "3/12". The
    // clamp keeps the first number from passing the second when the line is longer than the book.
    if (engine::Text* count = collection.collectionCount.get())
        count->SetText(std::to_string(std::clamp(reached + 1, 0, shown)) + "/" + std::to_string(shown));
}

engine::Image* KelmManager::BookPanel() const {
    engine::Transform* book = collection.collectionBook.get();
    return book ? book->gameObject().GetComponent<engine::Image>() : nullptr;
}

engine::Transform* KelmManager::BookPage() const { return ChildAt(collection.collectionBook.get(), 1); }

float KelmManager::CollectionBookAlpha() const {
    const engine::Image* panel = BookPanel();
    return panel ? panel->alpha() : 0;
}

void KelmManager::SetCollectionBookAlpha(float alpha) {
    if (engine::Image* panel = BookPanel()) panel->SetAlpha(alpha);
}

bool KelmManager::BookShown() const {
    engine::Transform* book = collection.collectionBook.get();
    return book && book->gameObject().activeSelf();
}

// A new opening or closing takes over from one still under way.
void KelmManager::TurnBook(engine::Routine turn) {
    StopRoutine(bookTurn);
    if (engine::Image* panel = BookPanel()) engine::DOKill(*panel, kBookTurnId);
    if (engine::Transform* page = BookPage()) engine::DOKill(*page, kBookTurnId);
    bookTurn = StartRoutine(std::move(turn));
}

// The lambdas hold a Ref and test it on each call, so a tween that outlives the manager reads 0
// and writes nothing. The id is the one TurnBook kills by.
engine::Tween KelmManager::FadeBook(float alpha) {
    engine::Ref<KelmManager> self(this);
    return engine::DOFloat([self] { return self ? self->CollectionBookAlpha() : 0.0f; },
                           [self](float a) {
                               if (self) self->SetCollectionBookAlpha(a);
                           },
                           alpha, kBookFadeSeconds, BookPanel())
        .SetId(kBookTurnId);
}

void KelmManager::OpenCollectionBook() {
    engine::Transform* book = collection.collectionBook.get();
    engine::Transform* page = BookPage();
    // The book stays active until CloseBook has finished, so a call during a closing does nothing.
    if (!book || !page || BookShown()) return;
    // Backdrop and page get their hidden starting state before OpenBook animates them; the fade
    // then raises only the alpha of this black.
    if (engine::Image* panel = BookPanel()) panel->SetColor(kClear);
    book->gameObject().SetActive(true);
    page->SetLocalEulerAngles(kPageEdgeOn);
    if (auto* badge = collection.newMonsterNotification.get()) badge->SetActive(false);
    TurnBook(OpenBook(page));
}

engine::Routine KelmManager::OpenBook(engine::Ref<engine::Transform> page) {
    engine::TweenEnd faded = co_await FadeBook(kBookBackdropAlpha);
    // The page is a Ref because it may be destroyed during the fade, so it is tested again after
    // the wait. A fade cut short ends the routine before the page turns.
    if (faded != engine::TweenEnd::Completed || !page) co_return;
    co_await engine::DOLocalRotate(*page, {0, 0, 0}, kPageTurnSeconds).SetId(kBookTurnId);
}

void KelmManager::CloseCollectionBook() {
    engine::Transform* page = BookPage();
    if (!page || !BookShown()) return;
    TurnBook(CloseBook(page));
}

engine::Routine KelmManager::CloseBook(engine::Ref<engine::Transform> page) {
    engine::TweenEnd turned = co_await engine::DOLocalRotate(*page, kPageEdgeOn, kPageTurnSeconds).SetId(kBookTurnId);
    // Stopping here keeps an interrupted closing from fading or deactivating the book.
    if (turned != engine::TweenEnd::Completed) co_return;
    engine::TweenEnd faded = co_await FadeBook(0);
    if (faded != engine::TweenEnd::Completed) co_return;
    if (engine::Transform* book = collection.collectionBook.get()) book->gameObject().SetActive(false);
    // This is the image on the slot itself, not the picture inside it, for the slot at the current
    // line index.
    engine::Transform* slot = ChildAt(collection.slotsParent.get(), LineIndex());
    if (auto* highlight = slot ? slot->gameObject().GetComponent<engine::Image>() : nullptr)
        highlight->SetEnabled(false);
}

// The colours the book and the top bar set, by image name.
void KelmManager::AddColoursToDump(nlohmann::json& state) const {
    nlohmann::json colours = nlohmann::json::object();
    auto add = [&colours](const engine::Image* image) {
        if (!image) return;
        engine::Color c = image->color();
        // Entries are keyed by object name, so of several images with the same name the last one
        // added remains.
        colours[image->gameObject().name()] = {c.r, c.g, c.b, c.a};
    };
    add(topBar.stage2bo.get());
    add(topBar.evoLineFillBar.get());
    if (engine::Transform* slots = collection.slotsParent.get())
        for (engine::Transform* slot : slots->children()) add(SlotPicture(slot));
    state["colors"] = std::move(colours);
}

}  // namespace lapmon
