#!/usr/bin/python3
"""Lays out the browser build's site: the page, its script and WebAssembly under names that carry a
hash of their bytes, the game's files in packages (the first one holds what the start-up, the main
menu and the first cutting level need; each later one what the next scenes add), the service worker
that keeps a visited version for offline play, the web app manifest with icons from the game's art,
and a brotli and a gzip copy beside every file a host may send compressed.

usage: web-package.py BUILD_DIR CONTENT_DIR GENERATED_DIR WEBPICTURE FONT... (writes BUILD_DIR/site)
"""
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import brotli
from fontTools import subset

# The scenes in the order a new player meets them; the first three are the first package.
FIRST_SCENES = ("Startup", "MainMenu", "SoapCutting")
LATER_SCENES = ("SoapMaking", "SoapMakingCut", "SoapFilling", "SoapFillingCut", "Bonuslevel", "SoapPeeling")
ASSET_SUFFIXES = (".png", ".jpg", ".jpeg", ".gltf", ".glb", ".wav", ".ogg", ".flac", ".json")
# Where the program looks for its files (an install's layout: share/lather beside the program).
CONTENT_AT = "/share/lather/content/"
GENERATED_AT = "/share/lather/generated/"
# The characters the interface can show: Latin-1 and Latin Extended-A, punctuation (with U+202F,
# which a culture's time may hold before "AM") and currency signs. The rest of each font is left
# out, and so are its hinting instructions, which a phone's pixel density does without.
FONT_UNICODES = "U+0020-007E,U+00A0-017F,U+2000-206F,U+20A0-20CF,U+2212"
COMPRESSED_SUFFIXES = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest")
# The icons are made at 256 pixels for the desktop's large window; a phone shows them at about 130,
# so the browser build ships them at half size. (Sprites with borders are drawn by their pixel sizes
# and stay as they are.)
HALVED_PICTURES = ("sprites/icon_",)
# The soaps' marbled pictures (512 pixels, where a phone shows a soap's face at about 250) become
# half-size JPEGs, a third of the PNG's bytes; every file that names one is changed to match.
JPEG_PICTURES = "textures/"
JPEG_QUALITY = 85
# The picture the home screen shows: the game's own soap icon.
ICON_SPRITE = "sprites/icon_soap.png"


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:16]


def asset_texts(value):
    """Every text in a JSON value, walked without recursion."""
    pending = [value]
    while pending:
        v = pending.pop()
        if isinstance(v, dict):
            pending.extend(v.values())
        elif isinstance(v, list):
            pending.extend(v)
        elif isinstance(v, str):
            yield v


class Files:
    """The game's files by their path in the program's file system."""

    def __init__(self, content, generated):
        self.content = content
        self.generated = generated
        self.files = {}
        for root, at in ((content, CONTENT_AT), (generated, GENERATED_AT)):
            for folder, _, names in os.walk(root):
                for name in names:
                    if name.startswith("."):
                        continue
                    full = os.path.join(folder, name)
                    self.files[at + os.path.relpath(full, root)] = full

    def resolve(self, asset):
        """The file an asset path names, as the asset database finds it (generated first)."""
        asset = asset.split("#")[0]
        if ".." in asset:
            return None
        for at in (GENERATED_AT, CONTENT_AT):
            if at + asset in self.files:
                return at + asset
        return None

    def scene_files(self, scene):
        """The scene's file, its templates and every asset they name, the way the scene preloader
        plans them, plus the files those assets name in turn (a material's pictures)."""
        found = set()
        pending = [CONTENT_AT + "scenes/" + scene + ".json"]
        while pending:
            path = pending.pop()
            if path in found or path not in self.files:
                continue
            found.add(path)
            if not path.endswith((".json", ".gltf")):
                continue
            try:
                with open(self.files[path], encoding="utf-8") as f:
                    data = json.load(f)
            except (OSError, ValueError):
                continue  # the game reports a broken file; it still belongs to this scene
            for text in asset_texts(data):
                name = text.lower()
                if name.startswith("templates/") and name.endswith(".json"):
                    pending.append(CONTENT_AT + text)
                elif name.split("#")[0].endswith(ASSET_SUFFIXES):
                    resolved = self.resolve(text)
                    if resolved:
                        pending.append(resolved)
        return found


def subset_font(path):
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    unicodes = []
    for part in FONT_UNICODES.split(","):
        low, _, high = part[2:].partition("-")
        unicodes.extend(range(int(low, 16), int(high or low, 16) + 1))
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def read_png(data):
    """(width, height, channels, rows) of an 8-bit, non-interlaced RGB or RGBA PNG, else None."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    at, idat, header = 8, b"", None
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + size]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or interlace or color not in (2, 6):
        return None
    channels = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def halve_png(data):
    """The picture at half its width and height (each pixel the mean of four), or None."""
    png = read_png(data)
    if not png:
        return None
    width, height, channels, rows = png
    half_w, half_h = width // 2, height // 2
    raw = bytearray()
    previous = bytearray(half_w * channels)
    for y in range(half_h):
        top, bottom = rows[2 * y], rows[2 * y + 1]
        line = bytearray(half_w * channels)
        for x in range(half_w):
            for c in range(channels):
                i = 2 * x * channels + c
                line[x * channels + c] = (top[i] + top[i + channels] + bottom[i] + bottom[i + channels] + 2) >> 2
        # Each row filtered with Up, which suits smooth pictures.
        raw += b"\x02" + bytes((line[i] - previous[i]) & 255 for i in range(len(line)))
        previous = line
    color = 2 if channels == 3 else 6
    header = struct.pack(">IIBBBBB", half_w, half_h, 8, color, 0, 0, 0)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")


def as_jpeg(tool, source):
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "picture.jpg")
        subprocess.run([tool, source, out, str(JPEG_QUALITY), "0.5"], check=True)
        with open(out, "rb") as f:
            return f.read()


def plan_packages(files, fonts, picture_tool):
    """[(name, {path: bytes}, scenes)]: each scene's files in the first package that needs them; a
    package lists every scene that needs one of its files (the scene waits for all of those)."""
    needs = {scene: files.scene_files(scene) for scene in FIRST_SCENES + LATER_SCENES}
    first = set().union(*(needs[s] for s in FIRST_SCENES))
    # Every scene and template file is small and the start-up reads them all.
    first |= {p for p in files.files if p.startswith(CONTENT_AT) or p == GENERATED_AT + "manifest.json"}
    # A file no scene names (a designer's spare asset) is still there, last.
    plan = [("start", first)] + [(s, needs[s]) for s in LATER_SCENES] + [("rest", set(files.files))]
    packages = []
    placed = set()
    for name, paths in plan:
        chosen = sorted(paths - placed)
        placed |= paths
        if not chosen and name != "start":
            continue
        members = {}
        for path in chosen:
            with open(files.files[path], "rb") as f:
                members[path] = f.read()
            if path.startswith(tuple(GENERATED_AT + p for p in HALVED_PICTURES)) and path.endswith(".png"):
                members[path] = halve_png(members[path]) or members[path]
        scenes = [s for s in needs if needs[s] & set(chosen)]
        packages.append((name, members, scenes))
    packages[0][1].update(fonts)
    # The marbled pictures as JPEGs, and the names of them changed wherever a file gives them.
    renamed = {}
    for _, members, _ in packages:
        for path in [p for p in members if p.startswith(GENERATED_AT + JPEG_PICTURES) and p.endswith(".png")]:
            jpeg = path[:-len(".png")] + ".jpg"
            members[jpeg] = as_jpeg(picture_tool, files.files[path])
            del members[path]
            renamed[path[len(GENERATED_AT):].encode()] = jpeg[len(GENERATED_AT):].encode()
    for _, members, _ in packages:
        for path in members:
            if path.endswith(".json"):
                for old, new in renamed.items():
                    members[path] = members[path].replace(b'"' + old + b'"', b'"' + new + b'"')
    return packages


def write(site, name, data):
    path = os.path.join(site, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if name.endswith(COMPRESSED_SUFFIXES):
        with open(path + ".br", "wb") as f:
            f.write(brotli.compress(data, quality=11))
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(data, 9, mtime=0))


def hashed(site, stem, suffix, data):
    name = f"{stem}.{content_hash(data)}{suffix}"
    write(site, name, data)
    return name


def png_size(data):
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 5:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build, content, generated, picture_tool, font_paths = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
    site = os.path.join(build, "site")
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(site)
    files = Files(content, generated)
    missing = [s for s in FIRST_SCENES + LATER_SCENES if CONTENT_AT + f"scenes/{s}.json" not in files.files]
    if missing:
        print(f"web-package: no scene file for {', '.join(missing)} in {content}/scenes", file=sys.stderr)
        return 1
    # The game reads its own fonts from share/lather/fonts when the system has none (a page has none).
    fonts = {"/share/lather/fonts/" + os.path.basename(path): subset_font(path) for path in font_paths}

    index = []
    for name, members, scenes in plan_packages(files, fonts, picture_tool):
        blob = bytearray()
        entries = []
        for path in sorted(members):
            entries.append([path, len(blob), len(members[path])])
            blob += members[path]
        file = hashed(site, f"packages/{name}", ".data", bytes(blob))
        index.append({"name": name, "file": file, "bytes": len(blob), "scenes": scenes, "files": entries})

    with open(os.path.join(build, "lather.js"), "rb") as f:
        script = f.read()
    with open(os.path.join(build, "lather.wasm"), "rb") as f:
        wasm = f.read()
    script_name = hashed(site, "lather", ".js", script)
    wasm_name = hashed(site, "lather", ".wasm", wasm)

    with open(os.path.join(generated, ICON_SPRITE), "rb") as f:
        icon = f.read()
    width, height = png_size(icon)
    icon_name = hashed(site, "icons/lather", ".png", icon)
    manifest = {
        "name": "Lather", "short_name": "Lather",
        "description": "Cut soap layer by layer and find the gift inside.",
        "start_url": "lather.html", "scope": "./", "id": "lather",
        "display": "standalone", "orientation": "portrait",
        "background_color": "#f6d7e4", "theme_color": "#f6d7e4",
        "icons": [{"src": icon_name, "sizes": f"{width}x{height}", "type": "image/png", "purpose": "any"}],
    }
    manifest_name = hashed(site, "lather", ".webmanifest", json.dumps(manifest, indent=1).encode())

    # The page names exactly one version's files; the version is the hash of that list.
    build_info = {
        "script": script_name, "scriptBytes": len(script), "wasm": wasm_name, "wasmBytes": len(wasm), "manifest": manifest_name, "icon": icon_name,
        "packages": index,
    }
    listing = [script_name, wasm_name, manifest_name, icon_name] + [p["file"] for p in index]
    version = content_hash(json.dumps(build_info, sort_keys=True).encode())
    build_info["version"] = version
    with open(os.path.join(build, "lather.html"), encoding="utf-8") as f:
        page = f.read()
    page, count = re.subn(r"/\*@LATHER_BUILD@\*/null", lambda _: json.dumps(build_info, separators=(",", ":")), page)
    if count != 1:
        print("web-package: the page has no /*@LATHER_BUILD@*/ mark (cmake/web/shell.html)", file=sys.stderr)
        return 1
    # Emscripten's own script tag: the page starts the hashed script itself.
    page = re.sub(r'<script[^>]*src="lather\.js"[^>]*></script>', "", page)
    page = page.replace("@LATHER_MANIFEST@", manifest_name)
    write(site, "lather.html", page.encode())

    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "web", "sw.js"),
              encoding="utf-8") as f:
        worker = f.read()
    files_json = json.dumps(["lather.html"] + listing)
    worker = worker.replace("/*@LATHER_VERSION@*/''", json.dumps(version)).replace("/*@LATHER_FILES@*/[]", files_json)
    write(site, "sw.js", worker.encode())

    # What a first visit downloads before the first frame, and what follows, as a host sends it.
    def sent(name):
        return {suffix or "raw": os.path.getsize(os.path.join(site, name + suffix))
                for suffix in ("", ".br", ".gz") if os.path.exists(os.path.join(site, name + suffix))}
    first = ["lather.html", script_name, wasm_name, index[0]["file"]]
    print(f"web-package: version {version}")
    print(f"  {'file':44} {'bytes':>10} {'brotli':>10} {'gzip':>10}")
    totals = [0, 0, 0]

    def row(name, sizes):
        print(f"  {name:44} {sizes[0]:>10} {sizes[1]:>10} {sizes[2]:>10}")

    for name in first + ["first load"] + [p["file"] for p in index[1:]]:
        if name == "first load":
            row(name, totals)
            continue
        s = sent(name)
        sizes = [s["raw"], s.get(".br", s["raw"]), s.get(".gz", s["raw"])]
        row(name, sizes)
        if name in first:
            totals = [a + b for a, b in zip(totals, sizes)]
    return 0


if __name__ == "__main__":
    sys.exit(main())
