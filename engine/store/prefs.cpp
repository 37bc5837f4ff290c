/*
 * Serves reads from a map in memory and sends writes to a backend in batches. Each write changes
 * values_ at once, joins the pending_ queue and is mixed into a running digest; Commit later hands
 * the whole queue to the backend in order. DiscardPending goes the other way and reloads values_
 * from what the backend holds.
 */
#include "engine/store/prefs.h"

#include <type_traits>

#include "engine/core/log.h"

namespace engine {

namespace {

// Holds what was committed, so that discarding pending writes works as it does on a file.
class MemoryBackend final : public Prefs::Backend {
public:
    explicit MemoryBackend(Prefs::Map committed = {}) : committed_(std::move(committed)) {}
    Prefs::Map LoadAll() override { return committed_; }
    void Apply(const std::vector<Prefs::Op>& ops) override {
        for (const auto& op : ops) {
            switch (op.kind) {
                case Prefs::Op::Kind::Set: committed_.insert_or_assign(op.key, op.value); break;
                case Prefs::Op::Kind::Delete: committed_.erase(op.key); break;
                case Prefs::Op::Kind::DeleteAll: committed_.clear(); break;
            }
        }
    }

private:
    Prefs::Map committed_;
};

Prefs* currentPrefs = nullptr;

}  // namespace

// The held entries count as already committed, so DiscardPending brings them back.
std::unique_ptr<Prefs> Prefs::InMemory(Map held) {
    return std::make_unique<Prefs>(std::make_unique<MemoryBackend>(std::move(held)));
}

Prefs& Prefs::Current() {
    if (!currentPrefs) throw std::logic_error("no store is set as the current one");
    return *currentPrefs;
}

bool Prefs::HasCurrent() { return currentPrefs != nullptr; }

void Prefs::SetCurrent(Prefs* prefs) { currentPrefs = prefs; }

// values_ is filled through backend_, so backend_ must be declared before it in the class: members
// are initialised in declaration order.
Prefs::Prefs(std::unique_ptr<Backend> backend) : backend_(std::move(backend)), values_(backend_->LoadAll()) {}

Prefs::~Prefs() {
    Commit();
    // Another store may have been made current since, and that one must stay installed.
    if (currentPrefs == this) currentPrefs = nullptr;
}

// Leaves writesDigest_ as it is, so the digest still covers the discarded writes.
void Prefs::DiscardPending() {
    pending_.clear();
    values_ = backend_->LoadAll();
}

template <class T>
T Prefs::Get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A value of another type is not converted: with the int 3 stored, GetFloat returns its
    // fallback.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : fallback;
}

int Prefs::GetInt(std::string_view key, int fallback) const { return Get(key, fallback); }
float Prefs::GetFloat(std::string_view key, float fallback) const { return Get(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string fallback) const { return Get(key, std::move(fallback)); }

void Prefs::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value()).first;
    it->second = value;
    // Queued even when the value is unchanged, so setting the same value twice gives two
    // operations and moves the digest twice.
    pending_.push_back({Op::Kind::Set, it->first, std::move(value)});
    Digest(pending_.back());
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // The key is copied from the entry before the erase below destroys it. A key that is not there
    // returned earlier, leaving queue and digest untouched.
    pending_.push_back({Op::Kind::Delete, it->first, {}});
    Digest(pending_.back());
    values_.erase(it);
}

void Prefs::DeleteAll() {
    values_.clear();
    // Nothing queued before matters once everything goes.
    pending_.clear();
    // Set a, DeleteAll, Set b reaches the backend as DeleteAll, Set b. The digest still includes
    // the dropped write, as it was mixed in when made.
    pending_.push_back({Op::Kind::DeleteAll, {}, {}});
    Digest(pending_.back());
}

// FNV-1a over the operation's kind, key and value.
void Prefs::Digest(const Op& op) {
    auto mix = [this](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) writesDigest_ = (writesDigest_ ^ bytes[i]) * 0x100000001b3ULL;
    };
    // Zero stands for a digest not yet started, which gets the FNV offset basis before its first
    // byte.
    if (writesDigest_ == 0) writesDigest_ = 0xcbf29ce484222325ULL;
    mix(&op.kind, sizeof op.kind);
    mix(op.key.data(), op.key.size());
    std::visit(
        [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                mix(v.data(), v.size());
            else
                mix(&v, sizeof v);
        },
        op.value);
    // Tells apart values whose bytes agree, such as the int 0 and the float 0.
    size_t index = op.value.index();
    mix(&index, sizeof index);
}

void Prefs::Commit() {
    if (pending_.empty()) return;
    try {
        backend_->Apply(pending_);
        pending_.clear();
        commitError_.clear();
    } catch (const StoreError& e) {
        // Only the first of a run of failures is logged; commitError_ stays set until a batch
        // succeeds. The queue is kept whole, so the next Commit sends the same operations again
        // from the start, followed by newer ones.
        if (commitError_.empty()) Log::Error(std::string(e.what()) + "; the writes are kept and retried");
        commitError_ = e.what();
    }
}

std::vector<std::pair<std::string, Prefs::Value>> Prefs::Entries() const { return {values_.begin(), values_.end()}; }

}  // namespace engine
