#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// One installed instance per kind of service, set by the platform or a test; the installer owns
// it and must uninstall it before it goes. T names itself through T::kServiceName.
template <class T>
class CurrentService {
public:
    static T& Current() {
        if (!current_)
            throw std::logic_error(std::string("no current ") + T::kServiceName +
                                   ": the platform or the test must set one");
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }
    static void SetCurrent(T* service) { current_ = service; }

    // Installs a service for the scope's life and puts the previous one back after it.
    class Scope {
    public:
        explicit Scope(T& service) : previous_(current_) { current_ = &service; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* previous_;
    };

private:
    static inline T* current_ = nullptr;
};

}  // namespace engine
