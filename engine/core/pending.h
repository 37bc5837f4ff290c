#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

// One-shot results that a routine can wait for: a request hands out a Pending, and whoever answers
// later keeps the matching Resolver. An advert request, for example:
//
//   Pending<bool> AdService::ShowRewarded() {
//       Resolver<bool> reward;
//       network().ShowRewarded([reward](bool ok) { reward.Resolve(ok); });
//       return reward.pending();
//   }
//
//   Routine KelmManager::OfferSpeedUp() {
//       bool rewarded = co_await ads.ShowRewarded();  // false as well if the service went away
//       if (rewarded) Reward(AdType::speedUp);
//   }
//
// The routine resumes in the next pass over the routines after the result came, at the latest at
// the end of that frame. When every copy of the Resolver is gone without an answer (the callback
// was dropped, its owner destroyed), the wait ends as gone. A routine stopped mid-wait is never
// resumed, whatever the source does later.
//
// Bind the result to a variable before testing it: GCC 12 miscompiles a co_await inside the
// condition of an if or a loop (the routine is never resumed).
namespace engine {

namespace detail {
struct Delivered {};
template <class T>
using PendingValue = std::conditional_t<std::is_void_v<T>, Delivered, T>;

template <class T>
struct PendingCell {
    bool settled = false;  // answered or gone: what awaiting routines watch
    std::optional<PendingValue<T>> value;
};
}  // namespace detail

// What awaiting a Pending gives: the value, or word that the source went away without one. It
// reads as the value, T{} when gone, so `bool rewarded = co_await ...` needs no unpacking.
template <class T>
class Awaited {
public:
    explicit Awaited(std::optional<T> value) : value_(std::move(value)) {}
    bool gone() const { return !value_; }
    const std::optional<T>& value() const { return value_; }
    operator T() const { return value_.value_or(T{}); }

private:
    std::optional<T> value_;
};

// For results without a value: true when it happened, false when the source went away.
template <>
class Awaited<void> {
public:
    explicit Awaited(bool happened) : happened_(happened) {}
    bool gone() const { return !happened_; }
    explicit operator bool() const { return happened_; }

private:
    bool happened_;
};

template <class T = void>
class Resolver;

// The waiting side of a one-shot result; copies wait for the same result.
template <class T = void>
class Pending {
public:
    // Already gone: for a request that cannot be made at all.
    Pending() : cell_(std::make_shared<Cell>()) { cell_->settled = true; }

    // Answered or gone.
    bool ready() const { return cell_->settled; }

    struct Awaiter : EventAwaiter {
        std::shared_ptr<const detail::PendingCell<T>> cell;
        Awaited<T> await_resume() const {
            if constexpr (std::is_void_v<T>)
                return Awaited<void>(cell->value.has_value());
            else
                return Awaited<T>(cell->value);
        }
    };
    Awaiter operator co_await() const { return {{std::shared_ptr<const bool>(cell_, &cell_->settled)}, cell_}; }

private:
    using Cell = detail::PendingCell<T>;
    friend class Resolver<T>;
    explicit Pending(std::shared_ptr<Cell> cell) : cell_(std::move(cell)) {}

    std::shared_ptr<Cell> cell_;
};

// The answering side. Copies share one answer: the first Resolve counts, later ones do nothing.
// Copyable, so it can ride in a std::function callback.
template <class T>
class Resolver {
public:
    Resolver() : producer_(std::make_shared<Producer>()) {}

    Pending<T> pending() const { return Pending<T>(producer_->cell); }
    // Whether a routine or anyone else still holds the Pending.
    bool awaited() const { return producer_->cell.use_count() > 1; }

    void Resolve() const requires std::is_void_v<T> { Settle(detail::Delivered{}); }
    template <class U = T>
    requires(!std::is_void_v<U>) void Resolve(std::type_identity_t<U> value) const { Settle(std::move(value)); }

private:
    using Cell = detail::PendingCell<T>;
    // The last copy of the Resolver going without an answer settles the result as gone.
    struct Producer {
        std::shared_ptr<Cell> cell = std::make_shared<Cell>();
        Producer() = default;
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() { cell->settled = true; }
    };

    void Settle(detail::PendingValue<T> value) const {
        Cell& cell = *producer_->cell;
        if (cell.settled) return;
        cell.value = std::move(value);
        cell.settled = true;
    }

    std::shared_ptr<Producer> producer_;
};

// An event that routines can wait for again and again, as a button's click: Next() is a Pending
// that the next Fire answers. A copy starts with nobody waiting (a copied widget is another
// widget); when the signal goes, with its owner, every wait on it ends as gone.
template <class T = void>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }
    Signal(Signal&&) = default;
    Signal& operator=(Signal&&) = default;

    Pending<T> Next() {
        std::erase_if(waiting_, [](const Resolver<T>& r) { return !r.awaited(); });  // stopped routines
        return waiting_.emplace_back().pending();
    }

    // Answers everyone waiting now; a wait begun meanwhile is for the next one.
    template <class... Value>
    void Fire(const Value&... value) {
        std::vector<Resolver<T>> waiting = std::exchange(waiting_, {});
        for (const Resolver<T>& r : waiting) r.Resolve(value...);
    }

private:
    std::vector<Resolver<T>> waiting_;
};

}  // namespace engine
