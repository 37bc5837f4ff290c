#pragma once

#include <utility>

#include "engine/services/application.h"
#include "engine/services/audio_out.h"
#include "engine/services/browser.h"
#include "engine/services/haptics.h"

namespace lapmon::frontend {

// A front end's own forms of the services, current for the run's life. The arguments go to the
// audio output.
template <class Audio, class Vibration, class Links>
struct Services {
    template <class... AudioArguments>
    explicit Services(AudioArguments&&... arguments) : audio(std::forward<AudioArguments>(arguments)...) {}

    Audio audio;
    engine::AudioOut::Scope audioScope{audio};
    Vibration haptics;
    engine::Haptics::Scope hapticsScope{haptics};
    Links browser;
    engine::Browser::Scope browserScope{browser};
    engine::Application application;
    engine::Application::Scope applicationScope{application};
};

}  // namespace lapmon::frontend
