#include "platform/web/BrowserPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Web Audio contexts start suspended until the page has been touched. Emscripten's OpenAL resumes
// them on touchstart, which mobile browsers do not count as a gesture; touchend, pointerup, click
// and keydown they do.
// clang-format off
EM_JS(void, InstallAudioResume, (), {
    const resume = function() {
        if (typeof AL === 'undefined' || !AL.contexts) return;
        for (const id in AL.contexts) {
            const context = AL.contexts[id];
            if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
        }
    };
    for (const name of ['touchend', 'pointerup', 'click', 'keydown']) {
        document.addEventListener(name, resume, {capture: true, passive: true});
    }
});
// clang-format on

// Whether the page holds every package a scene needs (a page without packages has them all). A
// scene load waiting for them shows the loading bar (`loading`); the preloader only asks.
// clang-format off
EM_JS(int, SceneFilesHere, (const char* scene, int loading), {
    if (!Module.latherSceneReady) return 1;
    return (loading ? Module.latherSceneReady : Module.latherSceneHere)(UTF8ToString(scene)) ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, SetSound, (int running), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (const id in AL.contexts) {
        const context = AL.contexts[id];
        if (!context || !context.audioCtx) continue;
        if (running && context.audioCtx.state === 'suspended') context.audioCtx.resume();
        if (!running && context.audioCtx.state === 'running') context.audioCtx.suspend();
    }
});
// clang-format on

// The page's own hooks into the game: a save written out now when the tab goes, the frame report
// on request (Module.latherFrameReport()), and the stop when another tab takes the save over.
// clang-format off
EM_JS(void, InstallPageHooks, (), {
    const flush = function() {
        const s = Module.latherSaves;
        if (s && s.start && !s.stopped) s.start();
    };
    window.addEventListener('pagehide', function() { flush(); Module._lather_frame_report(); });
    document.addEventListener('visibilitychange', function() { if (document.hidden) flush(); });
    Module.latherFrameReport = function() { Module._lather_frame_report(); };
    Module.latherStopForOtherTab = function() {
        if (Module.latherSaves) Module.latherSaves.stopped = true;
        Module._lather_stop_for_other_tab();
    };
});
// clang-format on

bool hidden = false;
bool stopped = false;
bool contextLost = false;
bool contextRestored = false;

void FollowPage() {
    if (stopped || hidden || contextLost) {
        emscripten_pause_main_loop();
        SetSound(0);
    } else {
        emscripten_resume_main_loop();
        SetSound(1);
    }
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    hidden = event->hidden;
    FollowPage();
    return EM_FALSE;
}

// Handled (true), so that the browser gives the context back when it can.
EM_BOOL OnContextLost(int, const void*, void*) {
    Log::Warning("The WebGL context was lost; the game waits for it to come back");
    contextLost = true;
    FollowPage();
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    Log::Info("The WebGL context is back");
    contextLost = false;
    contextRestored = true;
    FollowPage();
    return EM_TRUE;
}

// clang-format off
EM_JS(void, CountFrame, (), {
    Module.latherFrames = (Module.latherFrames || 0) + 1;
    if (Module.latherFrames === 1) {
        Module.latherFirstFrameMs = performance.now();
        if (Module.latherFirstFrame) Module.latherFirstFrame();
    }
});
// clang-format on

// Writes left, bottom, right, top into out[0..3].
// clang-format off
EM_JS(void, ReadSafeArea, (float* out), {
    const canvas = Module.canvas;
    let insets = [0, 0, 0, 0];
    if (Module.latherSafeArea && canvas && canvas.clientWidth > 0 && canvas.clientHeight > 0) {
        const css = Module.latherSafeArea();
        const box = canvas.getBoundingClientRect();
        const scale = canvas.width / canvas.clientWidth;
        // Only the part of a cut-out that reaches over the canvas matters.
        insets = [Math.max(0, css[0] - box.left), Math.max(0, css[1] - (window.innerHeight - box.bottom)),
                  Math.max(0, css[2] - (window.innerWidth - box.right)), Math.max(0, css[3] - box.top)]
                     .map(function(v) { return (v || 0) * scale; });
    }
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = insets[i];
});
// clang-format on

}  // namespace

void StartBrowserPage(Runtime& runtime) {
    InstallAudioResume();
    InstallPageHooks();
    runtime.SetSceneGate([](const std::string& scene) { return SceneFilesHere(scene.c_str(), 1) != 0; });
    runtime.SetSceneFilesCheck(
        [](const std::string& scene) { return SceneFilesHere(scene.c_str(), 0) != 0; });
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, OnContextRestored);
}

bool TakeBrowserContextRestored() {
    const bool restored = contextRestored;
    contextRestored = false;
    return restored;
}

void BrowserFrameShown() {
    CountFrame();
}

SafeAreaInsets BrowserSafeAreaInsets() {
    float v[4] = {0, 0, 0, 0};
    ReadSafeArea(v);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace engine

// Another tab owns the save now: this one plays no more frames (so writes nothing) and is silent.
extern "C" EMSCRIPTEN_KEEPALIVE void lather_stop_for_other_tab() {
    engine::Log::Warning("The game was opened in another tab; this tab stops and saves nothing more");
    engine::stopped = true;
    engine::FollowPage();
}
