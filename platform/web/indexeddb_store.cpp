#include "platform/web/indexeddb_store.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace lapmon::web {
namespace {

// The kinds a stored value has: the index of its type in Prefs::Value.
constexpr int kIntKind = 0, kFloatKind = 1, kTextKind = 2;

// The page answers with null, or with the reason a step failed in a string it allocated.
void ThrowOnFailure(char* reason) {
    if (!reason) return;
    std::string message = reason;
    std::free(reason);
    throw engine::StoreError(message);
}

}  // namespace
}  // namespace lapmon::web

// The page's side of the save (library.js).
extern "C" {
char* lapmon_save_open_failure();
char* lapmon_save_read(engine::Prefs::Map* into);
void lapmon_save_begin();
void lapmon_save_set(const char* key, size_t keyLength, int kind, double number, const char* text, size_t textLength);
void lapmon_save_delete(const char* key, size_t keyLength);
void lapmon_save_delete_all();
char* lapmon_save_commit();

// Called by the page for each stored entry while it reads the save; false for a value that is
// not of its kind, which refuses the save as the desktop refuses such a file.
EMSCRIPTEN_KEEPALIVE bool lapmon_save_entry(engine::Prefs::Map* into, const char* key, size_t keyLength, int kind,
                                            double number, const char* text, size_t textLength) {
    std::string name(key, keyLength);
    // A whole number too wide for the game reads as the nearest it can hold.
    if (kind == lapmon::web::kIntKind && std::isfinite(number) && number == std::floor(number)) {
        double clamped = std::clamp<double>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        into->insert_or_assign(std::move(name), static_cast<int>(clamped));
    } else if (kind == lapmon::web::kFloatKind) {
        into->insert_or_assign(std::move(name), static_cast<float>(number));
    } else if (kind == lapmon::web::kTextKind && text) {
        into->insert_or_assign(std::move(name), std::string(text, textLength));
    } else {
        return false;
    }
    return true;
}
}

namespace lapmon::web {

engine::Prefs::Map IndexedDbBackend::LoadAll() {
    engine::Prefs::Map values;
    ThrowOnFailure(lapmon_save_read(&values));
    return values;
}

void IndexedDbBackend::Apply(const std::vector<engine::Prefs::Op>& ops) {
    lapmon_save_begin();
    for (const engine::Prefs::Op& op : ops) {
        switch (op.kind) {
            case engine::Prefs::Op::Kind::Set:
                if (const int* i = std::get_if<int>(&op.value))
                    lapmon_save_set(op.key.data(), op.key.size(), kIntKind, *i, nullptr, 0);
                else if (const float* f = std::get_if<float>(&op.value))
                    lapmon_save_set(op.key.data(), op.key.size(), kFloatKind, *f, nullptr, 0);
                else if (const std::string* t = std::get_if<std::string>(&op.value))
                    lapmon_save_set(op.key.data(), op.key.size(), kTextKind, 0, t->data(), t->size());
                break;
            case engine::Prefs::Op::Kind::Delete: lapmon_save_delete(op.key.data(), op.key.size()); break;
            case engine::Prefs::Op::Kind::DeleteAll: lapmon_save_delete_all(); break;
        }
    }
    ThrowOnFailure(lapmon_save_commit());
}

std::unique_ptr<engine::Prefs> OpenIndexedDbStore() {
    ThrowOnFailure(lapmon_save_open_failure());
    return std::make_unique<engine::Prefs>(std::make_unique<IndexedDbBackend>());
}

}  // namespace lapmon::web
