#include "platform/web/BrowserPage.h"

#include <emscripten.h>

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

void StartBrowserPage() {
    InstallAudioResume();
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
