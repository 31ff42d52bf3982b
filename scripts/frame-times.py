#!/usr/bin/python3
"""Each frame of a lather run timed on its own, with the scene loads and the cutter's cuts marked.

    scripts/frame-times.py BINARY [lather options...]      (as root, with perf; FRAMES=-v lists frames)

Uprobes (perf probe) on Runtime::Frame's entry and return time every frame; probes on LoadSceneNow,
Cutter::GetSlice and Cutter::SliceObject mark the scene loads and time the cuts. Prints the game's
own frame report (run it with --log-level debug) beside the same figures from the probes, the
splash frames (those before the first scene load in the loop), each scene entry (the load's frame
and the two after it), the layer cuts and the other cuts. The probes are removed afterwards.
"""
import math, os, re, shutil, statistics, subprocess, sys, tempfile

tag, binary, args = "ft%d" % os.getpid(), os.path.abspath(sys.argv[1]), sys.argv[2:]
syms = {
    'frame': '_ZN6engine7Runtime5FrameEf',
    'load': '_ZN6engine7Runtime12LoadSceneNowERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE',
    'getslice': '_ZN6lather6Cutter8GetSliceEi',
    'sliceobj': None,  # found by name below
}
nm = subprocess.run(['nm', binary], capture_output=True, text=True).stdout
addr = {}
for line in nm.splitlines():
    p = line.split()
    if len(p) != 3 or p[1] not in 'Tt':
        continue
    for k, s in syms.items():
        if s and p[2] == s:
            addr[k] = p[0]
    if p[2].startswith('_ZN6lather6Cutter11SliceObjectE'):
        addr['sliceobj'] = p[0]
probes = []
for k, a in addr.items():
    a = '0x' + a.lstrip('0')
    probes += [f'{tag}{k}s={a}']
    if k != 'load':
        probes += [f'{tag}{k}e={a}%return']
group = 'probe_' + os.path.basename(binary).replace('-', '_')
subprocess.run(['perf', 'probe', '-q', '-d', f'{group}:{tag}*'], capture_output=True)
for pr in probes:
    r = subprocess.run(['perf', 'probe', '-q', '-x', binary, '-a', pr], capture_output=True, text=True)
    if r.returncode:
        sys.exit('probe failed: ' + pr + r.stderr)
events = []
for pr in probes:
    name = pr.split('=')[0]
    events += ['-e', f'{group}:{name}' + ('__return' if pr.endswith('%return') else '')]
work = tempfile.mkdtemp()
data = os.path.join(work, 'frames.perf')
run = subprocess.run(['perf', 'record', '-q', '-o', data] + events + ['--', binary] + args,
                     capture_output=True, text=True)
log = run.stdout + run.stderr
subprocess.run(['perf', 'probe', '-q', '-d', f'{group}:{tag}*'], capture_output=True)
out = subprocess.run(['perf', 'script', '--ns', '-i', data, '-F', 'time,event'],
                     capture_output=True, text=True).stdout
shutil.rmtree(work)
scenes = re.findall(r"Scene '([^']+)' loaded", log)
report = [l for l in log.splitlines() if 'Frame work' in l]
frames = []  # (ms, [marks])
start = None
marks = []
cuts = []  # (frame index, kind, us)
inget = False
sstart = None
loads = 0
for line in out.splitlines():
    m = re.match(r'\s*([\d.]+):\s+\S+:(\w+?)(__return)?:', line)
    if not m:
        continue
    t = float(m.group(1))
    ev = m.group(2)[len(tag):]
    if ev == 'frames':
        start, marks = t, []
    elif ev == 'framee':
        frames.append(((t - start) * 1e3, marks))
        start = None
    elif ev == 'loads':
        name = scenes[loads] if loads < len(scenes) else '?'
        loads += 1
        if start is not None:
            marks.append('load ' + name)
    elif ev == 'getslices':
        inget = True
    elif ev == 'getslicee':
        inget = False
    elif ev == 'sliceobjs':
        sstart = t
    elif ev == 'sliceobje':
        cuts.append((len(frames), 'layer' if inget else 'piece', (t - sstart) * 1e6))

print(f'{len(frames)} frames; game report: {report[-1] if report else "none"}')
vals = sorted(f[0] for f in frames)
def q(v, p):
    return v[max(0, min(len(v) - 1, math.ceil(p * len(v)) - 1))]
print(f'  probes: p50 {q(vals, .5):.3f} ms, p99 {q(vals, .99):.3f} ms, worst {vals[-1]:.3f} ms (frame {1 + max(range(len(frames)), key=lambda i: frames[i][0])})')
# splash: frames before the first in-loop load
first_load = next((i for i, f in enumerate(frames) if f[1]), len(frames))
splash = sorted(f[0] for f in frames[:first_load])
if splash:
    print(f'  splash frames 1-{first_load}: p50 {q(splash, .5):.3f} p99 {q(splash, .99):.3f} worst {splash[-1]:.3f} ms')
seen = set()
for i, (ms, mk) in enumerate(frames):
    for m in mk:
        name = m[5:]
        entry = max(f[0] for f in frames[i:i + 3])
        first = name not in seen
        seen.add(name)
        print(f'  frame {i + 1}: {m} ({"first" if first else "again"}): entry frames worst {entry:.3f} ms '
              f'({" ".join("%.3f" % f[0] for f in frames[i:i + 3])})')
layer = [c for c in cuts if c[1] == 'layer']
piece = [c[2] for c in cuts if c[1] == 'piece']
if layer:
    print(f'  layer cuts: first {layer[0][2]:.1f} us (frame {layer[0][0] + 1}), then ' +
          ' '.join('%.1f' % c[2] for c in layer[1:8]))
if piece:
    print(f'  piece cuts: {len(piece)}, median {statistics.median(piece):.1f} us, worst {max(piece):.1f} us')
if '-v' in os.environ.get('FRAMES', ''):
    for i, (ms, mk) in enumerate(frames[:80]):
        print(f'    {i + 1}: {ms:.3f} {" ".join(mk)}')
