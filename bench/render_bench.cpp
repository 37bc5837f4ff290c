// Frame time of the renderer on a board with four monsters, drawn into plain targets (as the
// window has: the renderer smooths the scene's outlines itself) of the window's default size and
// of the full canvas, waiting for the GPU each frame. Prints the software driver's thread count.
// Runs without a display through SDL's offscreen driver. Usage: lapmon_render_bench [FRAMES]

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/canvas.h"
#include "platform/desktop/game_window.h"
#include "platform/frontend/window_mapping.h"
#include "platform/gles/gl.h"
#include "platform/gles/render_target.h"
#include "platform/gles/renderer.h"
#include "platform/session/session.h"

namespace {

using lapmon::gles::Renderer;
using lapmon::gles::RenderTarget;

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

void Measure(lapmon::session::Session& session, Renderer& renderer, int width, int height, int frames) {
    RenderTarget target(width, height);
    if (!target.complete()) {
        std::fprintf(stderr, "render_bench: no %dx%d target\n", width, height);
        std::exit(1);
    }
    engine::Vec2 drawable{static_cast<float>(width), static_cast<float>(height)};
    session.SetScreenShape(drawable);
    lapmon::gles::Viewport viewport = lapmon::frontend::WholeDrawable(drawable);
    std::vector<double> milliseconds, cpu;
    for (int i = 0; i < frames + 10; ++i) {
        session.Frame(1.0f / 60, {});
        auto start = std::chrono::steady_clock::now();
        target.Bind();
        renderer.Render(session.engine().world(), viewport);
        // Until the picture is asked for, a software driver has mostly queued the work.
        std::chrono::duration<double, std::milli> issued = std::chrono::steady_clock::now() - start;
        target.Finish();
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (i < 10) continue;  // the first frames draw the pictures
        milliseconds.push_back(spent.count());
        cpu.push_back(issued.count());
    }
    std::printf(
        "%4dx%-4d  frame median %6.2f ms  p90 %6.2f ms  (of which issuing the calls: median %5.2f ms)  %d frames\n",
        width, height, Percentile(milliseconds, 0.5), Percentile(milliseconds, 0.9), Percentile(cpu, 0.5), frames);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    try {
        lapmon::desktop::SdlVideo video(true);
        lapmon::desktop::GameWindow window;
        // llvmpipe draws on LP_NUM_THREADS threads, one a core unless that says otherwise.
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("renderer: %s, threads: %s (%u cores)\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                    threads && *threads ? threads : "one a core", std::thread::hardware_concurrency());
        lapmon::Options options = lapmon::ParseOptions({"--memory", "--seed", "1", "--scene", "starter1"});
        std::istringstream noScript;
        lapmon::session::SessionInputs inputs = lapmon::session::ReadSessionInputs(options, noScript);
        const int levels[] = {1, 4, 7, 10};
        for (int tile = 0; tile < 4; ++tile) {
            std::string n = std::to_string(tile);
            inputs.prefs.push_back({"monster" + n, 0});
            inputs.prefs.push_back({"monsterlevel" + n, levels[tile]});
            inputs.prefs.push_back({"shiny" + n, tile == 2 ? 3 : 0});
        }
        std::ostringstream out;
        lapmon::session::Session session(options, inputs, out);
        Renderer renderer(inputs.data.content);
        session.RunScript();
        Measure(session, renderer, lapmon::kDefaultWindowSize.width, lapmon::kDefaultWindowSize.height, frames);
        Measure(session, renderer, 1080, 1920, frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
