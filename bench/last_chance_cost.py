#!/usr/bin/env python3
"""CPU work of a last-chance frame against a normal run frame, side by side.

    bench/last_chance_cost.py [path/to/catrun] [SIZE] [EXTRA catrun OPTIONS...]   (default build/catrun 1280x720)

Both runs start alike (the menu, the play, one second of running), then one is hit by a barrel with a lucky
draw and spends nine seconds in the last chance's black and white, the other runs on for nine seconds. The
CPU time of every thread of the process (the software rasteriser's too) is taken from the operating system
as each run ends; each side is run long and short (without the nine seconds), and the difference divided by
the difference in frames gives its cost a frame. Three rounds, alternating; the median ratio is printed last
with the load average."""
import json, os, resource, statistics, subprocess, sys, tempfile

catrun = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/catrun")
size = sys.argv[2] if len(sys.argv) > 2 else "1280x720"
extra = sys.argv[3:]
env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
work = tempfile.mkdtemp(prefix="last-chance-cost.")
start = "frames 2\npress Menu/play\nwait 1\n"
hit = ("set loc/tonnel_old_main.z -10\nset loc/tonnel_old_main/objects/bochka1.position [0, 0, 10.3]\n"
       "draws 5 0\nframes 1\nexpect G.chance true\nset G.collidecat false\nwait 1\n")
scripts = {
    "run_short": start + "set G.collidecat false\nframes 1\nwait 1\n",
    "run_long": start + "set G.collidecat false\nframes 1\nwait 1\nwait 9\nexpect G.chance false\n",
    "chance_short": start + hit,
    "chance_long": start + hit + "wait 9\nexpect G.chance true\n",
}
for name, text in scripts.items():
    open(os.path.join(work, name + ".cat"), "w").write(text)


def cpu_of(script):
    ud = tempfile.mkdtemp(dir=work)
    open(os.path.join(ud, "cat_released.json"), "w").write(json.dumps({"/root/G": {"first_play": False}}))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    p = subprocess.run([catrun, "--seed", "5", "--user-data", ud, "--size", size, "--stats", *extra, "--script",
                        os.path.join(work, script + ".cat")], env=env, capture_output=True, text=True, timeout=600)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit(f"{script} failed:\n{p.stdout[-400:]}{p.stderr[-400:]}")
    frames = next(int(l.split()[3]) for l in p.stdout.splitlines() if l.startswith("stats: rendered frames"))
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), frames


def per_frame(kind):
    cl, fl = cpu_of(kind + "_long")
    cs, fs = cpu_of(kind + "_short")
    return 1000 * (cl - cs) / (fl - fs)


ratios = []
for rnd in range(1, 4):
    run = per_frame("run")
    chance = per_frame("chance")
    ratios.append(chance / run)
    print(f"round {rnd}: run frame {run:.2f} CPU ms, last-chance frame {chance:.2f} CPU ms, ratio {chance / run:.3f}, "
          f"load {os.getloadavg()[0]:.1f}")
print(f"median last-chance frame / run frame at {size}: {statistics.median(ratios):.3f}")
