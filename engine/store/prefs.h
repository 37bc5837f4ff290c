#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A store file that cannot be opened or is not a store. The message names the file and the reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The durable key-value store. Reads come from memory and see every write at once; writes are
// queued and reach the back end as one transaction per Commit().
class Prefs {
public:
    using Value = std::variant<int, float, std::string>;
    using Map = std::map<std::string, Value, std::less<>>;

    struct Op {
        enum class Kind { Set, Delete, DeleteAll };
        Kind kind;
        std::string key;
        Value value;
    };

    // The medium under the store.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual Map LoadAll() = 0;
        // All or nothing; throws StoreError and leaves the medium as it was on failure.
        virtual void Apply(const std::vector<Op>& ops) = 0;
    };

    // The back ends for files live beside their media (see sqlite_backend.h).
    // A store in memory that starts holding `held`, as a medium would.
    static std::unique_ptr<Prefs> InMemory(Map held = {});

    // The store that game code talks to; throws std::logic_error when none is set.
    static Prefs& Current();
    static bool HasCurrent();
    static void SetCurrent(Prefs* prefs);

    explicit Prefs(std::unique_ptr<Backend> backend);
    // Commits what is pending, so a clean exit keeps the last frame.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key that is absent or holds another type reads as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = "") const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes everything since the last commit as one transaction. A failure keeps the writes
    // pending for the next commit and is logged once, not again until a commit succeeds.
    void Commit();
    bool HasPendingWrites() const { return !pending_.empty(); }
    // A digest of every write made since the start or its restart, whatever the medium did with
    // it: two runs that wrote differently part here.
    uint64_t writesDigest() const { return writesDigest_; }
    void RestartWritesDigest() { writesDigest_ = 0; }
    // Why the last commit failed; empty when it succeeded.
    const std::string& commitError() const { return commitError_; }
    // Forgets the writes since the last commit; reads see the committed state again.
    void DiscardPending();

    // Every key in key order with its value.
    std::vector<std::pair<std::string, Value>> Entries() const;

private:
    template <class T>
    T Get(std::string_view key, T fallback) const;
    void Set(std::string_view key, Value value);

    std::unique_ptr<Backend> backend_;
    Map values_;
    std::vector<Op> pending_;
    std::string commitError_;
    uint64_t writesDigest_ = 0;
    void Digest(const Op& op);
};

}  // namespace engine
