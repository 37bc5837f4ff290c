// Frame time of the renderer on a board as players see it (a saved state and a script: eight
// monsters, four of them running), drawn into plain targets (as the window has: the renderer
// smooths the scene's outlines itself) of the window's default size and of the full canvas,
// waiting for the GPU each frame; the full canvas also with its 3D scene at half resolution, as a
// dense screen that draws too slowly may have it. Reports wall time and the CPU time of the whole
// process, whose software driver draws on threads of its own, so a loaded machine still gives a
// steady figure.
// Runs without a display through SDL's offscreen driver.
// With LAPMON_BENCH_SHOTS=DIR, each size's last frame is also written there as a PNG, to compare
// the looks of two builds.
// Usage: lapmon_render_bench [FRAMES [STATE.json SCRIPT]]

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
#include "platform/gles/screenshot.h"
#include "platform/session/session.h"

namespace {

using lapmon::gles::Renderer;
using lapmon::gles::RenderTarget;

// The share of the resolution the scene is also drawn at, whatever the content's choice.
constexpr float kTriedSceneScale = 0.5f;

// CPU time of every thread of the process, in milliseconds.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

void Measure(lapmon::session::Session& session, Renderer& renderer, int width, int height, int frames,
             float sceneScale = 1) {
    renderer.HoldSceneScale(sceneScale);
    RenderTarget target(width, height);
    if (!target.complete()) {
        std::fprintf(stderr, "render_bench: no %dx%d target\n", width, height);
        std::exit(1);
    }
    engine::Vec2 drawable{static_cast<float>(width), static_cast<float>(height)};
    session.SetScreenShape(drawable);
    lapmon::gles::Viewport viewport = lapmon::frontend::WholeDrawable(drawable);
    std::vector<double> milliseconds, issuing, cpu;
    for (int i = 0; i < frames + 10; ++i) {
        session.Frame(1.0f / 60, {});
        double cpuStart = ProcessCpuMilliseconds();
        auto start = std::chrono::steady_clock::now();
        target.Bind();
        renderer.Render(session.engine().world(), viewport);
        // Until the picture is asked for, a software driver has mostly queued the work.
        std::chrono::duration<double, std::milli> issued = std::chrono::steady_clock::now() - start;
        target.Finish();
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        double cpuSpent = ProcessCpuMilliseconds() - cpuStart;
        if (i < 10) continue;  // the first frames draw the pictures
        milliseconds.push_back(spent.count());
        issuing.push_back(issued.count());
        cpu.push_back(cpuSpent);
    }
    if (const char* shots = std::getenv("LAPMON_BENCH_SHOTS"); shots && *shots) {
        char name[64];
        std::snprintf(name, sizeof name, "/%dx%d-scene%.2f.png", width, height, static_cast<double>(sceneScale));
        lapmon::gles::WriteScreenshot(shots + std::string(name), 0, 0, width, height);
    }
    std::printf(
        "%4dx%-4d scene x%.2f  CPU (all threads) median %6.2f ms  p90 %6.2f ms   wall median %6.2f ms  p90 %6.2f ms  "
        "(issuing the calls: median %5.2f ms)  %d frames\n",
        width, height, static_cast<double>(sceneScale), Percentile(cpu, 0.5), Percentile(cpu, 0.9), Percentile(milliseconds, 0.5),
        Percentile(milliseconds, 0.9), Percentile(issuing, 0.5), frames);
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
        std::string state = argc > 3 ? argv[2] : LAPMON_BENCH_DIR "/render_board.json";
        std::string script = argc > 3 ? argv[3] : LAPMON_BENCH_DIR "/render_board.txt";
        lapmon::Options options = lapmon::ParseOptions(
            {"--memory", "--seed", "1", "--scene", "starter1", "--prefs", state, "--script", script});
        std::istringstream noInput;
        lapmon::session::SessionInputs inputs = lapmon::session::ReadSessionInputs(options, noInput);
        std::ostringstream out;
        lapmon::session::Session session(options, inputs, out);
        Renderer renderer(inputs.data.content, inputs.data.styles);
        session.RunScript();
        Measure(session, renderer, lapmon::kDefaultWindowSize.width, lapmon::kDefaultWindowSize.height, frames);
        Measure(session, renderer, 1080, 1920, frames);
        // What a dense screen that draws too slowly could be given.
        Measure(session, renderer, 1080, 1920, frames, kTriedSceneScale);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
