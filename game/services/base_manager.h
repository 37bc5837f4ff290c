#pragma once

#include "engine/core/component.h"

namespace lapmon {

class QnManager;

// The base of every publisher service component: they all live on the services root and reach
// each other through it.
class BaseManager : public engine::Component {
public:
    // Throws std::logic_error when no services root exists.
    static QnManager& Root();
};

}  // namespace lapmon
