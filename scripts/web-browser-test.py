#!/usr/bin/python3
"""The browser test: serves the browser build, drives headless Chromium through the DevTools protocol,
plays an autoplayed cutting level, checks that its coins are still saved after a reload, and takes a
screenshot. Prints the download size, the time to the first frame and the frames per second.

usage: web-browser-test.py BUILD_DIR SCREENSHOT.png
"""
import asyncio
import base64
import json
import os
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
PAGE_FILES = ("lather.html", "lather.js", "lather.wasm", "lather.data")
# A portrait phone: 360 x 640 points at two pixels a point.
PHONE = {"width": 360, "height": 640, "deviceScaleFactor": 2, "mobile": True}
FIRST_FRAME_TIMEOUT_S = 120
# What a first visit may download before the first frame (page, script, wasm and packed files, as the
# server sends them gzipped): a little above today's size, so a growing download fails here instead
# of going unnoticed. Raise it knowingly when the game needs more.
FIRST_LOAD_LIMIT_BYTES = 11_000_000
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
        self.reader = asyncio.ensure_future(self.read())

    async def read(self):
        async for message in self.socket:
            m = json.loads(message)
            if "id" in m and m["id"] in self.pending:
                self.pending.pop(m["id"]).set_result(m)
            elif m.get("method") == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in m["params"]["args"])
                self.console.append(text)
            elif m.get("method") == "Network.loadingFinished":
                self.transferred += int(m["params"].get("encodedDataLength", 0))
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

    async def open(self, url):
        await self.eval("0")  # settles the previous page's work before leaving it
        self.console.clear()
        await self.call("Page.navigate", url=url)
        await asyncio.sleep(0.2)
        await self.wait_for("typeof Module === 'object' && (Module.latherFrames || 0) > 0",
                            FIRST_FRAME_TIMEOUT_S, "the first frame")
        return await self.eval("Module.latherFirstFrameMs")


def saved_coins_expression():
    return "Module.ccall('lather_store_int', 'number', ['string'], ['coins'])"


async def run(build, screenshot):
    sizes = {name: os.path.getsize(os.path.join(build, name)) for name in PAGE_FILES}
    server = serve(build)
    base = f"http://127.0.0.1:{server.server_address[1]}/lather.html"
    profile = tempfile.mkdtemp(prefix="lather-chromium-")
    process = None
    try:
        process, port = start_chromium(profile)
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        target = next(t for t in targets if t.get("type") == "page")
        async with websockets.connect(target["webSocketDebuggerUrl"], max_size=64 << 20) as socket:
            page = Page(socket)
            await page.call("Runtime.enable")
            await page.call("Page.enable")
            await page.call("Network.enable")
            await page.call("Network.setCacheDisabled", cacheDisabled=True)
            await page.call("Emulation.setDeviceMetricsOverride", **PHONE)
            await page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
            await page.call("Emulation.setLocaleOverride", locale=CULTURE)
            await page.call("Emulation.setTimezoneOverride", timezoneId=TIME_ZONE)

            started = time.time()
            first_frame_ms = await page.open(base + "?autoplay&seed=1&scene=SoapCutting")
            first_load = page.transferred
            if first_load > FIRST_LOAD_LIMIT_BYTES:
                raise Failure(f"the first load took {first_load} bytes over the network, more than the "
                              f"{FIRST_LOAD_LIMIT_BYTES} allowed (FIRST_LOAD_LIMIT_BYTES)")
            frames0, t0 = await page.eval("Module.latherFrames"), time.time()
            await asyncio.sleep(FPS_WINDOW_S)
            frames1, t1 = await page.eval("Module.latherFrames"), time.time()
            fps = (frames1 - frames0) / (t1 - t0)
            # The knife at work, and below the finished level.
            await page.screenshot(screenshot)
            coins = await page.wait_for(
                f"!Module.latherSavesBusy || Module.latherSavesBusy() ? 0 : {saved_coins_expression()}",
                LEVEL_TIMEOUT_S, "a paid cutting level (coins saved)")
            level_s = time.time() - started
            finished = os.path.splitext(screenshot)[0] + "-finished.png"
            await page.screenshot(finished)
            log_lines = list(page.console)
            canvas = await page.eval("[Module.canvas.width, Module.canvas.height]")

            # A new page load: the saves are read back from IndexedDB before the game starts.
            await page.call("Page.addScriptToEvaluateOnNewDocument", source=RECORDERS)
            await page.open(base)
            page.check_alive()
            coins_after = await page.eval(saved_coins_expression())
            if coins_after != coins:
                raise Failure(f"{coins} coins were saved, but after a reload the game has {coins_after}")
            # The main menu checks the daily reward: it writes the time in the culture and reads it back.
            await page.wait_for_log("Scene 'MainMenu' loaded", FIRST_FRAME_TIMEOUT_S)
            await asyncio.sleep(MENU_SECONDS)
            culture = await page.eval("Intl.DateTimeFormat().resolvedOptions().locale")
            # Sound waits for the player: a key press (a gesture, which the game's menu ignores) starts it.
            audio_state = "Object.values(AL.contexts).map(c => c.audioCtx.state).join()"
            sound_before = await page.eval(audio_state)
            for kind in ("keyDown", "keyUp"):
                await page.call("Input.dispatchKeyEvent", type=kind, key="a", code="KeyA", text="a" if kind == "keyDown" else "")
            sound_after = await page.wait_for(f"({audio_state}) === 'running' && 'running'", 10, "sound after a key press")
            # Real touches: the daily reward pays (and is saved), the settings' privacy link opens a tab.
            await page.tap(DAILY_FIRST_DAY)
            coins_claimed = await page.eval(saved_coins_expression())
            if coins_claimed <= coins_after:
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
            log_lines += ["--- after the reload"] + page.console
            page.reader.cancel()
            with open(os.path.splitext(screenshot)[0] + "-console.log", "w") as f:
                f.write("\n".join(log_lines) + "\n")
    finally:
        if process:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)

    total = sum(sizes.values())
    print("web test: passed")
    print(f"  first load: {first_load / 1e6:.2f} MB over the network (gzipped by the server; at most "
          f"{FIRST_LOAD_LIMIT_BYTES / 1e6:.2f} MB) of {total / 1e6:.1f} MB: "
          + ", ".join(f"{n} {sizes[n] / 1e6:.2f} MB" for n in PAGE_FILES))
    print(f"  first frame: {first_frame_ms / 1000:.2f} s after the page was opened (from a local server)")
    print(f"  frames per second while cutting: {fps:.1f} (headless Chromium, SwiftShader, {canvas[0]}x{canvas[1]} pixels)")
    if sound_before == "running":
        print("  sound: running after a key press (this Chromium started it before any gesture too)")
    else:
        print(f"  sound: {sound_before} before the first key press, {sound_after} after it")
    print(f"  the main menu's daily reward read its own time back in {culture}, {TIME_ZONE}")
    print(f"  touches: the daily reward paid {coins_claimed - coins_after} coins, the privacy link opened "
          f"{opened[0][0]} in a new tab; {vibrations} haptic pulses reached navigator.vibrate")
    print(f"  autoplayed level paid {coins} coins in {level_s:.0f} s; the same {coins_after} after a reload")
    print(f"  screenshots: {screenshot} (cutting), {finished} (finished); the page's log beside them")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build, screenshot = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
    missing = [n for n in PAGE_FILES if not os.path.exists(os.path.join(build, n))]
    if missing:
        print(f"web test: {build} lacks {', '.join(missing)}: build it first (scripts/web-build.sh)", file=sys.stderr)
        return 2
    try:
        asyncio.run(run(build, screenshot))
    except Failure as failure:
        print(f"web test: FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
