"""The program's size over video edges that are killed and come back, for weeks in a wall's life:
the program shows the demo's 2 x 2 tab of four cameras, on an X server of its own, in front of the
demo's fake desktop application and a cloud whose four edges run on aiortc and are killed in turn
(reconnecting_edge_cloud.py), each kill once every edge plays again. The program's resident memory,
threads and open files are read after the first kills, which fill what every session reuses, and
after the last, each time with every edge connected again. Prints one benchmark row per figure.

Usage: edge_reconnections_benchmark.py PROGRAM DEMO_SCRIPT [--smoke]"""

import json
import os
import sys
import tempfile
import time

# Only the rows go to standard output; the demo's own lines go to standard error with the rest.
ROWS = sys.stdout
sys.stdout = sys.stderr

PROGRAM = sys.argv[1]
DEMO = sys.argv[2]
SMOKE = "--smoke" in sys.argv[3:]
sys.path.insert(0, os.path.dirname(DEMO))
import demo  # noqa: E402
from event_log import logged_events  # noqa: E402

CLOUD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reconnecting_edge_cloud.py")
FIRST_KILLS = 2 if SMOKE else 10
KILLS = 4 if SMOKE else 50
# A kill is noticed after 2.5 s of silence; the new call, its negotiation and first pictures follow,
# slower on a loaded machine.
SECONDS_PER_KILL = 30
GROWTH_GOAL_KB = 150


def log(text):
    print("edge_reconnections_benchmark: " + text, file=sys.stderr, flush=True)


def holdings(pid):
    """(resident memory in KB, threads, open files) of a process."""
    resident = None
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                resident = int(line.split()[1])
    return resident, len(os.listdir("/proc/%d/task" % pid)), len(os.listdir("/proc/%d/fd" % pid))


def settled_kills(cloud_log):
    """The kill counts after which the cloud saw every edge connected again, so far."""
    return [event["kills"] for event in logged_events(cloud_log, "settled")]


def row(what, ours, reference, unit, goal, met):
    ratio = None if not reference else ours / reference
    print(json.dumps({"what": what, "ours": ours, "reference": reference, "unit": unit, "ratio": ratio,
                      "goal": goal, "met": met}), file=ROWS, flush=True)


def measure(output):
    """{kills: holdings} after FIRST_KILLS and after KILLS."""
    os.environ["RECONNECTING_EDGE_KILLS"] = str(KILLS)
    demo.DEMO_CLOUD = CLOUD
    environment = demo.Environment(PROGRAM, output)
    samples = {}
    try:
        environment.start()
        if not environment.configure_cloud() or not environment.open_wall():
            raise RuntimeError("the wall did not open")
        pid = environment.program.pid
        cloud_log = os.path.join(output, "cloud.log")
        deadline = time.monotonic() + 60 + KILLS * SECONDS_PER_KILL
        while len(samples) < 2:
            if environment.program.poll() is not None:
                raise RuntimeError("the program ended")
            if time.monotonic() > deadline:
                raise RuntimeError("the edges did not all come back after %s kills" % max(settled_kills(cloud_log)
                                                                                         or [0]))
            for kills in settled_kills(cloud_log):
                if kills in (FIRST_KILLS, KILLS) and kills not in samples:
                    samples[kills] = holdings(pid)
                    log("after %d kills: %d KB resident, %d threads, %d files" % ((kills,) + samples[kills]))
            time.sleep(0.1)
    finally:
        environment.stop()
    return samples


def main():
    with tempfile.TemporaryDirectory() as output:
        try:
            samples = measure(output)
        except RuntimeError as error:
            log("failed: %s" % error)
            program_log = os.path.join(output, "program.log")
            if os.path.exists(program_log):
                with open(program_log) as text:
                    sys.stderr.write(text.read()[-4000:])
            return 1
    (first_kb, first_threads, first_files), (last_kb, last_threads, last_files) = samples[FIRST_KILLS], samples[KILLS]
    growth = (last_kb - first_kb) / (KILLS - FIRST_KILLS)
    row("edges killed in turn: resident memory per reconnection after the first %d (4 aiortc edges, %d kills)"
        % (FIRST_KILLS, KILLS), round(growth, 1), None, "KB", "< %d KB" % GROWTH_GOAL_KB, growth < GROWTH_GOAL_KB)
    row("edges killed in turn: threads after the last kill, beside after the first %d" % FIRST_KILLS,
        last_threads, first_threads, "threads", "no more", last_threads <= first_threads)
    row("edges killed in turn: open files after the last kill, beside after the first %d" % FIRST_KILLS,
        last_files, first_files, "files", "no more", last_files <= first_files)
    return 0


if __name__ == "__main__":
    sys.exit(main())
