"""A test camera's file is made on the cores the process is given: every thread of its encoder stays
there, as the cores a run is given are all it may use. libx265 sizes its thread pools from the
machine's cores and moves their threads onto all of them."""

import os
import tempfile
import threading
import time
import unittest

import frame_stamp

# How often the encoder's threads are looked at while it runs.
LOOK_SECONDS = 0.01


def cores_of(listing):
    """The cores of a kernel's list such as "0-3,8"."""
    cores = set()
    for part in listing.split(","):
        first, _, last = part.partition("-")
        cores.update(range(int(first), int(last or first) + 1))
    return cores


def children():
    """The ids of this process's children."""
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                # The parent's id is the second field after the name, which ends with the last ")".
                if int(stat.read().rsplit(")", 1)[1].split()[1]) == os.getpid():
                    found.append(int(entry))
        except (OSError, ValueError, IndexError):
            pass
    return found


def thread_cores(pid):
    """{thread id: the cores it may run on} of the process."""
    cores = {}
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as status:
            for line in status:
                if line.startswith("Cpus_allowed_list:"):
                    cores[int(task)] = cores_of(line.split(":", 1)[1].strip())
    return cores


class FrameStampTest(unittest.TestCase):
    def test_the_encoder_runs_on_the_cores_given(self):
        if len(os.sched_getaffinity(0)) < 2:
            self.skipTest("one core: no other core to leave")
        given = {min(os.sched_getaffinity(0))}
        for codec in ("h264", "h265"):
            with self.subTest(codec=codec), tempfile.TemporaryDirectory() as folder:
                failure = []

                def make():
                    # The thread's own affinity, which the encoder's process takes from it.
                    os.sched_setaffinity(0, given)
                    try:
                        frame_stamp.make_camera_file(os.path.join(folder, "camera.mp4"), 640, 360, 3, codec=codec)
                    except Exception as error:  # noqa: BLE001 - told below
                        failure.append(error)

                maker = threading.Thread(target=make)
                maker.start()
                seen = {}
                while maker.is_alive():
                    for pid in children():
                        try:
                            seen.update(thread_cores(pid))
                        except OSError:  # the encoder ended meanwhile
                            pass
                    time.sleep(LOOK_SECONDS)
                maker.join()
                self.assertEqual(failure, [])
                self.assertTrue(seen, "no thread of the encoder seen")
                outside = {task: sorted(cores) for task, cores in seen.items() if not cores <= given}
                self.assertEqual(outside, {}, "threads of %d allowed outside core %s" % (len(seen), given))


if __name__ == "__main__":
    unittest.main()
