#!/usr/bin/python3
"""The browser test: serves the browser build's site, drives headless Chromium through the DevTools
protocol. On the local server: the first frame, an autoplayed cutting level (frames per second, frame
work), a lost WebGL context restored, a hidden tab paused, coins kept over a reload. At 10 Mbit/s and
40 ms: the bytes before the first frame (at most 3 MB), the splash and the menu in time, the menu's
touches; the manifest as DevTools reads it. With the server stopped: every scene from the service
worker's copy; two tabs, the second refused and taking over, the first stopping; a save written in a
tab closed at once, read in a new one. Takes screenshots of each.

usage: web-browser-test.py SITE_DIR SCREENSHOT.png
"""
import asyncio
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websockets

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_server import serve  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
# A portrait phone: 360 x 640 points at two pixels a point.
PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
FIRST_FRAME_TIMEOUT_S = 120
# What a first visit may download before the first frame (page, script, wasm and the first package,
# as the server sends them compressed).
FIRST_LOAD_LIMIT_BYTES = 3_000_000
# A phone on a middling mobile network: 10 Mbit/s each way, 40 ms latency.
THROTTLE_LATENCY_MS = 40
THROTTLE_BYTES_S = 10_000_000 / 8
# Time targets. Wall time depends on how busy the machine is, so a miss is reported, and fails the
# test only when LATHER_WEB_TIME_LIMITS=1 asks for it (on a quiet machine); the byte limit always holds.
TIME_LIMITS_FAIL = os.environ.get("LATHER_WEB_TIME_LIMITS") == "1"
SPLASH_LIMIT_MS = 3000
MENU_LIMIT_MS = 4500
LOCAL_FIRST_FRAME_MS = 1000
PROGRESS_WITHIN_MS = 100
OFFLINE_TIMEOUT_S = 180
OFFLINE_SCENES = ("SoapMaking", "SoapMakingCut", "SoapFilling", "SoapFillingCut", "Bonuslevel", "SoapPeeling",
                  "SoapCutting", "MainMenu")
AUDIO_STATE = "Object.values(AL.contexts).map(c => c.audioCtx.state).join()"
LEVEL_TIMEOUT_S = 300
FPS_WINDOW_S = 5.0
# The player's culture: the daily reward writes the time in it and reads it back (Intl, not ICU).
CULTURE = os.environ.get("LATHER_WEB_LOCALE", "de-DE")
TIME_ZONE = os.environ.get("LATHER_WEB_TIME_ZONE", "Europe/Berlin")
MENU_SECONDS = 4.0
# Where a finger lands in the main menu, in the page's points (the phone above): the first day of
# the daily rewards (shown on the first visit), the settings button, the privacy link in settings.
DAILY_FIRST_DAY = (102, 220)
SETTINGS_BUTTON = (323, 36)
PRIVACY_LINK = (91, 450)
TAP_SETTLE_S = 3.0
# The page's own window.open and navigator.vibrate, recorded instead of opening tabs.
RECORDERS = """
window.latherTest = {opened: [], vibrations: 0};
window.open = function(address, target) { window.latherTest.opened.push([String(address), String(target)]); return null; };
navigator.vibrate = function() { window.latherTest.vibrations++; return true; };
"""


class Failure(Exception):
    pass


TIME_TARGETS_MISSED = []


def over_time_target(message):
    if TIME_LIMITS_FAIL:
        raise Failure(message)
    print(f"web test: over a time target: {message}", flush=True)
    TIME_TARGETS_MISSED.append(message)


def start_chromium(profile):
    args = [CHROMIUM, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
            f"--user-data-dir={profile}", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            "--ignore-gpu-blocklist", "--no-first-run", "--no-default-browser-check",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            # As on a phone: sound only after the player touched the page.
            "--autoplay-policy=user-gesture-required",
            "--window-size=360,640", "about:blank"]
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.time() + 30
    while time.time() < deadline:
        if process.poll() is not None:
            raise Failure(f"chromium exited with code {process.returncode} before it listened")
        if os.path.exists(port_file):
            lines = open(port_file).read().split()
            if lines:
                return process, int(lines[0])
        time.sleep(0.1)
    process.kill()
    raise Failure("chromium did not open its DevTools port within 30 s")


class Page:
    """One tab, spoken to through the DevTools protocol."""

    def __init__(self, socket):
        self.socket = socket
        self.next_id = 0
        self.pending = {}
        self.console = []
        self.exceptions = []
        self.transferred = 0  # bytes over the network, as sent (compressed)
        self.urls = {}  # request id -> address
        self.sent = {}  # address -> bytes over the network
        self.console_times = []  # (epoch ms, text)
        self.reader = asyncio.ensure_future(self.read())

    async def read(self):
        async for message in self.socket:
            m = json.loads(message)
            if "id" in m and m["id"] in self.pending:
                self.pending.pop(m["id"]).set_result(m)
            elif m.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in m["params"]["args"])
                self.console.append(text)
                self.console_times.append((m["params"].get("timestamp", 0), text))
            elif m.get("method") == "Network.requestWillBeSent":
                self.urls[m["params"]["requestId"]] = m["params"]["request"]["url"]
            elif m.get("method") == "Network.loadingFinished":
                sent = int(m["params"].get("encodedDataLength", 0))
                self.transferred += sent
                address = self.urls.get(m["params"]["requestId"], "?").split("?")[0]
                self.sent[address] = self.sent.get(address, 0) + sent
            elif m.get("method") == "Runtime.exceptionThrown":
                d = m["params"]["exceptionDetails"]
                self.exceptions.append(d.get("exception", {}).get("description", d.get("text", "")))

    async def call(self, method, **params):
        self.next_id += 1
        future = asyncio.get_running_loop().create_future()
        self.pending[self.next_id] = future
        await self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        reply = await asyncio.wait_for(future, 60)
        if "error" in reply:
            raise Failure(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    async def eval(self, expression):
        r = await self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in r:
            raise Failure(f"{expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def check_alive(self):
        if self.exceptions:
            raise Failure("the page threw: " + self.exceptions[0])
        errors = [line for line in self.console if "[error]" in line or "Aborted" in line]
        if errors:
            raise Failure("the game logged an error: " + errors[0])

    async def wait_for(self, expression, timeout, what):
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.check_alive()
            value = await self.eval(expression)
            if value:
                return value
            await asyncio.sleep(0.25)
        raise Failure(f"{what} did not happen within {timeout} s")

    async def wait_for_log(self, text, timeout):
        deadline = time.time() + timeout
        while not any(text in line for line in self.console):
            self.check_alive()
            if time.time() > deadline:
                raise Failure(f"the page never logged \"{text}\" within {timeout} s")
            await asyncio.sleep(0.25)

    async def tap(self, point):
        """A finger on the screen and off again, as the phone's touch screen sends it."""
        x, y = point
        await self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        await asyncio.sleep(0.1)
        await self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        await asyncio.sleep(TAP_SETTLE_S)

    async def screenshot(self, path):
        shot = await self.call("Page.captureScreenshot", format="png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))

    async def open(self, url, wait=True):
        await self.eval("0")  # settles the previous page's work before leaving it
        self.console.clear()
        self.console_times.clear()
        await self.call("Page.navigate", url=url)
        await asyncio.sleep(0.2)
        if not wait:
            return None
        await self.wait_for("typeof Module === 'object' && (Module.latherFrames || 0) > 0",
                            FIRST_FRAME_TIMEOUT_S, "the first frame")
        return await self.eval("Module.latherFirstFrameMs")


def saved_coins_expression():
    return "Module.ccall('lather_store_int', 'number', ['string'], ['coins'])"


async def connect_page(port, target_id, setup=True):
    socket = await websockets.connect(f"ws://127.0.0.1:{port}/devtools/page/{target_id}", max_size=64 << 20)
    page = Page(socket)
    page.id = target_id
    await page.call("Runtime.enable")
    await page.call("Page.enable")
    await page.call("Network.enable")
    if setup:
        await page.call("Emulation.setDeviceMetricsOverride", **PHONE)
        await page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        await page.call("Emulation.setLocaleOverride", locale=CULTURE)
        await page.call("Emulation.setTimezoneOverride", timezoneId=TIME_ZONE)
    return page


async def new_tab(browser, port, context=None):
    params = {"url": "about:blank"}
    if context:
        params["browserContextId"] = context
    target = (await browser.call("Target.createTarget", **params))["targetId"]
    return await connect_page(port, target)


async def close_tab(browser, page):
    page.reader.cancel()
    await browser.call("Target.closeTarget", targetId=page.id)
    await page.socket.close()


def console_ms(page, text, origin_ms):
    """When the page logged `text`, in ms after it was navigated to."""
    for stamp, line in page.console_times:
        if text in line:
            return stamp - origin_ms
    return None


async def frames_advance(page, seconds=1.0):
    before = await page.eval("Module.latherFrames || 0")
    await asyncio.sleep(seconds)
    return (await page.eval("Module.latherFrames || 0")) - before


async def manifest_picture(page, path):
    """The web app manifest as DevTools reports it (the data the install prompt shows), drawn as a page."""
    manifest = await page.call("Page.getAppManifest")
    errors = await page.call("Page.getInstallabilityErrors")
    data = json.loads(manifest.get("data") or "{}")
    report = {"url": manifest.get("url"), "errors": manifest.get("errors"),
              "installabilityErrors": errors.get("installabilityErrors"), "data": data}
    icon = data.get("icons", [{}])[0].get("src", "")
    html = ("<body style='font:14px monospace;background:#fff;margin:12px'><h3>Page.getAppManifest</h3>"
            f"<img src='{icon}' style='width:96px'><pre style='white-space:pre-wrap'>"
            + json.dumps(report, indent=1).replace("<", "&lt;") + "</pre></body>")
    await page.eval(f"document.open(); document.write({json.dumps(html)}); document.close(); 0")
    await asyncio.sleep(0.5)
    await page.screenshot(path)
    return report


def make_new_version(site, scratch):
    """The site as the next release would be: another version of the page and the worker (their
    compressed copies dropped, so the server sends the new bytes)."""
    copy = os.path.join(scratch, "next-site")
    shutil.copytree(site, copy)
    with open(os.path.join(copy, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    old = re.search(r"const VERSION = \"([0-9a-f]+)\";", worker).group(1)
    new = old[::-1]
    for name in ("sw.js", "lather.html"):
        path = os.path.join(copy, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new))
        for suffix in (".br", ".gz"):
            os.remove(path + suffix)
    return copy


async def run(site, screenshot):
    stem = os.path.splitext(screenshot)[0]
    server = serve(site)
    port_number = server.server_address[1]
    base = f"http://127.0.0.1:{port_number}/lather.html"
    profile = tempfile.mkdtemp(prefix="lather-chromium-")
    process = None
    lines = []
    try:
        process, port = start_chromium(profile)
        version = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version"))
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        first_target = next(t for t in targets if t.get("type") == "page")["id"]
        browser = Page(await websockets.connect(version["webSocketDebuggerUrl"], max_size=64 << 20))

        # 1. On the local server, in a profile of its own (nothing kept): the first frame, a cutting
        #    level played by the bot with its frame rate and frame work, its coins kept over a reload.
        context = (await browser.call("Target.createBrowserContext"))["browserContextId"]
        local = await new_tab(browser, port, context)
        await local.call("Network.setCacheDisabled", cacheDisabled=True)
        local_first_ms = await local.open(base)
        local_progress_ms = await local.eval("window.latherProgressShownMs")
        local_marks = await local.eval("Module.latherMarks")
        if local_first_ms > LOCAL_FIRST_FRAME_MS:
            over_time_target(f"the first frame came {local_first_ms:.0f} ms after navigating on the local server "
                             f"(target {LOCAL_FIRST_FRAME_MS}); the start's steps (ms): {local_marks}")
        if local_progress_ms is None:
            raise Failure("the page showed no progress in bytes")
        if local_progress_ms > PROGRESS_WITHIN_MS:
            over_time_target(f"the page showed progress in bytes after {local_progress_ms:.0f} ms "
                             f"(target {PROGRESS_WITHIN_MS})")
        started = time.time()
        await local.open(base + "?autoplay&seed=1&scene=SoapCutting")
        frames0, t0 = await local.eval("Module.latherFrames"), time.time()
        await asyncio.sleep(FPS_WINDOW_S)
        frames1, t1 = await local.eval("Module.latherFrames"), time.time()
        fps = (frames1 - frames0) / (t1 - t0)
        await local.screenshot(screenshot)
        coins = await local.wait_for(
            f"!Module.latherSavesBusy || Module.latherSavesBusy() ? 0 : {saved_coins_expression()}",
            LEVEL_TIMEOUT_S, "a paid cutting level (coins saved)")
        level_s = time.time() - started
        await local.eval("Module.latherFrameReport()")
        await local.wait_for_log("Frame work over", 10)
        frame_report = next(line for line in local.console if "Frame work over" in line)
        finished = stem + "-finished.png"
        await local.screenshot(finished)
        canvas = await local.eval("[Module.canvas.width, Module.canvas.height]")
        # A lost WebGL context comes back and the game draws on.
        await local.eval("window.latherLose = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');"
                         "window.latherLose.loseContext(); 0")
        await asyncio.sleep(1.0)
        lost_frames = await frames_advance(local)
        await local.eval("window.latherLose.restoreContext(); 0")
        await local.wait_for_log("The WebGL context is back", 10)
        restored_frames = await frames_advance(local)
        if lost_frames > 1 or restored_frames < 5:
            raise Failure(f"around a lost WebGL context the game drew {lost_frames} frames while lost and "
                          f"{restored_frames} in the second after it came back")
        await local.screenshot(stem + "-restored.png")
        # A hidden tab plays no frames and no sound.
        hide = ("Object.defineProperty(document, 'hidden', {{value: {0}, configurable: true}});"
                "Object.defineProperty(document, 'visibilityState', {{value: '{1}', configurable: true}});"
                "document.dispatchEvent(new Event('visibilitychange')); 0")
        await local.eval(hide.format("true", "hidden"))
        await asyncio.sleep(0.3)
        hidden_frames = await frames_advance(local)
        hidden_sound = await local.eval(AUDIO_STATE)
        await local.eval(hide.format("false", "visible"))
        shown_frames = await frames_advance(local)
        if hidden_frames > 0 or shown_frames < 5 or "running" in hidden_sound:
            raise Failure(f"a hidden tab drew {hidden_frames} frames with sound {hidden_sound}; shown again, "
                          f"{shown_frames} frames a second")
        local.check_alive()
        lines += local.console
        await local.open(base)
        coins_after_reload = await local.eval(saved_coins_expression())
        if coins_after_reload != coins:
            raise Failure(f"{coins} coins were saved, but after a reload the game has {coins_after_reload}")
        await close_tab(browser, local)
        await browser.call("Target.disposeBrowserContext", browserContextId=context)

        # 2. A first visit at 10 Mbit/s and 40 ms: bytes before the first frame, the splash, the menu.
        page = await connect_page(port, first_target)
        await page.call("Page.addScriptToEvaluateOnNewDocument", source=RECORDERS)
        await page.call("Network.emulateNetworkConditions", offline=False, latency=THROTTLE_LATENCY_MS,
                        downloadThroughput=THROTTLE_BYTES_S, uploadThroughput=THROTTLE_BYTES_S)
        await page.open(base, wait=False)
        await asyncio.sleep(0.6)
        await page.screenshot(stem + "-loading.png")
        await page.wait_for("typeof Module === 'object' && (Module.latherFrames || 0) > 0",
                            FIRST_FRAME_TIMEOUT_S, "the first frame")
        # A scene whose package is still on its way waits behind the loading bar, its package first.
        waiting = await page.eval("document.getElementById('loading').classList.contains('done') && "
                                  "!Module.latherSceneReady('SoapPeeling') && "
                                  "!document.getElementById('loading').classList.contains('done')")
        if not waiting:
            raise Failure("the peeling scene's package was there already, or no loading bar showed while it came")
        await page.screenshot(stem + "-scene-waiting.png")
        await page.wait_for("Module.latherSceneReady('SoapPeeling') && "
                            "document.getElementById('loading').classList.contains('done')",
                            OFFLINE_TIMEOUT_S, "the peeling scene's package")
        build = await page.eval("Module.latherBuild")
        later = {f"http://127.0.0.1:{port_number}/" + p["file"] for p in build["packages"][1:]}
        first_sent = {a: b for a, b in page.sent.items() if a not in later and not a.endswith("/sw.js")}
        first_load = sum(first_sent.values())
        origin = await page.eval("performance.timeOrigin")
        splash_ms = await page.eval("Module.latherFirstFrameMs")
        throttled_progress_ms = await page.eval("window.latherProgressShownMs")
        throttled_marks = await page.eval("Module.latherMarks")
        await page.wait_for_log("Scene 'MainMenu' loaded", FIRST_FRAME_TIMEOUT_S)
        menu_ms = console_ms(page, "Scene 'MainMenu' loaded", origin)
        if first_load > FIRST_LOAD_LIMIT_BYTES:
            raise Failure(f"the first load took {first_load} bytes over the network, more than the "
                          f"{FIRST_LOAD_LIMIT_BYTES} allowed: {first_sent}")
        if splash_ms > SPLASH_LIMIT_MS or menu_ms > MENU_LIMIT_MS:
            over_time_target(f"at 10 Mbit/s the splash came after {splash_ms:.0f} ms (target {SPLASH_LIMIT_MS}), "
                             f"the menu after {menu_ms:.0f} ms (target {MENU_LIMIT_MS}); the start's steps "
                             f"(ms): {throttled_marks}")
        await page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                        downloadThroughput=-1, uploadThroughput=-1)
        # The rest arrives in the background; then the service worker keeps this version.
        await page.wait_for("Module.latherOffline === true", OFFLINE_TIMEOUT_S, "every package kept for offline play")

        # The main menu as a player meets it: the culture's time, sound after a key, real touches.
        await asyncio.sleep(MENU_SECONDS)
        culture = await page.eval("Intl.DateTimeFormat().resolvedOptions().locale")
        sound_before = await page.eval(AUDIO_STATE)
        for kind in ("keyDown", "keyUp"):
            await page.call("Input.dispatchKeyEvent", type=kind, key="a", code="KeyA", text="a" if kind == "keyDown" else "")
        sound_after = await page.wait_for(f"({AUDIO_STATE}) === 'running' && 'running'", 10, "sound after a key press")
        coins_menu = await page.eval(saved_coins_expression())
        await page.screenshot(stem + "-menu.png")
        await page.tap(DAILY_FIRST_DAY)
        coins_claimed = await page.eval(saved_coins_expression())
        if coins_claimed <= coins_menu:
            raise Failure(f"a touch on the daily reward left the coins at {coins_claimed}")
        await page.tap(SETTINGS_BUTTON)
        await page.tap(PRIVACY_LINK)
        opened = await page.eval("window.latherTest.opened")
        if not any(address.startswith("https://") and target == "_blank" for address, target in opened):
            raise Failure(f"the privacy link opened no new tab (window.open calls: {opened})")
        vibrations = await page.eval("window.latherTest.vibrations")
        if vibrations < 1:
            raise Failure("the game's haptic pulses never reached navigator.vibrate")
        page.check_alive()
        lines += ["--- first visit"] + page.console
        manifest = await manifest_picture(page, stem + "-manifest.png")
        if manifest["installabilityErrors"] or manifest["errors"]:
            raise Failure(f"the web app manifest has problems: {manifest}")

        # 3. The network off (the server stopped): every scene starts and plays from the kept version.
        server.shutdown()
        server.server_close()
        offline_scenes = []
        for scene in OFFLINE_SCENES:
            await page.open(f"{base}?autoplay&seed=2&scene={scene}")
            await page.wait_for_log(f"Scene '{scene}' loaded", FIRST_FRAME_TIMEOUT_S)
            if await frames_advance(page, 2.0) < 10:
                raise Failure(f"offline, the scene {scene} does not play")
            page.check_alive()
            offline_scenes.append(scene)
            if scene == "SoapPeeling":  # the largest package, from the kept copy
                await page.screenshot(stem + "-offline.png")

        # 4. Two tabs, offline still: the second is refused, takes over, and the first stops.
        second = await new_tab(browser, port)
        await second.open(base, wait=False)
        await second.wait_for("document.getElementById('owner').classList.contains('shown')", 20,
                              "the second tab saying the game is open elsewhere")
        refused_text = await second.eval("document.getElementById('owner-text').textContent")
        if await second.eval("typeof Module === 'object' && (Module.latherFrames || 0)"):
            raise Failure("the second tab played while the first owned the save")
        await second.screenshot(stem + "-second-tab.png")
        await second.eval("document.getElementById('owner-take').click(); 0")
        await second.wait_for("(Module.latherFrames || 0) > 0", FIRST_FRAME_TIMEOUT_S, "the second tab playing")
        await page.wait_for("document.getElementById('owner').classList.contains('shown')", 10,
                            "the first tab saying it stopped")
        stopped_text = await page.eval("document.getElementById('owner-text').textContent")
        await page.screenshot(stem + "-first-tab-stopped.png")
        if await frames_advance(page) > 1:
            raise Failure("the first tab kept playing after the second took the save over")
        # A save written in the second tab, which is closed at once, read in a new tab.
        before = await second.eval(saved_coins_expression())
        await second.open(base + "?autoplay&seed=3&scene=SoapCutting")
        written = await second.wait_for(f"({saved_coins_expression()}) > {before} && {saved_coins_expression()}",
                                        LEVEL_TIMEOUT_S, "a level paid in the second tab")
        await close_tab(browser, second)
        await close_tab(browser, page)
        third = await new_tab(browser, port)
        await third.open(base)
        read_back = await third.eval(saved_coins_expression())
        if read_back != written:
            raise Failure(f"the second tab saved {written} coins and was closed; a new tab reads {read_back}")
        lines += ["--- offline and tabs"] + third.console

        # 5. A new version on the server: the next visit gets it, its worker keeps it, the old cache goes.
        old_version = build["version"]
        new_site = make_new_version(site, profile)
        server = serve(new_site, port_number)
        await third.open(base)
        await third.wait_for("Module.latherOffline === true", OFFLINE_TIMEOUT_S, "the new version kept for offline play")
        new_version = await third.eval("Module.latherBuild.version")
        caches_after = await third.eval("Module.latherCaches")
        if new_version == old_version or caches_after != ["lather-" + new_version]:
            raise Failure(f"after a new version ({old_version} -> {new_version}) the caches are {caches_after}")
        third.check_alive()
        third.reader.cancel()
        browser.reader.cancel()
    finally:
        with open(stem + "-console.log", "w") as f:
            f.write("\n".join(lines) + "\n")
        if process:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    print("web test: passed")
    for miss in TIME_TARGETS_MISSED:
        print(f"  over a time target (set LATHER_WEB_TIME_LIMITS=1 to fail on it): {miss}")
    print(f"  first load at 10 Mbit/s, 40 ms: {first_load / 1e6:.2f} MB over the network (at most "
          f"{FIRST_LOAD_LIMIT_BYTES / 1e6:.2f} MB): "
          + ", ".join(f"{a.rsplit('/', 1)[-1]} {b / 1e3:.0f} kB" for a, b in sorted(first_sent.items())))
    print(f"  at 10 Mbit/s, 40 ms: the splash {splash_ms / 1000:.2f} s, the main menu {menu_ms / 1000:.2f} s after "
          f"navigating; progress in bytes shown at {throttled_progress_ms:.0f} ms")
    print(f"  local server: the first frame {local_first_ms / 1000:.2f} s after navigating, progress in bytes at "
          f"{local_progress_ms:.0f} ms; steps (ms) {local_marks}")
    print(f"  at 10 Mbit/s, the start's steps (ms): {throttled_marks}")
    print(f"  frames per second while cutting: {fps:.1f} (headless Chromium, SwiftShader, {canvas[0]}x{canvas[1]} pixels); "
          f"{frame_report.strip()}")
    print(f"  autoplayed level paid {coins} coins in {level_s:.0f} s; the same {coins_after_reload} after a reload")
    print(f"  a lost WebGL context came back ({restored_frames} frames the second after); a hidden tab drew "
          f"{hidden_frames} frames, its sound {hidden_sound}")
    print(f"  sound: {sound_before} before the first key press, {sound_after} after it; the daily reward read its "
          f"time back in {culture}, {TIME_ZONE}; paid {coins_claimed - coins_menu} coins; the privacy link opened "
          f"{opened[0][0]}; {vibrations} haptic pulses")
    print(f"  manifest: {manifest['data'].get('name')}, {manifest['data'].get('display')}, "
          f"{manifest['data'].get('orientation')}, icons {[i['sizes'] for i in manifest['data'].get('icons', [])]}; "
          "no installability errors")
    print("  a scene whose package was still coming (SoapPeeling) waited behind the loading bar until it came")
    print(f"  offline (server stopped), every scene played: {', '.join(offline_scenes)}")
    print(f"  two tabs: the second said \"{refused_text}\", took over; the first said \"{stopped_text}\"")
    print(f"  the second tab saved {written} coins and was closed at once; a new tab read {read_back}")
    print(f"  a new version on the server ({old_version} -> {new_version}): its visit kept it, the caches are "
          f"{caches_after}")
    print(f"  screenshots: {stem}-loading.png, {stem}-manifest.png, {stem}-offline.png, {stem}-second-tab.png, {stem}-first-tab-stopped.png, {stem}-menu.png, {stem}-scene-waiting.png, "
          f"{screenshot}, {finished}, {stem}-restored.png; the page's log beside them")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    site, screenshot = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
    if not os.path.exists(os.path.join(site, "lather.html")) or not os.path.exists(os.path.join(site, "sw.js")):
        print(f"web test: {site} is no built site: build it first (scripts/web-build.sh)", file=sys.stderr)
        return 2
    try:
        asyncio.run(run(site, screenshot))
    except Failure as failure:
        print(f"web test: FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
