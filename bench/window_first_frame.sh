#!/usr/bin/env bash
# Measures the window under a virtual display: the time from the program's
# start to its first frame on screen, and its resident high-water mark
# (VmHWM) once a capability with figures has been opened and drawn.
#
#   bench/window_first_frame.sh [build folder] [runs]
#
# Run it under xvfb-run with a 1920x1080 screen:
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/window_first_frame.sh build 5
# ZU_BENCH_RENDERER picks the renderer (vulkan, gl; default: the program's
# own choice), ZU_BENCH_CAPABILITY the capability opened.
# Needs python3 and libX11: the screen is read in-process every 2 ms (a
# screen grabber started per reading takes longer than the frame itself).
set -euo pipefail
build=${1:-build}
runs=${2:-5}
program="$build/desktop/zumira-civil-engineering"
capability=${ZU_BENCH_CAPABILITY:-civil_engineering/manning_rectangular_discharge}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data"

python3 - "$program" "$runs" "$capability" "${ZU_BENCH_RENDERER:-}" <<'PY'
import ctypes, ctypes.util, subprocess, sys, time

program, runs, capability, renderer = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
extra = ["--renderer", renderer] if renderer else []

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage = None  # a macro in Xlib; XFree frees the image's struct
x11.XFree.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)

# The 1000x700 window is centred on the 1920x1080 screen; (500, 30) of the
# window lies in its top bar between the title and the buttons, where every
# frame of the home view paints the bar's own colour.
X, Y = (1920 - 1000) // 2 + 500, (1080 - 700) // 2 + 30

def pixel():
    image = x11.XGetImage(display, root, X, Y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        return None
    value = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XFree(image)  # the one pixel's data leaks a few bytes; fine for a bench
    return value

def start():
    return subprocess.Popen([program, "--size", "1000x700", "--theme", "dark"] + extra,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def stop(p):
    p.terminate()
    p.wait()
    time.sleep(0.5)

# The colour the window paints there, read from a window left to settle; it
# must differ from the empty screen's, or no frame could be seen.
empty = pixel()
p = start()
time.sleep(8)
painted = pixel()
stop(p)
if painted == empty:
    sys.exit("(%d, %d) stays %06x with the window open: no frame can be seen there" % (X, Y, empty))

for _ in range(runs):
    t0 = time.monotonic()
    p = start()
    seen = None
    while time.monotonic() - t0 < 60:
        if pixel() == painted:
            seen = time.monotonic() - t0
            break
        time.sleep(0.002)
    stop(p)
    print("first frame: %s" % ("%.0f ms" % (seen * 1000) if seen is not None else "not seen in 60 s"), flush=True)

# The resident high-water mark with a capability page and its figures.
p = subprocess.Popen([program, "--size", "1320x860", "--open", capability] + extra,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(10)
status = dict(line.split(":", 1) for line in open("/proc/%d/status" % p.pid) if ":" in line)
kb = lambda key: int(status[key].split()[0])
print("after opening %s: VmHWM %d MB (resident now %d MB)" % (capability, kb("VmHWM") // 1024, kb("VmRSS") // 1024))
stop(p)
PY
